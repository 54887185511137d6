/*
 * Runs callback timers against a simulated Win32 clock, so that periods elapse without real
 * waiting. A test builds timers, moves the clock and pumps it, and the callbacks append text to a
 * log shared through the fixture. The log's order and length then show which timers fired and how
 * often. The later tests cover changes around a tick: destroying a timer, replacing its callback
 * from inside that callback, and throwing.
 */
#include "expression/callback_timer.hpp"

#include "win32/timers.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tolvu::callback_timer_t;

class CallbackTimer : public ::testing::Test {
protected:
    void SetUp() override { before_ = win32_standin::timer_count(); }
    // A timer left running by a test makes the count differ from the one SetUp took.
    void TearDown() override { EXPECT_EQ(win32_standin::timer_count(), before_); }

    static void elapse(std::uint32_t milliseconds) {
        win32_standin::advance_time(milliseconds);
        win32_standin::pump_timers();
    }

    std::vector<std::string> log;
    callback_timer_t::callback_t logger(const std::string& text) {
        return [this, text] { log.push_back(text); };
    }

private:
    std::size_t before_ = 0;
};

TEST_F(CallbackTimer, EachTimerCallsOnlyItsOwnCallbackAtItsPeriod) {
    callback_timer_t slow(logger("slow"), 300);
    callback_timer_t fast(logger("fast"), 200);
    EXPECT_NE(slow.identifier(), 0u);
    EXPECT_NE(slow.identifier(), fast.identifier());
    // The fast timer is due at 200, 400 and 600 ms, the slow one at 300 and 600. At 600 both are
    // due, and the slow one, created first, is logged first.
    for (int i = 0; i < 6; ++i) elapse(100);
    EXPECT_EQ(log, (std::vector<std::string>{"fast", "slow", "fast", "slow", "fast"}));
}

TEST_F(CallbackTimer, NothingIsCalledUntilTheLoopPumps) {
    callback_timer_t timer(logger("tick"), 100);
    // Ten periods pass here, yet the single pump delivers one tick: missed periods are not made
    // up.
    win32_standin::advance_time(1000);
    EXPECT_TRUE(log.empty());
    win32_standin::pump_timers();
    EXPECT_EQ(log, std::vector<std::string>{"tick"});
}

TEST_F(CallbackTimer, DestroyingATimerBeforeItsPeriodMeansItIsNeverCalled) {
    UINT_PTR identifier = 0;
    {
        callback_timer_t timer(logger("tick"), 100);
        identifier = timer.identifier();
        // One millisecond short of the period, so the timer is destroyed while it is still
        // waiting.
        elapse(99);
    }
    EXPECT_EQ(win32_standin::timer_procedure(nullptr, identifier), nullptr); // KillTimer ran
    elapse(1000);
    EXPECT_TRUE(log.empty());
}

TEST_F(CallbackTimer, AMessageForAnIdentifierNoLongerListedDoesNothing) {
    callback_timer_t other(logger("other"), 100);
    auto doomed = std::make_unique<callback_timer_t>(logger("doomed"), 100);
    const UINT_PTR stale = doomed->identifier();
    // Fetched while the timer exists, because the lookup by identifier gives null once it has been
    // destroyed.
    const TIMERPROC procedure = win32_standin::timer_procedure(nullptr, stale);
    ASSERT_NE(procedure, nullptr);
    doomed.reset();
    // As if the message had been queued before the timer was destroyed.
    procedure(nullptr, WM_TIMER, stale, 0);
    procedure(nullptr, WM_TIMER, stale + 1000, 0);
    EXPECT_TRUE(log.empty());
    // The procedure obtained through the destroyed timer serves this one too, so it finds its
    // timer by the identifier passed in.
    procedure(nullptr, WM_TIMER, other.identifier(), 0);
    EXPECT_EQ(log, std::vector<std::string>{"other"});
}

TEST_F(CallbackTimer, TheCallbackCanBeSetAfterConstruction) {
    callback_timer_t timer(callback_timer_t::callback_t(), 100);
    elapse(100); // an empty callback is skipped, nothing escapes the pump
    EXPECT_TRUE(log.empty());
    timer.set_callback(logger("set"));
    elapse(100);
    EXPECT_EQ(log, std::vector<std::string>{"set"});
}

TEST_F(CallbackTimer, ACallbackMayReplaceItself) {
    // Declared before it is filled, so that the callback can capture the pointer by reference; it
    // is first dereferenced during elapse, after the assignment.
    std::unique_ptr<callback_timer_t> timer;
    timer = std::make_unique<callback_timer_t>(
        [&] {
            log.push_back("first");
            timer->set_callback(logger("second"));
        },
        100);
    elapse(100);
    elapse(100);
    elapse(100);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "second"}));
}

TEST_F(CallbackTimer, ACallbackMayDestroyItsOwnTimer) {
    std::unique_ptr<callback_timer_t> timer;
    timer = std::make_unique<callback_timer_t>(
        [&, text = std::string("once")] {
            timer.reset();
            log.push_back(text); // the running copy outlives the timer
        },
        100);
    elapse(100);
    // A second period shows that the destroyed timer gets no further tick.
    elapse(100);
    EXPECT_EQ(log, std::vector<std::string>{"once"});
    EXPECT_EQ(timer, nullptr);
}

TEST_F(CallbackTimer, AnExceptionFromTheCallbackIsContainedAndTheTimerGoesOn) {
    int calls = 0;
    callback_timer_t thrower(
        [&] {
            ++calls;
            throw std::runtime_error("tick failed");
        },
        100);
    callback_timer_t other(logger("other"), 100);
    win32_standin::advance_time(100);
    // Both ticks count as delivered although one callback threw, so the exception did not end the
    // pump early.
    EXPECT_EQ(win32_standin::pump_timers(), 2u);
    elapse(100);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"other", "other"}));
}

} // namespace
