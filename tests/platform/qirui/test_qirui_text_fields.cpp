// Text fields and hot texts: the text edit and the clear-button text edit, the hot text, the
// hot-text edit and the hot-text number, and the unit number edit, driven by the scripted user.

#include "interactive_log.hpp"
#include "qirui_test_support.hpp"

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_HotText.hpp"
#include "qirui/UI_Popup.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UI_TextEdit.hpp"
#include "qirui/UI_UnitNumberEdit.hpp"
#include "qirui/UserSimulator.hpp"

#include "pennet/CairoSurface.hpp"
#include "pennet/Image.hpp"

#include <cmath>

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;

// The fixture holds a root node, a scripted user and one log shared by the controls a test adds.
// Tests act through the user or through setters and then take the log, which makes the order of
// messages across several controls visible and shows that setters stay silent.
class TextFields : public QiruiTest {
protected:
    TextFields() { root->UI_SetLocalRectF({0, 0, 400, 200}); }

    // Puts a new control into the root, ready for clicks, keys and logging. The smart pointer
    // takes hold of the raw pointer before anything else is done with it, and the caller gets a
    // reference of its own. Keyboard focus is switched on here, so a test that wants it off must
    // do so afterwards.
    template <typename Control> boost::intrusive_ptr<Control> Add(Control* control, ui::RectT<float> rect) {
        boost::intrusive_ptr<Control> kept(control);
        kept->UI_SetLocalRectF(rect);
        kept->SetWantsKeyboardFocus(true);
        root->ChildPushBack(kept);
        log.Watch(*kept);
        return kept;
    }
    // Returns both ends as a pair so that one comparison checks them; equal ends mean a bare
    // caret.
    std::pair<std::int32_t, std::int32_t> Selection(const ui::UI_TextEdit& edit) {
        std::int32_t start = 0, end = 0;
        edit.GetSelection(start, end);
        return {start, end};
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    ui::UserSimulator user{manager.get()};
    InteractiveLog log;
};

TEST_F(TextFields, TypingBeginsContinuesAndFinishes) {
    auto edit = Add(new ui::UI_TextEdit(0, ui::kEditTextAlignLeft), {10, 10, 100, 21});
    auto other = Add(new ui::UI_TextEdit(0, ui::kEditTextAlignLeft), {10, 40, 100, 21});
    edit->SetValue(u"old");
    EXPECT_TRUE(log.Take().empty()) << "a setter sends nothing";
    EXPECT_EQ(Selection(*edit), std::make_pair(3, 3)) << "the caret goes to the end";
    user.Click(edit.get());
    EXPECT_EQ(Selection(*edit), std::make_pair(0, 3)) << "taking the focus selects the whole text";
    // The whole "old" is selected, so the first character replaces it and the second is added
    // after it.
    user.TypeText("ab");
    EXPECT_EQ(edit->GetValue(), u"ab");
    EXPECT_TRUE(edit->IsEditing());
    user.PressKey(ui::kKeyReturn);
    EXPECT_FALSE(edit->IsEditing());
    // One edit sends a single begin, then a continue for each character typed, and finish and
    // changed only when Return ends it.
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "continue", "finish", "changed"}));
    EXPECT_FALSE(user.PressKey(ui::kKeyReturn)) << "a Return with nothing typed is left to others";

    // The field kept the focus after Return with the caret behind "ab", so this character is
    // appended and starts a new edit.
    user.TypeText("c");
    user.Click(other.get());
    EXPECT_EQ(edit->GetValue(), u"abc");
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "finish", "changed"})) << "losing the focus finishes";
}

// A press on another node, one that takes no focus, ends the field's edit as losing the focus does;
// the focus stays with the field. A press on the field itself goes on editing.
TEST_F(TextFields, APressElsewhereEndsTheEditAndLeavesTheFocus) {
    auto elsewhere = Add(new ui::UI_StaticText(), {10, 150, 100, 21});
    // The text the field holds once the edit ended.
    auto text_of = [](ui::UI_ControlView* field) -> ui::UString {
        if (auto* edit = dynamic_cast<ui::UI_TextEdit*>(field)) return edit->GetValue();
        if (auto* number = dynamic_cast<ui::UI_NumberEdit*>(field)) return number->GetText();
        if (auto* popup = dynamic_cast<ui::UI_Popup*>(field)) return popup->GetValueString();
        // Reached by the two hot-text cases only. The cast is unchecked, so a case with a control
        // that is neither one of the types above nor a hot text needs its own branch before this
        // line.
        return static_cast<ui::UI_HotText*>(field)->GetText();
    };
    // The expected messages are just those that follow the press elsewhere. What the click and the
    // typing sent is taken off the log before, so the number edit's lone "finish" says nothing
    // about its earlier messages.
    const struct {
        const char* field;
        boost::intrusive_ptr<ui::UI_ControlView> control;
        Lines sent; // after the press elsewhere
    } cases[] = {
        {"text edit", new ui::UI_TextEdit(0, ui::kEditTextAlignLeft), {"finish", "changed"}},
        {"number edit", new ui::UI_NumberEdit(), {"finish"}},
        {"editable popup", new ui::UI_Popup(1, true), {"finish", "changed"}},
        {"hot-text edit", new ui::UI_HotTextEdit(), {"changed"}},
        {"hot-text number", new ui::UI_HotTextNumber(), {"changed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        Add(c.control.get(), {10, 10, 100, 21});
        user.Click(c.control.get());
        user.TypeText("7");
        // A second press on the field itself must not end the edit. If it did, the closing
        // messages would be taken off the log below and be missing after the press elsewhere.
        user.Click(c.control.get());
        ASSERT_TRUE(c.control->UI_HasKeyboardFocus());
        log.Take();
        user.Click(elsewhere.get());
        EXPECT_EQ(text_of(c.control.get()), u"7");
        EXPECT_EQ(log.Take(), c.sent);
        EXPECT_TRUE(c.control->UI_HasKeyboardFocus());
        // The cases use the same rectangle, so the control is taken out before the next one is
        // added in its place.
        root->ChildRemove(c.control);
    }
}

TEST_F(TextFields, KeysEditAtTheCaret) {
    auto edit = Add(new ui::UI_TextEdit(0, ui::kEditTextAlignLeft), {10, 10, 100, 21});
    edit->SetValue(u"abcd");
    // Taking the focus selects the whole text, which gives the first step, the End key, a
    // selection to collapse.
    edit->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    const struct {
        const char* what;
        std::int32_t key; // 0: type `text`
        const char* text;
        const char16_t* value;
        std::pair<std::int32_t, std::int32_t> selection;
    } steps[] = {
        {"End collapses to the end", ui::kKeyEnd, "", u"abcd", {4, 4}},
        {"Left moves back", ui::kKeyLeft, "", u"abcd", {3, 3}},
        {"Backspace removes the unit before", ui::kKeyBackspace, "", u"abd", {2, 2}},
        {"Delete removes the unit after", ui::kKeyDelete, "", u"ab", {2, 2}},
        {"Home goes to the start", ui::kKeyHome, "", u"ab", {0, 0}},
        {"typing inserts at the caret", 0, "xy", u"xyab", {2, 2}},
        {"Right moves on", ui::kKeyRight, "", u"xyab", {3, 3}},
        {"Backspace at the start does nothing", ui::kKeyHome, "", u"xyab", {0, 0}},
        {"", ui::kKeyBackspace, "", u"xyab", {0, 0}},
    };
    // The steps work on one field and each starts from the text and caret the one before left, so
    // their order matters. With the caret at 3 in "abcd", Backspace removes the "c" and leaves 2,
    // and Delete then removes the "d". The last row belongs to the one before it: Home first, then
    // Backspace at the start.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.key)
            user.PressKey(s.key);
        else
            user.TypeText(s.text);
        EXPECT_EQ(edit->GetValue(), s.value);
        EXPECT_EQ(Selection(*edit), s.selection);
    }
    // The text is "xyab", so 9 is cut to its length of 4, and the two ends are then put in order
    // as 1 and 4. Typing "-" replaces those three characters and leaves "x-".
    edit->SetSelection(9, 1);
    EXPECT_EQ(Selection(*edit), std::make_pair(1, 4)) << "kept in the text, start before end";
    user.TypeText("-");
    EXPECT_EQ(edit->GetValue(), u"x-");
    // The whole run of keys counts as one edit, so Escape goes back past the deletions and
    // insertions to "abcd", not just one step.
    user.PressKey(ui::kKeyEscape);
    EXPECT_EQ(edit->GetValue(), u"abcd") << "Escape puts back the text the typing started from";
    const Lines lines = log.Take();
    // Reading the first and last line of an empty list would be undefined, so the test stops here
    // if nothing was logged.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "begin");
    EXPECT_EQ(lines.back(), "cancel");
}

TEST_F(TextFields, TheMaximumReadOnlyAndMultiLineFlags) {
    auto limited = Add(new ui::UI_TextEdit(0, ui::kEditTextAlignLeft), {10, 10, 100, 21});
    // The limit of 3 holds for typing and not for SetValue. The field is emptied before the user
    // types, so that "abcd" has room for exactly three characters.
    limited->SetMaximumCharacters(3);
    limited->SetValue(u"toolong");
    EXPECT_EQ(limited->GetValue(), u"toolong") << "a text set from code is kept whole";
    limited->SetValue(u"");
    user.Click(limited.get());
    user.TypeText("abcd");
    EXPECT_EQ(limited->GetValue(), u"abc");

    auto locked = Add(new ui::UI_TextEdit(ui::kTextEditReadOnly, ui::kEditTextAlignLeft), {10, 40, 100, 21});
    locked->SetValue(u"fixed");
    // This click also takes the focus from the limited field, which ends its edit. That is where
    // the finish and changed in the list below come from.
    user.Click(locked.get());
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "continue", "continue", "finish", "changed"}))
        << "the refused fourth character sends nothing";
    user.TypeText("x");
    user.PressKey(ui::kKeyBackspace);
    EXPECT_EQ(locked->GetValue(), u"fixed");
    EXPECT_TRUE(log.Take().empty()) << "a read-only field takes no change";

    auto lines = Add(new ui::UI_TextEdit(ui::kTextEditMultiLine, ui::kEditTextAlignLeft), {10, 70, 100, 60});
    user.Click(lines.get());
    user.TypeText("a");
    user.PressKey(ui::kKeyReturn);
    user.TypeText("b");
    EXPECT_EQ(lines->GetValue(), u"a\nb") << "Return breaks the line of a multi-line field";
    // Return and Enter are separate keys here, and in a multi-line field only the second of them
    // ends the edit.
    user.PressKey(ui::kKeyEnter);
    EXPECT_FALSE(lines->IsEditing()) << "Enter finishes it";
    EXPECT_EQ(lines->GetFlags().Get(), ui::kTextEditMultiLine);
}

TEST_F(TextFields, TheTextAndItsSelectionAreDrawn) {
    auto edit = Add(new ui::UI_TextEdit(0, ui::kEditTextAlignLeft), {0, 0, 60, 21});
    edit->SetValue(u"ab");
    // Draws the field anew on each call, so it sees the current focus and selection, and compares
    // one pixel with a theme colour. Each channel may differ by 1 of 255, which allows for
    // rounding the colour's fractions to bytes.
    const auto is = [&](int x, int y, ui::ThemeColorID id) {
        const auto surface = ui::UserSimulator::Render(*edit, &supplier, std::nullopt);
        const pn::PixelRGBA8 p = pn::ReadPixel(*surface->GetImage(), x, y);
        const pn::ColorRGBA c = edit->GetColor(id);
        const auto near = [](std::uint8_t got, float want) { return std::abs(got - want * 255) <= 1; };
        return near(p.red, c.red) && near(p.green, c.green) && near(p.blue, c.blue);
    };
    // The fixed font draws "a" as a box from x 4 to 8 over the baseline at 13.5, 9 high.
    EXPECT_TRUE(is(6, 9, edit->GetDefaultTextColorID())) << "inside the a's box";
    // The "a" ends at 8, so x 9 shows the background between the letters. The same pixel turns to
    // the accent colour once the focus selects the text, while x 30 lies behind both letters and
    // stays as it was.
    EXPECT_TRUE(is(9, 9, 10001)) << "between the boxes";
    EXPECT_TRUE(is(30, 9, 10001)) << "after the text";
    edit->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    EXPECT_TRUE(is(9, 9, ui::kControlAccentColorID)) << "the selection behind the text";
    EXPECT_TRUE(is(30, 9, 10001));
}

TEST_F(TextFields, TheClearButtonEmptiesTheFieldAsTheUser) {
    auto edit = Add(new ui::UI_ClearButtonTextEdit(0, ui::kEditTextAlignLeft), {10, 10, 100, 21});
    EXPECT_FALSE(edit->IsClearButtonShown()) << "nothing to clear";
    edit->SetValue(u"query");
    ASSERT_TRUE(edit->IsClearButtonShown());
    // The rectangle is in the field's own coordinates, as ClickAt expects, so button.x + 5 is 89
    // in a field 100 wide.
    const ui::RectT<float> button = edit->GetClearButtonRect();
    EXPECT_EQ(button.x, 84);
    EXPECT_EQ(button.width, ui::UI_ClearButtonTextEdit::kClearButtonWidth);
    user.Click(edit.get(), ui::kMouseButtonPrimary);
    EXPECT_EQ(edit->GetValue(), u"query") << "a press on the text only takes the focus";
    user.ClickAt(edit.get(), {button.x + 5, 10});
    EXPECT_EQ(edit->GetValue(), u"");
    // The log was not taken before, so the list also shows that SetValue and the click on the text
    // sent nothing. Clearing counts as one complete edit by the user.
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "finish", "changed"}));
}

TEST_F(TextFields, AHotTextSendsItsClick) {
    auto hot = Add(new ui::UI_HotText(), {10, 10, 100, 21});
    hot->SetTextLabel(u"Size:");
    hot->SetText(u"large", true);
    EXPECT_TRUE(log.Take().empty());
    user.Click(hot.get());
    EXPECT_EQ(log.Take(), (Lines{"changed"}));
    hot->SetDisabled(true);
    user.Click(hot.get());
    EXPECT_TRUE(log.Take().empty()) << "a disabled hot text takes no click";
}

TEST_F(TextFields, AHotTextEditIsEditedInPlace) {
    auto hot = Add(new ui::UI_HotTextEdit(), {10, 10, 100, 21});
    // Add switched the wish for the focus on, so it is switched off again to show that the edit
    // does not depend on it.
    hot->SetWantsKeyboardFocus(false);
    hot->SetText(u"name", true);
    user.Click(hot.get());
    ASSERT_TRUE(hot->IsEditingInPlace());
    EXPECT_TRUE(hot->UI_HasKeyboardFocus()) << "an edit takes the focus whatever the wish says";
    user.TypeText("new");
    // Typing replaced the selected "name" with "new", and this leaves "ne" in the edit, while
    // GetText still gives the old text until Return.
    user.PressKey(ui::kKeyBackspace);
    EXPECT_EQ(hot->GetText(), u"name") << "the text changes when the edit ends";
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(hot->GetText(), u"ne");
    EXPECT_EQ(log.Take(), (Lines{"changed"}));

    user.Click(hot.get());
    user.TypeText("zz");
    user.PressKey(ui::kKeyEscape);
    EXPECT_EQ(hot->GetText(), u"ne");
    user.Click(hot.get());
    // Return on an edit in which nothing was typed. Together with the Escape before it, this
    // covers both ways to end an edit without a change.
    user.PressKey(ui::kKeyReturn);
    EXPECT_TRUE(log.Take().empty()) << "a dropped or unchanged edit sends nothing";
}

TEST_F(TextFields, AHotTextNumberIsDraggedOrEditedInPlace) {
    auto number = Add(new ui::UI_HotTextNumber(), {10, 10, 100, 21});
    number->SetMinValue(0);
    number->SetMaxValue(20);
    number->SetIncrement(2);
    number->SetValue(5);
    EXPECT_EQ(number->GetText(), u"5");
    EXPECT_TRUE(log.Take().empty());

    // The drag is made in three moves of one pixel, each adding the increment of 2: 5 + 3 x 2 is
    // 11, with one message for each move.
    user.Drag(number.get(), {20, 10}, {23, 10}, 3);
    EXPECT_EQ(number->GetValue(), 11) << "three pixels right: three increments";
    EXPECT_EQ(log.Take(), (Lines{"changed", "changed", "changed"}));
    // Twenty pixels would add 40 and give 51, so the maximum of 20 applies.
    user.Drag(number.get(), {20, 10}, {40, 10}, 1);
    EXPECT_EQ(number->GetValue(), 20) << "kept in the range";
    log.Take();

    user.Click(number.get());
    ASSERT_TRUE(number->IsEditingInPlace()) << "a press without a drag edits in place";
    user.TypeText("7.5");
    user.PressKey(ui::kKeyReturn);
    // A typed value is not rounded to the increment of 2 or to a whole number. Only the text shown
    // is rounded.
    EXPECT_EQ(number->GetValue(), 7.5);
    EXPECT_EQ(number->GetText(), u"8") << "shown with no decimal places";
    user.Click(number.get());
    user.TypeText("x");
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(number->GetValue(), 7.5) << "a text that is no number changes nothing";
    EXPECT_EQ(log.Take(), (Lines{"changed"}));

    // The number still has the focus after Return, so the key reaches it and adds one increment:
    // 7.5 + 2 is 9.5.
    user.PressKey(ui::kKeyUp);
    EXPECT_EQ(number->GetValue(), 9.5);
    number->SetValueUnknown();
    EXPECT_TRUE(number->IsValueUnknown());
    EXPECT_EQ(number->GetText(), u"");
    number->SetValue(3);
    EXPECT_FALSE(number->IsValueUnknown());
    // The one message comes from the Up key; setting the value to unknown and back to 3 sends
    // nothing.
    EXPECT_EQ(log.Take(), (Lines{"changed"}));
}

TEST_F(TextFields, AUnitNumberEditShowsItsUnitAndHasButtons) {
    auto edit = Add(new ui::UI_UnitNumberEdit(ui::kUnitNumberEditStepper | ui::kUnitNumberEditList),
                    {10, 10, 100, 22});
    edit->SetUnits(ui::NumberEditUnit_Point);
    edit->SetValue(12);
    EXPECT_EQ(edit->GetText(), u"12 pt");
    // The list button sits at the right end and the stepper to its left. A button whose flag was
    // not given has a width of 0.
    EXPECT_EQ(edit->GetListButtonRect().x, 85);
    EXPECT_EQ(edit->GetStepperRect().x, 72);
    EXPECT_EQ(edit->GetSliderButtonRect().width, 0);

    // The x of 75 is in the stepper, which starts at 72. The field is 22 high, so 3 is in the
    // upper half and 18 in the lower.
    user.ClickAt(edit.get(), {75, 3});
    EXPECT_EQ(edit->GetValue(), 13) << "the stepper's upper half steps up";
    user.ClickAt(edit.get(), {75, 18});
    EXPECT_EQ(edit->GetValue(), 12);
    // Each click on the stepper is a complete edit of its own, so two clicks give the four
    // messages twice.
    EXPECT_EQ(log.Take(),
              (Lines{"begin", "continue", "finish", "changed", "begin", "continue", "finish", "changed"}));

    edit->PopupListAppend(u"72 pt");
    edit->PopupListAppend(u"none");
    // The choice is set up before the click that opens the list. Entries are counted from 1, so
    // this picks "72 pt" and the later 2 picks "none".
    user.ChooseMenuItem(1);
    user.ClickAt(edit.get(), {90, 10});
    EXPECT_EQ(edit->GetValue(), 72);
    user.ChooseMenuItem(2);
    user.ClickAt(edit.get(), {90, 10});
    EXPECT_EQ(edit->GetValue(), 72) << "an entry that is no number changes nothing";
    // One set of messages for two choices: the entry that is no number begins no edit at all.
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "finish", "changed"}));
    edit->PopupListClear();
    EXPECT_TRUE(edit->GetPopupList().empty());
    EXPECT_EQ(ui::UI_UnitNumberEdit::GetUnitAbbreviation(ui::NumberEditUnit_Base16), u"");
}

TEST_F(TextFields, TheSliderButtonDragsTheValue) {
    auto edit = Add(new ui::UI_UnitNumberEdit(ui::kUnitNumberEditSlider | ui::kUnitNumberEditList),
                    {10, 10, 100, 22});
    EXPECT_EQ(edit->GetListButtonRect().width, 0) << "a slider button takes the list button's place";
    edit->SetIncrement(0.4);
    edit->SetValue(1);
    user.Drag(edit.get(), {90, 10}, {95, 10}, 5);
    // The unsnapped sum is carried through the drag. If each move were added to an already snapped
    // value, 1.4 would go back to 1 each time and the value would never move.
    EXPECT_EQ(edit->GetValue(), 3) << "1 + 5 x 0.4, snapped to a whole number";
    edit->SetSnapToInteger(false);
    user.Drag(edit.get(), {90, 10}, {92, 10}, 2);
    // 3 + 2 x 0.4, compared with a small tolerance because 0.4 has no exact binary form.
    EXPECT_DOUBLE_EQ(edit->GetValue(), 3.8);
    const Lines lines = log.Take();
    // Only the ends of the list are checked, so the number of messages sent during the two drags
    // is left open.
    EXPECT_EQ(lines.front(), "begin");
    EXPECT_EQ(lines.back(), "changed");
}

} // namespace
} // namespace qirui_test
