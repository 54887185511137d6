/*
 * Ties a number edit, with an optional popup of units, to a model value that does not depend on
 * the unit. display turns the model value into the shown number with the current unit's scale and
 * offset; Changed turns an edited number back and hands it to the setter. Both share last_value_m,
 * held in model terms, which keeps an equal value from being passed on again. A unit change
 * rescales the shown number and leaves the model alone. measure has to run before place, as it
 * stores the popup's width and the label's metrics.
 */
#include "adapters/UI_KivNumericEditAdapter.hpp"

#include <algorithm>
#include <cmath>

#include "adapters/AdapterSupport.hpp"
#include "adapters/EditSupport.hpp"
#include "hosting/FactoryToken.hpp"
#include "pennet/Font.hpp"
#include "pennet/Supplier.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_TextEdit.hpp"

namespace qirmirtkiv {

using qirui::ui::MessageT;
using qirui::ui::UI_Node;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

double read_number(const dictionary_t& parameters, const char* key, double fallback) {
    tolvu::get_value(parameters, name_t(key), fallback);
    return fallback;
}

} // namespace

template <typename T>
UI_KivNumericEditAdapter<T>::UI_KivNumericEditAdapter(name_t name, const dictionary_t& parameters,
                                                      const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    control_m =
        ChooseControl<T>(name, parameters, parent, token, [] { return boost::intrusive_ptr<T>(new T(0)); });
    TakeDefaultSize(preferred_width_m, preferred_height_m,
                    DefaultSkinSize<qirui::ui::UI_TextEdit>(*control_m));

    const std::uint32_t digits = ReadUnsigned32(parameters, name_t("digits"), 10);
    const std::uint32_t max_digits = ReadUnsigned32(parameters, name_t("max_digits"), 0);
    if (digits != 0) {
        const qircore::UString style = control_m->GetFontStyleName();
        const auto font = DrawSupplier().MakeFont(control_m->GetFontName(), style.empty() ? nullptr : &style,
                                                  control_m->GetFontSize());
        // The digit count can widen the field but not narrow it: if ten zeros measure 70, the
        // result is 76, which replaces a default of 60 but not one of 90.
        const double width = qirui::ui::UI_MeasureZeros(*font, digits) + 6.0;
        preferred_width_m = qirui::ui::UI_CeilLength(std::max(width, static_cast<double>(preferred_width_m)));
    }
    // Three digits give 10^3 - 1 = 999. A count outside 1 to 11, such as the default 0, sets no
    // limit here.
    if (max_digits >= 1 && max_digits <= 11) control_m->SetMaxValue(std::pow(10.0, max_digits) - 1);

    PrepareField(control_m);
    control_m->SetDecimalPlaces(6);
    control_m->SetFormatFlags(qirui::ui::kNumberFormatDropTrailingZeros);
    const auto changed = MakeChangeHandler([this](MessageT<UI_Node>* message) { Changed(message); });
    handlers_m.messages.push_back(changed);
    control_m->NotifyWhenChangedInteractively(changed);
    AddToParent(parent, control_m, token);

    ReadUnits(parameters, units_m);
    if (units_m.size() > 1 && HasUnitPopupMaker()) {
        std::vector<std::string> names;
        names.reserve(units_m.size());
        for (const UnitDescription& unit : units_m) names.push_back(unit.name);
        unit_popup_m = MakeUnitPopup(names, parent, token);
        // The holder takes over the adapter and the pointer here becomes null; later code
        // therefore tests the control and the functions in unit_popup_m.
        if (unit_popup_m.adapter) token.holder->InsertAdapter(unit_popup_m.adapter.release());
        if (unit_popup_m.control) {
            const auto unit_changed = MakeChangeHandler([this](MessageT<UI_Node>*) { UnitChanged(); });
            handlers_m.messages.push_back(unit_changed);
            unit_popup_m.control->NotifyWhenChanged(unit_changed);
            const std::int32_t chosen = unit_popup_m.control->GetValue();
            // The popup's value is an index into units_m, whose order the names follow. The sign
            // is tested before the cast, since -1 would turn into a huge index; a value out of
            // range picks the first unit.
            current_unit_m = chosen >= 0 && static_cast<std::size_t>(chosen) < units_m.size()
                                 ? static_cast<std::uint32_t>(chosen)
                                 : 0;
        }
    }

    control_m->UI_Show(true);
    if (set_default_focus_m) ProposeFocus(control_m, token);

    control_m->SetValue(read_number(parameters, "value", control_m->GetValue()));
    control_m->SetMinValue(read_number(parameters, "min_value", 2.2250738585072014e-308));
    control_m->SetMaxValue(read_number(parameters, "max_value", control_m->GetMaxValue()));
    control_m->SetDecimalPlaces(
        ReadInteger32(parameters, name_t("decimal_places"), control_m->GetDecimalPlaces()));
    control_m->SetIncrement(read_number(parameters, "increment", control_m->GetIncrement()));
    // Comes after the parameters, because the unit's range, increment, places and format replace
    // what the control holds.
    ApplyUnit(CurrentUnit());

    if (label_text_m.empty()) label_text_m = name_m;
    CreateLabelWithMnemonic(parent, token, name_m, control_m);
    if (has_label_m && text_label_m) {
        const auto clicked = MakeChangeHandler(
            [this](MessageT<UI_Node>*) { control_m->UI_GainKeyboardFocus(qirui::ui::kFocusReasonMouse); });
        handlers_m.messages.push_back(clicked);
        text_label_m->NotifyWhenChanged(clicked);
        text_label_m->SetEnableControlEvents(true);
    }
    RegisterNode(control_m, token);
    ApplyScaleMatrix(control_m);
}

template <typename T> UI_KivNumericEditAdapter<T>::~UI_KivNumericEditAdapter() = default;

template <typename T> void UI_KivNumericEditAdapter<T>::ApplyUnit(const UnitDescription& unit) {
    control_m->SetMinValue(unit.min_value);
    control_m->SetMaxValue(unit.max_value);
    control_m->SetIncrement(unit.increment);
    control_m->SetDecimalPlaces(unit.decimal_places);
    control_m->SetFormatFlags(unit.trailing_zeroes ? 0 : qirui::ui::kNumberFormatDropTrailingZeros);
}

template <typename T> void UI_KivNumericEditAdapter<T>::display(const double& value) {
    if (value == last_value_m) return;
    last_value_m = value;
    const UnitDescription& unit = CurrentUnit();
    // With scale 0.5 and offset 10 a model value of 40 is shown as 30; Changed gets back (30 - 10)
    // / 0.5 = 40.
    control_m->SetValue(value * unit.scale + unit.offset);
}

template <typename T> void UI_KivNumericEditAdapter<T>::Changed(MessageT<UI_Node>* message) {
    auto* change = dynamic_cast<qirui::ui::UI_InteractiveControlChangedMessage*>(message);
    if (!change || change->GetChangeMessage() == qirui::ui::kInteractiveChangeBegin) return;
    const UnitDescription& unit = CurrentUnit();
    const double value = (control_m->GetValue() - unit.offset) / unit.scale;
    if (!setter_m || value == last_value_m) return;
    // Recorded before the setter runs, because the setter may lead to a display call with this
    // value, which then returns at once.
    last_value_m = value;
    setter_m(value);
}

template <typename T> void UI_KivNumericEditAdapter<T>::UnitChanged() {
    const std::int32_t chosen = unit_popup_m.control->GetValue();
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= units_m.size()) return;
    const auto unit = static_cast<std::uint32_t>(chosen);
    if (unit == current_unit_m) return;
    // Has to be taken while current_unit_m still names the old unit, since the conversion needs
    // both the old and the new scale.
    const UnitDescription& before = CurrentUnit();
    const UnitDescription& after = units_m[unit];
    const double shown = control_m->GetValue();
    // The new unit's range applies first, so the re-scaled number is not held in the old one.
    current_unit_m = unit;
    ApplyUnit(after);
    // Back to the model value, then into the new unit: 50 shown at scale 1, offset 0 becomes 110
    // at scale 2, offset 10. The setter is not called, as the model value is the same.
    control_m->SetValue((shown - before.offset) / before.scale * after.scale + after.offset);
}

template <typename T> void UI_KivNumericEditAdapter<T>::enable(bool enabled) {
    control_m->SetDisabled(!enabled);
    if (unit_popup_m.control) unit_popup_m.control->SetDisabled(!enabled);
}

template <typename T> void UI_KivNumericEditAdapter<T>::measure(tolvu::extents_t& extents) {
    qirui::ui::RectT<float> r{0, 0, static_cast<float>(preferred_width_m),
                              static_cast<float>(preferred_height_m)};
    std::int32_t popup_height = 0;
    if (unit_popup_m.control && unit_popup_m.measure) {
        tolvu::extents_t popup;
        unit_popup_m.measure(popup);
        // A popup 40 wide is stored as 50, and place reads that sum later. Without a popup it is
        // reset to 0.
        unit_popup_width_m = popup.horizontal.length + 10;
        popup_height = popup.vertical.length;
    } else {
        unit_popup_width_m = 0;
    }
    r.width += static_cast<float>(unit_popup_width_m);
    ApplySpacing(r);
    extents.horizontal.length = qirui::ui::UI_CeilLength(r.width);
    extents.vertical.length = std::max(qirui::ui::UI_CeilLength(r.height), popup_height);
    // Comes last, since it adds the label's column to the lengths just set.
    CalculateBaselines(extents, r, control_m->GetFontSize());
}

template <typename T> void UI_KivNumericEditAdapter<T>::place(const tolvu::place_data_t& place) {
    const bool popup = unit_popup_m.control && unit_popup_m.place;
    const std::int32_t gap = popup ? 10 : 0;
    const long w = PlaceLabel(place);
    const float x = static_cast<float>(w + std::max(0, place.horizontal.position));
    // For a length of 200, a label column of 60 and a stored popup width of 50, the edit gets 200
    // - 60 - 10 - 50 = 80. At position 0 the popup then starts at 150 and ends at 200.
    const long edit_width = place.horizontal.length - w - gap - (popup ? unit_popup_width_m : 0);
    control_m->UI_SetLocalRectF({x, static_cast<float>(std::max(0, place.vertical.position)),
                                 static_cast<float>(edit_width), static_cast<float>(place.vertical.length)});
    if (!popup) return;
    tolvu::place_data_t popup_place = place;
    popup_place.horizontal.length = unit_popup_width_m;
    popup_place.horizontal.position = static_cast<std::int32_t>(x + static_cast<float>(edit_width + gap));
    unit_popup_m.place(popup_place);
}

// The template's members are defined in this source file, so a further control type needs its own
// instantiation here or it will not link.
template class UI_KivNumericEditAdapter<qirui::ui::UI_NumberEdit>;

} // namespace qirmirtkiv
