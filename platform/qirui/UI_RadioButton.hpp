#pragma once

// Radio buttons: UI_RadioButton (a circle with a dot and a text), UI_ImageRadioButton (a
// picture that is chosen or not) and UI_RadioGroup (the container that makes its buttons
// exclusive).

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_PressableControl.hpp"

#include <cstdint>
#include <vector>

namespace qirui::ui {

/// The state of a radio button. Values other than 1 count as unchecked.
enum RadioValue : std::int32_t {
    kRadioValueUnchecked = 0,
    kRadioValueChecked = 1,
};

class UI_RadioGroup;

/// A radio button: a circle of GetDefaultRadioSize() at the left, centred vertically, with a
/// dot while checked, and its text after it (as a checkbox draws its text).
///
/// A click by the user (UI_PressableControl: pointer, space key, Press) on an unchecked button
/// checks it: its radio group, when it has one, unchecks the group's other buttons as code does
/// (they send nothing), the button redraws, its change handlers get a UI_ControlChangedMessage,
/// then the group's change handlers get one naming the group. A click on a checked button
/// changes nothing and sends nothing. SetValue called from code touches no other button and
/// notifies nobody. Without a group buttons are independent.
class UI_RadioButton : public UI_PressableControl, public UI_TextControlBase {
public:
    UI_RadioButton();
    UI_RadioButton(const UString& text, RadioValue state);
    /// Leaves its group.
    ~UI_RadioButton() override;

    RadioValue GetValue() const noexcept { return mValue; }
    /// Invalidates on a change.
    void SetValue(RadioValue value);

    /// Invalidates on a change.
    void SetText(const UString& text);
    const UString& GetText() const noexcept { return mText; }

    /// The circle's diameter: 13.
    static float GetDefaultRadioSize() noexcept { return 13; }
    /// The size a radio button needs for `text` in the interface font (GetFontName(0)) at
    /// `fontSize` made by `supplier` (null: the node manager's default): x = diameter + 4 +
    /// ⌈text width⌉ (the diameter alone for an empty text), y = max(diameter, ⌈ascent +
    /// descent⌉) + 2.
    static PointT<float> UI_GetRecommendedSize(const pennet::SupplierInterface* supplier, const UString& text,
                                               float fontSize);

    /// Sends a UI_ButtonChangedMessage with `modifiers` to the change handlers: the message of
    /// controls built on a radio button that report each click with its modifier keys (the
    /// radio button's own click sends a UI_ControlChangedMessage).
    virtual void SendButtonChangedMessage(ModifierFlags modifiers);

    /// The group the button belongs to, or null.
    UI_RadioGroup* GetRadioGroup() const noexcept { return mGroup; }

    UString GetLabelText() const override { return mText; }
    RectT<float> GetLabelTextRect() const override;
    void TextControlPropertyChanged() override;

    void UI_Draw(pennet::Pennet* drawing) const override;

protected:
    void UserClicked(ModifierFlags modifiers) override;

private:
    friend class UI_RadioGroup;

    RadioValue mValue = kRadioValueUnchecked;
    UString mText;
    UI_RadioGroup* mGroup = nullptr;
};

/// A radio button shown as a picture (as UI_ImageCheckbox shows a checkbox): the picture of its
/// state with the pressed flag while checked, like a button with SetDrawsLikeAButton, scaled to
/// fit with SetFitImageSize; no text. Its value and clicks are a radio button's.
class UI_ImageRadioButton : public UI_RadioButton {
public:
    UI_ImageRadioButton();
    ~UI_ImageRadioButton() override;

    void SetImageSupplyFunction(const UI_PictureSupplyFunction& function);
    void SetImageSupplyFunction(const boost::shared_ptr<UI_PictureSupplyFunction>& function);
    void SetDrawsLikeAButton(bool likeAButton);
    bool GetDrawsLikeAButton() const noexcept { return mLikeAButton; }
    void SetFitImageSize(bool fit);
    bool GetFitImageSize() const noexcept { return mPicture.GetFitImageSize(); }

    const pennet::ImageInterface* GetImage() const;
    RectT<std::int32_t> GetImageRect() const;

    void UI_Draw(pennet::Pennet* drawing) const override;

private:
    UI_PictureSupport mPicture;
    bool mLikeAButton = false;
};

/// A container that keeps its radio buttons exclusive: a radio button appended to it as a
/// child joins it, and AssociateRadioButton adds one that sits deeper. With a border it draws a
/// 1-pixel frame in kControlFrameColorID on its outermost pixels. Every pointer event is
/// reported to its hover handlers. The group refers to its buttons without counting them; a
/// destroyed button leaves its group and a destroyed group lets its buttons go.
class UI_RadioGroup : public UI_ControlView {
public:
    explicit UI_RadioGroup(bool showBorder = false);
    ~UI_RadioGroup() override;

    void SetShowBorder(bool show);
    bool GetShowBorder() const noexcept { return mShowBorder; }

    /// Makes `button` one of this group's buttons, taking it from the group it was in (null is
    /// ignored; a button already in the group stays where it is).
    void AssociateRadioButton(UI_RadioButton* button);
    void AssociateRadioButton(const boost::intrusive_ptr<UI_RadioButton>& button) {
        AssociateRadioButton(button.get());
    }
    /// Takes `button` out of the group; false when it is not in it.
    bool DissociateRadioButton(UI_RadioButton* button);
    /// In the order they joined.
    const std::vector<UI_RadioButton*>& GetRadioButtons() const noexcept { return mButtons; }
    /// The first checked button in that order, or null.
    UI_RadioButton* GetCheckedButton() const;

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;

protected:
    /// A radio button child joins the group.
    void ChildAdded(UI_Node* child) override;

private:
    friend class UI_RadioButton;
    // `chosen` was checked by the user.
    void ButtonChosen(UI_RadioButton* chosen);

    bool mShowBorder;
    std::vector<UI_RadioButton*> mButtons;
};

} // namespace qirui::ui
