#pragma once

// UI_ControlLink: the chain symbol beside a column of controls that are linked: a bracket of short
// ticks at the height of each linked control, joined by a vertical line, and a link icon. Bound to
// a cell it is also a toggle that the user clicks to link or unlink; otherwise it only shows the
// linked state.

#include "qirui/UI_Buttons.hpp"

#include "qircore/UString.hpp"

#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace qirmirtkiv::controls {

/// A toggle (not spring-loaded) whose value 1 means linked.
///
/// Drawing, with the guides g (vertical positions in local coordinates) and the local size W x H:
/// nothing with fewer than two guides, nor while the link is not bound and not linked. Otherwise a
/// black path of width 2 with a tick from (0, y) to (10, y) for every guide (one pixel higher for
/// the last) and a line from (10, first guide) to (10, last guide), after rendering mode 0; then the
/// link icon (w x h pixels) through a private picture button's drawing: bound, in the rectangle
/// (w / 5, (H - 1.25 h) / 2, 1.25 w, 1.25 h) with the control's state, default appearance and
/// outline, moved by (1, 1) while linked; not bound, in (W - w, (H - h) / 2, w, h) with state 1,
/// neither default appearance nor outline, not moved.
///
/// The icon is the resource "ZQ7_LinkIcon" ("ZQ7_LinkIcon_D" for the dark icon type) of type
/// "png" of the toolkit's resource manager, made into an image by the control's draw supplier at
/// every supply; without that resource (or with bytes that are no picture) there is no icon.
///
/// Pointer events are reported to the hover handlers; only a bound link takes them, as a toggle
/// button does.
class UI_ControlLink : public qirui::ui::UI_Button {
public:
    /// The name of the icon resource (type "png").
    static constexpr const char* kIconResourceName = "ZQ7_LinkIcon";

    /// Node identifier "UI_ControlLink", linked, bound, not spring-loaded.
    UI_ControlLink();
    ~UI_ControlLink() override;

    /// Copies the positions; no redraw (the adapter sets them as it places the control).
    void SetGuides(const std::vector<std::int32_t>& guides);
    const std::vector<std::int32_t>& GetGuides() const noexcept { return mGuides; }
    /// Whether the link is bound to a cell; no redraw.
    void SetBound(bool bound) noexcept { mBound = bound; }
    bool IsBound() const noexcept { return mBound; }
    /// Keeps the control's current tooltip, to show it while linked or bound.
    void SaveToolTip();
    const qircore::UString& GetSavedToolTip() const noexcept { return mSavedToolTip; }
    /// Sets the button value; then the saved tooltip (width 400) when the value is 1 or the link is
    /// bound, else an empty tooltip; redraws.
    void SetValue(qirui::ui::ButtonValue value);
    /// The icon the supplier gives for the control's state, or null.
    const qirui::pennet::ImageInterface* GetImage() const;

    void UI_Draw(qirui::pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;

private:
    void SupplyIcon(qirui::ui::UI_PictureSupplyMessage* message) const;

    bool mBound = true;
    std::vector<std::int32_t> mGuides;
    boost::intrusive_ptr<qirui::ui::UI_PictureButton> mIconButton;
    boost::shared_ptr<qirui::ui::UI_PictureSupplyFunction> mImageSupply;
    qircore::UString mSavedToolTip;
    // The image of the last supply, kept alive while it is drawn.
    mutable boost::intrusive_ptr<const qirui::pennet::ImageInterface> mIcon;
};

} // namespace qirmirtkiv::controls
