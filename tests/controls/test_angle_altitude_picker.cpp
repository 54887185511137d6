// The angle-altitude picker: its geometry, the angle and altitude a press gives for each median
// location, rotation and symmetry, snapping by drag and wheel, the interactive changes it sends,
// its drawing, and setters that only store and redraw.

#include "controls_test_support.hpp"

#include "controls/UI_AngleAltitudePicker.hpp"

#include "qircore/Error.hpp"

#include <cmath>
#include <numbers>

namespace controls_test {
namespace {

using qirmirtkiv::controls::AngleAltitudePickerCapture;
using qirmirtkiv::controls::UI_AngleAltitudePicker;

// Scripted presses, drags, wheel turns and keys act on a picker 41 wide inside a plain root view,
// and the tests compare the angle, altitude and messages that result. At turns a direction and
// distance into a point of the picker, so a case can be written in dial terms. The log collects
// interactive changes, and Take hands them over and empties it, so each check sees what came since
// the last Take. The drawing tests bypass the user and compare recorded drawing commands, whose
// coordinates follow from the width.
class Picker : public ControlsTest {
protected:
    Picker() {
        root->UI_SetLocalRectF({0, 0, 200, 200});
        root->ChildPushBack(picker);
        // 41 wide: W = 41, the centre at 20.5, so a point p lies at d = p - (20, 20).
        picker->UI_SetLocalRectF({10, 10, 41, 41});
        // The drag test expects the picker to hold the keyboard focus afterwards.
        picker->SetWantsKeyboardFocus(true);
        log.Watch(*picker);
    }
    /// The point at `degrees` on the screen (counter-clockwise from the right) and `distance`.
    static ui::PointT<float> At(double degrees, double distance) {
        const double t = degrees * std::numbers::pi / 180;
        // Screen y grows downward, so the sine is subtracted: At(90, 10) is (20, 10), straight
        // above the centre.
        return {static_cast<float>(20 + distance * std::cos(t)),
                static_cast<float>(20 - distance * std::sin(t))};
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<UI_AngleAltitudePicker> picker = new UI_AngleAltitudePicker();
    qirui_test::InteractiveLog log;
};

// Other tests rely on these values. Location 2 with direction 1 puts the median at the right and
// counts counter-clockwise, as the press cases show.
TEST_F(Picker, StartsWithTheDocumentedSettings) {
    EXPECT_EQ(picker->GetAngle(), 0);
    EXPECT_EQ(picker->GetAltitude(), 0);
    EXPECT_EQ(picker->GetRangeMedian(), 0);
    EXPECT_EQ(picker->GetRangeMedianLocation(), 2);
    EXPECT_EQ(picker->GetRotationDirection(), 1);
    EXPECT_FALSE(picker->GetSymmetric());
    EXPECT_FALSE(picker->GetShowAltitude());
    EXPECT_EQ(picker->GetSnapStep(), 15);
}

TEST_F(Picker, TheDialsSizeComesFromAnOddWidth) {
    picker->UI_SetLocalRectF({0, 0, 40, 40});
    EXPECT_EQ(picker->GetRadius(), 17.0625) << "W = 39";
    picker->UI_SetLocalRectF({0, 0, 41, 60});
    EXPECT_EQ(picker->GetRadius(), 17.9375) << "W = 41, from the width alone";
}

// The location says where on the screen the median lies: 0 left, 1 down, 2 right, 3 up. The angle
// is the median plus the turn from there, negated for rotation 0. With median 45 up, a press at
// the right is a quarter turn clockwise, so 45 - 90 = -45. Opposite the median the result is the
// low end, -180 and not 180. Symmetry makes left read as right, but not while the altitude is
// shown.
TEST_F(Picker, APressSetsTheAngleOfItsDirection) {
    const struct {
        const char* name;
        std::int32_t location, median, rotation;
        bool symmetric, altitude;
        double screen; // direction of the press on the screen, counter-clockwise from the right
        double angle;
    } cases[] = {
        {"right", 2, 0, 1, false, false, 0, 0},
        {"above", 2, 0, 1, false, false, 90, 90},
        {"left", 2, 0, 1, false, false, 180, -180},
        {"below", 2, 0, 1, false, false, 270, -90},
        {"clockwise, above", 2, 0, 0, false, false, 90, -90},
        {"median 45 up, above", 3, 45, 1, false, false, 90, 45},
        {"median 45 up, right", 3, 45, 1, false, false, 0, -45},
        {"median 0 left, left", 0, 0, 1, false, false, 180, 0},
        {"median 0 down, below", 1, 0, 1, false, false, 270, 0},
        {"symmetric, left", 2, 0, 1, true, false, 180, 0},
        {"symmetric, right", 2, 0, 1, true, false, 0, 0},
        {"symmetric with altitude, left", 2, 0, 1, true, true, 180, -180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        picker->SetRangeMedianLocation(c.location);
        picker->SetRangeMedian(c.median);
        picker->SetRotationDirection(c.rotation);
        picker->SetSymmetric(c.symmetric);
        picker->SetShowAltitude(c.altitude);
        // No case expects this value, so a press that leaves the angle alone fails even when two
        // neighbouring cases share a result.
        picker->SetAngle(12345);
        user.ClickAt(picker.get(), At(c.screen, 10));
        EXPECT_NEAR(picker->GetAngle(), c.angle, 1e-4);
    }
}

// The altitude is 90 * (1 - distance / (R - 1)) and stays at 0 beyond that distance. It is set
// even though the picker is not showing it.
TEST_F(Picker, TheAltitudeFallsFromTheCentreToTheRim) {
    // R - 1 = 16.9375.
    const struct { double distance, altitude; } cases[] = {{0, 90}, {16.9375 / 2, 45}, {16.9375, 0}, {30, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        user.ClickAt(picker.get(), At(30, c.distance));
        EXPECT_NEAR(picker->GetAltitude(), c.altitude, 1e-4);
    }
}

// The drag ends at 24 degrees, which is nearer to 30 than to 15. The snapped result is compared
// exactly, the free one with a tolerance for the trigonometry.
TEST_F(Picker, ShiftAloneSnapsADragToFifteenDegrees) {
    user.Drag(picker.get(), At(0, 10), At(24, 10), 2, ui::kMouseButtonPrimary, ui::kModifierShift);
    EXPECT_EQ(picker->GetAngle(), 30);
    user.Drag(picker.get(), At(0, 10), At(24, 10), 2, ui::kMouseButtonPrimary,
              ui::kModifierShift | ui::kModifierControl);
    EXPECT_NEAR(picker->GetAngle(), 24, 1e-4) << "with another key as well, no snap";
}

// With shift the first notch goes to the next multiple in its direction, so 31 gives 45 and not
// 46, and each further notch adds 15. Without shift a notch is one degree, and the result wraps
// into the range around the median: 179 + 3 = 182 becomes -178.
TEST_F(Picker, TheWheelStepsByDegreesOrToTheNextMultipleOfFifteen) {
    const struct {
        double from;
        std::int32_t notches;
        bool shift;
        double to;
    } cases[] = {{30, 1, true, 45},  {31, 1, true, 45},     {30, -1, true, 15}, {30, 2, true, 60},
                 {10, 3, false, 13}, {179, 3, false, -178}, {0, -1, true, -15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        picker->SetAngle(c.from);
        log.Take();
        user.Scroll(picker.get(), c.notches,
                    c.shift ? ui::ModifierFlags(ui::kModifierShift) : ui::ModifierFlags());
        EXPECT_EQ(picker->GetAngle(), c.to);
        // One entry is expected even for three notches, because a single Scroll call arrives as
        // one change.
        EXPECT_EQ(log.Take(), std::vector<std::string>{c.shift ? "continue mods=2" : "continue"})
            << "each notch that reaches the control continues the change, with its keys";
    }
}

TEST_F(Picker, ADragIsOneInteractiveChange) {
    // Three steps give three "continue" entries between the press and the release, and a plain
    // "changed" follows the "finish".
    user.Drag(picker.get(), At(0, 10), At(90, 10), 3);
    EXPECT_NEAR(picker->GetAngle(), 90, 1e-4);
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"begin", "continue", "continue", "continue", "finish", "changed"}));
    EXPECT_TRUE(picker->UI_HasKeyboardFocus());
    user.Press(picker.get(), At(180, 10));
    // Escape ends the capture with neither "finish" nor "cancel", so a listener that saw "begin"
    // gets no closing message here.
    user.PressKey(ui::kKeyEscape);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"begin"})) << "a cancelled capture ends silently";
    EXPECT_NEAR(picker->GetAngle(), -180, 1e-4) << "and keeps the values it reached";
}

TEST_F(Picker, ADisabledPickerTakesNothingAndReportsNoHover) {
    int hovers = 0;
    picker->NotifyHover(boost::make_shared<ui::UI_HoverFunction>([&](ui::UI_HoverMessage*) { ++hovers; }));
    user.MoveTo(picker.get(), At(0, 5));
    // Shows that the handler is connected. Without this, the zero expected after disabling would
    // prove nothing.
    EXPECT_GT(hovers, 0);
    hovers = 0;
    picker->SetDisabled(true);
    // False means that the event was not taken.
    EXPECT_FALSE(user.ClickAt(picker.get(), At(90, 10)));
    EXPECT_FALSE(user.Scroll(picker.get(), 1));
    EXPECT_EQ(picker->GetAngle(), 0);
    EXPECT_EQ(hovers, 0);
    EXPECT_TRUE(log.Take().empty());
}

// Each setter below gets a value that differs from the starting one, so each adds one redraw: one
// for the angle, whose repetition adds none, and six for the rest. Setting a value from code sends
// no message.
TEST_F(Picker, SettersStoreADifferentValueAndRedrawOnce) {
    const std::size_t before = picker->GetInvalidateCount();
    picker->SetAngle(500);
    picker->SetAngle(500);
    EXPECT_EQ(picker->GetAngle(), 500) << "setters do not wrap";
    EXPECT_EQ(picker->GetInvalidateCount(), before + 1);
    picker->SetAltitude(30);
    picker->SetSymmetric(true);
    picker->SetShowAltitude(true);
    picker->SetRangeMedian(5);
    picker->SetRangeMedianLocation(1);
    picker->SetRotationDirection(0);
    EXPECT_EQ(picker->GetInvalidateCount(), before + 7);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(Picker, TheCaptureNamesItsPickerOrFails) {
    boost::intrusive_ptr<AngleAltitudePickerCapture> capture = new AngleAltitudePickerCapture(picker, {});
    EXPECT_EQ(&capture->GetPicker(), picker.get());
    // An arrow key is left unhandled during a capture.
    EXPECT_FALSE(capture->DoKeyboardEvent(ui::KeyboardEvent(ui::kKeyActionDown, ui::kKeyLeft)));
}

// Draws the picker onto a recording surface and returns the commands in order. The log is returned
// by value because the recorder ends with this call.
std::vector<std::string> DrawPicker(UI_AngleAltitudePicker& picker, const pn::SupplierInterface& supplier) {
    pn::RecordingSurface recorder;
    pn::Pennet drawing(recorder, supplier);
    picker.UI_Draw(&drawing);
    return recorder.GetLog();
}

TEST_F(Picker, DrawsItsDialAndPointerInTheThemesColours) {
    const auto theme = ui::Theme::GetCurrentTheme();
    // Three distinct colours tell the entries apart in the log: 19 draws the outline, the centre
    // square and the pointer, 27 fills the dial and starts the shading, and 28 ends the shading.
    theme->SetColor(19, {1, 0, 0, 1});
    theme->SetColor(27, {0, 1, 0, 1});
    theme->SetColor(28, {0, 0, 1, 1});
    // The other numbers follow from these: the shading's circle has radius R - 2 = 15.0625, its
    // gradient runs from 19.5 - R = 2.4375 to 19.5 + R = 36.5625, and the pointer at angle 0 ends
    // at x = 36.5625.
    picker->UI_SetLocalRectF({0, 0, 40, 40}); // W = 39, centre 19.5, R = 17.0625
    const std::vector<std::string> expected{
        "SaveState",
        "SetDrawingMode 1",
        "StrokePath [A 19.5 19.5 17.0625 0 360] pen((1 0 0 1) width 1 style 0)",
        "FillPath [A 19.5 19.5 17.0625 0 360] solid(0 1 0 1)",
        "SaveState",
        "ClipToPath [C 19.5 19.5 15.0625]",
        "FillPath [C 19.5 19.5 15.0625] linear((19.5 2.4375) (0 1 0 1) (19.5 36.5625) (0 0 1 1))",
        "RestoreState",
        "FillRect (18 18 3 3) (1 0 0 1)",
        "SetDrawingMode 2",
        "StrokePath [M 36.5625 19.5; L 19.5 19.5] pen((1 0 0 1) width 1 style 0)",
        "RestoreState",
    };
    EXPECT_EQ(DrawPicker(*picker, supplier), expected);

    // With the altitude at 45 the cross stands halfway out, R/9 rounded = 2 each way.
    picker->SetShowAltitude(true);
    // Halfway out is (R - 1) / 2 = 8.03125, which puts the cross at x = 19.5 + 8.03125 = 27.53125.
    picker->SetAltitude(45);
    const std::vector<std::string> log = DrawPicker(*picker, supplier);
    // Two strokes, the cross and a white square around its middle, take the place of the single
    // pointer line, so there is one entry more than before. The size is asserted before the log is
    // indexed.
    ASSERT_EQ(log.size(), 13u);
    EXPECT_EQ(log[10], "StrokePath [M 25.53125 19.5; L 29.53125 19.5; M 27.53125 17.5; L 27.53125 21.5] "
                       "pen((1 0 0 1) width 1 style 0)");
    EXPECT_EQ(log[11], "StrokePath [R 26.53125 18.5 2 2] pen((1 1 1 1) width 1 style 0)");
}

TEST_F(Picker, APickerTooNarrowForACircleDrawsWithoutIt) {
    const auto theme = ui::Theme::GetCurrentTheme();
    theme->SetColor(19, {1, 0, 0, 1});
    theme->SetColor(27, {0, 1, 0, 1});
    const std::string pen = " pen((1 0 0 1) width 1 style 0)";
    const struct {
        float width;
        std::vector<std::string> log;
    } cases[] = {
        // W = 3: R = 1.3125, so the shading's circle (R - 2) is left out.
        {3,
         {"SaveState", "SetDrawingMode 1", "StrokePath [A 1.5 1.5 1.3125 0 360]" + pen,
          "FillPath [A 1.5 1.5 1.3125 0 360] solid(0 1 0 1)", "FillRect (0 0 3 3) (1 0 0 1)",
          "SetDrawingMode 2", "StrokePath [M 2.8125 1.5; L 1.5 1.5]" + pen, "RestoreState"}},
        // No width: W = -1 and R = -0.4375, no circle at all.
        {0,
         {"SaveState", "SetDrawingMode 1", "FillRect (-2 -2 3 3) (1 0 0 1)", "SetDrawingMode 2",
          "StrokePath [M -0.9375 -0.5; L -0.5 -0.5]" + pen, "RestoreState"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        picker->UI_SetLocalRectF({0, 0, c.width, c.width});
        EXPECT_EQ(DrawPicker(*picker, supplier), c.log);
    }
}

} // namespace
} // namespace controls_test
