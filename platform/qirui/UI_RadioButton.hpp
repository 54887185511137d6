#pragma once

// Radio buttons: UI_RadioButton (a button with an on and an off value) and
// UI_ImageRadioButton (a radio button that shows a picture its image supply function gives).

#include "qirui/UI_Button.hpp"
#include "qirui/UI_Messages.hpp"

#include <cstdint>

namespace qirui::controls {

/// A button that is on or off. Clicking it turns it on (a radio button is turned off by code,
/// when another one is chosen), then sends the button-changed message. SetValue sends nothing.
class UI_RadioButton : public UI_Button {
public:
    static constexpr std::int32_t kValueOff = 0;
    static constexpr std::int32_t kValueOn = 1;

    UI_RadioButton();
    ~UI_RadioButton() override;

    /// kValueOn or kValueOff (any other value counts as on); invalidates on a change.
    void SetValue(std::int32_t value);
    std::int32_t GetValue() const noexcept { return mValue; }
    bool IsOn() const noexcept { return mValue != kValueOff; }

    /// The frame (selected while on), then the label.
    void UI_Draw(pennet::Pennet* drawing) const override;

protected:
    void Clicked(ModifierFlags modifiers) override;

private:
    std::int32_t mValue = kValueOff;
};

/// A radio button showing a picture: at each drawing its image supply function is asked, with
/// a UI_PictureSupplyMessage of the control state (value on counts as pressed), for the image,
/// which is drawn centred (moved by the down offset while held).
class UI_ImageRadioButton : public UI_RadioButton {
public:
    UI_ImageRadioButton();
    ~UI_ImageRadioButton() override;

    void SetImageSupplyFunction(const ui::UI_PictureSupplyFunction& supply) { mSupply = supply; }
    const ui::UI_PictureSupplyFunction& GetImageSupplyFunction() const noexcept { return mSupply; }
    /// The supply function's image for `state`, or null (no function, or it gave none).
    const pennet::ImageInterface* GetImageForState(ControlStateFlags state) const;

    void UI_Draw(pennet::Pennet* drawing) const override;

private:
    ui::UI_PictureSupplyFunction mSupply;
};

} // namespace qirui::controls
