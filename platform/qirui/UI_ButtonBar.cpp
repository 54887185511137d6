/*
 * Lays out a strip of buttons and keeps at most one value for them, shown by switching on the
 * buttons whose index equals it. Append ties each button to the bar through a handler; a user's
 * click runs ButtonClicked, which sets the value, updates the buttons and then notifies the bar's
 * own handlers. Changes to the buttons, margins or separators go through Arrange, which recomputes
 * the rectangles and the strip's size. Handlers hold raw pointers, so they are emptied before the
 * bar or a removed button can go away.
 */
#include "qirui/UI_ButtonBar.hpp"

#include "qirui/UI_ControlParts.hpp"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qirui::ui {

namespace {

// NaN equals nothing, itself included, so a bar with this value matches no button and FindButton
// given NaN returns null.
constexpr double kNoIndex = std::numeric_limits<double>::quiet_NaN();

} // namespace

UI_ButtonBar::UI_ButtonBar(bool vertical) : mVertical(vertical), mValue(kNoIndex) {}

UI_ButtonBar::~UI_ButtonBar() {
    // A button someone else still holds must not call back into a bar that is gone.
    for (Entry& entry : mButtons) entry.handler->clear();
}

// Bevels do not enter ButtonSize, so no new layout is needed, unlike for separators and margins.
void UI_ButtonBar::SetButtonInnerBevel(bool draw) {
    mInnerBevel = draw;
    for (Entry& entry : mButtons) entry.button->SetDrawInnerBevelOutline(draw);
}

void UI_ButtonBar::SetButtonOuterBevel(bool draw) {
    mOuterBevel = draw;
    for (Entry& entry : mButtons) entry.button->SetDrawOuterBevelOutline(draw);
}

void UI_ButtonBar::SetHasSeparators(bool separators) {
    if (mSeparators == separators) return;
    mSeparators = separators;
    Arrange();
}

void UI_ButtonBar::SetWidthMargin(float margin) {
    if (mWidthMargin == margin) return;
    mWidthMargin = margin;
    Arrange();
}

void UI_ButtonBar::SetHeightMargin(float margin) {
    if (mHeightMargin == margin) return;
    mHeightMargin = margin;
    Arrange();
}

UI_Button* UI_ButtonBar::AddTextButton(const UString& text, double index) {
    boost::intrusive_ptr<UI_TextButton> button = new UI_TextButton();
    button->SetText(text);
    return Append(button, index);
}

UI_Button* UI_ButtonBar::AddImageButton(const UI_PictureSupplyFunction& supplier, double index) {
    boost::intrusive_ptr<UI_PictureButton> button = new UI_PictureButton();
    button->SetImageSupplyFunction(supplier);
    return Append(button, index);
}

// The entry must be in mButtons before Arrange runs, or the new button would get no rectangle.
// Setting the button's value here sends no message, although its handler is already attached.
UI_Button* UI_ButtonBar::Append(const boost::intrusive_ptr<UI_Button>& button, double index) {
    button->SetDrawInnerBevelOutline(mInnerBevel);
    button->SetDrawOuterBevelOutline(mOuterBevel);
    // The lambda captures raw pointers to the bar and the button and must be cleared before either
    // is destroyed.
    auto handler = boost::make_shared<UI_MessageFunction>(
        [this, pressed = button.get()](MessageT<UI_Node>*) { ButtonClicked(pressed); });
    button->NotifyWhenChanged(handler);
    mButtons.push_back({button, index, handler});
    ChildPushBack(button);
    // A button added after SetValue(3) with index 3 shows on at once.
    button->SetValue(IsValueKnown() && index == mValue ? kButtonValueOn : kButtonValueOff);
    Arrange();
    return button.get();
}

void UI_ButtonBar::RemoveAllButtons() {
    const boost::intrusive_ptr<UI_Node> keep(this);
    std::vector<Entry> removed;
    // Emptying mButtons first means that code run while the children are removed sees a bar
    // without buttons.
    removed.swap(mButtons);
    for (Entry& entry : removed) {
        entry.handler->clear();
        ChildRemove(entry.button);
    }
    // No buttons are left to update, so the base version is enough. mValue keeps its last number.
    UI_ControlView::SetValueUnknown();
    Arrange();
}

UI_Button* UI_ButtonBar::GetButton(std::size_t position) const noexcept {
    return position < mButtons.size() ? mButtons[position].button.get() : nullptr;
}

double UI_ButtonBar::GetButtonIndex(std::size_t position) const noexcept {
    return position < mButtons.size() ? mButtons[position].index : kNoIndex;
}

UI_Button* UI_ButtonBar::FindButton(double index) const noexcept {
    for (const Entry& entry : mButtons)
        if (entry.index == index) return entry.button.get();
    return nullptr;
}

// There is no early return for an equal value: a click on the button that is already on has
// toggled it off by itself, and ShowValue has to switch it on again.
void UI_ButtonBar::SetValue(double index) {
    mValue = index;
    SetValueKnown();
    ShowValue();
}

void UI_ButtonBar::SetValueUnknown() {
    UI_ControlView::SetValueUnknown();
    ShowValue();
}

void UI_ButtonBar::ShowValue() {
    const bool known = IsValueKnown();
    for (Entry& entry : mButtons)
        entry.button->SetValue(known && entry.index == mValue ? kButtonValueOn : kButtonValueOff);
    UI_Invalidate();
}

// The handlers may add or remove buttons, so neither the entry nor the loop may be used after the
// message; hence the immediate return. The extra reference keeps the bar alive if a handler drops
// it.
void UI_ButtonBar::ButtonClicked(const UI_Button* button) {
    const boost::intrusive_ptr<UI_Node> keep(this);
    for (const Entry& entry : mButtons) {
        if (entry.button.get() != button) continue;
        SetValue(entry.index);
        SendValueChangedMessage();
        return;
    }
}

PointT<float> UI_ButtonBar::ButtonSize(const UI_Button& button) const {
    PointT<float> size;
    if (const auto* text = dynamic_cast<const UI_TextButton*>(&button)) {
        size = UI_TextButton::UI_GetRecommendedSize(&UI_GetMeasuringSupplier(*this), text->GetText(),
                                                    text->GetFontSize(), text->GetFontStyleName());
    } else {
        // Every button that is not a text button is measured by its picture. Without one, each
        // side is 16 + 2 * 4 = 24 pixels before the margins.
        const RectT<std::int32_t> picture = button.GetImageRect();
        const bool has = picture.width > 0 && picture.height > 0;
        size = {(has ? static_cast<float>(picture.width) : kDefaultPictureSize) + 2 * kPicturePadding,
                (has ? static_cast<float>(picture.height) : kDefaultPictureSize) + 2 * kPicturePadding};
    }
    return {size.x + mWidthMargin, size.y + mHeightMargin};
}

// Works in two passes, because the largest size across the bar must be known before any rectangle
// is set. For a horizontal bar with separators, sizes 30 by 20 and 24 by 24 give {0, 0, 30, 24}
// and {31, 0, 24, 24}, and a strip of 55 by 24. An empty bar measures 0 by 0.
void UI_ButtonBar::Arrange() {
    std::vector<PointT<float>> sizes;
    float across = 0;
    for (const Entry& entry : mButtons) {
        sizes.push_back(ButtonSize(*entry.button));
        across = std::max(across, mVertical ? sizes.back().x : sizes.back().y);
    }
    const float gap = mSeparators ? kSeparatorWidth : 0;
    float along = 0;
    for (std::size_t i = 0; i != mButtons.size(); ++i) {
        if (i > 0) along += gap;
        const float length = mVertical ? sizes[i].y : sizes[i].x;
        mButtons[i].button->UI_SetLocalRectF(mVertical ? RectT<float>{0, along, across, length}
                                                       : RectT<float>{along, 0, length, across});
        along += length;
    }
    mWidth = mVertical ? across : along;
    mHeight = mVertical ? along : across;
    UI_Invalidate();
}

void UI_ButtonBar::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    UI_ControlView::UI_Draw(drawing);
    if (!mSeparators) return;
    const pennet::ColorRGBA color = GetColor(kControlFrameColorID);
    // Each line fills the gap just before button i, so the first button has none. A second button
    // at x 31 gets its line from 30 to 31.
    for (std::size_t i = 1; i < mButtons.size(); ++i) {
        const RectT<float> r = mButtons[i].button->UI_GetLocalRectF(true);
        drawing->GetSurface().FillRect(
            mVertical ? RectT<float>{r.x, r.y - kSeparatorWidth, r.width, kSeparatorWidth}
                      : RectT<float>{r.x - kSeparatorWidth, r.y, kSeparatorWidth, r.height},
            color);
    }
}

} // namespace qirui::ui
