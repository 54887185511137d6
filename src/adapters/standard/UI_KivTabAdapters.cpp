/*
 * Ties tabs and panels to cell values. The container adapter turns "items" into tabs that each
 * carry a value; a panel adapter created below it looks the container up in the holder and adopts
 * the tab with its own value, so the container has to be built and registered first. A user's pick
 * runs from BringTabToFront through the shared tab-change function to TabChanged and the setter,
 * while display moves the front tab without that path. A panel that adopts no tab makes its own
 * page and shows or hides it through callbacks, which must be set before display is called.
 */
#include "adapters/standard/UI_KivTabAdapters.hpp"

#include <cmath>

#include "adapters/AdapterSupport.hpp"
#include "adapters/Localization.hpp"
#include "adapters/ParameterKeys.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "values/dictionary.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

// Rounds outwards so that a fractional box still fits: from 0.4 to 99.2 the span is 100 - 0 = 100,
// which raises a length of 80 to 100 and leaves one of 120 as it is.
std::int32_t AtLeast(std::int32_t length, double low, double high) {
    const std::int32_t span =
        tolvu::double_to_int32(std::ceil(high)) - tolvu::double_to_int32(std::floor(low));
    return std::max(length, span);
}

} // namespace

// The container ---------------------------------------------------------------------------------

UI_KivTabContainerAdapter::UI_KivTabContainer::UI_KivTabContainer() = default;
UI_KivTabContainerAdapter::UI_KivTabContainer::~UI_KivTabContainer() = default;

void UI_KivTabContainerAdapter::UI_KivTabContainer::BringTabToFront(std::int32_t index) {
    // The base class goes first because the function called below asks for the front tab's index
    // and must find the new one. The function can be empty as well as unset, since the adapter's
    // destructor clears it.
    UI_TabContainer::BringTabToFront(index);
    if (tab_change_m && !tab_change_m->empty()) {
        qirui::ui::MessageT<qirui::ui::UI_Node> message(this);
        (*tab_change_m)(&message);
    }
}

UI_KivTabContainerAdapter::UI_KivTabContainerAdapter(name_t name, const dictionary_t& parameters,
                                                     const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    container_m = ChooseControl<UI_KivTabContainer>(name, parameters, parent, token, [] {
        return boost::intrusive_ptr<UI_KivTabContainer>(new UI_KivTabContainer());
    });
    container_m->UI_SetNodeID("TabContainer");
    container_m->GetTabWell()->SetShowTabsOnly(true);
    ApplyToolTip(container_m);
    container_m->UI_Show(true);
    AddToParent(parent, container_m, token);

    // Every element is read before any tab is made, so a bad element leaves no half-made list.
    tolvu::array_t elements;
    // Without "items" the array stays empty and the container starts with no tabs.
    tolvu::get_value(parameters, keys::items, elements);
    std::vector<item_t> items;
    for (const any_regular_t& element : elements) {
        const dictionary_t& d = element.cast<dictionary_t>();
        item_t item;
        item.name = tolvu::get_value(d, keys::name).cast<std::string>();
        item.value = tolvu::get_value(d, keys::value);
        items.push_back(std::move(item));
    }
    // The items and the tab-change function are in place before the first tab is added, so
    // TabChanged can already find a value if adding a tab brings it to front.
    items_m = std::move(items);
    tab_change_m = MakeChangeHandler([this](qirui::ui::MessageT<qirui::ui::UI_Node>*) { TabChanged(); });
    container_m->SetTabChangeFunction(tab_change_m);
    for (const item_t& item : items_m) {
        boost::intrusive_ptr<UI_KivTabViewAdapter::UI_KivTabView> tab(
            new UI_KivTabViewAdapter::UI_KivTabView());
        // Only this copy is localized; items_m keeps the name as given. The tabs are added in the
        // order of items_m because TabChanged and display use one index for both lists.
        qircore::UString text = UTF8ToUTF16String(item.name);
        LocalizeString(text);
        tab->SetName(text);
        tab->SetPanelValue(item.value);
        container_m->AddTab(tab);
    }
    // Panels below this container find it under this identifier when they look for a tab to adopt.
    token.holder->InsertControl(identifier_m, container_m);
    ApplyScaleMatrix(container_m);
}

UI_KivTabContainerAdapter::~UI_KivTabContainerAdapter() {
    // The container shares this function object and may live longer than the adapter. Clearing the
    // function, not just dropping the pointer, keeps the container from calling into a destroyed
    // adapter.
    if (tab_change_m) tab_change_m->clear();
}

void UI_KivTabContainerAdapter::TabChanged() {
    const std::int32_t index = container_m->GetFrontTabIndex();
    // With three items, index 1 gives the second item's value, while -1 or 3 gives the empty
    // value. The sign is tested before the cast, which would turn -1 into a huge index. The value
    // is stored before it is sent, so display ignores it if the cell hands it back.
    current_value_m = index >= 0 && static_cast<std::size_t>(index) < items_m.size()
                          ? items_m[static_cast<std::size_t>(index)].value
                          : any_regular_t();
    if (setter_m) setter_m(current_value_m);
}

void UI_KivTabContainerAdapter::display(const any_regular_t& value) {
    if (value == current_value_m) return;
    current_value_m = value;
    for (std::size_t i = 0; i != items_m.size(); ++i) {
        if (items_m[i].value == current_value_m) {
            // SetFrontmost is used so that a value coming from the cell is not sent back to it. If
            // two items carry the same value, the first one wins; if none does, the front tab
            // stays as it was.
            container_m->GetTabWell()->SetFrontmost(static_cast<std::int32_t>(i));
            return;
        }
    }
}

void UI_KivTabContainerAdapter::measure(tolvu::extents_t& extents) {
    const qirui::ui::RectT<float> r = container_m->UI_GetLocalRectF(true);
    extents.horizontal.length = AtLeast(extents.horizontal.length, r.x, static_cast<double>(r.x) + r.width);
    extents.vertical.length = AtLeast(extents.vertical.length, r.y, static_cast<double>(r.y) + r.height);
}

void UI_KivTabContainerAdapter::place(const tolvu::place_data_t& place) {
    container_m->UI_SetLocalRectF(GetTransformedRect(container_m, place, false));
}

// The panel -------------------------------------------------------------------------------------

UI_KivTabViewAdapter::UI_KivTabView::UI_KivTabView() = default;
UI_KivTabViewAdapter::UI_KivTabView::~UI_KivTabView() = default;

UI_KivTabViewAdapter::UI_KivTabViewAdapter(name_t, const dictionary_t& parameters, const WidgetNode& parent,
                                           const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    wants_focus_m = false;
    tolvu::get_value(parameters, keys::value, value_m);

    UI_KivViewHolder& holder = *token.holder;
    // A parent that is missing or is no tab container gives null here, and the panel then makes
    // its own page.
    if (auto* tabs = dynamic_cast<qirui::ui::UI_TabContainer*>(holder.GetControl(parent.identifier).get())) {
        // Provisional: set back to false below when no tab matches.
        adopted_m = true;
        for (std::int32_t i = 0; i != tabs->GetTabCount() && !panel_m; ++i) {
            auto* tab = dynamic_cast<UI_KivTabView*>(tabs->GetTabView(i).get());
            // The types are compared as well as the values, so a panel for true does not take a
            // tab whose value is a number. The loop ends at the first match.
            if (tab && tab->GetPanelValue().type_info() == value_m.type_info() &&
                tab->GetPanelValue() == value_m)
                panel_m = tab;
        }
    }
    if (!panel_m) {
        boost::intrusive_ptr<UI_KivTabView> own(new UI_KivTabView());
        own->SetWantsFocus(wants_focus_m);
        own->UI_SetNodeID(qircore::UTF16to8(identifier_m));
        panel_m = own;
        AddToParent(parent, panel_m, token);
        adopted_m = false;
    }
    // An adopted tab is left alone because its container decides whether it is in front.
    if (!adopted_m) panel_m->UI_Show(true);
    holder.InsertControl(identifier_m, panel_m);
    ApplyScaleMatrix(panel_m);
}

UI_KivTabViewAdapter::~UI_KivTabViewAdapter() {
    panel_m.reset();
    hide_m.clear();
    show_m.clear();
}

void UI_KivTabViewAdapter::display(const any_regular_t& value) {
    if (adopted_m) return;
    const bool equal = value_m == value;
    // The action may be queued and run later, so it holds its own reference to the panel and a
    // copy of the result instead of using the adapter.
    const boost::intrusive_ptr<qirui::ui::UI_TabView> panel = panel_m;
    const action_t action = [panel, equal] { panel->UI_Show(equal); };
    if (equal)
        show_m(action, true);
    else
        hide_m(action, true);
    // The focus is given up at once, even when the hiding itself is queued.
    if (!equal && panel_m->UI_HasKeyboardFocus(false)) panel_m->UI_LoseKeyboardFocus();
}

void UI_KivTabViewAdapter::measure(tolvu::extents_t& extents) {
    // A size of 0 counts as not given and leaves the length that was passed in.
    if (width_m != 0) extents.horizontal.length = width_m;
    if (height_m != 0) extents.vertical.length = height_m;
}

void UI_KivTabViewAdapter::place(const tolvu::place_data_t& place) {
    if (!adopted_m) panel_m->UI_SetLocalRectF(GetTransformedRect(panel_m, place, false));
}

} // namespace qirmirtkiv
