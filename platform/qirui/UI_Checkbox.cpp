/*
 * Keeps a checkbox's value, changes it on a click or from code, and paints it, with a second
 * control that paints the same value as a picture. A change writes the value, marks it known and
 * invalidates; the next draw reads the state afresh. The known flag lives in the base class beside
 * mValue, so code that reads the value checks the flag first. Only the click path sends a change
 * message.
 */
#include "qirui/UI_Checkbox.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Supplier.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

namespace {

constexpr float kTextGap = 4;

// Maps a number outside the enum to unchecked, for example 7 to 0, so mValue holds one of the
// three states and the switch in UserClicked needs no error case.
CheckboxValue Valid(CheckboxValue value) {
    return value == kCheckboxValueChecked || value == kCheckboxValueMixed ? value : kCheckboxValueUnchecked;
}

} // namespace

UI_Checkbox::UI_Checkbox() = default;
UI_Checkbox::~UI_Checkbox() = default;

void UI_Checkbox::SetValue(CheckboxValue value) {
    value = Valid(value);
    // An equal value is skipped only if it is already known. After SetValueUnknown the old value
    // is still in mValue, so setting that same value must go on to restore the known flag and
    // redraw.
    if (mValue == value && IsValueKnown()) return;
    mValue = value;
    SetValueKnown();
    UI_Invalidate();
}

void UI_Checkbox::SetValueUnknown() {
    if (IsValueUnknown()) return;
    UI_PressableControl::SetValueUnknown();
    UI_Invalidate();
}

void UI_Checkbox::SetText(const UString& text) {
    if (mText == text) return;
    mText = text;
    UI_Invalidate();
}

RectT<float> UI_Checkbox::GetLabelTextRect() const {
    const RectT<float> r = UI_GetLocalRectF(false);
    const float left = GetDefaultCheckSize() + kTextGap;
    // A control 100 wide gives a text width of 100 - 17 = 83; one narrower than 17 gives 0 instead
    // of a negative width.
    return {left, 0, std::max(0.0f, r.width - left), r.height};
}

void UI_Checkbox::TextControlPropertyChanged() {
    UI_Invalidate();
}

void UI_Checkbox::UserClicked(ModifierFlags) {
    // A change handler may drop the last outside reference to this control; the extra one keeps it
    // alive until the method returns.
    const boost::intrusive_ptr<UI_Node> keep(this);
    CheckboxValue next = kCheckboxValueChecked;
    // An unknown value skips the switch, whatever mValue still holds, and so becomes checked.
    if (IsValueKnown()) {
        switch (mValue) {
        case kCheckboxValueChecked:
            next = mTriState ? kCheckboxValueMixed : kCheckboxValueUnchecked;
            break;
        case kCheckboxValueMixed:
            next = mTriState ? kCheckboxValueUnchecked : kCheckboxValueChecked;
            break;
        default:
            next = kCheckboxValueChecked;
            break;
        }
    }
    // The new state is complete before the message goes out, so a handler that calls GetValue or
    // IsValueKnown sees the result of the click.
    mValue = next;
    SetValueKnown();
    UI_Invalidate();
    SendValueChangedMessage();
}

void UI_Checkbox::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const RectT<float> r = UI_GetLocalRectF(false);
    const float size = GetDefaultCheckSize();
    // Rounding down keeps the box on whole pixels: a height of 20 gives 3.5, so the box starts at
    // 3.
    const RectT<float> box{0, std::floor((r.height - size) / 2), size, size};
    const bool enabled = UI_IsEnabled();
    surface.FillRect(box, GetColor(GetDownState() ? kControlPressedFaceColorID : kControlFaceColorID));
    // The half-pixel inset centres the 1-pixel line on the outermost pixels of the box, so the
    // frame stays sharp and inside it.
    surface.StrokeRect({box.x + 0.5f, box.y + 0.5f, size - 1, size - 1}, GetColor(kControlFrameColorID), 1);
    const pennet::ColorRGBA mark = GetColor(enabled ? kControlAccentColorID : kControlDisabledTextColorID);
    // The unknown test comes first because mValue may still say checked. The bar fills row 6 of
    // the 13, the middle one.
    if (IsValueUnknown() || mValue == kCheckboxValueMixed) {
        surface.FillRect({box.x + 3, box.y + 6, size - 6, 1}, mark);
    } else if (mValue == kCheckboxValueChecked) {
        pennet::Path tick;
        tick.MoveTo({box.x + 3, box.y + 6.5f});
        tick.LineTo({box.x + 5.5f, box.y + 9.5f});
        tick.LineTo({box.x + 10, box.y + 3.5f});
        surface.StrokePath(tick, pennet::Pen(mark, 2));
    }
    if (!mText.empty()) {
        const pennet::FontP font = UI_MakeControlFont(drawing->GetSupplier(), *this);
        const RectT<float> textRect = GetLabelTextRect();
        UI_DrawTextLine(*drawing, *font, mText, textRect, GetFontBaseline(font, r), kControlAlignmentLeft,
                        pennet::kTextTruncationEndEllipsis, UI_GetControlTextColor(*this),
                        GetMnemonicLocation());
    }
    UI_PressableControl::UI_Draw(drawing);
}

// UI_ImageCheckbox -------------------------------------------------------------------------------

UI_ImageCheckbox::UI_ImageCheckbox() = default;
UI_ImageCheckbox::~UI_ImageCheckbox() = default;

void UI_ImageCheckbox::SetImageSupplyFunction(const UI_PictureSupplyFunction& function) {
    mPicture.SetImageSupplyFunction(function);
    UI_Invalidate();
}

void UI_ImageCheckbox::SetImageSupplyFunction(const boost::shared_ptr<UI_PictureSupplyFunction>& function) {
    mPicture.SetImageSupplyFunction(function);
    UI_Invalidate();
}

void UI_ImageCheckbox::SetDrawsLikeAButton(bool likeAButton) {
    if (mLikeAButton == likeAButton) return;
    mLikeAButton = likeAButton;
    UI_Invalidate();
}

void UI_ImageCheckbox::SetFitImageSize(bool fit) {
    if (mPicture.GetFitImageSize() == fit) return;
    mPicture.SetFitImageSize(fit);
    UI_Invalidate();
}

const pennet::ImageInterface* UI_ImageCheckbox::GetImage() const {
    // Only a known, checked value counts as on; the third state and an unknown value ask for the
    // picture of the off state.
    return mPicture.GetImage(
        *this, UI_GetPictureState(*this, IsValueKnown() && GetValue() == kCheckboxValueChecked));
}

RectT<std::int32_t> UI_ImageCheckbox::GetImageRect() const {
    const pennet::ImageInterface* image = GetImage();
    if (!image) return {};
    return {0, 0, image->GetWidth(), image->GetHeight()};
}

void UI_ImageCheckbox::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    UI_DrawPictureChoice(*drawing, *this, mPicture, IsValueKnown() && GetValue() == kCheckboxValueChecked,
                         mLikeAButton);
    // Calls UI_PressableControl directly, past UI_Checkbox::UI_Draw, which would paint the box and
    // the text over the picture.
    UI_PressableControl::UI_Draw(drawing);
}

} // namespace qirui::ui
