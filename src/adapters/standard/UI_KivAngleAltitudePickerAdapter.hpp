#pragma once

// The adapter of the Kiv view "angle_altitude_picker": the library's angle-altitude dial, whose
// angle is the bound value; an optional second cell ("bind_altitude") carries the altitude.

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "controls/UI_AngleAltitudePicker.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

class UI_KivAngleAltitudePickerAdapter : public UI_KivNodeAdapterBase {
public:
    /// "diameter" (8: the dial is as wide and as high as that many "0" in the default font),
    /// "range_median" (truncated), "symmetric", "range_median_location" (the names left, down,
    /// right, up; right otherwise), "rotation_direction" (the name clockwise; counter-clockwise
    /// otherwise) and "bind_altitude" (a cell of the model sheet for the altitude, shown and set).
    UI_KivAngleAltitudePickerAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                     const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivAngleAltitudePickerAdapter() override;

    /// The angle: a value other than the one last shown becomes the dial's angle.
    void display(double angle);
    void monitor(const tolvu::typed_setter_t<double>& setter) { angle_setter_m = setter; }
    /// The angle cell's enabled state; the dial is enabled while either cell is.
    void enable(bool enabled);
    /// The same for the altitude cell.
    void DisplayAltitude(double altitude);
    void MonitorAltitude(const tolvu::typed_setter_t<double>& setter) { altitude_setter_m = setter; }
    void EnableAltitude(bool enabled);
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<controls::UI_AngleAltitudePicker>& GetControl() const noexcept {
        return control_m;
    }

private:
    /// Every interactive change sends the dial's angle and altitude to the setters there are.
    void Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    boost::intrusive_ptr<controls::UI_AngleAltitudePicker> control_m;
    double angle_m = 0;
    tolvu::typed_setter_t<double> angle_setter_m;
    bool angle_enabled_m = false;
    double altitude_m = 0;
    tolvu::typed_setter_t<double> altitude_setter_m;
    bool altitude_enabled_m = false;
};

} // namespace qirmirtkiv
