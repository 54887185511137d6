/*
 * Turns a caught exception into one text and passes it to a replaceable sink, or to the standard
 * error stream when none is installed. ReportCaughtError builds the text through ErrorReportText,
 * which searches the chain of nested exceptions for script positions. The sink is one process-wide
 * object, shared by installing and reporting.
 */
#include "hosting/ErrorReports.hpp"

#include <iostream>
#include <sstream>
#include <utility>

#include "expression/stream_error.hpp"

namespace qirmirtkiv {

namespace {

error_report_sink_t& installed_sink() {
    static error_report_sink_t sink;
    return sink;
}

// The script error that `error` is or carries in its nesting, or null.
const tolvu::stream_error_t* located_part(const std::exception& error) {
    // The outermost script error wins. For a cell_change_error_t around a stream_error_t this cast
    // fails, the nested pointer is rethrown below, and the inner error is found one level down.
    if (const auto* located = dynamic_cast<const tolvu::stream_error_t*>(&error)) return located;
    const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
    if (!nested || !nested->nested_ptr()) return nullptr;
    try {
        std::rethrow_exception(nested->nested_ptr());
    } catch (const tolvu::stream_error_t& inner) {
        // The inner error lives in the nested pointer, which `error` keeps alive.
        return &inner;
    } catch (const std::exception& inner) {
        // An ordinary exception may itself wrap another, so the search goes on until a level
        // carries nothing nested.
        return located_part(inner);
    } catch (...) {
    }
    return nullptr;
}

} // namespace

cell_change_error_t::cell_change_error_t(tolvu::name_t cell, const std::string& message)
    : std::runtime_error("while setting cell " + std::string(cell.c_str()) + ": " + message), cell_m(cell) {}

error_report_sink_t SetErrorReportSink(error_report_sink_t sink) {
    // After the swap the parameter holds the previous sink, which a host can keep and install
    // again later.
    std::swap(installed_sink(), sink);
    return sink;
}

std::string ErrorReportText(std::exception_ptr error, const std::string& where, const std::string& unknown) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        std::ostringstream text;
        text << where << e.what();
        if (const tolvu::stream_error_t* located = located_part(e)) {
            text << '\n';
            for (const tolvu::line_position_t& position : located->line_position_set())
                tolvu::stream_error_message(text, position);
        }
        std::string report = text.str();
        // One line end is removed, because the default output adds its own.
        if (!report.empty() && report.back() == '\n') report.pop_back();
        return report;
    } catch (...) {
        return unknown;
    }
}

void ReportCaughtError(std::exception_ptr error, const std::string& where,
                       const std::string& unknown) noexcept {
    try {
        // The pointer is copied here, not moved, because the sink still needs it.
        const std::string report = ErrorReportText(error, where, unknown);
        if (const error_report_sink_t& sink = installed_sink())
            sink(report, error);
        else
            std::cerr << report << std::endl;
    } catch (...) {
    }
}

} // namespace qirmirtkiv
