// The canvas window's messages: the hit-test answers, mouse buttons that reach the canvas and, once
// taken, the host's window, and the release of the view when the window is destroyed.

#include <string>
#include <vector>

#include "hosting/QIRContainer.hpp"
#include "hosting/hosting_test_support.hpp"
#include "widgetset/CanvasWindow.hpp"
#include "widgetset/HostProcedures.hpp"
#include "win32/windows.hpp"

namespace {

using namespace hosting_test;
using Container = QIRContainer<ui::OS_ViewContainer>;

TEST(CanvasHitTest, TheAnswerForWhatLiesUnderThePoint) {
    // The nodes get no log, since the answer depends on the enabled state alone.
    boost::intrusive_ptr<ui::UI_Node> enabled = qirui_test::MakeNode("on", nullptr);
    boost::intrusive_ptr<ui::UI_Node> disabled = qirui_test::MakeNode("off", nullptr);
    disabled->UI_SetEnabled(false);
    const struct {
        const char* name;
        std::optional<ui::UI_ChildHit> hit;
        // The hit has three levels: no value means outside the container, a value without a node
        // means inside but on no control, and a node is judged by whether it is enabled. A
        // disabled one answers like a point outside.
        LRESULT expected;
    } cases[] = {
        {"outside the container", std::nullopt, HTTRANSPARENT},
        {"a hit on no node", ui::UI_ChildHit{nullptr, {}}, HTNOWHERE},
        {"an enabled node", ui::UI_ChildHit{enabled, {}}, HTCLIENT},
        {"a disabled node", ui::UI_ChildHit{disabled, {}}, HTTRANSPARENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanvasHitTestResult(c.hit), c.expected);
    }
}

/// The root of a canvas view, deleted with the view.
class TestCanvasRoot final : public UI_QIRKivRoot {
public:
    // The root holds a counted reference to its container, so the container lives at least until
    // the root is deleted. A null container is accepted and makes a root without a canvas.
    TestCanvasRoot(const FactoryToken& token, boost::intrusive_ptr<Container> container)
        : UI_QIRKivRoot("canvas", token), container_m(std::move(container)) {}
    void RunModal() override {}
    boost::intrusive_ptr<ui::UI_Node> GetRootNode() override { return container_m; }

private:
    boost::intrusive_ptr<Container> container_m;
};

// Window procedures are plain functions, so what they see and the procedure they forward to are
// kept outside the fixture. Its constructor empties both lists before each test.
std::vector<std::string> messages; // what the host's window and the canvas's own procedure saw
std::vector<HWND> cleaned_up;
WNDPROC canvas_procedure = nullptr;

std::string describe(const char* who, UINT message, LPARAM lParam) {
    return std::string(who) + " " + std::to_string(message) + " at " + std::to_string(GET_X_LPARAM(lParam)) +
           "," + std::to_string(GET_Y_LPARAM(lParam));
}

LRESULT CALLBACK host_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Limited to the button messages 513 to 521, so window management traffic does not show up in
    // the lists that the tests compare exactly.
    if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK)
        messages.push_back(describe("host", message, lParam));
    return DefWindowProcW(window, message, wParam, lParam);
}

// Stands before the handler: what the handler passes on arrives here.
LRESULT CALLBACK previous_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_DESTROY is left out of the record, so a destroyed window shows up as the single entry for
    // WM_NCDESTROY, 130.
    if (message != WM_DESTROY) messages.push_back(describe("previous", message, lParam));
    // Answered here and not forwarded, so that a test can see this result come back unchanged
    // through the handler.
    if (message == WM_USER) return 77;
    return CallWindowProcW(canvas_procedure, window, message, wParam, lParam);
}

void host_cleanup(HWND window) {
    cleaned_up.push_back(window);
}

class CanvasWindow : public HostingTest {
protected:
    CanvasWindow() {
        messages.clear();
        cleaned_up.clear();
        // The procedures are shared by the whole process, so the destructor sets this one back to
        // null for the tests that follow.
        HostProcedures().layout_cleanup = &host_cleanup;
        host = win32_standin::create_window(nullptr, &host_procedure, 100, 50, 400, 300);
        holder = const_cast<UI_KivViewHolder*>(Create(u"canvas", "layout c { view column() { } }"));
        const FactoryToken token(holder->GetModelSheet(), holder->GetLayoutSheet(), *holder, u"");
        container = new Container(true);
        container->UI_SetLocalRectF({0, 0, 200, 100});
        window = container->GetPlatformWindow();
        SetParent(window, host);
        SetWindowPos(window, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The canvas covers 200 by 100 and has two controls. "on" spans 10 to 60 across and 10 to
        // 30 down and takes the mouse, and "off" spans 100 to 150 across and is disabled. The rest
        // is free space for the hit tests.
        on = qirui_test::MakeNode("on", &log, {10, 10, 50, 20});
        on->takeMouse = true;
        off = qirui_test::MakeNode("off", &log, {100, 10, 50, 20});
        off->UI_SetEnabled(false);
        container->ChildPushBack(on);
        container->ChildPushBack(off);
        holder->InsertControl(u"canvas", container);
        // The recording procedure goes in before the handler is installed, so the handler finds it
        // as the previous one. A message then passes from the handler to previous_procedure and on
        // to the container's own procedure.
        canvas_procedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&previous_procedure)));
        root = new TestCanvasRoot(token, container);
        // Root and container must know each other before the handler is installed, because
        // installing it looks for the window through the root.
        container->SetRoot(root);
        InstallCanvasMessageHandler(*root);
        // The view deletes the root when it is released. The lambda captures a copy of the
        // pointer, so it does not depend on the fixture.
        TestCanvasRoot* owned = root;
        holder->GetAssemblage().push_back([owned] { delete owned; });
        // Drops what the nodes logged during setup, so each test starts with an empty log.
        log.clear();
    }
    ~CanvasWindow() override {
        // The fixture's reference goes first, so that it does not keep the container alive while
        // the host's window takes the canvas down. The cleanup procedure is removed last, as that
        // destruction may still call it.
        container.reset();
        if (IsWindow(host)) DestroyWindow(host);
        HostProcedures().layout_cleanup = nullptr;
    }

    // Takes screen coordinates, which go into the message as they are.
    LRESULT HitTest(LONG x, LONG y) { return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)); }

    HWND host = nullptr;
    HWND window = nullptr;
    UI_KivViewHolder* holder = nullptr;
    TestCanvasRoot* root = nullptr;
    boost::intrusive_ptr<Container> container;
    std::vector<std::string> log;
    boost::intrusive_ptr<qirui_test::RecordingNode> on;
    boost::intrusive_ptr<qirui_test::RecordingNode> off;
};

TEST_F(CanvasWindow, WithoutTheHitTestFlagTheHitTestGoesToThePreviousProcedure) {
    EXPECT_EQ(HitTest(135, 95), HTCLIENT);
    EXPECT_EQ(HitTest(0, 0), HTCLIENT);
    EXPECT_EQ(messages, (std::vector<std::string>{"previous 132 at 135,95", "previous 132 at 0,0"}));
    UI_Kiv::Release(root);
}

TEST_F(CanvasWindow, WithTheFlagTheLayoutAnswersAtTheScreenPoint) {
    container->SetSupportsHitTest(true);
    // The canvas stands at (120, 80) on the screen: 20, 30 within the host's window at 100, 50.
    const struct {
        const char* name;
        LONG x, y;
        LRESULT expected;
    } cases[] = {
        {"an enabled control", 135, 95, HTCLIENT},
        {"a disabled control", 225, 95, HTTRANSPARENT},
        {"the canvas between its controls", 300, 170, HTNOWHERE},
        {"outside the canvas", 330, 95, HTTRANSPARENT},
        {"negative coordinates", -5, -5, HTTRANSPARENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HitTest(c.x, c.y), c.expected);
    }
    EXPECT_TRUE(messages.empty()) << "answered without the previous procedure";
    UI_Kiv::Release(root);
}

TEST_F(CanvasWindow, AButtonTheCanvasTakesAlsoReachesTheHostAtItsOwnPoint) {
    EXPECT_EQ(SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15)), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"on mouse 1 target on at 5,5"}));
    // The host hears of the press before the previous procedure does, and at its own point: 15 +
    // 20 across and 15 + 30 down. The previous procedure gets the unchanged canvas coordinates.
    EXPECT_EQ(messages, (std::vector<std::string>{"host 513 at 35,45", "previous 513 at 15,15"}));
    messages.clear();
    log.clear();
    // Over nothing that takes it: 0, and neither the host nor the previous procedure hears of it.
    EXPECT_EQ(SendMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(180, 80)), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, MAKELPARAM(1, 2)), 77) << "other messages pass";
    UI_Kiv::Release(root);
}

TEST_F(CanvasWindow, DestroyingTheWindowReleasesTheViewOnceAndTellsTheHost) {
    int releases = 0;
    // Runs when the view's assemblage is released, so the counter tells how many times that
    // happened.
    holder->GetAssemblage().push_back([&releases] { ++releases; });
    container.reset(); // the view's controls hold it
    EXPECT_TRUE(DestroyWindow(host)) << "the host's window takes its child along";
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
    EXPECT_EQ(cleaned_up, (std::vector<HWND>{window}));
    EXPECT_EQ(messages, (std::vector<std::string>{"previous 130 at 0,0"})) << "WM_NCDESTROY passed on";
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(CanvasWindow, ReleasingTheViewFromCodeUnbindsTheHandlerBeforeTheWindowGoes) {
    EXPECT_EQ(LiveCanvasWindows(), (std::vector<HWND>{window}));
    container.reset();
    // Here the view goes first and takes the window with it. The handler must be unbound by then,
    // or the window's end would release the view again and be reported to the host.
    UI_Kiv::Release(root);
    EXPECT_FALSE(IsWindow(window)) << "the window went with the view's container";
    EXPECT_TRUE(cleaned_up.empty()) << "the host destroyed nothing";
    EXPECT_EQ(messages, (std::vector<std::string>{"previous 130 at 0,0"}));
    EXPECT_TRUE(LiveCanvasWindows().empty());
}

TEST_F(CanvasWindow, EndingTheLiveCanvasesDestroysTheirWindowsAsTheHostWould) {
    container.reset();
    // Works through the windows: each is destroyed, and the handler then releases the view and
    // tells the host, unlike a release from code. The host's own window is left standing.
    EndLiveCanvases();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u) << "the view is released";
    EXPECT_EQ(cleaned_up, (std::vector<HWND>{window})) << "and the host told";
    EXPECT_TRUE(LiveCanvasWindows().empty());
    EXPECT_TRUE(IsWindow(host));
}

TEST_F(CanvasWindow, ARootWithoutACanvasHasNoWindowToBind) {
    const FactoryToken token(holder->GetModelSheet(), holder->GetLayoutSheet(), *holder, u"");
    TestCanvasRoot bare(token, nullptr);
    try {
        InstallCanvasMessageHandler(bare);
        // Reached if nothing was thrown. It records a failure without throwing, so the test still
        // runs on to release the view.
        ADD_FAILURE() << "installed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Message handler cannot be bound to a window that does not exist.");
    }
    EXPECT_EQ(CanvasOfRoot(&bare), nullptr);
    EXPECT_EQ(CanvasOfRoot(root), container.get());
    UI_Kiv::Release(root);
}

} // namespace
