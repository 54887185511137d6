/*
 * Keeps a row of tabs and a stack of pages in step, with one page shown at a time. The container
 * owns the state, mTabs and mFront; the well stores no tab data and reads it through its parent on
 * each call. A press on the well becomes a tab index in GetTabAt and goes to UserPickedTab, which
 * calls BringTabToFront and then notifies the handlers. Calls from code reach ShowFrontTab without
 * that message. ShowFrontTab is where an existing front tab is exchanged for another, so
 * visibility and mFront change together there.
 */
#include "qirui/UI_TabContainer.hpp"

#include "qirui/UI_ControlParts.hpp"

#include "pennet/Supplier.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

namespace {

// GetTabRect and UI_Draw both take their font from here, so the text is drawn in the font that its
// tab was measured with.
pennet::FontP TabFont(const UI_Node& node) {
    return UI_MakeFont(UI_GetMeasuringSupplier(node), GetFontName(0), UString(), node.GetThemeFontSize(0));
}

} // namespace

// UI_TabView -------------------------------------------------------------------------------------

UI_TabView::UI_TabView() = default;
UI_TabView::~UI_TabView() = default;

void UI_TabView::SetName(const UString& name) {
    if (mName == name) return;
    mName = name;
    // The cast gives null while the page has no container as parent; AddTab invalidates the well
    // itself, so a name set earlier still appears.
    if (auto* container = dynamic_cast<UI_TabContainer*>(UI_GetParentNode()))
        container->GetTabWell()->UI_Invalidate();
}

// UI_TabWell -------------------------------------------------------------------------------------

UI_TabWell::UI_TabWell() = default;
UI_TabWell::~UI_TabWell() = default;

void UI_TabWell::SetShowTabsOnly(bool tabsOnly) {
    if (mTabsOnly == tabsOnly) return;
    mTabsOnly = tabsOnly;
    UI_Invalidate();
}

UI_TabContainer* UI_TabWell::GetContainer() const {
    return dynamic_cast<UI_TabContainer*>(UI_GetParentNode());
}

void UI_TabWell::SetFrontmost(std::int32_t position) {
    if (UI_TabContainer* container = GetContainer()) container->ShowFrontTab(position);
}

std::int32_t UI_TabWell::GetFrontmost() const {
    const UI_TabContainer* container = GetContainer();
    return container ? container->GetFrontTabIndex() : -1;
}

std::int32_t UI_TabWell::GetTabCount() const {
    const UI_TabContainer* container = GetContainer();
    return container ? container->GetTabCount() : 0;
}

// Measures the names from the first tab up to `position` on every call, so there are no cached
// widths to refresh after SetName or AddTab.
RectT<float> UI_TabWell::GetTabRect(std::int32_t position) const {
    const UI_TabContainer* container = GetContainer();
    if (!container || position < 0 || position >= container->GetTabCount()) return {};
    const pennet::FontP font = TabFont(*this);
    float x = 0;
    // Needs no end condition, because the check above guarantees that i reaches position. If
    // UI_CeilLength gives 31 and 40 for two names, the tabs are 51 and 60 wide and the second
    // starts at x 51.
    for (std::int32_t i = 0;; ++i) {
        const float width =
            static_cast<float>(UI_CeilLength(font->MeasureTextWidth(container->GetTabView(i)->GetName()))) +
            2 * kTabPadding;
        if (i == position) return {x, 0, width, kTabWellHeight};
        x += width;
    }
}

std::int32_t UI_TabWell::GetTabAt(const PointT<float>& point) const {
    for (std::int32_t i = 0; i != GetTabCount(); ++i) {
        const RectT<float> r = GetTabRect(i);
        // Left and top edges are inside, right and bottom edges outside, so a point on the border
        // between two tabs belongs to the right one alone.
        if (point.x >= r.x && point.x < r.x + r.width && point.y >= r.y && point.y < r.y + r.height) return i;
    }
    return -1;
}

bool UI_TabWell::UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) {
    if (!event.IsAction(kMouseActionDown) || !event.IsButton(kMouseButtonPrimary) || !UI_IsEnabled())
        return UI_ControlView::UI_DoMouseEvent(target, event);
    const std::int32_t tab = GetTabAt(event.GetLocalPoint());
    // A press beside the tabs is reported as not handled.
    if (tab < 0) return false;
    // The pick runs change handlers, which may drop the container and this well with it.
    const boost::intrusive_ptr<UI_Node> keep(this);
    if (UI_TabContainer* container = GetContainer()) container->UserPickedTab(tab);
    return true;
}

void UI_TabWell::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const std::int32_t front = GetFrontmost();
    const pennet::FontP font = TabFont(*this);
    // Ends up as the right edge of the last tab and stays 0 without tabs, in which case the
    // joining line spans the whole width.
    float right = 0;
    for (std::int32_t i = 0; i != GetTabCount(); ++i) {
        const RectT<float> r = GetTabRect(i);
        right = r.x + r.width;
        surface.FillRect(r, GetColor(i == front ? kControlFaceColorID : kControlPressedFaceColorID));
        // The half-pixel shift centres the 1-wide pen on pixel centres, and the size less 1 keeps
        // the far edges inside the tab.
        surface.StrokeRect({r.x + 0.5f, r.y + 0.5f, r.width - 1, r.height - 1},
                           GetColor(kControlFrameColorID), 1);
        UI_DrawTextLine(*drawing, *font, GetContainer()->GetTabView(i)->GetName(), r,
                        GetFontBaseline(font, r), kControlAlignmentCenter, pennet::kTextTruncationEndEllipsis,
                        UI_GetControlTextColor(*this));
    }
    const RectT<float> all = UI_GetLocalRectF(false);
    if (!mTabsOnly && right < all.width)
        surface.FillRect({right, all.height - 1, all.width - right, 1}, GetColor(kControlFrameColorID));
    UI_ControlView::UI_Draw(drawing);
}

// UI_TabContainer --------------------------------------------------------------------------------

UI_TabContainer::UI_TabContainer() : mWell(new UI_TabWell()) {
    // The well joins the children here, ahead of any page that AddTab appends.
    ChildPushBack(mWell);
}

UI_TabContainer::~UI_TabContainer() = default;

void UI_TabContainer::AddTab(const boost::intrusive_ptr<UI_TabView>& view) {
    if (!view) return;
    mTabs.push_back(view);
    ChildPushBack(view);
    view->UI_SetLocalRectF(GetContentRect());
    // mFront is negative only before the first tab, so later additions leave the front tab alone.
    // The size test below shows that same first page and hides later ones.
    if (mFront < 0) mFront = 0;
    view->UI_Show(mTabs.size() == 1);
    mWell->UI_Invalidate();
}

boost::intrusive_ptr<UI_TabView> UI_TabContainer::GetTabView(std::int32_t index) const {
    if (index < 0 || index >= GetTabCount()) return nullptr;
    return mTabs[static_cast<std::size_t>(index)];
}

RectT<float> UI_TabContainer::GetContentRect() const {
    const RectT<float> r = UI_GetLocalRectF(false);
    const float top = UI_TabWell::kTabWellHeight;
    // A container lower than the well gives pages of height 0, not a negative height.
    return {0, top, r.width, std::max(0.0f, r.height - top)};
}

void UI_TabContainer::BringTabToFront(std::int32_t index) {
    ShowFrontTab(index);
}

void UI_TabContainer::ShowFrontTab(std::int32_t index) {
    // Rejecting bad positions here keeps mFront a valid index into mTabs once a tab exists.
    if (index < 0 || index >= GetTabCount()) return;
    mFront = index;
    for (std::int32_t i = 0; i != GetTabCount(); ++i) mTabs[static_cast<std::size_t>(i)]->UI_Show(i == index);
    mWell->UI_Invalidate();
    UI_Invalidate();
}

void UI_TabContainer::UserPickedTab(std::int32_t index) {
    // Picking the tab already in front ends here, so handlers hear of no change.
    if (index == mFront || index < 0 || index >= GetTabCount()) return;
    // An override of BringTabToFront or a handler may release the container before this method
    // returns.
    const boost::intrusive_ptr<UI_Node> keep(this);
    // Goes first so that handlers asking for the front tab get the new one. The message follows
    // whatever an override does, even if it leaves the front tab as it was.
    BringTabToFront(index);
    SendValueChangedMessage();
}

void UI_TabContainer::LayOutTabs() {
    mWell->UI_SetLocalRectF({0, 0, UI_GetLocalRectF(false).width, UI_TabWell::kTabWellHeight});
    const RectT<float> content = GetContentRect();
    // Hidden pages are sized too, so ShowFrontTab can show one without laying it out.
    for (const auto& view : mTabs) view->UI_SetLocalRectF(content);
}

void UI_TabContainer::UI_SizeChanged(const RectT<float>&) {
    LayOutTabs();
}

void UI_TabContainer::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    const RectT<float> content = GetContentRect();
    // Above 1 in both directions, the stroked rectangle below keeps a positive size after 1 is
    // taken off.
    if (content.width > 1 && content.height > 1)
        drawing->GetSurface().StrokeRect(
            {content.x + 0.5f, content.y + 0.5f, content.width - 1, content.height - 1},
            GetColor(kControlFrameColorID), 1);
    UI_ControlView::UI_Draw(drawing);
}

} // namespace qirui::ui
