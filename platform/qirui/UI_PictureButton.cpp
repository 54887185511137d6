/*
 * Draws a button frame and centres a picture on it. The picture is looked up again on each draw,
 * so no result is kept here, and a supply function that answers differently takes effect at the
 * next redraw.
 */
#include "qirui/UI_PictureButton.hpp"

#include "qirui/UI_NodeManager.hpp"

#include "pennet/Image.hpp"
#include "pennet/Surface.hpp"

#include <cmath>
#include <stdexcept>

namespace qirui::controls {

UI_PictureButton::UI_PictureButton() = default;
UI_PictureButton::~UI_PictureButton() = default;

void UI_PictureButton::SetImage(const pennet::ImageInterface* image) {
    if (image == mImage) return;
    mImage = image;
    UI_Invalidate();
}

void UI_PictureButton::SetImageName(const std::string& utf8Name) {
    if (utf8Name == mImageName) return;
    mImageName = utf8Name;
    UI_Invalidate();
}

const pennet::ImageInterface* UI_PictureButton::GetImage() const {
    if (mSupply) {
        // The message takes a non-const control, hence the cast in this const method. A supply
        // function that sets no image falls through to the stored image and then the name.
        ui::UI_PictureSupplyMessage message(GetControlState(true), const_cast<UI_PictureButton*>(this));
        mSupply(&message);
        if (message.GetImage()) return message.GetImage();
    }
    if (mImage) return mImage;
    if (mImageName.empty()) return nullptr;
    try {
        return ui::UI_NodeManager::Get()->GetImage(UI_GetDrawSupplier(), mImageName,
                                                   pennet::kImageFileTypePNG);
    } catch (const std::exception&) { // a missing or undecodable resource shows no picture
        return nullptr;
    }
}

void UI_PictureButton::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    Draw(drawing, MakeDrawButtonParameters());
    if (const pennet::ImageInterface* image = GetImage()) {
        const RectT<float> r = UI_GetLocalRectF(false);
        // Rounding down keeps the picture on whole pixels: 16 in a width of 25 starts at 4, not
        // 4.5. A picture larger than the button gets a negative offset and overhangs both sides.
        const float x = std::floor(r.x + (r.width - static_cast<float>(image->GetWidth())) / 2);
        const float y = std::floor(r.y + (r.height - static_cast<float>(image->GetHeight())) / 2);
        drawing->GetSurface().DrawImage(*image, {x, y}, IsDisabled() ? 0.45f : 1.0f);
    }
    // Draw has already painted the frame, so this goes straight to the node's drawing and bypasses
    // UI_Button.
    UI_Node::UI_Draw(drawing);
}

} // namespace qirui::controls
