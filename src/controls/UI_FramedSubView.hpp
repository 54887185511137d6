#pragma once

// The base of the node that hosts a Kiv sub-view: a sub-view that can draw a frame around itself and
// fill its background. The sub-view containers and the popup window button adapt the Kiv sub-views
// they show through it, below the adapters that make those nodes.

#include "qirui/UI_Node.hpp"

namespace qirmirtkiv::controls {

class UI_FramedSubView : public qirui::ui::UI_SubView {
public:
    ~UI_FramedSubView() override;

    /// Off at construction; the subclass draws the frame.
    void SetShowBorder(bool show);
    bool GetShowBorder() const noexcept { return show_border_m; }
    /// Off at construction: the node's rectangle is filled with the window background (theme
    /// colour 10001) before anything else is drawn.
    void SetShowBackground(bool show);
    bool GetShowBackground() const noexcept { return show_background_m; }

    /// The background when it is on, then the children.
    void UI_Draw(qirui::pennet::Pennet* drawing) const override;

protected:
    UI_FramedSubView();
    /// Fills the background when it is on.
    void DrawBackground(qirui::pennet::Pennet* drawing) const;

private:
    bool show_border_m = false;
    bool show_background_m = false;
};

} // namespace qirmirtkiv::controls
