#pragma once

// A line of text that the user does not edit (labels).

#include "qirui/UI_ControlView.hpp"

#include <cstdint>

namespace qirui::controls {

using ui::RectT;
using ui::UString;

/// Static text, drawn on one line in its font (UI_TextControlBase) at the text alignment,
/// vertically centred, in the default text colour (the disabled one while disabled). It
/// measures as its text: the width rounded up, the font's ascent plus descent rounded up, and
/// a vertical guide at the baseline (the ascent rounded up); with the label guide on, a
/// non-empty text also reports a horizontal guide at its right end, so that labels of a column
/// line up. Taking no pointer events, it lets a press go to its parent.
class UI_StaticText : public ui::UI_ControlView, public ui::UI_TextControlBase {
public:
    explicit UI_StaticText(const UString& text = {});
    ~UI_StaticText() override;

    void SetText(const UString& text);
    UString GetText() const { return GetLabelText(); }

    void UI_SetEmitLabelGuide(bool emit) noexcept { mEmitLabelGuide = emit; }
    bool UI_GetEmitLabelGuide() const noexcept { return mEmitLabelGuide; }

    /// Underlines the character at `location` of the text while the toolkit shows mnemonics;
    /// -1 for none.
    void RegisterMnemonicForDisplay(std::int32_t location);
    std::int32_t GetMnemonicDisplayLocation() const noexcept { return mMnemonicDisplay; }

    /// The width of the text in its font (0 without a draw supplier).
    float MeasureTextWidth() const;

    void UI_Draw(pennet::Pennet* drawing) const override;
    void measure(tolvu::extents_t& extents) override;
    void measure_vertical(tolvu::extents_t& extents, const tolvu::place_data_t& placed) override;
    void TextControlPropertyChanged() override;

private:
    pennet::FontP MakeFont(const pennet::SupplierInterface& supplier) const;

    bool mEmitLabelGuide = false;
    std::int32_t mMnemonicDisplay = -1;
};

} // namespace qirui::controls
