#include "qirui/UI_ColorRamp.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>

namespace qirui::ui {

void UI_ColorRamp::DrawSlider(pennet::Pennet* drawing, const DrawColorRampParameters& p) {
    if (!drawing) return;
    const RectT<float>& r = p.rect;
    if (!(r.width > 0) || !(r.height > 0)) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const std::size_t n = p.gradient.size();
    if (n == 1) {
        surface.FillRect(r, p.gradient.front());
    } else if (n > 1) {
        // Piece i runs from colour i to colour i + 1, starting at the right or bottom edge.
        const bool vertical = IsVerticalDirection(p.direction);
        const float length = vertical ? r.height : r.width;
        const float piece = length / static_cast<float>(n - 1);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const float from = piece * static_cast<float>(i);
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

} // namespace qirui::ui
