/*
 * Opens any given content in a popup window below or near a button. SetContent takes the content
 * and makes the window; a primary press leads to DoPopupMenu, which measures the content again,
 * places and scales the window and begins an interactive change. The window closes itself on
 * outside clicks, keys, lost activation or a change in one of the content's controls, and has the
 * button end the change through FinishPopup before it hides. The button owns the window, and the
 * window's plain pointer back is cleared when the button dies.
 */
#include "controls/UI_PopupWindow.hpp"

#include "controls/ControlSupport.hpp"
#include "controls/UI_FramedSubView.hpp"

#include "qircore/UString.hpp"
#include "win32/windowing.hpp"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;

namespace {

constexpr std::int32_t kToolTipWidth = 400;

std::int32_t Nearest(float v) {
    return static_cast<std::int32_t>(std::floor(v + 0.5f));
}

std::int32_t CeilSize(float v) {
    return static_cast<std::int32_t>(std::ceil(std::max(0.0f, v)));
}

} // namespace

// UI_PopupWindow --------------------------------------------------------------------------------

UI_PopupWindow::UI_PopupWindow(std::int32_t width, std::int32_t height)
    : mPopupWidth(width), mPopupHeight(height) {
    UI_SetNodeID("UI_PopupWindow");
}

UI_PopupWindow::~UI_PopupWindow() {
    if (mWindow) {
        // Must come before hiding, as losing the activation can lead to ClosePopup, which would
        // call back into this half-destroyed control.
        mWindow->ForgetOwner();
        mWindow->UI_Hide(false);
    }
}

// Rounds the edges and subtracts, so the size fits the drawn button: y 5.5 with height 10.2 gives
// top 6, bottom 16 and height 10.
ui::RectT<std::int32_t> UI_PopupWindow::GlobalRect() const {
    const ui::RectT<float> g = UI_LocalToGlobalF(UI_GetLocalRectF(false));
    const std::int32_t left = Nearest(g.x), top = Nearest(g.y);
    return {left, top, Nearest(g.x + g.width) - left, Nearest(g.y + g.height) - top};
}

// Expects content to be set and no window to exist yet. The window is stored before ScalePopupRect
// runs, because the scale is read from the window's first child. Whether the popup takes the focus
// is settled here, once for the life of the window.
void UI_PopupWindow::MakeWindow(const ui::RectT<std::int32_t>& rect) {
    mWindow = new UI_PopupWindowWindow(UI_GetDrawSupplier(), this);
    mWindow->GetContainer()->ChildPushBack(mContent);
    mWindow->WatchContentChanges(mContent);
    ui::RectT<std::int32_t> r = rect;
    ScalePopupRect(r);
    mWindow->UI_SetGlobalStructureRect(r);
    mWindow->SetTakesFocus(UI_WantsKeyboardFocus());
}

void UI_PopupWindow::SetContent(const boost::intrusive_ptr<ui::UI_Node>& content) {
    mContent = content;
    // Without content there is nothing to measure, and DoPopupMenu will not open.
    if (!mContent) return;
    const ui::RectT<float> size = mContent->UI_GetLocalRectF(false);
    mPopupWidth = CeilSize(size.width);
    mPopupHeight = CeilSize(size.height);
    const ui::RectT<std::int32_t> b = GlobalRect();
    // A first place directly below the button; DoPopupMenu works out the real one at each opening.
    const ui::RectT<std::int32_t> r{b.x, b.y + b.height, mPopupWidth, mPopupHeight};
    if (auto* framed = dynamic_cast<UI_FramedSubView*>(mContent.get())) {
        framed->SetShowBorder(true);
        framed->SetShowBackground(true);
    }
    if (!mWindow) MakeWindow(r);
}

ui::RectT<float> UI_PopupWindow::CalculateRecommendedSize() const {
    const pn::ImageInterface* image = GetImage();
    const float width = image ? static_cast<float>(image->GetWidth()) : 20;
    const float height = image ? static_cast<float>(image->GetHeight()) : 15;
    // The divider takes precedence over the arrow. A 16 x 16 image gives 46 x 22 with the divider,
    // 36 x 22 with just the arrow and 26 x 22 with neither.
    const float extra = GetDrawDivider() ? 20.0f : ShouldDrawPopupArrow() ? 10.0f : 0.0f;
    return {0, 0, width + extra + 10, height + 6};
}

void UI_PopupWindow::DoPopupMenu(ui::ModifierFlags) {
    if (mOpen || !mContent) return;
    const boost::intrusive_ptr<UI_PopupWindow> keep(this);
    // The button shows no tooltip while the popup is open. FinishPopup puts the saved one back, so
    // each opening needs its matching finish.
    mSavedToolTip = UI_GetToolTip();
    UI_SetToolTip({}, kToolTipWidth);
    SetDownState(true);
    const ui::RectT<std::int32_t> b = GlobalRect();
    // Measured again because the content may have changed size since SetContent.
    const ui::RectT<float> size = mContent->UI_GetLocalRectF(false);
    mPopupWidth = CeilSize(size.width);
    mPopupHeight = CeilSize(size.height);
    ui::RectT<std::int32_t> r = DropDownPlacement(b, mPopupWidth, mPopupHeight);
    if (!mWindow) MakeWindow(r);
    // Placed unscaled first and scaled afterwards, since the scale comes from the window's
    // container and can depend on where the window lies.
    mWindow->UI_SetGlobalStructureRect(r);
    ScalePopupRect(r);
    mWindow->UI_SetGlobalStructureRect(r);
    mWindow->GetContainer()->UI_SetLocalRectF(
        {0, 0, static_cast<float>(r.width), static_cast<float>(r.height)});
    // Set before the window is shown, so that a close during ShowPopup finds an open popup and
    // ends the change properly.
    mOpen = true;
    BeginInteractiveChange();
    const boost::intrusive_ptr<UI_PopupWindowWindow> window = mWindow;
    window->ShowPopup();
}

// Does not hide the window; the window does that itself after this call. Clearing mOpen first
// makes a nested or repeated call return without a second report.
void UI_PopupWindow::FinishPopup(bool cancel) {
    if (!mOpen) return;
    const boost::intrusive_ptr<UI_PopupWindow> keep(this);
    mOpen = false;
    if (cancel) {
        CancelInteractiveChange();
    } else {
        FinishedUserChange();
        FinishInteractiveChange();
    }
    UI_Invalidate();
    UI_GainKeyboardFocus(ui::kFocusReasonHandOver);
    // Any tooltip on screen goes before the button gets its own text back.
    if (ui::UI_NodeManager* manager = ui::UI_NodeManager::Get(true))
        manager->GetToolTipManager().DisposeToolTip();
    UI_SetToolTip(mSavedToolTip, kToolTipWidth);
    SetDownState(false);
}

boost::intrusive_ptr<ui::OS_ScaledView> UI_PopupWindow::GetContentContainer() const {
    if (!mWindow) return nullptr;
    return dynamic_cast<ui::OS_ScaledView*>(mWindow->GetFirstChild().get());
}

// Changes the size and leaves the position alone. Fractions are cut: at a scale of 1.25, a width
// of 101 maps to 126.25 and becomes 126. Without a window or a scaled first child the rectangle
// stays as it is.
void UI_PopupWindow::ScalePopupRect(ui::RectT<std::int32_t>& rect) const {
    const boost::intrusive_ptr<ui::OS_ScaledView> container = GetContentContainer();
    if (!container) return;
    const ui::ScaleMatrixT<float> m = container->UI_GetScaleMatrix();
    const ui::RectT<float> mapped =
        m.MapRect({static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                   static_cast<float>(rect.height)});
    rect.width = static_cast<std::int32_t>(mapped.width);
    rect.height = static_cast<std::int32_t>(mapped.height);
}

bool UI_PopupWindow::UI_DoMouseEvent(ui::UI_Node*, const ui::MouseEvent& event) {
    SendHover(event);
    if (!event.IsAction(ui::kMouseActionDown) || !event.IsButton(ui::kMouseButtonPrimary) || IsDisabled())
        return false;
    DoPopupMenu(event.GetModKeys());
    return true;
}

// UI_PopupWindowWindow --------------------------------------------------------------------------

UI_PopupWindowWindow::UI_PopupWindowWindow(const pn::SupplierInterface* supplier, UI_PopupWindow* owner)
    : ui::OS_PopupWindow(supplier, nullptr, true, true), mOwner(owner),
      mFilter(std::make_unique<ui::UI_NodeManager::AddAndRemoveMouseEventFilterNode>(nullptr, this)),
      mContainer(new ui::OS_ViewContainer(false)) {
    UI_SetNodeID("UI_PopupWindowWindow");
    mContainer->UI_SetLocalRectF(UI_GetLocalRectF(false));
    mContainer->UI_Show(true);
    ChildPushBack(mContainer);
}

UI_PopupWindowWindow::~UI_PopupWindowWindow() {
    // The content's controls can outlive this window, and the watchers capture this. Emptying them
    // keeps a later change from reaching a destroyed window.
    for (const ui::UI_MessageHandler& watcher : mWatchers) watcher->clear();
    mFilter.reset();
}

// Watches the nearest controls below the node, not the node itself. Plain views are searched
// further down, but the search stops at a control, so its inner parts are not watched separately.
void UI_PopupWindowWindow::WatchContentChanges(const boost::intrusive_ptr<ui::UI_Node>& node) {
    if (!node) return;
    for (const boost::intrusive_ptr<ui::UI_Node>& child : node->GetChildren()) {
        if (auto* control = dynamic_cast<ui::UI_ControlView*>(child.get())) {
            mWatchers.push_back(boost::make_shared<ui::UI_MessageFunction>(
                [this](ui::MessageT<ui::UI_Node>* message) { ContentChanged(message); }));
            control->NotifyWhenChanged(mWatchers.back());
        } else {
            WatchContentChanges(child);
        }
    }
}

void UI_PopupWindowWindow::ContentChanged(ui::MessageT<ui::UI_Node>*) {
    // A change made by code while the popup is hidden must not end anything.
    if (UI_IsShown()) ClosePopup();
}

void UI_PopupWindowWindow::ShowPopup() {
    const boost::intrusive_ptr<UI_PopupWindowWindow> keep(this);
    // Read before the window is shown and activated, since both can move the focus that ClosePopup
    // is to give back.
    if (!mTakesFocus) mSavedFocus = GetFocus();
    const boost::intrusive_ptr<ui::UI_Node> content = mContainer->GetFirstChild();
    if (content) content->UI_Show(true);
    UI_Show(true);
    UI_Activate();
    if (mTakesFocus && content) content->UI_GainKeyboardFocus(ui::kFocusReasonHandOver);
}

void UI_PopupWindowWindow::ClosePopup() {
    // Also ends the nested call that arrives when hiding takes the activation away.
    if (!UI_IsShown()) return;
    const boost::intrusive_ptr<UI_PopupWindowWindow> keep(this);
    if (mOwner) {
        const boost::intrusive_ptr<UI_PopupWindow> owner(mOwner);
        owner->FinishPopup(false);
    }
    UI_Hide(true);
    const HWND saved = mSavedFocus;
    // Cleared before the focus moves, so the handle is used for one closing at most.
    mSavedFocus = nullptr;
    // A window that has gone since the popup opened gets nothing.
    if (saved && IsWindow(saved)) {
        PostMessageW(saved, WM_SETFOCUS, 0, 0);
        UI_OSKillFocus(saved);
        SetFocus(saved);
    }
}

bool UI_PopupWindowWindow::UI_DoPreMouseEvent(ui::UI_Node* target, const ui::MouseEvent& event) {
    if (!UI_IsShown()) return false;
    for (ui::UI_Node* n = target ? target->UI_GetParentNode() : nullptr; n; n = n->UI_GetParentNode())
        if (auto* window = dynamic_cast<UI_PopupWindowWindow*>(n)) {
            if (window == this) return false;
            break;
        }
    // A release on the button is left out because it belongs to the press that opened the popup
    // and would close it at once.
    const bool closes = event.IsAction(ui::kMouseActionDown) || event.IsAction(ui::kMouseActionWheel) ||
                        (event.IsAction(ui::kMouseActionUp) && target != mOwner);
    if (!closes) return false;
    ClosePopup();
    // The event is consumed, so a press on the button while the popup is open closes it without
    // opening it again.
    return true;
}

bool UI_PopupWindowWindow::UI_DoMouseEvent(ui::UI_Node*, const ui::MouseEvent& event) {
    if (!event.IsAction(ui::kMouseActionDown) && !event.IsAction(ui::kMouseActionUp)) return false;
    ClosePopup();
    return true;
}

bool UI_PopupWindowWindow::UI_DoKeyboardEvent(ui::UI_Node*, const ui::KeyboardEvent& event) {
    if (!event.IsActionKeyDown() || event.IsAutoRepeat() || !event.GetModKey().IsEmpty()) return false;
    const std::int32_t key = event.GetKeyCode();
    if (key != ui::kKeyReturn && key != ui::kKeyEnter && key != ui::kKeyEscape) return false;
    const boost::intrusive_ptr<UI_PopupWindowWindow> keep(this);
    if (mOwner) {
        const boost::intrusive_ptr<UI_PopupWindow> owner(mOwner);
        // Goes to the owner directly because ClosePopup always commits, while Escape has to
        // cancel.
        owner->FinishPopup(key == ui::kKeyEscape);
    }
    UI_Hide(true);
    return true;
}

void UI_PopupWindowWindow::UI_ActivationChanged(std::int32_t activation) {
    if (activation == ui::kActivationLost) ClosePopup();
    ui::OS_PopupWindow::UI_ActivationChanged(activation);
}

bool UI_PopupWindowWindow::UI_DispatchEvent(const ui::OS_Event& event) {
    // Kept from the base class and reported as not handled.
    if (event.GetMessage() == WM_ACTIVATEAPP) return false;
    return ui::OS_PopupWindow::UI_DispatchEvent(event);
}

void UI_PopupWindowWindow::UI_ScaleChanged(float xScale, float yScale, const ui::RectT<float>& rect) {
    // Passes the scale on to the container, whose matrix ScalePopupRect reads.
    mContainer->UI_ScaleChanged(xScale, yScale, rect);
}

} // namespace qirmirtkiv::controls
