// The toggle: two modes, each shown by its own view, switched by the user's clicks.

#include "interactive_log.hpp"
#include "qirui_test_support.hpp"
#include "standard_controls_support.hpp"

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UI_Toggle.hpp"
#include "qirui/UserSimulator.hpp"

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;

// A 200 by 100 root holds one toggle with a text view for each mode, and a log that watches the
// toggle's notifications. The members are built before the constructor body runs, and the
// simulator needs the manager that the base fixture has already made.
class Toggles : public QiruiTest {
protected:
    Toggles() {
        root->UI_SetLocalRectF({0, 0, 200, 100});
        root->ChildPushBack(toggle);
        // Fixed metrics: "On" is 12 wide, "Off" 18, both 12 high.
        on->UI_SetLocalRectF({0, 0, 12, 12});
        off->UI_SetLocalRectF({0, 0, 18, 12});
        toggle->AddView(on, ui::kToggleModeFirst);
        toggle->AddView(off, ui::kToggleModeSecond);
        toggle->UI_SetLocalRectF({10, 10, 60, 28});
        log.Watch(*toggle, "toggle ");
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    // The last argument lets a click switch the mode. With false, as in a test further down, a
    // click only notifies and the value stays.
    boost::intrusive_ptr<ui::UI_Toggle> toggle = new ui::UI_Toggle({}, ui::kToggleModeFirst, true);
    boost::intrusive_ptr<ui::UI_StaticText> on = new ui::UI_StaticText(u"On");
    boost::intrusive_ptr<ui::UI_StaticText> off = new ui::UI_StaticText(u"Off");
    ui::UserSimulator user{manager.get()};
    InteractiveLog log;
};

TEST_F(Toggles, OnlyTheCurrentModesViewShowsCentred) {
    EXPECT_EQ(toggle->GetValue(), ui::kToggleModeFirst);
    EXPECT_TRUE(on->UI_IsShown());
    EXPECT_FALSE(off->UI_IsShown());
    EXPECT_EQ(on->UI_GetLocalRectF(true), (ui::RectT<float>{24, 8, 12, 12}))
        << "(60 - 12) / 2, (28 - 12) / 2";
    // The hidden view is laid out too: (60 - 18) / 2 = 21 across and (28 - 12) / 2 = 8 down.
    // Switching modes then only has to change which view is shown.
    EXPECT_EQ(off->UI_GetLocalRectF(true), (ui::RectT<float>{21, 8, 18, 12}));
    toggle->SetValue(ui::kToggleModeSecond);
    EXPECT_FALSE(on->UI_IsShown());
    EXPECT_TRUE(off->UI_IsShown());
    // A value outside the two modes is ignored, and the current mode stays as it was.
    toggle->SetValue(static_cast<ui::ToggleMode>(2));
    EXPECT_EQ(toggle->GetValue(), ui::kToggleModeSecond) << "there is no third mode";
    EXPECT_TRUE(log.Take().empty()) << "setters called from code notify nobody";
}

TEST_F(Toggles, ViewsGivenAtConstructionAndReplaced) {
    // A null view is accepted and leaves its mode without one.
    boost::intrusive_ptr<ui::UI_Toggle> made = new ui::UI_Toggle({on, nullptr}, ui::kToggleModeSecond, false);
    EXPECT_EQ(made->GetValue(), ui::kToggleModeSecond);
    EXPECT_EQ(made->GetView(ui::kToggleModeFirst), on.get());
    EXPECT_EQ(made->GetView(ui::kToggleModeSecond), nullptr);
    EXPECT_FALSE(on->UI_IsShown()) << "mode 0's view hides while mode 1 is current";
    // Adding a view for a mode that already has one detaches the old view, so the child count
    // stays at one and the old view has no parent.
    made->AddView(off, ui::kToggleModeFirst);
    EXPECT_EQ(made->GetChildCount(), 1u) << "the replaced view left the toggle";
    EXPECT_EQ(on->UI_GetParentNode(), nullptr);
    EXPECT_EQ(made->GetView(ui::kToggleModeFirst), off.get());
}

TEST_F(Toggles, TheMinimumRecommendedSizeFitsEitherView) {
    // The larger view counts in each direction, whether it is shown or not: the width is max(12,
    // 18) plus 20, the height 12 plus 8.
    EXPECT_EQ(toggle->UI_GetMinRecommendedSize(), (ui::PointT<float>{18 + 20, 12 + 8}));
    off->UI_SetLocalRectF({0, 0, 40, 30});
    EXPECT_EQ(toggle->UI_GetMinRecommendedSize(), (ui::PointT<float>{40 + 20, 30 + 8}))
        << "asked after a view changed its size";
    boost::intrusive_ptr<ui::UI_Toggle> bare = new ui::UI_Toggle({}, ui::kToggleModeFirst, true);
    // Without any views only the padding of 20 by 8 remains.
    EXPECT_EQ(bare->UI_GetMinRecommendedSize(), (ui::PointT<float>{20, 8}));
    bare->AddView(off, ui::kToggleModeSecond);
    EXPECT_EQ(bare->UI_GetMinRecommendedSize(), (ui::PointT<float>{60, 38})) << "one view is enough";
}

TEST_F(Toggles, AClickSwitchesTheModeAndNotifies) {
    // A click on the shown view reaches the toggle below it.
    EXPECT_TRUE(user.Click(on.get()));
    EXPECT_EQ(toggle->GetValue(), ui::kToggleModeSecond);
    EXPECT_TRUE(off->UI_IsShown());
    // Take also empties the log, so each later check sees only what happened since the previous
    // one.
    EXPECT_EQ(log.Take(), (Lines{"toggle changed"}));
    user.Click(toggle.get());
    EXPECT_EQ(toggle->GetValue(), ui::kToggleModeFirst);
    EXPECT_EQ(log.Take(), (Lines{"toggle changed"}));

    // The space key while it has the focus, and Press, click it too.
    toggle->SetWantsKeyboardFocus(true);
    ASSERT_TRUE(toggle->UI_GainKeyboardFocus(ui::kFocusReasonTab));
    EXPECT_TRUE(user.PressKey(ui::kKeySpace));
    EXPECT_EQ(toggle->GetValue(), ui::kToggleModeSecond);
    EXPECT_TRUE(toggle->Press());
    EXPECT_EQ(toggle->GetValue(), ui::kToggleModeFirst);
    EXPECT_EQ(log.Take(), (Lines{"toggle changed", "toggle changed"}));

    // A press that leaves the toggle before the release is no click.
    user.Drag(toggle.get(), {30, 14}, {100, 14});
    EXPECT_EQ(toggle->GetValue(), ui::kToggleModeFirst);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(Toggles, ADisabledToggleTakesNoClickAndWithoutSwitchingOnlyNotifies) {
    toggle->UI_SetEnabled(false);
    EXPECT_FALSE(user.Click(toggle.get()));
    EXPECT_EQ(toggle->GetValue(), ui::kToggleModeFirst);
    EXPECT_TRUE(log.Take().empty());

    // The views now go to this second toggle, which stands at x 100 and so does not overlap the
    // first one, whose right edge is at 70. The click can only land on this one.
    boost::intrusive_ptr<ui::UI_Toggle> fixed = new ui::UI_Toggle({on, off}, ui::kToggleModeFirst, false);
    fixed->UI_SetLocalRectF({100, 10, 60, 28});
    root->ChildPushBack(fixed);
    log.Watch(*fixed, "fixed ");
    user.Click(fixed.get());
    EXPECT_EQ(fixed->GetValue(), ui::kToggleModeFirst) << "the owner switches it";
    EXPECT_EQ(log.Take(), (Lines{"fixed changed"}));
}

TEST_F(Toggles, DrawsAButtonFrameAndTheCurrentView) {
    const std::string face = ColorText(*toggle, ui::kControlFaceColorID);
    const std::string frame = ColorText(*toggle, ui::kControlFrameColorID);
    // This local list of drawing calls hides the fixture's notification log for the rest of the
    // test.
    const Lines log = RecordDrawing(*toggle, supplier);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "FillRect (0 0 60 28) " + face);
    // A line one unit wide is centred on its path. Insetting the path by half a unit, from 0.5 to
    // 59.5, keeps the whole stroke inside the 60 by 28 frame and on full pixels.
    EXPECT_EQ(log[1], "StrokeRect (0.5 0.5 59 27) " + frame + " width 1");
    std::string texts;
    for (const std::string& line : log)
        if (line.rfind("DrawText", 0) == 0) texts += line.substr(0, line.find(" shown")) + ";";
    // Each text line was cut before " shown", so the comparison covers the text alone and not its
    // position or colour.
    EXPECT_EQ(texts, "DrawText \"On\";") << "only the current view";

    // Rendered: the view's text (boxes of the fixed font) sits in the middle.
    const auto surface = ui::UserSimulator::Render(*toggle, &supplier);
    surface->WriteToPNG(::testing::TempDir() + "toggle.png");
    // The view "On" covers x 24 to 36 and y 8 to 20, so (26, 14) falls inside its text. The second
    // point, at x 10, lies left of the view and shows only the button's face.
    const pn::PixelRGBA8 middle = pn::ReadPixel(*surface->GetImage(), 26, 14);
    const pn::PixelRGBA8 side = pn::ReadPixel(*surface->GetImage(), 10, 14);
    EXPECT_NE(middle, side);
}

} // namespace
} // namespace qirui_test
