/*
 * Measures and places a name text and a value text as the two children of one control. The layout
 * passes depend on each other: measure stores the name's extents, and measure_vertical and place
 * read them back, so measure has to run first. The gap counts only while the name column has a
 * width, and all three passes apply that same rule.
 */
#include "controls/UI_DisplayText.hpp"

#include "qirui/UI_ControlParts.hpp"

#include <algorithm>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;

UI_DisplayText::UI_DisplayText(std::int32_t gap)
    : mName(new ui::UI_StaticText()), mValue(new ui::UI_StaticText()), mGap(gap) {
    ChildPushBack(mName);
    ChildPushBack(mValue);
    mName->UI_Show(true);
    mValue->UI_Show(true);
}

UI_DisplayText::~UI_DisplayText() = default;

void UI_DisplayText::SetName(const ui::UString& text) {
    mName->SetValue(text);
}

void UI_DisplayText::SetValue(const ui::UString& text) {
    mValue->SetValue(text);
}

void UI_DisplayText::UI_SetToolTip(const ui::UString& text, std::int32_t width) {
    ui::UI_ControlView::UI_SetToolTip(text, width);
    mName->UI_SetToolTip(text, width);
    mValue->UI_SetToolTip(text, width);
}

void UI_DisplayText::measure(tolvu::extents_t& extents) {
    mName->measure(extents);
    // Copied before the value's width is added below, because the later passes need the size of
    // the name alone.
    mNameExtents = extents;

    tolvu::extents_t value;
    // Doubled in 64 bits, since 2 x 2,000,000,000 characters would overflow a 32-bit integer. With
    // 3 characters the column is 6 zeros wide.
    const std::int64_t zeros = 2 * std::int64_t{mCharacters};
    if (zeros > 0 && zeros <= ui::kMaxMeasuredZeros) {
        // The column is as wide as the zeros, whatever the value shows now.
        const ui::UString shown = mValue->GetValue();
        mValue->SetValue(ui::UString(static_cast<std::size_t>(zeros), u'0'));
        mValue->measure(value);
        mValue->SetValue(shown);
    } else {
        mValue->measure(value);
        if (zeros > 0) {
            // Too many to write out: the width of one zero times their number.
            const auto font = ui::UI_MakeControlFont(ui::UI_GetMeasuringSupplier(*mValue), *mValue);
            // Only the width is replaced; the height still comes from the value's own text
            // measured above.
            value.horizontal.length = ui::UI_CeilLength(ui::UI_MeasureZeros(*font, zeros));
        }
    }

    const std::int32_t nameWidth = mNameExtents.horizontal.length;
    const std::int32_t gap = nameWidth != 0 ? mGap : 0;
    // At this point the length holds the name's width. Name 40, gap 5 and value 30 give 75; with
    // an empty name the gap drops out and the result is 30.
    extents.horizontal.length =
        ui::UI_AddLengths(extents.horizontal.length, std::int64_t{value.horizontal.length} + gap);
    extents.vertical.length =
        ui::UI_AddLengths(std::max(mNameExtents.vertical.length, value.vertical.length), 1);
    if (nameWidth != 0) extents.horizontal.guide_set.push_back(nameWidth);
}

void UI_DisplayText::measure_vertical(tolvu::extents_t& extents, const tolvu::place_data_t& placed) {
    tolvu::place_data_t rest = placed;
    const std::int32_t nameWidth = mNameExtents.horizontal.length;
    // With 200 placed, a name of 40 and a gap of 5, the value is measured for a width of 155.
    rest.horizontal.length =
        ui::UI_AddLengths(rest.horizontal.length, -(std::int64_t{nameWidth} + (nameWidth != 0 ? mGap : 0)));
    mValue->measure_vertical(extents, rest);
}

void UI_DisplayText::place(const tolvu::place_data_t& placed) {
    ui::UI_ControlView::place(placed);

    const std::int32_t nameWidth = placed.horizontal.guide_set.empty() ? mNameExtents.horizontal.length
                                                                       : placed.horizontal.guide_set.front();
    tolvu::place_data_t name;
    name.horizontal.position = 0;
    name.horizontal.length = nameWidth;
    name.vertical.position = 0;
    name.vertical.length = mNameExtents.vertical.length;
    mName->place(name);

    // With a guide at 60, a gap of 5 and a placed width of 200, the value starts at 65 and gets
    // 135.
    const std::int32_t offset = ui::UI_AddLengths(nameWidth, nameWidth != 0 ? mGap : 0);
    tolvu::place_data_t value = placed;
    value.horizontal.position = offset;
    value.horizontal.length = ui::UI_AddLengths(placed.horizontal.length, -std::int64_t{offset});
    value.vertical.position = 0;
    // The guide belongs to the name column, so it is not handed on to the value text.
    value.horizontal.guide_set.clear();
    mValue->place(value);
}

bool UI_DisplayText::UI_DoMouseEvent(ui::UI_Node*, const ui::MouseEvent& event) {
    // Keeps the control alive should the hover report release the last other reference.
    const boost::intrusive_ptr<ui::UI_Node> keep(this);
    ui::UI_ReportHover(*this, event);
    return false;
}

} // namespace qirmirtkiv::controls
