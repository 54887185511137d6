// The editable popup (type 1) as a combo box: a text field beside its arrow, in a composite row
// with its label; typing, choosing from the menu, measuring and drawing.

#include "interactive_log.hpp"
#include "qirui_test_support.hpp"
#include "standard_controls_support.hpp"

#include "qirui/UI_Composite.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_Popup.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UserSimulator.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;

// Fixture with a three-entry editable popup in a label-and-field row, a simulated user and a log
// of the popup's messages. The entries are Small (0), Medium (1) and Large (2); no value is chosen
// yet, so tests that need a starting text set it themselves.
class ComboBox : public QiruiTest {
protected:
    ComboBox() {
        root->UI_SetLocalRectF({0, 0, 300, 100});
        root->ChildPushBack(row);
        row->UI_SetLocalRectF({10, 10, 200, 21});
        combo->AddItem(u"Small");
        combo->AddItem(u"Medium");
        combo->AddItem(u"Large");
        combo->SetWantsKeyboardFocus(true);
        combo->UI_SetLocalRectF({0, 0, 60, 21});
        row->AddPart(label.get());
        row->AddPart(combo.get(), ui::UI_Composite::kPartAlignFill);
        // Placing comes after both parts are added, since it is what divides the row. It replaces
        // the 60-wide rectangle given to the field above: of the 200 pixels the label takes 30 and
        // a gap takes 4, leaving 166.
        tolvu::place_data_t placed;
        placed.horizontal.position = 10;
        placed.vertical.position = 10;
        placed.horizontal.length = 200;
        placed.vertical.length = 21;
        row->place(placed);
        // The prefix leads each logged line, so a begin message reads "combo begin".
        log.Watch(*combo, "combo ");
    }

    /// A point on the field's text, and one on the arrow, in the combo box's coordinates.
    ui::PointT<float> OnText() const { return {10, 10}; }
    // Asks the popup for its arrow rather than fixing a point, so it follows the width the row
    // gave the field. With the arrow at (150, 0, 16, 21) the point is (158, 10.5).
    ui::PointT<float> OnArrow() const {
        const ui::RectT<float> arrow = combo->GetArrowRect();
        return {arrow.x + arrow.width / 2, arrow.y + arrow.height / 2};
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Composite> row =
        new ui::UI_Composite(tolvu::layout_attributes_placement_t::place_row);
    boost::intrusive_ptr<ui::UI_StaticText> label = new ui::UI_StaticText(u"Size:");
    // The first argument is the type and the second the flag that GetConstructorFlag returns.
    // Editing depends on the type, which is why the flag can be false here.
    boost::intrusive_ptr<ui::UI_Popup> combo = new ui::UI_Popup(1, false);
    ui::UserSimulator user{manager.get()};
    InteractiveLog log;
};

// Both flag values are tried on type 1 and both are editable, while types 0 and 2 are not, even
// when type 0 is given a true flag.
TEST_F(ComboBox, TypeOneIsEditableWhateverItsFlag) {
    EXPECT_TRUE(combo->IsEditable());
    EXPECT_FALSE(combo->GetConstructorFlag());
    EXPECT_TRUE(ui::UI_Popup(1, true).IsEditable());
    EXPECT_FALSE(ui::UI_Popup(0, true).IsEditable());
    EXPECT_FALSE(ui::UI_Popup(2, false).IsEditable());
}

TEST_F(ComboBox, TheRowPlacesLabelAndFieldAndTheUserReachesTheFieldThroughIt) {
    // Fixed metrics: "Size:" is 30 wide and 12 high; the field fills the rest of the row.
    EXPECT_EQ(label->UI_GetLocalRectF(true), (ui::RectT<float>{0, 4, 30, 12}));
    // The field starts after the label's 30 pixels and a gap of 4, and takes 200 - 34 = 166.
    EXPECT_EQ(combo->UI_GetLocalRectF(true), (ui::RectT<float>{34, 0, 166, 21}));
    // The arrow is the last 16 of the field's 166 pixels, hence x = 150, counted from the field's
    // own left edge and not the row's.
    EXPECT_EQ(combo->GetArrowRect(), (ui::RectT<float>{150, 0, 16, 21})) << "own coordinates";
    EXPECT_TRUE(user.ClickAt(combo.get(), OnText()));
    EXPECT_TRUE(combo->UI_HasKeyboardFocus());
    // The typing tests rely on this: a click that brings the focus selects the whole text, so the
    // next character replaces it.
    EXPECT_TRUE(combo->IsAllSelected());
    EXPECT_TRUE(log.Take().empty()) << "taking the focus changes nothing";
}

TEST_F(ComboBox, TypingBeginsContinuesAndReturnCommits) {
    // Gives the field the text "Small", so that there is something for the first typed character
    // to replace.
    combo->SetValue(0);
    user.ClickAt(combo.get(), OnText());
    user.TypeText("Med");
    EXPECT_EQ(combo->GetValueString(), u"Med") << "the first character replaced the selected text";
    EXPECT_EQ(combo->GetValue(), -1) << "no entry has that text";
    user.TypeText("ium");
    EXPECT_EQ(combo->GetValue(), 1) << "the typed text names an entry";
    // One begin for the whole edit, then one continue for each of the six characters. Commit
    // messages are absent until Return.
    EXPECT_EQ(log.Take(), (Lines{"combo begin", "combo continue", "combo continue", "combo continue",
                                 "combo continue", "combo continue", "combo continue"}));
    EXPECT_TRUE(user.PressKey(ui::kKeyReturn));
    // The commit closes the interactive change first and sends the plain change after it.
    EXPECT_EQ(log.Take(), (Lines{"combo finish", "combo changed"}));
    EXPECT_FALSE(user.PressKey(ui::kKeyReturn)) << "a Return with nothing typed is left to others";

    // Free text, then the focus leaves: that commits too.
    user.TypeText("x");
    // The backspace removes the "x" just typed, so the text is "Medium" again, but it still counts
    // as a step of the same change. Nothing is selected after the Return, so "Huge" is appended
    // instead of replacing the text.
    user.PressKey(ui::kKeyBackspace);
    user.TypeText("Huge");
    EXPECT_EQ(combo->GetValueString(), u"MediumHuge");
    combo->UI_LoseKeyboardFocus();
    EXPECT_EQ(combo->GetValue(), -1);
    const Lines lines = log.Take();
    // One begin, six continues (x, backspace, H, u, g, e), then finish and changed from losing the
    // focus.
    ASSERT_EQ(lines.size(), 1u + 6u + 2u);
    EXPECT_EQ(lines.front(), "combo begin");
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"combo finish", "combo changed"}));
}

// Escape restores both the text and the index. Typing "Tiny" had replaced "Large", which is entry
// 2.
TEST_F(ComboBox, EscapePutsBackTheTextTheTypingStartedFrom) {
    combo->SetValue(2);
    user.ClickAt(combo.get(), OnText());
    user.TypeText("Tiny");
    EXPECT_TRUE(user.PressKey(ui::kKeyEscape));
    EXPECT_EQ(combo->GetValueString(), u"Large");
    EXPECT_EQ(combo->GetValue(), 2);
    const Lines lines = log.Take();
    // The restored text is itself a continue step. The log ends with finish and no "combo changed"
    // after it, unlike a commit by Return.
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"combo continue", "combo finish"}))
        << "the change ends with the text put back";
}

TEST_F(ComboBox, TheMaximumCharactersStopTypingButNotCode) {
    combo->SetMaximumCharacters(4);
    user.ClickAt(combo.get(), OnText());
    // The field starts empty, so four of the seven characters fit. The log below has one begin and
    // four continues, nothing for "est".
    user.TypeText("Largest");
    EXPECT_EQ(combo->GetValueString(), u"Larg");
    EXPECT_EQ(log.Take(),
              (Lines{"combo begin", "combo continue", "combo continue", "combo continue", "combo continue"}))
        << "a character past the maximum changes nothing and tells nobody";
    // Deleting makes room under the limit: "Larg" becomes "Lar", and one more character is
    // accepted.
    user.PressKey(ui::kKeyBackspace);
    user.TypeText("e");
    EXPECT_EQ(combo->GetValueString(), u"Lare");
    // Eleven characters are kept whole although the maximum is still 4.
    combo->SetValueString(u"Extra large", true);
    EXPECT_EQ(combo->GetValueString(), u"Extra large");
}

TEST_F(ComboBox, TheArrowOpensTheMenuAndAChoiceNotifies) {
    // The choice has to be set up before the click, because the menu opens and is answered while
    // ClickAt is running.
    user.ChooseMenuItem(u"Large");
    EXPECT_TRUE(user.ClickAt(combo.get(), OnArrow()));
    ASSERT_EQ(user.GetShownMenus().size(), 1u);
    EXPECT_EQ(user.GetShownMenus()[0].size(), 3u);
    EXPECT_EQ(combo->GetValue(), 2);
    EXPECT_EQ(combo->GetValueString(), u"Large");
    // One choice gives a whole change, from begin to the plain message, all within the click.
    EXPECT_EQ(log.Take(), (Lines{"combo begin", "combo continue", "combo finish", "combo changed"}));

    // Typing, then the arrow: the typed text is committed before the menu opens.
    user.ClickAt(combo.get(), OnText());
    user.TypeText("Free");
    // Drops the lines of the typing, so the check below sees just what the click on the arrow
    // sends.
    log.Take();
    user.DismissMenu();
    user.ClickAt(combo.get(), OnArrow());
    // These two lines belong to the typed text "Free". The dismissed menu adds no begin of its
    // own.
    EXPECT_EQ(log.Take(), (Lines{"combo finish", "combo changed"})) << "a dismissed menu chooses nothing";
    EXPECT_EQ(combo->GetValueString(), u"Free");
    EXPECT_EQ(combo->GetValue(), -1);
}

TEST_F(ComboBox, SettersCalledFromCodeNotifyNobody) {
    combo->SetValue(1);
    EXPECT_EQ(combo->GetValueString(), u"Medium");
    combo->SetValueString(u"Large", true);
    EXPECT_EQ(combo->GetValue(), 2) << "a text that names an entry selects it";
    combo->SetValueString(u"Free text", true);
    EXPECT_EQ(combo->GetValue(), -1);
    EXPECT_EQ(combo->GetValueString(), u"Free text");
    // The field holds nine characters at this point. Lowering the maximum to 3 does not shorten
    // them, as the text check further down shows.
    combo->SetMaximumCharacters(3);
    combo->SetSuppressFocusDrawing(true);
    // Removing the entries and adding another leaves the text alone too, since the text need not
    // name an entry.
    combo->DeleteAllItems();
    combo->AddItem(u"One");
    combo->SetValue(-1);
    EXPECT_EQ(combo->GetValueString(), u"Free text") << "choosing none keeps the text";
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ComboBox, TheRecommendedSizeOfTheFace) {
    // Fixed metrics: 6 pixels a character at every size, lines 12 high.
    std::vector<ui::UI_PopupItem> items(2);
    items[0].text = u"Medium";                    // 36
    items[1].text = u"Small";                     // 30
    combo->SetValueString(u"Extra large", false); // 66
    // A zero means no limit: no least width, no cap and no least height. The first three cases
    // measure the items passed in, not the combo box's value; fitText adds the value string as one
    // more candidate. So the widest text is 36 without it and 66 with it.
    const struct {
        const char* what;
        float initial, maximum, height, icons;
        ui::PointT<float> offset;
        bool fitText;
        ui::PointT<float> size;
    } cases[] = {
        {"the widest entry, the insets and the arrow", 0, 0, 0, 0, {}, false, {36 + 6 + 16, 12 + 8}},
        {"the initial width as the least", 60, 0, 0, 0, {}, false, {60, 20}},
        {"the icon column and the content offset add",
         0,
         0,
         0,
         15,
         {1, 1},
         false,
         {36 + 6 + 16 + 15 + 1, 21}},
        {"the value string counts as a text", 0, 0, 0, 0, {}, true, {66 + 6 + 16, 20}},
        {"the maximum width caps it", 0, 50, 0, 0, {}, true, {50, 20}},
        {"the given height as the least", 0, 0, 24, 0, {}, false, {58, 24}},
    };
    // Each size is the widest text plus 6 for the insets and 16 for the arrow, by 12 plus 8. The
    // limits then apply: 58 is raised to an initial 60, and 88 is cut to a maximum of 50.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(combo->UI_GetRecommendedSize(&supplier, items, 11, c.initial, c.maximum, c.height, c.icons,
                                               c.offset, true, c.fitText),
                  c.size);
    }
}

TEST_F(ComboBox, IconColumnAndContentOffset) {
    EXPECT_EQ(combo->GetIconColumnWidth(), 0) << "text entries only";
    // A single entry with a colour is enough to give the whole menu an icon column.
    combo->AddItem(u"Red", pn::ColorRGBA{1, 0, 0, 1});
    EXPECT_EQ(combo->GetIconColumnWidth(), ui::UI_Popup::kIconWidth + ui::UI_Popup::kTextInset);
    const std::int32_t column = 20;
    combo->SetIconMenuParameter(1, &column);
    EXPECT_EQ(combo->GetIconColumnWidth(), 20) << "the icon menu's own column wins";

    EXPECT_EQ(combo->GetContentOffset(), (ui::PointT<float>{0, 0}));
    ui::PointT<float> whileOpen;
    // The offset has to be read from inside the handler, because it is back to zero by the time
    // DoPopupMenu returns.
    manager->SetContextMenuHandler(
        [&](const qirui::utility::OS_Menu&, ui::UI_Node*, const ui::PointT<float>&) {
            whileOpen = combo->GetContentOffset();
            return 0;
        });
    combo->DoPopupMenu({});
    EXPECT_EQ(whileOpen, (ui::PointT<float>{1, 1})) << "the face moves while the menu is open";
    EXPECT_EQ(combo->GetContentOffset(), (ui::PointT<float>{0, 0}));
}

// The lines of `log` that start with `prefix`.
Lines Starting(const Lines& log, const std::string& prefix) {
    Lines out;
    // Searching backwards from position 0 can match just at the start of the line, so a prefix
    // found further in does not count. The order of the lines is kept.
    std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                 [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    return out;
}

TEST_F(ComboBox, TheFieldDrawsItsTextAlignedAndTruncatedWithCaretAndFocusOutline) {
    combo->SetValueString(u"Medium", true);
    combo->SetTextAlignment(2);
    combo->SetTextTruncation(1);
    const std::string accent = ColorText(*combo, ui::kControlAccentColorID);
    // The field runs from the inset to the inset before the arrow: 3 to 166 - 16 - 3 = 147.
    Lines text = Starting(RecordDrawing(*combo, supplier), "DrawText");
    ASSERT_EQ(text.size(), 1u);
    // Alignment 2 puts the text's right end at 147. The baseline is 13.5: a 12-high line centred
    // in 21 starts at 4.5, and its ascent is 9. The maximum width is 147 - 3 = 144.
    EXPECT_NE(text[0].find("at (147 13.5) align 2 truncation 1 max 144"), std::string::npos) << text[0];

    user.ClickAt(combo.get(), OnText());
    // This local hides the fixture's message log for the rest of the test; here it holds drawing
    // commands.
    Lines log = RecordDrawing(*combo, supplier);
    // "Medium" is 36 wide and ends at 147, so its selection starts at 111.
    EXPECT_EQ(Starting(log, "FillRect (111 2 36 17) " + accent).size(), 1u) << "the selected text";
    // Half a pixel in from the 166 by 21 field, so a one-pixel line covers whole pixels.
    EXPECT_EQ(Starting(log, "StrokeRect (0.5 0.5 165 20) " + accent).size(), 1u) << "the focus outline";

    // Typing replaces the selection and leaves a caret. With right alignment the text still ends
    // at 147, so the caret stands there whatever the text's length.
    user.TypeText("Tall");
    log = RecordDrawing(*combo, supplier);
    const std::string ink = ColorText(*combo, ui::kControlTextColorID);
    EXPECT_EQ(Starting(log, "FillRect (147 3 1 15) " + ink).size(), 1u) << "the caret after the text";
    // The field keeps the focus; just its outline goes.
    combo->SetSuppressFocusDrawing(true);
    EXPECT_TRUE(Starting(RecordDrawing(*combo, supplier), "StrokeRect (0.5 0.5 165 20) " + accent).empty());

    // Without truncation the text is clipped to the field, off the arrow.
    combo->SetTextTruncation(0);
    log = RecordDrawing(*combo, supplier);
    // The clip must come directly before the text to have effect on it. The assertions make sure a
    // next line exists before it is read.
    const auto clip = std::find(log.begin(), log.end(), "ClipToPath [R 3 0 144 21]");
    ASSERT_NE(clip, log.end());
    ASSERT_LT(clip + 1, log.end());
    EXPECT_EQ((clip + 1)->rfind("DrawText", 0), 0u);
    combo->SetTextTruncation(1);

    // A long text is cut at the end, within the field.
    combo->SetValueString(u"A text far too long for a field of this width", false);
    // The text has 45 characters, so it would be 270 wide where 144 are available.
    text = Starting(RecordDrawing(*combo, supplier), "DrawText");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_NE(text[0].find("truncation 1 max 144"), std::string::npos) << text[0];
}

// The pixel of `color` as an 8-bit surface stores an opaque colour.
pn::PixelRGBA8 Pixel(const pn::ColorRGBA& color) {
    // Rounds to the nearest step, so 0.5 becomes 128. Channels must lie within 0 to 1 to fit a
    // byte; the colour's own alpha is ignored and 255 stored.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
    return {byte(color.red), byte(color.green), byte(color.blue), 255};
}

TEST_F(ComboBox, TheFocusedFieldRendersItsOutlineInTheAccentColour) {
    combo->SetValueString(u"Medium", true);
    const pn::PixelRGBA8 frame = Pixel(combo->GetColor(ui::kControlFrameColorID));
    const pn::PixelRGBA8 accent = Pixel(combo->GetColor(ui::kControlAccentColorID));
    // If the two colours were equal, the pixel checks could not tell a focused field from an
    // unfocused one.
    ASSERT_NE(frame, accent);
    EXPECT_EQ(pn::ReadPixel(*ui::UserSimulator::Render(*combo, &supplier)->GetImage(), 0, 10), frame);
    user.ClickAt(combo.get(), OnText());
    const auto focused = ui::UserSimulator::Render(*combo, &supplier);
    // The picture is written for viewing; the checks read the image in memory.
    focused->WriteToPNG(::testing::TempDir() + "combo_box_focused.png");
    EXPECT_EQ(pn::ReadPixel(*focused->GetImage(), 0, 10), accent);
    // Column 165 is the last of the field's 166, so the outline is checked at both sides, the
    // arrow's included.
    EXPECT_EQ(pn::ReadPixel(*focused->GetImage(), 165, 10), accent);
}

} // namespace
} // namespace qirui_test
