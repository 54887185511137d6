#pragma once

// The unit number edit adapter ("unit_edit_number"): a number cell in a toolkit number field that
// shows a measurement unit and has optional stepper, slider or list buttons; the list comes from a
// parameter or a cell. The cell's value is the field's value, unscaled.

#include <cstdint>
#include <limits>
#include <string_view>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_UnitNumberEdit.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

/// The unit of a "unit" name ("NumberEditUnit_NoUnit" to "NumberEditUnit_Time", compared exactly);
/// NumberEditUnit_NoUnit for any other text.
qirui::ui::NumberEditUnit NumberEditUnitFromName(std::string_view name);

/// The field's buttons from "stepper" (1), "slider" (2) and, without a slider, "popuplist" or the
/// presence of "items" (4).
std::uint32_t UnitNumberEditFlags(bool stepper, bool slider, bool popuplist, bool items);

class UI_KivUnitNumericEditAdapter : public UI_KivNodeAdapterBase {
public:
    UI_KivUnitNumericEditAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                 const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivUnitNumericEditAdapter() override;

    /// Shows a number other than the last one shown or sent.
    void display(const double& value);
    void monitor(const tolvu::typed_setter_t<double>& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    /// Makes the entries of `items` (an array of dictionaries, each with a string "name") the
    /// field's list, each name localized. The list is read whole before it replaces the old one:
    /// an element that is not a dictionary, or a "name" that is missing or no string, raises
    /// bad_cast and leaves the old list as it was.
    void SetItems(const tolvu::any_regular_t& items);

    const boost::intrusive_ptr<qirui::ui::UI_UnitNumberEdit>& GetControl() const noexcept {
        return control_m;
    }

private:
    void Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    double last_value_m = std::numeric_limits<double>::quiet_NaN();
    tolvu::typed_setter_t<double> setter_m;
    boost::intrusive_ptr<qirui::ui::UI_UnitNumberEdit> control_m;
    installed_handlers_t handlers_m;
};

} // namespace qirmirtkiv
