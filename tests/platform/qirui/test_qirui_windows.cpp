// Windows: native windows of the Win32 stand-in, sizes in both directions, native pointer
// messages, activation and the window stack, windows embedded in a host's native window.

#include "qirui_test_support.hpp"

#include "qirui/OS_Window.hpp"
#include "qirui/UI_Buttons.hpp"
#include "qirui/UserSimulator.hpp"

#include "standard_controls_support.hpp"

#include "win32/windowing.hpp"

namespace qirui_test {
namespace {

// A popup window that writes its size and activation callbacks into a list, each line led by the
// window's identifier so that several windows can share one list. It does not own the list, which
// has to outlive the window; the tests therefore declare the list first.
class LoggingWindow : public ui::OS_PopupWindow {
public:
    LoggingWindow(const std::string& id, std::vector<std::string>* log)
        : OS_PopupWindow(nullptr, nullptr, true, true), mLog(log) {
        UI_SetNodeID(id);
    }
    void UI_SizeChanged(const ui::RectT<float>& r) override {
        mLog->push_back(UI_GetNodeID() + " size " + Point({r.width, r.height}));
    }
    void UI_ActivationChanged(std::int32_t a) override {
        mLog->push_back(UI_GetNodeID() + " activation " + std::to_string(a));
    }

private:
    std::vector<std::string>* mLog;
};

using Windows = QiruiTest;

TEST_F(Windows, TheNativeWindowFollowsTheNodeAndBack) {
    std::vector<std::string> log;
    boost::intrusive_ptr<LoggingWindow> window = new LoggingWindow("w", &log);
    const HWND hwnd = window->GetPlatformWindow();
    ASSERT_NE(hwnd, nullptr);
    // The rectangle is given as position and size, while Win32 reports edges: 30 + 120 = 150 on
    // the right and 40 + 80 = 120 at the bottom.
    window->UI_SetGlobalStructureRect({30, 40, 120, 80});
    RECT r{};
    ASSERT_TRUE(GetWindowRect(hwnd, &r));
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{30, 40, 150, 120}));
    EXPECT_EQ(log, (std::vector<std::string>{"w size 120,80"}));
    log.clear();
    // A host resizes the native window: the next pump hands the size to the node, once.
    SetWindowPos(hwnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The native resize by itself does not reach the node. The change waits for a pump, and the
    // second pump finds nothing left to deliver.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager->Pump(), 1u);
    EXPECT_EQ(manager->Pump(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"w size 300,200"}));
    EXPECT_EQ(window->UI_GetLocalRectF(false), (ui::RectT<float>{0, 0, 300, 200}));
}

TEST_F(Windows, DetachingDestroysTheNativeWindowThroughItsProcedures) {
    // A lambda converts to a WNDPROC only without captures, so the state it uses has to be static.
    static std::vector<UINT> seen;
    static WNDPROC previous = nullptr;
    // A static list keeps its content if the test is run again in the same process.
    seen.clear();
    boost::intrusive_ptr<ui::OS_ViewContainer> container = new ui::OS_ViewContainer(true);
    const HWND hwnd = container->GetPlatformWindow();
    ASSERT_NE(hwnd, nullptr);
    // Puts a procedure in front of the node's own. It records each message and then passes it on,
    // because the node's procedure still has to see the messages that end its window.
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            seen.push_back(m);
            return CallWindowProcW(previous, h, m, w, l);
        })));
    container->UI_DetachOSWindow();
    EXPECT_EQ(container->GetPlatformWindow(), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
    // Detaching has to go through the subclassed procedure and produce exactly these two messages
    // in this order, so that whoever subclassed the window learns of its end.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    // With false the container is a plain node without a native window.
    boost::intrusive_ptr<ui::OS_ViewContainer> plain = new ui::OS_ViewContainer(false);
    EXPECT_EQ(plain->GetPlatformWindow(), nullptr);
}

TEST_F(Windows, AChildWithoutANativeWindowFindsItsAncestors) {
    boost::intrusive_ptr<ui::OS_PopupWindow> window = new ui::OS_PopupWindow(nullptr, nullptr, true, true);
    boost::intrusive_ptr<ui::OS_ViewContainer> inner = new ui::OS_ViewContainer(false);
    window->ChildPushBack(inner);
    EXPECT_EQ(inner->GetPlatformWindow(false), nullptr);
    // The flag asks for the nearest ancestor's window when the node has none of its own. With
    // false, above, the same node answers null.
    EXPECT_EQ(inner->GetPlatformWindow(true), window->GetPlatformWindow());
    // The handle is saved first, because after the reset there is no node left to ask.
    const HWND hwnd = window->GetPlatformWindow();
    window.reset();
    // The child survives through its own reference, and its link to the destroyed parent has to be
    // cleared.
    EXPECT_EQ(inner->UI_GetParentNode(), nullptr);
    EXPECT_FALSE(IsWindow(hwnd)) << "the node took its native window with it";
}

TEST_F(Windows, NativePointerMessagesAreRoutedIntoTheTree) {
    std::vector<std::string> log;
    boost::intrusive_ptr<ui::OS_ViewContainer> container = new ui::OS_ViewContainer(true);
    container->UI_SetLocalRectF({0, 0, 100, 100});
    auto node = MakeNode("node", &log, {10, 10, 50, 50});
    container->ChildPushBack(node);
    log.clear();
    const HWND hwnd = container->GetPlatformWindow();
    // The client point (15, 16) less the node's origin (10, 10) gives the 5,6 in the log. The node
    // hears the message even though it declines it, and the result tells the caller that nobody
    // took it.
    EXPECT_FALSE(container->UI_DispatchEvent(ui::OS_Event(hwnd, WM_LBUTTONDOWN, 0x0004, MAKELPARAM(15, 16))));
    node->takeMouse = true;
    // A double-click message is delivered with the same code 1 as an ordinary press, and the right
    // button is routed like the left.
    EXPECT_TRUE(container->UI_DispatchEvent(ui::OS_Event(hwnd, WM_RBUTTONDBLCLK, 0, MAKELPARAM(20, 30))));
    // Not a pointer message, so it is neither taken nor logged.
    EXPECT_FALSE(container->UI_DispatchEvent(ui::OS_Event(hwnd, WM_USER, 0, 0)));
    EXPECT_EQ(log, (std::vector<std::string>{"node mouse 1 target node at 5,6",
                                             "node mouse 1 target node at 10,20"}));
    // The first message carried 0x0004, which is MK_SHIFT, and the later ones carried no flags.
    // The modifier must not stick after the message that brought it.
    EXPECT_EQ(manager->GetCurrentModKeys().Get(), 0u);
}

TEST_F(Windows, ActivationMovesBetweenWindowsAndOnTopOfTheStack) {
    std::vector<std::string> log;
    boost::intrusive_ptr<LoggingWindow> a = new LoggingWindow("a", &log);
    boost::intrusive_ptr<LoggingWindow> b = new LoggingWindow("b", &log);
    // The windows overlap from 25 to 50 in both directions. At (30, 30) the stacking order
    // decides, (60, 60) belongs to b alone, and (90, 90) to neither.
    a->UI_SetGlobalStructureRect({0, 0, 50, 50});
    b->UI_SetGlobalStructureRect({25, 25, 50, 50});
    log.clear();
    a->UI_Activate();
    b->UI_Activate();
    EXPECT_EQ(manager->GetWindowAt({30, 30}), b.get());
    a->UI_Activate();
    EXPECT_EQ(manager->GetWindowAt({30, 30}), a.get());
    EXPECT_EQ(manager->GetWindowAt({60, 60}), b.get());
    EXPECT_EQ(manager->GetWindowAt({90, 90}), nullptr);
    a->UI_Show(false);
    // Hiding the active window leaves no active window; activation does not pass to b.
    EXPECT_EQ(manager->GetActiveWindow(), nullptr);
    // Each activation is reported as 1 and then 2. Neither the window that loses activation nor
    // the one being hidden gets a line, so three activations make six lines.
    EXPECT_EQ(log, (std::vector<std::string>{"a activation 1", "a activation 2", "b activation 1",
                                             "b activation 2", "a activation 1", "a activation 2"}));
    EXPECT_EQ(manager->GetTopLevelWindows(), (std::vector<ui::OS_Window*>{b.get()}));
}

TEST_F(Windows, TheSimulatorFindsAndClicksNodesInShownWindows) {
    std::vector<std::string> log;
    boost::intrusive_ptr<ui::OS_PopupWindow> window = new ui::OS_PopupWindow(nullptr, nullptr, true, true);
    window->UI_SetGlobalStructureRect({200, 100, 80, 60});
    auto button = MakeNode("button", &log, {20, 20, 20, 10});
    button->takeMouse = true;
    window->ChildPushBack(button);
    ui::UserSimulator user(manager.get());
    // The search by identifier covers only windows that are shown, although the button is already
    // in the tree.
    EXPECT_EQ(user.FindNodeByID("button"), nullptr) << "the window is not shown yet";
    window->UI_Show(true);
    ASSERT_EQ(user.FindNodeByID("button"), button.get());
    // Window origin, node origin and half the node's size: 200 + 20 + 10 = 230 and 100 + 20 + 5 =
    // 125.
    EXPECT_EQ(ui::UserSimulator::CenterOf(*button), (ui::PointT<float>{230, 125}));
    log.clear();
    EXPECT_TRUE(user.DoubleClick(button.get()));
    // Each of the two clicks runs through the codes 3, 1 and 2, at the centre of the 20 by 10
    // button in its own coordinates.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "button mouse 3 target button at 10,5", "button mouse 1 target button at 10,5",
                       "button mouse 2 target button at 10,5", "button mouse 3 target button at 10,5",
                       "button mouse 1 target button at 10,5", "button mouse 2 target button at 10,5"}));
}

TEST_F(Windows, AnEmbeddedWindowStandsWhereItsNativeWindowStands) {
    const HWND host = win32_standin::create_window(nullptr, nullptr, 100, 50, 400, 300);
    boost::intrusive_ptr<ui::OS_ViewContainer> canvas = new ui::OS_ViewContainer(true);
    canvas->UI_SetLocalRectF({0, 0, 200, 100});
    auto node = MakeNode("node", nullptr, {10, 10, 50, 50});
    canvas->ChildPushBack(node);
    const HWND hwnd = canvas->GetPlatformWindow();
    // SetParent returns the previous parent, so null shows that the window had none until now.
    ASSERT_EQ(SetParent(hwnd, host), nullptr);
    // The host places the window within its own.
    SetWindowPos(hwnd, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The node has to follow a move made by the host: the host's origin (100, 50) plus the offset
    // (20, 30) gives (120, 80). No pump runs before this, so the position cannot come from a
    // queued update.
    EXPECT_EQ(canvas->UI_GetGlobalOrigin(), (ui::PointT<float>{120, 80}));
    EXPECT_EQ(canvas->UI_GetGlobalStructureRect(), (ui::RectT<float>{120, 80, 200, 100}));
    const ui::PointT<float> local = canvas->UI_GlobalToLocalF({135, 95});
    EXPECT_EQ(local, (ui::PointT<float>{15, 15}));
    const auto hit = canvas->GetChildHit(local, true, false);
    // Has to hold before the next line reads the node from the result.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node.get(), node.get());
    // The node's offset of 10 is added to the window's real position, 120 + 10 and 80 + 10.
    EXPECT_EQ(node->UI_LocalToGlobalF(ui::PointT<float>{0, 0}), (ui::PointT<float>{130, 90}));
    // Moving the node moves the native window within the host's.
    canvas->UI_Move({150, 60});
    RECT r{};
    ASSERT_TRUE(GetWindowRect(hwnd, &r));
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{150, 60, 350, 160}));
    POINT inHost{0, 0};
    ClientToScreen(hwnd, &inHost);
    ScreenToClient(host, &inHost);
    // The move was given in screen coordinates, so within the host the window stands at 150 - 100
    // = 50 and 60 - 50 = 10.
    EXPECT_EQ((std::vector<LONG>{inHost.x, inHost.y}), (std::vector<LONG>{50, 10}));
    // The canvas goes first and takes its native window with it. Destroying the host first would
    // destroy the child window while the node still held it.
    canvas.reset();
    DestroyWindow(host);
}

TEST_F(Windows, ANodeGoneWhileItsWindowIsDestroyedIsNotFoundByTheWindowsProcedure) {
    // A host's subclass drops the last reference to the node at WM_NCDESTROY and then passes the
    // message on to the node's own procedure.
    static boost::intrusive_ptr<ui::OS_ViewContainer> held;
    static WNDPROC previous = nullptr;
    held = new ui::OS_ViewContainer(true);
    const HWND hwnd = held->GetPlatformWindow();
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // This releases the node in the middle of its window's destruction. The node's own
            // procedure is called right after with the same handle, so it must find that there is
            // no node any more instead of using a stale pointer.
            if (m == WM_NCDESTROY) held.reset();
            return CallWindowProcW(previous, h, m, w, l);
        })));
    // Destroys the window directly, without detaching the node first, so the node is still
    // attached when the last message arrives.
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_EQ(held, nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Windows, ButtonMessagesOfTheNativeWindowClickAButton) {
    boost::intrusive_ptr<ui::OS_ViewContainer> canvas = new ui::OS_ViewContainer(true);
    canvas->UI_SetLocalRectF({0, 0, 200, 100});
    boost::intrusive_ptr<ui::UI_TextButton> button = new ui::UI_TextButton();
    button->UI_SetNodeID("ok");
    // The button covers x 20 to 80 and y 30 to 50, so (30, 40) and (31, 41) are inside it and
    // (150, 90) is outside.
    button->UI_SetLocalRectF({20, 30, 60, 20});
    canvas->ChildPushBack(button);
    MessageLog log;
    button->NotifyWhenChanged(log.Handler("changed"));
    const HWND hwnd = canvas->GetPlatformWindow();
    EXPECT_TRUE(canvas->UI_DispatchEvent(
        ui::OS_Event(hwnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(30, 40))));
    EXPECT_TRUE(log.lines.empty()) << "a press alone clicks nothing";
    // The flags of a button-up message no longer include the released button, only Shift, which is
    // the "mods 2" in the log. The release need not hit the same point as the press, it only has
    // to stay on the button.
    EXPECT_TRUE(canvas->UI_DispatchEvent(ui::OS_Event(hwnd, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(31, 41))));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed ok button mods 2"}));
    // Released outside the button: no click.
    canvas->UI_DispatchEvent(ui::OS_Event(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40)));
    canvas->UI_DispatchEvent(ui::OS_Event(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(150, 90)));
    // Still the one line from the first click, since the second press was released elsewhere.
    EXPECT_EQ(log.lines.size(), 1u);
    // The point is inside the 200 by 100 canvas but on no child, and the canvas itself does not
    // take the press, so the caller is told that it went unhandled.
    EXPECT_FALSE(
        canvas->UI_DispatchEvent(ui::OS_Event(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 90))))
        << "nothing under the pointer takes it";
}

} // namespace
} // namespace qirui_test
