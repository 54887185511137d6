// The unit part of the edit number adapter: the unit companions, the units added to the control, and
// the current unit as the control, the unit popup and the "bind_unit" cell change it.

#include <utility>

#include "adapters/AdapterSupport.hpp"
#include "adapters/value/TpxStdEditNumberSupport.hpp"
#include "adapters/value/UI_KivTpxStdEditNumberAdapter.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"

namespace qirmirtkiv {

using controls::UI_TpxStdEditNumber;
using qirui::ui::MessageT;
using qirui::ui::UI_Node;
using tolvu::any_regular_t;

UI_KivMiniTpxStdEditNumberAdapter::UI_KivMiniTpxStdEditNumberAdapter(
    boost::intrusive_ptr<UI_TpxStdEditNumber> control, const UnitDescription& unit)
    : control_m(std::move(control)), unit_m(unit) {}

UI_KivMiniTpxStdEditNumberAdapter::~UI_KivMiniTpxStdEditNumberAdapter() = default;

void UI_KivMiniTpxStdEditNumberAdapter::display(const any_regular_t& value) {
    if (!TakeNumberOrEmpty(value, last_value_m)) return;
    control_m->SetValueForUnit(UnitNumber(), last_value_m);
}

void UI_KivMiniTpxStdEditNumberAdapter::enable(bool enabled) {
    enabled_m = enabled;
    control_m->SetDisabledForUnit(!enabled, UnitNumber());
}

void UI_KivMiniTpxStdEditNumberAdapter::SetMinMaxFilter(const any_regular_t& value) {
    const range_bounds_t range = ReadRangeBounds(value);
    if (range.has_minimum) minimum_m = range.minimum;
    if (range.has_maximum) maximum_m = range.maximum;
    // A new range of the current unit applies at once, not only when the unit is chosen again.
    control_m->SetMinValueForUnit(UnitNumber(), minimum_m);
    control_m->SetMaxValueForUnit(UnitNumber(), maximum_m);
    CheckSliderRange(*control_m, range);
}

void UI_KivTpxStdEditNumberAdapter::BuildUnits(const FactoryToken& token) {
    const auto unit_changed =
        MakeChangeHandler([this](MessageT<UI_Node>* message) { OnUnitChanged(message); });
    handlers_m.messages.push_back(unit_changed);
    control_m->NotifyWhenChanged(unit_changed);
    for (const UnitDescription& unit : units_m) {
        boost::intrusive_ptr<UI_KivMiniTpxStdEditNumberAdapter> companion(
            new UI_KivMiniTpxStdEditNumberAdapter(control_m, unit));
        companions_m.push_back(companion);
        qircore::UString display_name = UTF8ToUTF16String(unit.name);
        if (!display_name.empty()) LocalizeString(display_name);
        qircore::UTF8String short_name = qircore::ToUTF8String(unit.short_name);
        if (!short_name.empty()) LocalizeString(short_name);
        control_m->AddUnit(display_name, qircore::ToStdString(short_name),
                           static_cast<std::int32_t>(unit.unit_number),
                           static_cast<std::int32_t>(unit.bind_group), unit.trailing_zeroes,
                           unit.decimal_places, unit.increment, unit.scale, unit.offset);
        // The range follows the unit into the control, so the control scales it by this unit when
        // it is current.
        if (!unit.bind.empty() && !unit.min_max_filter.empty())
            bind_function_view_by_name<any_regular_t>(
                token, unit.min_max_filter,
                [companion](const any_regular_t& range) { companion->SetMinMaxFilter(range); });
    }
}

void UI_KivTpxStdEditNumberAdapter::SelectUnit(std::int32_t id) {
    current_unit_id_m = id;
    current_unit_index_m = 0;
    for (std::size_t i = 0; i != companions_m.size(); ++i)
        if (static_cast<std::int32_t>(companions_m[i]->GetUnit().unit_number) == id)
            current_unit_index_m = static_cast<std::uint32_t>(i);
}

void UI_KivTpxStdEditNumberAdapter::ShowCurrentUnit() {
    const UI_KivMiniTpxStdEditNumberAdapter& unit = *companions_m[current_unit_index_m];
    control_m->SetDisabledForUnit(!unit.IsEnabled(), static_cast<std::int32_t>(unit.GetUnit().bind_group));
    control_m->SetMinMaxValue(unit.GetMinimum(), unit.GetMaximum(), unit.GetLastValue());
}

void UI_KivTpxStdEditNumberAdapter::OnUnitChanged(MessageT<UI_Node>*) {
    if (companions_m.empty()) return;
    const std::int32_t id = control_m->GetCurrentUnitId();
    if (id == current_unit_id_m) return;
    SelectUnit(id);
    if (unit_bound_m) {
        const tolvu::typed_setter_t<std::int32_t> setter = unit_setter_m;
        setter(id);
    }
    ShowCurrentUnit();
}

void UI_KivTpxStdEditNumberAdapter::DisplayUnit(const std::int32_t& id) {
    if (companions_m.empty() || id == current_unit_id_m) return;
    current_unit_id_m = id;
    // The control's report of the change finds the id current already: the cell is not written back.
    control_m->SetUnit(id);
    SelectUnit(id);
    ShowCurrentUnit();
}

} // namespace qirmirtkiv
