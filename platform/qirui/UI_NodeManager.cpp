/*
 * Routes mouse, keyboard and timer input through a tree of reference-counted nodes and keeps the
 * state that routing depends on: focus, capture, filters, hover, window order and the modal stack.
 * Input arrives directly through the dispatch methods or waits in a queue that Pump drains before
 * the platform's own messages. An event is offered to the filters, then to the capture, then to a
 * target node and its ancestors until one handles it. Live managers are linked in one static list,
 * and the newest is the installed one. Handlers may change any of this state while they run, so
 * the code holds references across calls and checks the state again afterwards.
 */
#include "qirui/UI_NodeManager.hpp"

#include "qirui/OS_Menu.hpp"
#include "qirui/OS_Window.hpp"
#include "qirui/UI_Node.hpp"

#include "pennet/CairoSupplier.hpp"
#include "pennet/Image.hpp"

#include "win32/timers.hpp"
#include "win32/windowing.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>
#include <variant>

namespace qirui::ui {

namespace {

// What Get returns: the newest living manager. The constructor overwrites it and the destructor
// puts the predecessor back.
UI_NodeManager* sInstalled = nullptr;
bool sMnemonicsEnabled = false;

// Leads from a Win32 timer back to the node and the node's own timer id. The node is not owned;
// ForgetNode removes the entry.
struct TimerEntry {
    UI_Node* node;
    std::uint32_t id;
};

using PendingEvent = std::variant<MouseEvent, KeyboardEvent>;

// The built-in manager: made by Get(false) when none is installed, destroyed at exit.
class BuiltinNodeManager final : public OS_NodeManager {};

// Owns the built-in manager until exit. If that manager is destroyed earlier, its destructor
// clears this pointer so it is not deleted twice.
struct BuiltinHolder {
    BuiltinNodeManager* manager = nullptr;
    ~BuiltinHolder() { delete manager; }
};

// A function-local static, so the holder is constructed on the first call.
BuiltinHolder& Builtin() {
    static BuiltinHolder holder;
    return holder;
}

// Compares addresses only and never dereferences the value, so it also works for an object that is
// being destroyed. The value must come from the list's own pointer type, because base and derived
// pointers to one object may differ.
template <typename T> void EraseValue(std::vector<T*>& list, const void* value) {
    std::erase_if(list, [&](T* p) { return static_cast<const void*>(p) == value; });
}

} // namespace

struct UI_NodeManager::Impl {
    // The manager that was installed when this one was made; it becomes the installed one again
    // when this one goes.
    UI_NodeManager* previous = nullptr;
    UI_NodeManager* liveNext = nullptr;

    // Not owned, like the other raw node and window pointers here. ForgetNode and ForgetWindow
    // clear them in every live manager.
    UI_Node* focused = nullptr;
    boost::intrusive_ptr<InputCapture> capture;
    std::vector<UI_Node*> mouseFilters;
    std::vector<UI_Node*> keyFilters;
    // Keyed by the id that SetTimer returned, not by the node's timer id.
    std::map<UINT_PTR, TimerEntry> timers;
    std::uint32_t nextTimerID = 0;

    // Posted events in arrival order, mouse and keyboard mixed, so their relative order survives
    // until dispatch.
    std::deque<PendingEvent> pending;
    ModifierFlags modifiers;
    // The target of the last mouse event that reached normal routing; filters and the capture can
    // stop an event before it updates this.
    UI_Node* mouseOver = nullptr;
    PointT<float> mousePosition;

    std::vector<OS_Window*> windows; // shown top-level windows, bottom first
    std::vector<OS_Window*> nativeWindows;
    OS_Window* active = nullptr;

    std::vector<UI_Node*> modalStack;
    ModalLoopHook modalHook;
    // In milliseconds; the default is ten minutes.
    std::uint32_t idleLimit = 600000;

    ContextMenuHandler menuHandler;
    std::size_t menuCount = 0;

    // Used as long as no other resource manager has been set.
    ResourceManager builtinResources;
    ResourceManager* resources = nullptr;
    CustomSettingsManager settings;
    ToolTipManager tooltips;
    const pennet::SupplierInterface* supplier = nullptr;
    // Made on first demand. It is mutable because the const GetDefaultDrawSupplier fills it.
    mutable std::unique_ptr<pennet::CairoSupplier> builtinSupplier;
    // Image cache by name and file type. Its references keep the raw pointers that GetImage
    // returns valid while the manager lives.
    std::map<std::pair<std::string, int>, boost::intrusive_ptr<pennet::ImageInterface>> images;
    std::vector<RectT<float>> monitors{RectT<float>{0, 0, 1920, 1080}};
};

namespace {

// Every live manager, newest first, linked through Impl::liveNext (no storage of its own, so it
// outlives every static).
UI_NodeManager* sLiveHead = nullptr;

} // namespace

// Construction ----------------------------------------------------------------------------------

UI_NodeManager::UI_NodeManager() : mImpl(std::make_unique<Impl>()) {
    // The new manager becomes the installed one and the head of the live list. After A and then B
    // are made, B's previous is A and the list runs B, A.
    mImpl->previous = sInstalled;
    sInstalled = this;
    mImpl->liveNext = sLiveHead;
    sLiveHead = this;
}

UI_NodeManager::~UI_NodeManager() {
    // Done first, while the manager is still complete and linked, because the capture's callbacks
    // may call back into it.
    if (mImpl->capture) {
        try {
            EndInputCapture(true);
        } catch (...) { // a destructor must not throw; the capture is gone either way
        }
    }
    // The Win32 timers do not belong to this object and would go on firing after it is gone.
    for (const auto& [timer, entry] : mImpl->timers) KillTimer(nullptr, timer);
    mImpl->timers.clear();
    // Unlink from the live list and repair the install chain around this manager.
    for (UI_NodeManager** link = &sLiveHead; *link; link = &(*link)->mImpl->liveNext)
        if (*link == this) {
            *link = mImpl->liveNext;
            break;
        }
    // Managers need not die in reverse order. With A, B and C made in turn, destroying B makes C's
    // previous A, so no chain leads to a dead manager.
    for (UI_NodeManager* m = sLiveHead; m; m = m->mImpl->liveNext)
        if (m->mImpl->previous == this) m->mImpl->previous = mImpl->previous;
    if (sInstalled == this) sInstalled = mImpl->previous;
    // Leaves the holder nothing to delete at exit if the built-in manager is the one going away.
    if (Builtin().manager == this) Builtin().manager = nullptr;
}

// With mayReturnNull the result can be null and nothing is created; otherwise a built-in manager
// is made when none is installed.
UI_NodeManager* UI_NodeManager::Get(bool mayReturnNull) {
    if (sInstalled || mayReturnNull) return sInstalled;
    BuiltinHolder& holder = Builtin();
    // The base constructor sets sInstalled, which is why that is returned below. It was null only
    // because no manager was alive, so the holder has no earlier one to lose.
    holder.manager = new BuiltinNodeManager();
    return sInstalled;
}

void UI_NodeManager::EnableMnemonics(bool enable) noexcept {
    sMnemonicsEnabled = enable;
}
bool UI_NodeManager::AreMnemonicsEnabled() noexcept {
    return sMnemonicsEnabled;
}

OS_NodeManager::OS_NodeManager() = default;
OS_NodeManager::~OS_NodeManager() = default;
std::int32_t OS_NodeManager::GetDPIAwarenessType() const {
    return 0;
}

// Forgetting nodes ------------------------------------------------------------------------------

void UI_NodeManager::ForgetNode(UI_Node* node) noexcept {
    // A node may be registered with any live manager, not just the installed one, so all of them
    // are searched.
    for (UI_NodeManager* m = sLiveHead; m; m = m->mImpl->liveNext) {
        Impl& d = *m->mImpl;
        if (d.focused == node) d.focused = nullptr;
        if (d.mouseOver == node) d.mouseOver = nullptr;
        // Only pointers are dropped here. The node gets no focus, exit or timer callback, since it
        // may already be in destruction.
        if (d.tooltips.mNode == node) d.tooltips.mNode = nullptr;
        EraseValue(d.mouseFilters, node);
        EraseValue(d.keyFilters, node);
        EraseValue(d.modalStack, node);
        // erase returns the next entry, so the iterator is advanced by hand only when nothing was
        // removed.
        for (auto it = d.timers.begin(); it != d.timers.end();) {
            if (it->second.node == node) {
                KillTimer(nullptr, it->first);
                it = d.timers.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Covers the window-typed lists; the node-typed references to the same object are dropped by
// ForgetNode. No activation callback is sent.
void UI_NodeManager::ForgetWindow(OS_Window* window) noexcept {
    for (UI_NodeManager* m = sLiveHead; m; m = m->mImpl->liveNext) {
        Impl& d = *m->mImpl;
        EraseValue(d.windows, window);
        EraseValue(d.nativeWindows, window);
        if (d.active == window) d.active = nullptr;
    }
}

// Focus -----------------------------------------------------------------------------------------

UI_Node* UI_NodeManager::GetFocusedNode() const noexcept {
    return mImpl->focused;
}

bool UI_NodeManager::SetFocus(UI_Node* node) {
    UI_Node* old = mImpl->focused;
    if (old == node) return true;
    // Set before the callbacks, so a node that asks for the focus during its callback already sees
    // the new state.
    mImpl->focused = node;
    // Either callback may drop the last outside reference to a node, so both are held until the
    // end.
    const boost::intrusive_ptr<UI_Node> keepOld(old);
    const boost::intrusive_ptr<UI_Node> keepNew(node);
    if (old) old->UI_FocusChanged(false);
    // The old node's callback may have moved the focus on. If focus goes from A to B and A's
    // callback sets it to C, B is not notified and the result is false.
    if (node && mImpl->focused == node) node->UI_FocusChanged(true);
    return mImpl->focused == node;
}

// Goes through SetFocus, so the node that loses the focus gets its callback, unlike in ForgetNode.
void UI_NodeManager::ClearFocusIn(const UI_Node* subtree) {
    if (mImpl->focused && mImpl->focused->UI_IsDescendantOf(subtree)) SetFocus(nullptr);
}

// Hover and tooltip are cleared silently: no exit event is routed to the detached nodes.
void UI_NodeManager::SubtreeDetached(const UI_Node* subtree) {
    ClearFocusIn(subtree);
    if (mImpl->mouseOver && mImpl->mouseOver->UI_IsDescendantOf(subtree)) mImpl->mouseOver = nullptr;
    if (mImpl->tooltips.mNode && mImpl->tooltips.mNode->UI_IsDescendantOf(subtree))
        mImpl->tooltips.mNode = nullptr;
}

// Capture ---------------------------------------------------------------------------------------

void UI_NodeManager::BeginInputCapture(const boost::intrusive_ptr<InputCapture>& capture) {
    if (!capture) return;
    // At most one capture exists at a time; a running one is cancelled and ended before the new
    // one takes the slot.
    if (mImpl->capture) EndInputCapture(true);
    // Stored before StartCapture, so code called from there already finds the capture in place and
    // can end it.
    mImpl->capture = capture;
    try {
        capture->StartCapture();
    } catch (...) {
        // StartCapture may have begun another capture before it threw; only the failed one is
        // removed.
        if (mImpl->capture == capture) mImpl->capture.reset();
        throw;
    }
}

void UI_NodeManager::EndInputCapture(bool cancel) {
    // The slot is emptied before any callback, so a nested EndInputCapture call finds nothing and
    // returns instead of ending the same capture twice. The local reference keeps the object alive
    // meanwhile.
    const boost::intrusive_ptr<InputCapture> capture = std::move(mImpl->capture);
    mImpl->capture.reset();
    if (!capture) return;
    // Cancel is skipped if the capture has already been cancelled, while EndCapture follows in
    // both cases.
    if (cancel && !capture->HasBeenCancelled()) capture->Cancel();
    capture->EndCapture();
}

InputCapture* UI_NodeManager::GetInputCapture() const noexcept {
    return mImpl->capture.get();
}

UI_NodeManager::AddAndRemoveMouseEventFilterNode::AddAndRemoveMouseEventFilterNode(UI_NodeManager* manager,
                                                                                   UI_Node* node)
    : mManager(manager ? manager : UI_NodeManager::Get()), mNode(node) {
    // A null node registers nothing, so the guard is then without effect.
    if (mNode) mManager->mImpl->mouseFilters.push_back(mNode);
}

UI_NodeManager::AddAndRemoveMouseEventFilterNode::~AddAndRemoveMouseEventFilterNode() {
    // The manager may have died before this guard. Searching the live list for its address finds
    // out without touching freed memory.
    for (UI_NodeManager* m = sLiveHead; m; m = m->mImpl->liveNext)
        if (m == mManager) {
            auto& list = m->mImpl->mouseFilters;
            // Removes the newest matching entry only, so nested guards for one node each undo one
            // registration. In the list A, B, A the last A goes.
            const auto found = std::find(list.rbegin(), list.rend(), mNode);
            // The base of a reverse iterator lies one element past it, hence the step by one
            // before converting. The entry may be absent if ForgetNode already removed it.
            if (found != list.rend()) list.erase(std::next(found).base());
        }
}

UI_NodeManager::AddAndRemoveKeyboardEventFilterNode::AddAndRemoveKeyboardEventFilterNode(
    UI_NodeManager* manager, UI_Node* node)
    : mManager(manager ? manager : UI_NodeManager::Get()), mNode(node) {
    if (mNode) mManager->mImpl->keyFilters.push_back(mNode);
}

UI_NodeManager::AddAndRemoveKeyboardEventFilterNode::~AddAndRemoveKeyboardEventFilterNode() {
    // Same search as for mouse filters: a manager that is no longer alive is not touched.
    for (UI_NodeManager* m = sLiveHead; m; m = m->mImpl->liveNext)
        if (m == mManager) {
            auto& list = m->mImpl->keyFilters;
            const auto found = std::find(list.rbegin(), list.rend(), mNode);
            if (found != list.rend()) list.erase(std::next(found).base());
        }
}

// Pointer routing -------------------------------------------------------------------------------

namespace {

// Offers the event to the target and then to each ancestor until one returns true. Every node gets
// the point in its own coordinates, while the original target is passed along unchanged. A null
// target gives false.
bool RouteMouse(UI_Node* target, const MouseEvent& event) {
    boost::intrusive_ptr<UI_Node> node(target);
    while (node) {
        const MouseEvent local = event.WithLocalPoint(node->UI_GlobalToLocalF(event.GetGlobalPoint()));
        if (node->UI_DoMouseEvent(target, local)) return true;
        // The parent is read after the handler has run, so a handler that moves its node changes
        // the rest of the path.
        node = node->UI_GetParentNode();
    }
    return false;
}

// True when node lies on the ancestor path of chainStart; a null chainStart has no path.
bool IsInChain(const UI_Node* node, const UI_Node* chainStart) {
    return chainStart && chainStart->UI_IsDescendantOf(node);
}

} // namespace

// Takes a point local to root and adds the matching global point, which all later routing works
// from.
bool UI_NodeManager::DispatchMouseEvent(UI_Node* root, const MouseEvent& event) {
    if (!root) return false;
    const boost::intrusive_ptr<UI_Node> keep(root);
    const MouseEvent global(event.GetAction(), event.GetLocalPoint(),
                            root->UI_LocalToGlobalF(event.GetLocalPoint()), event.GetButton(),
                            event.GetModKeys(), event.GetClickCount(), event.GetWheelDelta());
    return DispatchResolvedMouseEvent(root, global);
}

bool UI_NodeManager::DispatchGlobalMouseEvent(const MouseEvent& event) {
    // May be null when no window lies under the point. The event is dispatched all the same, so
    // filters and the capture still see it.
    OS_Window* window = GetWindowAt(event.GetGlobalPoint());
    return DispatchResolvedMouseEvent(window, event);
}

bool UI_NodeManager::DispatchResolvedMouseEvent(UI_Node* root, MouseEvent event) {
    Impl& d = *mImpl;
    const boost::intrusive_ptr<UI_Node> keepRoot(root);
    const PointT<float> global = event.GetGlobalPoint();
    // Recorded before any handler runs, so code that asks for the modifiers or the position gets
    // those of this event.
    d.modifiers = event.GetModKeys();
    d.mousePosition = global;

    boost::intrusive_ptr<UI_Node> target;
    if (root) {
        const std::optional<UI_ChildHit> hit =
            root->GetChildHit(root->UI_GlobalToLocalF(global), true, false);
        // A hit without a node means that root itself was hit. With no hit the target stays null.
        if (hit) target = hit->node ? hit->node : keepRoot;
    }
    event.SetTargetNode(target.get());

    // 1. Filters, most recent first; the list may change while they run.
    const std::vector<UI_Node*> filters = d.mouseFilters;
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        // An earlier filter may have removed this one, and its node may be gone, so the live list
        // is checked before the pointer is used.
        if (std::find(d.mouseFilters.begin(), d.mouseFilters.end(), *it) == d.mouseFilters.end()) continue;
        const boost::intrusive_ptr<UI_Node> filter(*it);
        if (filter->UI_DoPreMouseEvent(target.get(), event.WithLocalPoint(filter->UI_GlobalToLocalF(global))))
            return true;
    }

    // 2. The capture takes everything.
    if (const boost::intrusive_ptr<InputCapture> capture = d.capture) {
        // A capture without a node gets the event with its points as they came in.
        const UI_Node* node = capture->GetCapturedNode().get();
        const MouseEvent local = node ? event.WithLocalPoint(node->UI_GlobalToLocalF(global)) : event;
        capture->DoMouseEvent(local);
        // The handler may have ended or replaced the capture, in which case the new state is left
        // alone.
        if (d.capture == capture) {
            // Cancellation is tested first, so a capture cancelled during the release still ends
            // as cancelled. Releasing any button ends the capture normally.
            if (capture->HasBeenCancelled())
                EndInputCapture(true);
            else if (event.IsAction(kMouseActionUp))
                EndInputCapture(false);
            else if (event.IsAction(kMouseActionMove))
                capture->DoCursor(local.GetLocalPoint(), event.GetModKeys());
        }
        return true;
    }

    // 3. The node under the pointer, then its ancestors. A press there first ends the edit of the
    // focused node when it lands elsewhere, so the field's typed value counts before the click acts.
    if (event.IsAction(kMouseActionDown) && event.IsButton(kMouseButtonPrimary) && target && d.focused &&
        target.get() != d.focused && !target->UI_IsDescendantOf(d.focused)) {
        // Ending the edit can move the focus and release the node, so it is held for the call.
        const boost::intrusive_ptr<UI_Node> focused(d.focused);
        focused->UI_EndEditing();
    }
    // Hover is brought up to date before routing, so the handlers already see the new node under
    // the pointer.
    UpdateMouseOver(target.get(), event);
    const bool handled = RouteMouse(target.get(), event);
    // The cursor is chosen after the move has been handled, so it reflects what the handlers
    // changed.
    if (event.IsAction(kMouseActionMove)) DispatchCursor(target.get(), global, event.GetModKeys());
    return handled;
}

void UI_NodeManager::UpdateMouseOver(UI_Node* target, const MouseEvent& event) {
    Impl& d = *mImpl;
    // Moves within the same node end here, so repaint, tooltip and exit work happens only on a
    // change.
    if (d.mouseOver == target) return;
    const boost::intrusive_ptr<UI_Node> old(d.mouseOver);
    d.mouseOver = target;
    // Nodes whose "pointer over" state changed: the old chain without the new one and back.
    for (UI_Node* n = old.get(); n; n = n->UI_GetParentNode())
        if (!IsInChain(n, target) && n->UI_InvalidateOnMouseOverChange()) n->UI_Invalidate();
    // Shared ancestors are skipped in both loops. When the pointer moves from B to its sibling C,
    // only B and C can be invalidated, not their parent.
    for (UI_Node* n = target; n; n = n->UI_GetParentNode())
        if (!IsInChain(n, old.get()) && n->UI_InvalidateOnMouseOverChange()) n->UI_Invalidate();
    d.tooltips.mNode = nullptr;
    // The nearest node with a tooltip text wins, starting at the target and going up. While tips
    // are suspended none is chosen.
    if (!d.tooltips.AreToolTipsSuspended())
        for (UI_Node* n = target; n; n = n->UI_GetParentNode())
            if (!n->UI_GetToolTip().empty()) {
                d.tooltips.mNode = n;
                break;
            }
    if (old) {
        // The exit event climbs the whole old chain until handled, so it can also reach ancestors
        // that still contain the pointer.
        MouseEvent exit = event.WithAction(kMouseActionExit);
        exit.SetTargetNode(old.get());
        RouteMouse(old.get(), exit);
    }
}

void UI_NodeManager::DispatchCursor(UI_Node* target, const PointT<float>& global, ModifierFlags modifiers) {
    boost::intrusive_ptr<UI_Node> node(target);
    while (node) {
        if (node->UI_DoCursor(target, node->UI_GlobalToLocalF(global), modifiers)) return;
        node = node->UI_GetParentNode();
    }
    // Reached when no node on the path set a cursor, and also when there is no target.
    GetResourceManager()->SetCursor(kCursorArrow);
}

// Chooses the cursor again at the last known position, without a mouse event. The capture is asked
// first, and the hovered node only if the capture declines.
void UI_NodeManager::DispatchCursorToMouseOverRootNode(ModifierFlags modifiers) {
    Impl& d = *mImpl;
    if (const boost::intrusive_ptr<InputCapture> capture = d.capture) {
        const UI_Node* node = capture->GetCapturedNode().get();
        const PointT<float> local = node ? node->UI_GlobalToLocalF(d.mousePosition) : d.mousePosition;
        if (capture->DoCursor(local, modifiers)) return;
    }
    DispatchCursor(d.mouseOver, d.mousePosition, modifiers);
}

ModifierFlags UI_NodeManager::GetCurrentModKeys() const noexcept {
    return mImpl->modifiers;
}
void UI_NodeManager::SetCurrentModKeys(ModifierFlags modifiers) noexcept {
    mImpl->modifiers = modifiers;
}
UI_Node* UI_NodeManager::GetMouseOverNode() const noexcept {
    return mImpl->mouseOver;
}
PointT<float> UI_NodeManager::GetMousePosition() const noexcept {
    return mImpl->mousePosition;
}

// Keyboard routing ------------------------------------------------------------------------------

bool UI_NodeManager::DispatchKeyboardEvent(const KeyboardEvent& event) {
    Impl& d = *mImpl;
    d.modifiers = event.GetModKey();
    // Taken before the filters run, so a filter that moves the focus does not redirect the key
    // being processed.
    const boost::intrusive_ptr<UI_Node> focused(d.focused);

    const std::vector<UI_Node*> filters = d.keyFilters;
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        // Skips filters that an earlier filter removed, as in mouse dispatch.
        if (std::find(d.keyFilters.begin(), d.keyFilters.end(), *it) == d.keyFilters.end()) continue;
        const boost::intrusive_ptr<UI_Node> filter(*it);
        if (filter->UI_DoPreKeyboardEvent(focused.get(), event)) return true;
    }

    if (const boost::intrusive_ptr<InputCapture> capture = d.capture;
        capture && !capture->ShouldIgnoreKeyboardEvents()) {
        const bool taken = capture->DoKeyboardEvent(event);
        if (d.capture == capture) {
            // A capture that cancelled itself also uses up the key, whatever it returned.
            if (capture->HasBeenCancelled()) {
                EndInputCapture(true);
                return true;
            }
            // Escape cancels a capture that did not handle it. Other keys the capture declined go
            // on to the focused node.
            if (!taken && event.IsActionKeyDown() && event.GetKeyCode() == kKeyEscape) {
                EndInputCapture(true);
                return true;
            }
        }
        if (taken) return true;
    }

    boost::intrusive_ptr<UI_Node> target = focused;
    // Without a focused node the key goes to the top modal window, or else to the active window.
    if (!target) target = GetTopModalWindow();
    if (!target) target = d.active;
    for (boost::intrusive_ptr<UI_Node> node = target; node; node = node->UI_GetParentNode())
        if (node->UI_DoKeyboardEvent(target.get(), event)) return true;

    if (target && event.IsActionKeyDown() && event.GetKeyCode() == kKeyTab) {
        // The bits in kModifierOther are masked out so that they do not block Tab. Any modifier
        // besides Shift leaves the key unhandled.
        const unsigned char mods = static_cast<unsigned char>(event.GetModKey().Get() & ~kModifierOther);
        if (mods == 0 || mods == kModifierShift) {
            // The move starts from the target's own position among its siblings, forward for Tab
            // and backward with Shift. A target without a parent advances within itself, with -1
            // in place of a child index. The key counts as handled even if the focus stays put.
            if (UI_Container* parent = target->UI_GetParentContainer())
                parent->UI_AdvanceFocus(mods == 0, parent->GetChildIndex(target.get()));
            else
                target->UI_AdvanceFocus(mods == 0, -1);
            return true;
        }
    }
    return false;
}

// Queue and pump --------------------------------------------------------------------------------

void UI_NodeManager::PostMouseEvent(const MouseEvent& event) {
    mImpl->pending.emplace_back(event);
}
void UI_NodeManager::PostKeyboardEvent(const KeyboardEvent& event) {
    mImpl->pending.emplace_back(event);
}

void UI_NodeManager::PostTextInput(const UString& text) {
    // One event per UTF-16 unit, so a character outside the basic plane is posted as two. The
    // modifiers are those in force now, not at delivery.
    for (char16_t c : text) PostKeyboardEvent(KeyboardEvent::Character(c, mImpl->modifiers));
}

std::size_t UI_NodeManager::GetPendingEventCount() const noexcept {
    return mImpl->pending.size();
}

std::size_t UI_NodeManager::DispatchPendingEvents() {
    // The number is fixed at the start, so events posted by handlers wait for the next call and
    // cannot keep this loop running. With three queued and one more posted meanwhile, three are
    // delivered and one remains.
    const std::size_t count = mImpl->pending.size();
    // The check for an empty queue is needed because a handler may itself dispatch pending events
    // and drain it.
    for (std::size_t i = 0; i != count && !mImpl->pending.empty(); ++i) {
        // Taken off the queue before delivery, so a nested dispatch cannot deliver the same event
        // again.
        const PendingEvent event = std::move(mImpl->pending.front());
        mImpl->pending.pop_front();
        if (const auto* mouse = std::get_if<MouseEvent>(&event))
            DispatchGlobalMouseEvent(*mouse);
        else
            DispatchKeyboardEvent(std::get<KeyboardEvent>(event));
    }
    return count;
}

// Native windows are synced last, after the platform messages that may have changed them. The
// result sums queued events, the platform pump's count and changed windows.
std::size_t UI_NodeManager::Pump() {
    std::size_t delivered = DispatchPendingEvents();
    delivered += win32_standin::pump();
    delivered += SyncNativeWindows();
    return delivered;
}

std::size_t UI_NodeManager::SyncNativeWindows() {
    std::size_t changed = 0;
    // Syncing may create or destroy windows, so the loop runs over a copy and skips those no
    // longer in the live list.
    const std::vector<OS_Window*> windows = mImpl->nativeWindows;
    for (OS_Window* window : windows) {
        if (std::find(mImpl->nativeWindows.begin(), mImpl->nativeWindows.end(), window) ==
            mImpl->nativeWindows.end())
            continue;
        const boost::intrusive_ptr<UI_Node> keep(window);
        if (window->SyncFromPlatformWindow()) ++changed;
    }
    return changed;
}

// Timers ----------------------------------------------------------------------------------------

std::uint32_t UI_NodeManager::GetUniqueTimerID() noexcept {
    // Zero is never handed out: after 4294967295 the counter wraps to 0 and is stepped on to 1.
    if (++mImpl->nextTimerID == 0) ++mImpl->nextTimerID;
    return mImpl->nextTimerID;
}

void UI_NodeManager::InstallTimer(UI_Node* node, float seconds, std::uint32_t id) {
    // A node has at most one timer per id; installing again restarts it with the new delay.
    RemoveTimer(node, id);
    // 0.25 seconds becomes 250 ms, while NaN, zero and negative delays become 0. The cap has to
    // come before the cast, because a value too large for UINT has no defined conversion.
    double ms = std::isnan(seconds) || seconds <= 0 ? 0.0 : std::round(static_cast<double>(seconds) * 1000.0);
    ms = std::min(ms, static_cast<double>(USER_TIMER_MAXIMUM));
    // Without a window handle Win32 picks the timer id itself. The callback then runs from this
    // thread's message loop.
    const UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(ms), &NodeTimerProc);
    // If SetTimer fails, nothing is recorded and the caller is not told.
    if (timer) mImpl->timers[timer] = TimerEntry{node, id};
}

void UI_NodeManager::RemoveTimer(UI_Node* node, std::uint32_t id) {
    for (auto it = mImpl->timers.begin(); it != mImpl->timers.end();) {
        // Both must match, since another node may use the same id.
        if (it->second.node == node && it->second.id == id) {
            KillTimer(nullptr, it->first);
            it = mImpl->timers.erase(it);
        } else {
            ++it;
        }
    }
}

// A running capture hears the timer first, whichever node it was installed for, and can keep it
// from that node.
void UI_NodeManager::DeliverTimer(UI_Node* node, std::uint32_t id) {
    const boost::intrusive_ptr<UI_Node> keep(node);
    if (const boost::intrusive_ptr<InputCapture> capture = mImpl->capture) {
        const bool taken = capture->DoTimerNotify(id);
        if (mImpl->capture == capture && capture->HasBeenCancelled()) EndInputCapture(true);
        if (taken) return;
    }
    node->UI_DoTimerNotify(id);
}

void CALLBACK UI_NodeManager::NodeTimerProc(HWND, UINT, UINT_PTR timer, DWORD) {
    // Node timers are one-shot: stop the Win32 timer before delivering.
    KillTimer(nullptr, timer);
    // The callback receives only the timer id, so the owning manager has to be searched for.
    for (UI_NodeManager* m = sLiveHead; m; m = m->mImpl->liveNext) {
        const auto found = m->mImpl->timers.find(timer);
        if (found == m->mImpl->timers.end()) continue;
        // Copied and erased before delivery, so the handler can install the same timer again
        // without this code removing the new entry.
        const TimerEntry entry = found->second;
        m->mImpl->timers.erase(found);
        m->DeliverTimer(entry.node, entry.id);
        return;
    }
}

// Windows ---------------------------------------------------------------------------------------

std::vector<OS_Window*> UI_NodeManager::GetTopLevelWindows() const {
    return mImpl->windows;
}

OS_Window* UI_NodeManager::GetWindowAt(const PointT<float>& global) const {
    const Impl& d = *mImpl;
    // Windows below the top modal window are out of reach. With A, M, P from the bottom and M
    // modal, only P and M are tested. If the modal window is not listed, the limit stays 0 and all
    // windows are.
    std::size_t lowest = 0;
    if (UI_Node* modal = GetTopModalWindow())
        for (std::size_t i = 0; i != d.windows.size(); ++i)
            if (static_cast<UI_Node*>(d.windows[i]) == modal) lowest = i;
    // Runs from the top window down; the comparison comes before the decrement, so the index
    // cannot pass below zero.
    for (std::size_t i = d.windows.size(); i-- > lowest;) {
        OS_Window* window = d.windows[i];
        if (window->UI_IsVisible() && window->UI_GetGlobalStructureRect().Contains(global)) return window;
    }
    return nullptr;
}

OS_Window* UI_NodeManager::GetActiveWindow() const noexcept {
    return mImpl->active;
}

void UI_NodeManager::WindowShown(OS_Window* window, bool shown) {
    Impl& d = *mImpl;
    // Erased first in every case, so showing a listed window again moves it to the top instead of
    // listing it twice.
    EraseValue(d.windows, window);
    if (shown && !window->UI_GetParentNode()) {
        d.windows.push_back(window);
        return;
    }
    if (d.active == window) {
        // Cleared before the callback, so the window no longer counts as active while it is told.
        // This method picks no successor.
        d.active = nullptr;
        const boost::intrusive_ptr<UI_Node> keep(window);
        window->UI_ActivationChanged(kActivationLost);
    }
}

void UI_NodeManager::ActivateWindow(OS_Window* window) {
    Impl& d = *mImpl;
    // Raises the window even if it is already active; windows with a parent are kept out of the
    // top-level order.
    EraseValue(d.windows, window);
    if (!window->UI_GetParentNode()) d.windows.push_back(window);
    if (d.active == window) return;
    const boost::intrusive_ptr<UI_Node> old(d.active);
    const boost::intrusive_ptr<UI_Node> keep(window);
    d.active = window;
    if (old) old->UI_ActivationChanged(kActivationLost);
    // The old window's callback may have activated a different one, and then this window must not
    // be told that it gained activation.
    if (d.active == window) window->UI_ActivationChanged(kActivationGained);
}

void UI_NodeManager::NativeWindowCreated(OS_Window* window) {
    mImpl->nativeWindows.push_back(window);
}

// Modal windows ---------------------------------------------------------------------------------

void UI_NodeManager::PushModalWindow(UI_Node* window) {
    if (!window) return;
    // Pushing a window again moves it to the top, so the stack holds no duplicates.
    EraseValue(mImpl->modalStack, window);
    mImpl->modalStack.push_back(window);
}

// Removes the window wherever it stands, so modal windows may close in any order.
void UI_NodeManager::PopModalWindow(const UI_Node* window) {
    EraseValue(mImpl->modalStack, window);
}

UI_Node* UI_NodeManager::GetTopModalWindow() const noexcept {
    return mImpl->modalStack.empty() ? nullptr : mImpl->modalStack.back();
}

std::size_t UI_NodeManager::GetModalWindowCount() const noexcept {
    return mImpl->modalStack.size();
}

bool UI_NodeManager::IsModalWindow(const UI_Node* window) const noexcept {
    const auto& stack = mImpl->modalStack;
    return std::find(stack.begin(), stack.end(), window) != stack.end();
}

// Returns the previous hook so that the caller can restore it later.
UI_NodeManager::ModalLoopHook UI_NodeManager::SetModalLoopStartHook(ModalLoopHook hook) {
    return std::exchange(mImpl->modalHook, std::move(hook));
}

const UI_NodeManager::ModalLoopHook& UI_NodeManager::GetModalLoopStartHook() const noexcept {
    return mImpl->modalHook;
}

void UI_NodeManager::SetModalIdleLimit(std::uint32_t milliseconds) noexcept {
    mImpl->idleLimit = milliseconds;
}
std::uint32_t UI_NodeManager::GetModalIdleLimit() const noexcept {
    return mImpl->idleLimit;
}

// Context menus ---------------------------------------------------------------------------------

UI_NodeManager::ContextMenuHandler UI_NodeManager::SetContextMenuHandler(ContextMenuHandler handler) {
    // Hands back the old handler, like SetModalLoopStartHook.
    return std::exchange(mImpl->menuHandler, std::move(handler));
}

std::int32_t UI_NodeManager::RunContextMenu(const utility::OS_Menu& menu, UI_Node* node,
                                            const PointT<float>& point) {
    // Counts each request, even when no handler is set.
    ++mImpl->menuCount;
    // The handler runs from a copy, so it can install another one without destroying itself during
    // the call.
    const ContextMenuHandler handler = mImpl->menuHandler;
    const std::int32_t id = handler ? handler(menu, node, point) : 0;
    // Zero means that nothing was chosen; an id the menu does not offer as selectable is turned
    // into zero as well.
    return id != 0 && menu.IsSelectableID(id) ? id : 0;
}

std::size_t UI_NodeManager::GetContextMenuCount() const noexcept {
    return mImpl->menuCount;
}

// Services --------------------------------------------------------------------------------------

ResourceManager* UI_NodeManager::GetResourceManager() noexcept {
    return mImpl->resources ? mImpl->resources : &mImpl->builtinResources;
}

void UI_NodeManager::SetResourceManager(ResourceManager* resources) noexcept {
    // Not owned, so it must outlive its use here. Null brings the built-in manager back.
    mImpl->resources = resources;
}
CustomSettingsManager* UI_NodeManager::GetCustomSettingsManager() noexcept {
    return &mImpl->settings;
}
ToolTipManager& UI_NodeManager::GetToolTipManager() noexcept {
    return mImpl->tooltips;
}

const pennet::SupplierInterface* UI_NodeManager::GetDefaultDrawSupplier() const {
    // A supplier that was set wins over the built-in one, and setting null returns to the
    // built-in.
    if (mImpl->supplier) return mImpl->supplier;
    if (!mImpl->builtinSupplier) mImpl->builtinSupplier = std::make_unique<pennet::CairoSupplier>();
    return mImpl->builtinSupplier.get();
}

void UI_NodeManager::SetDefaultDrawSupplier(const pennet::SupplierInterface* supplier) noexcept {
    mImpl->supplier = supplier;
}

const pennet::ImageInterface* UI_NodeManager::GetImage(const pennet::SupplierInterface* supplier,
                                                       const std::string& name, pennet::ImageFileType type) {
    const auto key = std::make_pair(name, static_cast<int>(type));
    const auto found = mImpl->images.find(key);
    if (found != mImpl->images.end()) return found->second.get();
    // Only PNG and JPEG have a resource extension; other types throw before anything is loaded.
    const char* extension = type == pennet::kImageFileTypePNG    ? "png"
                            : type == pennet::kImageFileTypeJPEG ? "jpg"
                                                                 : nullptr;
    if (!extension) throw std::invalid_argument("qirui: unknown image file type");
    const std::vector<unsigned char> bytes =
        GetResourceManager()->GetResource(qircore::UTF8to16(name), qircore::UTF8to16(extension));
    if (bytes.empty()) throw std::runtime_error("qirui: no image resource '" + name + "'");
    const pennet::SupplierInterface* s = supplier ? supplier : GetDefaultDrawSupplier();
    boost::intrusive_ptr<pennet::ImageInterface> image =
        s->MakeImageFromData(bytes.data(), bytes.size(), type);
    image->SetLabel(name);
    // Cached only after loading has succeeded, so a failed request is tried afresh next time.
    mImpl->images[key] = image;
    // Borrowed from the cache; the caller needs no release.
    return image.get();
}

void UI_NodeManager::SetMonitorRects(std::vector<RectT<float>> monitors) {
    mImpl->monitors = std::move(monitors);
}

RectT<float> UI_NodeManager::GetMonitorRectFromRect(const RectT<float>& rect) const {
    const auto& monitors = mImpl->monitors;
    // An empty list gives the same rectangle as the default monitor.
    if (monitors.empty()) return {0, 0, 1920, 1080};
    // Stays the answer when the rectangle overlaps no monitor.
    const RectT<float>* best = &monitors.front();
    float bestArea = 0;
    for (const RectT<float>& m : monitors) {
        const float w = std::min(m.Right(), rect.Right()) - std::max(m.x, rect.x);
        const float h = std::min(m.Bottom(), rect.Bottom()) - std::max(m.y, rect.y);
        // Both sides are tested because two negative extents would multiply to a positive area.
        const float area = w > 0 && h > 0 ? w * h : 0;
        // The strict comparison lets the earlier monitor win a tie. With monitors 0 to 1920 and
        // 1920 to 3840, a rectangle from 1800 to 2200 overlaps them by 120 and 280, so the second
        // is chosen.
        if (area > bestArea) {
            bestArea = area;
            best = &m;
        }
    }
    return *best;
}

// Returns a new object that the caller owns.
pennet::SupplierInterface* NewOSSupplier() {
    return new pennet::CairoSupplier();
}

RectT<float> GetMonitorRectFromRect(const RectT<float>& rect) {
    // Makes the built-in manager if none is installed yet.
    return UI_NodeManager::Get()->GetMonitorRectFromRect(rect);
}

// Tooltips --------------------------------------------------------------------------------------

UI_SuspendToolTips::UI_SuspendToolTips() {
    ToolTipManager& tips = UI_NodeManager::Get()->GetToolTipManager();
    // A counter rather than a flag, so suspensions can nest.
    ++tips.mSuspensions;
    // Drops the current tip at once. Hover tracking chooses one again only when the node under the
    // pointer changes.
    tips.mNode = nullptr;
}

UI_SuspendToolTips::~UI_SuspendToolTips() {
    // Asks without creating, so a guard that outlives the last manager does not bring up a new
    // one.
    if (UI_NodeManager* manager = UI_NodeManager::Get(true)) {
        ToolTipManager& tips = manager->GetToolTipManager();
        // Keeps the counter from dropping below zero.
        if (tips.mSuspensions > 0) --tips.mSuspensions;
    }
}

} // namespace qirui::ui
