#pragma once

/*
    The adapter of the Kiv view "curveplot": the library's curve plot, a tone-curve editor. Its cell
    (the standard "bind", "bind_view" or "bind_controller") holds the curve as a dictionary:

        "curve_data"       256 numbers: the table of output levels (discrete mode), else a list of
                           points [x, y, flags], y empty for a point without a fixed output level
                           and flags bit 0 for a corner;
        "selected_input"   x of the single selected point, else -1;
        "selected_output"  y of the single selected point, else -1.

    Ten keys bind single properties to cells of the model sheet: "grid_spacing", "curve_mode"
    (@discrete or @curve), "histogram", "curve_constraints", "display_curves", "enable",
    "input_tracker", and, written back after every change of the curve, "corner_point" (both ways),
    "selected_point_count" and "selected_point_index".
*/

#include <cstdint>

#include "adapters/graphic/UI_KivGraphicAdapter.hpp"
#include "controls/UI_CurvePlot.hpp"
#include "qirui/UI_Messages.hpp"
#include "values/dictionary.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

class UI_KivCurvePlotAdapter : public UI_KivGraphicAdapter<controls::UI_CurvePlot> {
public:
    /// Measures 261 x 261 unless "width" or "height" say otherwise; registered under the identifier;
    /// hover only. A key's literal binds nothing.
    UI_KivCurvePlotAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                           const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivCurvePlotAdapter() override;

    /// The curve to the control: a table of exactly 256 numbers (truncated), else the points, the
    /// single selected point (of the points before) moved to "selected_input" and "selected_output"
    /// where those are 0 or more. bad_cast for a value of another shape, std::out_of_range without
    /// "curve_data".
    void display(const tolvu::dictionary_t& curve);
    void monitor(const tolvu::cell_setter_t& setter) { curve_setter_m = setter; }
    /// The control is not disabled with its cell (see the "enable" key).
    void enable(bool) {}
    /// The control's own placing.
    void place(const tolvu::place_data_t& place) { control_m->place(place); }

    /// After every interactive change of the curve: the curve dictionary, then the corner, count
    /// and index cells, each where bound.
    void HandleCurveChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    /// The corner view: a value other than the last one sets the corner flag of the selected points.
    void DisplayCorner(bool corner);

private:
    tolvu::cell_setter_t curve_setter_m;
    tolvu::typed_setter_t<bool> corner_setter_m;
    tolvu::typed_setter_t<std::int32_t> count_setter_m;
    tolvu::typed_setter_t<std::int32_t> index_setter_m;
    bool last_corner_m = false;
};

} // namespace qirmirtkiv
