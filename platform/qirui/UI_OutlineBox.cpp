/*
 * Paints a one-pixel frame as four strips, two rows and two columns, and leaves out the stretches
 * that the clip rectangle covers. The setters store a rectangle and ask for a redraw if it differs
 * from the stored one. UI_Draw takes the frame from the current size on each call, so nothing kept
 * here has to be updated after a resize.
 */
#include "qirui/UI_OutlineBox.hpp"

#include "qirui/UI_ControlParts.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace qirui::ui {

namespace {

// The parts of [from, to) outside [cutFrom, cutTo).
std::vector<std::pair<float, float>> Outside(float from, float to, float cutFrom, float cutTo) {
    // A cut that is empty or misses the range leaves it whole. Otherwise up to two pieces remain:
    // 0 to 100 cut by 20 to 60 gives 0 to 20 and 60 to 100, and a cut over the whole range gives
    // none.
    if (cutTo <= from || cutFrom >= to || cutFrom >= cutTo) return {{from, to}};
    std::vector<std::pair<float, float>> parts;
    if (cutFrom > from) parts.emplace_back(from, cutFrom);
    if (cutTo < to) parts.emplace_back(cutTo, to);
    return parts;
}

} // namespace

UI_OutlineBox::UI_OutlineBox() = default;
UI_OutlineBox::~UI_OutlineBox() = default;

void UI_OutlineBox::SetInset(float left, float top, float right, float bottom) {
    const RectT<float> inset{left, top, right, bottom};
    if (inset == mInset) return;
    mInset = inset;
    UI_Invalidate();
}

void UI_OutlineBox::SetLocalClipRect(const RectT<float>& rect) {
    if (rect == mClip) return;
    mClip = rect;
    UI_Invalidate();
}

RectT<float> UI_OutlineBox::GetFrameRect() const {
    // The inset's width and height hold the right and bottom insets: a box 100 wide with left 4
    // and right 6 gives a frame 90 wide.
    const RectT<float> r = UI_GetLocalRectF(false);
    return {mInset.x, mInset.y, std::max(0.0f, r.width - mInset.x - mInset.width),
            std::max(0.0f, r.height - mInset.y - mInset.height)};
}

void UI_OutlineBox::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    const RectT<float> f = GetFrameRect();
    if (f.width >= 1 && f.height >= 1) {
        pennet::SurfaceInterface& surface = drawing->GetSurface();
        const pennet::ColorRGBA color = GetColor(kControlFrameColorID);
        const float right = f.x + f.width - 1;
        const float bottom = f.y + f.height - 1;
        const bool hasClip = mClip.width > 0 && mClip.height > 0;
        // The pixel rows and columns of the frame, each cut where the opening lies over it.
        auto row = [&](float y) {
            // The test is half-open: an opening from y 0 with height 10 cuts rows 0 to 9, not row
            // 10.
            const bool cut = hasClip && y >= mClip.y && y < mClip.y + mClip.height;
            for (const auto& [a, b] : cut ? Outside(f.x, f.x + f.width, mClip.x, mClip.x + mClip.width)
                                          : std::vector<std::pair<float, float>>{{f.x, f.x + f.width}})
                surface.FillRect({a, y, b - a, 1}, color);
        };
        auto column = [&](float x) {
            const bool cut = hasClip && x >= mClip.x && x < mClip.x + mClip.width;
            for (const auto& [a, b] : cut ? Outside(f.y, f.y + f.height, mClip.y, mClip.y + mClip.height)
                                          : std::vector<std::pair<float, float>>{{f.y, f.y + f.height}})
                surface.FillRect({x, a, 1, b - a}, color);
        };
        row(f.y);
        // In a frame one pixel high the top and bottom are the same row, which is filled once.
        if (bottom > f.y) row(bottom);
        column(f.x);
        if (right > f.x) column(right);
    }
    UI_ControlView::UI_Draw(drawing);
}

} // namespace qirui::ui
