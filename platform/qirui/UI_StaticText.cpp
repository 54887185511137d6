#include "qirui/UI_StaticText.hpp"

#include "qirui/UI_NodeManager.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"

#include <cmath>

namespace qirui::controls {

UI_StaticText::UI_StaticText(const UString& text) {
    if (!text.empty()) SetLabelText(text);
}

UI_StaticText::~UI_StaticText() = default;

void UI_StaticText::SetText(const UString& text) {
    SetLabelText(text);
}

void UI_StaticText::RegisterMnemonicForDisplay(std::int32_t location) {
    if (location == mMnemonicDisplay) return;
    mMnemonicDisplay = location;
    UI_Invalidate();
}

void UI_StaticText::TextControlPropertyChanged() {
    UI_Invalidate();
}

pennet::FontP UI_StaticText::MakeFont(const pennet::SupplierInterface& supplier) const {
    pennet::FontP font;
    const UString style = GetFontStyleName();
    font.Reset(supplier, GetFontName(), &style, GetFontSize());
    return font;
}

float UI_StaticText::MeasureTextWidth() const {
    const pennet::SupplierInterface* supplier = UI_GetDrawSupplier();
    return supplier ? MakeFont(*supplier)->MeasureTextWidth(GetLabelText()) : 0;
}

void UI_StaticText::measure(tolvu::extents_t& extents) {
    const pennet::SupplierInterface* supplier = UI_GetDrawSupplier();
    if (!supplier) {
        UI_Node::measure(extents);
        return;
    }
    const pennet::FontP font = MakeFont(*supplier);
    const UString text = GetLabelText();
    extents.horizontal.length = static_cast<std::int32_t>(std::ceil(font->MeasureTextWidth(text)));
    extents.vertical.length = static_cast<std::int32_t>(std::ceil(font->GetAscent() + font->GetDescent()));
    extents.vertical.guide_set.clear();
    extents.vertical.guide_set.push_back(static_cast<std::int32_t>(std::ceil(font->GetAscent())));
    extents.horizontal.guide_set.clear();
    if (mEmitLabelGuide && !text.empty()) extents.horizontal.guide_set.push_back(extents.horizontal.length);
}

void UI_StaticText::measure_vertical(tolvu::extents_t&, const tolvu::place_data_t&) {}

void UI_StaticText::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    const UString text = GetLabelText();
    if (!text.empty()) {
        const pennet::FontP font = MakeFont(drawing->GetSupplier());
        const RectT<float> r = UI_GetLocalRectF(false);
        const auto [alignment, at] = ui::UI_GetPennetTextAlignment(GetTextAlignment(), r, {r.x, 0});
        const float baseline = ui::GetFontBaseline(*font, r);
        const pennet::SolidBrush brush(
            GetColor(IsDisabled() ? GetDefaultTextDisabledColorID() : GetDefaultTextColorID()));
        pennet::SurfaceInterface& surface = drawing->GetSurface();
        surface.DrawText(text, brush, *font, {at.x, baseline}, alignment,
                         static_cast<pennet::TextTruncation>(GetTextTruncation()), r.width);
        if (ui::UI_NodeManager::AreMnemonicsEnabled() && mMnemonicDisplay >= 0 &&
            static_cast<std::size_t>(mMnemonicDisplay) < text.size() &&
            alignment == pennet::kTextAlignmentLeft) {
            const float x0 =
                at.x + font->MeasureTextWidth(std::u16string_view(text).substr(0, mMnemonicDisplay));
            const float x1 =
                at.x + font->MeasureTextWidth(std::u16string_view(text).substr(0, mMnemonicDisplay + 1));
            surface.FillRect({x0, baseline + 1, x1 - x0, 1}, brush.GetColor());
        }
    }
    UI_Node::UI_Draw(drawing);
}

} // namespace qirui::controls
