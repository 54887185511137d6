/*
 * Paints a slider whose track is a gradient image and whose thumb is a block of one colour, and
 * offers the painting of a bar from a list of colours as a static function. The control's own draw
 * works out the track from the slider's rectangle, paints the image there, borrows the static
 * function for the border alone, and puts the thumb on top at the value's fraction. The setters
 * only store and invalidate.
 */
#include "qirui/UI_ColorRamp.hpp"

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_StaticImage.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

void UI_ColorRamp::DrawSlider(pennet::Pennet* drawing, const DrawColorRampParameters& p) {
    if (!drawing) return;
    const RectT<float>& r = p.rect;
    // Written as a negated comparison so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(r.width > 0) || !(r.height > 0)) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const std::size_t n = p.gradient.size();
    // One colour has its own branch because the piece length below divides by n - 1.
    if (n == 1) {
        surface.FillRect(r, p.gradient.front());
    } else if (n > 1) {
        // Piece i runs from colour i to colour i + 1, starting at the right or bottom edge.
        const bool vertical = IsVerticalDirection(p.direction);
        const float length = vertical ? r.height : r.width;
        // Three colours on a bar 100 wide give two pieces of 50: the first covers 50 to 100 from
        // the left and the second 0 to 50, as distances count from the right edge.
        const float piece = length / static_cast<float>(n - 1);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const float from = piece * static_cast<float>(i);
            // The last piece ends at exactly the full length, so rounding in the multiplication
            // can't leave a gap at the far edge.
            const float to = i + 2 == n ? length : piece * static_cast<float>(i + 1);
            const RectT<float> part = vertical ? RectT<float>{r.x, r.y + r.height - to, r.width, to - from}
                                               : RectT<float>{r.x + r.width - to, r.y, to - from, r.height};
            const pennet::PointF start = vertical ? pennet::PointF{r.x, r.y + r.height - from}
                                                  : pennet::PointF{r.x + r.width - from, r.y};
            const pennet::PointF end =
                vertical ? pennet::PointF{r.x, r.y + r.height - to} : pennet::PointF{r.x + r.width - to, r.y};
            pennet::Path path;
            path.AddRect(part);
            surface.HandleGradient(path, start, p.gradient[i], end, p.gradient[i + 1]);
        }
    }
    surface.StrokeRect({r.x + 0.5f, r.y + 0.5f, std::max(0.0f, r.width - 1), std::max(0.0f, r.height - 1)},
                       p.borderColor, 1);
}

UI_ColorRamp::UI_ColorRamp(std::int32_t direction) : UI_Slider(direction, false) {}

UI_ColorRamp::~UI_ColorRamp() = default;

void UI_ColorRamp::SetThumbColor(std::int32_t color) {
    if (mThumbColor == color) return;
    mThumbColor = color;
    UI_Invalidate();
}

// There is no test for an equal pointer, so handing in the same image again also redraws the
// track.
void UI_ColorRamp::UpdateGradient(const boost::intrusive_ptr<pennet::AbstractImage>& gradient) {
    mGradient = gradient;
    UI_Invalidate();
}

void UI_ColorRamp::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    const RectT<float> r = GetSliderRect();
    const bool vertical = !IsHorizontal();
    // The track runs between the thumb's half lengths at either end, across the middle.
    const float half = kThumbLength / 2;
    // With the ends held back by half a thumb, the thumb's centre lies on the track's start at
    // fraction 0 and on its end at fraction 1. The 4 pixels on each side let the thumb stand out
    // over the track.
    const RectT<float> track = vertical
                                   ? RectT<float>{r.x + 4, r.y + half, r.width - 8, r.height - kThumbLength}
                                   : RectT<float>{r.x + half, r.y + 4, r.width - kThumbLength, r.height - 8};
    if (mGradient && track.width > 0 && track.height > 0) {
        const PointT<float> global = UI_LocalToGlobalF(PointT<float>{track.x, track.y});
        // The image is painted with the track's place on the screen, cut to whole pixels, as well
        // as its place in the drawing.
        PaintColorManagedImage(*drawing, *mGradient, track,
                               {static_cast<std::int32_t>(global.x), static_cast<std::int32_t>(global.y)});
    }
    // The gradient list stays empty, so DrawSlider adds no fill over the image and strokes only
    // the border.
    DrawColorRampParameters border;
    border.rect = track;
    border.direction = GetDirection();
    border.borderColor = GetColor(kControlFrameColorID);
    DrawSlider(drawing, border);
    const double t = FractionOfValue(GetValue());
    const auto channel = [this](int shift) {
        // Picks one byte and scales it to 0 to 1: for 0xFF8000, shift 16 gives 1, shift 8 gives
        // 128 / 255, about 0.5, and shift 0 gives 0.
        return static_cast<float>((mThumbColor >> shift) & 0xFF) / 255;
    };
    const pennet::ColorRGBA thumb{channel(16), channel(8), channel(0), 1};
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    // The thumb travels the length less its own size, so it stays inside the rectangle for
    // fractions 0 to 1. A vertical slider uses 1 - t, as y grows downwards while the low end is at
    // the bottom.
    const RectT<float> box =
        vertical ? RectT<float>{r.x, r.y + (r.height - kThumbLength) * static_cast<float>(1 - t), r.width,
                                kThumbLength}
                 : RectT<float>{r.x + (r.width - kThumbLength) * static_cast<float>(t), r.y, kThumbLength,
                                r.height};
    surface.FillRect(box, thumb);
    surface.StrokeRect({box.x + 0.5f, box.y + 0.5f, box.width - 1, box.height - 1},
                       GetColor(kControlFrameColorID), 1);
    // Goes straight to UI_Node, past UI_Slider's drawing, since the track and thumb are already
    // painted here.
    UI_Node::UI_Draw(drawing);
}

} // namespace qirui::ui
