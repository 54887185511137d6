#pragma once

// UI_FlyoutSubView: a small button that opens a sub-view in a popup window directly below
// itself (UI_FlyoutSubViewWindow) and closes it again when the user presses, releases or
// scrolls elsewhere, or the popup loses its activation.

#include "controls/SkinInterfaces.hpp"

#include "qirui/OS_Window.hpp"
#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "win32/base_types.hpp"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <string>

namespace qirmirtkiv::controls {

class UI_FlyoutSubViewWindow;

/// The button. Its face is an arrow pointing down with a shifted shadow copy; a button that is
/// not standalone is drawn semi-rounded, to sit against a neighbouring control. A press while a
/// sub-view is installed and the popup is closed opens the popup (the button is held down and
/// its tooltip set aside); the popup's closing calls PopupClosed, which gives the button back
/// its look, its tooltip and the keyboard focus. Without a sub-view a press is taken and does
/// nothing.
class UI_FlyoutSubView : public qirui::ui::UI_Button {
public:
    /// Local rectangle 0, 0, 19, 20; wants the keyboard focus; standalone.
    UI_FlyoutSubView();
    /// Releases the window (closed first, without telling this button).
    ~UI_FlyoutSubView() override;

    /// Invalidates when the flag changes.
    void SetStandalone(bool standalone);
    bool IsStandalone() const noexcept { return mStandalone; }
    /// Installs `node` as the popup's content: the first call makes the window (whose
    /// keyboard-focus wish follows this button's UI_WantsKeyboardFocus). A second call adds a
    /// second background holder; the popup keeps showing the first.
    void SetSubView(const boost::intrusive_ptr<qirui::ui::UI_Node>& node);
    /// Called by the window when it closes; only while open.
    virtual void PopupClosed();

    bool IsOpen() const noexcept { return mOpen; }
    UI_FlyoutSubViewWindow* GetWindow() const noexcept { return mWindow.get(); }

    void UI_Draw(qirui::pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;

private:
    boost::intrusive_ptr<UI_FlyoutSubViewWindow> mWindow;
    bool mStandalone = true;
    bool mOpen = false;
    qircore::UString mSavedToolTip;
};

/// The popup window (node identifier "UI_FlyoutSubViewWindow"): a borderless popup whose
/// child is a background holder around the sub-view. While it lives it filters every pointer
/// event: a press outside it closes it and is taken; a release outside it closes it and is
/// taken, except over the owner button (the release of the click that opened it); a wheel
/// event outside it closes it and is taken. Losing its activation closes it too, except while
/// it is being shown. WM_ACTIVATEAPP is not passed to the toolkit window.
///
/// Focus: a window that does not want the keyboard focus remembers the native window that had
/// it when it opened and hands the focus back to it when it closes (WM_SETFOCUS posted, the
/// toolkit told, SetFocus). When that window no longer exists the focus goes to the owner's
/// native window instead, so it never stays with the hidden popup.
class UI_FlyoutSubViewWindow : public qirui::ui::OS_PopupWindow {
public:
    UI_FlyoutSubViewWindow(const qirui::pennet::SupplierInterface* supplier, UI_FlyoutSubView* owner);
    ~UI_FlyoutSubViewWindow() override;

    /// Wraps `node` in a new background holder, sized as the node, and appends the holder.
    void SetContent(const boost::intrusive_ptr<qirui::ui::UI_Node>& node);
    /// Places the window centred below the owner (not moved to stay on the screen), shows and
    /// activates it; a window that wants the keyboard focus gives it to its content.
    void ShowPopup();
    /// Tells the owner, hides the window and hands the native focus back; nothing when hidden.
    void ClosePopup();

    void SetWantsKeyboardFocus(bool wants) noexcept { mWantsKeyboardFocus = wants; }
    bool IsShowingPopup() const noexcept { return mShowing; }
    /// The native window the focus goes back to, or null.
    HWND GetSavedFocusWindow() const noexcept { return mSavedFocus; }
    /// The owner is going away: the window no longer tells it.
    void ForgetOwner() noexcept { mOwner = nullptr; }

    bool UI_DoPreMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;
    bool UI_WantsKeyboardFocus() const override;
    void UI_ActivationChanged(std::int32_t activation) override;
    bool UI_DispatchEvent(const qirui::ui::OS_Event& event) override;

private:
    UI_FlyoutSubView* mOwner;
    std::unique_ptr<qirui::ui::UI_NodeManager::AddAndRemoveMouseEventFilterNode> mFilter;
    bool mWantsKeyboardFocus = true;
    bool mShowing = false;
    HWND mSavedFocus = nullptr;
};

} // namespace qirmirtkiv::controls
