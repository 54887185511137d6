#include "qirui/UI_RadioButton.hpp"

#include "pennet/Image.hpp"
#include "pennet/Surface.hpp"

#include <cmath>

namespace qirui::controls {

UI_RadioButton::UI_RadioButton() = default;
UI_RadioButton::~UI_RadioButton() = default;

void UI_RadioButton::SetValue(std::int32_t value) {
    if (value == mValue) return;
    mValue = value;
    UI_Invalidate();
}

void UI_RadioButton::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    const DrawButtonParameters at = MakeDrawButtonParameters();
    Draw(drawing, DrawButtonParameters(at.GetState(), at.GetDrawContainer() || IsOn(), IsOn(), at.GetRect(),
                                       at.GetColorChangeMap(), at.GetTheme()));
    UI_Node::UI_Draw(drawing);
}

void UI_RadioButton::Clicked(ModifierFlags modifiers) {
    SetValue(kValueOn);
    SendButtonChangedMessage(modifiers);
}

UI_ImageRadioButton::UI_ImageRadioButton() = default;
UI_ImageRadioButton::~UI_ImageRadioButton() = default;

const pennet::ImageInterface* UI_ImageRadioButton::GetImageForState(ControlStateFlags state) const {
    if (!mSupply) return nullptr;
    ui::UI_PictureSupplyMessage message(state, const_cast<UI_ImageRadioButton*>(this));
    mSupply(&message);
    return message.GetImage();
}

void UI_ImageRadioButton::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    UI_RadioButton::UI_Draw(drawing);
    ControlStateFlags state = GetControlState(true);
    if (IsOn()) state.Set(ui::kControlStatePressed);
    const pennet::ImageInterface* image = GetImageForState(state);
    if (!image) return;
    RectT<float> r = UI_GetLocalRectF(false);
    if (GetDownState()) {
        r.x += GetDownOffset().x;
        r.y += GetDownOffset().y;
    }
    const float x = std::floor(r.x + (r.width - static_cast<float>(image->GetWidth())) / 2);
    const float y = std::floor(r.y + (r.height - static_cast<float>(image->GetHeight())) / 2);
    drawing->GetSurface().DrawImage(*image, {x, y}, IsDisabled() ? 0.45f : 1.0f);
}

} // namespace qirui::controls
