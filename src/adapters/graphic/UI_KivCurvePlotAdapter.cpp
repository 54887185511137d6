/*
 * Translates between a curve dictionary and the curve plot, in both directions. display turns the
 * dictionary into a table or a list of control points, and HandleCurveChanged builds the same kind
 * of dictionary from the control after an edit. On both ways -1 stands for "none": no fixed output
 * level, no selected point. The constructor ties the remaining properties to cells of their own,
 * and the setters it collects for corner, count and index are used after the curve has been sent.
 */
#include "adapters/graphic/UI_KivCurvePlotAdapter.hpp"

#include <vector>

#include "values/any_regular.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using controls::CurveControlPoint;
using controls::UI_CurvePlot;
using controls::UI_CurvePlotCore;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;

namespace {

// The length alone tells the two forms of "curve_data" apart: exactly 256 elements are read as a
// table of numbers, while 255 or 257 are read as points, each of which must be an array.
constexpr std::size_t kTableSize = 256;

float ReadLevel(const any_regular_t& value) {
    return value.cast<float>();
}

// A point of the cell: [x, y, flags]; y empty for no fixed output level; flags 0 when absent. A
// shorter array reads what it has: no x is 0, no y is no fixed output level.
CurveControlPoint ReadPoint(const any_regular_t& element) {
    const array_t& point = element.cast<array_t>();
    CurveControlPoint result;
    if (!point.empty()) result.x = ReadLevel(point[0]);
    // A negative y means that the output level is not fixed; HandleCurveChanged turns it back into
    // an empty value. So [64, empty, 1] becomes x 64, y -1, flags 1.
    result.y = point.size() > 1 && !point[1].holds<tolvu::empty_t>() ? ReadLevel(point[1]) : -1.0f;
    if (point.size() > 2)
        result.flags = static_cast<std::uint8_t>(tolvu::double_to_int32(point[2].cast<float>()) & 0xff);
    return result;
}

// The number under `key`, -1 when it is absent.
float SelectedLevel(const dictionary_t& curve, tolvu::name_t key) {
    const auto found = curve.find(key);
    return found == curve.end() ? -1.0f : ReadLevel(found->second);
}

// Integer levels, float coordinates and the flags byte all go into the dictionary as double, so
// the cell holds a single type of number.
any_regular_t Number(double value) {
    return any_regular_t(value);
}

} // namespace

UI_KivCurvePlotAdapter::UI_KivCurvePlotAdapter(tolvu::name_t name, const dictionary_t& parameters,
                                               const WidgetNode& parent, const FactoryToken& token)
    : UI_KivGraphicAdapter(name, parameters, parent, token,
                           [] { return boost::intrusive_ptr<UI_CurvePlot>(new UI_CurvePlot()); }) {
    size_m = {261, 261};
    ReadSize(parameters);
    // The cells below reach the control before its first place: at its size, a grid spacing is not
    // cut down to a plot of no width.
    control_m->UI_SetLocalRectF({0, 0, static_cast<float>(size_m.width), static_cast<float>(size_m.height)});
    tolvu::sheet_t& model = *token.model_sheet;
    BindView<double>(parameters, keys::grid_spacing, model,
                     [this](double spacing) { control_m->SetGridSpacing(tolvu::double_to_int32(spacing)); });
    BindView<tolvu::name_t>(parameters, keys::curve_mode, model, [this](tolvu::name_t mode) {
        // A name other than these two leaves the mode as it is.
        if (mode == keys::discrete) control_m->SetCurveMode(1);
        if (mode == keys::curve) control_m->SetCurveMode(0);
    });
    BindView<dictionary_t>(parameters, keys::histogram, model,
                           [this](const dictionary_t& channels) { control_m->SetHistogram(channels); });
    BindView<array_t>(parameters, keys::curve_constraints, model, [this](const array_t& levels) {
        // Built anew for each value, so the control gets the whole list and an empty array hands
        // it an empty one.
        std::vector<std::int32_t> constraints;
        for (const any_regular_t& level : levels) constraints.push_back(level.cast<std::int32_t>());
        control_m->SetCurveConstraints(std::move(constraints));
    });
    BindView<dictionary_t>(parameters, keys::display_curves, model,
                           [this](const dictionary_t& curves) { control_m->SetDisplayCurves(curves); });
    BindView<bool>(parameters, keys::enable, model,
                   [this](bool editable) { control_m->SetEnabled(editable); });
    BindView<float>(parameters, keys::input_tracker, model,
                    [this](float level) { control_m->SetInputTracker(level); });
    BindViewAndController<bool>(
        parameters, keys::corner_point, model, [this](bool corner) { DisplayCorner(corner); },
        [this](const tolvu::typed_setter_t<bool>& setter) { corner_setter_m = setter; });
    // The count and the index are only written: their views read the number and do nothing with it.
    BindViewAndController<std::int32_t>(
        parameters, keys::selected_point_count, model, [](std::int32_t) {},
        [this](const tolvu::typed_setter_t<std::int32_t>& setter) { count_setter_m = setter; });
    BindViewAndController<std::int32_t>(
        parameters, keys::selected_point_index, model, [](std::int32_t) {},
        [this](const tolvu::typed_setter_t<std::int32_t>& setter) { index_setter_m = setter; });
    SetNodeIdentifier();
    JoinView(parent, token, true);
    control_m->NotifyWhenChangedInteractively(
        ChangeHandler([this](qirui::ui::MessageT<qirui::ui::UI_Node>* m) { HandleCurveChanged(m); }));
    HookUpHover();
    control_m->UI_Show(true);
}

UI_KivCurvePlotAdapter::~UI_KivCurvePlotAdapter() = default;

void UI_KivCurvePlotAdapter::display(const dictionary_t& curve) {
    const array_t& data = tolvu::get_value(curve, keys::curve_data).cast<array_t>();
    // A table has no points to move, so this branch returns before "selected_input" and
    // "selected_output" are looked at.
    if (data.size() == kTableSize) {
        std::vector<std::int32_t> table;
        table.reserve(kTableSize);
        for (const any_regular_t& level : data) table.push_back(tolvu::double_to_int32(level.cast<double>()));
        control_m->SetCurveTable(std::move(table));
        return;
    }
    std::vector<CurveControlPoint> points;
    points.reserve(data.size());
    for (const any_regular_t& element : data) points.push_back(ReadPoint(element));
    // The selection belongs to the points the control held: a shorter list has no such point.
    const std::int32_t selected = control_m->GetSelectedPointIndex();
    // The index is tested for being negative before the cast, which would turn -1 into a huge
    // number. Each coordinate is replaced on its own: with point 1 at (100, 120) selected, an
    // input of 110 and an output of -1, the point becomes (110, 120).
    if (selected >= 0 && static_cast<std::size_t>(selected) < points.size()) {
        const float x = SelectedLevel(curve, keys::selected_input);
        const float y = SelectedLevel(curve, keys::selected_output);
        if (x >= 0) points[static_cast<std::size_t>(selected)].x = x;
        if (y >= 0) points[static_cast<std::size_t>(selected)].y = y;
    }
    control_m->SetControlPoints(std::move(points));
}

void UI_KivCurvePlotAdapter::DisplayCorner(bool corner) {
    // last_corner_m follows the cell, not the control: HandleCurveChanged sends the corner without
    // storing it here. It starts false, so a first value of false changes no point.
    if (corner == last_corner_m) return;
    last_corner_m = corner;
    control_m->SetSelectedPointsCorner(corner);
}

void UI_KivCurvePlotAdapter::HandleCurveChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    // Without a setter for the curve nothing at all is sent, not even the corner, count and index
    // whose own setters may be there.
    if (!curve_setter_m) return;
    CheckedDynamicCast<UI_CurvePlotCore>(message->GetNode());
    UI_CurvePlot& plot = *control_m;
    array_t data;
    double input = -1, output = -1;
    // Any mode but 0 is sent as the table, and the selection then stays at -1 for both
    // coordinates.
    if (plot.GetCurveMode() != 0) {
        for (std::int32_t level : plot.GetCurveTable()) data.push_back(Number(level));
    } else {
        const std::vector<CurveControlPoint> points = plot.GetControlPoints();
        for (const CurveControlPoint& p : points)
            data.push_back(any_regular_t(
                array_t{Number(p.x), p.y >= 0 ? Number(p.y) : any_regular_t(), Number(p.flags)}));
        const std::int32_t selected = plot.GetSelectedPointIndex();
        if (selected >= 0 && static_cast<std::size_t>(selected) < points.size()) {
            input = points[static_cast<std::size_t>(selected)].x;
            // This is -1 as well when the selected point has no fixed output level.
            // "selected_input" then still gives its x, and display leaves the y of the point alone
            // when the dictionary comes back.
            output = points[static_cast<std::size_t>(selected)].y;
        }
    }
    dictionary_t curve;
    curve[keys::curve_data] = any_regular_t(std::move(data));
    curve[keys::selected_input] = Number(input);
    curve[keys::selected_output] = Number(output);
    curve_setter_m(any_regular_t(std::move(curve)));
    // These three are read from the control only now, after the curve's setter has run, so they
    // describe the control as the recalculation left it. Each one is a separate write to its own
    // cell.
    if (corner_setter_m) corner_setter_m(plot.IsSelectedPointCorner());
    if (count_setter_m) count_setter_m(plot.GetSelectedPointCount());
    if (index_setter_m) index_setter_m(plot.GetSelectedPointIndex());
}

} // namespace qirmirtkiv
