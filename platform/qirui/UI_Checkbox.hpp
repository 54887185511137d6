#pragma once

// Checkboxes: UI_Checkbox (a box with a mark and a text) and UI_ImageCheckbox (a picture that
// is on or off).

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_PressableControl.hpp"

#include <cstdint>

namespace qirui::ui {

/// The state of a checkbox. Values outside the three count as unchecked.
enum CheckboxValue : std::int32_t {
    kCheckboxValueUnchecked = 0,
    kCheckboxValueChecked = 1,
    kCheckboxValueMixed = 2, ///< the third state: some of several things are on
};

/// A checkbox: a square box of GetDefaultCheckSize() at the left, centred vertically, and its
/// text after it (GetDefaultCheckSize() + 4 from the left, one line in the control's font,
/// shortened with an ellipsis, its mnemonic underlined while mnemonics are shown). Checked
/// shows a mark, the third state and an unknown value (SetValueUnknown) a bar.
///
/// A click by the user (UI_PressableControl: pointer, space key, Press) moves the value on:
/// unchecked or unknown to checked; checked to the third state with tri-state on, else to
/// unchecked; the third state to unchecked with tri-state on, else to checked. The value is then
/// known, the control redraws and its change handlers get a UI_ControlChangedMessage. The
/// setters called from code notify nobody.
class UI_Checkbox : public UI_PressableControl, public UI_TextControlBase {
public:
    UI_Checkbox();
    ~UI_Checkbox() override;

    CheckboxValue GetValue() const noexcept { return mValue; }
    /// Also makes the value known; invalidates on a change.
    void SetValue(CheckboxValue value);
    /// The "no single value" state: GetValue keeps the last value, IsValueKnown is false.
    void SetValueUnknown() override;
    /// Whether the user's clicks pass through the third state; off by default.
    void SetTriState(bool triState) noexcept { mTriState = triState; }
    bool IsTriState() const noexcept { return mTriState; }

    /// Invalidates on a change.
    void SetText(const UString& text);
    const UString& GetText() const noexcept { return mText; }

    /// The side of the box: 13.
    static float GetDefaultCheckSize() noexcept { return 13; }

    UString GetLabelText() const override { return mText; }
    /// The text's rectangle: right of the box and its gap, the control's height.
    RectT<float> GetLabelTextRect() const override;
    void TextControlPropertyChanged() override;

    void UI_Draw(pennet::Pennet* drawing) const override;

protected:
    void UserClicked(ModifierFlags modifiers) override;

private:
    CheckboxValue mValue = kCheckboxValueUnchecked;
    bool mTriState = false;
    UString mText;
};

/// A checkbox shown as a picture: the image supply function is asked for the picture of the
/// control's state with the pressed flag while checked (UI_GetPictureState); drawn like a button
/// (a face that looks pressed while checked) when SetDrawsLikeAButton is on, with the picture
/// scaled down to fit when SetFitImageSize is on. It shows no text. Its value and clicks are a
/// checkbox's.
class UI_ImageCheckbox : public UI_Checkbox {
public:
    UI_ImageCheckbox();
    ~UI_ImageCheckbox() override;

    void SetImageSupplyFunction(const UI_PictureSupplyFunction& function);
    void SetImageSupplyFunction(const boost::shared_ptr<UI_PictureSupplyFunction>& function);
    /// Off by default.
    void SetDrawsLikeAButton(bool likeAButton);
    bool GetDrawsLikeAButton() const noexcept { return mLikeAButton; }
    /// Off by default.
    void SetFitImageSize(bool fit);
    bool GetFitImageSize() const noexcept { return mPicture.GetFitImageSize(); }

    /// The picture for the current state, or null.
    const pennet::ImageInterface* GetImage() const;
    /// (0, 0, width, height) of GetImage(); all 0 without a picture.
    RectT<std::int32_t> GetImageRect() const;

    void UI_Draw(pennet::Pennet* drawing) const override;

private:
    UI_PictureSupport mPicture;
    bool mLikeAButton = false;
};

} // namespace qirui::ui
