/*
 * Posts and sends window messages and checks when, in what order and on which thread they reach a
 * window procedure. The procedures append a line to the shared `delivered` list, which the tests
 * compare as a whole. SendMessageW calls the procedure at once, PostMessageW only queues, and
 * `pump_messages` hands out what was queued when it began; `pump` also runs due timers. The
 * fixture starts from an empty queue with two windows and expects the queue to be empty again
 * after destroying them.
 */
#include "win32/windows.hpp"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> delivered;

// Records the messages from WM_USER on (not the destruction messages).
LRESULT CALLBACK recording_proc(HWND window, UINT message, WPARAM first, LPARAM second) {
    if (message < WM_USER) return DefWindowProcW(window, message, first, second);
    // Offset from WM_USER, then both parameters: WM_USER + 9 with 21 and 0 becomes "9:21:0".
    delivered.push_back(std::to_string(message - WM_USER) + ":" + std::to_string(first) + ":" +
                        std::to_string(second));
    // Thrown after the entry is written, so a failing delivery still appears in the list.
    if (second == -1) throw std::runtime_error("procedure failed");
    // Doubling makes the result recognizable to a sender: 21 comes back as 42.
    return static_cast<LRESULT>(first * 2);
}

void CALLBACK recording_timer(HWND, UINT, UINT_PTR id, DWORD) {
    delivered.push_back("timer " + std::to_string(id));
}

class Win32Messages : public ::testing::Test {
protected:
    void SetUp() override {
        delivered.clear();
        win32_standin::pump_messages(); // nothing left over from elsewhere
        a_ = win32_standin::create_window(nullptr, &recording_proc);
        b_ = win32_standin::create_window(nullptr, &recording_proc);
    }
    void TearDown() override {
        DestroyWindow(a_);
        DestroyWindow(b_);
        EXPECT_EQ(win32_standin::posted_message_count(), 0u);
    }
    HWND a_ = nullptr;
    HWND b_ = nullptr;
};

TEST_F(Win32Messages, PostedMessagesWaitForThePumpAndArriveInOrder) {
    EXPECT_EQ(PostMessageW(a_, WM_USER + 1, 1, 0), TRUE);
    EXPECT_EQ(PostMessageW(b_, WM_USER + 2, 2, 0), TRUE);
    EXPECT_EQ(PostMessageW(a_, WM_USER + 3, 3, 0), TRUE);
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(win32_standin::posted_message_count(), 3u);
    win32_standin::advance_time(1000); // time alone delivers nothing
    EXPECT_TRUE(delivered.empty());

    EXPECT_EQ(SendMessageW(b_, WM_USER + 9, 21, 0), 42); // sent: at once, ahead of the posted ones
    EXPECT_EQ(win32_standin::pump_messages(), 3u);
    EXPECT_EQ(delivered, (std::vector<std::string>{"9:21:0", "1:1:0", "2:2:0", "3:3:0"}));
    EXPECT_EQ(win32_standin::pump_messages(), 0u);
}

// Posts a successor from inside the delivery until the first parameter reaches 3, so a start value
// of 1 gives three messages.
LRESULT CALLBACK reposting_proc(HWND window, UINT message, WPARAM first, LPARAM second) {
    recording_proc(window, message, first, second);
    if (first < 3) PostMessageW(window, message, first + 1, second);
    return 0;
}

TEST_F(Win32Messages, MessagesPostedDuringAPumpWaitForTheNextOne) {
    SetWindowLongPtrW(a_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&reposting_proc));
    PostMessageW(a_, WM_USER, 1, 0);
    // One message per pump, although each of the first two deliveries queues another. A pump that
    // ran until the queue was empty would return 3 here.
    EXPECT_EQ(win32_standin::pump_messages(), 1u);
    EXPECT_EQ(win32_standin::pump_messages(), 1u);
    EXPECT_EQ(win32_standin::pump_messages(), 1u);
    EXPECT_EQ(win32_standin::pump_messages(), 0u);
    EXPECT_EQ(delivered, (std::vector<std::string>{"0:1:0", "0:2:0", "0:3:0"}));
}

TEST_F(Win32Messages, MessagesOfADestroyedWindowAreDropped) {
    HWND doomed = win32_standin::create_window(nullptr, &recording_proc);
    PostMessageW(doomed, WM_USER + 1, 1, 0);
    PostMessageW(a_, WM_USER + 2, 2, 0);
    DestroyWindow(doomed);
    EXPECT_EQ(PostMessageW(doomed, WM_USER, 0, 0), FALSE);
    EXPECT_EQ(PostMessageW(nullptr, WM_USER, 0, 0), FALSE);
    // Two messages were queued, but the one for `doomed` went with its window, so it is neither
    // delivered nor counted.
    EXPECT_EQ(win32_standin::pump_messages(), 1u);
    EXPECT_EQ(delivered, (std::vector<std::string>{"2:2:0"}));
}

TEST_F(Win32Messages, AThrowingProcedureLeavesTheRestQueued) {
    PostMessageW(a_, WM_USER + 1, 1, -1);
    PostMessageW(b_, WM_USER + 2, 2, 0);
    EXPECT_THROW(win32_standin::pump_messages(), std::runtime_error);
    // The message whose procedure threw has already left the queue and isn't delivered again; only
    // the one for `b_` remains.
    EXPECT_EQ(win32_standin::posted_message_count(), 1u);
    EXPECT_EQ(win32_standin::pump_messages(), 1u);
    EXPECT_EQ(delivered, (std::vector<std::string>{"1:1:-1", "2:2:0"}));
}

TEST_F(Win32Messages, ALoopTurnDeliversPostedMessagesBeforeDueTimers) {
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, &recording_timer);
    PostMessageW(a_, WM_USER + 1, 1, 0);
    EXPECT_EQ(win32_standin::pump(), 1u); // the timer is not due yet
    win32_standin::advance_time(100);
    // Posted after the timer fell due, yet delivered ahead of it: messages go first whatever the
    // waiting time.
    PostMessageW(b_, WM_USER + 2, 2, 0);
    EXPECT_EQ(win32_standin::pump(), 2u);
    KillTimer(nullptr, timer);
    EXPECT_EQ(delivered, (std::vector<std::string>{"1:1:0", "2:2:0", "timer " + std::to_string(timer)}));
}

TEST_F(Win32Messages, EachThreadPumpsTheMessagesOfItsOwnWindows) {
    std::promise<HWND> made;
    std::promise<void> posted;
    std::promise<std::size_t> pumped;
    // The window belongs to the thread that creates it, so this thread must also pump and destroy
    // it. The promises fix the order: window made, message posted and checked from outside, then
    // pumped. They also keep the two threads from using `delivered` at the same time, as it has no
    // lock.
    std::thread other([&] {
        HWND theirs = win32_standin::create_window(nullptr, &recording_proc);
        made.set_value(theirs);
        posted.get_future().wait();
        pumped.set_value(win32_standin::pump_messages());
        DestroyWindow(theirs);
    });
    HWND theirs = made.get_future().get();
    EXPECT_EQ(PostMessageW(theirs, WM_USER + 5, 5, 0), TRUE);
    EXPECT_EQ(win32_standin::pump_messages(), 0u); // not this thread's window
    EXPECT_TRUE(delivered.empty());
    posted.set_value();
    EXPECT_EQ(pumped.get_future().get(), 1u);
    other.join();
    EXPECT_EQ(delivered, (std::vector<std::string>{"5:5:0"}));
}

} // namespace
