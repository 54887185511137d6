#pragma once

// The unit popup of the number edits: a popup adapter over a standard popup that lists the names of
// a widget's units, entry 0 chosen, driven by the number edit that owns it. The popup adapter
// belongs to the value adapters, which build on this component; a number edit here reaches it
// through the maker they install when the library is loaded, as the view manager reaches the
// default widget factory.

#include <memory>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "qirui/UI_Popup.hpp"
#include "values/export.hpp"
#include "values/layout_records.hpp"

namespace qirmirtkiv {

/// What a number edit holds of its unit popup.
struct QMK_EXPORT unit_popup_t {
    /// The popup adapter; its owner hands it to the view holder (InsertAdapter), which deletes it.
    /// A maker that makes the control alone leaves it null.
    std::unique_ptr<UI_KivNodeAdapterBase> adapter;
    /// Its control, for NotifyWhenChanged, GetValue (the chosen unit) and SetDisabled.
    boost::intrusive_ptr<qirui::ui::UI_Popup> control;
    /// The adapter's measure and place; valid while the adapter lives.
    boost::function<void(tolvu::extents_t&)> measure;
    boost::function<void(const tolvu::place_data_t&)> place;
};

/// Makes a unit popup: the names are the units' localizable names, in order.
using unit_popup_maker_t =
    boost::function<unit_popup_t(const std::vector<std::string>&, const WidgetNode&, const FactoryToken&)>;

/// Installs the maker MakeUnitPopup calls (the value adapters install theirs when loaded).
QMK_EXPORT void InstallUnitPopupMaker(const unit_popup_maker_t& maker);

/// Whether a maker is installed (without one a number edit shows its first unit and no popup).
QMK_EXPORT bool HasUnitPopupMaker();

/// The unit popup of `names` in the parent's container, registered in the token's view holder.
/// Without an installed maker raises std::logic_error "qirmirtkiv: no unit popup maker installed".
QMK_EXPORT unit_popup_t MakeUnitPopup(const std::vector<std::string>& names, const WidgetNode& parent,
                                      const FactoryToken& token);

} // namespace qirmirtkiv
