#pragma once

// A container for a set of buttons of one size.

#include "qirui/UI_ControlView.hpp"

namespace qirui::ui {

/// Holds buttons: a child appended with an empty rectangle gets the group's child size at its
/// rectangle's origin (children with a size keep it; the layout places them afterwards). With a
/// border it draws a 1-pixel frame in kControlFrameColorID on its outermost pixels. Every
/// pointer event is reported to its hover handlers. It sends no change message of its own.
class UI_ButtonGroup : public UI_ControlView {
public:
    UI_ButtonGroup(float childWidth, float childHeight, bool showBorder);
    ~UI_ButtonGroup() override;

    float GetChildWidth() const noexcept { return mChildWidth; }
    float GetChildHeight() const noexcept { return mChildHeight; }
    void SetShowBorder(bool show);
    bool GetShowBorder() const noexcept { return mShowBorder; }

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;

protected:
    void ChildAdded(UI_Node* child) override;

private:
    float mChildWidth;
    float mChildHeight;
    bool mShowBorder;
};

} // namespace qirui::ui
