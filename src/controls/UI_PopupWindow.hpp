#pragma once

// UI_PopupWindow: a picture popup button that opens a borderless popup window under itself showing a
// node tree (in practice a Kiv sub-layout). The popup closes when the user clicks outside it, presses
// a commit or cancel key, when it loses its activation, or as soon as a control inside it reports a
// change. While it is open the button is held down, its tooltip is set aside, and the button runs one
// interactive change (begin on open, finish or cancel on close).

#include "qirui/OS_Window.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UI_PopupKinds.hpp"

#include "win32/base_types.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace qirmirtkiv::controls {

class UI_PopupWindowWindow;

/// The button (node identifier "UI_PopupWindow"). A primary press opens the popup (DoPopupMenu)
/// unless it is open; the popup stands below the button (above it when the monitor has no room
/// below but room above, else cut at the monitor's bottom, never less than 1 pixel high).
class UI_PopupWindow : public qirui::ui::UI_PicturePopup {
public:
    /// The popup's size until content is set.
    UI_PopupWindow(std::int32_t width, std::int32_t height);
    /// Hides the window and stops it from calling this button.
    ~UI_PopupWindow() override;

    /// Keeps `content`; the popup takes its size (rounded up). A Kiv sub-view gets its frame and
    /// background. The first call makes the window and puts the content into it (watching its
    /// controls); a later call keeps the window's content.
    void SetContent(const boost::intrusive_ptr<qirui::ui::UI_Node>& content);
    const boost::intrusive_ptr<qirui::ui::UI_Node>& GetContent() const noexcept { return mContent; }
    /// {0, 0, picture width + 20 with a divider (+ 10 with only the arrow) + 10, picture height + 6};
    /// a button without a picture counts it as 20 x 15.
    qirui::ui::RectT<float> CalculateRecommendedSize() const;
    /// Opens the popup: nothing when open; sets the tooltip aside, holds the button down, places and
    /// shows the window and begins the interactive change.
    void DoPopupMenu(qirui::ui::ModifierFlags modifiers);
    /// Ends the popup when open: cancel sends CancelInteractiveChange, otherwise FinishedUserChange
    /// and FinishInteractiveChange; the button takes the focus and its tooltip and comes up.
    void FinishPopup(bool cancel);
    /// The window's view container, or null without a window.
    boost::intrusive_ptr<qirui::ui::OS_ScaledView> GetContentContainer() const;
    /// Scales the rectangle's size by the container's scale; nothing without a window.
    void ScalePopupRect(qirui::ui::RectT<std::int32_t>& rect) const;

    bool IsOpen() const noexcept { return mOpen; }
    UI_PopupWindowWindow* GetWindow() const noexcept { return mWindow.get(); }
    std::int32_t GetPopupWidth() const noexcept { return mPopupWidth; }
    std::int32_t GetPopupHeight() const noexcept { return mPopupHeight; }

    bool UI_DoMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;

private:
    void MakeWindow(const qirui::ui::RectT<std::int32_t>& rect);
    /// The button's global rectangle, each edge rounded to the nearest pixel.
    qirui::ui::RectT<std::int32_t> GlobalRect() const;

    boost::intrusive_ptr<qirui::ui::UI_Node> mContent;
    std::int32_t mPopupWidth;
    std::int32_t mPopupHeight;
    boost::intrusive_ptr<UI_PopupWindowWindow> mWindow;
    bool mOpen = false;
    qircore::UString mSavedToolTip;
};

/// The popup (node identifier "UI_PopupWindowWindow"): one view container holds the content. While it
/// lives it sees every pointer event first: outside it a press, a wheel turn or a release anywhere
/// but over the owner button closes it (commit) and is taken. A press or release on the window
/// itself closes it; Return or Enter commits and Escape cancels (the window hides; the saved focus
/// window is not given back then); losing the activation closes it; a change of any control in the
/// content closes it. WM_ACTIVATEAPP is not passed on.
class UI_PopupWindowWindow : public qirui::ui::OS_PopupWindow {
public:
    UI_PopupWindowWindow(const qirui::pennet::SupplierInterface* supplier, UI_PopupWindow* owner);
    /// Empties the change handlers it gave the content's controls.
    ~UI_PopupWindowWindow() override;

    /// Shows the content and the window and activates it; a window that takes the focus gives it to
    /// the content, one that does not remembers the native window that has it.
    void ShowPopup();
    /// Commits the owner's popup, hides, and gives the remembered window its focus back (when it still
    /// exists). Nothing while hidden.
    void ClosePopup();
    /// Registers a change handler on every control of `node`'s subtree (not below controls).
    void WatchContentChanges(const boost::intrusive_ptr<qirui::ui::UI_Node>& node);
    void ContentChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    const boost::intrusive_ptr<qirui::ui::OS_ViewContainer>& GetContainer() const noexcept {
        return mContainer;
    }
    void SetTakesFocus(bool takes) noexcept { mTakesFocus = takes; }
    HWND GetSavedFocusWindow() const noexcept { return mSavedFocus; }
    void ForgetOwner() noexcept { mOwner = nullptr; }

    bool UI_DoPreMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;
    bool UI_DoMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;
    bool UI_DoKeyboardEvent(qirui::ui::UI_Node* target, const qirui::ui::KeyboardEvent& event) override;
    bool UI_WantsKeyboardFocus() const override { return mTakesFocus; }
    void UI_ActivationChanged(std::int32_t activation) override;
    bool UI_DispatchEvent(const qirui::ui::OS_Event& event) override;
    void UI_ScaleChanged(float xScale, float yScale, const qirui::ui::RectT<float>& rect) override;

private:
    UI_PopupWindow* mOwner;
    std::unique_ptr<qirui::ui::UI_NodeManager::AddAndRemoveMouseEventFilterNode> mFilter;
    bool mTakesFocus = true;
    HWND mSavedFocus = nullptr;
    boost::intrusive_ptr<qirui::ui::OS_ViewContainer> mContainer;
    std::vector<qirui::ui::UI_MessageHandler> mWatchers;
};

} // namespace qirmirtkiv::controls
