/*
 * Draws radio buttons as a circle with text or as a picture, and keeps the buttons of a group
 * exclusive when the user clicks one. Button and group hold plain pointers to each other, so
 * joining, leaving and both destructors must update the two sides together. A user's click runs
 * through UserClicked, which settles the state of the whole group before it sends a message.
 * SetValue is the quiet path: it changes one button and redraws it, and the group uses it to
 * uncheck the others.
 */
#include "qirui/UI_RadioButton.hpp"

#include "qirui/UI_NodeManager.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Supplier.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

namespace {

constexpr float kTextGap = 4;

// The enum has a fixed underlying type and can carry other integers, so the constructor and
// SetValue pass their input through here. mValue is thus one of the two named states, and
// comparisons with it stay exact.
RadioValue Valid(RadioValue value) {
    return value == kRadioValueChecked ? kRadioValueChecked : kRadioValueUnchecked;
}

} // namespace

UI_RadioButton::UI_RadioButton() = default;

UI_RadioButton::UI_RadioButton(const UString& text, RadioValue state) : mValue(Valid(state)), mText(text) {}

UI_RadioButton::~UI_RadioButton() {
    // Without this the group's list would keep a pointer to a destroyed button.
    if (mGroup) mGroup->DissociateRadioButton(this);
}

void UI_RadioButton::SetValue(RadioValue value) {
    // Normalised before the comparison, so an odd value such as 7 given to an unchecked button
    // counts as no change.
    value = Valid(value);
    if (mValue == value) return;
    mValue = value;
    UI_Invalidate();
}

void UI_RadioButton::SetText(const UString& text) {
    if (mText == text) return;
    mText = text;
    UI_Invalidate();
}

PointT<float> UI_RadioButton::UI_GetRecommendedSize(const pennet::SupplierInterface* supplier,
                                                    const UString& text, float fontSize) {
    const pennet::SupplierInterface& s =
        supplier ? *supplier : *UI_NodeManager::Get()->GetDefaultDrawSupplier();
    const pennet::FontP font = UI_MakeFont(s, qirui::ui::GetFontName(0), UString(), fontSize);
    const float diameter = GetDefaultRadioSize();
    // A text 30.2 wide gives 13 + 4 + 31 = 48; an empty text takes no gap either. The 4 must match
    // the gap in GetLabelTextRect, or a button of the recommended size would cut its text.
    const float width =
        text.empty() ? diameter
                     : diameter + kTextGap + static_cast<float>(UI_CeilLength(font->MeasureTextWidth(text)));
    const float height = std::max(diameter, static_cast<float>(UI_CeilLength(UI_GetLineHeight(*font)))) + 2;
    return {width, height};
}

RectT<float> UI_RadioButton::GetLabelTextRect() const {
    const RectT<float> r = UI_GetLocalRectF(false);
    // The text starts at 13 + 4 = 17 and gets the rest of the width: 43 in a button 60 wide, 0 in
    // one narrower than 17.
    const float left = GetDefaultRadioSize() + kTextGap;
    return {left, 0, std::max(0.0f, r.width - left), r.height};
}

void UI_RadioButton::TextControlPropertyChanged() {
    UI_Invalidate();
}

void UI_RadioButton::UserClicked(ModifierFlags) {
    if (mValue == kRadioValueChecked) return;
    // A handler may release the last other reference to this button, which must live until the
    // group has been told.
    const boost::intrusive_ptr<UI_Node> keep(this);
    mValue = kRadioValueChecked;
    UI_Invalidate();
    // Keep the group alive through the handlers: they may take the tree apart.
    const boost::intrusive_ptr<UI_Node> group(mGroup);
    if (mGroup) {
        // Works on a copy of the list, so the loop does not depend on mButtons staying unchanged
        // while the buttons are updated.
        for (UI_RadioButton* other : std::vector<UI_RadioButton*>(mGroup->mButtons))
            if (other != this) other->SetValue(kRadioValueUnchecked);
    }
    // Sent only after the other buttons are unchecked, so a handler that asks the group finds the
    // new choice and no second checked button.
    SendValueChangedMessage();
    // Uses the reference taken before the handlers ran, because one of them may have cleared
    // mGroup; the group the button belonged to at the click still sends its message.
    if (auto* g = static_cast<UI_RadioGroup*>(group.get())) g->ButtonChosen(this);
}

void UI_RadioButton::SendButtonChangedMessage(ModifierFlags modifiers) {
    UI_ButtonChangedMessage message(this, modifiers);
    SendControlMessage(&message);
}

void UI_RadioButton::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const RectT<float> r = UI_GetLocalRectF(false);
    const float size = GetDefaultRadioSize();
    // Rounded down so that the circle's box starts on a whole pixel: in a height of 18 the top is
    // 2, not 2.5, and the centre lies at y = 8.5.
    const float top = std::floor((r.height - size) / 2);
    const PointT<float> centre{size / 2, top + size / 2};
    pennet::Path circle;
    // The radius is half a pixel short because the outline is 1 wide and centred on the path: 6
    // plus 0.5 just reaches the edge of the 13-pixel box.
    circle.AddCircle(centre, size / 2 - 0.5f);
    surface.FillPath(circle, pennet::SolidBrush(GetColor(GetDownState() ? kControlPressedFaceColorID
                                                                        : kControlFaceColorID)));
    surface.StrokePath(circle, pennet::Pen(GetColor(kControlFrameColorID), 1));
    if (mValue == kRadioValueChecked) {
        pennet::Path dot;
        dot.AddCircle(centre, 3);
        surface.FillPath(dot, pennet::SolidBrush(GetColor(UI_IsEnabled() ? kControlAccentColorID
                                                                         : kControlDisabledTextColorID)));
    }
    // The font is made anew at each draw, so a changed text property needs no more than the redraw
    // that TextControlPropertyChanged asks for.
    if (!mText.empty()) {
        const pennet::FontP font = UI_MakeControlFont(drawing->GetSupplier(), *this);
        UI_DrawTextLine(*drawing, *font, mText, GetLabelTextRect(), GetFontBaseline(font, r),
                        kControlAlignmentLeft, pennet::kTextTruncationEndEllipsis,
                        UI_GetControlTextColor(*this), GetMnemonicLocation());
    }
    UI_PressableControl::UI_Draw(drawing);
}

// UI_ImageRadioButton ----------------------------------------------------------------------------

UI_ImageRadioButton::UI_ImageRadioButton() = default;
UI_ImageRadioButton::~UI_ImageRadioButton() = default;

// Redraws without comparing the functions, unlike the flag setters below, which return early when
// nothing changes.
void UI_ImageRadioButton::SetImageSupplyFunction(const UI_PictureSupplyFunction& function) {
    mPicture.SetImageSupplyFunction(function);
    UI_Invalidate();
}

void UI_ImageRadioButton::SetImageSupplyFunction(
    const boost::shared_ptr<UI_PictureSupplyFunction>& function) {
    mPicture.SetImageSupplyFunction(function);
    UI_Invalidate();
}

void UI_ImageRadioButton::SetDrawsLikeAButton(bool likeAButton) {
    if (mLikeAButton == likeAButton) return;
    mLikeAButton = likeAButton;
    UI_Invalidate();
}

void UI_ImageRadioButton::SetFitImageSize(bool fit) {
    if (mPicture.GetFitImageSize() == fit) return;
    mPicture.SetFitImageSize(fit);
    UI_Invalidate();
}

const pennet::ImageInterface* UI_ImageRadioButton::GetImage() const {
    return mPicture.GetImage(*this, UI_GetPictureState(*this, GetValue() == kRadioValueChecked));
}

// Built from the image's own width and height at the origin; empty when there is no image for the
// current state.
RectT<std::int32_t> UI_ImageRadioButton::GetImageRect() const {
    const pennet::ImageInterface* image = GetImage();
    if (!image) return {};
    return {0, 0, image->GetWidth(), image->GetHeight()};
}

void UI_ImageRadioButton::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    UI_DrawPictureChoice(*drawing, *this, mPicture, GetValue() == kRadioValueChecked, mLikeAButton);
    // Calls the draw of UI_PressableControl and passes over that of UI_RadioButton, which would
    // add the circle and the text.
    UI_PressableControl::UI_Draw(drawing);
}

// UI_RadioGroup ----------------------------------------------------------------------------------

UI_RadioGroup::UI_RadioGroup(bool showBorder) : mShowBorder(showBorder) {}

UI_RadioGroup::~UI_RadioGroup() {
    // Buttons can outlive the group; with the pointer cleared, their destructors and clicks no
    // longer reach for it.
    for (UI_RadioButton* button : mButtons) button->mGroup = nullptr;
}

void UI_RadioGroup::SetShowBorder(bool show) {
    if (mShowBorder == show) return;
    mShowBorder = show;
    UI_Invalidate();
}

void UI_RadioGroup::AssociateRadioButton(UI_RadioButton* button) {
    if (!button || button->mGroup == this) return;
    // The old group must let go first, since DissociateRadioButton clears mGroup; the other order
    // would wipe the new membership. Values stay as they are, so a checked button that joins does
    // not uncheck the others.
    if (button->mGroup) button->mGroup->DissociateRadioButton(button);
    button->mGroup = this;
    mButtons.push_back(button);
}

bool UI_RadioGroup::DissociateRadioButton(UI_RadioButton* button) {
    // The pointer is only compared, so null or a button of another group just gives false.
    const auto found = std::find(mButtons.begin(), mButtons.end(), button);
    if (found == mButtons.end()) return false;
    mButtons.erase(found);
    button->mGroup = nullptr;
    return true;
}

UI_RadioButton* UI_RadioGroup::GetCheckedButton() const {
    // Code can check several buttons through SetValue; the one that joined first then wins.
    for (UI_RadioButton* button : mButtons)
        if (button->GetValue() == kRadioValueChecked) return button;
    return nullptr;
}

void UI_RadioGroup::ChildAdded(UI_Node* child) {
    // The cast also accepts derived buttons such as UI_ImageRadioButton; other children are left
    // out of the group.
    if (auto* button = dynamic_cast<UI_RadioButton*>(child)) AssociateRadioButton(button);
}

void UI_RadioGroup::ButtonChosen(UI_RadioButton*) {
    // The message names the group, not the button; a handler finds the choice with
    // GetCheckedButton.
    SendValueChangedMessage();
}

void UI_RadioGroup::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    if (mShowBorder) {
        const RectT<float> r = UI_GetLocalRectF(false);
        // Inset by half a pixel so that the 1-wide line fills whole pixels: in a width of 100 it
        // runs from 0.5 to 99.5.
        drawing->GetSurface().StrokeRect(
            {r.x + 0.5f, r.y + 0.5f, std::max(0.0f, r.width - 1), std::max(0.0f, r.height - 1)},
            GetColor(kControlFrameColorID), 1);
    }
    UI_ControlView::UI_Draw(drawing);
}

bool UI_RadioGroup::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    // A hover handler may release the group while it is still reporting.
    const boost::intrusive_ptr<UI_Node> keep(this);
    UI_ReportHover(*this, event);
    return false;
}

} // namespace qirui::ui
