/*
 * Stores a progress and a total, derives the filled fraction from them at each draw, and paints
 * the track, the filled part and then the frame, so that the frame lies on top.
 */
#include "qirui/UI_ProgressBar.hpp"

#include "qirui/UI_ControlParts.hpp"

#include "pennet/Surface.hpp"

#include <algorithm>

namespace qirui::ui {

UI_ProgressBar::UI_ProgressBar() = default;
UI_ProgressBar::~UI_ProgressBar() = default;

void UI_ProgressBar::SetProgress(std::uint32_t progress, std::uint32_t total) {
    if (mProgress == progress && mTotal == total) return;
    mProgress = progress;
    mTotal = total;
    UI_Invalidate();
}

double UI_ProgressBar::GetFraction() const noexcept {
    // Avoids the division by zero; the bar starts in this state.
    if (mTotal == 0) return 0;
    return std::min(1.0, static_cast<double>(mProgress) / static_cast<double>(mTotal));
}

void UI_ProgressBar::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const RectT<float> r = UI_GetLocalRectF(false);
    surface.FillRect(r, GetColor(kControlPressedFaceColorID));
    // The filled part may use the width inside the frame, one pixel less at each side: at 25 of
    // 100 a bar 102 wide fills 25 pixels from x = 1.
    const float filled = static_cast<float>(GetFraction()) * std::max(0.0f, r.width - 2);
    if (filled > 0)
        surface.FillRect({1, 1, filled, std::max(0.0f, r.height - 2)},
                         GetColor(IsDisabled() ? kControlDisabledTextColorID : kControlAccentColorID));
    surface.StrokeRect({0.5f, 0.5f, std::max(0.0f, r.width - 1), std::max(0.0f, r.height - 1)},
                       GetColor(kControlFrameColorID), 1);
    UI_Node::UI_Draw(drawing);
}

} // namespace qirui::ui
