#pragma once

// The adapter of the Kiv view "edit_number": the library's standard edit number (a name label, a
// number field or a value popup, a unit label or unit popup, an optional slider and flyout) kept in
// step with a number cell both ways, its range from a "min_max_filter" cell. With "units" the
// control shows the value in one of several units, each with a unit companion: a small counted
// object bound to the unit's own cells that keeps the unit's value, range and enabled state and
// hands them to the shared control whenever its unit is current. A "bind_unit" cell follows the
// current unit and can set it.
//
// The control scales and formats; the adapter configures it, passes values on and keeps the last
// value it showed or sent, so that an echo changes nothing in either direction. The creator binds
// the companions' value cells and the unit cell after construction (BindEditNumberUnits).

#include <cstdint>
#include <limits>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "adapters/UnitDescription.hpp"
#include "controls/UI_TpxStdEditNumber.hpp"
#include "qircore/RefCounted.hpp"
#include "qircore/UString.hpp"
#include "qirui/UI_Messages.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

struct FactoryToken;
struct WidgetNode;

/// One unit of an edit number: the unit's value, range and enabled state, applied to the shared
/// control through its per-unit operations, which act only while a unit of this unit's unit number
/// (UnitDescription::bind_group) is current.
class UI_KivMiniTpxStdEditNumberAdapter : public qircore::RefCountedObject {
public:
    UI_KivMiniTpxStdEditNumberAdapter(boost::intrusive_ptr<controls::UI_TpxStdEditNumber> control,
                                      const UnitDescription& unit);
    ~UI_KivMiniTpxStdEditNumberAdapter() override;

    /// A number or the empty value (not-a-number), shown while the unit is current; a number equal
    /// to the last one changes nothing. Another type raises std::logic_error "edit number must be
    /// bound to either a number or an empty_t" and keeps the last value.
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { setter_m = setter; }
    /// Kept, and the control disabled for this unit's number while it is false.
    void enable(bool enabled);
    /// The unit's range cell: a dictionary (bad_cast otherwise) whose "min_value" and "max_value"
    /// (numbers) become this unit's bounds and reach the control at once while the unit is current.
    /// Then, as the edit number's own range: a control with a slider and a bound missing raises
    /// std::logic_error "TpxStdEditNumber: Cannot create a slider without defining min and max
    /// bounds."; min above max raises "TpxStdEditNumber: max_value must be greater than min_value.".
    void SetMinMaxFilter(const tolvu::any_regular_t& value);
    /// What the edit number sent through this unit's setter: the cell's echo of it changes nothing.
    void NoteSentValue(double value) noexcept { last_value_m = value; }

    const UnitDescription& GetUnit() const noexcept { return unit_m; }
    const tolvu::cell_setter_t& GetSetter() const noexcept { return setter_m; }
    bool IsEnabled() const noexcept { return enabled_m; }
    double GetLastValue() const noexcept { return last_value_m; }
    double GetMinimum() const noexcept { return minimum_m; }
    double GetMaximum() const noexcept { return maximum_m; }

private:
    std::int32_t UnitNumber() const noexcept { return static_cast<std::int32_t>(unit_m.bind_group); }

    boost::intrusive_ptr<controls::UI_TpxStdEditNumber> control_m;
    UnitDescription unit_m;
    tolvu::cell_setter_t setter_m;
    bool enabled_m = true;
    double last_value_m = std::numeric_limits<double>::quiet_NaN();
    double minimum_m = std::numeric_limits<double>::lowest();
    double maximum_m = std::numeric_limits<double>::max();
};

class UI_KivTpxStdEditNumberAdapter : public UI_KivNodeAdapterBase {
public:
    using companions_t = std::vector<boost::intrusive_ptr<UI_KivMiniTpxStdEditNumberAdapter>>;

    /// The host's client node when it is a standard edit number, else a new one of "use_slider",
    /// "items", "use_inline", "use_flyout", several "units" and "stretch_mode", configured from the
    /// parameters and added to the parent; with "units", one companion per unit and the units added
    /// to the control. A slider needs its bounds from a cell: without a "min_max_filter" cell, and
    /// without "units" or with a unit that has a value cell and no range cell of its own, it raises
    /// std::logic_error "TpxStdEditNumber:using a slider requires bounds." before anything is made,
    /// bound or added. An "items" element that is neither a number nor "-" raises bad_cast, "units"
    /// that is no array of dictionaries bad_cast; a range cell's errors are SetMinMaxFilter's.
    UI_KivTpxStdEditNumberAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                  const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivTpxStdEditNumberAdapter() override;

    /// A number, or the empty value (not-a-number); a number equal to the last one changes nothing.
    /// Another type raises std::logic_error "edit number must be bound to either a number or an
    /// empty_t" and keeps the last value.
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { setter_m = setter; }
    /// The control and its parts disabled while false (the unit popup stays usable).
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    void measure(tolvu::extents_t& extents) { control_m->measure(extents); }
    void place(const tolvu::place_data_t& place) { control_m->place(place); }

    /// A user's change under way or finished (kinds 1 and 2): the control's value, when it is not
    /// the last one, goes to the current unit's setter (else the view's own): a number, or the
    /// empty value for not-a-number.
    void OnValueChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    /// The range cell: a dictionary (bad_cast otherwise) whose "min_value" and "max_value"
    /// (numbers) become the control's bounds; then a control with a slider and a bound missing
    /// raises std::logic_error "TpxStdEditNumber: Cannot create a slider without defining min and
    /// max bounds.", min above max "TpxStdEditNumber: max_value must be greater than min_value.",
    /// and both bounds set the slider's extent.
    void SetMinMaxFilter(const tolvu::any_regular_t& value);

    /// The control's current unit changed: the unit cell learns its id, and the unit's enabled
    /// state, range and last value reach the control.
    void OnUnitChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    /// The unit cell's id becomes the current unit (the cell is not written back).
    void DisplayUnit(const std::int32_t& id);
    void MonitorUnit(const tolvu::typed_setter_t<std::int32_t>& setter) { unit_setter_m = setter; }
    void EnableUnit(bool) {}

    /// `parameters`, once the slider's bounds requirement holds (see the constructor).
    static const tolvu::dictionary_t& RequireSliderBounds(const tolvu::dictionary_t& parameters);

    const boost::intrusive_ptr<controls::UI_TpxStdEditNumber>& GetControl() const noexcept {
        return control_m;
    }
    const companions_t& GetUnitCompanions() const noexcept { return companions_m; }
    const std::vector<UnitDescription>& GetUnits() const noexcept { return units_m; }
    std::int32_t GetCurrentUnitId() const noexcept { return current_unit_id_m; }
    std::uint32_t GetCurrentUnitIndex() const noexcept { return current_unit_index_m; }
    double GetLastValue() const noexcept { return last_value_m; }
    /// "bind_unit" names a cell.
    bool IsUnitBound() const noexcept { return unit_bound_m; }
    tolvu::name_t GetUnitCell() const noexcept { return unit_cell_m; }

private:
    void ConfigureControl(const tolvu::dictionary_t& parameters, const FactoryToken& token);
    void AddItems(const tolvu::dictionary_t& parameters);
    void BuildUnits(const FactoryToken& token);
    /// Makes the unit of `id` current: its companion (the first one when no unit has that id).
    void SelectUnit(std::int32_t id);
    /// Hands the control the current companion's enabled state, range and last value.
    void ShowCurrentUnit();

    double last_value_m = std::numeric_limits<double>::quiet_NaN();
    std::int32_t current_unit_id_m = 0;
    tolvu::cell_setter_t setter_m;
    tolvu::typed_setter_t<std::int32_t> unit_setter_m;
    companions_t companions_m;
    boost::intrusive_ptr<controls::UI_TpxStdEditNumber> control_m;
    std::vector<UnitDescription> units_m;
    std::uint32_t current_unit_index_m = 0;
    qircore::UString disabled_tooltip_m;
    bool unit_bound_m = false;
    tolvu::name_t unit_cell_m;
    installed_handlers_t handlers_m;
};

} // namespace qirmirtkiv
