#pragma once

// The node manager: the process's keyboard focus, input routing and captures, event filters,
// node timers, top-level windows and their activation, the modal-window stack, context menus,
// tooltips, and the toolkit services (resources, images, custom settings, draw supplier).
//
// Input is headless: a host or a test posts events (PostMouseEvent, PostKeyboardEvent) or
// dispatches them at once (DispatchMouseEvent, DispatchGlobalMouseEvent,
// DispatchKeyboardEvent); Pump delivers what was posted, the Win32 messages posted to the
// thread and the timers that are due on the virtual clock (win32_standin::advance_time).
//
// Routing of a pointer event:
//   1. the registered mouse-event filter nodes, most recent first (UI_DoPreMouseEvent); one
//      that answers true swallows the event;
//   2. an active input capture takes the event (InputCapture::DoMouseEvent); a release ends the
//      capture afterwards;
//   3. otherwise the node under the pointer (the deepest shown node whose hit test takes the
//      point, topmost first) gets UI_DoMouseEvent, and when it does not take the event its
//      parent, up to the top; each receiver gets the local point in its own coordinates.
//   Moves also update the node under the pointer: the node the pointer left gets a
//   kMouseActionExit event routed the same way, nodes whose "under the pointer" state changed
//   are invalidated when UI_InvalidateOnMouseOverChange says so, and the cursor is asked
//   (InputCapture::DoCursor, else UI_DoCursor up the tree, else the arrow).
//   A press does not move the keyboard focus by itself: controls take it. A primary press on a
//   node other than the focused one (or a node inside it) first ends the focused node's edit
//   (UI_EndEditing: a field takes what was typed), then goes its way.
//   While a modal window is open, global pointer events reach only it and the windows shown
//   after it.
// Routing of a key event:
//   1. the keyboard-event filter nodes, most recent first (UI_DoPreKeyboardEvent);
//   2. an active capture that does not ignore keys (InputCapture::DoKeyboardEvent); a key-down
//      of kKeyEscape it does not take cancels it;
//   3. the focused node (else the top modal window, else the active window) gets
//      UI_DoKeyboardEvent, then its parent, up to the top;
//   4. a key-down of kKeyTab that nobody took, with no modifier but shift (and flag 8), moves
//      the focus forward (backward with shift) from the focused node.

#include "qirui/InputCapture.hpp"
#include "qirui/ResourceManager.hpp"
#include "qirui/UI_Events.hpp"
#include "qirui/UI_Types.hpp"

#include "pennet/Supplier.hpp"
#include "pennet/Types.hpp"
#include "win32/base_types.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qirui::utility {
class OS_Menu;
}

namespace qirui::ui {

class UI_Node;
class OS_Window;
class OS_Dialog;

/// Which node shows its tooltip, and whether tooltips are suspended. A node's tooltip shows when
/// the pointer comes over it (its own or, when it has none, the nearest ancestor's) and goes
/// when the pointer leaves it.
class ToolTipManager {
public:
    /// The node whose tooltip is shown, or null.
    UI_Node* GetToolTipNode() const noexcept { return mNode; }
    /// Takes the shown tooltip away.
    void DisposeToolTip() noexcept { mNode = nullptr; }
    bool AreToolTipsSuspended() const noexcept { return mSuspensions > 0; }

private:
    friend class UI_NodeManager;
    friend class UI_SuspendToolTips;
    UI_Node* mNode = nullptr;
    std::int32_t mSuspensions = 0;
};

/// Suspends tooltips for its lifetime (the shown one is taken away). Suspensions nest.
class UI_SuspendToolTips {
public:
    UI_SuspendToolTips();
    ~UI_SuspendToolTips();
    UI_SuspendToolTips(const UI_SuspendToolTips&) = delete;
    UI_SuspendToolTips& operator=(const UI_SuspendToolTips&) = delete;
};

class UI_NodeManager {
public:
    UI_NodeManager(const UI_NodeManager&) = delete;
    UI_NodeManager& operator=(const UI_NodeManager&) = delete;
    /// Uninstalls itself (the one installed before comes back), ends its capture, stops its
    /// timers and forgets its nodes.
    virtual ~UI_NodeManager();

    /// The installed node manager. When none is installed: null with `mayReturnNull`, else a
    /// built-in one made now (and destroyed at exit).
    static UI_NodeManager* Get(bool mayReturnNull = false);
    static const UI_NodeManager* GetConst(bool mayReturnNull = false) { return Get(mayReturnNull); }

    /// Whether controls show their mnemonics; process-wide, off until enabled.
    static void EnableMnemonics(bool enable = true) noexcept;
    static bool AreMnemonicsEnabled() noexcept;

    // Focus ------------------------------------------------------------------------------------

    UI_Node* GetFocusedNode() const noexcept;

    // Input capture ------------------------------------------------------------------------

    /// Ends an active capture (cancelled), then makes `capture` active and calls StartCapture.
    /// Null is ignored.
    void BeginInputCapture(const boost::intrusive_ptr<InputCapture>& capture);
    /// Ends the active capture, if any: with `cancel` it is cancelled first; EndCapture runs,
    /// then the manager lets it go.
    void EndInputCapture(bool cancel = false);
    InputCapture* GetInputCapture() const noexcept;

    /// Makes `node` a mouse-event filter node of `manager` (null: the installed one) for the
    /// registration's lifetime.
    class AddAndRemoveMouseEventFilterNode {
    public:
        AddAndRemoveMouseEventFilterNode(UI_NodeManager* manager, UI_Node* node);
        ~AddAndRemoveMouseEventFilterNode();
        AddAndRemoveMouseEventFilterNode(const AddAndRemoveMouseEventFilterNode&) = delete;
        AddAndRemoveMouseEventFilterNode& operator=(const AddAndRemoveMouseEventFilterNode&) = delete;

    private:
        UI_NodeManager* mManager;
        UI_Node* mNode;
    };

    /// The same for keyboard events (the node gets UI_DoPreKeyboardEvent before the focused node).
    class AddAndRemoveKeyboardEventFilterNode {
    public:
        AddAndRemoveKeyboardEventFilterNode(UI_NodeManager* manager, UI_Node* node);
        ~AddAndRemoveKeyboardEventFilterNode();
        AddAndRemoveKeyboardEventFilterNode(const AddAndRemoveKeyboardEventFilterNode&) = delete;
        AddAndRemoveKeyboardEventFilterNode& operator=(const AddAndRemoveKeyboardEventFilterNode&) = delete;

    private:
        UI_NodeManager* mManager;
        UI_Node* mNode;
    };

    // Input ------------------------------------------------------------------------------------

    /// Routes `event` into the tree of `root` (its local point in root's coordinates); answers
    /// whether a filter, the capture or a node took it.
    bool DispatchMouseEvent(UI_Node* root, const MouseEvent& event);
    /// Routes `event` by its global point into the topmost shown top-level window under it.
    bool DispatchGlobalMouseEvent(const MouseEvent& event);
    bool DispatchKeyboardEvent(const KeyboardEvent& event);
    /// Queue events for the next DispatchPendingEvents (pointer events by their global point).
    void PostMouseEvent(const MouseEvent& event);
    void PostKeyboardEvent(const KeyboardEvent& event);
    /// Character events for each UTF-16 unit of `text`.
    void PostTextInput(const UString& text);
    /// Delivers the events queued before the call; answers how many.
    std::size_t DispatchPendingEvents();
    std::size_t GetPendingEventCount() const noexcept;
    /// One turn of the message loop: the queued events, then the Win32 messages and timers
    /// (win32_standin::pump), then the sizes of platform windows resized through Win32
    /// (SetWindowPos) are taken over by their nodes. Answers how many things it delivered.
    std::size_t Pump();

    /// The modifier keys of the last input event (or as set).
    ModifierFlags GetCurrentModKeys() const noexcept;
    void SetCurrentModKeys(ModifierFlags modifiers) noexcept;
    /// The node under the pointer after the last pointer event, or null.
    UI_Node* GetMouseOverNode() const noexcept;
    /// The last global pointer position.
    PointT<float> GetMousePosition() const noexcept;
    /// Asks for the cursor again for the node under the pointer.
    void DispatchCursorToMouseOverRootNode(ModifierFlags modifiers);

    // Timers -----------------------------------------------------------------------------------

    /// A timer identifier no earlier call returned (never 0).
    std::uint32_t GetUniqueTimerID() noexcept;

    // Windows ----------------------------------------------------------------------------------

    /// Shown top-level windows from the bottom of the stack to the top.
    std::vector<OS_Window*> GetTopLevelWindows() const;
    /// The topmost shown top-level window whose global rectangle contains `global` and that a
    /// modal window does not block; null when there is none.
    OS_Window* GetWindowAt(const PointT<float>& global) const;
    OS_Window* GetActiveWindow() const noexcept;

    // Modal windows ------------------------------------------------------------------------

    /// Puts `window` on top of the modal-window stack; pushing a window already on the stack
    /// moves it to the top (it is held once). Null is ignored. Not counted: a destroyed window
    /// leaves the stack.
    void PushModalWindow(UI_Node* window);
    void PushModalWindow(const boost::intrusive_ptr<UI_Node>& window) { PushModalWindow(window.get()); }
    /// Takes `window` off the stack wherever it is.
    void PopModalWindow(const UI_Node* window);
    UI_Node* GetTopModalWindow() const noexcept;
    std::size_t GetModalWindowCount() const noexcept;
    bool IsModalWindow(const UI_Node* window) const noexcept;

    /// Runs when a modal loop starts (OS_Dialog::RunModal), after the dialog is shown; a test or
    /// host acts as the user from here (and may end the dialog). Returns the previous hook.
    using ModalLoopHook = std::function<void(OS_Dialog&)>;
    ModalLoopHook SetModalLoopStartHook(ModalLoopHook hook);
    const ModalLoopHook& GetModalLoopStartHook() const noexcept;
    /// How long (virtual milliseconds) a modal loop with nothing to deliver waits for live timers
    /// before it ends the dialog as cancelled; 600000 by default.
    void SetModalIdleLimit(std::uint32_t milliseconds) noexcept;
    std::uint32_t GetModalIdleLimit() const noexcept;

    // Context menus ----------------------------------------------------------------------------

    /// Answers UI_DoContextMenu: the chosen entry's id, 0 for a dismissed menu. Without a
    /// handler every menu is dismissed. Returns the previous handler.
    using ContextMenuHandler =
        std::function<std::int32_t(const utility::OS_Menu& menu, UI_Node* node, const PointT<float>& point)>;
    ContextMenuHandler SetContextMenuHandler(ContextMenuHandler handler);
    /// Shows `menu` for `node` at `point` (node coordinates) through the handler; what
    /// UI_DoContextMenu calls. An id that names no enabled entry counts as a dismissal (0).
    std::int32_t RunContextMenu(const utility::OS_Menu& menu, UI_Node* node, const PointT<float>& point);
    /// Number of context menus shown so far.
    std::size_t GetContextMenuCount() const noexcept;

    // Services ---------------------------------------------------------------------------------

    /// The built-in resource manager unless SetResourceManager installed another (not owned).
    ResourceManager* GetResourceManager() noexcept;
    void SetResourceManager(ResourceManager* resources) noexcept;
    /// Never null.
    CustomSettingsManager* GetCustomSettingsManager() noexcept;
    ToolTipManager& GetToolTipManager() noexcept;
    /// The supplier of nodes that have none of their own: the one set (not owned), else a
    /// built-in CairoSupplier with real fonts made on first use.
    const pennet::SupplierInterface* GetDefaultDrawSupplier() const;
    void SetDefaultDrawSupplier(const pennet::SupplierInterface* supplier) noexcept;
    /// The toolkit's own image `name` (UTF-8): the resource (name, "png") of the resource
    /// manager for kImageFileTypePNG, (name, "jpg") for JPEG, decoded by `supplier` (null: the
    /// default supplier) and kept. Throws std::runtime_error "qirui: no image resource '<name>'"
    /// when there is no such resource, and what decoding throws.
    const pennet::ImageInterface* GetImage(const pennet::SupplierInterface* supplier, const std::string& name,
                                           pennet::ImageFileType type);

    /// The screens, in global coordinates; one 1920 x 1080 screen at (0, 0) by default.
    void SetMonitorRects(std::vector<RectT<float>> monitors);
    /// The screen that holds most of `rect` (the first one when it lies on none).
    RectT<float> GetMonitorRectFromRect(const RectT<float>& rect) const;

protected:
    /// Installs the new manager (it hides the one installed before until it is destroyed).
    UI_NodeManager();

private:
    friend class UI_Node;
    friend class UI_Container;
    friend class OS_Window;
    friend class OS_Dialog;
    friend class UI_SuspendToolTips;
    struct Impl;

    // Called by nodes and windows.
    static void ForgetNode(UI_Node* node) noexcept;
    bool SetFocus(UI_Node* node);
    void ClearFocusIn(const UI_Node* subtree);
    // The subtree left its tree: focus, pointer-over and tooltip leave it.
    void SubtreeDetached(const UI_Node* subtree);
    void InstallTimer(UI_Node* node, float seconds, std::uint32_t id);
    void RemoveTimer(UI_Node* node, std::uint32_t id);
    void WindowShown(OS_Window* window, bool shown);
    void ActivateWindow(OS_Window* window);
    // Windows register their native window for size syncing and leave every manager when destroyed.
    void NativeWindowCreated(OS_Window* window);
    static void ForgetWindow(OS_Window* window) noexcept;
    // Takes over the sizes given to native windows; answers how many changed.
    std::size_t SyncNativeWindows();
    bool DispatchResolvedMouseEvent(UI_Node* root, MouseEvent event);
    void UpdateMouseOver(UI_Node* target, const MouseEvent& event);
    void DispatchCursor(UI_Node* target, const PointT<float>& global, ModifierFlags modifiers);
    void DeliverTimer(UI_Node* node, std::uint32_t id);
    static void CALLBACK NodeTimerProc(HWND window, UINT message, UINT_PTR timer, DWORD time);

    std::unique_ptr<Impl> mImpl;
};

/// The node manager of an OS: what a host derives from to install its own.
class OS_NodeManager : public UI_NodeManager {
public:
    ~OS_NodeManager() override;
    /// 0: not DPI aware.
    virtual std::int32_t GetDPIAwarenessType() const;

protected:
    OS_NodeManager();
};

/// A new draw supplier of the platform (a pennet CairoSupplier with real fonts); the caller
/// owns it.
pennet::SupplierInterface* NewOSSupplier();

/// The installed manager's GetMonitorRectFromRect.
RectT<float> GetMonitorRectFromRect(const RectT<float>& rect);

} // namespace qirui::ui
