#pragma once

// The core library's debug assertion: reports a violated contract and returns.

#include <functional>
#include <stdexcept>
#include <string>

namespace qircore {

/// What an assertion reports.
struct AssertionReport {
    std::string expression; ///< the condition text, e.g. "mOwner"
    std::string file;       ///< the source it was checked in; may be empty
    std::string function;   ///< the qualified function name
};

/// Thrown by ThrowingAssertHandler, so a test can see a contract check fail.
class AssertionFailure : public std::logic_error {
public:
    explicit AssertionFailure(AssertionReport report);
    const AssertionReport& GetReport() const noexcept { return report_; }

private:
    AssertionReport report_;
};

/// Receives every failed assertion in place of the default report.
using AssertHandler = std::function<void(const AssertionReport&)>;

/// Reports a failed assertion and returns (the caller decides what follows). With no handler
/// installed the report "Assertion failed: <expression> in <function> (<file>)" is written
/// as one line to std::cerr, or to std::cout after SetAssertWriteToStdOut(true); the stand-in
/// never breaks into a debugger. Null arguments count as "". An exception from the handler
/// passes to the caller.
void AssertionFailed(const char* expression, const char* file, const char* function);

/// True sends assertion reports to standard output instead of the (stand-in's) error stream.
void SetAssertWriteToStdOut(bool toStdOut);
bool GetAssertWriteToStdOut();

/// Installs a handler (empty restores the default report) and returns the previous one.
AssertHandler SetAssertHandler(AssertHandler handler);
/// A handler that throws AssertionFailure.
void ThrowingAssertHandler(const AssertionReport& report);

/// Number of failed assertions reported in this process.
unsigned long AssertionCount();

} // namespace qircore

/// Checks `condition` in debug and release builds alike; `function` is the name to report.
#define QIRCORE_ASSERT(condition, function)                                                                  \
    ((condition) ? static_cast<void>(0) : ::qircore::AssertionFailed(#condition, __FILE__, function))
