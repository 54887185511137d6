/*
 * Builds popup variants that all start as the non-editable type 0 of UI_Popup, so entries, menu
 * and value messages stay with that base. Two of them replace the drawing: each paints the
 * inherited frame, then its own content, and ends in UI_Node::UI_Draw, stepping over
 * UI_Popup::UI_Draw and the value string it shows.
 */
#include "qirui/UI_PopupKinds.hpp"

#include "qirui/Theme.hpp"

#include "pennet/Image.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>

namespace qirui::ui {

UI_PopupButton::UI_PopupButton() : UI_Popup(0, false) {}
UI_PopupButton::~UI_PopupButton() = default;

void UI_PopupButton::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    const RectT<float> r = UI_GetLocalRectF(false);
    DrawFrame(drawing->GetSurface(), r);
    // The arrow's rect is never narrower than kArrowWidth: a button 10 wide passes 16, still
    // starting at r.x, while one 40 wide passes 40.
    DrawArrow(drawing->GetSurface(), {r.x, r.y, std::max(r.width, kArrowWidth), r.height},
              GetColor(IsDisabled() ? GetDefaultTextDisabledColorID() : GetDefaultTextColorID()));
    UI_Node::UI_Draw(drawing);
}

UI_TouchPopup::UI_TouchPopup() : UI_Popup(0, false) {}
UI_TouchPopup::~UI_TouchPopup() = default;

UI_TouchMenu::UI_TouchMenu(const UString& title) : UI_Popup(0, false), mTitle(title) {}
UI_TouchMenu::~UI_TouchMenu() = default;

UI_PicturePopup::UI_PicturePopup() : UI_Popup(0, false) {}
UI_PicturePopup::~UI_PicturePopup() = default;

void UI_PicturePopup::SetImageSupplyFunction(const UI_PictureSupplyFunction& function) {
    mPicture.SetImageSupplyFunction(function);
    UI_Invalidate();
}

const pennet::ImageInterface* UI_PicturePopup::GetImage() const {
    // The state is worked out anew on each call, so the picture follows the down state without a
    // stored copy to refresh.
    return mPicture.GetImage(*this, UI_GetPictureState(*this, GetDownState()));
}

RectT<std::int32_t> UI_PicturePopup::GetImageRect() const {
    const pennet::ImageInterface* image = GetImage();
    if (!image) return {};
    return {0, 0, image->GetWidth(), image->GetHeight()};
}

void UI_PicturePopup::SetDrawPopupArrow(bool draw) {
    if (mDrawArrow == draw) return;
    mDrawArrow = draw;
    UI_Invalidate();
}

void UI_PicturePopup::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    const RectT<float> r = UI_GetLocalRectF(false);
    DrawFrame(drawing->GetSurface(), r);
    // With the arrow drawn, a width of 50 leaves 34 for the picture; a width of 10 gives 0 instead
    // of -6.
    const RectT<float> pictureRect{r.x, r.y, std::max(0.0f, r.width - (mDrawArrow ? kArrowWidth : 0.0f)),
                                   r.height};
    mPicture.DrawImage(*drawing, GetImage(), pictureRect, UI_GetPictureOpacity(*this));
    if (mDrawArrow)
        DrawArrow(drawing->GetSurface(), r,
                  GetColor(IsDisabled() ? GetDefaultTextDisabledColorID() : GetDefaultTextColorID()));
    UI_Node::UI_Draw(drawing);
}

} // namespace qirui::ui
