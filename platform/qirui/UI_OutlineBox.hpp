#pragma once

// UI_OutlineBox: a frame around the controls inside it, with an opening for a header.

#include "qirui/UI_ControlView.hpp"

namespace qirui::ui {

/// A 1-pixel frame in kControlFrameColorID around the box's rectangle shrunk by its insets. The
/// clip rectangle (the box's own coordinates; empty by default) is an opening: no part of the
/// frame is drawn inside it, so a header laid over the frame's top edge interrupts it. The
/// controls inside the box are its children and are drawn over it.
class UI_OutlineBox : public UI_ControlView {
public:
    UI_OutlineBox();
    ~UI_OutlineBox() override;

    /// Invalidates on a change.
    void SetInset(float left, float top, float right, float bottom);
    /// (left, top, right, bottom) as x, y, width and height.
    RectT<float> GetInset() const noexcept { return mInset; }
    /// Invalidates on a change.
    void SetLocalClipRect(const RectT<float>& rect);
    const RectT<float>& GetLocalClipRect() const noexcept { return mClip; }
    /// The frame's rectangle: the box's own rectangle shrunk by the insets (never negative).
    RectT<float> GetFrameRect() const;

    void UI_Draw(pennet::Pennet* drawing) const override;

private:
    RectT<float> mInset;
    RectT<float> mClip;
};

} // namespace qirui::ui
