/*
 * Lays out and draws a path field with a button beside it, and turns a user click into a file
 * dialog run. Measuring, layout and drawing all take their font from PickerFont and the field
 * width from FieldWidth, so the size asked for agrees with the rectangles drawn later. A click
 * builds a request from the current settings, stores the dialog's answer through SetValue and only
 * then notifies the handlers.
 */
#include "qirui/UI_FilePicker.hpp"

#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_ControlParts.hpp"

#include "pennet/Surface.hpp"

#include <algorithm>

namespace qirui::ui {

namespace {

pennet::FontP PickerFont(const pennet::SupplierInterface& supplier, const UI_Node& node) {
    return UI_MakeFont(supplier, GetFontName(0), UString(), node.GetThemeFontSize(0));
}

} // namespace

UI_FilePicker::UI_FilePicker(const UString& pickName, std::int32_t characters)
    : mPickName(pickName), mCharacters(std::max(0, characters)) {}

UI_FilePicker::~UI_FilePicker() = default;

void UI_FilePicker::SetValue(const UString& path) {
    UI_ChangeProperty(*this, mPath, path);
}

FileDialogRequest UI_FilePicker::GetDialogRequest() const {
    const bool known = pickType == kFileDialogFolder || pickType == kFileDialogSave;
    return {known ? pickType : kFileDialogOpen, mTitle, mFilters, mPath};
}

UString UI_FilePicker::ButtonText() const {
    return mPickName.empty() ? UString(u"...") : mPickName;
}

// The margins are added even for 0 characters, so the field then still asks for 2 * 4 = 8.
float UI_FilePicker::FieldWidth(const pennet::FontInterface& font) const {
    return static_cast<float>(UI_MeasureZeros(font, mCharacters)) + 2 * kGap;
}

RectT<float> UI_FilePicker::GetFieldRect() const {
    const RectT<float> r = UI_GetLocalRectF(false);
    const float width = FieldWidth(*PickerFont(UI_GetMeasuringSupplier(*this), *this));
    return {0, 0, std::min(width, r.width), r.height};
}

// The field has priority when space is short. With a field of 80, a control 100 wide leaves the
// button 16 from x = 84; one 82 wide leaves it 0, and UI_Draw then skips it.
RectT<float> UI_FilePicker::GetButtonRect() const {
    const RectT<float> r = UI_GetLocalRectF(false);
    const RectT<float> field = GetFieldRect();
    const float left = std::min(r.width, field.width + kGap);
    return {left, 0, r.width - left, r.height};
}

void UI_FilePicker::measure(tolvu::extents_t& extents) {
    const pennet::FontP font = PickerFont(UI_GetMeasuringSupplier(*this), *this);
    const double button = font->MeasureTextWidth(ButtonText()) + 2 * kButtonMargin;
    extents.horizontal.length = UI_CeilLength(FieldWidth(*font) + kGap + button);
    extents.vertical.length = UI_CeilLength(UI_GetLineHeight(*font) + 8);
}

void UI_FilePicker::UserClicked(ModifierFlags) {
    // The dialog and the change handlers run outside code that may drop the last reference to this
    // control, so a local one holds it until the method returns.
    const boost::intrusive_ptr<UI_FilePicker> keep(this);
    UString chosen;
    if (!RunFileDialog(GetDialogRequest(), chosen)) return;
    SetValue(chosen);
    SendValueChangedMessage();
}

void UI_FilePicker::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const pennet::FontP font = PickerFont(drawing->GetSupplier(), *this);
    const pennet::ColorRGBA textColor = UI_GetControlTextColor(*this);

    const RectT<float> field = GetFieldRect();
    if (field.width > 0 && field.height > 0) {
        surface.FillRect(field, GetColor(skins::core::utilities::GetContentBackgroundColorID()));
        // A stroke 1 wide is centred on its path, so the half-pixel inset puts it on whole pixels:
        // a field 100 wide is stroked from 0.5 to 99.5 and inked from 0 to 100.
        surface.StrokeRect({field.x + 0.5f, field.y + 0.5f, std::max(0.0f, field.width - 1),
                            std::max(0.0f, field.height - 1)},
                           GetColor(kControlFrameColorID), 1);
        const RectT<float> text{field.x + kGap, field.y, std::max(0.0f, field.width - 2 * kGap),
                                field.height};
        UI_DrawTextLine(*drawing, *font, mPath, text, GetFontBaseline(font, text), kControlAlignmentLeft,
                        pennet::kTextTruncationPathEllipsis, textColor);
    }

    const RectT<float> button = GetButtonRect();
    if (button.width > 0 && button.height > 0) {
        UI_Button::DrawButtonFrame(drawing, *this, DrawButtonParameters(GetControlState(), button));
        UI_DrawTextLine(*drawing, *font, ButtonText(), button, GetFontBaseline(font, button),
                        kControlAlignmentCenter, pennet::kTextTruncationEndEllipsis, textColor);
    }
    UI_PressableControl::UI_Draw(drawing);
}

} // namespace qirui::ui
