#pragma once

// Errors the view layer catches where nothing may unwind (a control's change handler, the modal
// runner's action handler) are reported, not raised. A report is one text: the words that say where
// the error was caught, the error's own text and, for a script error, the located block of each
// place it passed. A host that wants the reports (to show them its own way, or to know that a run
// had errors) installs a sink; without one they go to the standard error stream.

#include <exception>
#include <stdexcept>
#include <string>

#include <boost/function.hpp>

#include "values/export.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// Receives a report: its text (without a final end of line) and the error it tells of.
using error_report_sink_t = boost::function<void(const std::string& report, std::exception_ptr error)>;

/// Installs `sink` (empty: the default, which writes the text and an end of line to the standard
/// error stream) and returns the sink installed before (empty for the default). Not thread-safe: the
/// view layer reports on the user-interface thread.
QMK_EXPORT error_report_sink_t SetErrorReportSink(error_report_sink_t sink);

/// The text of a report: `where` directly followed by the error's what() for a std::exception, then,
/// when the error is a tolvu::stream_error_t or carries one (nested, as cell_change_error_t does),
/// a line end and the block of each of its places (tolvu::stream_error_message); `unknown` alone for
/// an error of any other type.
QMK_EXPORT std::string ErrorReportText(std::exception_ptr error, const std::string& where,
                                       const std::string& unknown);

/// Hands the report of `error` to the installed sink. Never throws: what the sink or the making of
/// the text raises is dropped.
QMK_EXPORT void ReportCaughtError(std::exception_ptr error, const std::string& where,
                                  const std::string& unknown) noexcept;

/// What a setter that a control received raises when setting its cell fails: what() is
/// "while setting cell " + name + ": " + the failure's own text; the failure itself stays reachable
/// as the nested exception (it is thrown with std::throw_with_nested), so a report can show the
/// script lines it passed.
class QMK_EXPORT cell_change_error_t : public std::runtime_error {
public:
    cell_change_error_t(tolvu::name_t cell, const std::string& message);
    tolvu::name_t cell() const noexcept { return cell_m; }

private:
    tolvu::name_t cell_m;
};

} // namespace qirmirtkiv
