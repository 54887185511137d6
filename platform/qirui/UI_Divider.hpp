#pragma once

// UI_Divider: a line that separates the parts of a view.

#include "qirui/UI_ControlView.hpp"

namespace qirui::ui {

/// A 1-pixel line in kControlFrameColorID through the middle of the divider, along its longer
/// side: horizontal when it is at least as wide as high, else vertical.
class UI_Divider : public UI_ControlView {
public:
    UI_Divider();
    ~UI_Divider() override;

    /// True while the line is vertical (the divider is higher than wide).
    bool IsVertical() const noexcept;

    void UI_Draw(pennet::Pennet* drawing) const override;
};

} // namespace qirui::ui
