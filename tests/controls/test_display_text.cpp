// The display text: measuring name and value with the gap and the name guide, the character
// column, the vertical measure of the value, placing on a solved guide, tooltips and drawing.

#include "platform/qirui/standard_controls_support.hpp"

#include "controls/UI_DisplayText.hpp"

namespace qirui_test {
namespace {

using qirmirtkiv::controls::UI_DisplayText;

using DisplayText = QiruiTest;

TEST_F(DisplayText, MeasureAddsTheValueAndTheGapAndPublishesTheNameWidth) {
    struct Case {
        const char16_t* name;
        const char16_t* value;
        // A positive count reserves two zeros for each character whatever the value is: 5 gives 10
        // zeros, 60 pixels. Zero or less measures the value's own text.
        std::int32_t characters;
        // The gap belongs to the name. It is dropped when the name is empty but kept when only the
        // value is: 30 + 6 = 36.
        std::int32_t gap;
        // The parts are written out as name, gap and value. The largest count must stop at the top
        // of the 32-bit range, since twice that count at 6 pixels each cannot be held.
        std::int32_t width;
        // Holds the name's width without the gap, so a column can agree on one name width and each
        // text adds its own gap after it.
        tolvu::guide_set_t guides;
    } cases[] = {
        // 6 pixels a character, 12 a line.
        {u"Size", u"12 px", 0, 4, 24 + 4 + 30, {24}},
        {u"", u"12 px", 0, 4, 30, {}},            // no name: no gap, no guide
        {u"Size", u"1", 5, 4, 24 + 4 + 60, {24}}, // ten zeros, whatever the value shows
        {u"Width", u"", 0, 6, 30 + 6, {30}},
        {u"", u"12 px", -2, 4, 30, {}},                   // a negative count measures the value
        {u"Size", u"1", 3000, 4, 24 + 4 + 36000, {24}},   // 6000 zeros: one zero's width times their number
        {u"Size", u"1", 2147483647, 4, 2147483647, {24}}, // saturates instead of overflowing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qircore::UTF16to8(c.name) + "/" + qircore::UTF16to8(c.value));
        boost::intrusive_ptr<UI_DisplayText> text = new UI_DisplayText(c.gap);
        text->SetName(c.name);
        text->SetValue(c.value);
        text->SetCharacters(c.characters);
        tolvu::extents_t extents;
        text->measure(extents);
        EXPECT_EQ(extents.horizontal.length, c.width);
        EXPECT_EQ(extents.vertical.length, 13) << "the taller text plus 1";
        EXPECT_EQ(extents.horizontal.guide_set, c.guides);
        // Guards against the zeros used for measuring being left in the value.
        EXPECT_EQ(text->GetValue(), c.value) << "the value is put back";
        // The measured name width is remembered as well as published; placing without a guide
        // falls back on it.
        EXPECT_EQ(text->GetNameExtents().horizontal.length, c.guides.empty() ? 0 : c.guides.front());
    }
}

TEST_F(DisplayText, TheValueMeasuresItsHeightForTheWidthRightOfTheName) {
    boost::intrusive_ptr<UI_DisplayText> text = new UI_DisplayText(4);
    text->SetName(u"Size");
    text->SetValue(u"aaaa bbbb");
    // Without this the value would stay on one line however narrow its column.
    text->GetValueText()->SetIsMultiline(true);
    tolvu::extents_t extents;
    // Measuring comes first, as in a layout pass, because the height depends on the name's width
    // found here.
    text->measure(extents);
    tolvu::place_data_t placed;
    placed.horizontal.length = 58; // 24 for the name, 4 for the gap, 30 (five characters) left
    text->measure_vertical(extents, placed);
    EXPECT_EQ(extents.vertical.length, 24) << "two lines";
    // 100 - 24 - 4 leaves 72, and the nine characters need 54, so one line is enough. The vertical
    // measure does not add the 1 that the first measure adds.
    placed.horizontal.length = 100;
    text->measure_vertical(extents, placed);
    EXPECT_EQ(extents.vertical.length, 12);
}

// Stands in for the layout's solver: the guides given here are the positions a column has already
// agreed on.
tolvu::place_data_t Placed(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                           tolvu::guide_set_t guides) {
    tolvu::place_data_t placed;
    placed.horizontal.position = x;
    placed.horizontal.length = w;
    placed.horizontal.guide_set = std::move(guides);
    placed.vertical.position = y;
    placed.vertical.length = h;
    return placed;
}

TEST_F(DisplayText, ValuesOfAColumnLineUpOnTheSolvedGuide) {
    // "Resolution" is the widest at 10 * 6 = 60, which is the guide a column of these three would
    // settle on.
    const char16_t* names[] = {u"W", u"Width", u"Resolution"};
    std::int32_t y = 0;
    for (const char16_t* name : names) {
        SCOPED_TRACE(qircore::UTF16to8(name));
        boost::intrusive_ptr<UI_DisplayText> text = new UI_DisplayText(4);
        text->SetName(name);
        text->SetValue(u"72");
        tolvu::extents_t extents;
        text->measure(extents);
        // Each text gets the same guide although their own names measure 6, 30 and 60.
        text->place(Placed(10, y, 150, 13, {60}));
        EXPECT_EQ(text->UI_GetLocalRectF(true), (ui::RectT<float>{10, static_cast<float>(y), 150, 13}));
        // The name is stretched to the guide, but it keeps its line height of 12 in a row of 13.
        // Both inner rectangles are relative to the control, so x 10 and the growing y do not show
        // up in them.
        EXPECT_EQ(text->GetNameText()->UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, 60, 12}));
        // The value starts at guide plus gap, 60 + 4 = 64, and takes the rest of the width, 150 -
        // 64 = 86, and the full height.
        EXPECT_EQ(text->GetValueText()->UI_GetLocalRectF(true), (ui::RectT<float>{64, 0, 86, 13}));
        // Moves each row down by its own height, so an inner rectangle that wrongly included y
        // would fail from the second name on.
        y += 13;
    }
}

TEST_F(DisplayText, WithoutAGuideTheNameKeepsItsMeasuredWidth) {
    struct Case {
        const char16_t* name;
        ui::RectT<float> nameRect;
        ui::RectT<float> valueRect;
    } cases[] = {
        {u"Size", {0, 0, 24, 12}, {28, 0, 72, 20}},
        {u"", {0, 0, 0, 12}, {0, 0, 100, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qircore::UTF16to8(c.name));
        boost::intrusive_ptr<UI_DisplayText> text = new UI_DisplayText(4);
        text->SetName(c.name);
        text->SetValue(u"72 dpi");
        tolvu::extents_t extents;
        // Must run before place: with no guide the name's width can only come from this
        // measurement.
        text->measure(extents);
        // The negative x is what a parent with too little room could produce; the width must not
        // shrink by it.
        text->place(Placed(-5, 0, 100, 20, {}));
        EXPECT_EQ(text->UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, 100, 20}))
            << "negative positions count as 0";
        EXPECT_EQ(text->GetNameText()->UI_GetLocalRectF(true), c.nameRect);
        EXPECT_EQ(text->GetValueText()->UI_GetLocalRectF(true), c.valueRect);
    }
}

TEST_F(DisplayText, TheTooltipGoesOnBothTexts) {
    boost::intrusive_ptr<UI_DisplayText> text = new UI_DisplayText(4);
    text->UI_SetToolTip(u"The size in pixels", 0);
    // The control itself is checked along with its two texts, so the tooltip shows wherever the
    // pointer rests on it.
    for (const ui::UI_Node* node : {static_cast<const ui::UI_Node*>(text.get()),
                                    static_cast<const ui::UI_Node*>(text->GetNameText().get()),
                                    static_cast<const ui::UI_Node*>(text->GetValueText().get())}) {
        EXPECT_EQ(node->UI_GetToolTip(), u"The size in pixels");
        EXPECT_EQ(node->UI_GetToolTipWidth(), 0);
    }
}

TEST_F(DisplayText, NameAndValueAreDrawnWhereTheyWerePlaced) {
    boost::intrusive_ptr<UI_DisplayText> text = new UI_DisplayText(4);
    text->SetName(u"Size");
    text->SetValue(u"12 px");
    // Only the value is set to shorten; the name keeps truncation 0 in the expected lines.
    text->GetValueText()->SetTextTruncation(pn::kTextTruncationEndEllipsis);
    tolvu::extents_t extents;
    text->measure(extents);
    // 52 - 24 - 4 leaves 24 for a value that needs 30. "12 " with the ellipsis is four characters,
    // exactly 24. In 13 rows the 12-pixel value is centred, hence its baseline at 9.5 against the
    // name's 9.
    text->place(Placed(0, 0, 52, 13, {}));
    // Only text calls are kept, and the part from " font" to " at " is cut out, so the font's
    // description does not matter to the comparison.
    std::vector<std::string> drawn;
    for (const std::string& line : RecordDrawing(*text, supplier))
        if (line.rfind("DrawText", 0) == 0)
            drawn.push_back(line.substr(0, line.find(" font")) + line.substr(line.find(" at ")));
    // The value column is 24 wide: "12 px" is shortened with an ellipsis.
    EXPECT_EQ(drawn,
              (std::vector<std::string>{
                  "DrawText \"Size\" shown \"Size\" at (0 9) align 0 truncation 0 max 24",
                  "DrawText \"12 px\" shown \"12 \xe2\x80\xa6\" at (28 9.5) align 0 truncation 2 max 24",
              }));
}

} // namespace
} // namespace qirui_test
