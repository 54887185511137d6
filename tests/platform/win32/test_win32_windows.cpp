/*
 * Follows window messages through procedures and subclasses, and checks destruction, properties,
 * parents, positions and focus. The procedures report through `note` to `log_lines`, using the
 * readable names that the fixture's `make` enters in `names`. Each subclass passes messages on to
 * the procedure it replaced, kept in a global that a test must fill when it installs the subclass,
 * before it sends a message. The fixture destroys the windows still alive and compares the window
 * count with the one at the start. The last two tests need no window.
 */
#include "win32/windows.hpp"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every procedure writes "<who> <window name> <message>" to one log.
std::vector<std::string> log_lines;
// Entries stay after a window is destroyed, so late messages still get a name. A handle is added
// once create_window has returned.
std::vector<std::pair<HWND, std::string>> names;

std::string name_of(HWND window) {
    for (const auto& [w, name] : names)
        if (w == window) return name;
    // Also the answer for a null handle, which is how the log shows that no other window took part
    // in a focus change.
    return "?";
}

std::string message_name(UINT message) {
    switch (message) {
    case WM_DESTROY:
        return "WM_DESTROY";
    case WM_NCDESTROY:
        return "WM_NCDESTROY";
    case WM_SETFOCUS:
        return "WM_SETFOCUS";
    case WM_KILLFOCUS:
        return "WM_KILLFOCUS";
    default:
        // Other messages appear as decimal numbers, so WM_USER is "1024".
        return std::to_string(message);
    }
}

void note(const char* who, HWND window, UINT message, WPARAM first = 0) {
    std::string line = std::string(who) + " " + name_of(window) + " " + message_name(message);
    // For focus messages the first parameter is the other window: the one losing the focus in
    // WM_SETFOCUS, the one gaining it in WM_KILLFOCUS.
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS)
        line += " from/to " + name_of(reinterpret_cast<HWND>(first));
    log_lines.push_back(line);
}

LRESULT CALLBACK original_proc(HWND window, UINT message, WPARAM first, LPARAM second) {
    note("original", window, message, first);
    // Adds 10 so that the result shows this procedure was reached: a second parameter of 5 gives
    // 15.
    return message == WM_USER ? 10 + second : DefWindowProcW(window, message, first, second);
}

// A window procedure has no parameter for state of its own, so the next procedure is kept in a
// global. With one value for each subclass, a subclass can serve one window at a time.
WNDPROC previous_of_outer = nullptr;
WNDPROC previous_of_inner = nullptr;

// The inner subclass keeps a property on the window and removes it at WM_NCDESTROY, as a
// message handler does.
LRESULT CALLBACK inner_subclass(HWND window, UINT message, WPARAM first, LPARAM second) {
    note("inner", window, message, first);
    if (message == WM_NCDESTROY)
        log_lines.push_back(RemovePropA(window, "inner.record") ? "record removed" : "no record");
    // Passed on by CallWindowProcW and not by DefWindowProcW, otherwise the replaced procedure
    // would be cut off. The extra 100 marks this link in the result.
    return CallWindowProcW(previous_of_inner, window, message, first, second) +
           (message == WM_USER ? 100 : 0);
}

LRESULT CALLBACK outer_subclass(HWND window, UINT message, WPARAM first, LPARAM second) {
    note("outer", window, message, first);
    return CallWindowProcW(previous_of_outer, window, message, first, second) +
           (message == WM_USER ? 1000 : 0);
}

class Win32Windows : public ::testing::Test {
protected:
    void SetUp() override {
        log_lines.clear();
        names.clear();
        windows_before_ = win32_standin::window_count();
    }
    void TearDown() override {
        // A child may already be gone with its parent, so each handle is checked before it is
        // destroyed.
        for (const auto& [window, name] : names)
            if (IsWindow(window)) DestroyWindow(window);
        EXPECT_EQ(win32_standin::window_count(), windows_before_);
    }
    // Windows whose messages should appear by name in the log have to be created here; TearDown
    // also cleans up from the same list.
    HWND make(const std::string& name, HWND parent = nullptr, WNDPROC procedure = &original_proc, int x = 0,
              int y = 0, int width = 0, int height = 0) {
        HWND window = win32_standin::create_window(parent, procedure, x, y, width, height);
        names.emplace_back(window, name);
        return window;
    }

    std::size_t windows_before_ = 0;
};

TEST_F(Win32Windows, ASubclassSeesEachMessageFirstAndPassesItOn) {
    HWND w = make("w");
    // SetWindowLongPtrW returns the procedure it replaces, which is the one the subclass has to
    // call next. Installing the outer one second makes `inner_subclass` its successor.
    previous_of_inner = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&inner_subclass)));
    previous_of_outer = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&outer_subclass)));
    EXPECT_EQ(previous_of_inner, &original_proc);
    EXPECT_EQ(previous_of_outer, &inner_subclass);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&outer_subclass));

    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 5), 1115); // 10 + 5 from the original, +100, +1000
    EXPECT_EQ(log_lines, (std::vector<std::string>{"outer w 1024", "inner w 1024", "original w 1024"}));
}

TEST_F(Win32Windows, WmNcDestroyReachesTheWholeChainAfterWmDestroy) {
    HWND w = make("w");
    previous_of_inner = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&inner_subclass)));
    int record = 0;
    ASSERT_EQ(SetPropA(w, "inner.record", &record), TRUE);
    // No procedure removes this property, so it tests what the destruction itself does with
    // leftovers.
    SetPropA(w, "left.over", &record);

    EXPECT_EQ(DestroyWindow(w), TRUE);
    EXPECT_EQ(log_lines,
              (std::vector<std::string>{"inner w WM_DESTROY", "original w WM_DESTROY", "inner w WM_NCDESTROY",
                                        "record removed", "original w WM_NCDESTROY"}));
    EXPECT_EQ(IsWindow(w), FALSE);
    EXPECT_EQ(GetPropA(w, "left.over"), nullptr); // dropped with the window
    // The handle is dead from here on: destroying, sending and subclassing all return zero without
    // reaching a procedure, not even the one that was installed.
    EXPECT_EQ(DestroyWindow(w), FALSE);
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 0);
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&outer_subclass)), 0);
}

TEST_F(Win32Windows, ChildrenAreDestroyedBetweenTheParentsTwoMessages) {
    HWND parent = make("parent");
    HWND child = make("child", parent);
    make("grandchild", child);
    DestroyWindow(parent);
    // WM_DESTROY travels down from parent to grandchild, WM_NCDESTROY back up. A parent's last
    // message thus comes when its descendants are already gone.
    EXPECT_EQ(log_lines,
              (std::vector<std::string>{"original parent WM_DESTROY", "original child WM_DESTROY",
                                        "original grandchild WM_DESTROY", "original grandchild WM_NCDESTROY",
                                        "original child WM_NCDESTROY", "original parent WM_NCDESTROY"}));
    EXPECT_EQ(IsWindow(child), FALSE);
}

TEST_F(Win32Windows, ANullProcedureAndUnknownIndexesChangeNothing) {
    HWND w = make("w");
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_WNDPROC, 0), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&original_proc));
    // The result is the value before the call, so this 0 is the initial user data and not a
    // failure; the next call returns 77.
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 77), 0);
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 78), 77);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 78);
    // An index that isn't known gives 0 as well, so the result alone doesn't tell the two apart.
    EXPECT_EQ(SetWindowLongPtrW(w, -123, 5), 0);
    EXPECT_EQ(CallWindowProcW(nullptr, w, WM_USER, 0, 0), 0);
    EXPECT_EQ(DefWindowProcW(w, WM_NCHITTEST, 0, 0), HTCLIENT);
    EXPECT_EQ(DefWindowProcW(w, WM_USER, 0, 0), 0);
}

TEST_F(Win32Windows, PropertiesAreKeptPerWindowByName) {
    HWND a = make("a");
    HWND b = make("b");
    int one = 1, two = 2;
    const char* const name = "com.tolvu.ulk-canvas.qircanvas-message-handler";
    EXPECT_EQ(GetPropA(a, name), nullptr);
    EXPECT_EQ(SetPropA(a, name, &one), TRUE);
    EXPECT_EQ(SetPropA(b, name, &two), TRUE);
    EXPECT_EQ(GetPropA(a, name), &one);
    EXPECT_EQ(GetPropA(b, name), &two);
    EXPECT_EQ(GetPropA(a, "COM.Tolvu.ULK-canvas.qircanvas-MESSAGE-handler"), &one); // letter case ignored
    EXPECT_EQ(SetPropA(a, name, &two), TRUE);                                       // replaces
    EXPECT_EQ(GetPropA(a, name), &two);
    // Removing hands back the stored pointer, so the caller can still release what it points to; a
    // second removal finds nothing.
    EXPECT_EQ(RemovePropA(a, name), &two);
    EXPECT_EQ(RemovePropA(a, name), nullptr);
    EXPECT_EQ(GetPropA(a, name), nullptr);
    // The entry of the same name on the other window is untouched.
    EXPECT_EQ(GetPropA(b, name), &two);
    EXPECT_EQ(SetPropA(a, nullptr, &one), FALSE);
    EXPECT_EQ(SetPropA(nullptr, name, &one), FALSE);
}

TEST_F(Win32Windows, ParentsChangeAndCyclesAreRefused) {
    HWND a = make("a");
    HWND b = make("b");
    HWND child = make("child", a);
    HWND grandchild = make("grandchild", child);
    EXPECT_EQ(GetParent(child), a);
    EXPECT_EQ(GetParent(a), nullptr);
    // The result is the former parent, here `a`; in the refused calls below it is null and the
    // parent stays `b`.
    EXPECT_EQ(SetParent(child, b), a);
    EXPECT_EQ(GetParent(child), b);
    // Accepting this would make the two windows each other's ancestor, and a walk up the parents
    // would not end.
    EXPECT_EQ(SetParent(child, grandchild), nullptr); // its own descendant
    EXPECT_EQ(SetParent(child, child), nullptr);
    EXPECT_EQ(GetParent(child), b);
    // Destruction follows the current parent links, not those from the time of creation.
    DestroyWindow(a); // no longer the parent: the child stays
    EXPECT_EQ(IsWindow(child), TRUE);
    EXPECT_EQ(SetParent(child, a), nullptr); // a parent that is gone
    EXPECT_EQ(SetParent(child, nullptr), b);
    EXPECT_EQ(GetParent(child), nullptr);
}

TEST_F(Win32Windows, PositionsAreRelativeToTheParentAndSetWindowPosKeepsWhatTheFlagsSay) {
    HWND top = make("top", nullptr, &original_proc, 100, 50, 400, 300);
    HWND inner = make("inner", top, &original_proc, 10, 20, 30, 40);
    POINT p{5, 6};
    // The offsets add up along the parents: x = 100 + 10 + 5 = 115 and y = 50 + 20 + 6 = 76. Going
    // back to `top` subtracts only its own offset, which leaves 15 and 26.
    EXPECT_EQ(ClientToScreen(inner, &p), TRUE);
    EXPECT_EQ(p.x, 115);
    EXPECT_EQ(p.y, 76);
    EXPECT_EQ(ScreenToClient(top, &p), TRUE);
    EXPECT_EQ(p.x, 15);
    EXPECT_EQ(p.y, 26);

    // SWP_NOMOVE makes the call ignore the zero position. The window stays at 100 + 10 = 110 and
    // 50 + 20 = 70, so its right edge is 110 + 250 = 360 and its bottom edge 70 + 120 = 190.
    EXPECT_EQ(SetWindowPos(inner, nullptr, 0, 0, 250, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE), TRUE);
    RECT r{};
    GetWindowRect(inner, &r);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{110, 70, 360, 190}));
    // Here the zero size is ignored instead; the new position 1 puts the left edge at 100 + 1 =
    // 101.
    SetWindowPos(inner, nullptr, 1, 2, 0, 0, SWP_NOSIZE);
    GetClientRect(inner, &r);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 250, 120}));
    GetWindowRect(inner, &r);
    EXPECT_EQ(r.left, 101);
    // A negative width becomes 0, so a rectangle never has its right edge left of its left edge.
    SetWindowPos(inner, nullptr, 0, 0, -5, 7, SWP_NOMOVE);
    GetClientRect(inner, &r);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(log_lines.size(), 0u); // no messages
}

TEST_F(Win32Windows, FocusMovesWithKillAndSetMessages) {
    HWND a = make("a");
    HWND b = make("b");
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(SetFocus(b), b); // already there: no messages
    EXPECT_EQ(SetFocus(nullptr), b);
    EXPECT_EQ(GetFocus(), nullptr);
    // When the focus moves from `a` to `b`, the loser is told first and each message names the
    // other window. With no window on the other side there is just one message.
    EXPECT_EQ(log_lines, (std::vector<std::string>{
                             "original a WM_SETFOCUS from/to ?", "original a WM_KILLFOCUS from/to b",
                             "original b WM_SETFOCUS from/to a", "original b WM_KILLFOCUS from/to ?"}));
    SetFocus(b);
    // Destroying the window that has the focus leaves the thread without one.
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(SetFocus(b), nullptr); // gone: refused
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Win32Windows, FocusAndDestructionBelongToTheWindowsThread) {
    HWND mine = make("mine");
    SetFocus(mine);
    std::promise<HWND> made;
    std::promise<void> checked;
    std::thread other([&] {
        // Created without `make` and without a procedure, so this thread touches neither `names`
        // nor `log_lines`, which have no lock.
        HWND theirs = win32_standin::create_window(nullptr, nullptr);
        EXPECT_EQ(GetFocus(), nullptr); // focus is per thread
        made.set_value(theirs);
        // The thread has to wait here, as the window must still exist while the other thread tries
        // to focus and destroy it.
        checked.get_future().wait();
        EXPECT_EQ(DestroyWindow(theirs), TRUE);
    });
    HWND theirs = made.get_future().get();
    // Refused because the window belongs to another thread; the focus stays where it was.
    EXPECT_EQ(SetFocus(theirs), nullptr);
    EXPECT_EQ(GetFocus(), mine);
    EXPECT_EQ(DestroyWindow(theirs), FALSE);
    checked.set_value();
    other.join();
    EXPECT_EQ(IsWindow(theirs), FALSE);
}

TEST_F(Win32Windows, AThrowingProcedureStillCompletesTheDestruction) {
    // The lambda captures nothing, which is what lets it convert to a plain WNDPROC.
    HWND w = make("w", nullptr, [](HWND window, UINT message, WPARAM first, LPARAM second) -> LRESULT {
        note("throwing", window, message);
        if (message == WM_DESTROY) throw std::runtime_error("destroy failed");
        return DefWindowProcW(window, message, first, second);
    });
    // The error reaches the caller only after WM_NCDESTROY has been delivered and the window is
    // gone, so a failing procedure leaves no half-destroyed window behind.
    EXPECT_THROW(DestroyWindow(w), std::runtime_error);
    EXPECT_EQ(log_lines, (std::vector<std::string>{"throwing w WM_DESTROY", "throwing w WM_NCDESTROY"}));
    EXPECT_EQ(IsWindow(w), FALSE);
}

TEST(Win32Parameters, CoordinatesPackIntoTheSecondParameterAsSignedHalves) {
    // Each coordinate takes 16 bits, so -5 is stored as 0xFFFB. LOWORD reads that back unsigned,
    // while GET_X_LPARAM restores the sign, which matters for points left of or above the origin.
    const LPARAM packed = MAKELPARAM(-5, 300);
    EXPECT_EQ(GET_X_LPARAM(packed), -5);
    EXPECT_EQ(GET_Y_LPARAM(packed), 300);
    EXPECT_EQ(LOWORD(packed), 0xFFFB);
    EXPECT_EQ(HIWORD(packed), 300);
    // The smallest value that fits in a half, 0x8000 in the upper one.
    EXPECT_EQ(GET_Y_LPARAM(MAKELPARAM(0, -32768)), -32768);
}

TEST(Win32Module, TheExecutableHandleAndThreadLibraryCalls) {
    const HMODULE executable = GetModuleHandleW(nullptr);
    EXPECT_NE(executable, nullptr);
    EXPECT_EQ(GetModuleHandleW(nullptr), executable);
    // Only the null name stands for the executable; a module name that isn't known gives null.
    EXPECT_EQ(GetModuleHandleW(u"other.dll"), nullptr);
    // The flag is kept per module: clear before the call below and set after it, while a null
    // handle is refused.
    EXPECT_FALSE(win32_standin::thread_library_calls_disabled(executable));
    EXPECT_EQ(DisableThreadLibraryCalls(executable), TRUE);
    EXPECT_TRUE(win32_standin::thread_library_calls_disabled(executable));
    EXPECT_EQ(DisableThreadLibraryCalls(nullptr), FALSE);
}

} // namespace
