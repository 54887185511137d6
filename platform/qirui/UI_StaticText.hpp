#pragma once

// A text the user reads and does not edit: labels and static texts.

#include "qirui/UI_ControlView.hpp"

#include <cstdint>
#include <vector>

namespace qirui::ui {

/// Shows its value in the control's font (UI_TextControlBase), in the theme's text colour (the
/// disabled one while not enabled). A single-line text is one line centred vertically in the
/// control, aligned horizontally (SetAlignment) and shortened to the control's width by the
/// text truncation; a multi-line text is broken into lines at the control's width
/// (UI_BreakTextIntoLines) and drawn from the top. With a shadow each line is first drawn one
/// pixel right and down in black at alpha 0.35.
///
/// Layout: measure gives the width of the value (of twice the measure characters in zero
/// digits when SetMeasureCharacters gave a count), rounded up, and one line's height rounded up,
/// and the baseline of that line (the ascent, rounded up) as the only vertical guide; the
/// horizontal guides are cleared, except that with the label guide on a text that is not empty
/// reports one at its right end (its measured width), so labels of a column line up. measure_vertical gives a
/// multi-line text the height of its value wrapped at the placed width, a single-line text one line; place is
/// the node's.
///
/// Setters called from code notify nobody. With control events on (SetEnableControlEvents) a
/// press of the primary button on the text sends a UI_ControlChangedMessage to the change
/// handlers (a label's click); every pointer event is reported to the hover handlers.
class UI_StaticText : public UI_ControlView, public UI_TextControlBase {
public:
    UI_StaticText();
    explicit UI_StaticText(const UString& value);
    ~UI_StaticText() override;

    /// The text shown; invalidates on a change.
    void SetValue(const UString& value);
    const UString& GetValue() const noexcept { return mValue; }
    /// The width of the value in the control's font (not rounded).
    float GetTextWidth() const;

    /// The horizontal alignment of the text (ControlAlignment): the text alignment of the
    /// control's text part.
    void SetAlignment(std::int32_t alignment) { SetTextAlignment(alignment); }
    std::int32_t GetAlignment() const noexcept { return GetTextAlignment(); }

    /// The position in the value of the character to underline as a mnemonic (a label showing
    /// another control's mnemonic); -1 for none, the default. Underlined only while the node
    /// manager shows mnemonics.
    void RegisterMnemonicForDisplay(std::int32_t location);
    std::int32_t GetMnemonicForDisplay() const noexcept { return mMnemonicForDisplay; }

    void SetTextHasShadow(bool shadow);
    bool GetTextHasShadow() const noexcept { return mShadow; }
    /// False by default.
    void SetIsMultiline(bool multiline);
    bool GetIsMultiline() const noexcept { return mMultiline; }
    /// False by default.
    void UI_SetEmitLabelGuide(bool emit) noexcept { mEmitLabelGuide = emit; }
    bool UI_GetEmitLabelGuide() const noexcept { return mEmitLabelGuide; }
    /// False by default.
    void SetEnableControlEvents(bool enable) noexcept { mControlEvents = enable; }
    bool GetEnableControlEvents() const noexcept { return mControlEvents; }

    /// The interface font's name (font kind 0 of the current theme).
    static UString GetDefaultFontName();

    /// The lines the value is drawn in at `width` (one line, the value, when single-line).
    std::vector<UString> GetLines(float width) const;

    UString GetLabelText() const override { return mValue; }
    void TextControlPropertyChanged() override;

    void measure(tolvu::extents_t& extents) override;
    void measure_vertical(tolvu::extents_t& extents, const tolvu::place_data_t& placed) override;
    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;

private:
    UString mValue;
    std::int32_t mMnemonicForDisplay = -1;
    bool mShadow = false;
    bool mMultiline = false;
    bool mControlEvents = false;
    bool mEmitLabelGuide = false;
};

} // namespace qirui::ui
