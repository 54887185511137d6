#pragma once

// The click handling that buttons, checkboxes and radio buttons share.

#include "qirui/UI_ControlView.hpp"

namespace qirui::ui {

/// A control the user clicks. A press of the primary button on the enabled control takes the
/// keyboard focus (when the control wants it), shows the control down and tracks the pointer in
/// an input capture: the control is down while the pointer is over it, and a release over it
/// clicks it (UserClicked, with the modifier keys of the release); a release elsewhere or the
/// escape key ends the press without a click. While the control has the keyboard focus a
/// key-down of kKeySpace clicks it too. Every pointer event that reaches the control is first
/// reported to its hover handlers (UI_ReportHover). A disabled control takes no press and no key.
class UI_PressableControl : public UI_ControlView {
public:
    ~UI_PressableControl() override;

    /// What a click by the user does (the dialog's return and escape keys use it): nothing and
    /// false when the control is disabled; otherwise UserClicked(modifiers) and true. It changes
    /// the control's state and notifies its handlers as a pointer click does.
    bool Press(ModifierFlags modifiers = {});
    /// True from a press on the control until its release or cancellation.
    bool IsTracking() const noexcept { return mTracking; }
    /// With true the press is the click: a primary press on the enabled control takes the focus
    /// (when wanted) and runs UserClicked with the press's modifier keys while the control shows
    /// down; no tracking follows, so the release does nothing. False by default.
    void SetNotificationOnMouseDown(bool notify) noexcept { mNotifyOnMouseDown = notify; }
    bool GetNotificationOnMouseDown() const noexcept { return mNotifyOnMouseDown; }

    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;
    /// True: the control's look follows the pointer.
    bool UI_InvalidateOnMouseOverChange() const override;

protected:
    UI_PressableControl();

    /// The user clicked the enabled control: change the state, redraw and notify.
    virtual void UserClicked(ModifierFlags modifiers) = 0;
    /// Whether a release of the primary button over the control clicks it when the press was
    /// not on it; false by default.
    virtual bool ClicksOnReleaseAlone() const;

private:
    class Tracker;

    bool mTracking = false;
    bool mNotifyOnMouseDown = false;
};

} // namespace qirui::ui
