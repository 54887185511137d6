/*
 * Holds child buttons, gives unsized ones a common size as they are added, and draws an optional
 * border beneath them.
 */
#include "qirui/UI_ButtonGroup.hpp"

#include "qirui/UI_ControlParts.hpp"

#include <algorithm>

namespace qirui::ui {

UI_ButtonGroup::UI_ButtonGroup(float childWidth, float childHeight, bool showBorder)
    : mChildWidth(childWidth), mChildHeight(childHeight), mShowBorder(showBorder) {}

UI_ButtonGroup::~UI_ButtonGroup() = default;

void UI_ButtonGroup::SetShowBorder(bool show) {
    if (mShowBorder == show) return;
    mShowBorder = show;
    UI_Invalidate();
}

void UI_ButtonGroup::ChildAdded(UI_Node* child) {
    if (!child) return;
    const RectT<float> r = child->UI_GetLocalRectF(true);
    // Both sides must be zero: a child of 0 by 20 keeps its size.
    if (r.width == 0 && r.height == 0) child->UI_SetLocalRectF({r.x, r.y, mChildWidth, mChildHeight});
}

void UI_ButtonGroup::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    if (mShowBorder) {
        const RectT<float> r = UI_GetLocalRectF(false);
        // The half-pixel inset keeps the line inside the group, and the clamp stops a group
        // narrower than a pixel from getting a negative size.
        drawing->GetSurface().StrokeRect(
            {r.x + 0.5f, r.y + 0.5f, std::max(0.0f, r.width - 1), std::max(0.0f, r.height - 1)},
            GetColor(kControlFrameColorID), 1);
    }
    UI_ControlView::UI_Draw(drawing);
}

bool UI_ButtonGroup::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    // Hover handlers may release the group while it is still reporting.
    const boost::intrusive_ptr<UI_Node> keep(this);
    UI_ReportHover(*this, event);
    return false;
}

} // namespace qirui::ui
