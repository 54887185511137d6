/*
 * Turns primary mouse presses and the Space key into UserClicked calls. A mouse press either
 * clicks at once (mNotifyOnMouseDown) or starts a Tracker, which follows the pointer and clicks
 * when the capture ends. mTracking is true from that press to the end of the capture, and keeps
 * the release from being taken for one without a press.
 */
#include "qirui/UI_PressableControl.hpp"

#include "qirui/InputCapture.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_NodeManager.hpp"

namespace qirui::ui {

// Follows the pointer from the press to the release.
class UI_PressableControl::Tracker final : public InputCapture {
public:
    Tracker(UI_PressableControl* control, const MouseEvent& press)
        : InputCapture(control, press), mControl(control), mModifiers(press.GetModKeys()) {}

    void StartCapture() override {}

    bool DoMouseEvent(const MouseEvent& event) override {
        // Dragging out of the control lifts its down state and dragging back restores it, so the
        // look tells whether a release would click.
        const bool inside = mControl->UI_HitTest(event.GetLocalPoint());
        if (event.IsAction(kMouseActionMove)) mControl->SetDownState(inside);
        if (event.IsAction(kMouseActionUp)) {
            mReleasedInside = inside;
            // The click reports the modifiers held at the release, not those of the press.
            mModifiers = event.GetModKeys();
        }
        return true;
    }

    void EndCapture() override {
        // Tracking and down state are cleared before UserClicked, so a click handler finds the
        // control already up.
        mControl->mTracking = false;
        mControl->SetDownState(false);
        // Enabled is tested again because the control may have been disabled while the button was
        // held.
        if (!HasBeenCancelled() && mReleasedInside && mControl->UI_IsEnabled())
            mControl->UserClicked(mModifiers);
    }

private:
    UI_PressableControl* mControl; // kept alive by the capture
    ModifierFlags mModifiers;
    bool mReleasedInside = false;
};

UI_PressableControl::UI_PressableControl() = default;
UI_PressableControl::~UI_PressableControl() = default;

bool UI_PressableControl::Press(ModifierFlags modifiers) {
    if (!UI_IsEnabled()) return false;
    // Holds a reference across UserClicked, whose handler may release the last other one.
    const boost::intrusive_ptr<UI_Node> keep(this);
    UserClicked(modifiers);
    return true;
}

bool UI_PressableControl::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    const boost::intrusive_ptr<UI_Node> keep(this);
    UI_ReportHover(*this, event);
    // Hover has been reported by now, so it also works for other buttons and for a disabled
    // control.
    if (!event.IsButton(kMouseButtonPrimary) || !UI_IsEnabled()) return false;
    if (event.IsAction(kMouseActionDown)) {
        if (GetWantsKeyboardFocus()) UI_GainKeyboardFocus(kFocusReasonMouse);
        if (mNotifyOnMouseDown) {
            SetDownState(true);
            UserClicked(event.GetModKeys());
            SetDownState(false);
            return true;
        }
        mTracking = true;
        SetDownState(true);
        UI_NodeManager::Get()->BeginInputCapture(new Tracker(this, event));
        return true;
    }
    // Reached for a release whose press started no capture here; it clicks only where a subclass
    // overrides ClicksOnReleaseAlone to return true.
    if (event.IsAction(kMouseActionUp) && !mTracking && ClicksOnReleaseAlone()) {
        UserClicked(event.GetModKeys());
        return true;
    }
    return false;
}

bool UI_PressableControl::UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) {
    if (target != this || !event.IsActionKeyDown() || event.GetKeyCode() != kKeySpace) return false;
    // When disabled, Press returns false and the key counts as unhandled.
    return Press(event.GetModKey());
}

bool UI_PressableControl::UI_InvalidateOnMouseOverChange() const {
    return true;
}

bool UI_PressableControl::ClicksOnReleaseAlone() const {
    return false;
}

} // namespace qirui::ui
