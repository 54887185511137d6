/*
 * Counts a failed check and reports it, either to an installed handler or as one line on a
 * standard stream. AssertionFailed takes the handler and the stream choice from the mutex-guarded
 * state and then returns to its caller unless the handler throws. The counter is a separate
 * atomic, so reading it needs no lock.
 */
#include "qircore/DebugAssert.hpp"

#include <atomic>
#include <iostream>
#include <mutex>
#include <utility>

namespace qircore {

namespace {

struct assert_state_t {
    std::mutex mutex;
    AssertHandler handler;
    bool to_stdout = false;
};

assert_state_t& state() {
    static assert_state_t* const instance = new assert_state_t;
    return *instance;
}

std::atomic<unsigned long> count{0};

} // namespace

AssertionFailure::AssertionFailure(AssertionReport report)
    : std::logic_error("Assertion failed: " + report.expression + " in " + report.function),
      report_(std::move(report)) {}

void AssertionFailed(const char* expression, const char* file, const char* function) {
    // Counted before reporting, so a failure whose handler throws is included.
    ++count;
    AssertionReport report{expression ? expression : "", file ? file : "", function ? function : ""};
    AssertHandler handler;
    bool to_stdout = false;
    {
        auto& s = state();
        const std::lock_guard<std::mutex> lock(s.mutex);
        // Copied so that the handler runs without the lock; the mutex is not recursive, and a
        // handler that asserts or calls SetAssertHandler would otherwise block on it.
        handler = s.handler;
        to_stdout = s.to_stdout;
    }
    if (handler) {
        handler(report);
        return;
    }
    std::ostream& out = to_stdout ? std::cout : std::cerr;
    out << "Assertion failed: " << report.expression << " in " << report.function << " (" << report.file
        << ")" << std::endl;
}

void SetAssertWriteToStdOut(bool toStdOut) {
    auto& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.to_stdout = toStdOut;
}

bool GetAssertWriteToStdOut() {
    auto& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return s.to_stdout;
}

AssertHandler SetAssertHandler(AssertHandler handler) {
    auto& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    // Hands back the old handler so that a caller can reinstall it afterwards.
    return std::exchange(s.handler, std::move(handler));
}

void ThrowingAssertHandler(const AssertionReport& report) {
    throw AssertionFailure(report);
}

unsigned long AssertionCount() {
    return count.load();
}

} // namespace qircore
