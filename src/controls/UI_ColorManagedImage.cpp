/*
 * Draws an image inside up to two nested one-pixel frames. UI_Draw starts from the control's local
 * rectangle and shrinks it by one pixel after each frame, so what remains is the area for the
 * image set with SetImage. Without such an image the base class draws its own picture instead. The
 * setters invalidate only on a real change.
 */
#include "controls/UI_ColorManagedImage.hpp"

#include <cmath>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;
namespace pennet = qirui::pennet;

namespace {

constexpr pennet::ColorRGBA kBorderColor{0, 0, 0, 1};
constexpr pennet::ColorRGBA kInnerFrameColor{1, 1, 1, 1};

// Left and top rounded down, right and bottom rounded up.
ui::RectT<float> RoundOutward(const ui::RectT<float>& r) {
    // The far edges are rounded, not the size: x 1.5 with width 3 ends at 4.5, so the result runs
    // from 1 to 5, width 4.
    const float left = std::floor(r.x);
    const float top = std::floor(r.y);
    return {left, top, std::ceil(r.x + r.width) - left, std::ceil(r.y + r.height) - top};
}

ui::RectT<float> Shrink(const ui::RectT<float>& r, float by) {
    return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by};
}

// A 1-pixel frame on the outermost pixels of `r`.
void Frame(pennet::SurfaceInterface& surface, const ui::RectT<float>& r, const pennet::ColorRGBA& color) {
    const ui::RectT<float> pixels = RoundOutward(r);
    if (pixels.width < 1 || pixels.height < 1) return;
    // A stroke is centred on its path, so the half-pixel inset puts it on whole pixels: for a
    // width of 10 the path runs from 0.5 to 9.5 and covers pixels 0 and 9.
    surface.StrokeRect(Shrink(pixels, 0.5f), color, 1);
}

} // namespace

UI_ColorManagedImage::UI_ColorManagedImage() = default;
UI_ColorManagedImage::~UI_ColorManagedImage() = default;

void UI_ColorManagedImage::SetShowBorder(bool show) {
    if (mShowBorder == show) return;
    mShowBorder = show;
    UI_Invalidate();
}

void UI_ColorManagedImage::SetUsePadding(bool use) {
    if (mInnerFrame == use) return;
    mInnerFrame = use;
    UI_Invalidate();
}

bool UI_ColorManagedImage::SetImage(const boost::intrusive_ptr<pennet::AbstractImage>& image) {
    bool changed = false;
    // Setting the same image again still counts as a change when it ends the unknown state.
    if (IsValueUnknown()) {
        SetValueKnown();
        changed = true;
    }
    if (mImage != image) {
        mImage = image;
        changed = true;
    }
    if (changed) UI_Invalidate();
    return changed;
}

void UI_ColorManagedImage::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    surface.SaveState();
    // Saved and restored states must stay paired, so an exception restores the surface before it
    // travels on.
    try {
        ui::RectT<float> r = UI_GetLocalRectF(false);
        if (mShowBorder) {
            Frame(surface, r, kBorderColor);
            r = Shrink(r, 1);
            if (mInnerFrame) {
                Frame(surface, r, kInnerFrameColor);
                r = Shrink(r, 1);
            }
        }
        if (mImage) {
            const ui::RectT<float> target = RoundOutward(r);
            // The painter also gets the target's corner in global coordinates, rounded to the
            // nearest whole number.
            const ui::PointT<float> global = UI_LocalToGlobalF(ui::PointT<float>{target.x, target.y});
            ui::PaintColorManagedImage(*drawing, *mImage, target,
                                       {static_cast<std::int32_t>(std::lround(global.x)),
                                        static_cast<std::int32_t>(std::lround(global.y))});
            // Calls the base above the static image, so that the supplied picture is not painted
            // over this one.
            ui::UI_ControlView::UI_Draw(drawing);
        } else {
            ui::UI_StaticImage::UI_Draw(drawing);
        }
    } catch (...) {
        surface.RestoreState();
        throw;
    }
    surface.RestoreState();
}

} // namespace qirmirtkiv::controls
