#pragma once

// The number edit adapter ("qir_edit_number"): a number cell shown in a toolkit number field in
// one of the widget's units, scaled into the current unit, with a popup to choose another unit
// when the widget has several; the user's number goes back to the cell unscaled.

#include <cstdint>
#include <limits>
#include <vector>

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "adapters/UnitDescription.hpp"
#include "adapters/UnitPopup.hpp"
#include "qirui/UI_NumberEdit.hpp"
#include "qirui/UI_Popup.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

/// The adapter over the number control T (instantiated over qirui::ui::UI_NumberEdit). A cell value
/// v is shown as v x scale + offset of the current unit; the user's number s goes back as
/// (s - offset) / scale. The limits, increment, decimal places and format flags of the current
/// unit apply to the field; choosing another unit re-scales the shown number and leaves the cell
/// alone.
template <typename T> class UI_KivNumericEditAdapter : public UI_KivNodeAdapterBase {
public:
    /// With several units, `makeUnitPopup` makes the popup that chooses among them (none when empty).
    UI_KivNumericEditAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token,
                             const unit_popup_maker_t& makeUnitPopup = unit_popup_maker_t());
    ~UI_KivNumericEditAdapter() override;

    /// Shows a cell value in the current unit; the value last shown or sent changes nothing.
    void display(const double& value);
    void monitor(const tolvu::typed_setter_t<double>& setter) { setter_m = setter; }
    /// Enables or disables the field and the unit popup.
    void enable(bool enabled);
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<T>& GetControl() const noexcept { return control_m; }
    const std::vector<UnitDescription>& GetUnits() const noexcept { return units_m; }
    std::uint32_t GetCurrentUnit() const noexcept { return current_unit_m; }
    const unit_popup_t& GetUnitPopup() const noexcept { return unit_popup_m; }

private:
    void Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    void UnitChanged();
    void ApplyUnit(const UnitDescription& unit);
    const UnitDescription& CurrentUnit() const { return units_m[current_unit_m]; }

    double last_value_m = std::numeric_limits<double>::quiet_NaN();
    tolvu::typed_setter_t<double> setter_m;
    boost::intrusive_ptr<T> control_m;
    std::vector<UnitDescription> units_m;
    std::uint32_t current_unit_m = 0;
    unit_popup_t unit_popup_m;
    std::int32_t unit_popup_width_m = 0;
    installed_handlers_t handlers_m;
};

extern template class UI_KivNumericEditAdapter<qirui::ui::UI_NumberEdit>;

} // namespace qirmirtkiv
