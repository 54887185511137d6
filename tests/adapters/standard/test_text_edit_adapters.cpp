// The text edit and the hot text: which field the parameters make and how large, what a displayed
// text does to it, what each kind of user change sends (on every change, or only on final ones),
// the echo of a change, the regex text's gate and match state, patterns from cells, and the hot
// text's label inside and name beside.

#include <sstream>
#include <vector>

#include <boost/regex/pattern_except.hpp>

#include "adapters/adapter_test_support.hpp"
#include "adapters/standard/UI_KivHotTextAdapter.hpp"
#include "adapters/standard/UI_KivTextEditAdapter.hpp"
#include "hosting/CellAttachment.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UserSimulator.hpp"
#include "values/string.hpp"

namespace {

using namespace adapter_test;

// Takes a double so that an integer literal such as num(250) is stored as a double; the stored
// type matters to any_regular_t.
any_regular_t num(double d) {
    return any_regular_t(d);
}
any_regular_t str(const char* s) {
    return any_regular_t(tolvu::string_t(s));
}
any_regular_t yes() {
    return any_regular_t(true);
}

// The sheet behind the cell tests. `pattern` starts as an expression with an unclosed bracket and
// does not compile, `phone` holds a good one, and `state` is unset until a regex text writes its
// match state. A test binds a cell by passing a name_t and gives a literal through str.
const char* const cells = R"mirt(sheet s {
interface:
    state : @unset;
    pattern : "([0-9";
    phone : "([0-9]{3}-[0-9]{4})";
})mirt";

class TextEdit : public AdapterTest {
protected:
    TextEdit() : AdapterTest(cells) {}

    // The monitor stands in for the sheet's cell: `sent` holds each text the adapter passes on, in
    // order. Nothing is echoed back, so a test that needs the echo calls display itself.
    UI_KivTextEditAdapter* Edit(const dictionary_t& p) {
        UI_KivTextEditAdapter* edit = Make<UI_KivTextEditAdapter>(p);
        edit->monitor([this](const std::string& text) { sent.push_back(text); });
        return edit;
    }
    std::string Value(UI_KivTextEditAdapter* edit) {
        return qircore::UTF16to8(edit->GetControl()->GetValue());
    }
    any_regular_t Cell(const char* name) { return model->lookup_variable(name_t(name)); }
    // Sets the cell and recalculates, so that a field bound to it takes up the new value before
    // this returns.
    void SetCell(const char* name, const any_regular_t& value) {
        set_cell_and_update(*model, name_t(name), value);
    }

    std::vector<std::string> sent;
    ui::UserSimulator user{manager.get()};
};

// The bits add up. More than one line gives 1; scrolling adds 4 to that, but gives 2 on a single
// line. Password is 32 and read-only 64. So (2, true, true, false) is 1 + 4 + 32 = 37, and 0 lines
// count as a single-line field.
TEST(TextEditControlFlags, LinesScrollingPasswordAndReadOnly) {
    EXPECT_EQ(TextEditControlFlags(3, false, false, false), 1u);
    EXPECT_EQ(TextEditControlFlags(3, true, false, false), 5u);
    EXPECT_EQ(TextEditControlFlags(1, true, false, false), 2u);
    EXPECT_EQ(TextEditControlFlags(1, false, false, false), 0u);
    EXPECT_EQ(TextEditControlFlags(0, false, true, true), 96u);
    EXPECT_EQ(TextEditControlFlags(2, true, true, false), 37u);
}

// The width is 6 per character, with the count capped at 100, plus 20 for a clear button. The
// height is 21 for one line and 12 more for each further line, so three lines give 45. A count of
// 0 or less falls back to a width of 21.
TEST_F(TextEdit, TheParametersChooseTheFieldAndItsSize) {
    const struct {
        const char* what;
        dictionary_t parameters;
        const char* kind;
        float width, height;
        unsigned long flags;
    } cases[] = {
        {"10 characters by default", {}, "text", 60, 21, 0},
        {"250 characters are 100", parameters({{"characters", num(250)}}), "text", 600, 21, 0},
        {"-5 characters are none: the default size", parameters({{"characters", num(-5)}}), "text", 21, 21,
         0},
        {"0 characters leave the default size", parameters({{"characters", num(0)}}), "text", 21, 21, 0},
        {"three lines", parameters({{"lines", num(3)}}), "text", 60, 21 - 12 + 3 * 12, 1},
        {"a clear button is 20 wider", parameters({{"clear_control", yes()}}), "clear", 80, 21, 0},
        {"a match makes a regex text, clear button or not",
         parameters({{"match", str("[a-z]*")}, {"clear_control", yes()}}), "regex", 80, 21, 0},
        {"password and read-only", parameters({{"password", yes()}, {"readonly", yes()}}), "text", 60, 21,
         96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UI_KivTextEditAdapter* edit = Edit(c.parameters);
        const ui::UI_TextEdit* control = edit->GetControl().get();
        // The regex text is tested first, so a field that passes both casts counts as "regex".
        const std::string kind = dynamic_cast<const controls::UI_RegexText*>(control)       ? "regex"
                                 : dynamic_cast<const ui::UI_ClearButtonTextEdit*>(control) ? "clear"
                                                                                            : "text";
        EXPECT_EQ(kind, c.kind);
        // The regex control is null for the other kinds, so callers must test it before use.
        EXPECT_EQ(edit->GetRegexControl() != nullptr, kind == "regex");
        EXPECT_EQ(control->UI_GetLocalRectF(false).width, c.width);
        EXPECT_EQ(control->UI_GetLocalRectF(false).height, c.height);
        EXPECT_EQ(control->GetFlags().Get(), c.flags);
    }
    EXPECT_EQ(Edit(parameters({{"max_characters", num(4294967301.0)}}))->GetControl()->GetMaximumCharacters(),
              5)
        << "2^32 + 5: the low 32 bits";
}

TEST_F(TextEdit, ADisplayedTextIsSetOnce) {
    UI_KivTextEditAdapter* edit = Edit({});
    edit->display("abc");
    EXPECT_EQ(Value(edit), "abc");
    // Changes the field without telling the adapter, which still remembers "abc". The display
    // after it is compared with that memory and not with the field, so the field keeps "changed".
    edit->GetControl()->SetValue(u"changed");
    edit->display("abc");
    EXPECT_EQ(Value(edit), "changed") << "the text last shown is not shown again";
    edit->display("");
    EXPECT_EQ(Value(edit), "");
    EXPECT_TRUE(sent.empty()) << "a display sends nothing";
}

// The adapter remembers one text, updated both by a display and by a send, and drops a change that
// equals it. This is what stops the finish and the sheet's echo from sending a text twice.
TEST_F(TextEdit, TypingSendsEveryChangeButNotTheTextLastSent) {
    UI_KivTextEditAdapter* edit = Edit({});
    EXPECT_TRUE(edit->SendsEveryChange());
    user.Click(edit->GetControl().get());
    user.TypeText("ab");
    // Return finishes the edit and reports "ab" once more; it was just sent, so it is dropped.
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(sent, (std::vector<std::string>{"a", "ab"})) << "the finish sends no text twice";
    sent.clear();
    edit->display("ab"); // the sheet's echo
    EXPECT_EQ(Value(edit), "ab");
    edit->display("x");
    // With everything selected the typed "x" replaces the old one, so the field again holds the
    // remembered text. Without it the letter would be added and a different text sent.
    edit->GetControl()->SelectAll(); // still focused: the user selects the text to type over it
    user.TypeText("x");
    user.PressKey(ui::kKeyReturn);
    EXPECT_TRUE(sent.empty()) << "typing the text the cell holds sends nothing";
}

// Checks the guard against re-entry: a change that arrives while the handler is still running must
// not call the handler again. The field keeps that change, and the next one sends the full text
// with it, so "xyz" follows "x" and "xy" is never sent.
TEST_F(TextEdit, AChangeWhileTheHandlerRunsIsDropped) {
    UI_KivTextEditAdapter* edit = Make<UI_KivTextEditAdapter>({});
    edit->monitor([&](const std::string& text) {
        sent.push_back(text);
        // Only the first call types, so the later "z" runs without a nested change.
        if (sent.size() == 1) user.TypeText("y"); // the setter's recalculation types again
    });
    user.Click(edit->GetControl().get());
    user.TypeText("x");
    EXPECT_EQ(Value(edit), "xy");
    EXPECT_EQ(sent, (std::vector<std::string>{"x"})) << "the change made meanwhile is not sent";
    user.TypeText("z");
    EXPECT_EQ(sent, (std::vector<std::string>{"x", "xyz"}));
}

// In this mode the remembered text does not hold back a send: "ab" is displayed, typed again and
// still sent on Return. A handler must therefore accept the value it already has.
TEST_F(TextEdit, BindFinalSendsOnlyOnTheFinish) {
    UI_KivTextEditAdapter* edit = Edit(parameters({{"bind_final", yes()}}));
    EXPECT_FALSE(edit->SendsEveryChange());
    edit->display("ab");
    user.Click(edit->GetControl().get());
    user.TypeText("ab");
    EXPECT_TRUE(sent.empty()) << "nothing while typing";
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(sent, (std::vector<std::string>{"ab"})) << "the finish sends even the text last shown";
    sent.clear();
    // Escape puts back "ab" and then counts as a finish, so the cell receives the restored text
    // and not "abc".
    user.TypeText("c");
    user.PressKey(ui::kKeyEscape);
    EXPECT_EQ(sent, (std::vector<std::string>{"ab"})) << "a cancel is final too, with the text put back";
}

// A text passes to the cell only when the whole of it matches, while the state cell follows each
// change. The pattern wants three digits, a dash and four digits.
TEST_F(TextEdit, ARegexTextSendsOnlyFullMatchesAndReportsItsState) {
    UI_KivTextEditAdapter* edit = Edit(parameters(
        {{"match", any_regular_t(name_t("phone"))}, {"match_state", any_regular_t(name_t("state"))}}));
    user.Click(edit->GetControl().get());
    user.TypeText("555-");
    EXPECT_TRUE(sent.empty()) << "a partial match reaches no cell";
    EXPECT_EQ(Cell("state"), any_regular_t(name_t("partial")));
    // No continuation of "555-x" can match, so the field takes the letter back, whereas a partial
    // match may stay.
    user.TypeText("x");
    EXPECT_EQ(Value(edit), "555-") << "the field undid the letter";
    // The texts "555-1" to "555-123" on the way are partial and are not sent; only the last digit
    // completes the match.
    user.TypeText("1234");
    EXPECT_EQ(sent, (std::vector<std::string>{"555-1234"}));
    EXPECT_EQ(Cell("state"), any_regular_t(name_t("full")));
    // Leaves "555-123", which is partial again. The state changes but nothing is sent, so the cell
    // keeps the last full match.
    user.PressKey(ui::kKeyBackspace);
    EXPECT_EQ(Cell("state"), any_regular_t(name_t("partial")));
    EXPECT_EQ(sent.size(), 1u);
}

// The format puts the first group in front of ".00", so "12" becomes "12.00". The rewrite happens
// on a display and on a finish but not while typing, which is why "7" is sent before "7.00".
TEST_F(TextEdit, ARegexTextRewritesTheDisplayedTextAndKeepsTheRewrite) {
    UI_KivTextEditAdapter* edit = Edit(parameters({{"match", str("([0-9]+)")}, {"format", str("\\1.00")}}));
    edit->display("12");
    EXPECT_EQ(Value(edit), "12.00");
    edit->GetControl()->SetValue(u"x");
    // The adapter remembers the rewritten "12.00" and not the "12" it was given. Otherwise the
    // cell's echo of the rewritten text would count as new and be set again.
    edit->display("12.00");
    EXPECT_EQ(Value(edit), "x") << "the rewritten text counts as the one shown";
    user.Click(edit->GetControl().get());
    user.TypeText("7");
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(sent, (std::vector<std::string>{"7", "7.00"})) << "the finish rewrites and sends";
}

// A bad pattern is treated by where it comes from. One from a cell can change at any time, so it
// only leaves the field without a valid pattern: nothing matches, the state is `none` and no error
// leaves the recalculation. A bad literal can never get better, so making the view throws.
TEST_F(TextEdit, APatternFromACellThatDoesNotCompileMatchesNothing) {
    UI_KivTextEditAdapter* edit = Edit(parameters(
        {{"match", any_regular_t(name_t("pattern"))}, {"match_state", any_regular_t(name_t("state"))}}));
    ASSERT_TRUE(edit->GetRegexControl());
    EXPECT_FALSE(edit->GetRegexControl()->HasValidPattern());
    user.Click(edit->GetControl().get());
    user.TypeText("12");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(Cell("state"), any_regular_t(name_t("none")));
    EXPECT_NO_THROW(SetCell("pattern", str("[0-9]+")));
    EXPECT_TRUE(edit->GetRegexControl()->HasValidPattern());
    // Goes from a good pattern to a bad one, as "*" has nothing to repeat. The earlier pattern
    // must not stay in force.
    EXPECT_NO_THROW(SetCell("pattern", str("*")));
    EXPECT_FALSE(edit->GetRegexControl()->HasValidPattern()) << "a recalculation does not fail for it";
    EXPECT_THROW(Edit(parameters({{"match", str("([0-9")}})), boost::regex_error)
        << "a literal pattern of the script that does not compile fails the view";
}

TEST_F(TextEdit, TheLabelFocusesAndSelectsAndFollowsTheFieldsState) {
    UI_KivTextEditAdapter* edit = Edit(parameters({{"name", str("&Title")}}));
    ASSERT_TRUE(edit->GetTextLabel());
    // The ampersand is taken out of the text shown.
    EXPECT_EQ(edit->GetTextLabel()->GetValue(), u"Title");
    edit->display("some text");
    // Moves the label down to y 40, below the 21 high field, so that the click lands on the label.
    edit->GetTextLabel()->UI_SetLocalRectF({0, 40, 40, 14});
    user.Click(edit->GetTextLabel().get());
    EXPECT_TRUE(edit->GetControl()->UI_HasKeyboardFocus());
    std::int32_t start = 0, end = 0;
    edit->GetControl()->GetSelection(start, end);
    // The text "some text" has nine characters, so the whole of it is selected.
    EXPECT_EQ(end - start, 9);
    edit->enable(false);
    EXPECT_TRUE(edit->GetControl()->IsDisabled());
    EXPECT_TRUE(edit->GetTextLabel()->IsDisabled());
}

TEST_F(TextEdit, ItMeasuresItsPreferredSizeAndPlacesUnclamped) {
    UI_KivTextEditAdapter* edit = Edit(parameters({{"characters", num(5)}}));
    tolvu::extents_t extents;
    edit->measure(extents);
    // Five characters at 6 each.
    EXPECT_EQ(extents.horizontal.length, 30);
    EXPECT_EQ(extents.vertical.length, 21);
    ASSERT_EQ(extents.horizontal.guide_set.size(), 1u);
    EXPECT_EQ(extents.horizontal.guide_set[0], 0) << "no label: the field's left edge";
    tolvu::place_data_t place;
    place.horizontal.position = -4;
    place.horizontal.length = 50;
    place.vertical.position = -2;
    place.vertical.length = 21;
    edit->place(place);
    // Negative positions are kept as they are, unlike the text crawl's adapter, which clamps them
    // to 0.
    const ui::RectT<float> r = edit->GetControl()->UI_GetLocalRectF(true);
    EXPECT_EQ(r.x, -4);
    EXPECT_EQ(r.y, -2);
    EXPECT_EQ(r.width, 50);
}

// As in the text edit's fixture, each text the adapter passes on is logged in `sent`.
class HotText : public AdapterTest {
protected:
    UI_KivHotTextAdapter* Hot(const dictionary_t& p) {
        UI_KivHotTextAdapter* hot = Make<UI_KivHotTextAdapter>(p);
        hot->monitor([this](const std::string& text) { sent.push_back(text); });
        return hot;
    }
    std::vector<std::string> sent;
    ui::UserSimulator user{manager.get()};
};

TEST_F(HotText, TheLabelIsInsideAndTheNameBeside) {
    UI_KivHotTextAdapter* hot =
        Hot(parameters({{"label", str("$$$/test/Size=Size:")}, {"name", str("Font")}}));
    // Of a text in the form "$$$/key=text" the label shows the part after the equals sign, here
    // "Size:".
    EXPECT_EQ(hot->GetControl()->GetTextLabel(), u"Size:");
    ASSERT_TRUE(hot->GetTextLabel());
    EXPECT_EQ(hot->GetTextLabel()->GetValue(), u"Font");
    // Without inline editing the control is a plain hot text; only the parameter below makes the
    // editable kind.
    EXPECT_FALSE(dynamic_cast<ui::UI_HotTextEdit*>(hot->GetControl().get()));
    EXPECT_TRUE(dynamic_cast<ui::UI_HotTextEdit*>(
        Hot(parameters({{"supports_inline_editing", yes()}}))->GetControl().get()));
}

// A click on the plain kind acts as a button and sends the text shown, changed or not. On the
// editable kind a click starts an edit, so nothing may be sent until Return; otherwise "old" would
// come before "new".
TEST_F(HotText, AClickSendsTheTextShownAndAnEditSendsTheEdit) {
    UI_KivHotTextAdapter* hot = Hot({});
    hot->display("large");
    EXPECT_EQ(hot->GetControl()->GetText(), u"large");
    user.Click(hot->GetControl().get());
    EXPECT_EQ(sent, (std::vector<std::string>{"large"}));
    sent.clear();

    UI_KivHotTextAdapter* edit = Hot(parameters({{"supports_inline_editing", yes()}}));
    // Placed at y 50, away from the first hot text, so that the click reaches this one.
    edit->GetControl()->UI_SetLocalRectF({0, 50, 80, 21});
    edit->display("old");
    user.Click(edit->GetControl().get());
    user.TypeText("new");
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(sent, (std::vector<std::string>{"new"})) << "the user's edit, not the text shown before it";
    edit->display("new"); // the echo
    EXPECT_EQ(edit->GetControl()->GetText(), u"new");
}

TEST_F(HotText, ItWidensToItsLabelAndCharactersAndNeverShrinks) {
    UI_KivHotTextAdapter* hot = Hot(parameters({{"label", str("Size:")}}));
    tolvu::extents_t extents;
    hot->measure(extents);
    // The label "Size:" is five letters at 6 each, which makes 30.
    EXPECT_EQ(extents.horizontal.length, 30 + 60 + 5) << "the label, ten letters x and 5";
    // Without its label the control would need 30 less, but measure keeps the largest width so
    // far, so a changing label cannot make the layout shrink.
    hot->GetControl()->SetTextLabel(u"");
    hot->measure(extents);
    EXPECT_EQ(extents.horizontal.length, 95) << "the preferred width only grows";
    // With neither label nor characters the width falls back to 21, as it does for the text edit.
    EXPECT_EQ(Hot(parameters({{"characters", num(0)}}))->GetControl()->UI_GetLocalRectF(false).width, 21);
}

} // namespace
