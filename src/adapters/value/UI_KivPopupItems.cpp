// The popup adapter's menu: the entries read from "items", the control's entries made from them,
// the per-entry cells ("bind") and the cell of disabled values ("disabled_items").

#include <stdexcept>
#include <utility>

#include "adapters/Localization.hpp"
#include "adapters/ParameterKeys.hpp"
#include "adapters/Resources.hpp"
#include "adapters/value/ButtonStates.hpp"
#include "adapters/value/UI_KivPopupAdapter.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "property_model/sheet.hpp"
#include "values/any_regular.hpp"

namespace qirmirtkiv {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

// A name gives its characters and a string its contents; another value gives nothing.
std::string plain_text(const any_regular_t& value) {
    // The name is tried before the string, and a cast that fails leaves text empty, which callers
    // take as no icon.
    name_t name;
    if (value.cast(name)) return name.c_str();
    std::string text;
    value.cast(text);
    return text;
}

// It carries no value and an empty handler, but it still takes a position in the list, so the
// records and the control's entries keep the same numbering.
PopupMenuItem separator_item() {
    return PopupMenuItem(SeparatorItem, "", "", false, 0, 0, 0, 1, any_regular_t(), name_t(), name_t(),
                         name_t(), PopupMenuItem::handler_t());
}

// With 3 entries the indexes 0 to 2 pass, while -1 and 3 throw. An empty list rejects every index.
void check_index(std::int32_t index, std::size_t size) {
    if (index < 0 || static_cast<std::size_t>(index) >= size)
        throw std::out_of_range("invalid vector<T> subscript");
}

} // namespace

PopupMenuItem::PopupMenuItem(PopupItemKind kind_, std::string name_, std::string icon_, bool hasColor,
                             float red_, float green_, float blue_, float alpha_, const any_regular_t& value_,
                             name_t action_, name_t bind_, name_t bindOutput, handler_t handler)
    : kind(kind_), name(std::move(name_)), icon(std::move(icon_)), has_color(hasColor), red(red_),
      green(green_), blue(blue_), alpha(alpha_), value(value_), action(action_), bind(bind_),
      bind_output(bindOutput), action_handler(std::move(handler)) {}

void UI_KivPopupAdapter::TakeItems(const dictionary_t& parameters, const FactoryToken& token) {
    auto found = parameters.find(keys::items);
    // Without "items" nothing is built, so even the custom entry is not added here.
    if (found == parameters.end()) return;
    assemblage_t& assemblage = token.holder->GetAssemblage();
    array_t items;
    name_t cell;
    if (found->second.cast(items)) {
        SetItems(assemblage, mModelSheet, items);
    } else if (found->second.cast(cell)) {
        // Set before attaching, because ReadItem consults the flag as soon as the first list
        // arrives.
        mItemsFromCell = true;
        // Each array the cell delivers goes through SetItems, which replaces the entries and their
        // connections together. The function holds this adapter and the assemblage by reference,
        // so both must outlive the attachment.
        attach_function_view<array_t>(
            assemblage, *mModelSheet, cell,
            [this, &assemblage](const array_t& list) { SetItems(assemblage, mModelSheet, list); });
    }
}

void UI_KivPopupAdapter::WatchDisabledItems(const dictionary_t& parameters, const FactoryToken& token) {
    name_t cell;
    if (!tolvu::get_value(parameters, keys::disabled_items, cell)) return;
    tolvu::sheet_t* sheet = nullptr;
    // The model sheet wins when both sheets have the cell; the layout sheet is only the fallback.
    if (mModelSheet && mModelSheet->has_monitorable_cell(cell))
        sheet = mModelSheet.get();
    else if (mLayoutSheet && SheetHasCell(*mLayoutSheet, cell))
        sheet = mLayoutSheet.get();
    if (!sheet) return;
    // This connection goes to the assemblage rather than to mItemConnections, since it must
    // survive every rebuild of the menu.
    assemblage_cleanup_connection(
        token.holder->GetAssemblage(),
        sheet->monitor_cell_value(cell, [this](const any_regular_t& value) { ApplyDisabledItems(value); }));
}

void UI_KivPopupAdapter::SetItems(assemblage_t& assemblage, const std::shared_ptr<tolvu::sheet_t>& modelSheet,
                                  const array_t& items) {
    // A bad element throws here, before the old connections end, so the previous menu stays both
    // shown and bound. Binding has to come last, because EndItemConnections empties the same
    // vector that BindItems fills.
    RebuildItems(items);
    // The new list is in place: the old list's cells no longer reach its entries.
    EndItemConnections();
    BindItems(assemblage, modelSheet, items);
}

PopupMenuItem UI_KivPopupAdapter::ReadItem(const any_regular_t& element) const {
    const dictionary_t item = element.cast<dictionary_t>();
    const any_regular_t name_value = get_value_or(item, keys::name, any_regular_t());
    std::string name;
    // The test for "-" comes before the other keys are read, so a separator's icon, colour or
    // action is ignored. A name that is missing or no string fails this cast quietly, and the
    // throwing cast below then raises the error.
    if (name_value.cast(name) && name == "-") return separator_item();
    name = name_value.cast<std::string>();

    std::string icon;
    if (auto found = item.find(keys::icon); found != item.end()) {
        icon = plain_text(found->second);
        if (icon == "none") icon.clear();
        // Names from a cell's value are looked up only inside the view's resources.
        if (mItemsFromCell && !icon.empty() && !IsConfinedResourceName(icon)) icon.clear();
    }

    bool has_color = false;
    double red = 0, green = 0, blue = 0, alpha = 1;
    dictionary_t color;
    if (tolvu::get_value(item, keys::color, color)) {
        const bool r = tolvu::get_value(color, keys::r, red);
        const bool b = tolvu::get_value(color, keys::b, blue);
        const bool g = tolvu::get_value(color, keys::g, green);
        // All three channels are needed: a colour with only "r" and "g" counts as none, and the
        // entry shows its icon instead. Alpha is optional and stays 1 when absent.
        has_color = r && g && b;
        if (has_color) tolvu::get_value(color, keys::a, alpha);
    }

    const name_t action = get_value_or(item, keys::action, name_t());
    const name_t bind = get_value_or(item, keys::bind, name_t());
    const name_t bind_output = get_value_or(item, keys::bind_output, name_t());
    // The binder takes raw sheet pointers, so the sheet members must be set before any item is
    // read and must live as long as the handlers.
    PopupMenuItem::handler_t handler =
        MakeButtonActionBinder(&HandleButtonAction, mActionCallback, mModelSheet.get(), mLayoutSheet.get(),
                               bind, bind_output, action, mRootBehavior);
    // One of the three names is enough. An item with just "name" and "value" is a ValueItem;
    // adding "bind" makes it an ActionItem, which ApplyDisabledItems then skips.
    const PopupItemKind kind = action.empty() && bind.empty() && bind_output.empty() ? ValueItem : ActionItem;
    return PopupMenuItem(
        kind, std::move(name), std::move(icon), has_color, static_cast<float>(red), static_cast<float>(green),
        static_cast<float>(blue), has_color ? static_cast<float>(alpha) : 1.0f,
        get_value_or(item, keys::value, any_regular_t()), action, bind, bind_output, std::move(handler));
}

void UI_KivPopupAdapter::RebuildItems(const array_t& items) {
    // The whole list is read before anything changes, so a bad element leaves the menu as it was.
    std::vector<PopupMenuItem> fresh;
    fresh.reserve(items.size() + 2);
    if (mIncludeCustomItem) {
        // The custom entry takes position 0 and a separator position 1, so the first element of
        // the array lands at 2. BindItems counts on this offset.
        fresh.emplace_back(CustomItem, mCustomItemName, "", false, 0, 0, 0, 1, any_regular_t(), name_t(),
                           name_t(), name_t(), PopupMenuItem::handler_t());
        fresh.push_back(separator_item());
    }
    for (const any_regular_t& element : items) fresh.push_back(ReadItem(element));

    // display ignores a value equal to mLastValue, so the value is set aside and the member
    // cleared. Otherwise the call at the end would do nothing and the new menu would have no entry
    // chosen for it.
    const any_regular_t kept = mLastValue;
    mLastValue = any_regular_t();
    mItems.swap(fresh);
    mPopup->DeleteAllItems();
    for (const PopupMenuItem& item : mItems) {
        // Only this copy is localized; the record keeps the original text.
        qircore::UString text = UTF8ToUTF16String(item.name);
        LocalizeString(text);
        if (item.has_color)
            mPopup->AddItem(text, qirui::pennet::ColorRGBA{item.red, item.green, item.blue, item.alpha});
        else
            mPopup->AddItem(text, UTF8ToUTF16String(item.icon));
    }
    // The user cannot pick the custom entry; it is there for display to choose.
    if (mIncludeCustomItem) mPopup->DisableItem(0, true);
    display(kept);
}

void UI_KivPopupAdapter::BindItems(assemblage_t&, const std::shared_ptr<tolvu::sheet_t>& modelSheet,
                                   const array_t& items) {
    // With the custom entry, element 0 of the array is entry 2 and element 3 is entry 5; without
    // it the positions are equal. The index advances for separators and unbound items too, or
    // later cells would feed the wrong entries.
    std::int32_t index = mIncludeCustomItem ? 2 : 0;
    for (const any_regular_t& element : items) {
        const dictionary_t item = element.cast<dictionary_t>();
        const std::int32_t at = index++;
        name_t bind;
        if (!tolvu::get_value(item, keys::bind, bind)) {
            // Without a cell, the entry's own "value" is what its handler will be called with.
            SetItemValue(at, get_value_or(item, keys::value, any_regular_t()));
            SetItemContributing(at, dictionary_t());
            continue;
        }
        // An entry whose cell cannot be watched stays in the menu, with its current and
        // contributing values as RebuildItems left them.
        if (!modelSheet || !modelSheet->has_monitorable_cell(bind)) continue;
        // Each connection is kept before the next is made, so a failing one leaves none unowned.
        mItemConnections.push_back(modelSheet->monitor_cell_value(
            bind, [this, at](const any_regular_t& value) { SetItemValue(at, value); }));
        mItemConnections.push_back(modelSheet->monitor_contributing_values(
            bind, modelSheet->contributing_to_outputs(),
            [this, at](const dictionary_t& values) { SetItemContributing(at, values); }));
        mItemConnections.push_back(
            modelSheet->monitor_invariant_state(bind, [this, at](bool valid) { SetItemEnabled(at, valid); }));
    }
}

void UI_KivPopupAdapter::EndItemConnections() noexcept {
    // Destroying a signals2 connection does not disconnect it, so each one is ended explicitly
    // before the vector is cleared.
    for (boost::signals2::connection& connection : mItemConnections) connection.disconnect();
    mItemConnections.clear();
}

// Only the current value changes. The entry's "value" stays as read, so matching in
// ApplyDisabledItems is not affected by the "bind" cell.
void UI_KivPopupAdapter::SetItemValue(std::int32_t index, const any_regular_t& value) {
    check_index(index, mItems.size());
    mItems[static_cast<std::size_t>(index)].current = value;
}

void UI_KivPopupAdapter::SetItemContributing(std::int32_t index, const dictionary_t& contributing) {
    check_index(index, mItems.size());
    mItems[static_cast<std::size_t>(index)].contributing = contributing;
}

void UI_KivPopupAdapter::SetItemEnabled(std::int32_t index, bool enabled) {
    mPopup->DisableItem(index, !enabled);
}

void UI_KivPopupAdapter::ApplyDisabledItems(const any_regular_t& value) {
    array_t values;
    // A value that is no array returns before the enabling pass, so entries disabled earlier stay
    // disabled.
    if (!value.cast(values)) return;
    // The array is the whole set of disabled values, not an addition: [2] arriving after [1]
    // enables 1 again. Action entries are left out, because their state follows the invariant of
    // their "bind" cell.
    for (std::size_t i = 0; i != mItems.size(); ++i)
        if (mItems[i].kind == ValueItem) mPopup->DisableItem(static_cast<std::int32_t>(i), false);
    for (const any_regular_t& disabled : values) {
        for (std::size_t i = 0; i != mItems.size(); ++i) {
            if (mItems[i].kind == ValueItem && mItems[i].value == disabled) {
                mPopup->DisableItem(static_cast<std::int32_t>(i), true);
                // Only the first match is disabled: with two entries of value 5, both [5] and [5,
                // 5] disable just the first of them.
                break;
            }
        }
    }
}

} // namespace qirmirtkiv
