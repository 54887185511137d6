// The mode switcher's data, measuring, layout, collapse and width shortage.

#include "controls/UI_ModeSwitcher.hpp"

#include "controls/ControlSupport.hpp"

#include "pennet/Supplier.hpp"
#include "qircore/StringUtilities.hpp"
#include "qircore/UString.hpp"

#include <algorithm>
#include <cmath>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::static_name;

namespace {

// Turns item dictionaries into a strip of item views whose width follows the preferred width, the
// collapsed state and the control's width. MeasureItems fills mItemWidths and mItemLabels,
// UpdateStripWidth sets mStripWidth, and LayoutItems places the views and records
// mLastVisibleItem, which decides which of them are live. Later stages read what earlier ones
// stored, so changed items or label case must be measured before the width is updated. Rectangle
// and collapse changes report the width shortage last, once the new strip width is in place.
constexpr name_t key_name{"name", static_name};
constexpr name_t key_value{"value", static_name};
constexpr name_t key_normal{"normal", static_name};
constexpr name_t key_rollover{"rollover", static_name};
constexpr name_t key_dark_normal{"dark_normal", static_name};
constexpr name_t key_dark_rollover{"dark_rollover", static_name};

constexpr const char* kSource = "controls/UI_ModeSwitcher";

any_regular_t Text(const char* text) {
    return any_regular_t(tolvu::string_t(text));
}

} // namespace

// UI_ItemSubview ----------------------------------------------------------------------------

UI_ModeSwitcher::UI_ItemSubview::UI_ItemSubview(UI_ModeSwitcher* owner, std::int32_t itemIndex)
    : mOwner(owner), mItemIndex(itemIndex) {
    // The pointer back to the owner is not counted: the switcher holds its views through counted
    // pointers, and a counted one here would form a cycle that keeps both alive.
    RequireContract(owner != nullptr, "mOwner", kSource,
                    "qirmirtkiv::controls::UI_ModeSwitcher::UI_ItemSubview::UI_ItemSubview");
}

UI_ModeSwitcher::UI_ItemSubview::~UI_ItemSubview() = default;

// LayoutItems shows an unbroken run of items from 0, so one comparison is enough: with
// mLastVisibleItem at 1, items 0 and 1 are live and item 2 is not; with -1 none is.
bool UI_ModeSwitcher::UI_ItemSubview::IsLive() const noexcept {
    return mOwner && mItemIndex >= 0 && mItemIndex <= mOwner->mLastVisibleItem;
}

bool UI_ModeSwitcher::UI_ItemSubview::UI_InvalidateOnMouseOverChange() const {
    return !UI_IsDisabled();
}

ui::UString UI_ModeSwitcher::UI_ItemSubview::UI_GetToolTip() const {
    return mOwner ? mOwner->mStrip->UI_GetToolTip() : ui::UString();
}

// Construction ------------------------------------------------------------------------------

UI_ModeSwitcher::UI_ModeSwitcher(bool userResize)
    : mFontName(GetThemeFontName(0)), mFontStyleName(qircore::UTF8to16("Bold")), mUserResize(userResize),
      mInsertHeaderName(qircore::UTF8to16("Insert Item (provide localized string here)")) {
    // Only the normal and rollover states get entries here; a pressed state finds no key of its
    // own and falls back to the "normal" name of its light or dark group.
    mFlyoutImageSet[key_normal] = Text("SP_ExtendedWorkspaceOptions_Lg_N");
    mFlyoutImageSet[key_rollover] = Text("SP_ExtendedWorkspaceOptions_Lg_N");
    mFlyoutImageSet[key_dark_normal] = Text("SP_ExtendedWorkspaceOptions_Lg_N_D");
    mFlyoutImageSet[key_dark_rollover] = Text("SP_ExtendedWorkspaceOptions_Lg_N_D");
    mStrip = new ui::UI_ControlView();
    mResizeGrip = new ui::UI_ControlView();
    mFlyoutButton = new ui::UI_ControlView();
    for (const auto& view : {mStrip, mResizeGrip, mFlyoutButton}) {
        ChildPushBack(view);
        view->UI_Show(true);
    }
}

// The drag window can show an item view that points back at this switcher, so its reference is
// dropped here, while the other members still exist.
UI_ModeSwitcher::~UI_ModeSwitcher() {
    mDragWindow.reset();
}

UI_ModeSwitcher::UI_ItemSubview* UI_ModeSwitcher::GetItemSubview(std::size_t index) const {
    return index < mItemSubviews.size() ? mItemSubviews[index].get() : nullptr;
}

// Setters of the adapter -----------------------------------------------------------------

void UI_ModeSwitcher::SetItems(const array_t& items) {
    if (!(items == mItemSet)) {
        mItemSet = items;
        UI_Invalidate();
    }
    MeasureItems();
    LayoutItems(true);
    // The layout above still used the old strip width, which is kept while some items are shown
    // and others hidden. It is recomputed when no item fits, or when the last item is shown and
    // more than one gap is left before the flyout button.
    if (mLastVisibleItem < 0) {
        UpdateStripWidth();
    } else if (mLastVisibleItem == ItemCount() - 1) {
        const ui::RectT<float> last =
            mItemSubviews[static_cast<std::size_t>(mLastVisibleItem)]->UI_GetLocalRectF(true);
        if (GetStripRect().Right() - kFlyoutButtonWidth > last.x + last.width + kItemGap) UpdateStripWidth();
    }
    mMenuDirty = true;
}

void UI_ModeSwitcher::SetValue(const any_regular_t& value) {
    if (!(value == mValue)) {
        mValue = value;
        UI_Invalidate();
    }
    // The value affects neither label widths nor positions, so nothing is measured or laid out;
    // only the state derived from the selection is marked stale.
    mSelectionHiddenDirty = true;
    mMenuValueDirty = true;
}

void UI_ModeSwitcher::SetActions(const array_t& actions) {
    if (!(actions == mActions)) {
        mActions = actions;
        UI_Invalidate();
    }
    mMenuDirty = true;
}

// Unlike SetActions, an equal array has no effect at all, and the flyout menu is not marked for
// rebuilding.
void UI_ModeSwitcher::SetContextualActions(const array_t& actions) {
    if (actions == mContextualActions) return;
    mContextualActions = actions;
    UI_Invalidate();
}

void UI_ModeSwitcher::SetUseUppercase(bool useUppercase) {
    if (useUppercase == mUseUppercase) return;
    mUseUppercase = useUppercase;
    // Upper-case labels have other widths, and the strip width may be computed from them, so
    // measuring comes first.
    MeasureItems();
    UpdateStripWidth();
    UI_Invalidate();
}

void UI_ModeSwitcher::SetUserPreferredWidth(float width) {
    width = std::max(width, GetItemHeight());
    if (width == mUserPreferredWidth) return;
    const float control = ControlWidth();
    // The strip is never wider than the control, so moving between two preferred widths that both
    // reach the control's width changes nothing: with a control of 150, going from 200 to 300
    // needs no new layout.
    const bool relayout = mUserPreferredWidth < control || width < control;
    mUserPreferredWidth = width;
    UI_Invalidate();
    if (relayout) UpdateStripWidth();
}

// Takes the requested state unconditionally, where ChangeCollapsed may refuse it. The flag is set
// first because both the strip width and the shortage are computed from it.
void UI_ModeSwitcher::SetCollapsed(bool collapsed) {
    if (collapsed == mCollapsed) return;
    mCollapsed = collapsed;
    UpdateStripWidth();
    SendWidthShortageChanged();
    SendControlChanged(mCollapsedChangedHandlers);
}

void UI_ModeSwitcher::SetFontSize(float size) {
    ThemeClient::SetCustomFontSize(GetFontSizeId(), size);
}

void UI_ModeSwitcher::SetResizeToolTip(const ui::UString& text, std::int32_t width) {
    mResizeGrip->UI_SetToolTip(text, width);
}

void UI_ModeSwitcher::SetFlyoutToolTip(const ui::UString& text, std::int32_t width) {
    mFlyoutButton->UI_SetToolTip(text, width);
}

void UI_ModeSwitcher::UI_SetToolTip(const ui::UString& text, std::int32_t width) {
    mStrip->UI_SetToolTip(text, width);
}

// The text-control side -------------------------------------------------------------------

ui::UString UI_ModeSwitcher::GetLabelText() const {
    return {};
}

ui::RectT<float> UI_ModeSwitcher::GetLabelTextRect() const {
    return {0, 0, 0, 0};
}

float UI_ModeSwitcher::GetFontSize() const {
    return GetThemeFontSize(GetFontSizeId());
}

void UI_ModeSwitcher::SetFontName(const ui::UString& name) {
    if (name == mFontName) return;
    mFontName = name;
    UI_Invalidate();
}

ui::UString UI_ModeSwitcher::GetFontName() const {
    return mFontName;
}

void UI_ModeSwitcher::SetFontStyleName(const ui::UString& style) {
    if (style == mFontStyleName) return;
    mFontStyleName = style;
    UI_Invalidate();
}

ui::UString UI_ModeSwitcher::GetFontStyleName() const {
    return mFontStyleName;
}

void UI_ModeSwitcher::TextControlPropertyChanged() {
    UI_Invalidate();
}

// Measuring ----------------------------------------------------------------------------------

qirui::pennet::FontP UI_ModeSwitcher::MakeLabelFont() const {
    qirui::pennet::FontP font;
    const qirui::pennet::SupplierInterface* supplier = UI_GetDrawSupplier();
    // Without a draw supplier the font stays empty; the measuring methods test for that and count
    // the text as 0 wide or high.
    if (!supplier) return font;
    font.Reset(*supplier, mFontName, mFontStyleName.empty() ? nullptr : &mFontStyleName, GetFontSize());
    return font;
}

float UI_ModeSwitcher::GetFontHeight() const {
    const qirui::pennet::FontP font = MakeLabelFont();
    return (font ? font->GetAscent() + font->GetDescent() : 0) + 12;
}

// Rebuilds both vectors in item order, so index i means the same item in mItemSet, mItemWidths and
// mItemLabels. The label is put in its final case before it is measured.
void UI_ModeSwitcher::MeasureItems() {
    mItemWidths.clear();
    mItemLabels.clear();
    const qirui::pennet::FontP font = MakeLabelFont();
    for (const any_regular_t& item : mItemSet) {
        const dictionary_t& d = item.cast<dictionary_t>();
        ui::UString label = qircore::UTF8to16(tolvu::get_value(d, key_name).cast<std::string>());
        if (mUseUppercase) label = qircore::utility::ToUpperCase(label);
        mItemWidths.push_back((font ? font->MeasureTextWidth(label) : 0) + kLabelMargin);
        mItemLabels.push_back(std::move(label));
    }
}

any_regular_t UI_ModeSwitcher::GetItemValue(std::int32_t index) const {
    return tolvu::get_value(mItemSet.at(static_cast<std::size_t>(index)).cast<dictionary_t>(), key_value);
}

float UI_ModeSwitcher::GetMinimumWidthToDisplayItem(std::int32_t index) const {
    RequireContract(index >= 0 && index < static_cast<std::int32_t>(mItemWidths.size()),
                    "item_index >= 0 && item_index < (std::int32_t)mItemWidths.size()", kSource,
                    "qirmirtkiv::controls::UI_ModeSwitcher::GetMinimumWidthToDisplayItem");
    // Zero means "not computed yet"; a computed value is at least 19, so it cannot be mistaken for
    // that.
    if (mMinimumItemWidth == 0) {
        // Computed once, with the font of the first call, for the switcher's lifetime.
        ui::UString ellipsis(1, u'\u2026');
        if (mUseUppercase) ellipsis = qircore::utility::ToUpperCase(ellipsis);
        const qirui::pennet::FontP font = MakeLabelFont();
        mMinimumItemWidth = (font ? font->MeasureTextWidth(ellipsis) : 0) + kLabelMargin + 1;
    }
    // An item narrower than the ellipsis label needs only its own width: with an ellipsis 10 wide
    // the limit is 29, so an item of 24 needs 24 and one of 100 needs 29.
    return std::min(ItemWidth(index), mMinimumItemWidth);
}

float UI_ModeSwitcher::GetCollapsedWidth(bool useNatural) const {
    if (mItemSet.empty() || mItemWidths.empty()) return GetItemHeight();
    const float first = useNatural ? ItemWidth(0) : GetMinimumWidthToDisplayItem(0);
    // The 10 is twice the grip width, the same inset LayoutItems starts from. A first item of 60
    // gives 60 + 25 + 5 + 10 = 100 when resizable, and the layout then finds exactly 60 for it.
    return first + kFlyoutButtonWidth + kItemGap + (mUserResize ? 10.0f : 0.0f);
}

// Strip width and layout -------------------------------------------------------------------

float UI_ModeSwitcher::CalculateStripWidth(float available, bool fit) const {
    if (mItemSet.empty() || mItemWidths.empty()) return GetItemHeight();
    float total = GetCollapsedWidth(true);
    const float control = ControlWidth();
    if (fit) {
        available = std::min(available, control);
        // Even the first item does not fit at its natural width. The strip then fills the control
        // if the item can be shown shortened, and otherwise shrinks to the item height.
        if (total > control) return control >= GetCollapsedWidth(false) ? control : GetItemHeight();
    }
    for (std::int32_t i = 1; i < static_cast<std::int32_t>(mItemWidths.size()); ++i) {
        const float w = ItemWidth(i);
        if (fit && total + w + kItemGap > control) break;
        const float room = available - (total + kItemGap);
        const float allotted = std::min(w, room);
        // An item counts once enough of it would show: more than 53, or more than half its width
        // after taking off 9. In a resizable strip with items of 60 and 100, 180 available leaves
        // 75 for the second, so the result is 205; 150 leaves 45, so it stays at 100.
        if (!(allotted > 53 || allotted - 9 > 0.5f * w)) break;
        total += w + kItemGap; // the natural width, even when less was allotted
    }
    return total;
}

// During a grip drag the width follows the preferred width directly, capped by the control, and
// the collapsed state is ignored. Otherwise the resizable variant adjusts it to item boundaries;
// when collapsed, that calculation has no room for a second item and stops at the first.
void UI_ModeSwitcher::UpdateStripWidth() {
    float w = mUserPreferredWidth;
    if (!mResizing && mCollapsed) w = GetCollapsedWidth(true);
    w = std::min(w, ControlWidth());
    if (!mResizing && mUserResize) w = CalculateStripWidth(w, true);
    // An unchanged width skips the layout, so a caller that moved the control must check
    // mLayoutPending itself.
    if (w == mStripWidth) return;
    mStripWidth = w;
    UI_Invalidate();
    LayoutItems(true);
}

ui::RectT<float> UI_ModeSwitcher::GetStripRect() const {
    const ui::RectT<float> r = UI_GetLocalRectF(false);
    // Only the left edge depends on the strip width: in a control 300 wide at x 0, a strip of 205
    // starts at 95 and ends at 300.
    ui::RectT<float> strip{r.x + r.width - mStripWidth, r.y, mStripWidth, r.height};
    const float content = GetFontHeight();
    if (r.height > content) {
        strip.y += (r.height - content) / 2;
        strip.height = content;
    }
    return strip;
}

ui::RectT<float> UI_ModeSwitcher::GetGripRect() const {
    ui::RectT<float> grip = GetStripRect();
    grip.width = GripWidth();
    return grip;
}

ui::RectT<float> UI_ModeSwitcher::GetFlyoutButtonRect() const {
    ui::RectT<float> button = GetStripRect();
    button.x = button.Right() - kFlyoutButtonWidth;
    button.width = kFlyoutButtonWidth;
    return button;
}

void UI_ModeSwitcher::LayoutItems(bool force) {
    if (!mLayoutPending && !force) return;
    const ui::RectT<float> strip = GetStripRect();
    mStrip->UI_SetLocalRectF(strip);
    mResizeGrip->UI_SetLocalRectF(GetGripRect());
    mLastVisibleItem = -1;
    // With that strip, the resizable variant and items of 60 and 100, the limit is 270 and the
    // first item starts at 105. The second starts at 170 and has exactly its 100 left.
    const float limit = strip.Right() - kFlyoutButtonWidth - kItemGap;
    float x = strip.x + 2 * GripWidth();
    std::int32_t i = 0;
    for (; i < static_cast<std::int32_t>(mItemWidths.size()); ++i) {
        const float room = limit - x;
        const auto index = static_cast<std::size_t>(i);
        if (GetMinimumWidthToDisplayItem(i) <= room) {
            // Views are created on first need and reused afterwards. Earlier passes of the loop
            // guarantee a view for each lower index, so the new one lands at position i.
            if (index >= mItemSubviews.size()) {
                mItemSubviews.push_back(new UI_ItemSubview(this, i));
                ChildPushBack(mItemSubviews.back());
            }
            mItemSubviews[index]->UI_SetLocalRectF(
                {std::floor(x), strip.y, std::ceil(std::min(ItemWidth(i), room)), strip.height});
            mItemSubviews[index]->UI_Show(true);
            mLastVisibleItem = i;
        } else {
            // Once an item fails, its full width is still added to x, so the room turns negative
            // and no later item can fit. The loop goes on only to hide existing views, and stops
            // where there are none.
            if (index >= mItemSubviews.size()) break;
            mItemSubviews[index]->UI_Show(false);
        }
        x += ItemWidth(i) + kItemGap; // a hidden item still takes its natural width
    }
    // Views left over from a longer item list are hidden, not removed.
    for (auto index = static_cast<std::size_t>(i); index < mItemSubviews.size(); ++index)
        mItemSubviews[index]->UI_Show(false);
    mSelectionHiddenDirty = true;
    mLayoutPending = false;
    mMenuDirty = true;
    UI_Invalidate();
}

void UI_ModeSwitcher::UI_SetLocalRectF(const ui::RectT<float>& rect) {
    if (rect == UI_GetLocalRectF(true)) return;
    UI_InteractiveControlView::UI_SetLocalRectF(rect);
    // The strip is right-aligned, so its items may have to move even when its width stays the
    // same. UpdateStripWidth clears the flag if it lays out; otherwise the call after it does the
    // work.
    mLayoutPending = true;
    UpdateStripWidth();
    if (mLayoutPending) LayoutItems(false);
    // LayoutItems does not place the flyout button, so this is done here, after the strip
    // rectangle has settled.
    mFlyoutButton->UI_SetLocalRectF(GetFlyoutButtonRect());
    SendWidthShortageChanged();
}

// Collapse and width shortage ----------------------------------------------------------------

void UI_ModeSwitcher::ChangeCollapsed(bool collapsed, bool force) {
    if (collapsed == mCollapsed) return;
    const bool was = mCollapsed;
    if (collapsed) {
        // Without force, collapsing is refused when it would not make the strip narrower.
        if (force || mStripWidth > GetCollapsedWidth(true)) {
            mCollapsed = true;
            UpdateStripWidth();
            SendWidthShortageChanged();
        }
    } else {
        mCollapsed = false;
        UpdateStripWidth();
        SendWidthShortageChanged();
        // The test follows the message on purpose of order: a handler that resizes the control has
        // by then changed mStripWidth, and the comparison uses that width.
        if (!force && GetCollapsedWidth(true) >= mStripWidth) {
            // Expanded, the strip would be no wider than collapsed: it stays collapsed.
            mCollapsed = true;
            SendWidthShortageChanged();
        }
    }
    // An expansion that was taken back leaves the state as it was, so the collapsed-changed
    // handlers hear nothing of it.
    if (mCollapsed != was) SendControlChanged(mCollapsedChangedHandlers);
}

float UI_ModeSwitcher::GetWidthShortage() const {
    const float control = ControlWidth();
    if (mResizing) return mUserPreferredWidth - control;
    if (mCollapsed) return GetCollapsedWidth(true) - control;
    // The control's width does not limit this calculation, so the result can exceed it: a
    // preferred width of 200 with items of 60 and 100 in a resizable control of 150 gives 205 -
    // 150 = 55.
    return CalculateStripWidth(mUserPreferredWidth, false) - control;
}

void UI_ModeSwitcher::SendWidthShortageChanged() {
    SendWidthShortage(GetWidthShortage());
}

void UI_ModeSwitcher::SendWidthShortage(float shortage) {
    // The message lives on the stack and ends with this call, so a handler must copy the shortage
    // if it needs it later.
    WidthShortageChangedMessage message(this, shortage);
    SendControlMessages(mWidthShortageChangedHandlers, &message);
}

void UI_ModeSwitcher::SendControlChanged(const ui::UI_MessageHandlers& handlers) {
    ui::UI_ControlChangedMessage message(this);
    SendControlMessages(handlers, &message);
}

} // namespace qirmirtkiv::controls
