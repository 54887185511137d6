#pragma once

// The unit popup of the number edits: a popup adapter over a standard popup that lists the names of
// a widget's units, entry 0 chosen, driven by the number edit that owns it. The popup adapter
// belongs to the value adapters, which build on this component, so a number edit is handed the maker
// of its unit popups by whoever makes it (its creator gives the popup adapter's, a test its own).

#include <memory>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "qirui/UI_Popup.hpp"
#include "values/layout_records.hpp"

namespace qirmirtkiv {

/// What a number edit holds of its unit popup.
struct unit_popup_t {
    /// The popup adapter; its owner hands it to the view holder (InsertAdapter), which deletes it.
    /// A maker that makes the control alone leaves it null.
    std::unique_ptr<UI_KivNodeAdapterBase> adapter;
    /// Its control, for NotifyWhenChanged, GetValue (the chosen unit) and SetDisabled.
    boost::intrusive_ptr<qirui::ui::UI_Popup> control;
    /// The adapter's measure and place; valid while the adapter lives.
    boost::function<void(tolvu::extents_t&)> measure;
    boost::function<void(const tolvu::place_data_t&)> place;
};

/// Makes the unit popup of `names` (the units' localizable names, in order) in the parent's container,
/// registered in the token's view holder. An empty maker makes none: the number edit then shows its
/// first unit.
using unit_popup_maker_t =
    boost::function<unit_popup_t(const std::vector<std::string>&, const WidgetNode&, const FactoryToken&)>;

} // namespace qirmirtkiv
