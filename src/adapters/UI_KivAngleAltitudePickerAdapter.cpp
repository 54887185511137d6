/*
 * Binds an angle, and optionally an altitude, to one picker control. The constructor configures
 * the control and, when "bind_altitude" is given, attaches the altitude to its own cell in the
 * model sheet. Values from the model arrive through display and DisplayAltitude, while the user's
 * changes leave through Changed and the two setters. Both bindings share the control's enabled
 * state, and layout calls measure and place.
 */
#include "adapters/UI_KivAngleAltitudePickerAdapter.hpp"

#include "adapters/AdapterSupport.hpp"
#include "controls/ControlSupport.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "pennet/Supplier.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using controls::UI_AngleAltitudePicker;
using tolvu::dictionary_t;
using tolvu::name_t;

UI_KivAngleAltitudePickerAdapter::UI_KivAngleAltitudePickerAdapter(name_t name,
                                                                   const dictionary_t& parameters,
                                                                   const WidgetNode& parent,
                                                                   const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    // These defaults stand when the parameter is not given: eight digits across, with the median
    // at 0.
    double diameter = 8, median = 0;
    tolvu::get_value(parameters, name_t("diameter"), diameter);
    tolvu::get_value(parameters, name_t("range_median"), median);
    bool symmetric = false;
    tolvu::get_value(parameters, name_t("symmetric"), symmetric);
    name_t location("right"), rotation("counter_clockwise"), altitude;
    tolvu::get_value(parameters, name_t("range_median_location"), location);
    tolvu::get_value(parameters, name_t("rotation_direction"), rotation);
    // The presence of the parameter decides, beyond this point, whether the altitude is shown and
    // attached.
    const bool bound_altitude = tolvu::get_value(parameters, name_t("bind_altitude"), altitude);

    // A huge diameter is measured by the digit, so it costs nothing.
    const auto font = DrawSupplier().MakeFont(qirui::ui::GetFontName(0), nullptr, qirui::ui::GetFontSize(0));
    // The diameter counts digits, not pixels: 8 gives the width of eight zeros in the theme font,
    // and that width serves as both sides of a square.
    const std::int32_t side =
        tolvu::double_to_int32(qirui::ui::UI_MeasureZeros(*font, tolvu::double_to_int32(diameter)));
    preferred_width_m = preferred_height_m = side;

    control_m = ChooseControl<UI_AngleAltitudePicker>(name, parameters, parent, token, [] {
        return boost::intrusive_ptr<UI_AngleAltitudePicker>(new UI_AngleAltitudePicker());
    });
    control_m->SetAngle(0);
    control_m->SetRangeMedian(tolvu::double_to_int32(median));
    control_m->SetSymmetric(symmetric);
    // The codes are left 0, down 1, right 2 and up 3; a name not recognised here keeps 2, as
    // "right" does.
    std::int32_t where = 2;
    if (location == name_t("left")) where = 0;
    if (location == name_t("down")) where = 1;
    if (location == name_t("up")) where = 3;
    control_m->SetRangeMedianLocation(where);
    // Any name other than "clockwise" gives 1, the counter-clockwise default.
    control_m->SetRotationDirection(rotation == name_t("clockwise") ? 0 : 1);
    ApplyToolTip(control_m);
    HookUpHover(control_m);
    control_m->SetShowAltitude(bound_altitude);
    // The control must exist before this step, since the callbacks reach it through control_m.
    // They also capture this adapter, so the attachments must not be called after it is gone.
    if (bound_altitude) {
        assemblage_t& assemblage = token.holder->GetAssemblage();
        attach_function_view<double>(assemblage, *token.model_sheet, altitude,
                                     [this](double value) { DisplayAltitude(value); });
        attach_function_controller<double>(
            assemblage, *token.model_sheet, altitude,
            [this](const tolvu::typed_setter_t<double>& setter) { MonitorAltitude(setter); },
            [this](bool enabled) { EnableAltitude(enabled); });
    }
    AddToParent(parent, control_m, token);
    token.holder->InsertControl(identifier_m, control_m);
    // Connected after the starting angle and range are set, so the set-up itself does not reach
    // the setters through this handler.
    control_m->NotifyWhenChangedInteractively(MakeChangeHandler([this](auto* message) { Changed(message); }));
    control_m->UI_Show(true);
    ApplyScaleMatrix(control_m);
}

UI_KivAngleAltitudePickerAdapter::~UI_KivAngleAltitudePickerAdapter() = default;

void UI_KivAngleAltitudePickerAdapter::Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    const UI_AngleAltitudePicker& picker =
        controls::CheckedNodeCast<UI_AngleAltitudePicker>(message->GetNode());
    // Both are sent on every change message, changed or not.
    const double angle = picker.GetAngle(), altitude = picker.GetAltitude();
    // A setter is empty until its cell has been connected; without "bind_altitude" the altitude
    // has no controller attached here, so each one is tested by itself.
    if (angle_setter_m) angle_setter_m(angle);
    if (altitude_setter_m) altitude_setter_m(altitude);
}

void UI_KivAngleAltitudePickerAdapter::display(double angle) {
    if (angle == angle_m) return;
    angle_m = angle;
    // When the model sends back the angle the user has just chosen, the control already shows it
    // and is not set a second time.
    if (control_m->GetAngle() != angle) control_m->SetAngle(angle);
}

void UI_KivAngleAltitudePickerAdapter::DisplayAltitude(double altitude) {
    if (altitude == altitude_m) return;
    altitude_m = altitude;
    // As with the angle, the control is touched only when it shows something else.
    if (control_m->GetAltitude() != altitude) control_m->SetAltitude(altitude);
}

void UI_KivAngleAltitudePickerAdapter::enable(bool enabled) {
    angle_enabled_m = enabled;
    // One control serves two cells, so it stays usable while either is enabled: with the angle
    // disabled and the altitude enabled, the user can still work the picker.
    control_m->UI_SetEnabled(angle_enabled_m || altitude_enabled_m);
}

void UI_KivAngleAltitudePickerAdapter::EnableAltitude(bool enabled) {
    altitude_enabled_m = enabled;
    // Repeats the rule of enable, so the order in which the two cells report does not matter.
    control_m->UI_SetEnabled(angle_enabled_m || altitude_enabled_m);
}

void UI_KivAngleAltitudePickerAdapter::measure(tolvu::extents_t& extents) {
    // Both lengths are the side measured in the constructor; later changes to the control do not
    // alter them.
    extents.horizontal.length = preferred_width_m;
    extents.vertical.length = preferred_height_m;
}

void UI_KivAngleAltitudePickerAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

} // namespace qirmirtkiv
