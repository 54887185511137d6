/*
 * Paints an optional background fill beneath a sub-view's children; both setters invalidate just
 * on a real change, so repeated calls with the same value cost no redraw.
 */
#include "controls/UI_FramedSubView.hpp"

#include "pennet/Surface.hpp"

namespace qirmirtkiv::controls {

UI_FramedSubView::UI_FramedSubView() = default;
UI_FramedSubView::~UI_FramedSubView() = default;

void UI_FramedSubView::SetShowBorder(bool show) {
    if (show == show_border_m) return;
    show_border_m = show;
    UI_Invalidate();
}

void UI_FramedSubView::SetShowBackground(bool show) {
    if (show == show_background_m) return;
    show_background_m = show;
    UI_Invalidate();
}

void UI_FramedSubView::DrawBackground(qirui::pennet::Pennet* drawing) const {
    if (drawing && show_background_m)
        drawing->GetSurface().FillRect(UI_GetLocalRectF(false), GetColor(10001));
}

void UI_FramedSubView::UI_Draw(qirui::pennet::Pennet* drawing) const {
    // The fill has to come first, because painted later it would cover the children.
    DrawBackground(drawing);
    UI_SubView::UI_Draw(drawing);
}

} // namespace qirmirtkiv::controls
