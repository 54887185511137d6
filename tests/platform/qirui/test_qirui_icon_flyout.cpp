// Icon flyouts: image names by state, placement against the screen, choosing and dismissing.

#include "qirui_test_support.hpp"

#include "qirui/UI_IconFlyoutMenu.hpp"
#include "qirui/UserSimulator.hpp"

#include <boost/make_shared.hpp>

namespace qirui_test {
namespace {

// Checks which image an icon menu item shows and how the flyout made of such items opens, chooses
// and closes. Image names depend on the brightness of the current theme and on the state flags,
// with fallbacks when a name was not set. The flyout is placed from a button rectangle and the
// list of monitors, and it answers through one message handler: the position of the chosen entry,
// or -1 when it is dismissed. Opening it again while it is open just moves it.
TEST(IconMenuItems, ImageNamesFollowTheStateAndTheIconType) {
    struct Case {
        const char* what;
        bool dark;
        unsigned long state;
        bool withRollover, withDark;
        const char16_t* expected;
    } cases[] = {
        {"light at rest", false, 0, true, true, u"n"},
        {"light under the pointer", false, 2, true, true, u"r"},
        {"light under the pointer without a rollover name", false, 2, false, true, u"n"},
        {"pressed is not under the pointer", false, 1, true, true, u"n"},
        {"dark at rest", true, 0, true, true, u"dn"},
        {"dark under the pointer", true, 2, true, true, u"dr"},
        {"dark without dark names", true, 2, true, false, u"r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The theme is shared by the process, so each case drops the previous one before it sets a
        // brightness, 0.2 for dark or 0.8 for light.
        ui::Theme::Terminate();
        ui::Theme::SetBrightness(c.dark ? 0.2f : 0.8f);
        boost::intrusive_ptr<ui::IconMenuItem> item = new ui::IconMenuItem(3, u"Brush", u"n", u"tip");
        // Names that are left unset test the fallbacks: no rollover name gives the normal one, and
        // a dark theme without dark names uses the light ones, so "r" under the pointer.
        if (c.withRollover) item->SetImageRollover(u"r");
        if (c.withDark) {
            item->SetImageDarkNormal(u"dn");
            item->SetImageDarkRoolover(u"dr");
        }
        EXPECT_EQ(item->GetImageName(ui::ControlStateFlags(c.state), false), c.expected);
    }
    // Leaves no theme behind whose brightness could change the results of later tests.
    ui::Theme::Terminate();
}

class IconFlyouts : public QiruiTest {
protected:
    IconFlyouts() {
        // Records the item index of each change message. A message of another type is recorded as
        // -99, which no test expects, so it would show up as a failure.
        handler = boost::make_shared<ui::UI_MessageFunction>([this](ui::MessageT<ui::UI_Node>* m) {
            auto* changed = dynamic_cast<ui::IconFlyoutMenuChangedMessage*>(m);
            chosen.push_back(changed ? changed->GetItemIndex() : -99);
        });
        flyout = new ui::UI_IconFlyoutMenu(handler, &supplier, nullptr, true);
        std::vector<boost::intrusive_ptr<ui::IconFlyoutMenuItem>> buttons;
        // The items are built with the same number, 0, so the values the handler records can tell
        // entries apart by position alone.
        for (const char16_t* name : {u"Pen", u"Brush", u"Eraser"})
            buttons.push_back(
                new ui::IconFlyoutMenuItem(new ui::IconMenuItem(0, name, u"", u""), false, nullptr, nullptr));
        flyout->AddButtons(buttons);
    }

    ui::UI_MessageHandler handler;
    boost::intrusive_ptr<ui::UI_IconFlyoutMenu> flyout;
    std::vector<long> chosen;
    ui::UserSimulator user{manager.get()};
};

// The left side is used when the right has no room: 700 + 30 + 108 = 838 is past 800, so x is 700
// - 108 = 592. At the bottom, 580 + 78 = 658 is past 600, so y becomes 600 - 78 = 522. On the
// second screen the limit is 1600, which gives 1500 - 108 = 1392.
TEST_F(IconFlyouts, OpensBesideTheRectangleAndStaysOnItsScreen) {
    // Entries are 32 + 6 x name + 40 wide ("Eraser": 108) and 26 high: 108 x 78.
    manager->SetMonitorRects({{0, 0, 800, 600}, {800, 0, 800, 600}});
    struct Case {
        const char* what;
        ui::RectT<float> button;
        ui::RectT<float> expected;
    } cases[] = {
        {"right of the button, tops level", {100, 50, 30, 30}, {130, 50, 108, 78}},
        {"left of it at the right edge", {700, 50, 30, 30}, {592, 50, 108, 78}},
        {"moved up at the bottom edge", {100, 580, 30, 20}, {130, 522, 108, 78}},
        {"on the second screen", {1500, 100, 30, 30}, {1392, 100, 108, 78}},
        {"never above the screen", {100, -40, 30, 30}, {130, 0, 108, 78}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        flyout->DoFlyout(c.button);
        EXPECT_EQ(flyout->UI_GetGlobalStructureRect(), c.expected);
        EXPECT_TRUE(flyout->IsOpen());
    }
    EXPECT_TRUE(chosen.empty()) << "reopening sends nothing";
}

TEST_F(IconFlyouts, ClickingAnEntryClosesItAndTellsItsPosition) {
    flyout->DoFlyout({100, 100, 30, 30});
    // Marks entry 1 as selected. The click below then picks another entry, so the 2 it reports
    // cannot be the selection made here.
    flyout->ReSetMenuItems(1);
    EXPECT_FALSE(flyout->GetButton(0)->IsSelected());
    EXPECT_TRUE(flyout->GetButton(1)->IsSelected());
    ui::UI_Node* eraser = user.FindNodeByID("IconFlyoutMenuItem:Eraser");
    ASSERT_NE(eraser, nullptr);
    // The flyout opens at 130, 100. The third row starts at 100 + 2 x 26 = 152, so its middle is
    // 165, and half of the width 108 puts x at 184.
    EXPECT_EQ(ui::UserSimulator::CenterOf(*eraser), (ui::PointT<float>{184, 165}));
    user.Click(eraser);
    EXPECT_EQ(chosen, (std::vector<long>{2}));
    EXPECT_FALSE(flyout->IsOpen());
}

TEST_F(IconFlyouts, APressOrAWheelOutsideDismissesAndIsTaken) {
    boost::intrusive_ptr<RecordingNode> outside = MakeNode("outside", nullptr, {0, 0, 50, 50});
    outside->takeMouse = true;
    // Runs the same steps twice, first with a press and then with the wheel; both must close the
    // flyout and report -1 once.
    for (int wheel = 0; wheel != 2; ++wheel) {
        SCOPED_TRACE(wheel ? "wheel" : "press");
        flyout->DoFlyout({100, 100, 30, 30});
        user.MoveTo(outside.get(), {5, 5}); // moves pass
        EXPECT_TRUE(flyout->IsOpen());
        const bool taken = wheel ? user.Scroll(outside.get(), 1) : user.Press(outside.get(), {5, 5});
        EXPECT_TRUE(taken);
        EXPECT_FALSE(flyout->IsOpen());
        EXPECT_EQ(chosen, (std::vector<long>{-1}));
        // Emptied for the next round, which compares the whole list again.
        chosen.clear();
        user.Release(outside.get(), {5, 5});
    }
    flyout->DoFlyout({100, 100, 30, 30});
    // The key is sent without giving the flyout the focus, so it must stay open; it is then closed
    // from code, which reports -1 as well.
    user.PressKey(ui::kKeyEscape);
    EXPECT_TRUE(flyout->IsOpen()) << "escape reaches the flyout only when it has the keys";
    flyout->Dismiss();
    EXPECT_EQ(chosen, (std::vector<long>{-1}));
    flyout->Dismiss();
    EXPECT_EQ(chosen.size(), 1u) << "dismissing a closed flyout sends nothing";
}

} // namespace
} // namespace qirui_test
