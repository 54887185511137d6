#pragma once

// Tabs: UI_TabContainer (a stack of tab views of which one, the front tab, shows), UI_TabWell
// (the strip of tabs along the container's top edge, by which the user picks the front tab) and
// UI_TabView (one page; its name is the text of its tab).
//
// Geometry, in the container's coordinates: the well covers (0, 0, width, kTabWellHeight); each
// tab view covers the rest, (0, kTabWellHeight, width, height - kTabWellHeight), and is laid out
// again whenever the container's size changes. The tabs stand side by side from the well's left
// edge, each as wide as its name plus kTabPadding on both sides.
//
// Notification: a press of the primary button on a tab that is not the front tab brings it to
// front through the overridable BringTabToFront and then sends a UI_ControlChangedMessage to the
// container's change handlers. Code that calls BringTabToFront or UI_TabWell::SetFrontmost
// notifies no handler (an override of BringTabToFront decides for itself what it tells).

#include "qirui/UI_ControlView.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace qirui::ui {

class UI_TabContainer;

/// One page of a tab container. Its children are the page's content.
class UI_TabView : public UI_SubView {
public:
    UI_TabView();
    ~UI_TabView() override;

    /// The text of the page's tab; a change redraws the container's well.
    void SetName(const UString& name);
    const UString& GetName() const noexcept { return mName; }

private:
    UString mName;
};

/// The strip of tabs of a tab container (its first child, made with it).
class UI_TabWell : public UI_ControlView {
public:
    static constexpr float kTabWellHeight = 20;
    static constexpr float kTabPadding = 10;

    UI_TabWell();
    ~UI_TabWell() override;

    /// Only the tabs are drawn, without the line that joins them to the page. Off by default.
    void SetShowTabsOnly(bool tabsOnly);
    bool GetShowTabsOnly() const noexcept { return mTabsOnly; }

    /// Brings the tab at `position` to front in the container, as code does: the container shows
    /// that page and hides the others; no handler is told, BringTabToFront is not called. A
    /// position that names no tab changes nothing.
    void SetFrontmost(std::int32_t position);
    /// The container's front tab index; -1 without tabs or container.
    std::int32_t GetFrontmost() const;

    /// The number of tabs of the container (0 without one).
    std::int32_t GetTabCount() const;
    /// The rectangle of a tab in the well's coordinates; empty for a position that names no tab.
    RectT<float> GetTabRect(std::int32_t position) const;
    /// The tab under `point` (the well's coordinates), -1 for none.
    std::int32_t GetTabAt(const PointT<float>& point) const;
    /// The container the well belongs to (its parent), or null.
    UI_TabContainer* GetContainer() const;

    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    void UI_Draw(pennet::Pennet* drawing) const override;

private:
    bool mTabsOnly = false;
};

/// A stack of tab views with a tab well on top. The first tab added is the front tab; only the
/// front tab's view is shown. Children added other than by AddTab (besides the well) are left
/// where they are put.
class UI_TabContainer : public UI_ControlView {
public:
    UI_TabContainer();
    ~UI_TabContainer() override;

    /// Appends `view` as the container's last tab and child (null is ignored), lays it out and
    /// shows it when it is the only tab, else hides it.
    void AddTab(const boost::intrusive_ptr<UI_TabView>& view);
    std::int32_t GetTabCount() const noexcept { return static_cast<std::int32_t>(mTabs.size()); }
    /// The tab view at `index`, null for an index that names no tab.
    boost::intrusive_ptr<UI_TabView> GetTabView(std::int32_t index) const;
    /// The index of the front tab, -1 without tabs.
    std::int32_t GetFrontTabIndex() const noexcept { return mFront; }
    UI_TabWell* GetTabWell() const noexcept { return mWell.get(); }
    /// The rectangle of the pages in the container's coordinates.
    RectT<float> GetContentRect() const;

    /// Makes the tab at `index` the front tab: its view shows, every other tab view hides. An
    /// index that names no tab changes nothing. The well calls it when the user picks a tab.
    virtual void BringTabToFront(std::int32_t index);

    void UI_SizeChanged(const RectT<float>& rect) override;
    void UI_Draw(pennet::Pennet* drawing) const override;

private:
    friend class UI_TabWell;

    void ShowFrontTab(std::int32_t index);
    void UserPickedTab(std::int32_t index);
    void LayOutTabs();

    boost::intrusive_ptr<UI_TabWell> mWell;
    std::vector<boost::intrusive_ptr<UI_TabView>> mTabs;
    std::int32_t mFront = -1;
};

} // namespace qirui::ui
