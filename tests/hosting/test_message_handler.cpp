// The window message handler over the stand-in's window table: installing it, chaining to the
// procedure it replaced, two handlers of one window, reset, errors of the handler function, the
// clean-up at WM_NCDESTROY and windows without its record.

#include "hosting/message_handler.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "win32/windows.hpp"

namespace {

using qirmirtkiv::message_handler_t;

// Shared by the whole file because a window procedure is a plain function pointer and cannot carry
// a log with it. The fixture clears it before each test.
std::vector<std::string> seen;

// Stands for the procedure a window had before a handler was installed. Its answer of 7 to WM_USER
// can be recognised in the sums that the handlers above it build.
LRESULT CALLBACK original_proc(HWND window, UINT message, WPARAM first, LPARAM second) {
    seen.push_back("original " + std::to_string(message));
    return message == WM_USER ? 7 : DefWindowProcW(window, message, first, second);
}

// Each name is the key of a window property under which the handler's record is kept, so two names
// allow two handlers on one window.
constexpr const char* kFirst = "com.example.first-handler";
constexpr const char* kSecond = "com.example.second-handler";

// The system passes no name to a window procedure, so every name needs a small function that
// supplies it. A handler must be installed with the name and the function that belong together, or
// the record would not be found.
LRESULT CALLBACK first_proc(HWND w, UINT m, WPARAM a, LPARAM b) {
    return message_handler_t::window_proc(w, m, a, b, kFirst);
}
LRESULT CALLBACK second_proc(HWND w, UINT m, WPARAM a, LPARAM b) {
    return message_handler_t::window_proc(w, m, a, b, kSecond);
}

/// A handler that logs under `who`, answers WM_USER with `answer` plus what the previous procedure
/// answers, and passes everything else on.
message_handler_t::handler_t Logging(const std::string& who, LRESULT answer) {
    // The values are captured by copy because the returned function outlives this call.
    return [who, answer](HWND w, UINT m, WPARAM a, LPARAM b, WNDPROC previous) -> LRESULT {
        seen.push_back(who + " " + std::to_string(m));
        // The message goes on through CallWindowProcW before the answer is built, so each layer
        // adds its amount to what came from below, such as 100 + 7 = 107.
        const LRESULT below = CallWindowProcW(previous, w, m, a, b);
        return m == WM_USER ? answer + below : below;
    };
}

class MessageHandler : public ::testing::Test {
protected:
    MessageHandler() { seen.clear(); }
    // Some tests destroy their windows themselves, hence the check. This runs after the handlers
    // local to the test are gone, so a remaining window is destroyed with an orphaned record.
    ~MessageHandler() override {
        for (HWND w : windows)
            if (IsWindow(w)) DestroyWindow(w);
    }
    // Every window starts with original_proc, so the handlers have a known procedure to replace.
    HWND Window() {
        windows.push_back(win32_standin::create_window(nullptr, &original_proc));
        return windows.back();
    }
    std::vector<HWND> windows;
};

TEST_F(MessageHandler, TheHandlerSeesEveryMessageFirstAndChainsToThePreviousProcedure) {
    const HWND window = Window();
    message_handler_t handler(Logging("first", 100));
    EXPECT_FALSE(handler.is_bound());
    handler.install(window, kFirst, &first_proc);
    EXPECT_TRUE(handler.is_bound());
    EXPECT_NE(GetPropA(window, kFirst), nullptr);
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 107);
    EXPECT_EQ(seen, (std::vector<std::string>{"first 1024", "original 1024"}));
}

TEST_F(MessageHandler, ASecondNameStacksASecondHandlerAndTheSameNameIsRefused) {
    const HWND window = Window();
    message_handler_t first(Logging("first", 100));
    message_handler_t second(Logging("second", 1000));
    first.install(window, kFirst, &first_proc);
    message_handler_t again(Logging("again", 0));
    // The error is caught by hand because its text, including the name, is compared too.
    try {
        again.install(window, kFirst, &first_proc);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), std::string("Handler already installed with name ") + kFirst);
    }
    EXPECT_FALSE(again.is_bound());
    second.install(window, kSecond, &second_proc);
    // The second handler adds 1000 to the 107 from the first. The refused one left no trace in the
    // chain.
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 1107);
    EXPECT_EQ(seen, (std::vector<std::string>{"second 1024", "first 1024", "original 1024"}))
        << "the later handler first, with the earlier one's procedure as its previous";
}

TEST_F(MessageHandler, OneHandlerBindsToOneWindow) {
    message_handler_t handler(Logging("first", 100));
    handler.install(Window(), kFirst, &first_proc);
    const HWND other = Window();
    try {
        handler.install(other, kFirst, &first_proc);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Message handler already bound to a target.");
    }
    // The refusal comes before the second window is touched, so neither its property nor its
    // procedure has changed.
    EXPECT_EQ(GetPropA(other, kFirst), nullptr) << "the other window is unchanged";
    EXPECT_EQ(GetWindowLongPtrW(other, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&original_proc));
}

TEST_F(MessageHandler, AfterResetMessagesReachThePreviousProcedureUnchanged) {
    const HWND window = Window();
    message_handler_t handler(Logging("first", 100));
    handler.install(window, kFirst, &first_proc);
    handler.reset();
    EXPECT_FALSE(handler.is_bound());
    // Without the handler's 100 the answer is the 7 of the original procedure alone.
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 7);
    EXPECT_EQ(seen, (std::vector<std::string>{"original 1024"}));
    EXPECT_NE(GetPropA(window, kFirst), nullptr) << "the record stays on the window until it is destroyed";
}

TEST_F(MessageHandler, ADestroyedHandlerLeavesAWorkingWindow) {
    const HWND window = Window();
    {
        // The inner block ends the handler's life while the window lives on, so later messages
        // must not reach the destroyed object.
        message_handler_t handler(Logging("first", 100));
        handler.install(window, kFirst, &first_proc);
    }
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 7);
    EXPECT_TRUE(DestroyWindow(window)) << "the orphaned record is freed at WM_NCDESTROY";
}

TEST_F(MessageHandler, AThrowingHandlerAnswersZeroAndTheWindowKeepsWorking) {
    const HWND window = Window();
    int calls = 0;
    // Just the first call throws, so the second message can show that the handler is still
    // installed and not dropped after an error.
    message_handler_t handler([&](HWND, UINT, WPARAM, LPARAM, WNDPROC) -> LRESULT {
        if (++calls == 1) throw std::runtime_error("handler failed");
        return 5;
    });
    handler.install(window, kFirst, &first_proc);
    // The exception is stopped inside window_proc, since it must not pass through the system's
    // message dispatch, and 0 is answered in its place.
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 0);
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 5);
}

TEST_F(MessageHandler, TheDestroyMessageUnbindsAndRemovesTheRecord) {
    const HWND window = Window();
    message_handler_t handler(Logging("first", 100));
    handler.install(window, kFirst, &first_proc);
    DestroyWindow(window);
    // WM_NCDESTROY is the last message a window gets, so the handler is released there and can be
    // installed on another window.
    EXPECT_FALSE(handler.is_bound());
    // 130 is the number of WM_NCDESTROY.
    EXPECT_EQ(seen.back(), "original 130") << "WM_NCDESTROY went on to the previous procedure";
    const HWND next = Window();
    handler.install(next, kFirst, &first_proc);
    EXPECT_EQ(SendMessageW(next, WM_USER, 0, 0), 107);
}

TEST_F(MessageHandler, AWindowWithoutTheRecordGetsTheDefaultAnswer) {
    const HWND window = Window();
    EXPECT_EQ(message_handler_t::window_proc(window, WM_NCHITTEST, 0, 0, kFirst), HTCLIENT);
    // The answer is 0 and not 7: without a record the previous procedure is unknown, so the system
    // default replies and original_proc is not called.
    EXPECT_EQ(message_handler_t::window_proc(window, WM_USER, 0, 0, kFirst), 0);
    EXPECT_TRUE(seen.empty());
    const HWND gone = Window();
    DestroyWindow(gone);
    message_handler_t handler(Logging("first", 100));
    // A handle to a destroyed window cannot take the property, so installing raises and the
    // handler stays unbound.
    EXPECT_THROW(handler.install(gone, kFirst, &first_proc), std::runtime_error);
    EXPECT_FALSE(handler.is_bound());
}

} // namespace
