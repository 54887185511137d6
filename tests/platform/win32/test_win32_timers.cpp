/*
 * Moves the clock with `advance_time` and fires due timers with `pump_timers`, so periods are
 * tested without waiting. `record` notes each call in `fired` and then runs `on_fire`, through
 * which a test stops or starts timers, or throws, in the middle of a pump. The fixture remembers
 * the timers made with `start`, stops them at the end and compares the timer count with the one at
 * the beginning. A timer made by calling SetTimer directly has to be stopped by its test.
 */
#include "win32/windows.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct fired_t {
    HWND window;
    UINT message;
    UINT_PTR id;
    DWORD time;
};

std::vector<fired_t> fired;
std::function<void(UINT_PTR)> on_fire; // extra action of `record`, set by a test

void CALLBACK record(HWND window, UINT message, UINT_PTR id, DWORD time) {
    // Noted before the extra action runs, so a call that throws is still in the list.
    fired.push_back({window, message, id, time});
    if (on_fire) on_fire(id);
}

std::vector<UINT_PTR> fired_ids() {
    std::vector<UINT_PTR> ids;
    for (const auto& f : fired) ids.push_back(f.id);
    return ids;
}

class Win32Timers : public ::testing::Test {
protected:
    void SetUp() override {
        fired.clear();
        on_fire = nullptr;
        before_ = win32_standin::timer_count();
    }
    void TearDown() override {
        // Timers that the test has already stopped are harmless here, as KillTimer just returns
        // FALSE for them.
        for (auto id : started_) KillTimer(nullptr, id);
        // The action may refer to locals of the finished test body, so it must not stay behind.
        on_fire = nullptr;
        EXPECT_EQ(win32_standin::timer_count(), before_);
    }
    UINT_PTR start(UINT period) {
        const UINT_PTR id = SetTimer(nullptr, 0, period, &record);
        // With no window SetTimer picks the identifier itself, and 0 means that it failed.
        EXPECT_NE(id, 0u);
        started_.push_back(id);
        return id;
    }

private:
    std::vector<UINT_PTR> started_;
    std::size_t before_ = 0;
};

TEST_F(Win32Timers, FiresOnlyWhenPumpedAndDue) {
    const UINT_PTR id = start(100);
    EXPECT_EQ(win32_standin::pump_timers(), 0u);
    win32_standin::advance_time(99);
    EXPECT_EQ(win32_standin::pump_timers(), 0u);
    // The 100th millisecond counts as due: nothing at 99, one call at 100.
    win32_standin::advance_time(1);
    EXPECT_TRUE(fired.empty()); // time alone fires nothing
    EXPECT_EQ(win32_standin::pump_timers(), 1u);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].window, nullptr);
    EXPECT_EQ(fired[0].message, WM_TIMER);
    EXPECT_EQ(fired[0].id, id);
    EXPECT_EQ(fired[0].time, static_cast<DWORD>(win32_standin::current_time()));
    EXPECT_EQ(win32_standin::pump_timers(), 0u); // one message per period
}

// At 350 three periods have passed but one call is made. The next is due at 350 + 100 = 450 and
// not at 400, hence nothing at 449 and one call at 450.
TEST_F(Win32Timers, MissedPeriodsCoalesceAndTheNextFallsDueAPeriodAfterThePump) {
    start(100);
    win32_standin::advance_time(350);
    EXPECT_EQ(win32_standin::pump_timers(), 1u);
    win32_standin::advance_time(99);
    EXPECT_EQ(win32_standin::pump_timers(), 0u);
    win32_standin::advance_time(1);
    EXPECT_EQ(win32_standin::pump_timers(), 1u);
}

TEST_F(Win32Timers, DueTimersFireInOrderOfDueTimeThenCreation) {
    const UINT_PTR a = start(300);
    const UINT_PTR b = start(200);
    const UINT_PTR c = start(200);
    win32_standin::advance_time(600);
    EXPECT_EQ(win32_standin::pump_timers(), 3u);
    // `b` and `c` were due at 200 and `a` at 300, so `a` comes last although it was created first.
    // Between `b` and `c` the order of creation decides.
    EXPECT_EQ(fired_ids(), (std::vector<UINT_PTR>{b, c, a}));
}

TEST_F(Win32Timers, StepwiseTimelineOfTwoPeriods) {
    const UINT_PTR slow = start(300);
    const UINT_PTR fast = start(200);
    struct step_t {
        std::uint32_t advance;
        std::vector<UINT_PTR> expected;
    };
    // Pumping at each 100: `fast` is due at 200, 400 and 600, `slow` at 300 and 600. At 600 both
    // are due, and `slow` goes first because it was created first.
    const std::vector<step_t> steps{
        {100, {}}, {100, {fast}}, {100, {slow}}, {100, {fast}}, {100, {}}, {100, {slow, fast}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        fired.clear();
        win32_standin::advance_time(steps[i].advance);
        win32_standin::pump_timers();
        EXPECT_EQ(fired_ids(), steps[i].expected);
    }
}

TEST_F(Win32Timers, KillTimerStopsATimerAndRejectsUnknownIdentifiers) {
    const UINT_PTR kept = start(100);
    const UINT_PTR killed = start(100);
    const std::size_t count = win32_standin::timer_count();
    EXPECT_EQ(KillTimer(nullptr, killed), TRUE);
    EXPECT_EQ(win32_standin::timer_count(), count - 1);
    EXPECT_EQ(KillTimer(nullptr, killed), FALSE);
    EXPECT_EQ(KillTimer(nullptr, killed + 1000), FALSE);
    EXPECT_EQ(KillTimer(nullptr, 0), FALSE);
    EXPECT_EQ(win32_standin::timer_count(), count - 1);
    // A stopped timer no longer has a procedure to look up, while the other one keeps its own.
    EXPECT_EQ(win32_standin::timer_procedure(nullptr, killed), nullptr);
    EXPECT_EQ(win32_standin::timer_procedure(nullptr, kept), &record);
    win32_standin::advance_time(100);
    win32_standin::pump_timers();
    EXPECT_EQ(fired_ids(), std::vector<UINT_PTR>{kept});
}

TEST_F(Win32Timers, ATimerStoppedByAnEarlierProcedureOfThePumpIsSkipped) {
    const UINT_PTR first = start(100);
    const UINT_PTR second = start(100);
    // Both timers are due in the same pump, and `first` runs first by creation. The pump must
    // therefore check that a timer still exists just before calling it, and its result counts
    // calls made, so 1.
    on_fire = [&](UINT_PTR id) {
        if (id == first) KillTimer(nullptr, second);
    };
    win32_standin::advance_time(100);
    EXPECT_EQ(win32_standin::pump_timers(), 1u);
    EXPECT_EQ(fired_ids(), std::vector<UINT_PTR>{first});
}

TEST_F(Win32Timers, ATimerStartedDuringAPumpWaitsForItsPeriod) {
    const UINT_PTR first = start(100);
    UINT_PTR late = 0;
    // The guard starts a single extra timer, on the first call. It begins at 100 and is due at
    // 200, together with the second call of `first`.
    on_fire = [&](UINT_PTR) {
        if (late == 0) late = start(100);
    };
    win32_standin::advance_time(100);
    EXPECT_EQ(win32_standin::pump_timers(), 1u);
    fired.clear();
    win32_standin::advance_time(100);
    win32_standin::pump_timers();
    EXPECT_EQ(fired_ids(), (std::vector<UINT_PTR>{first, late}));
}

TEST_F(Win32Timers, IdentifiersAreNewAndARequestedLiveIdentifierResetsThatTimer) {
    const UINT_PTR a = start(100);
    const UINT_PTR b = start(100);
    EXPECT_NE(a, b);
    // An identifier that names no live timer is ignored.
    const UINT_PTR c = SetTimer(nullptr, b + 1000, 100, &record);
    // The requested number isn't adopted; the timer gets an identifier of its own.
    EXPECT_NE(c, b + 1000);
    EXPECT_EQ(KillTimer(nullptr, c), TRUE);

    win32_standin::advance_time(50);
    EXPECT_EQ(SetTimer(nullptr, a, 200, &record), a); // reset: counted from now
    win32_standin::advance_time(50);
    win32_standin::pump_timers();
    // At 100 only `b` fires, because the reset at 50 moved `a` from 100 to 50 + 200 = 250.
    EXPECT_EQ(fired_ids(), std::vector<UINT_PTR>{b});
    fired.clear();
    win32_standin::advance_time(150);
    win32_standin::pump_timers();
    EXPECT_EQ(fired_ids(), (std::vector<UINT_PTR>{b, a})); // b due at 200, a at 250
}

TEST_F(Win32Timers, PeriodsAreClampedToTheTimerMinimum) {
    // A period of 0 is raised to USER_TIMER_MINIMUM, so the timer is silent one millisecond
    // earlier and fires exactly then.
    start(0);
    win32_standin::advance_time(USER_TIMER_MINIMUM - 1);
    EXPECT_EQ(win32_standin::pump_timers(), 0u);
    win32_standin::advance_time(1);
    EXPECT_EQ(win32_standin::pump_timers(), 1u);
}

TEST_F(Win32Timers, ATimerWithoutProcedureIsRefused) {
    const std::size_t count = win32_standin::timer_count();
    EXPECT_EQ(SetTimer(nullptr, 0, 100, nullptr), 0u);
    EXPECT_EQ(win32_standin::timer_count(), count);
}

TEST_F(Win32Timers, AWindowTimerIsKeyedByWindowAndIdentifier) {
    // No window was created for this handle; the timer uses it as half of its key.
    auto* window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000));
    // For a window timer the result is 1 for success, and the requested 7 stays the identifier
    // that the procedure gets.
    EXPECT_EQ(SetTimer(window, 7, 100, &record), 1u);
    win32_standin::advance_time(100);
    win32_standin::pump_timers();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].window, window);
    EXPECT_EQ(fired[0].id, 7u);
    EXPECT_EQ(KillTimer(nullptr, 7), FALSE);
    // Stopped here because TearDown passes a null window, which, as the line above shows, doesn't
    // find this timer.
    EXPECT_EQ(KillTimer(window, 7), TRUE);
}

TEST_F(Win32Timers, AThrowingProcedurePassesItsErrorAndLeavesTheRestDue) {
    const UINT_PTR thrower = start(100);
    const UINT_PTR other = start(100);
    on_fire = [&](UINT_PTR id) {
        if (id == thrower) throw std::runtime_error("tick");
    };
    win32_standin::advance_time(100);
    EXPECT_THROW(win32_standin::pump_timers(), std::runtime_error);
    EXPECT_EQ(fired_ids(), std::vector<UINT_PTR>{thrower});
    fired.clear();
    on_fire = nullptr;
    // The thrower's next call was set to 200 before its procedure ran, so at 100 only `other` is
    // still due and the thrower isn't called again.
    EXPECT_EQ(win32_standin::pump_timers(), 1u); // the thrower was rescheduled
    EXPECT_EQ(fired_ids(), std::vector<UINT_PTR>{other});
}

TEST_F(Win32Timers, ThreadTimersBelongToTheirThread) {
    UINT_PTR foreign = 0;
    BOOL killed = FALSE;
    // `created` makes sure `foreign` is written before this thread reads it; `checked` keeps the
    // owner from stopping its timer while the checks run.
    std::latch created(1), checked(1);
    std::thread owner([&] {
        foreign = SetTimer(nullptr, 0, 100, &record);
        created.count_down();
        checked.wait();
        killed = KillTimer(nullptr, foreign);
    });
    created.wait();
    EXPECT_NE(foreign, 0u);
    win32_standin::advance_time(100);
    // The timer is due, but a pump handles only the timers of its own thread.
    EXPECT_EQ(win32_standin::pump_timers(), 0u);
    EXPECT_EQ(KillTimer(nullptr, foreign), FALSE);
    checked.count_down();
    owner.join();
    // Read after the join, so the owner has finished writing it.
    EXPECT_EQ(killed, TRUE);
}

} // namespace
