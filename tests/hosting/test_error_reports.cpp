// The reports of errors the view layer catches: their text (the error's own, then the located
// blocks of a script error, also one nested in a failed cell change), the sink a host installs, and
// the default that writes to the standard error stream.

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "expression/stream_error.hpp"
#include "hosting/ErrorReports.hpp"

namespace {

using qirmirtkiv::cell_change_error_t;
using qirmirtkiv::ErrorReportText;

// A script error at line 3 of "s.mrt", whose text is "    x <== y + ;".
tolvu::stream_error_t script_error() {
    // The line source gives the same text whatever position it is asked for, so the report depends
    // just on the numbers passed below.
    auto lines = std::make_shared<tolvu::getline_proc_t>(
        [](tolvu::name_t, std::streampos) { return std::string("    x <== y + ;"); });
    // The line starts at stream position 20 and the error is at 30, so the error is 10 characters
    // into the raw line.
    const tolvu::line_position_t at =
        tolvu::make_line_position(tolvu::name_t("s.mrt"), lines, 3, std::streampos(20), std::streampos(30));
    return tolvu::stream_error_t("Unary expression required.", at);
}

// Throwing and catching is what turns a value into an exception_ptr of its own type, because
// current_exception gives null outside a handler.
template <typename E> std::exception_ptr thrown(E error) {
    try {
        throw std::move(error);
    } catch (...) {
        return std::current_exception();
    }
}

// The cause is rethrown so that it is the active exception when throw_with_nested runs, which
// stores it inside the new error. The cause must derive from std::exception; any other would skip
// the inner handler and be returned without the wrapper.
std::exception_ptr failed_change(const std::exception_ptr& cause) {
    try {
        try {
            std::rethrow_exception(cause);
        } catch (const std::exception& error) {
            std::throw_with_nested(cell_change_error_t(tolvu::name_t("width"), error.what()));
        }
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

TEST(ErrorReports, TheTextIsTheErrorsOwnFollowedByTheBlocksOfItsPlaces) {
    // The four leading blanks are trimmed from the line, so offset 10 becomes column 6, and the
    // carets stand after the six characters "x <== ".
    const std::string block = "File: s.mrt\nLine 00003: x <== y + ;\nchar 00006: x <== ^^^";
    // A nested script error adds its block once, while its message already stands in the outer
    // error's text. For a thrown int there is no message to read, so the fallback is returned
    // without the "at: " prefix.
    const struct {
        const char* name;
        std::exception_ptr error;
        std::string text;
    } cases[] = {
        {"plain", thrown(std::runtime_error("no cell")), "at: no cell"},
        {"located", thrown(script_error()), "at: Unary expression required.\n" + block},
        {"a failed change of a script error", failed_change(thrown(script_error())),
         "at: while setting cell width: Unary expression required.\n" + block},
        {"a failed change of a plain error", failed_change(thrown(std::logic_error("variable q not found."))),
         "at: while setting cell width: variable q not found."},
        {"no std::exception", thrown(42), "unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorReportText(c.error, "at: ", "unknown"), c.text);
    }
}

TEST(ErrorReports, AnInstalledSinkReceivesTheReportsInsteadOfTheErrorStream) {
    std::vector<std::string> received;
    // Installing a sink returns the one it replaces, which is how the test sees that none was set.
    const qirmirtkiv::error_report_sink_t before =
        qirmirtkiv::SetErrorReportSink([&received](const std::string& report, std::exception_ptr error) {
            received.push_back(report);
            EXPECT_TRUE(error);
        });
    EXPECT_TRUE(before.empty()) << "the default is no sink";
    testing::internal::CaptureStderr();
    qirmirtkiv::ReportCaughtError(thrown(std::runtime_error("first")), "host: ", "?");
    // A sink that throws must not let its error out of ReportCaughtError. That report is lost: it
    // does not fall back to the error stream either.
    qirmirtkiv::SetErrorReportSink(
        [](const std::string&, std::exception_ptr) { throw std::runtime_error("x"); });
    qirmirtkiv::ReportCaughtError(thrown(std::runtime_error("dropped")),
                                  "host: ", "?"); // the sink's throw too
    // An empty sink brings the default back. Without this the throwing sink would stay in place
    // for the rest of the process and swallow later reports.
    qirmirtkiv::SetErrorReportSink({});
    qirmirtkiv::ReportCaughtError(thrown(std::runtime_error("second")), "host: ", "?");
    // The default adds the line end. Neither "first" nor "dropped" shows up here.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "host: second\n");
    EXPECT_EQ(received, std::vector<std::string>{"host: first"});
}

} // namespace
