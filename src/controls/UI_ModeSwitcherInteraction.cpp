// The mode switcher's interaction: hit testing and cursors, the press capture, resizing by
// the grip, dragging items with the drag window, the flyout and context menus, actions.

#include "controls/UI_ModeSwitcher.hpp"

#include "controls/ControlSupport.hpp"

#include "qirui/UI_NodeManager.hpp"

#include "qircore/StringUtilities.hpp"
#include "qircore/UString.hpp"

#include <cmath>
#include <iostream>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::static_name;

namespace {

constexpr name_t key_name{"name", static_name};
constexpr name_t key_action{"action", static_name};
constexpr name_t key_value{"value", static_name};
constexpr name_t key_enabled{"enabled", static_name};
constexpr name_t key_actions{"actions", static_name};
// Not read from items or actions: PerformAction writes it into the parameters to tell the handler
// which item a context menu action was chosen for.
constexpr name_t key_item{"item", static_name};

constexpr const char* kSource = "controls/UI_ModeSwitcher";
constexpr std::int32_t kCursorResize = 10;
constexpr std::int32_t kCursorDragItem = 14;

ui::ResourceManager& Resources() {
    return *ui::UI_NodeManager::Get()->GetResourceManager();
}

// Halves go up, for negative values too.
float RoundHalfUp(float v) {
    // For -2.5 this gives -2, where std::round would give -3. Rounding in one direction keeps the
    // drag window's steps even when it crosses zero, as on a monitor left of the main one.
    return std::floor(v + 0.5f);
}

ui::UString NameOf(const dictionary_t& d) {
    return qircore::UTF8to16(tolvu::get_value(d, key_name).cast<std::string>());
}

bool IsDisabledAction(const dictionary_t& action) {
    // An action without an "enabled" entry counts as enabled, so only an explicit false greys it
    // out.
    bool enabled = true;
    const auto found = action.find(key_enabled);
    if (found != action.end()) enabled = found->second.cast<bool>();
    return !enabled;
}

} // namespace

template <typename Action> void UI_ModeSwitcher::Guarded(Action&& action) {
    // The action runs at once, inside this call, so lambdas may capture locals by reference. Only
    // std::exception and its subclasses are stopped here.
    try {
        action();
    } catch (const std::exception& e) {
        // A menu entry or an action that fails must not unwind through the event routing.
        std::cerr << "qirmirtkiv: mode switcher: " << e.what() << '\n';
    }
}

// Hit testing, cursor, hover -------------------------------------------------------------------

bool UI_ModeSwitcher::UI_HitTest(const ui::PointT<float>& point) const {
    // After the base class has accepted the point, it must still lie on the grip, the flyout
    // button or a visible item. The gaps between items and the empty rest of the strip are not
    // hits.
    if (!UI_InteractiveControlView::UI_HitTest(point)) return false;
    if (mUserResize && GetGripRect().Contains(point)) return true;
    if (GetFlyoutButtonRect().Contains(point)) return true;
    // Both bounds are needed: mLastVisibleItem is -1 when no item fits, and it must not lead past
    // the end of mItemSubviews.
    for (std::int32_t i = 0; i <= mLastVisibleItem && i < static_cast<std::int32_t>(mItemSubviews.size());
         ++i)
        if (mItemSubviews[static_cast<std::size_t>(i)]->UI_GetLocalRectF(true).Contains(point)) return true;
    return false;
}

bool UI_ModeSwitcher::UI_DoCursor(ui::UI_Node*, const ui::PointT<float>& point, ui::ModifierFlags) {
    // Returning false leaves the cursor to others. The grip counts only while the switcher is
    // enabled and resizable, the same conditions under which a press on it is accepted.
    if (UI_IsDisabled() || !mUserResize) return false;
    if (!GetGripRect().Contains(point)) return false;
    Resources().SetCursor(kCursorResize);
    return true;
}

bool UI_ModeSwitcher::UI_InvalidateOnMouseOverChange() const {
    // A disabled switcher draws no rollover state, neither in DrawItemFrame nor in the flyout
    // image, so a redraw would change nothing.
    return !UI_IsDisabled();
}

// Presses ------------------------------------------------------------------------------------

bool UI_ModeSwitcher::UI_DoMouseEvent(ui::UI_Node*, const ui::MouseEvent& event) {
    if (!event.IsAction(ui::kMouseActionDown) || UI_IsDisabled()) return false;
    // The flyout menu runs handlers inside this call, and these may release the last other
    // reference to the switcher.
    const boost::intrusive_ptr<UI_ModeSwitcher> keep(this);
    const ui::PointT<float> p = event.GetLocalPoint();
    const ui::RectT<float> flyout = GetFlyoutButtonRect();
    if (flyout.Contains(p)) {
        // Comes before the test for the primary button, so a press of any button opens the menu.
        // It is placed at the lower left corner of the flyout button.
        Guarded([&] { DoFlyoutMenu({flyout.x, flyout.y + flyout.height}); });
        return true;
    }
    if (!event.IsButton(ui::kMouseButtonPrimary) || !mUserResize || !GetGripRect().Contains(p)) return false;
    if (event.GetClickCount() == 1) {
        // Stores the strip's right edge in global coordinates, taking the grip as its left edge.
        // Pressed at x = 500 with a strip 200 wide, the anchor is 700; with the pointer at 480,
        // ContinueResize then asks for 700 - 480 = 220.
        mResizeAnchor = event.GetGlobalPoint().x + mStripWidth;
        ui::UI_NodeManager::Get()->BeginInputCapture(
            new ModeSwitcherCapture(this, event, ModeSwitcherCapture::kGripMode));
    } else if (event.GetClickCount() == 2) {
        // The first click of the pair has already started and ended a capture, but without
        // movement that one changes nothing, so the toggle starts from the state before both
        // clicks.
        ChangeCollapsed(!mCollapsed, false);
        Resources().SetCursor(ui::kCursorArrow);
        // Toggling can move the grip away from under the pointer, so the node that is there now
        // gets the chance to set its own cursor.
        ui::UI_NodeManager* manager = ui::UI_NodeManager::Get();
        manager->DispatchCursorToMouseOverRootNode(manager->GetCurrentModKeys());
    }
    return true;
}

bool UI_ModeSwitcher::UI_ItemSubview::UI_DoMouseEvent(ui::UI_Node*, const ui::MouseEvent& event) {
    if (!IsLive() || UI_IsDisabled() || !event.IsAction(ui::kMouseActionDown)) return false;
    // Keeps the switcher alive through the capture setup or the menu, whose actions can run
    // arbitrary handlers.
    const boost::intrusive_ptr<UI_ModeSwitcher> owner(mOwner);
    if (event.IsButton(ui::kMouseButtonPrimary)) {
        // A press does not select yet: EndCapture does that on release if no drag began. The
        // event's point is converted to the owner's coordinates because the owner is the captured
        // node and later points are compared and used in its space.
        boost::intrusive_ptr<ModeSwitcherCapture> capture = new ModeSwitcherCapture(
            owner, event.WithLocalPoint(owner->UI_GlobalToLocalF(event.GetGlobalPoint())),
            ModeSwitcherCapture::kItemMode);
        // Must be set before the capture begins, since StartCapture finds the pressed view through
        // this index.
        capture->SetItemIndex(mItemIndex);
        ui::UI_NodeManager::Get()->BeginInputCapture(capture);
        return true;
    }
    if (event.IsButton(ui::kMouseButtonSecondary)) {
        const ui::PointT<float> at = owner->UI_GlobalToLocalF(UI_LocalToGlobalF(event.GetLocalPoint()));
        // Copied to a local so that the lambda relies on the owner alone and not on this subview.
        const std::int32_t index = mItemIndex;
        owner->Guarded([&] { owner->DoItemContextMenu(at, index); });
        return true;
    }
    return false;
}

// The capture --------------------------------------------------------------------------------

ModeSwitcherCapture::ModeSwitcherCapture(const boost::intrusive_ptr<UI_ModeSwitcher>& owner,
                                         const ui::MouseEvent& press, std::uint32_t mode)
    : ui::InputCapture(owner, press), mMode(mode) {}

ModeSwitcherCapture::~ModeSwitcherCapture() = default;

// The captured node is the switcher passed to the constructor, so the capture needs no owner
// pointer of its own.
UI_ModeSwitcher& ModeSwitcherCapture::GetOwner() const {
    return CheckedNodeCast<UI_ModeSwitcher>(GetCapturedNode().get());
}

// Looks the view up anew on each call instead of storing a pointer, because the item views can be
// replaced during a capture. Callers check the result for null.
UI_ModeSwitcher::UI_ItemSubview* ModeSwitcherCapture::PressedView() const {
    return GetOwner().GetItemSubview(static_cast<std::size_t>(mItemIndex));
}

void ModeSwitcherCapture::StartCapture() {
    UI_ModeSwitcher& owner = GetOwner();
    if (mMode == kGripMode) {
        // Both widths are kept from before the drag: EndResize restores the preferred width after
        // a cancel or a collapse, and uses the strip width to decide whether there was anything to
        // collapse.
        mSavedPreferredWidth = owner.mUserPreferredWidth;
        mSavedStripWidth = owner.mStripWidth;
    } else if (UI_ModeSwitcher::UI_ItemSubview* view = PressedView()) {
        view->SetDownState(true);
    }
}

bool ModeSwitcherCapture::DoKeyboardEvent(const ui::KeyboardEvent&) {
    return false;
}

bool ModeSwitcherCapture::DoMouseEvent(const ui::MouseEvent& event) {
    if (!event.IsAction(ui::kMouseActionMove)) return false;
    UI_ModeSwitcher& owner = GetOwner();
    const ui::MouseEvent& press = GetInitialMouseEvent();
    if (mMode == kGripMode) {
        // A press without movement must not count as a resize. Once a move reaches a horizontal
        // distance of 1, mStarted stays set, and EndCapture uses it to match this
        // BeginInteractiveChange with exactly one FinishInteractiveChange.
        if (!mStarted && std::fabs(event.GetLocalPoint().x - press.GetLocalPoint().x) >= 1) {
            mStarted = true;
            owner.mResizing = true;
            owner.BeginInteractiveChange();
        }
        if (mStarted) {
            owner.ContinueResize(event.GetLocalPoint(), event.GetModKeys());
            owner.ContinueInteractiveChange(event.GetModKeys());
        }
        return true;
    }
    if (!mStarted) {
        const float dx = event.GetGlobalPoint().x - press.GetGlobalPoint().x;
        const float dy = event.GetGlobalPoint().y - press.GetGlobalPoint().y;
        // Separates a click from a drag. Offsets of 4 in both directions are still a click, while
        // 5 in either one starts the drag. Moving back afterwards does not turn it into a click
        // again.
        if (std::fabs(dx) >= 5 || std::fabs(dy) >= 5) {
            mStarted = true;
            owner.BeginItemDrag(mItemIndex, event.GetLocalPoint());
            // From here on the copy in the drag window shows the pressed look, so the item in the
            // strip gives it up.
            if (UI_ModeSwitcher::UI_ItemSubview* view = PressedView()) view->SetDownState(false);
        }
    }
    // Also runs for the move that starts the drag, so mDropIndex is computed afresh before
    // EndItemDrag can use it.
    if (mStarted) owner.ContinueItemDrag(event.GetLocalPoint(), event.GetModKeys());
    return true;
}

bool ModeSwitcherCapture::DoCursor(const ui::PointT<float>&, ui::ModifierFlags) {
    if (mMode == kGripMode) {
        Resources().SetCursor(kCursorResize);
        return true;
    }
    // Until the drag threshold is reached the press may still be a click, and the cursor is left
    // alone.
    if (mStarted) {
        Resources().SetCursor(kCursorDragItem);
        return true;
    }
    return false;
}

void ModeSwitcherCapture::EndCapture() {
    const bool cancelled = HasBeenCancelled();
    UI_ModeSwitcher& owner = GetOwner();
    // The handlers called below may drop the last other reference, while owner is a plain
    // reference that is used until the end.
    const boost::intrusive_ptr<UI_ModeSwitcher> keep(&owner);
    if (mMode == kGripMode) {
        // Nothing was begun, so there is nothing to restore or report. A plain click on the grip
        // and the first half of a double click end here.
        if (!mStarted) return;
        owner.EndResize(cancelled, mSavedPreferredWidth, mSavedStripWidth);
        Resources().SetCursor(ui::kCursorArrow);
        ui::UI_NodeManager* manager = ui::UI_NodeManager::Get();
        manager->DispatchCursorToMouseOverRootNode(manager->GetCurrentModKeys());
        // Reported after EndResize, so that listeners see the final width, or the restored one
        // after a cancel.
        owner.FinishInteractiveChange();
        owner.FinishedUserChange();
        return;
    }
    if (mStarted) {
        owner.EndItemDrag(cancelled);
        return;
    }
    // A release without a drag is the click that selects the item. The value is set before the
    // message goes out, so receivers read the new one.
    if (!cancelled)
        owner.Guarded([&] {
            owner.SetValue(owner.GetItemValue(mItemIndex));
            owner.SendValueChangedMessage();
        });
    // Looked up after the handlers have run, so no view pointer is held across a change of the
    // items.
    if (UI_ModeSwitcher::UI_ItemSubview* view = PressedView()) view->SetDownState(false);
}

// Resizing -----------------------------------------------------------------------------------

void UI_ModeSwitcher::ContinueResize(const ui::PointT<float>& position, ui::ModifierFlags) {
    // The local origin can shift as the strip changes its width, so the comparison with the anchor
    // is made in global coordinates.
    const float global = UI_LocalToGlobalF(position).x;
    // Moving the pointer left widens the strip. The collapsed width is the lower limit, however
    // far right the pointer goes.
    SetUserPreferredWidth(std::max(GetCollapsedWidth(true), mResizeAnchor - global));
    SendWidthShortageChanged();
}

void UI_ModeSwitcher::EndResize(bool cancelled, float savedPreferredWidth, float savedStripWidth) {
    // Sent while mResizing is still set and before the preferred width is adjusted below, so it
    // reports what the user asked for against the width the control has.
    if (!cancelled) SendWidthShortage(CalculateStripWidth(mUserPreferredWidth, false) - ControlWidth());
    mResizing = false;
    if (cancelled) {
        SetUserPreferredWidth(savedPreferredWidth);
        SendWidthShortageChanged();
        return;
    }
    const float w = CalculateStripWidth(mUserPreferredWidth, true);
    const float collapsedWidth = GetCollapsedWidth(true);
    // Example: with a collapsed width of 90 and 240 preferred before the drag, ending at 90
    // collapses the strip but puts 240 back, so that expanding it later returns to the old width.
    if (collapsedWidth >= w) {
        // No room for more than the first item: collapse, keeping the width from before.
        SetUserPreferredWidth(savedPreferredWidth);
        if (savedStripWidth > collapsedWidth && !mCollapsed)
            ChangeCollapsed(true, true);
        else
            UpdateStripWidth();
    } else if (mCollapsed) {
        // The new width is set before expanding, so that the strip opens at the size just dragged
        // and not at an earlier one.
        SetUserPreferredWidth(w);
        ChangeCollapsed(false, false);
    } else {
        SetUserPreferredWidth(w);
    }
    SendWidthShortageChanged();
}

// Dragging items -----------------------------------------------------------------------------

UI_ModeSwitcherDFW::UI_ModeSwitcherDFW(const qirui::pennet::SupplierInterface* supplier)
    : ui::OS_PopupWindow(supplier, nullptr, true, true), mContainer(new ui::OS_ViewContainer(false)) {
    UI_SetNodeID("UI_ModeSwitcherDFW");
    mContainer->UI_Show(true);
    ChildPushBack(mContainer);
}

UI_ModeSwitcherDFW::~UI_ModeSwitcherDFW() {
    mDrawView.reset();
    mContainer.reset();
}

// The rect selects the part of the view that the window shows. BeginItemDrag passes {1, 1, width -
// 2, height - 2}, which moves the view to (-1, -1) and trims one unit from each side.
void UI_ModeSwitcherDFW::InstallDrawView(const boost::intrusive_ptr<ui::UI_Node>& view,
                                         const ui::RectT<float>& rect) {
    RequireContract(view != nullptr, "draw_view != NULL", kSource,
                    "qirmirtkiv::controls::UI_ModeSwitcherDFW::InstallDrawView");
    // The window is reused from drag to drag, so the copy from the previous one has to go first.
    if (mDrawView) mContainer->ChildRemove(mDrawView);
    mDrawView = view;
    view->UI_Move({-rect.x, -rect.y});
    // The window takes whole units only and is rounded up, so a fractional part is not cut off:
    // 59.5 becomes 60, while the container keeps 59.5.
    UI_SetLocalRect({0, 0, static_cast<std::int32_t>(std::ceil(rect.width)),
                     static_cast<std::int32_t>(std::ceil(rect.height))});
    mContainer->UI_SetLocalRectF({0, 0, rect.width, rect.height});
    view->UI_Show(true);
    mContainer->ChildPushBack(view);
}

void UI_ModeSwitcher::MoveDragWindow(const ui::PointT<float>& position) {
    const ui::PointT<float> global = UI_LocalToGlobalF(position);
    mDragWindow->UI_Move({RoundHalfUp(global.x + mGrabOffset.x), RoundHalfUp(global.y + mGrabOffset.y)});
}

void UI_ModeSwitcher::BeginItemDrag(std::int32_t index, const ui::PointT<float>& position) {
    mDragging = true;
    mDragItem = index;
    // Created at the first drag and then kept; EndItemDrag only hides it. The opacity therefore
    // needs to be set just once.
    if (!mDragWindow) {
        mDragWindow = new UI_ModeSwitcherDFW(UI_GetDrawSupplier());
        mDragWindow->UI_SetOpacity(0.5f);
    }
    const float stripHeight = GetStripRect().height;
    const float width = ItemWidth(index);
    // A second subview with the same owner and index, so it draws exactly like the item. It gets
    // the item's full width, even where the strip shows the label shortened.
    boost::intrusive_ptr<UI_ItemSubview> copy = new UI_ItemSubview(this, index);
    copy->UI_SetLocalRectF({0, 0, width, stripHeight});
    copy->SetDownState(true);
    mDragWindow->InstallDrawView(copy, {1, 1, width - 2, stripHeight - 2});
    const ui::RectT<float> view = mItemSubviews.at(static_cast<std::size_t>(index))->UI_GetLocalRectF(true);
    // Distance from the pointer to the item's corner. An item at x = 40 grabbed at 52 gives -12,
    // and the window stays 12 to the left of the pointer for the whole drag.
    mGrabOffset = {view.x - position.x, view.y - position.y};
    // Needs mGrabOffset, and comes before the window is shown so that it does not flash up at its
    // previous place.
    MoveDragWindow(position);
    mDragWindow->UI_Show(true);
}

void UI_ModeSwitcher::ContinueItemDrag(const ui::PointT<float>& position, ui::ModifierFlags) {
    MoveDragWindow(position);
    const ui::RectT<float> strip = GetStripRect();
    const float limit = strip.Right() - kFlyoutButtonWidth - kItemGap;
    float x = strip.x + 2 * GripWidth();
    // If the loop finds no place, the pointer is past the middle of every item, and the drop goes
    // to the end.
    std::int32_t drop = ItemCount();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(mItemWidths.size()); ++i) {
        const float room = limit - x;
        // The drop lands before the first item whose middle is right of the pointer. With x = 10
        // and a width of 60 the middle is 40: a pointer at 35 gives this index, one at 45 moves on
        // to the next. An item cut short by the strip's end is halved at its shown width, and one
        // without room for its minimum ends the search, so no drop goes past the first hidden
        // item.
        if (GetMinimumWidthToDisplayItem(i) > room || std::min(ItemWidth(i), room) * 0.5f + x > position.x) {
            drop = i;
            break;
        }
        x += ItemWidth(i) + kItemGap;
    }
    mDropIndex = drop;
    UI_Invalidate();
}

void UI_ModeSwitcher::EndItemDrag(bool cancelled) {
    // mDropIndex still refers to the order with the dragged item in place, which is how MoveItem
    // expects it.
    if (!cancelled) MoveItem(mDragItem, mDropIndex);
    if (mDragWindow) mDragWindow->UI_Show(false);
    mDragging = false;
    UI_Invalidate();
}

void UI_ModeSwitcher::MoveItem(std::int32_t from, std::int32_t to) {
    if (to == from) return;
    const std::int32_t count = ItemCount();
    // Builds a new list in which the item stands before the one that was at index to. From A, B,
    // C, D, moving 0 to 3 gives B, C, A, D, and moving 3 to 1 gives A, D, B, C. An index equal to
    // the count matches nothing in the loop and is handled after it.
    array_t moved;
    for (std::int32_t i = 0; i < count; ++i) {
        if (i == to) moved.push_back(mItemSet[static_cast<std::size_t>(from)]);
        if (i != from) moved.push_back(mItemSet[static_cast<std::size_t>(i)]);
    }
    if (to == count) moved.push_back(mItemSet[static_cast<std::size_t>(from)]);
    SetItems(moved);
    // Sent after SetItems, so that handlers find the new order in place.
    SendControlChanged(mItemsReorderedHandlers);
    UI_Invalidate();
}

// Menus and actions ----------------------------------------------------------------------------

void UI_ModeSwitcher::UpdateFlyoutMenu() {
    if (!mFlyoutMenu) mMenuDirty = true;
    // Two flags keep the work small: mMenuDirty builds a new menu, while mMenuValueDirty alone
    // only moves the check mark in the existing one.
    if (!mMenuDirty && !mMenuValueDirty) return;
    if (mMenuDirty) mFlyoutMenu = ui::CreateOSMenu();
    const std::int32_t count = ItemCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const dictionary_t& item = mItemSet[static_cast<std::size_t>(i)].cast<dictionary_t>();
        if (mMenuDirty) {
            // A separator between the last item shown in the strip and the first hidden one.
            if (mLastVisibleItem >= 0 && i - 1 == mLastVisibleItem) mFlyoutMenu->AddSeparator();
            // Ids start at 1 because 0 stands for a dismissed menu. Items take 1 to count and
            // actions follow from count + 1, so with three items the first action is 4.
            // DoFlyoutMenu decodes the ids by the same scheme, so both must change together.
            mFlyoutMenu->AddItem(NameOf(item), i + 1);
        }
        mFlyoutMenu->CheckItem(i + 1, tolvu::get_value(item, key_value) == mValue);
    }
    if (mMenuDirty && !mActions.empty()) {
        mFlyoutMenu->AddSeparator();
        for (std::size_t j = 0; j != mActions.size(); ++j) {
            const dictionary_t& action = mActions[j].cast<dictionary_t>();
            const std::int32_t id = count + 1 + static_cast<std::int32_t>(j);
            mFlyoutMenu->AddItem(NameOf(action), id);
            if (IsDisabledAction(action)) mFlyoutMenu->EnableItem(id, false);
        }
    }
    mMenuDirty = false;
    mMenuValueDirty = false;
}

void UI_ModeSwitcher::DoFlyoutMenu(const ui::PointT<float>& point) {
    UpdateFlyoutMenu();
    if (!mFlyoutMenu || mFlyoutMenu->GetItemCount() == 0) return;
    const boost::intrusive_ptr<UI_ModeSwitcher> keep(this);
    // Held for as long as the menu is open, so that the flyout button is drawn pressed.
    mFlyoutButton->SetDownState(true);
    const std::int32_t id = ui::UI_DoContextMenu(mFlyoutMenu, this, point);
    mFlyoutButton->SetDownState(false);
    const auto k = static_cast<std::uint32_t>(id - 1); // a dismissal (0) becomes the largest number
    const auto count = static_cast<std::uint32_t>(ItemCount());
    if (k < count) {
        SetValue(GetItemValue(static_cast<std::int32_t>(k)));
        SendValueChangedMessage();
    } else if (k - count < mActions.size()) {
        PerformAction(mActions[k - count].cast<dictionary_t>(), nullptr);
    }
}

void UI_ModeSwitcher::AddActionsToContextMenu(ui::OS_Menu* menu, const array_t& actions,
                                              std::int32_t& counter) {
    RequireContract(menu != nullptr, "menu", kSource,
                    "qirmirtkiv::controls::UI_ModeSwitcher::AddActionsToContextMenu");
    for (const any_regular_t& entry : actions) {
        const dictionary_t& action = entry.cast<dictionary_t>();
        // Raised before use, so on return it holds the last id given out and the next call
        // continues from there. Disabled entries use up an id too, which keeps id and array
        // position in step.
        ++counter;
        menu->AddItem(NameOf(action), counter);
        if (IsDisabledAction(action)) menu->EnableItem(counter, false);
    }
}

void UI_ModeSwitcher::DoItemContextMenu(const ui::PointT<float>& point, std::int32_t itemIndex) {
    RequireContract(itemIndex >= 0 && itemIndex < ItemCount(),
                    "(item_index >=0) && (item_index < (std::int32_t)mItemSet.size())", kSource,
                    "qirmirtkiv::controls::UI_ModeSwitcher::DoItemContextMenu");
    const boost::intrusive_ptr<UI_ModeSwitcher> keep(this);
    const boost::intrusive_ptr<ui::OS_Menu> menu = ui::CreateOSMenu();
    std::int32_t counter = 0;
    // The item and its actions are copies, so they stay valid if the item set changes while the
    // menu is open.
    const dictionary_t item = mItemSet[static_cast<std::size_t>(itemIndex)].cast<dictionary_t>();
    array_t itemActions;
    tolvu::get_value(item, key_actions, itemActions);
    const std::int32_t count = ItemCount();
    if (!itemActions.empty()) {
        AddActionsToContextMenu(menu.get(), itemActions, counter);
        // Added only if something follows: contextual actions, or the list of items, which needs
        // at least two of them.
        if (!(mContextualActions.empty() && count < 2)) menu->AddSeparator();
    }
    if (!mContextualActions.empty()) {
        AddActionsToContextMenu(menu.get(), mContextualActions, counter);
        if (count >= 2) menu->AddSeparator();
    }
    const bool header = count >= 2 && !mInsertHeaderName.empty();
    if (count >= 2) {
        if (header) {
            // The header cannot be chosen but takes an id like any other entry, which the decoding
            // below has to subtract.
            menu->AddItem(mInsertHeaderName, ++counter);
            menu->EnableItem(counter, false);
        }
        // Offers the items for insertion before the clicked one. That one is listed but disabled,
        // so that the ids keep matching the item indices.
        for (std::int32_t j = 0; j < count; ++j) {
            const ui::UString name = NameOf(mItemSet[static_cast<std::size_t>(j)].cast<dictionary_t>());
            menu->AddItem(qircore::utility::ReplaceInString(u"   @0", u"@0", name), ++counter);
            if (j == itemIndex) menu->EnableItem(counter, false);
        }
    }
    const std::int32_t id = ui::UI_DoContextMenu(menu, this, point);
    // Peels off one group after another in the order they were added. With two item actions, one
    // contextual action, a header and three items, id 6 gives k = 5, then 3, 2 and 1, so item 1 is
    // moved. A dismissal wraps to a huge number and stays out of every range.
    auto k = static_cast<std::uint32_t>(id - 1);
    if (k < itemActions.size()) {
        const any_regular_t itemValue = tolvu::get_value(item, key_value);
        PerformAction(itemActions[k].cast<dictionary_t>(), &itemValue);
        return;
    }
    k -= static_cast<std::uint32_t>(itemActions.size());
    if (k < mContextualActions.size()) {
        const any_regular_t itemValue = tolvu::get_value(item, key_value);
        PerformAction(mContextualActions[k].cast<dictionary_t>(), &itemValue);
        return;
    }
    k -= static_cast<std::uint32_t>(mContextualActions.size());
    if (header) k -= 1;
    if (k < static_cast<std::uint32_t>(count)) MoveItem(static_cast<std::int32_t>(k), itemIndex);
}

void UI_ModeSwitcher::PerformAction(const dictionary_t& action, const any_regular_t* itemValue) {
    dictionary_t parameters;
    // Set for actions from an item's context menu only; the flyout menu passes null, and the
    // handler then gets no "item" entry.
    if (itemValue) parameters[key_item] = *itemValue;
    const auto value = action.find(key_value);
    // The action's own "value" is optional and is passed on unchanged, left out when the action
    // has none.
    if (value != action.end()) parameters[key_value] = value->second;
    const name_t name = tolvu::get_value(action, key_action).cast<name_t>();
    mActionHandler(name, any_regular_t(parameters));
}

} // namespace qirmirtkiv::controls
