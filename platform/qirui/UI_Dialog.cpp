/*
 * Runs dialogs modally and gives them key handling, sizing and placement. RunModal delivers input,
 * timers and native window changes until EndDialog raises the end flag or there is nothing left to
 * wait for; the close then reaches DialogClosed, which in UI_Dialog passes the result to the view
 * container's post-close callback. Return and escape look for a button to press and fall back to
 * EndDialog when there is none. The container and content nodes are made only after the base
 * constructor has finished, so the overrides that use them test for null first.
 */
#include "qirui/UI_Dialog.hpp"

#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "win32/timers.hpp"
#include "win32/windowing.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qirui::ui {

// OS_Dialog --------------------------------------------------------------------------------------

OS_Dialog::OS_Dialog(const pennet::SupplierInterface* supplier, HWND parentWindow)
    : OS_Window(supplier, nullptr, true) {
    // Owned by the parent window, not its child: the dialog is placed on the screen.
    SetParentPlatformWindow(parentWindow);
}

OS_Dialog::~OS_Dialog() = default;

std::int32_t OS_Dialog::RunModal() {
    if (mRunning) throw std::logic_error("qirui: OS_Dialog::RunModal while the dialog's modal loop runs");
    UI_NodeManager* manager = UI_NodeManager::Get();
    // Holds a reference for the whole run, so a hook or handler that releases the last outside
    // reference cannot destroy the dialog while the loop still uses its members.
    const boost::intrusive_ptr<UI_Node> keep(this);
    mRunning = true;
    // Cleared before the window is activated, so a dialog can run again after an earlier end, and
    // an EndDialog call made during activation or by the hook is kept: the loop body is then
    // skipped.
    mEnded = false;
    mResult = kDialogResultNone;
    try {
        manager->PushModalWindow(this);
        UI_Activate();
        if (const UI_NodeManager::ModalLoopHook hook = manager->GetModalLoopStartHook()) hook(*this);
        std::uint64_t idle = 0;
        while (!mEnded) {
            const std::size_t input = manager->DispatchPendingEvents() + win32_standin::pump_messages();
            const std::size_t timers = win32_standin::pump_timers();
            const std::size_t resized = manager->SyncNativeWindows();
            // Tested before the idle branch, because a handler may have ended the dialog in this
            // turn and the cancel below would overwrite its result.
            if (mEnded) break;
            if (input + resized > 0) {
                idle = 0;
                continue;
            }
            // A fired timer skips the clock advance but leaves idle as it was, so a repeating
            // timer alone cannot keep the loop going past the limit. Only input or a native resize
            // starts the count again.
            if (timers > 0) continue;
            // Nothing to deliver: let the virtual clock run while timers may still act.
            if (win32_standin::timer_count() == 0 || idle >= manager->GetModalIdleLimit()) {
                mEnded = true;
                mResult = kDialogResultCancel;
                break;
            }
            win32_standin::advance_time(USER_TIMER_MINIMUM);
            idle += USER_TIMER_MINIMUM;
        }
    } catch (...) {
        // Undoes the modal state before the exception passes on. DialogClosed is not called on
        // this path.
        mRunning = false;
        manager->PopModalWindow(this);
        UI_Show(false);
        throw;
    }
    // The loop state is cleared, the modal entry removed and the dialog hidden before
    // DialogClosed, so the callback sees a closed dialog and may start a new run.
    mRunning = false;
    manager->PopModalWindow(this);
    UI_Show(false);
    DialogClosed(mResult);
    return mResult;
}

void OS_Dialog::EndDialog(std::int32_t result) {
    mResult = result;
    // Inside a loop only the flag is set; RunModal does the hiding and the notification once the
    // current handlers return. If EndDialog is called twice in one turn, the later result wins.
    if (mRunning) {
        mEnded = true;
        return;
    }
    if (!UI_IsShown()) return;
    // Hidden before the notification, so a nested EndDialog from the callback stops at the shown
    // test instead of notifying again.
    UI_Show(false);
    DialogClosed(result);
}

void OS_Dialog::DialogClosed(std::int32_t) {}

// UI_DialogViewContainer -------------------------------------------------------------------------

UI_DialogViewContainer::UI_DialogViewContainer(bool createPlatformWindow, std::int32_t style,
                                               std::int32_t options)
    : OS_ViewContainer(createPlatformWindow, static_cast<std::uint32_t>(options)), mStyle(style) {}

UI_DialogViewContainer::~UI_DialogViewContainer() = default;

void UI_DialogViewContainer::SetCancelButton(UI_Button* button, bool pressOnEscape) {
    mCancelButton = button;
    mPressCancelOnEscape = pressOnEscape;
}

UI_Button* UI_DialogViewContainer::GetCancelButton() const noexcept {
    return mCancelButton.get();
}

bool UI_DialogViewContainer::HandlePostClose(Response& response) {
    if (!mPostClose) return mLastAnswer = false;
    // Keep the callback alive while it runs: it may replace itself.
    const boost::shared_ptr<PostCloseFunction> callback = mPostClose;
    mLastAnswer = (*callback)(response);
    return mLastAnswer;
}

// UI_Dialog --------------------------------------------------------------------------------------

UI_Dialog::UI_Dialog(const pennet::SupplierInterface* supplier, const UString& name, PointT<float> size,
                     const PointT<float>& minimumSize, bool grow, HWND parentWindow, bool flag1, bool flag2,
                     bool flag3, bool flag4, unsigned options, qircore::Flags<unsigned long> flags,
                     const ViewContainerFactory& factory)
    : OS_Dialog(supplier, parentWindow), mName(name), mGrow(grow), mFlagsSet{flag1, flag2, flag3, flag4},
      mOptions(options), mFlags(flags) {
    SetMinimumSize(minimumSize);
    Build(size, factory);
}

UI_Dialog::UI_Dialog(const pennet::SupplierInterface* supplier, const UString& name, PointT<float> size,
                     const PointT<float>& minimumSize, bool grow, UI_Node* parentNode, bool flag1, bool flag2,
                     bool flag3, bool flag4, unsigned options, qircore::Flags<unsigned long> flags,
                     const ViewContainerFactory& factory)
    : OS_Dialog(supplier, nullptr), mName(name), mGrow(grow), mFlagsSet{flag1, flag2, flag3, flag4},
      mOptions(options), mFlags(flags), mParentNode(parentNode) {
    SetMinimumSize(minimumSize);
    Build(size, factory);
}

UI_Dialog::~UI_Dialog() = default;

void UI_Dialog::Build(PointT<float> size, const ViewContainerFactory& factory) {
    // An empty factory and a factory that returns null both lead to the default container.
    UI_DialogViewContainer* made = factory ? factory(mGrow, UI_GetDrawSupplier()) : nullptr;
    mContainer = made ? made : new UI_DialogViewContainer(false, 1, 0);
    mContainer->UI_Show(true);
    ChildPushBack(mContainer);
    mContent = new UI_SubView();
    mContainer->ChildPushBack(mContent);
    // The nodes must exist by now: the UI_SetLocalRectF override skips a null container.
    UI_SetLocalRectF({0, 0, size.x, size.y});
    mContainer->UI_SetLocalRectF({0, 0, size.x, size.y});
    mContent->UI_SetLocalRectF({0, 0, size.x, size.y});
}

bool UI_Dialog::GetFlag(int index) const noexcept {
    // The index counts from 1, so GetFlag(1) reads mFlagsSet[0]. The range test comes first, so 0
    // or 5 answers false without touching the array.
    return index >= 1 && index <= 4 && mFlagsSet[index - 1];
}

namespace {

// Searches depth first: a child is tested before its own descendants, and its whole subtree before
// the next sibling. Disabled and hidden buttons are found too; PressForKey deals with those.
UI_Button* FindDefaultAppearance(const UI_Node& node) {
    for (const auto& child : node.GetChildren()) {
        if (auto* button = dynamic_cast<UI_Button*>(child.get()); button && button->GetDefaultAppearance())
            return button;
        if (UI_Button* found = FindDefaultAppearance(*child)) return found;
    }
    return nullptr;
}

// Shown with its ancestors below `dialog` (the dialog itself may not be on the screen yet).
bool ShownInDialog(const UI_Node& node, const UI_Node& dialog) {
    for (const UI_Node* n = &node; n && n != &dialog; n = n->UI_GetParentNode())
        if (!n->UI_IsShown()) return false;
    return true;
}

// Presses `button` for a key when the user could click it; answers whether there was a button.
bool PressForKey(UI_Button* button, const UI_Node& dialog) {
    if (!button) return false;
    // Keeps the button alive through Press, whose handler may drop it from the tree.
    const boost::intrusive_ptr<UI_Node> keep(button);
    if (button->UI_IsEnabled() && ShownInDialog(*button, dialog)) {
        const UI_NodeManager* manager = UI_NodeManager::Get(true);
        button->Press(manager ? manager->GetCurrentModKeys() : ModifierFlags());
    }
    // Also true when the press was skipped, which stops the callers from closing the dialog
    // instead.
    return true;
}

} // namespace

void UI_Dialog::OnReturnKey() {
    if (!PressForKey(FindDefaultButton(), *this)) DefaultCloseOk();
}

void UI_Dialog::OnEscapeKey() {
    if (!PressForKey(FindCancelButton(), *this)) DefaultCloseCancel();
}

void UI_Dialog::SetOkButton(UI_Button* button) {
    mOkButton = button;
}

UI_Button* UI_Dialog::GetOkButton() const noexcept {
    return mOkButton.get();
}

void UI_Dialog::SetCancelButton(UI_Button* button) {
    mCancelButton = button;
}

UI_Button* UI_Dialog::GetCancelButton() const noexcept {
    return mCancelButton.get();
}

UI_Button* UI_Dialog::FindDefaultButton() const {
    return mOkButton ? mOkButton.get() : FindDefaultAppearance(*this);
}

UI_Button* UI_Dialog::FindCancelButton() const {
    if (mCancelButton) return mCancelButton.get();
    if (mContainer && mContainer->GetPressCancelOnEscape()) return mContainer->GetCancelButton();
    return nullptr;
}

// With a minimum of 300 by 200, a call with (250, 400) sets the content to 250 by 400 and then the
// dialog to 300 by 400. Both rectangles are read first so that their origins stay unchanged.
void UI_Dialog::SetContentSize(float width, float height) {
    const PointT<float>& minimum = GetMinimumSize();
    RectT<float> content = mContent->UI_GetLocalRectF(true);
    content.width = width;
    content.height = height;
    mContent->UI_SetLocalRectF(content);
    RectT<float> own = UI_GetLocalRectF(true);
    own.width = std::max(width, minimum.x);
    own.height = std::max(height, minimum.y);
    UI_SetLocalRectF(own);
}

void UI_Dialog::Position() {
    const RectT<float> own = UI_GetGlobalStructureRect();
    RectT<float> over;
    if (mParentNode) {
        const UI_Node* top = mParentNode->UI_GetTopNode();
        over = top->UI_LocalToGlobalF(top->UI_GetLocalRectF(false));
    } else if (RECT r{}; GetParentPlatformWindow() && GetWindowRect(GetParentPlatformWindow(), &r)) {
        // GetWindowRect gives edges, so width and height are differences. If the call fails, the
        // monitor branch is used.
        over = {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right - r.left),
                static_cast<float>(r.bottom - r.top)};
    } else {
        over = GetMonitorRectFromRect(own);
    }
    // Floor rounds the same way on monitors left of the origin: a 401 wide dialog on a 1920 wide
    // screen starts at 759 when the screen begins at 0, and at -1161, again 759 in, when it begins
    // at -1920.
    const float x = std::floor(over.x + (over.width - own.width) / 2);
    const float y = std::floor(over.y + (over.height - own.height) / 2);
    UI_SetGlobalStructureRect({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                               static_cast<std::int32_t>(std::lround(own.width)),
                               static_cast<std::int32_t>(std::lround(own.height))});
}

bool UI_Dialog::UI_DoKeyboardEvent(UI_Node*, const KeyboardEvent& event) {
    if (!event.IsActionKeyDown()) return false;
    switch (event.GetKeyCode()) {
    case kKeyReturn:
    case kKeyEnter:
        OnReturnKey();
        return true;
    case kKeyEscape:
        OnEscapeKey();
        return true;
    default:
        return false;
    }
}

void UI_Dialog::UI_SetLocalRectF(const RectT<float>& rect) {
    // The container's origin is relative to the dialog, so only the size is passed on, never the
    // dialog's position.
    if (mContainer) mContainer->UI_SetLocalRectF({0, 0, rect.width, rect.height});
    OS_Dialog::UI_SetLocalRectF(rect);
}

void UI_Dialog::UI_SizeChanged(const RectT<float>& rect) {
    if (mContent) mContent->UI_SetLocalRectF({0, 0, rect.width, rect.height});
}

void UI_Dialog::DialogClosed(std::int32_t result) {
    if (!mContainer) return;
    UI_DialogViewContainer::Response response(result);
    mContainer->HandlePostClose(response);
}

} // namespace qirui::ui
