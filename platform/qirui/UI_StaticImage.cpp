/*
 * Shows a picture that a supply function gives for the control's state, and paints colour-managed
 * images. The picture is asked for again at each draw and each size query, so a new state shows at
 * the next draw. PaintColorManagedImage stands apart and shares no state with the control.
 */
#include "qirui/UI_StaticImage.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

UI_StaticImage::UI_StaticImage() = default;
UI_StaticImage::~UI_StaticImage() = default;

void UI_StaticImage::SetImageSupplyFunction(const UI_PictureSupplyFunction& function) {
    mPicture.SetImageSupplyFunction(function);
    UI_Invalidate();
}

void UI_StaticImage::SetImageSupplyFunction(const boost::shared_ptr<UI_PictureSupplyFunction>& function) {
    mPicture.SetImageSupplyFunction(function);
    UI_Invalidate();
}

const pennet::ImageInterface* UI_StaticImage::GetImage() const {
    return mPicture.GetImage(*this, GetControlState(true));
}

RectT<std::int32_t> UI_StaticImage::GetImageRect() const {
    const pennet::ImageInterface* image = GetImage();
    if (!image) return {};
    return {0, 0, image->GetWidth(), image->GetHeight()};
}

void UI_StaticImage::SetAlpha(float alpha) {
    // std::clamp does not turn NaN into a number, and a stored NaN would never equal itself in the
    // test below, so it becomes 0 first.
    alpha = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
    if (mAlpha == alpha) return;
    mAlpha = alpha;
    UI_Invalidate();
}

void UI_StaticImage::DrawImageIn(pennet::Pennet& drawing, const RectT<float>& rect) const {
    mPicture.DrawImage(drawing, GetImage(), rect, mAlpha);
}

void UI_StaticImage::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    DrawImageIn(*drawing, UI_GetLocalRectF(false));
    UI_ControlView::UI_Draw(drawing);
}

bool UI_StaticImage::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    // Holds a reference while the hover handlers run, so a handler that lets go of the control
    // can't destroy it in mid-call.
    const boost::intrusive_ptr<UI_Node> keep(this);
    UI_ReportHover(*this, event);
    return false;
}

bool UI_StaticImage::UI_InvalidateOnMouseOverChange() const {
    return mPicture.HasImageSupplyFunction();
}

void PaintColorManagedImage(pennet::Pennet& drawing, const pennet::AbstractImage& image,
                            const RectT<float>& rect, const PointT<std::int32_t>& globalTopLeft) {
    const float left = std::floor(rect.x);
    const float top = std::floor(rect.y);
    // Edges are widened to whole pixels: x 10.4 with width 5.2 runs from 10 to 16, so the raster
    // is 6 wide.
    const auto width = static_cast<int>(std::ceil(rect.x + rect.width) - left);
    const auto height = static_cast<int>(std::ceil(rect.y + rect.height) - top);
    if (width <= 0 || height <= 0) return;
    const boost::intrusive_ptr<pennet::RasterImage> raster = new pennet::RasterImage(width, height);
    pennet::ImageDestinationProfile profile({globalTopLeft.x, globalTopLeft.y, width, height},
                                            {0, 0, width, height});
    profile.SetPixelLayout(pennet::kPixelLayoutBGRA);
    profile.SetDepth(32);
    pennet::RasterImage* output = raster.get();
    image.ColorManage(profile, output);
    drawing.GetSurface().DrawImage(*raster, {left, top}, 1.0f);
}

} // namespace qirui::ui
