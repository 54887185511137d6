// Popup windows: moving a top-level window on the screen and the native focus of activation.

#include "qirui_test_support.hpp"

#include "qirui/OS_Window.hpp"
#include "qirui/UserSimulator.hpp"

#include "win32/windowing.hpp"

namespace qirui_test {
namespace {

using PopupWindows = QiruiTest;

// Follows one move through each view of the window's place: its structure rectangle, its contents,
// the native window and the hit test of the manager.
TEST_F(PopupWindows, MovingATopLevelWindowMovesItOnTheScreen) {
    boost::intrusive_ptr<ui::OS_PopupWindow> popup = new ui::OS_PopupWindow(&supplier, nullptr, true, true);
    popup->UI_SetGlobalStructureRect({10, 20, 50, 30});
    boost::intrusive_ptr<RecordingNode> content = MakeNode("content", nullptr, {0, 0, 50, 30});
    popup->ChildPushBack(content);
    popup->UI_Show(true);
    popup->UI_Move({-12.5f, 300});
    EXPECT_EQ(popup->UI_GetGlobalStructureRect(), (ui::RectT<float>{-12.5f, 300, 50, 30}));
    EXPECT_EQ(popup->UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, 50, 30})) << "its local rectangle stays";
    // The content's own middle (25, 15) plus the window's new origin (-12.5, 300).
    EXPECT_EQ(ui::UserSimulator::CenterOf(*content), (ui::PointT<float>{12.5f, 315}));
    RECT native{};
    ASSERT_TRUE(GetWindowRect(popup->GetPlatformWindow(), &native));
    // The node keeps the fraction -12.5, while the native rectangle has whole pixels only.
    EXPECT_EQ(native.left, -12);
    EXPECT_EQ(native.top, 300);
    // Inside the new rectangle, which spans x -12.5 to 37.5 and y 300 to 330.
    EXPECT_EQ(manager->GetWindowAt({0, 310}), popup.get());
    // Inside the rectangle from before the move, x 10 to 60 and y 20 to 50, so a stale position
    // would still find the window.
    EXPECT_EQ(manager->GetWindowAt({20, 25}), nullptr);

    // Inside a tree a window moves as any node.
    boost::intrusive_ptr<ui::OS_Window> inner = new ui::OS_Window(nullptr, nullptr, false);
    inner->UI_SetLocalRectF({0, 0, 10, 10});
    content->ChildPushBack(inner);
    inner->UI_Move({3, 4});
    // Here the move changes the local rectangle, which for the top-level window stayed at the
    // origin.
    EXPECT_EQ(inner->UI_GetLocalRectF(true), (ui::RectT<float>{3, 4, 10, 10}));
}

TEST_F(PopupWindows, ActivationTakesTheNativeFocus) {
    boost::intrusive_ptr<ui::OS_PopupWindow> a = new ui::OS_PopupWindow(&supplier, nullptr, true, true);
    boost::intrusive_ptr<ui::OS_PopupWindow> b = new ui::OS_PopupWindow(&supplier, nullptr, true, true);
    a->UI_Activate();
    EXPECT_EQ(GetFocus(), a->GetPlatformWindow());
    b->UI_Activate();
    EXPECT_EQ(GetFocus(), b->GetPlatformWindow());
    // The last argument false gives a window that is only a node, without a native one.
    boost::intrusive_ptr<ui::OS_Window> nodeOnly = new ui::OS_Window(&supplier, nullptr, false);
    nodeOnly->UI_Activate();
    EXPECT_EQ(GetFocus(), b->GetPlatformWindow()) << "a window without a native window leaves it";
    // The native focus is not held by an object of this test, so it is given up before the windows
    // are released.
    SetFocus(nullptr);
}

} // namespace
} // namespace qirui_test
