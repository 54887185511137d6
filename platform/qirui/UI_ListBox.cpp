/*
 * Keeps an ordered list of rows, places them one after another along one axis, and turns pointer
 * and key events into changes of the selection. The children own the rows; `mItems` holds plain
 * pointers giving their order, so both must change together, which `Adopt`, the removal methods
 * and `ChildRemoved` see to. Insertions go through `Adopt` and then `LayoutItems`, and
 * `mLayingOut` keeps a row's size change from starting a layout inside another. Selection lives as
 * a flag on each row, and user changes end in `Changed`, which repaints and calls the callback.
 */
#include "qirui/UI_ListBox.hpp"

#include "qirui/UI_ControlParts.hpp"

#include "pennet/Surface.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

namespace {

// Used before and after a label, and once in the height of a text row. It also widens the press
// zone of the check box.
constexpr float kTextPadding = 4;
constexpr ThemeColorID kListBackgroundColorID = 27;
constexpr ThemeColorID kDividerColorID = 19;

// Left and top edges count as inside, right and bottom do not, so rows at y 0 to 20 and 20 to 40
// never both claim y = 20.
bool Contains(const RectT<float>& r, const PointT<float>& p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

} // namespace

// UI_ListBoxItem ---------------------------------------------------------------------------------

UI_ListBoxItem::UI_ListBoxItem(bool flag) : mFlag(flag) {}
UI_ListBoxItem::~UI_ListBoxItem() = default;

void UI_ListBoxItem::SetChecked(bool checked) {
    if (mChecked == checked) return;
    mChecked = checked;
    UI_Invalidate();
}

// `LayoutItems` itself sets row rectangles and may come back here; `mLayingOut` makes that inner
// call return at once.
void UI_ListBoxItem::UI_SizeChanged(const RectT<float>& rect) {
    UI_SubView::UI_SizeChanged(rect);
    if (auto* list = dynamic_cast<UI_ListBox*>(UI_GetParentNode())) list->LayoutItems();
}

// UI_ListBox -------------------------------------------------------------------------------------

UI_ListBox::UI_ListBox(bool horizontal, bool checkboxes, bool thirdFlag, bool wrapItems)
    : mHorizontal(horizontal), mCheckboxes(checkboxes), mThirdFlag(thirdFlag), mWrap(wrapItems) {}

UI_ListBox::~UI_ListBox() = default;

void UI_ListBox::Init() {}

UI_ListBoxItem* UI_ListBox::AppendItem(const UString& text) {
    const boost::intrusive_ptr<UI_ListBoxItem> item = new UI_ListBoxItem(false);
    item->mLabel = new UI_StaticText(text);
    item->ChildPushBack(item->mLabel);
    Adopt(mItems.size(), item);
    // The label measures with the list's supplier once it hangs in the list.
    const pennet::FontP font = UI_MakeControlFont(UI_GetMeasuringSupplier(*item->mLabel), *item->mLabel);
    // With check boxes, a text measuring 30.2 gives left 4 + 16 = 20, a label width of 31 and a
    // row width of 20 + 31 + 4 = 55; without them the row is 39 wide.
    const float left = kTextPadding + (mCheckboxes ? kCheckboxWidth : 0);
    const float textWidth = font->MeasureTextWidth(text);
    const float across = mRowHeight > 0 ? mRowHeight : std::ceil(UI_GetLineHeight(*font)) + kTextPadding;
    item->mLabel->UI_SetLocalRectF({left, 0, std::ceil(textWidth), across});
    item->UI_SetLocalRectF({0, 0, left + std::ceil(textWidth) + kTextPadding, across});
    LayoutItems();
    return item.get();
}

void UI_ListBox::AppendItem(const boost::intrusive_ptr<UI_ListBoxItem>& item) {
    InsertItem(mItems.size(), item);
}

void UI_ListBox::InsertItem(std::size_t index, const boost::intrusive_ptr<UI_ListBoxItem>& item) {
    if (!item) return;
    Adopt(index, item);
    LayoutItems();
}

void UI_ListBox::AppendItemSet(const std::vector<boost::intrusive_ptr<UI_ListBoxItem>>& items) {
    InsertItemSet(mItems.size(), items);
}

void UI_ListBox::InsertItemSet(std::size_t index,
                               const std::vector<boost::intrusive_ptr<UI_ListBoxItem>>& items) {
    // Clamped before the loop because `Adopt` compares the index with a moved row's old position.
    index = std::min(index, mItems.size());
    for (const auto& item : items) {
        if (!item) continue;
        // Continues after the place actually taken, which can be lower than asked. Inserting {A,
        // X} at 2 into A B C D puts A at 1, then X at 2: B A X C D.
        index = Adopt(index, item) + 1;
    }
    LayoutItems();
}

// Changes ownership and order only; callers run `LayoutItems` afterwards, so a whole set costs one
// layout. `item` must not be null.
std::size_t UI_ListBox::Adopt(std::size_t index, const boost::intrusive_ptr<UI_ListBoxItem>& item) {
    if (item->UI_GetParentNode() == this) {
        // Moving a row within the list: take it out of the order first.
        const std::int32_t at = GetItemIndex(item.get());
        if (at >= 0) {
            mItems.erase(mItems.begin() + at);
            // Taking the row out shifts later rows down by one. Moving A to index 3 in A B C D
            // becomes index 2 in B C D, giving B C A D: still before the row that stood at 3.
            if (static_cast<std::size_t>(at) < index) --index;
        }
    } else {
        mLayingOut = true; // no layout from the row's size change while it is adopted
        ChildPushBack(item);
        mLayingOut = false;
    }
    index = std::min(index, mItems.size());
    mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(index), item.get());
    return index;
}

void UI_ListBox::RemoveItem(std::size_t index) {
    if (index >= mItems.size()) return;
    UI_ListBoxItem* item = mItems[index];
    // The order is updated and the flag cleared before `ChildRemove`, since that call may drop the
    // last reference and leave `item` dangling.
    mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(index));
    item->mSelected = false;
    ChildRemove(item);
    LayoutItems();
}

void UI_ListBox::ClearItems() {
    std::vector<UI_ListBoxItem*> items;
    // Emptying `mItems` first lets `ChildRemoved` find nothing to erase, so the loop runs over a
    // vector that nobody changes.
    items.swap(mItems);
    for (UI_ListBoxItem* item : items) {
        item->mSelected = false;
        ChildRemove(item);
    }
    UI_Invalidate();
}

// Drops the plain pointer when a child leaves by a route other than the removal methods, so
// `mItems` does not keep a row the list no longer holds.
void UI_ListBox::ChildRemoved(UI_Node* child) {
    const auto found = std::find(mItems.begin(), mItems.end(), child);
    if (found != mItems.end()) mItems.erase(found);
}

UI_ListBoxItem* UI_ListBox::GetItem(std::size_t index) const noexcept {
    return index < mItems.size() ? mItems[index] : nullptr;
}

std::int32_t UI_ListBox::GetItemIndex(const UI_ListBoxItem* item) const noexcept {
    const auto found = std::find(mItems.begin(), mItems.end(), item);
    return found == mItems.end() ? -1 : static_cast<std::int32_t>(found - mItems.begin());
}

void UI_ListBox::SetRowHeight(float height) {
    mRowHeight = height;
}

// Hidden rows count too, as they do in `LayoutItems`. Vertical rows of 50 x 20 and 80 x 30 give
// {0, 0, 80, 50}.
RectT<float> UI_ListBox::GetMaxSize() const {
    float along = 0, across = 0;
    for (const UI_ListBoxItem* item : mItems) {
        const RectT<float> r = item->UI_GetLocalRectF(false);
        along += mHorizontal ? r.width : r.height;
        across = std::max(across, mHorizontal ? r.height : r.width);
    }
    return mHorizontal ? RectT<float>{0, 0, along, across} : RectT<float>{0, 0, across, along};
}

// Each row starts where the previous one ends: heights 20, 30 and 20 put the rows at y 0, 20 and
// 50.
void UI_ListBox::LayoutItems() {
    if (mLayingOut) return;
    mLayingOut = true;
    float position = 0;
    for (UI_ListBoxItem* item : mItems) {
        const RectT<float> r = item->UI_GetLocalRectF(false);
        item->UI_SetLocalRectF(mHorizontal ? RectT<float>{position, 0, r.width, r.height}
                                           : RectT<float>{0, position, r.width, r.height});
        position += mHorizontal ? r.width : r.height;
    }
    mLayingOut = false;
    UI_Invalidate();
}

std::set<std::uint32_t> UI_ListBox::GetSelectedItems() const {
    std::set<std::uint32_t> selected;
    for (std::size_t i = 0; i != mItems.size(); ++i)
        if (mItems[i]->mSelected) selected.insert(static_cast<std::uint32_t>(i));
    return selected;
}

void UI_ListBox::SelectItem(std::size_t index, bool exclusive, bool) {
    UI_ListBoxItem* item = GetItem(index);
    // Leaving before the clearing loop means a refused row does not cost the list its present
    // selection, even with `exclusive`.
    if (!item || !item->mSelectable) return;
    if (exclusive)
        for (UI_ListBoxItem* other : mItems) other->mSelected = false;
    item->mSelected = true;
    UI_Invalidate();
}

void UI_ListBox::DeselectItem(std::size_t index) {
    if (UI_ListBoxItem* item = GetItem(index); item && item->mSelected) {
        item->mSelected = false;
        UI_Invalidate();
    }
}

void UI_ListBox::DeselectAllItems() {
    for (UI_ListBoxItem* item : mItems) item->mSelected = false;
    UI_Invalidate();
}

void UI_ListBox::SetDisplayBorder(bool display) {
    if (mBorder == display) return;
    mBorder = display;
    UI_Invalidate();
}

void UI_ListBox::SetDisplaysDivider(bool display) {
    if (mDivider == display) return;
    mDivider = display;
    UI_Invalidate();
}

void UI_ListBox::Changed(ListSelectionFlags flags) {
    UI_Invalidate();
    // The copy keeps the function alive while it runs, even if the callback installs another one
    // or releases the list.
    const ItemSelectedCallback callback = mCallback;
    if (callback && !callback->empty()) (*callback)(flags);
}

// Asks whether no row other than `item` is selected; whether `item` itself is selected is for the
// caller to check.
bool UI_ListBox::SelectionWouldBeEmptyWithout(const UI_ListBoxItem* item) const {
    return std::none_of(mItems.begin(), mItems.end(),
                        [&](const UI_ListBoxItem* other) { return other != item && other->mSelected; });
}

bool UI_ListBox::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    if (!event.IsAction(kMouseActionDown) || !event.IsButton(kMouseButtonPrimary) || IsDisabled())
        return false;
    // The callback run by `Changed` may release the last outside reference; this one keeps the
    // list alive until the method returns.
    const boost::intrusive_ptr<UI_ListBox> keep(this);
    UI_GainKeyboardFocus(kFocusReasonMouse);
    const PointT<float> p = event.GetLocalPoint();
    UI_ListBoxItem* hit = nullptr;
    // Tests the row's own rectangle, not the full band that `UI_Draw` fills, so a press beside a
    // narrow row counts as the empty part. If rows overlap, the last in order wins.
    for (UI_ListBoxItem* item : mItems)
        if (item->UI_IsShown() && Contains(item->UI_GetLocalRectF(true), p)) hit = item;
    ListSelectionFlags flags(kListSelectionByPointer);
    if (!hit) {
        // The callback is called only if something was selected; otherwise the press is taken
        // without effect.
        if (mDeselectOnEmpty && mNoneSelected && !GetSelectedItems().empty()) {
            DeselectAllItems();
            Changed(flags);
        }
        return true;
    }
    // The zone is 4 + 16 = 20 wide over the full row height: for a row at x 0, a press at 19
    // toggles and one at 20 selects. Tested before `mSelectable`, so rows that cannot be selected
    // can still be checked.
    if (mCheckboxes && p.x - hit->UI_GetLocalRectF(true).x < kTextPadding + kCheckboxWidth) {
        hit->SetChecked(!hit->mChecked);
        return true;
    }
    if (!hit->mSelectable) return true;
    const ModifierFlags mods = event.GetModKeys();
    const bool extend = mMultiple && (mods.IsSet(kModifierControl) || mods.IsSet(kModifierShift));
    if (extend) {
        flags.Set(kListSelectionExtended);
        if (hit->mSelected) {
            // Shift alone never takes a row out. Control does, except for the last selected row
            // when an empty selection is not supported.
            if (!mods.IsSet(kModifierControl) || (!mNoneSelected && SelectionWouldBeEmptyWithout(hit)))
                return true;
            hit->mSelected = false;
        } else {
            hit->mSelected = true;
        }
    } else {
        // With rows 1 and 3 selected, a plain press on 1 goes on and drops 3; with only 1 selected
        // nothing changes and nobody is called.
        if (hit->mSelected && SelectionWouldBeEmptyWithout(hit)) return true; // already the selection
        for (UI_ListBoxItem* item : mItems) item->mSelected = item == hit;
    }
    Changed(flags);
    return true;
}

bool UI_ListBox::UI_DoKeyboardEvent(UI_Node*, const KeyboardEvent& event) {
    if (!event.IsActionKeyDown() || IsDisabled() || !mKeyboard || mItems.empty()) return false;
    const std::int32_t key = event.GetKeyCode();
    int step = 0;
    if (key == (mHorizontal ? kKeyRight : kKeyDown)) step = 1;
    if (key == (mHorizontal ? kKeyLeft : kKeyUp)) step = -1;
    if (step == 0) return false;
    const std::set<std::uint32_t> selected = GetSelectedItems();
    // Starts just outside the list when nothing is selected, so down tries row 0 first and up the
    // last row. With rows 2 and 5 selected, down starts from 5 and up from 2. Signed, because the
    // search may step to -1.
    std::ptrdiff_t at = selected.empty()
                            ? (step > 0 ? -1 : static_cast<std::ptrdiff_t>(mItems.size()))
                            : static_cast<std::ptrdiff_t>(step > 0 ? *selected.rbegin() : *selected.begin());
    for (at += step; at >= 0 && at < static_cast<std::ptrdiff_t>(mItems.size()); at += step) {
        if (!mItems[static_cast<std::size_t>(at)]->mSelectable) continue;
        for (UI_ListBoxItem* item : mItems) item->mSelected = false;
        mItems[static_cast<std::size_t>(at)]->mSelected = true;
        Changed(ListSelectionFlags(kListSelectionByKey));
        return true;
    }
    // No selectable row lies further that way: the selection stays and nobody is called, but the
    // key still counts as handled.
    return true;
}

// Paints from back to front: background, then each row's band, check box and divider, then the
// base class's drawing, and the border last so that nothing covers it.
void UI_ListBox::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const RectT<float> r = UI_GetLocalRectF(false);
    surface.FillRect(r, GetColor(kListBackgroundColorID));
    for (std::size_t i = 0; i != mItems.size(); ++i) {
        const UI_ListBoxItem* item = mItems[i];
        if (!item->UI_IsShown()) continue;
        const RectT<float> row = item->UI_GetLocalRectF(true);
        const RectT<float> band = mHorizontal ? RectT<float>{row.x, 0, row.width, r.height}
                                              : RectT<float>{0, row.y, r.width, row.height};
        if (item->mSelected) surface.FillRect(band, GetColor(kControlAccentColorID));
        if (mCheckboxes) {
            // The half pixel puts the one-pixel stroke on whole pixels. A row at (0, 0) that is 19
            // high gets its box at (2.5, 4.5), and the 6-pixel mark sits 2.5 inside each edge of
            // the 11-pixel box.
            const RectT<float> box{row.x + kTextPadding / 2 + 0.5f, row.y + (row.height - 11) / 2 + 0.5f, 11,
                                   11};
            surface.StrokeRect(box, GetColor(kControlFrameColorID), 1);
            if (item->mChecked)
                surface.FillRect({box.x + 2.5f, box.y + 2.5f, 6, 6}, GetColor(kControlAccentColorID));
        }
        // The line takes the last pixel inside the row, y 19 for a row from 0 to 20, so dividers
        // add nothing to the layout. The last row has no neighbour and gets none.
        if (mDivider && i + 1 != mItems.size())
            surface.FillRect(mHorizontal ? RectT<float>{row.x + row.width - 1, 0, 1, r.height}
                                         : RectT<float>{0, row.y + row.height - 1, r.width, 1},
                             GetColor(kDividerColorID));
    }
    UI_Node::UI_Draw(drawing);
    if (mBorder)
        surface.StrokeRect({0.5f, 0.5f, std::max(0.0f, r.width - 1), std::max(0.0f, r.height - 1)},
                           GetColor(kControlFrameColorID), 1);
}

} // namespace qirui::ui
