// Number fields: the number data, the number edit and the popup, driven by the scripted user.

#include "interactive_log.hpp"
#include "qirui_test_support.hpp"

#include "qirui/UI_NumberEdit.hpp"
#include "qirui/UI_Popup.hpp"
#include "qirui/UI_UnitNumberEdit.hpp"
#include "qirui/UserSimulator.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;

// Each case starts at 10 with a step of 2. As factors the modifiers multiply together: shift and
// option give 2 * 10 * 0.1 = 2, hence 12. When shift is not a factor its step of 10 is used in
// place of the 2, hence 20.
TEST(NumberData, ModifierStepsAndTheRange) {
    struct Case {
        const char* what;
        unsigned char modifiers;
        bool factors;
        double expected;
    } cases[] = {
        {"no modifier", 0, true, 12},
        {"option multiplies by 0.1", ui::kModifierOption, true, 10.2},
        {"shift by 10", ui::kModifierShift, true, 30},
        {"command by 1", ui::kModifierCommand, true, 12},
        {"shift and option", ui::kModifierShift | ui::kModifierOption, true, 12},
        {"a step that is no factor replaces the amount", ui::kModifierShift, false, 20},
        {"clamped at the maximum", ui::kModifierShift | ui::kModifierCommand, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::UI_NumberData data;
        // The arguments are the minimum, the maximum and the value, in that order. The value is
        // brought into the range at once, which is why 50 becomes 10 further down.
        data.SetMinMaxValue(-5, 40, 10);
        data.SetIsShiftModifierAFactor(c.factors);
        data.IncrementValue(2, ui::ModifierFlags(c.modifiers), false);
        EXPECT_NEAR(data.GetValue(), c.expected, 1e-12);
    }
    ui::UI_NumberData data;
    data.SetMinMaxValue(0, 10, 50);
    EXPECT_EQ(data.GetValue(), 10);
    // NaN means no number and passes through the range check unchanged.
    data.SetValue(std::nan(""));
    EXPECT_TRUE(std::isnan(data.GetValue()));
    data.IncrementValue(-1, {}, false);
    EXPECT_EQ(data.GetValue(), 0) << "a NaN value steps from 0 and stays in range";
    data.SetDecimalPlaces(1);
    data.SetIsDropPercisionOnIncrement(true);
    // Dropping precision rounds the result to the decimal places set: 0 + 0.123 is stored as 0.1,
    // not merely shown that way.
    data.IncrementValue(0.123, {}, false);
    EXPECT_EQ(data.GetValue(), 0.1);
}

// After the value come the number of decimals, whether trailing zeros are dropped and whether a
// positive number gets a plus sign. NaN has no digits to show and gives an empty text.
TEST(NumberData, FieldNumbersAsText) {
    EXPECT_EQ(ui::FormatFieldNumber(2.5, 2, false, false), u"2.50");
    EXPECT_EQ(ui::FormatFieldNumber(2.5, 2, true, false), u"2.5");
    EXPECT_EQ(ui::FormatFieldNumber(3, 0, false, true), u"+3");
    EXPECT_EQ(ui::FormatFieldNumber(-3, 0, false, true), u"-3");
    EXPECT_EQ(ui::FormatFieldNumber(std::nan(""), 2, false, false), u"");
}

// Both fields sit under one root and are watched from the start, each with its own prefix, so a
// single log shows the order of messages across them.
class NumberFields : public QiruiTest {
protected:
    NumberFields() {
        root->UI_SetLocalRectF({0, 0, 300, 100});
        edit->UI_SetLocalRectF({10, 10, 60, 21});
        popup->UI_SetLocalRectF({100, 10, 80, 21});
        // Both fields take the keyboard focus, so a click on the popup takes it away from the
        // edit. Several tests end an edit that way.
        edit->SetWantsKeyboardFocus(true);
        popup->SetWantsKeyboardFocus(true);
        root->ChildPushBack(edit);
        root->ChildPushBack(popup);
        log.Watch(*edit, "edit ");
        log.Watch(*popup, "popup ");
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_NumberEdit> edit = new ui::UI_NumberEdit();
    boost::intrusive_ptr<ui::UI_Popup> popup = new ui::UI_Popup(1, true);
    ui::UserSimulator user{manager.get()};
    InteractiveLog log;
};

TEST_F(NumberFields, TypingBeginsContinuesAndCommits) {
    edit->SetMinMaxValue(0, 100, 5);
    edit->SetDecimalPlaces(1);
    EXPECT_EQ(edit->GetText(), u"5.0");
    // Take also empties the log, so each later check sees only the messages sent since the one
    // before.
    EXPECT_TRUE(log.Take().empty()) << "setters send nothing";
    user.Click(edit.get());
    EXPECT_TRUE(edit->UI_HasKeyboardFocus());
    // The click selects the whole text, so the first typed character replaces 5.0 instead of being
    // inserted into it.
    EXPECT_TRUE(edit->IsAllSelected());
    user.TypeText("12");
    EXPECT_EQ(edit->GetText(), u"12");
    EXPECT_EQ(edit->GetValue(), 12);
    user.TypeText("5");
    EXPECT_EQ(edit->GetValue(), 125) << "unclamped while typing";
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(edit->GetValue(), 100);
    EXPECT_EQ(edit->GetText(), u"100.0");
    // The first key sends both begin and continue, and the other two keys one continue each.
    // Return clamps 125 to 100 and sends only the finish, so a listener has to read the final
    // value there.
    EXPECT_EQ(log.Take(),
              (Lines{"edit begin", "edit continue", "edit continue", "edit continue", "edit finish"}));
    EXPECT_FALSE(user.PressKey(ui::kKeyReturn)) << "a Return with nothing typed is left to others";
}

TEST_F(NumberFields, EscapeAndBadTextRestoreTheValue) {
    edit->SetUseErrorState(true);
    edit->SetValue(7);
    user.Click(edit.get());
    user.TypeText("3");
    user.PressKey(ui::kKeyEscape);
    EXPECT_EQ(edit->GetValue(), 7);
    EXPECT_EQ(edit->GetText(), u"7");
    // The second continue comes from Escape putting 7 back. Listeners that follow the value live
    // therefore see it restored before the finish.
    EXPECT_EQ(log.Take(), (Lines{"edit begin", "edit continue", "edit continue", "edit finish"}))
        << "the change ends with the value put back";
    edit->SelectAll();
    user.TypeText("x");
    // Text that is no number cannot be committed. The old value of 7 stays and the field enters
    // the error state.
    user.PressKey(ui::kKeyEnter);
    EXPECT_EQ(edit->GetValue(), 7);
    EXPECT_TRUE(edit->IsInErrorState());
    // From here on an empty text is a valid entry. It commits as NaN and also clears the error
    // state left by the bad text.
    edit->SetAllowEmptyNumberField(true);
    edit->SelectAll();
    user.PressKey(ui::kKeyBackspace);
    user.PressKey(ui::kKeyReturn);
    EXPECT_TRUE(std::isnan(edit->GetValue())) << "an empty field is allowed to mean no number";
    EXPECT_FALSE(edit->IsInErrorState());
}

TEST_F(NumberFields, NumericInputAndLosingTheFocusCommits) {
    edit->SetNumericInput(true);
    edit->SetValue(1);
    user.Click(edit.get());
    // Numeric input drops the letter as it is typed. The refused key sends nothing, which leaves
    // two continues for three keys.
    user.TypeText("4a2");
    EXPECT_EQ(edit->GetText(), u"42");
    user.Click(popup.get());
    EXPECT_FALSE(edit->UI_HasKeyboardFocus());
    EXPECT_EQ(edit->GetValue(), 42);
    EXPECT_EQ(log.Take(), (Lines{"edit begin", "edit continue", "edit continue", "edit finish"}));
}

// Typed text is taken unclamped while the user types and kept in the range when the edit ends, at
// either end of the range alike, whether Return or a press on another node ends it.
TEST_F(NumberFields, TheRangeAppliesWhenTheEditEndsAtEitherEnd) {
    // Unlike the popup, this plain node is not set up to want the keyboard focus. A press on it
    // must end the edit all the same.
    boost::intrusive_ptr<ui::UI_SubView> elsewhere = new ui::UI_SubView();
    elsewhere->UI_SetLocalRectF({10, 60, 60, 21});
    root->ChildPushBack(elsewhere);
    edit->SetMinMaxValue(1, 99, 5);
    const struct {
        const char* typed;
        bool press; // else Return
        // The value expected while the text is being typed, then the one after the edit ends. With
        // a range of 1 to 99, 500 is held as 500 and then becomes 99, while 42 lies inside and
        // stays.
        double typing, ended;
    } cases[] = {{"0", true, 0, 1},  {"-3", true, -3, 1},     {"500", true, 500, 99},
                 {"0", false, 0, 1}, {"500", false, 500, 99}, {"42", true, 42, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.press ? " then a press" : " then Return"));
        user.Click(edit.get());
        user.TypeText(c.typed);
        EXPECT_EQ(edit->GetValue(), c.typing);
        if (c.press)
            user.Click(elsewhere.get());
        else
            user.PressKey(ui::kKeyReturn);
        EXPECT_EQ(edit->GetValue(), c.ended);
        ASSERT_FALSE(log.Take().empty());
        // Each case starts from a value inside the range. The setter sends nothing, so the log
        // stays empty for the next round.
        edit->SetValue(5);
    }
}

TEST_F(NumberFields, ArrowKeysStepWithTheModifierKeys) {
    edit->SetValue(1);
    edit->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    // The plain step of 1 is multiplied by 10 for shift, so 1 becomes 11. One key press is a
    // complete change with begin, continue and finish, and the continue carries the modifier
    // flags.
    user.PressKey(ui::kKeyUp, ui::kModifierShift);
    EXPECT_EQ(edit->GetValue(), 11);
    EXPECT_EQ(log.Take(), (Lines{"edit begin", "edit continue mods=2", "edit finish"}));
    // Option scales the amount by 0.1: 11 - 0.5 * 0.1 = 10.95.
    edit->IncrementValue(-0.5, ui::kModifierOption, false, true, 0);
    EXPECT_DOUBLE_EQ(edit->GetValue(), 10.95);
    EXPECT_TRUE(log.Take().empty()) << "IncrementValue from code sends nothing";
}

/// "kind/change type" for each interactive message of `field`, a number field's message.
void WatchChangeTypes(ui::UI_NumberEdit& field, Lines& lines) {
    // The function keeps a reference to `lines`, so `lines` must outlive every interactive message
    // the field sends.
    field.NotifyWhenChangedInteractively(
        boost::make_shared<ui::UI_MessageFunction>([&lines](ui::MessageT<ui::UI_Node>* m) {
            // The callback receives the general message type. A message of another kind is
            // recorded as a line of its own, so it shows up as a mismatch and not as a null
            // access.
            auto* n = dynamic_cast<ui::UI_InteractiveNumberEditControlChangedMessage*>(m);
            lines.push_back(n ? std::to_string(n->GetChangeMessage()) + "/" +
                                    std::to_string(n->GetChangeType())
                              : "not a number field's message");
        }));
}

// In the expected lines the first number is 0 for begin, 1 for continue and 2 for finish. The
// second is 1 for typing, 2 for a step by arrow key or stepper, and 0 for the finish of a typed
// edit or the restore by Escape.
TEST_F(NumberFields, EachStepTellsTheKindOfInputThatMadeIt) {
    Lines steps;
    WatchChangeTypes(*edit, steps);
    edit->SetValue(1);
    user.Click(edit.get());
    struct Input {
        const char* what;
        std::function<void()> act;
        Lines expected;
    } inputs[] = {
        {"typing, then Return",
         [&] { user.TypeText("5"), user.PressKey(ui::kKeyReturn); },
         {"0/1", "1/1", "2/0"}},
        {"an arrow key", [&] { user.PressKey(ui::kKeyDown); }, {"0/2", "1/2", "2/2"}},
        {"typing, then Escape",
         [&] { user.TypeText("9"), user.PressKey(ui::kKeyEscape); },
         {"0/1", "1/1", "1/0", "2/0"}},
        {"typing, then the focus leaves",
         [&] { user.TypeText("3"), user.Click(popup.get()); },
         {"0/1", "1/1", "2/0"}},
    };
    // The inputs build on each other: the edit keeps the focus after Return and Escape, so later
    // keys reach it without a new click. The input that moves the focus away has to come last.
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.what);
        input.act();
        EXPECT_EQ(steps, input.expected);
        steps.clear();
    }
    boost::intrusive_ptr<ui::UI_UnitNumberEdit> unit = new ui::UI_UnitNumberEdit(ui::kUnitNumberEditStepper);
    unit->UI_SetLocalRectF({200, 40, 60, 22});
    root->ChildPushBack(unit);
    WatchChangeTypes(*unit, steps);
    // The point lies near the top right of the 60 by 22 field, on the part of the stepper that
    // counts up.
    user.ClickAt(unit.get(), {50, 3});
    EXPECT_EQ(unit->GetValue(), 1);
    EXPECT_EQ(steps, (Lines{"0/2", "1/2", "2/2"})) << "the stepper steps";
}

TEST_F(NumberFields, TheInlineUnitAndTheFormat) {
    edit->SetDecimalPlaces(2);
    edit->SetValue(1.5);
    edit->SetInlineUnit(u"px", false);
    EXPECT_EQ(edit->GetText(), u"1.50 px");
    // Changing the format rewrites the text at once. Only the zeros of the number go, and the unit
    // stays behind it.
    edit->SetFormatFlags(ui::kNumberFormatDropTrailingZeros);
    EXPECT_EQ(edit->GetText(), u"1.5 px");
}

TEST_F(NumberFields, ACommandPressAndItsCursorAreLeftToTheOwnerWithModifiedScrubbing) {
    edit->SetModifiedScrubbing(true);
    // False means that the field did not handle the press, so its owner can use it for scrubbing.
    // The field must not take the focus either.
    EXPECT_FALSE(user.Press(edit.get(), {5, 5}, ui::kMouseButtonPrimary, ui::kModifierCommand));
    user.Release(edit.get(), {5, 5});
    EXPECT_FALSE(edit->UI_HasKeyboardFocus());
    user.MoveTo(edit.get(), {6, 6}, 0, ui::kModifierCommand);
    EXPECT_EQ(manager->GetResourceManager()->GetCursor(), ui::kCursorArrow);
    user.MoveTo(edit.get(), {7, 7});
    EXPECT_EQ(manager->GetResourceManager()->GetCursor(), ui::kCursorText);
    // Only command on its own is left to the owner. With shift added, the field handles the press
    // itself.
    EXPECT_TRUE(
        user.Press(edit.get(), {5, 5}, ui::kMouseButtonPrimary, ui::kModifierCommand | ui::kModifierShift));
}

TEST_F(NumberFields, APopupChoiceSelectsAndNotifies) {
    boost::intrusive_ptr<ui::UI_Popup> units = new ui::UI_Popup(0, false);
    units->UI_SetLocalRectF({200, 10, 40, 21});
    root->ChildPushBack(units);
    log.Watch(*units, "units ");
    units->AppendItem(u"px");
    units->AppendItem(u"");
    units->AppendItem(u"cm");
    units->AppendItem(u"mm");
    // Indices count every entry, the separator included: cm is 2 and mm is 3.
    units->EnableItem(3, false);
    units->SetValue(0);
    EXPECT_EQ(units->GetValueString(), u"px");
    // The choice is set up before the click, because the click opens the menu and needs the answer
    // by then.
    user.ChooseMenuItem(u"cm");
    user.Click(units.get());
    EXPECT_EQ(units->GetValue(), 2);
    EXPECT_EQ(units->GetValueString(), u"cm");
    // Choosing an entry sends a complete interactive change first and the changed message after
    // it.
    EXPECT_EQ(log.Take(), (Lines{"units begin", "units continue", "units finish", "units changed"}));
    ASSERT_EQ(user.GetShownMenus().size(), 1u);
    const auto& menu = user.GetShownMenus()[0];
    ASSERT_EQ(menu.size(), 4u);
    // The recorded menu shows the state when it opened, so px is still checked although the value
    // is 2 by now.
    EXPECT_TRUE(menu[0].checked);
    EXPECT_TRUE(menu[1].separator);
    EXPECT_FALSE(menu[3].enabled);
    // The number form of ChooseMenuItem counts from 1, so 4 is the disabled entry at index 3.
    user.ChooseMenuItem(4);
    user.Click(units.get());
    EXPECT_EQ(units->GetValue(), 2) << "a disabled entry cannot be chosen";
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(NumberFields, TheEditablePopupTakesATypedValue) {
    popup->AppendItem(u"Other");
    popup->AppendItem(u"");
    popup->AppendItem(u"5");
    popup->AppendItem(u"10");
    popup->SetValueString(u"10", true);
    // Text equal to an entry's selects that entry, here index 3, and the number data follows. Text
    // that matches no entry, such as 7, gives the value -1.
    EXPECT_EQ(popup->GetValue(), 3);
    EXPECT_EQ(popup->GetNumberData().GetValue(), 10);
    popup->SetValueString(u"7", true);
    EXPECT_EQ(popup->GetValue(), -1);
    // Selecting all starts editing in place and lets the first typed 5 replace the 7. The second 5
    // is appended, so 55 matches no entry and the value falls back to -1.
    popup->EditSelectAll();
    EXPECT_TRUE(popup->IsEditingInPlace());
    user.TypeText("5");
    EXPECT_EQ(popup->GetValue(), 2) << "typing the text of an entry selects it";
    user.TypeText("5");
    EXPECT_EQ(popup->GetValue(), -1);
    EXPECT_EQ(popup->GetNumberData().GetValue(), 55);
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(log.Take(),
              (Lines{"popup begin", "popup continue", "popup continue", "popup finish", "popup changed"}));
    // The link works in this direction too: 55 + 1 * 10 = 65 reaches the value string, and since
    // it comes from code it sends no message.
    popup->GetNumberData().IncrementValue(1, ui::kModifierShift, false);
    EXPECT_EQ(popup->GetValueString(), u"65") << "the number data gives the value string its text";
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(NumberFields, APressOnTheEditablePopupsTextEditsAndOnItsArrowOpensTheMenu) {
    popup->AppendItem(u"1");
    popup->SetModifiedScrubbing(true);
    EXPECT_FALSE(user.Press(popup.get(), {10, 10}, ui::kMouseButtonPrimary, ui::kModifierCommand));
    user.Release(popup.get(), {10, 10});
    user.Click(popup.get());
    EXPECT_TRUE(popup->IsEditingInPlace());
    EXPECT_TRUE(user.GetShownMenus().empty());
    user.ChooseMenuItem(1);
    // At x = 75 the click lands on the arrow at the right end of the 80 wide popup. It opens the
    // menu, and the choice set up before it takes entry 1, counted from 1.
    user.ClickAt(popup.get(), {75, 10});
    EXPECT_EQ(popup->GetValueString(), u"1");
}

} // namespace
} // namespace qirui_test
