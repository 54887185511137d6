/*
 * Fills a thin line across the middle of the control, choosing its direction from the current size
 * at each draw, then runs the base drawing.
 */
#include "qirui/UI_Divider.hpp"

#include "qirui/UI_ControlParts.hpp"

#include <cmath>

namespace qirui::ui {

UI_Divider::UI_Divider() = default;
UI_Divider::~UI_Divider() = default;

bool UI_Divider::IsVertical() const noexcept {
    const RectT<float> r = UI_GetLocalRectF(false);
    return r.height > r.width;
}

void UI_Divider::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    const RectT<float> r = UI_GetLocalRectF(false);
    const pennet::ColorRGBA color = GetColor(kControlFrameColorID);
    if (r.width > 0 && r.height > 0) {
        // Floor puts the line on a whole pixel: a height of 5 gives y 2.
        if (IsVertical())
            drawing->GetSurface().FillRect({std::floor(r.width / 2), 0, 1, r.height}, color);
        else
            drawing->GetSurface().FillRect({0, std::floor(r.height / 2), r.width, 1}, color);
    }
    UI_ControlView::UI_Draw(drawing);
}

} // namespace qirui::ui
