// The standard edit number driven by the scripted user: typing and committing with rounding
// and clamping, scrubbing on the name label and the field, the wheel, the slider, the value
// popup, the unit popup, and a rendering to PNG.

#include "std_edit_number_fixture.hpp"

#include <cmath>

namespace controls_test {
namespace {

// Adds the steps these tests repeat: build and show the control, commit a typed number, reach the
// name label. Each test calls Make or MakeShown before it touches the control.
class StdEditNumberUser : public StdEditNumberTest {
public:
    /// A control named "Size" with one unit, laid out in a window.
    void MakeShown(EditNumberFlags flags = {}, std::int32_t decimalPlaces = 0, double scale = 1) {
        // Make comes first because the name and the unit are set on the control, and Show last so
        // that the layout sees both.
        Make(flags);
        control->SetName(u"Size");
        AddPixels(decimalPlaces, scale);
        Show(160);
    }
    // Commits as a user does, with a click, the characters and Return. The typed text replaces
    // what the field shows: with 10 in it, typing 30 commits 30.
    void Type(const char* text) {
        user.Click(control->GetNumberEdit());
        user.TypeText(text);
        user.PressKey(ui::kKeyReturn);
    }
    ui::UI_Node* Label() const { return control->GetNameLabel(); }
};

// The halves are exact in binary, so each is a true tie: 1.25 is 12.5 tenths and goes to 13,
// stored as 1.3, where rounding to even would give 1.2. The negative rows mirror this: -2.5 goes
// to -3. The row with 2.4 is no tie.
TEST_F(StdEditNumberUser, CommittingRoundsHalvesAwayFromZero) {
    struct Case {
        std::int32_t decimalPlaces;
        const char* typed;
        double stored;
        const char16_t* shown;
    } cases[] = {
        {0, "2.5", 3, u"3"},         {0, "-2.5", -3, u"-3"}, {1, "1.25", 1.3, u"1.3"},
        {1, "-1.25", -1.3, u"-1.3"}, {0, "2.4", 2, u"2"},    {2, "0.125", 0.13, u"0.13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MakeShown({}, c.decimalPlaces);
        control->SetValue(0);
        Type(c.typed);
        EXPECT_DOUBLE_EQ(control->GetValue(), c.stored);
        EXPECT_EQ(control->GetNumberEdit()->GetText(), c.shown) << "written back to the field";
        const Lines messages = log.Take();
        // The number of lines in between varies with the text, so only the ends are compared. The
        // check is fatal because front and back may not be called on an empty list.
        ASSERT_GE(messages.size(), 3u);
        EXPECT_EQ(messages.front(), "begin");
        EXPECT_EQ(messages.back(), "finish");
    }
}

TEST_F(StdEditNumberUser, NotANumberPassesAndTheRangeClamps) {
    MakeShown();
    control->GetNumberEdit()->SetAllowEmptyNumberField(true);
    control->SetValue(4);
    user.Click(control->GetNumberEdit());
    user.PressKey(ui::kKeyBackspace);
    user.PressKey(ui::kKeyReturn);
    EXPECT_TRUE(std::isnan(control->GetValue())) << "NaN passes through";
    // The third argument is the new value, which replaces the NaN. The 3 typed next is below 10,
    // so the control stores 10 and the field is rewritten to match.
    control->SetMinMaxValue(10, 20, 15);
    Type("3");
    EXPECT_EQ(control->GetValue(), 10);
    EXPECT_EQ(control->GetNumberEdit()->GetValue(), 10);
}

TEST_F(StdEditNumberUser, TypedValuesAreInTheDisplayUnit) {
    // With a scale of 2 the field shows twice the stored value: 5 shows as 10, and a typed 30 is
    // stored as 15.
    MakeShown({}, 0, 2);
    control->SetValue(5);
    EXPECT_EQ(control->GetNumberEdit()->GetText(), u"10");
    Type("30");
    EXPECT_EQ(control->GetValue(), 15);
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "continue", "finish"}));
}

// A press that does not move is a click. It leaves the value at 8 but still sends begin and
// finish, so an owner gets a complete edit in which nothing changed. With all the text selected,
// the next typed digit replaces the 8.
TEST_F(StdEditNumberUser, APressAndReleaseOnTheLabelFocusesTheField) {
    MakeShown();
    control->SetValue(8);
    user.Click(Label());
    EXPECT_EQ(control->GetValue(), 8);
    EXPECT_EQ(log.Take(), (Lines{"begin", "finish", "changed"}));
    EXPECT_TRUE(control->GetNumberEdit()->UI_HasKeyboardFocus());
    EXPECT_TRUE(control->GetNumberEdit()->IsAllSelected());
}

TEST_F(StdEditNumberUser, ScrubbingStartsAtFourPixels) {
    MakeShown();
    control->SetValue(0);
    control->SetVerticalScrubbyFactor(0.5);
    user.Press(Label(), {1, 5});
    log.Take();
    for (float x : {2, 3, 4}) {
        user.MoveTo(Label(), {x, 5}, ui::kMouseButtonPrimary);
        EXPECT_EQ(control->GetValue(), 0) << "not yet at " << x;
    }
    // The press was at x = 1, so this is the first motion 4 pixels away. The value becomes 1 and
    // not 4: only this last pixel counts, and the 3 before it are lost.
    user.MoveTo(Label(), {5, 5}, ui::kMouseButtonPrimary);
    EXPECT_EQ(control->GetValue(), 1) << "the motion that reaches 4 pixels is applied";
    // From (5, 5) to (8, 3) is 3 to the right and 2 up. Up is negative and is subtracted, so it
    // raises the value: 3 + 1 = 4, and 1 + 4 = 5.
    user.MoveTo(Label(), {8, 3}, ui::kMouseButtonPrimary);
    EXPECT_EQ(control->GetValue(), 5) << "3 x 1 - (-2) x 0.5";
    EXPECT_EQ(log.Take(), (Lines{"continue", "continue"}));
    // The wheel turns while the button is still down, and its change joins the running edit: no
    // second begin is logged.
    user.Scroll(Label(), 3);
    EXPECT_EQ(control->GetValue(), 8) << "a wheel notch is one increment";
    user.Release(Label(), {8, 3});
    EXPECT_EQ(log.Take(), (Lines{"continue", "finish", "changed"}));
    EXPECT_FALSE(control->GetNumberEdit()->UI_HasKeyboardFocus()) << "a scrub does not focus the field";
}

// The value stays 0 in both drags, so the focus tells them apart. The vertical drag scrubs, with
// an effect of 12 x 0. The diagonal one moves equally on both axes and does not start, or its 10
// horizontal pixels would show in the value. The first focus check must come before the second
// drag, which focuses the field.
TEST_F(StdEditNumberUser, ADiagonalDragNeverScrubsAndVerticalMotionWithFactorZeroChangesNothing) {
    MakeShown();
    control->SetValue(0);
    user.Drag(Label(), {5, 0}, {5, 12}, 6);
    EXPECT_EQ(control->GetValue(), 0) << "the vertical factor is 0";
    EXPECT_FALSE(control->GetNumberEdit()->UI_HasKeyboardFocus())
        << "but it scrubbed: no focus at the release";
    user.Drag(Label(), {0, 0}, {10, 10}, 10);
    EXPECT_EQ(control->GetValue(), 0);
    EXPECT_TRUE(control->GetNumberEdit()->UI_HasKeyboardFocus()) << "no scrub: the release focuses the field";
}

TEST_F(StdEditNumberUser, CancellingAScrubRestoresValueAndDecimalPlaces) {
    MakeShown({}, 2);
    control->SetValue(3);
    user.Press(Label(), {1, 5});
    // A single motion of 19 pixels passes the threshold and is applied whole: 3 + 19 = 22.
    user.MoveTo(Label(), {20, 5}, ui::kMouseButtonPrimary);
    EXPECT_EQ(control->GetValue(), 22);
    control->SetDecimalPlaces(0);
    log.Take();
    user.PressKey(ui::kKeyEscape);
    EXPECT_EQ(control->GetValue(), 3);
    EXPECT_EQ(control->GetDecimalPlaces(), 2);
    EXPECT_EQ(control->GetNumberEdit()->GetText(), u"3.00");
    // The restored value goes out as a continue ahead of the cancel, so an owner that follows each
    // continue is already back at 3.
    EXPECT_EQ(log.Take(), (Lines{"continue", "cancel"}));
    user.Release(Label(), {20, 5});
}

TEST_F(StdEditNumberUser, TheCommandKeyScrubsTheFieldAndSetsTheCursor) {
    MakeShown();
    control->SetValue(0);
    user.MoveTo(control->GetNumberEdit(), {5, 5}, 0, ui::kModifierCommand);
    EXPECT_EQ(manager->GetResourceManager()->GetCursor(), 18);
    user.MoveTo(control->GetNumberEdit(), {5, 5});
    EXPECT_NE(manager->GetResourceManager()->GetCursor(), 18);
    user.MoveTo(Label(), {2, 2});
    EXPECT_EQ(manager->GetResourceManager()->GetCursor(), 18) << "always over the label";
    user.Drag(control->GetNumberEdit(), {2, 5}, {12, 5}, 2, ui::kMouseButtonPrimary, ui::kModifierCommand);
    EXPECT_EQ(control->GetValue(), 10) << "the command key steps by 1";
    control->SetUseScrubby(false);
    user.MoveTo(Label(), {3, 3});
    EXPECT_NE(manager->GetResourceManager()->GetCursor(), 18);
    EXPECT_FALSE(user.Press(Label(), {3, 3}));
    user.Release(Label(), {3, 3});
    // Scrubbing is turned on again so that only the disabled state can be what refuses the next
    // press.
    control->SetUseScrubby(true);
    control->SetDisabled(true);
    EXPECT_FALSE(user.Press(Label(), {3, 3}));
    user.Release(Label(), {3, 3});
}

TEST_F(StdEditNumberUser, TheSliderCommitsAndUpdatesTheField) {
    Make({.slider = true});
    AddPixels(0);
    // The third argument sets the value to 50, the middle of the track at 4.5 + 25.5 = 30, where
    // the drag begins. It ends at 55.5, the end of the track, which is 100.
    control->SetMinMaxValue(0, 100, 50);
    Show(200);
    // The slider is 60 wide: a track of 51 pixels from x = 4.5.
    user.Drag(control->GetSlider(), {30, 10}, {55.5f, 10}, 1);
    EXPECT_EQ(control->GetValue(), 100);
    EXPECT_EQ(control->GetNumberEdit()->GetValue(), 100);
    EXPECT_EQ(log.Take(), (Lines{"continue", "continue", "finish"})) << "a slider change begins nothing";
    EXPECT_TRUE(control->GetNumberEdit()->UI_HasKeyboardFocus()) << "the finish focuses the field";
}

TEST_F(StdEditNumberUser, ASliderValueBeyondTheRangeIsClampedAndWrittenBack) {
    Make({.slider = true});
    AddPixels(0);
    control->SetValue(0);
    control->SetMaxValue(50);
    // The drag depends on this: with an extent of 0 to 50 the end of the track would give 50
    // without a clamp, and the test would show nothing.
    ASSERT_EQ(control->GetSlider()->GetExtent(), (std::pair<double, double>{0, 100}))
        << "the minimum is still the lowest double";
    Show(200);
    user.Drag(control->GetSlider(), {4.5f, 10}, {55.5f, 10}, 1);
    EXPECT_EQ(control->GetValue(), 50);
    EXPECT_EQ(control->GetSlider()->GetValue(), 50);
    EXPECT_EQ(control->GetNumberEdit()->GetValue(), 50);
}

TEST_F(StdEditNumberUser, TypingIntoTheValuePopupMakesTheFirstEntryTheTypedValue) {
    Make({.items = true});
    AddPixels();
    control->AddNumberItem(5);
    control->AddNumberItem(10);
    control->SetValue(5);
    Show(200);
    qirui::ui::UI_Popup& popup = *control->GetValuePopup();
    user.ClickAt(&popup, {2, 5}); // on its text, left of the arrow
    EXPECT_TRUE(popup.IsEditingInPlace());
    // 7 matches neither item, so the popup puts the typed text into entry 0 and selects that.
    user.TypeText("7");
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(control->GetValue(), 7);
    EXPECT_EQ(popup.GetItemText(0), u"7");
    EXPECT_TRUE(popup.IsItemEnabled(0));
    EXPECT_EQ(popup.GetValue(), 0);
    EXPECT_EQ(log.Take(), (Lines{"continue", "finish"}));
    // The choice is prepared first, since the click after it opens the menu. That click lands 3
    // pixels from the right edge, on the arrow; one on the text would start editing in place.
    user.ChooseMenuItem(u"10");
    user.ClickAt(&popup, {Rect(&popup).width - 3, 5});
    EXPECT_EQ(control->GetValue(), 10);
}

TEST_F(StdEditNumberUser, ACommandPressOnTheValuePopupScrubsButItsCursorStays) {
    Make({.items = true});
    AddPixels();
    control->SetValue(5);
    Show(200);
    qirui::ui::UI_Popup& popup = *control->GetValuePopup();
    user.MoveTo(&popup, {3, 3}, 0, ui::kModifierCommand);
    EXPECT_NE(manager->GetResourceManager()->GetCursor(), 18);
    user.Drag(&popup, {2, 5}, {12, 5}, 2, ui::kMouseButtonPrimary, ui::kModifierCommand);
    EXPECT_EQ(control->GetValue(), 15);
    EXPECT_EQ(popup.GetValueString(), u"15");
}

TEST_F(StdEditNumberUser, PickingAUnitTellsTheOwner) {
    Make({.severalUnits = true});
    control->AddUnit(u"px", "px", 1, 0, true, 0, 1, 1, 0);
    control->AddUnit(u"%", "%", 2, 1, false, 1, 0.5, 0.5, 0);
    control->SetMinMaxValue(0, 400, 100);
    Show(200);
    user.ChooseMenuItem(u"%");
    user.Click(control->GetUnitPopup());
    // A single message without begin or finish: picking a unit is not an edit of the value.
    EXPECT_EQ(log.Take(), (Lines{"message"}));
    EXPECT_EQ(control->GetCurrentUnitId(), 2);
    EXPECT_EQ(control->GetNumberEdit()->GetDecimalPlaces(), 1);
    EXPECT_EQ(control->GetNumberEdit()->GetValue(), 100) << "range and value are left to the owner";
    user.ChooseMenuItem(u"%");
    user.Click(control->GetUnitPopup());
    EXPECT_TRUE(log.Take().empty()) << "the current unit again: nothing";
}

TEST_F(StdEditNumberUser, KeysAreNeverTheControlsOwn) {
    MakeShown();
    EXPECT_FALSE(
        control->UI_DoKeyboardEvent(control.get(), ui::KeyboardEvent(ui::kKeyActionDown, ui::kKeyUp)));
    EXPECT_TRUE(control->UI_GainKeyboardFocus(ui::kFocusReasonTab)) << "the field takes it";
    EXPECT_TRUE(control->GetNumberEdit()->UI_HasKeyboardFocus());
}

TEST_F(StdEditNumberUser, RendersTheRowToAPNG) {
    const auto theme = ui::Theme::GetCurrentTheme();
    // Distinct colors let one pixel tell which part was drawn: blue for text, red for the field's
    // border, white for the background.
    theme->SetColor(10001, {1, 1, 1, 1});
    theme->SetColor(8, {0, 0, 1, 1});
    theme->SetColor(19, {1, 0, 0, 1});
    MakeShown();
    control->SetValue(42);
    const auto image = RenderThroughPNG(*control);
    // "Size" from x = 0 (four boxes of the fixed font), the field from x = 28, then "px".
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 2, 10), 0, 0, 255)) << "the name's first letter";
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 28, 10), 255, 0, 0)) << "the field's border";
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 33, 10), 0, 0, 255)) << "the value's first digit";
    // Taken from the layout rather than written as a number, so the check follows the label if the
    // field's width changes.
    const float unit = Rect(control->GetUnitLabel()).x;
    EXPECT_TRUE(Near(pn::ReadPixel(*image, static_cast<int>(unit) + 2, 10), 0, 0, 255)) << "the unit";
    EXPECT_TRUE(Near(pn::ReadPixel(*image, static_cast<int>(unit) - 2, 10), 255, 255, 255));
}

} // namespace
} // namespace controls_test
