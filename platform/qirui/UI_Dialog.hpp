#pragma once

// Dialogs: OS_Dialog (a top-level window with a headless modal loop), UI_DialogViewContainer
// (the view container of a dialog, which runs the post-close callback) and UI_Dialog (a dialog
// with a content node that its controls go into).
//
// A dialog's tree: the dialog, its view container filling it, and the content node filling the
// container. The modal loop (RunModal) shows and activates the dialog, puts it on the
// modal-window stack, runs the node manager's modal-loop start hook (where a test or host acts
// as the user) and then pumps (UI_NodeManager::Pump: posted input, Win32 messages, timers)
// until the dialog ends. When nothing is left to deliver it lets the virtual clock run for the
// live timers, up to the manager's idle limit; with no timer left, or past the limit, the
// dialog ends as cancelled, so a headless run never hangs.

#include "qirui/OS_Window.hpp"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace qirui::ui {

class UI_Button;

/// Results of a dialog.
inline constexpr std::int32_t kDialogResultNone = 0;
inline constexpr std::int32_t kDialogResultOk = 1;
inline constexpr std::int32_t kDialogResultCancel = 2;

class OS_Dialog : public OS_Window {
public:
    /// A top-level window with a native window owned by `parentWindow` (may be null).
    OS_Dialog(const pennet::SupplierInterface* supplier, HWND parentWindow);
    ~OS_Dialog() override;

    /// Runs the modal loop (see the header comment) and answers the dialog's result. Throws
    /// std::logic_error "qirui: OS_Dialog::RunModal while the dialog's modal loop runs" when
    /// called again from inside its own loop. What the hook, an event handler or a timer throws
    /// ends the loop (the dialog is hidden and leaves the modal stack) and passes on.
    std::int32_t RunModal();
    bool IsRunningModal() const noexcept { return mRunning; }
    /// Ends the dialog with `result`: a running modal loop returns it after the current turn;
    /// a dialog shown without a loop is hidden at once. Either way DialogClosed runs once. A
    /// dialog that is neither running nor shown only keeps the result.
    void EndDialog(std::int32_t result);
    /// The result of the last end (kDialogResultNone before any).
    std::int32_t GetDialogResult() const noexcept { return mResult; }

    /// The smallest size SetMinimumSize allows the dialog's content (UI_Dialog::SetContentSize).
    void SetMinimumSize(const PointT<float>& size) noexcept { mMinimumSize = size; }
    const PointT<float>& GetMinimumSize() const noexcept { return mMinimumSize; }

protected:
    /// The dialog has closed with `result` (after its modal loop, or at once when it had none).
    virtual void DialogClosed(std::int32_t result);

private:
    PointT<float> mMinimumSize;
    std::int32_t mResult = kDialogResultNone;
    bool mRunning = false;
    bool mEnded = false;
};

/// The view container of a dialog (also usable as a host's container window).
class UI_DialogViewContainer : public OS_ViewContainer {
public:
    /// What the container tells the post-close callback: how the dialog ended.
    class Response {
    public:
        explicit Response(std::int32_t result = kDialogResultNone) noexcept : mResult(result) {}
        std::int32_t GetResult() const noexcept { return mResult; }
        void SetResult(std::int32_t result) noexcept { mResult = result; }

    private:
        std::int32_t mResult;
    };
    using PostCloseFunction = boost::function<bool(Response&)>;

    /// `createPlatformWindow` as OS_ViewContainer; the two numbers are kept (GetStyle,
    /// GetOptions).
    UI_DialogViewContainer(bool createPlatformWindow, std::int32_t style, std::int32_t options);
    ~UI_DialogViewContainer() override;

    /// The function called when the dialog of this container has closed (null: none). A set
    /// pointer holding an empty function raises boost::bad_function_call when called.
    void SetPostCloseCallback(const boost::shared_ptr<PostCloseFunction>& callback) { mPostClose = callback; }
    /// Calls the post-close callback with `response`; false when there is none.
    bool HandlePostClose(Response& response);
    /// The answer of the last post-close call.
    bool GetLastPostCloseAnswer() const noexcept { return mLastAnswer; }

    std::int32_t GetStyle() const noexcept { return mStyle; }

    /// The cancel button of the dialog this container belongs to (null: none); with
    /// `pressOnEscape` the dialog's escape key presses it when the dialog has no cancel button
    /// of its own (UI_Dialog::FindCancelButton). The container holds it counted.
    void SetCancelButton(UI_Button* button, bool pressOnEscape);
    UI_Button* GetCancelButton() const noexcept;
    bool GetPressCancelOnEscape() const noexcept { return mPressCancelOnEscape; }

private:
    boost::shared_ptr<PostCloseFunction> mPostClose;
    boost::intrusive_ptr<UI_Button> mCancelButton;
    bool mPressCancelOnEscape = false;
    std::int32_t mStyle;
    bool mLastAnswer = false;
};

/// A dialog with a view container and a content node.
class UI_Dialog : public OS_Dialog {
public:
    /// Makes the view container (null: a UI_DialogViewContainer(false, 1, 0)) from the grow flag
    /// and the supplier.
    using ViewContainerFactory =
        boost::function<UI_DialogViewContainer*(bool, const pennet::SupplierInterface*)>;

    /// `size`: the first size of the dialog and its content; `minimumSize`: the minimum size;
    /// `grow`: the user may resize it; the four flags, the options word and the flags word are
    /// kept for the caller (GetFlag, GetOptions, GetDialogFlags). An empty `factory` makes the
    /// default view container. (A literal nullptr for the parent matches both forms: pass a
    /// typed null.)
    UI_Dialog(const pennet::SupplierInterface* supplier, const UString& name, PointT<float> size,
              const PointT<float>& minimumSize, bool grow, HWND parentWindow, bool flag1, bool flag2,
              bool flag3, bool flag4, unsigned options, qircore::Flags<unsigned long> flags,
              const ViewContainerFactory& factory);
    /// The same with a parent node in place of the native parent window; the dialog is placed
    /// over the parent's window by Position.
    UI_Dialog(const pennet::SupplierInterface* supplier, const UString& name, PointT<float> size,
              const PointT<float>& minimumSize, bool grow, UI_Node* parentNode, bool flag1, bool flag2,
              bool flag3, bool flag4, unsigned options, qircore::Flags<unsigned long> flags,
              const ViewContainerFactory& factory);
    ~UI_Dialog() override;

    const UString& GetName() const noexcept { return mName; }
    bool CanGrow() const noexcept { return mGrow; }
    /// Flag 1 to 4 of the constructor (false for another index).
    bool GetFlag(int index) const noexcept;
    unsigned GetOptions() const noexcept { return mOptions; }
    qircore::Flags<unsigned long> GetDialogFlags() const noexcept { return mFlags; }
    UI_Node* GetParentNode() const noexcept { return mParentNode.get(); }

    /// The node the dialog's controls go into.
    const boost::intrusive_ptr<UI_SubView>& GetContentNode() const noexcept { return mContent; }
    UI_DialogViewContainer* GetViewContainer() const noexcept { return mContainer.get(); }

    /// Ends the dialog as accepted (EndDialog(kDialogResultOk)); ends a running modal loop.
    void DefaultCloseOk() { EndDialog(kDialogResultOk); }
    /// Ends the dialog as cancelled.
    void DefaultCloseCancel() { EndDialog(kDialogResultCancel); }
    /// The return key's action: presses the default button (FindDefaultButton) when it is
    /// enabled and shown with its ancestors inside the dialog (UI_Button::Press with the node
    /// manager's current modifier keys), does nothing when that button is disabled or hidden (a default
    /// button disabled by its invariants must not close the dialog), and without a default button ends the
    /// dialog with DefaultCloseOk.
    virtual void OnReturnKey();
    /// The escape key's action: the same with the cancel button (FindCancelButton); without
    /// one DefaultCloseCancel.
    virtual void OnEscapeKey();

    /// The buttons the dialog's keys press (null: none); the dialog holds them counted.
    void SetOkButton(UI_Button* button);
    UI_Button* GetOkButton() const noexcept;
    void SetCancelButton(UI_Button* button);
    UI_Button* GetCancelButton() const noexcept;
    /// The OK button when set, else the first button of the dialog's tree (in pre-order,
    /// wherever it sits) with the default appearance; null when there is none.
    UI_Button* FindDefaultButton() const;
    /// The cancel button when set, else the view container's cancel button when it was set to be
    /// pressed on escape; null when there is none.
    UI_Button* FindCancelButton() const;

    /// Sets the content node's size to (width, height) and the dialog's size to the same, each
    /// raised to the minimum size.
    void SetContentSize(float width, float height);
    /// Centres the dialog over its parent's window (the parent node's, else the native parent's),
    /// else over the screen that holds it.
    void Position();

    /// Key-downs of kKeyReturn and kKeyEnter run OnReturnKey, of kKeyEscape OnEscapeKey (taken);
    /// other keys are not taken.
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;
    /// Keeps the view container at the dialog's size, then as OS_Window.
    void UI_SetLocalRectF(const RectT<float>& rect) override;
    /// The content node follows the dialog's size.
    void UI_SizeChanged(const RectT<float>& rect) override;

protected:
    /// Hands the result to the view container's post-close callback.
    void DialogClosed(std::int32_t result) override;

private:
    void Build(PointT<float> size, const ViewContainerFactory& factory);

    UString mName;
    bool mGrow;
    bool mFlagsSet[4];
    unsigned mOptions;
    qircore::Flags<unsigned long> mFlags;
    boost::intrusive_ptr<UI_Node> mParentNode;
    boost::intrusive_ptr<UI_DialogViewContainer> mContainer;
    boost::intrusive_ptr<UI_SubView> mContent;
    boost::intrusive_ptr<UI_Button> mOkButton;
    boost::intrusive_ptr<UI_Button> mCancelButton;
};

} // namespace qirui::ui
