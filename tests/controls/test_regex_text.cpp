// The regex-validated text: the full check of values set from outside, the typing check of
// keystrokes, the format rewrite, the match states and their colours, and patterns that do not
// compile.

#include <boost/regex/pattern_except.hpp>

#include "controls_test_support.hpp"

#include "controls/UI_RegexText.hpp"

namespace {

using namespace controls_test;
using qirmirtkiv::controls::UI_RegexText;

// Holds a field inside a parent view. The match states appear as numbers in all tests: 1 is a full
// match, 2 a partial match or an empty text, 3 no match.
class RegexText : public ControlsTest {
protected:
    // Members are initialised before a constructor's body runs, so root and field exist here
    // although they are declared further down.
    RegexText() {
        root->UI_SetLocalRectF({0, 0, 300, 100});
        field->UI_SetLocalRectF({10, 10, 120, 21});
        field->SetWantsKeyboardFocus(true);
        root->ChildPushBack(field);
    }
    std::string Text() const { return qircore::UTF16to8(field->GetValue()); }
    // Goes through the simulated user and so through the typing check, whereas SetValue runs the
    // full check.
    void Type(const char* text) { user.TypeText(text); }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<UI_RegexText> field = new UI_RegexText(0, ui::kEditTextAlignLeft);
};

TEST_F(RegexText, TheDefaultPatternMatchesEveryText) {
    EXPECT_EQ(field->GetMatchState(), 2) << "an empty text: nothing to test";
    // The format stands for the first capture group, so a pattern whose group spans the whole text
    // leaves the text unchanged.
    EXPECT_EQ(field->GetFormat(), "\\1");
    field->SetValue(u"any text");
    EXPECT_EQ(Text(), "any text");
    EXPECT_EQ(field->GetMatchState(), 1);
    field->SetValue(u"");
    EXPECT_EQ(field->GetMatchState(), 2);
}

TEST_F(RegexText, TheFullCheckSetsTheStateAndRewritesAFullMatch) {
    // Only a full match is rewritten; the partial "555-" and the unmatched "abc" are stored as
    // given. The state describes the text before the rewrite: "12" matches and becomes "12.00",
    // which the pattern itself would refuse, yet the state is 1. In the last two rows (?2...:...)
    // picks the first text if group 2 took part in the match and the second if not, so "7px" and
    // "7" come out differently.
    const struct {
        const char* pattern;
        const char* format;
        const char16_t* value;
        const char* stored;
        int state;
    } cases[] = {
        {"([0-9]{3}-[0-9]{4})", "\\1", u"555-1234", "555-1234", 1},
        {"([0-9]{3}-[0-9]{4})", "\\1", u"555-", "555-", 2},
        {"([0-9]+)", "\\1.00", u"12", "12.00", 1},
        {"[0-9]+", "\\1", u"abc", "abc", 3},
        {"([a-z]+)-([a-z]+)", "$2 $1", u"left-right", "right left", 1},
        {"([0-9]+)(px)?", "(?2\\1 pixels:\\1)", u"7px", "7 pixels", 1},
        {"([0-9]+)(px)?", "(?2\\1 pixels:\\1)", u"7", "7", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern + std::string(" / ") + c.format);
        // Both setters recheck the text left by the row before. SetValue comes last so that the
        // outcome depends on this row's value alone.
        field->SetFormat(c.format);
        field->SetMatchPattern(c.pattern);
        field->SetValue(c.value);
        EXPECT_EQ(Text(), c.stored);
        EXPECT_EQ(field->GetMatchState(), c.state);
    }
}

TEST_F(RegexText, AKeystrokeOutOfEveryMatchIsUndone) {
    field->SetMatchPattern("([0-9]{3}-[0-9]{4})");
    user.Click(field.get());
    // Each prefix, from "5" to "555-", can still grow into a match, so every key is kept.
    Type("555-");
    EXPECT_EQ(Text(), "555-");
    EXPECT_EQ(field->GetMatchState(), 2) << "a partial match";
    Type("x");
    EXPECT_EQ(Text(), "555-") << "the letter is undone";
    // The refused "x" had put the caret at 5; one unit back is 4, the length of "555-".
    std::int32_t start = 0, end = 0;
    field->GetSelection(start, end);
    EXPECT_EQ(start, 4) << "the caret moves one unit left, back behind the accepted text";
    EXPECT_EQ(end, 4);
    EXPECT_EQ(field->GetMatchState(), 2);
    Type("1234");
    EXPECT_EQ(field->GetMatchState(), 1);
    // Return finishes the edit and applies the format, which is still the default and so changes
    // nothing here.
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(Text(), "555-1234");
    EXPECT_EQ(field->GetMatchState(), 1);
}

TEST_F(RegexText, AnUndoneDeletionMovesTheCaretRight) {
    field->SetMatchPattern("(a+b)");
    field->SetValue(u"aab");
    field->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    // End puts the caret behind the "b", so that the backspace removes that letter and not an "a".
    user.PressKey(ui::kKeyEnd);
    user.PressKey(ui::kKeyBackspace); // "aa" is a prefix of a match: kept
    EXPECT_EQ(Text(), "aa");
    // Setting the value also renews the text that an undone key returns to; from here that is
    // "ab".
    field->SetValue(u"ab");
    field->SetSelection(1, 1);
    user.PressKey(ui::kKeyBackspace); // "b" can start no match
    EXPECT_EQ(Text(), "ab");
    std::int32_t start = 0, end = 0;
    field->GetSelection(start, end);
    // The backspace moved the caret from 1 to 0, so undoing it has to move the caret right, the
    // opposite of undoing a typed letter.
    EXPECT_EQ(start, 1) << "the caret keeps its place in the restored text";
    EXPECT_EQ(end, 1);
}

TEST_F(RegexText, FinishingTheEditRewritesThroughTheFormat) {
    field->SetMatchPattern("([0-9]+)");
    field->SetFormat("\\1.00");
    user.Click(field.get());
    Type("12");
    // A rewrite after each key would turn "1" into "1.00" before the "2" arrives, and the number
    // could not be typed.
    EXPECT_EQ(Text(), "12") << "keystrokes are not rewritten";
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(Text(), "12.00");
    EXPECT_EQ(field->GetMatchState(), 1);
    // The accepted text is the rewritten one, even though "12.00" would not pass the pattern
    // [0-9]+.
    EXPECT_EQ(field->GetLastAcceptedText(), u"12.00");
}

TEST_F(RegexText, ChangingThePatternOrTheFormatRechecksAtOnce) {
    field->SetValue(u"abc");
    EXPECT_EQ(field->GetMatchState(), 1);
    field->SetMatchPattern("[0-9]+");
    EXPECT_EQ(field->GetMatchState(), 3);
    EXPECT_EQ(Text(), "abc") << "a value that does not match is shown as it is";
    field->SetMatchPattern("([a-z]+)");
    // No value is set after this call: the new format alone triggers the rewrite of the text
    // already in the field.
    field->SetFormat("<\\1>");
    EXPECT_EQ(Text(), "<abc>");
}

TEST_F(RegexText, APatternThatDoesNotCompileMatchesNothing) {
    field->SetValue(u"abc");
    // The exception reaches the caller, but the field has already dropped its old pattern: "abc"
    // goes from a full match to state 3.
    EXPECT_THROW(field->SetMatchPattern("([0-9"), boost::regex_error);
    EXPECT_FALSE(field->HasValidPattern());
    EXPECT_EQ(field->GetMatchState(), 3);
    EXPECT_EQ(Text(), "abc");
    user.Click(field.get());
    Type("d");
    // The letter replaces "abc" instead of extending it, as the click has selected the whole text.
    EXPECT_EQ(Text(), "d") << "typing is free, but nothing matches";
    EXPECT_EQ(field->GetMatchState(), 3);
    field->SetValue(u"");
    // The empty text is tested before the pattern, so it gives 2 even while no valid pattern is
    // set.
    EXPECT_EQ(field->GetMatchState(), 2);
    field->SetMatchPattern("[a-z]");
    EXPECT_TRUE(field->HasValidPattern());
}

TEST_F(RegexText, AMatchBeyondTheComplexityBoundIsNoMatch) {
    // Nested repeats over a long text that fails at its end: Boost gives up rather than hang.
    field->SetMatchPattern("(a*)*b");
    // The 40 letters can be divided among the nested repeats in exponentially many ways, and the
    // final "c" rules out every one. Boost reports the abandoned search by an exception, which
    // must not leave SetValue.
    field->SetValue(qircore::UTF8to16(std::string(40, 'a') + "c"));
    EXPECT_EQ(field->GetMatchState(), 3);
}

TEST_F(RegexText, TheStateColoursTheField) {
    // Renders anew on each call, so every probe sees the current state. The point (100, 10) used
    // below lies to the right of the single left-aligned letter and shows the background.
    const auto colour_at = [&](int x, int y) {
        const auto surface = ui::UserSimulator::Render(*field, &supplier, std::nullopt);
        return pn::ReadPixel(*surface->GetImage(), x, y);
    };
    field->SetValue(u"x");
    const pn::ColorRGBA own = field->GetColor(10001);
    EXPECT_NEAR(colour_at(100, 10).blue, own.blue * 255, 1) << "a full match keeps the field's colour";
    // Changing the pattern is enough to recolour the field, with the text still "x". A partial
    // match gives yellow and no match gives red, so the green channel tells the two apart.
    field->SetMatchPattern("x+y");
    const pn::PixelRGBA8 partial = colour_at(100, 10);
    EXPECT_EQ(partial.red, 255);
    EXPECT_EQ(partial.green, 255);
    EXPECT_EQ(partial.blue, 0);
    field->SetMatchPattern("[0-9]");
    const pn::PixelRGBA8 none = colour_at(100, 10);
    EXPECT_EQ(none.red, 255);
    EXPECT_EQ(none.green, 0);
}

} // namespace
