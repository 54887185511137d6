// The slider: a press that jumps or grabs the thumb and a drag that follows, keys by line and
// page, the extent, segments, ticks and snapping, the directions and their drawing, and silent
// setters.

#include "interactive_log.hpp"
#include "qirui_test_support.hpp"
#include "standard_controls_support.hpp"

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_Slider.hpp"
#include "qirui/UserSimulator.hpp"

#include <algorithm>

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;

// Fixture with one slider whose geometry makes the numbers easy: with the extent of 0 to 100 it
// starts with, one pixel of the track is one unit. The user acts on the slider and the log shows
// the messages that follow, which setters must not cause.
class Sliders : public QiruiTest {
protected:
    Sliders() {
        root->UI_SetLocalRectF({0, 0, 300, 100});
        // A track of 100 pixels: the thumb's centre runs from x = 4.5 to 104.5.
        slider->UI_SetLocalRectF({10, 10, 109, 21});
        // Needed by the tests that press keys, and for a press to bring the focus.
        slider->SetWantsKeyboardFocus(true);
        root->ChildPushBack(slider);
        log.Watch(*slider);
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Slider> slider = new ui::UI_Slider(0, false);
    ui::UserSimulator user{manager.get()};
    InteractiveLog log;
};

TEST_F(Sliders, ThePressJumpsAndTheDragFollows) {
    slider->SetExtent({0, 200});
    // The extent of 200 over 100 pixels gives 2 a pixel: the press at 54.5 jumps to 100, and the
    // move to 79.5, 75 pixels along, gives 150.
    user.Drag(slider.get(), {54.5f, 5}, {79.5f, 5}, 1, ui::kMouseButtonPrimary, ui::kModifierShift);
    EXPECT_EQ(slider->GetValue(), 150);
    // One continue for the press, one for the single move; both carry the modifier that was held.
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue mods=2", "continue mods=2", "finish"}));
    EXPECT_TRUE(slider->UI_HasKeyboardFocus());
    user.Drag(slider.get(), {54.5f, 5}, {500, 5}, 1);
    EXPECT_EQ(slider->GetValue(), 200) << "kept inside the extent";
    log.Take();
    // Pressed and not released, so that the key below arrives in the middle of the interaction.
    user.Press(slider.get(), {4.5f, 5});
    EXPECT_EQ(slider->GetValue(), 0);
    user.PressKey(ui::kKeyEscape);
    // Back to 200, the value before the press, though the press had already set 0. The log then
    // ends with cancel in the place of finish.
    EXPECT_EQ(slider->GetValue(), 200) << "a cancelled press puts the value back";
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "cancel"}));
}

TEST_F(Sliders, KeysStepByAHundredthAndSettersAreSilent) {
    // The ends may come in either order; they are stored with the smaller first.
    slider->SetExtent({100, -100});
    EXPECT_EQ(slider->GetExtent(), (std::pair<double, double>{-100, 100}));
    slider->SetValue(250);
    EXPECT_EQ(slider->GetValue(), 100);
    slider->SetExtent({0, 50});
    EXPECT_EQ(slider->GetValue(), 50) << "the value stays inside a new extent";
    EXPECT_TRUE(log.Take().empty());
    slider->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    user.PressKey(ui::kKeyLeft);
    // Without a line size a key steps by a hundredth of the extent: 50 / 100 = 0.5.
    EXPECT_EQ(slider->GetValue(), 49.5);
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "finish"}));
    EXPECT_EQ(ui::UI_Slider::GetDefaultSliderSize(0), 21);
}

TEST_F(Sliders, ADisabledSliderTakesNoPress) {
    slider->SetDisabled(true);
    EXPECT_FALSE(user.Press(slider.get(), {50, 5}));
    EXPECT_TRUE(log.Take().empty());
}

/// The drawing lines of `slider` that start with `prefix`.
Lines DrawnLines(const ui::UI_Slider& slider, const pn::SupplierInterface& supplier,
                 const std::string& prefix) {
    Lines out;
    // Searching at position 0 only makes this a test for the start of the line.
    for (const std::string& line : RecordDrawing(slider, supplier))
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

TEST_F(Sliders, EachDirectionLaysTheTrackOutAndPointsTheThumb) {
    struct Case {
        // The last case is a number that is no known direction: it is kept as given and laid out
        // as a horizontal slider without a point.
        std::int32_t direction;
        bool vertical;
        // On a vertical slider the values grow upwards, so the low end has the larger y, 104.5.
        std::string low, high; // where the thumb's centre is for the extent's ends
        // The path runs along the thumb's flat edge with its tip in between. Pointing up, the edge
        // is at y = 6 and the tip at y = 2. Empty for a thumb without a point.
        std::string point;     // the thumb's point at the low end, as drawn
    } cases[] = {
        {ui::kSliderHorizontalPointUp, false, "4.5,10.5", "104.5,10.5", "[M 0 6; L 4.5 2; L 9 6; Z]"},
        {ui::kSliderHorizontalPointDown, false, "4.5,10.5", "104.5,10.5", "[M 0 15; L 4.5 19; L 9 15; Z]"},
        {ui::kSliderHorizontal, false, "4.5,10.5", "104.5,10.5", ""},
        {ui::kSliderVerticalPointLeft, true, "10.5,104.5", "10.5,4.5", "[M 6 100; L 2 104.5; L 6 109; Z]"},
        {ui::kSliderVerticalPointRight, true, "10.5,104.5", "10.5,4.5",
         "[M 15 100; L 19 104.5; L 15 109; Z]"},
        {ui::kSliderVertical, true, "10.5,104.5", "10.5,4.5", ""},
        {9, false, "4.5,10.5", "104.5,10.5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        boost::intrusive_ptr<ui::UI_Slider> s = new ui::UI_Slider(c.direction, false);
        EXPECT_EQ(ui::UI_Slider::GetDefaultSize(c.direction, false), 21);
        EXPECT_EQ(s->GetDirection(), c.direction);
        EXPECT_EQ(s->IsVertical(), c.vertical);
        // The same slider turned: 109 along the track, 21 across it.
        s->UI_SetLocalRectF(c.vertical ? ui::RectT<float>{0, 0, 21, 109} : ui::RectT<float>{0, 0, 109, 21});
        EXPECT_EQ(Point(s->PointAtValue(0)), c.low);
        EXPECT_EQ(Point(s->PointAtValue(100)), c.high);
        // There and back again: the two conversions have to be the inverse of each other in each
        // direction.
        EXPECT_EQ(s->ValueAtPoint(s->PointAtValue(25)), 25);
        // Only the thumb's point is drawn as a filled path, so a slider without one has no such
        // line.
        const Lines paths = DrawnLines(*s, supplier, "FillPath ");
        if (c.point.empty()) {
            EXPECT_TRUE(paths.empty());
        } else {
            ASSERT_EQ(paths.size(), 1u);
            // Skips the nine characters of "FillPath " and leaves out the colour that follows the
            // path.
            EXPECT_EQ(paths[0].substr(9, c.point.size()), c.point);
        }
    }
}

TEST_F(Sliders, TicksShowOnThePointersSideOnlyWhileShown) {
    slider->SetExtent({0, 10});
    slider->SetTicks({2, 5, 12});
    slider->SetCenterTick(true);
    EXPECT_TRUE(slider->GetShownTickValues().empty()) << "ticks are not shown by default";
    // The value 2 of 10 lies at x = 4.5 + 20 = 24.5, so its mark, 1 pixel wide, starts at 24.
    EXPECT_TRUE(DrawnLines(*slider, supplier, "FillRect (24 ").empty());
    slider->SetShowTicks(true);
    // The centre tick comes first, then the set ones in their order. The 5 appears twice: equal
    // ticks are not merged.
    EXPECT_EQ(slider->GetShownTickValues(), (std::vector<double>{5, 2, 5})) << "12 lies outside the extent";
    // Tick marks: 1 pixel wide, 3 long, at the edge of the pointer's side (above for direction 0).
    const std::string frame = ColorText(*slider, ui::kControlFrameColorID);
    EXPECT_EQ(DrawnLines(*slider, supplier, "FillRect (24 "), (Lines{"FillRect (24 0 1 3) " + frame}));
    boost::intrusive_ptr<ui::UI_Slider> plain = new ui::UI_Slider(ui::kSliderHorizontal, false);
    plain->UI_SetLocalRectF({0, 0, 109, 21});
    plain->SetExtent({0, 10});
    plain->SetTicks({2});
    plain->SetShowTicks(true);
    // At the bottom edge: 21 high less the mark's 3 gives 18.
    EXPECT_EQ(DrawnLines(*plain, supplier, "FillRect (24 "), (Lines{"FillRect (24 18 1 3) " + frame}))
        << "below a thumb without a point";
    EXPECT_TRUE(log.Take().empty()) << "setters send nothing";
}

TEST_F(Sliders, ADragSnapsOnShownTicksElseToWholeNumbers) {
    // An extent of 0 to 10 over the 100-pixel track: 10 pixels a unit, 0 at x = 4.5.
    struct Case {
        const char* what;
        bool showTicks, snapOnTicks, snapToIntegral;
        float x;
        // For example x = 32.5 is (32.5 - 4.5) / 10 = 2.8. The tick at 2.5 lies at x = 29.5, so it
        // catches the pointer from 3 and 4 pixels away, but at 5 pixels the plain value 3 stays.
        double expected;
    } cases[] = {
        {"no snapping", false, false, false, 32.5f, 2.8},
        {"a shown tick 3 pixels away", true, true, false, 32.5f, 2.5},
        {"a shown tick 4 pixels away", true, true, false, 33.5f, 2.5},
        {"a shown tick 5 pixels away", true, true, false, 34.5f, 3},
        {"a tick that is not shown", false, true, true, 32.5f, 3},
        {"ticks first, then whole numbers", true, true, true, 32.5f, 2.5},
        {"whole numbers: a half goes up", false, false, true, 39.5f, 4},
        {"whole numbers: below a half goes down", false, false, true, 38.5f, 3},
        {"snapping on ticks is off", true, false, false, 32.5f, 2.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slider->SetExtent({0, 10});
        // Puts the thumb at x = 90 to 99, so the press at 80 misses it. A press on the thumb would
        // keep its distance from the centre and shift the results.
        slider->SetValue(9);
        slider->SetTicks({2.5f});
        slider->SetShowTicks(c.showTicks);
        slider->SetSnapOnTicks(c.snapOnTicks);
        slider->SetSnapToIntegralValues(c.snapToIntegral);
        user.Drag(slider.get(), {80, 5}, {c.x, 5}, 1);
        // The value is computed from pixel positions, so it is compared within the rounding of a
        // double.
        EXPECT_DOUBLE_EQ(slider->GetValue(), c.expected);
    }
    slider->SetValue(2.8);
    EXPECT_EQ(slider->GetValue(), 2.8) << "a value set from code is not snapped";
}

TEST_F(Sliders, APressOnTheThumbGrabsItWhereItWasTaken) {
    std::vector<double> values;
    // Records the value at the moment of each message, as it is the order of change and message
    // that matters here.
    slider->NotifyWhenChangedInteractively(boost::make_shared<ui::UI_MessageFunction>(
        [&](ui::MessageT<ui::UI_Node>*) { values.push_back(slider->GetValue()); }));
    slider->SetValue(50); // the thumb spans x = 50 to 59, its centre at 54.5
    EXPECT_EQ(Point({slider->GetThumbRect().x, slider->GetThumbRect().width}), "50,9");
    // The press is 2.5 pixels right of the thumb's centre and that distance is kept: moving by 10
    // gives 60, where a jump to the pointer would have given 62.5.
    user.Drag(slider.get(), {57, 5}, {67, 5}, 1);
    EXPECT_EQ(values, (std::vector<double>{50, 50, 60, 60})) << "begin, the press, the move, finish";
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "continue", "finish"}));
    values.clear();
    // The thumb now spans 60 to 69, so 80 is beside it. The first message still carries the old
    // 60; then the centre goes to the pointer, 80 - 4.5 = 75.5.
    user.Drag(slider.get(), {80, 5}, {90, 5}, 1);
    EXPECT_EQ(values, (std::vector<double>{60, 75.5, 85.5, 85.5})) << "off the thumb its centre jumps";
}

TEST_F(Sliders, KeysStepByTheLineAndThePageSize) {
    slider->SetValue(50);
    slider->SetLineSize(5);
    slider->SetPageSize(20);
    EXPECT_EQ(slider->GetLineSize(), 5);
    EXPECT_EQ(slider->GetPageSize(), 20);
    // Switched on to show that it has no effect on keys; the step to 89.5 below depends on it.
    slider->SetSnapToIntegralValues(true);
    slider->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    struct Step {
        // Up and Right add the line size, Down and Left take it away; the page keys do the same
        // with 20. The last step would be 110 and stops at the extent's end.
        std::int32_t key;
        double expected;
    } steps[] = {{ui::kKeyRight, 55},  {ui::kKeyUp, 60},     {ui::kKeyLeft, 55},
                 {ui::kKeyDown, 50},   {ui::kKeyPageUp, 70}, {ui::kKeyPageDown, 50},
                 {ui::kKeyPageUp, 70}, {ui::kKeyPageUp, 90}, {ui::kKeyPageUp, 100}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        EXPECT_TRUE(user.PressKey(s.key));
        EXPECT_EQ(slider->GetValue(), s.expected);
        // A key press is a complete interaction of its own, with a begin and a finish.
        EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "finish"}));
    }
    slider->SetPageSize(0);
    slider->SetLineSize(0.5);
    user.PressKey(ui::kKeyPageDown);
    // From 100 down by 100 / 10. Zero stands for "not set", not for a page that does not move.
    EXPECT_EQ(slider->GetValue(), 90) << "no page size: a tenth of the extent";
    user.PressKey(ui::kKeyLeft);
    EXPECT_EQ(slider->GetValue(), 89.5) << "keys do not snap";
    // Home has no meaning for the slider, so the key is reported as not handled.
    EXPECT_FALSE(user.PressKey(ui::kKeyHome));
}

TEST_F(Sliders, AKeyForAFocusedNodeBelowIsNotTheSliders) {
    // A node inside the slider that takes the focus itself, while the slider would accept it too.
    auto child = MakeNode("child", nullptr, {0, 0, 5, 5});
    child->wantsFocus = true;
    slider->ChildPushBack(child);
    slider->SetValue(50);
    ASSERT_TRUE(child->UI_GainKeyboardFocus(ui::kFocusReasonProgram));
    // The slider acts on keys only while it has the focus itself; otherwise typing in a child
    // would move the thumb.
    EXPECT_FALSE(user.PressKey(ui::kKeyRight));
    EXPECT_EQ(slider->GetValue(), 50);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(Sliders, SegmentsBendTheTrack) {
    // The first number is a percentage of the track, the second the value reached there. The rest
    // of the track covers what remains, 10 to 100.
    slider->AddSliderSegment(50, 10);  // the first half of the track covers 0 to 10
    // 150 percent lies beyond the track. It counts in the list below but does not affect the
    // values.
    slider->AddSliderSegment(150, 99); // kept, not used
    EXPECT_EQ(slider->GetSliderSegments().size(), 2u);
    struct Case {
        float x;
        double value;
    } cases[] = {{4.5f, 0}, {29.5f, 5}, {54.5f, 10}, {79.5f, 55}, {104.5f, 100}};
    // 79.5 is 75 percent along, half of the second part: 10 + 90 / 2 = 55. Both conversions are
    // checked, since drawing uses one and dragging the other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(slider->ValueAtPoint({c.x, 5}), c.value);
        EXPECT_EQ(slider->PointAtValue(c.value).x, c.x);
    }
    user.Drag(slider.get(), {4.5f, 5}, {29.5f, 5}, 1);
    EXPECT_EQ(slider->GetValue(), 5);
    // Segments given out of order are taken in the order of their percents.
    boost::intrusive_ptr<ui::UI_Slider> other = new ui::UI_Slider(0, false);
    other->UI_SetLocalRectF({0, 0, 109, 21});
    // Added with the larger percentage first. 25 percent, at x = 29.5, must still give 5, and 75
    // percent, at 79.5, must give 50.
    other->AddSliderSegment(75, 50);
    other->AddSliderSegment(25, 5);
    EXPECT_EQ(other->ValueAtPoint({29.5f, 5}), 5);
    EXPECT_EQ(other->ValueAtPoint({79.5f, 5}), 50);
    // Segments change how the track is divided, not the values at its ends.
    EXPECT_EQ(other->GetExtent(), (std::pair<double, double>{0, 100}));
}

TEST_F(Sliders, TheScriptedUserDragsTheThumbToAValue) {
    slider->SetExtent({0, 1});
    user.DragSliderTo(slider.get(), 0.374);
    // Compared with a tolerance, because the value passes through a pointer position on the way.
    EXPECT_NEAR(slider->GetValue(), 0.374, 1e-6) << "as near as a pixel allows";
    // No number of steps is given, so the drag uses the default: one continue for the press and
    // four for the moves.
    EXPECT_EQ(log.Take(),
              (Lines{"begin", "continue", "continue", "continue", "continue", "continue", "finish"}));
    slider->SetExtent({0, 10});
    slider->SetSnapToIntegralValues(true);
    user.DragSliderTo(slider.get(), 3.4, 1);
    EXPECT_EQ(slider->GetValue(), 3) << "the drag snaps as a user's would";
    boost::intrusive_ptr<ui::UI_Slider> upright = new ui::UI_Slider(ui::kSliderVertical, false);
    // The upright slider is 109 high, more than the root's 100, so the root is made taller first;
    // otherwise the low end of its track would lie outside.
    root->UI_SetLocalRectF({0, 0, 300, 200});
    upright->UI_SetLocalRectF({150, 0, 21, 109});
    root->ChildPushBack(upright);
    // 80 of 100 on a vertical track lies at y = 104.5 - 80 = 24.5.
    user.DragSliderTo(upright.get(), 80, 2);
    EXPECT_EQ(upright->GetValue(), 80);
}

TEST_F(Sliders, TheThumbAndItsPointArePaintedAlike) {
    boost::intrusive_ptr<ui::UI_Slider> s = new ui::UI_Slider(ui::kSliderHorizontalPointDown, false);
    s->UI_SetLocalRectF({0, 0, 109, 21});
    s->SetValue(50); // the thumb spans x = 50 to 59 and y = 2 to 19, its point below y = 15
    const auto surface = ui::UserSimulator::Render(*s, &supplier);
    // In the thumb's body, which is the reference colour for the other probes.
    const pn::PixelRGBA8 body = pn::ReadPixel(*surface->GetImage(), 54, 8);
    // In the triangle below y = 15, which is drawn separately from the body and has to match it
    // without a seam.
    EXPECT_EQ(pn::ReadPixel(*surface->GetImage(), 54, 17), body) << "the point";
    // Still within the thumb's rectangle, but the triangle has narrowed by then, so the background
    // must show.
    EXPECT_NE(pn::ReadPixel(*surface->GetImage(), 50, 18), body) << "beside the point";
    EXPECT_NE(pn::ReadPixel(*surface->GetImage(), 30, 8), body) << "left of the thumb";
    s->SetDisabled(true);
    const auto disabled = ui::UserSimulator::Render(*s, &supplier);
    // The same pixel as `body`, so only the disabled state can account for the difference.
    EXPECT_NE(pn::ReadPixel(*disabled->GetImage(), 54, 8), body) << "a disabled thumb has another colour";
}

} // namespace
} // namespace qirui_test
