/*
 * Draws a read-only text on one line or wrapped, and tells the layout how large it is. Measuring
 * takes its font from the measuring supplier, drawing from the drawing's own supplier. measure
 * works without a placed width, and measure_vertical then sets the height from the width that was
 * placed. Setters defined here return early when nothing changes, so repeated calls cause no
 * redraw.
 */
#include "qirui/UI_StaticText.hpp"

#include "qirui/UI_ControlParts.hpp"

#include "pennet/Supplier.hpp"

#include <cmath>

namespace qirui::ui {

namespace {

constexpr pennet::ColorRGBA kShadowColor{0, 0, 0, 0.35f};

} // namespace

UI_StaticText::UI_StaticText() = default;

UI_StaticText::UI_StaticText(const UString& value) : mValue(value) {}

UI_StaticText::~UI_StaticText() = default;

void UI_StaticText::SetValue(const UString& value) {
    if (mValue == value) return;
    mValue = value;
    UI_Invalidate();
}

float UI_StaticText::GetTextWidth() const {
    return UI_MakeControlFont(UI_GetMeasuringSupplier(*this), *this)->MeasureTextWidth(mValue);
}

void UI_StaticText::RegisterMnemonicForDisplay(std::int32_t location) {
    if (mMnemonicForDisplay == location) return;
    mMnemonicForDisplay = location;
    UI_Invalidate();
}

void UI_StaticText::SetTextHasShadow(bool shadow) {
    if (mShadow == shadow) return;
    mShadow = shadow;
    UI_Invalidate();
}

void UI_StaticText::SetIsMultiline(bool multiline) {
    if (mMultiline == multiline) return;
    mMultiline = multiline;
    UI_Invalidate();
}

UString UI_StaticText::GetDefaultFontName() {
    return qirui::ui::GetFontName(0);
}

std::vector<UString> UI_StaticText::GetLines(float width) const {
    if (!mMultiline) return {mValue};
    return UI_BreakTextIntoLines(*UI_MakeControlFont(UI_GetMeasuringSupplier(*this), *this), mValue, width);
}

void UI_StaticText::TextControlPropertyChanged() {
    UI_Invalidate();
}

void UI_StaticText::measure(tolvu::extents_t& extents) {
    const pennet::FontP font = UI_MakeControlFont(UI_GetMeasuringSupplier(*this), *this);
    // Each measure character counts as two zeros, so 10 asks for the width of 20 digits whatever
    // the text. Doubling in 64 bits keeps a large count from overflowing.
    const std::int32_t characters = GetMeasureCharacters();
    const double width = characters > 0 ? UI_MeasureZeros(*font, 2 * std::int64_t{characters})
                                        : font->MeasureTextWidth(mValue);
    extents.horizontal.length = UI_CeilLength(width);
    extents.vertical.length = UI_CeilLength(UI_GetLineHeight(*font));
    // Clearing first keeps guides already in the extents from piling up with the new ones.
    extents.horizontal.guide_set.clear();
    extents.vertical.guide_set.clear();
    extents.vertical.guide_set.push_back(UI_CeilLength(font->GetAscent()));
    if (mEmitLabelGuide && !mValue.empty()) extents.horizontal.guide_set.push_back(extents.horizontal.length);
}

// Replaces only the vertical length; the guides are left as they are.
void UI_StaticText::measure_vertical(tolvu::extents_t& extents, const tolvu::place_data_t& placed) {
    const pennet::FontP font = UI_MakeControlFont(UI_GetMeasuringSupplier(*this), *this);
    const float height =
        mMultiline ? font->MeasureWrappedTextHeight(mValue, static_cast<float>(placed.horizontal.length))
                   : UI_GetLineHeight(*font);
    extents.vertical.length = UI_CeilLength(height);
}

void UI_StaticText::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    if (!mValue.empty()) {
        const pennet::FontP font = UI_MakeControlFont(drawing->GetSupplier(), *this);
        const RectT<float> r = UI_GetLocalRectF(false);
        const pennet::ColorRGBA color = UI_GetControlTextColor(*this);
        const auto drawLine = [&](const UString& line, float baseline, std::int32_t truncation,
                                  std::int32_t mnemonic) {
            // The shadow goes first so that the text lies over it.
            if (mShadow)
                UI_DrawTextLine(*drawing, *font, line, {r.x + 1, r.y + 1, r.width, r.height}, baseline + 1,
                                GetTextAlignment(), truncation, kShadowColor);
            UI_DrawTextLine(*drawing, *font, line, r, baseline, GetTextAlignment(), truncation, color,
                            mnemonic);
        };
        if (!mMultiline) {
            drawLine(mValue, GetFontBaseline(font, r), GetTextTruncation(), mMnemonicForDisplay);
        } else {
            const float line = UI_GetLineHeight(*font);
            // With an ascent of 11 and a line height of 14, the baselines fall 11, 25 and 39 below
            // the top.
            float baseline = r.y + font->GetAscent();
            for (const UString& text : UI_BreakTextIntoLines(*font, mValue, r.width)) {
                // The lines are already broken to the width, so none is truncated. The mnemonic's
                // position counts in the whole value, not in one broken line, so -1 is passed.
                drawLine(text, baseline, pennet::kTextTruncationNone, -1);
                baseline += line;
            }
        }
    }
    UI_ControlView::UI_Draw(drawing);
}

bool UI_StaticText::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    // The reference keeps the text alive through both the hover and the change handlers, either of
    // which may release it.
    const boost::intrusive_ptr<UI_Node> keep(this);
    UI_ReportHover(*this, event);
    // Hover is reported before this test, so a disabled text still reports it; only a press that
    // sends the message is taken.
    if (!mControlEvents || !event.IsAction(kMouseActionDown) || !event.IsButton(kMouseButtonPrimary) ||
        !UI_IsEnabled())
        return false;
    SendValueChangedMessage();
    return true;
}

} // namespace qirui::ui
