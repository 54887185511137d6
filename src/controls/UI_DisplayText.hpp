#pragma once

// A read-only value with an optional name in front of it, whose name column lines up with the
// name columns of its neighbours.

#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_StaticText.hpp"

#include "values/layout_records.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace qirmirtkiv::controls {

/// Two static texts side by side, the name first, then the value, `gap` pixels apart when the
/// name takes room. Both are children of the control, made and shown by the constructor.
///
/// The control measures itself for the layout engine: the name's width is published as the
/// only horizontal guide (when it is not 0), so that the layout engine lines up the values of
/// display texts in a column, and place puts the value at the guide's solved position. With a
/// character count the value column has the width of twice that many zero digits, whatever the
/// value shows.
class UI_DisplayText : public qirui::ui::UI_ControlView {
public:
    explicit UI_DisplayText(std::int32_t gap);
    ~UI_DisplayText() override;

    /// The width of the value in characters; 0 (the default) or less measures the value's own
    /// text. Takes effect at the next measure.
    void SetCharacters(std::int32_t characters) noexcept { mCharacters = characters; }
    std::int32_t GetCharacters() const noexcept { return mCharacters; }
    std::int32_t GetGap() const noexcept { return mGap; }

    void SetName(const qirui::ui::UString& text);
    void SetValue(const qirui::ui::UString& text);
    const qirui::ui::UString& GetName() const noexcept { return mName->GetValue(); }
    const qirui::ui::UString& GetValue() const noexcept { return mValue->GetValue(); }
    /// The two texts, for their text settings (measure characters, truncation, fonts).
    const boost::intrusive_ptr<qirui::ui::UI_StaticText>& GetNameText() const noexcept { return mName; }
    const boost::intrusive_ptr<qirui::ui::UI_StaticText>& GetValueText() const noexcept { return mValue; }
    /// The name's extents as last measured.
    const tolvu::extents_t& GetNameExtents() const noexcept { return mNameExtents; }

    /// Sets the tooltip on the control and on both texts.
    void UI_SetToolTip(const qirui::ui::UString& text, std::int32_t width) override;

    /// The name measures into `extents` (kept as the name extents); the value measures apart,
    /// on 2 × characters zero digits when characters is above 0 (the value is put back after;
    /// beyond qirui::ui::kMaxMeasuredZeros digits the width of one digit times their number);
    /// the width grows by the value's width plus the gap (only when the name's width is not 0);
    /// the height becomes the larger of the two heights plus 1; a name width other than 0 is
    /// appended to the horizontal guides.
    void measure(tolvu::extents_t& extents) override;
    /// The value measures its height for the width left of `placed` once the name column and
    /// the gap are taken off.
    void measure_vertical(tolvu::extents_t& extents, const tolvu::place_data_t& placed) override;
    /// Places the control, the name at 0 as wide as the first horizontal guide (else its
    /// measured width) and as high as measured, the value right of it and the gap, with the
    /// rest of the width and no horizontal guides.
    void place(const tolvu::place_data_t& placed) override;
    bool UI_DoMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;

private:
    std::int32_t mCharacters = 0;
    boost::intrusive_ptr<qirui::ui::UI_StaticText> mName;
    tolvu::extents_t mNameExtents;
    boost::intrusive_ptr<qirui::ui::UI_StaticText> mValue;
    std::int32_t mGap;
};

} // namespace qirmirtkiv::controls
