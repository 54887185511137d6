#pragma once

// A picture the user looks at: image labels and static images; and the painting of a
// colour-managed image.

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_ControlView.hpp"

#include "pennet/ColorManagement.hpp"

#include <cstdint>

namespace qirui::ui {

/// Shows the picture its image supply function gives for its state (UI_PictureSupplyMessage
/// with GetControlState(true): rollover while the pointer is over it, disabled while not
/// enabled), centred in the control, drawn with the control's alpha. Without a function, or
/// when the function supplies nothing, it draws nothing but its children. Every pointer event
/// is reported to the hover handlers; it takes none.
class UI_StaticImage : public UI_ControlView {
public:
    UI_StaticImage();
    ~UI_StaticImage() override;

    /// Replaces the function; invalidates.
    void SetImageSupplyFunction(const UI_PictureSupplyFunction& function);
    void SetImageSupplyFunction(const boost::shared_ptr<UI_PictureSupplyFunction>& function);
    /// The picture for the current state (asks the function each time), or null.
    const pennet::ImageInterface* GetImage() const;
    /// (0, 0, width, height) of GetImage(); all 0 without a picture.
    RectT<std::int32_t> GetImageRect() const;

    /// The opacity of the picture, clamped to 0..1 (NaN as 0); 1 by default. Invalidates on a
    /// change.
    void SetAlpha(float alpha);
    float GetAlpha() const noexcept { return mAlpha; }

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    /// True: the picture may differ under the pointer.
    bool UI_InvalidateOnMouseOverChange() const override;

protected:
    /// Draws the picture for the current state centred in `rect` (own coordinates).
    void DrawImageIn(pennet::Pennet& drawing, const RectT<float>& rect) const;

private:
    UI_PictureSupport mPicture;
    float mAlpha = 1;
};

/// Paints `image` colour-managed into `rect` (the drawing's coordinates, taken in whole
/// pixels): a raster of the rectangle's size (transparent black) is handed as the untyped
/// output, a `pennet::RasterImage*`, to `image.ColorManage` with an ImageDestinationProfile
/// whose bounds are the rectangle at `globalTopLeft` (screen coordinates) and whose subregion
/// is the whole raster (origin 0, 0), pixel layout BGRA (5, the raster's bytes on this machine;
/// premultiplied) and depth 32; whatever the colour management wrote is then drawn at the
/// rectangle's top-left. An empty rectangle paints nothing and asks nothing. What the colour
/// management throws passes on.
void PaintColorManagedImage(pennet::Pennet& drawing, const pennet::AbstractImage& image,
                            const RectT<float>& rect, const PointT<std::int32_t>& globalTopLeft);

} // namespace qirui::ui
