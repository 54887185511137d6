#pragma once

// The tab adapters. A tab group (UI_KivTabContainerAdapter) is a toolkit tab container with one tab
// per element of its "items", bound to a cell whose value selects the front tab and which the user
// sets by picking a tab. A panel (UI_KivTabViewAdapter, the views "panel" and "optional") shows while
// its cell equals the panel's "value"; inside a tab group it takes over the tab that carries its value
// instead, and the tab group shows and places it.

#include <cstdint>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_TabContainer.hpp"
#include "values/any_regular.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

class UI_KivTabContainerAdapter : public UI_KivNodeAdapterBase {
public:
    /// The container: after the toolkit brings a tab to front (a user's pick, or code calling
    /// BringTabToFront) it calls its tab-change function, when one is set, with a message on itself.
    /// UI_TabWell::SetFrontmost goes around it and calls nothing.
    class UI_KivTabContainer : public qirui::ui::UI_TabContainer {
    public:
        using tab_change_t = boost::function<void(qirui::ui::MessageT<qirui::ui::UI_Node>*)>;

        UI_KivTabContainer();
        ~UI_KivTabContainer() override;

        void SetTabChangeFunction(const boost::shared_ptr<tab_change_t>& function) {
            tab_change_m = function;
        }
        void BringTabToFront(std::int32_t index) override;

    private:
        boost::shared_ptr<tab_change_t> tab_change_m;
    };

    struct item_t {
        std::string name;           ///< the tab's text, as given (UTF-8, not localized)
        tolvu::any_regular_t value; ///< the cell's value while the tab is in front
    };

    /// Makes the container with the node identifier "TabContainer", its well showing tabs only, and
    /// one tab per element of "items" (an array of dictionaries; another value counts as none), each
    /// named by the element's "name" (a string, localized) and carrying its "value". An element that
    /// is no dictionary, or whose "name" is no string, raises bad_cast; one without "name" or "value"
    /// raises std::out_of_range "dictionary_t: key '...' not found"; then nothing of the items is
    /// made and the container calls nothing.
    UI_KivTabContainerAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                              const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivTabContainerAdapter() override;

    /// A value equal to the current one changes nothing; otherwise it becomes current and the first
    /// tab carrying it comes to front (no tab for a value that none carries).
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { setter_m = setter; }
    void enable(bool enabled) { container_m->UI_SetEnabled(enabled); }
    /// At least the container's current size.
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<UI_KivTabContainer>& GetContainer() const noexcept { return container_m; }
    const std::vector<item_t>& GetItems() const noexcept { return items_m; }
    const tolvu::any_regular_t& GetCurrentValue() const noexcept { return current_value_m; }

private:
    /// The front tab's value (the empty value for a tab beyond the items) becomes current and is sent.
    void TabChanged();

    std::vector<item_t> items_m;
    tolvu::any_regular_t current_value_m;
    tolvu::cell_setter_t setter_m;
    boost::intrusive_ptr<UI_KivTabContainer> container_m;
    boost::shared_ptr<UI_KivTabContainer::tab_change_t> tab_change_m;
};

class UI_KivTabViewAdapter : public UI_KivNodeAdapterBase {
public:
    /// A page that carries the value for which it shows, and whether it wants the keyboard focus.
    class UI_KivTabView : public qirui::ui::UI_TabView {
    public:
        UI_KivTabView();
        ~UI_KivTabView() override;

        void SetPanelValue(const tolvu::any_regular_t& value) { panel_value_m = value; }
        const tolvu::any_regular_t& GetPanelValue() const noexcept { return panel_value_m; }
        void SetWantsFocus(bool wants) noexcept { wants_focus_m = wants; }
        bool UI_WantsKeyboardFocus() const override { return wants_focus_m; }

    private:
        tolvu::any_regular_t panel_value_m;
        bool wants_focus_m = false;
    };

    /// What shows or hides the panel.
    using action_t = boost::function<void()>;
    /// Receives the action that shows (or hides) the panel and whether the panel's layout item is to
    /// follow it; the widget factory runs the action now or queues it.
    using panel_callback_t = boost::function<void(const action_t& action, bool updateLayout)>;

    /// Reads "value" (default true). Under a tab container it adopts the first tab whose panel value
    /// has the value's type and equals it; otherwise it makes a page of its own, in the parent's
    /// control, and shows it.
    UI_KivTabViewAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                         const FactoryToken& token);
    ~UI_KivTabViewAdapter() override;

    void SetShowCallback(const panel_callback_t& callback) { show_m = callback; }
    void SetHideCallback(const panel_callback_t& callback) { hide_m = callback; }

    /// An adopted tab does nothing. Otherwise the action that shows the panel (when the value equals
    /// the panel's) goes to the show callback, the one that hides it to the hide callback; a panel
    /// that is hidden and has the keyboard focus loses it. A callback that was never set raises
    /// boost::bad_function_call.
    void display(const tolvu::any_regular_t& value);
    /// "width" and "height", where given, are the lengths.
    void measure(tolvu::extents_t& extents);
    /// An adopted tab is placed by its tab container.
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<qirui::ui::UI_TabView>& GetPanel() const noexcept { return panel_m; }
    bool IsAdopted() const noexcept { return adopted_m; }
    const tolvu::any_regular_t& GetValue() const noexcept { return value_m; }

private:
    tolvu::any_regular_t value_m{true};
    boost::intrusive_ptr<qirui::ui::UI_TabView> panel_m;
    bool adopted_m = false;
    panel_callback_t show_m;
    panel_callback_t hide_m;
};

} // namespace qirmirtkiv
