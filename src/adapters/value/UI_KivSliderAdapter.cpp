/*
 * Builds a slider from a parameter dictionary and keeps it in step with a numeric value.
 * Construction picks the control, applies the parameters, adds the label and only then attaches
 * the change handler. Afterwards display moves the slider to a value from outside, while a user's
 * change is rounded to the interval and sent through setter_m. Both directions compare with
 * last_value_m and update it, so a value already shown or sent is not handled twice. For layout,
 * measure reports the control's size and baselines, and place sets its rectangle.
 */
#include "adapters/value/UI_KivSliderAdapter.hpp"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "controls/ControlSupport.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "qirui/Theme.hpp"

namespace qirmirtkiv {

using qirui::ui::MessageT;
using qirui::ui::RectT;
using qirui::ui::UI_Node;
using qirui::ui::UI_Slider;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// This constructor makes no control: control_m must be set before any method that uses it is
// called.
UI_KivSliderAdapter::UI_KivSliderAdapter(const dictionary_t& parameters, const FactoryToken& token,
                                         float minimumLength)
    : UI_KivNodeAdapterBase(parameters, token, true), min_length_m(minimumLength) {}

UI_KivSliderAdapter::UI_KivSliderAdapter(name_t name, const dictionary_t& parameters,
                                         const WidgetNode& parent, const FactoryToken& token)
    : UI_KivSliderAdapter(parameters, token, 100) {
    const std::int32_t direction = ReadSliderDirection(parameters);
    control_m = ChooseControl<UI_Slider>(name, parameters, parent, token, [direction] {
        return boost::intrusive_ptr<UI_Slider>(new UI_Slider(direction, false));
    });
    // The parameters are applied before the change handler is attached, so setting the initial
    // value cannot reach OnSliderChanged.
    ApplyParameters(parameters, token);
    AddToParent(parent, control_m, token);
    HookUpSliderLabel(parent, token);
    const auto changed = MakeChangeHandler([this](MessageT<UI_Node>* message) { OnSliderChanged(message); });
    handlers_m.messages.push_back(changed);
    control_m->NotifyWhenChangedInteractively(changed);
    control_m->UI_Show(true);
    if (set_default_focus_m) token.holder->SetFocusedNode(control_m);
    token.holder->InsertControl(identifier_m, control_m);
    // Read back from the control rather than from the parameters, so the comparison starts from
    // the value the slider really holds.
    last_value_m = control_m->GetValue();
}

UI_KivSliderAdapter::~UI_KivSliderAdapter() = default;

void UI_KivSliderAdapter::HookUpSliderLabel(const WidgetNode& parent, const FactoryToken& token) {
    // Without label text the widget's name serves as the label.
    if (label_text_m.empty()) label_text_m = name_m;
    CreateLabelWithMnemonic(parent, token, label_text_m, control_m);
}

// A missing orientation counts as horizontal. A point that does not suit the orientation, such as
// "up" on a vertical slider, gives the plain slider without a point.
std::int32_t UI_KivSliderAdapter::ReadSliderDirection(const dictionary_t& parameters) {
    name_t point;
    name_t orientation;
    tolvu::get_value(parameters, keys::slider_point, point);
    tolvu::get_value(parameters, keys::orientation, orientation);
    if (orientation == names::vertical) {
        if (point == names::left) return qirui::ui::kSliderVerticalPointLeft;
        if (point == names::right) return qirui::ui::kSliderVerticalPointRight;
        return qirui::ui::kSliderVertical;
    }
    if (point == names::up) return qirui::ui::kSliderHorizontalPointUp;
    if (point == keys::down) return qirui::ui::kSliderHorizontalPointDown;
    return qirui::ui::kSliderHorizontal;
}

RectT<float> UI_KivSliderAdapter::GetDefaultRect(const dictionary_t& parameters) const {
    name_t orientation;
    tolvu::get_value(parameters, keys::orientation, orientation);
    float length = min_length_m;
    tolvu::get_value(parameters, keys::minLength, length);
    // The thickness depends on the control's direction, so control_m must exist by now. The length
    // is min_length_m unless "minLength" replaces it.
    const float thickness = UI_Slider::GetDefaultSize(control_m->GetDirection(), false);
    if (orientation == names::vertical) return {0, 0, thickness, length};
    return {0, 0, length, thickness};
}

void UI_KivSliderAdapter::ApplyParameters(const dictionary_t& parameters, const FactoryToken& token) {
    float value = 0;
    bool center_tick = false;
    bool snap_to_int = true;
    tolvu::get_value(parameters, keys::value, value);
    tolvu::get_value(parameters, keys::center_tick, center_tick);
    tolvu::get_value(parameters, keys::snap_to_int, snap_to_int);
    interval_m = 1.0;
    tolvu::get_value(parameters, keys::interval, interval_m);

    // A name is taken as a cell whose range is followed as it changes; a dictionary is a fixed
    // range applied once. Any other type is ignored.
    if (auto found = parameters.find(keys::min_max_filter); found != parameters.end()) {
        if (found->second.holds<name_t>())
            bind_function_view_by_parameter<any_regular_t>(
                parameters, token, keys::min_max_filter,
                [this](const any_regular_t& range) { SetMinMaxFilter(range); });
        else if (found->second.holds<dictionary_t>())
            SetMinMaxFilter(found->second);
    }

    control_m->SetValue(static_cast<double>(value));
    // One line step is one interval and a page is ten: an interval of 0.5 gives steps of 0.5 and
    // 5.
    control_m->SetLineSize(interval_m);
    control_m->SetPageSize(10.0 * interval_m);
    control_m->SetCenterTick(center_tick);
    control_m->SetSnapToIntegralValues(snap_to_int);

    bool show_ticks = false;
    bool snap_on_ticks = true;
    tolvu::get_value(parameters, keys::show_ticks, show_ticks);
    tolvu::get_value(parameters, keys::snap_on_ticks, snap_on_ticks);
    control_m->SetSnapOnTicks(snap_on_ticks);
    // A centre tick turns the ticks on even when "show_ticks" is false.
    control_m->SetShowTicks(center_tick || show_ticks);

    tolvu::array_t ticks;
    if (tolvu::get_value(parameters, keys::ticks_pos, ticks)) {
        // Leaving the key out is allowed, but an empty array is an error. The positions are
        // collected first, so a tick of the wrong type throws before the control's ticks change.
        if (ticks.empty()) throw std::logic_error("ticks_pos is an empty array");
        std::vector<float> positions;
        positions.reserve(ticks.size());
        for (const any_regular_t& tick : ticks) positions.push_back(tick.cast<float>());
        control_m->SetTicks(positions);
    }

    tolvu::array_t segments;
    if (tolvu::get_value(parameters, keys::segments, segments)) {
        if (segments.empty()) throw std::logic_error("segments is a malformed array");
        // Segments are added as they are read, so a malformed one throws after those before it
        // have reached the control. An element [50, 10] passes 50 as the percent and 10 as the
        // value.
        for (const any_regular_t& element : segments) {
            tolvu::array_t segment;
            if (!element.cast(segment)) throw std::logic_error("segments must be an array of arrays");
            if (segment.size() != 2) throw std::logic_error("each segment must be a percent value pair");
            control_m->AddSliderSegment(segment[0].cast<double>(), segment[1].cast<double>());
        }
    }

    default_rect_m = GetDefaultRect(parameters);
    control_m->UI_SetLocalRectF(default_rect_m);
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    ApplyToolTip(control_m);
    HookUpHover(control_m);
    control_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    ApplyScaleMatrix(control_m);
}

void UI_KivSliderAdapter::SetMinMaxFilter(const any_regular_t& value) {
    const dictionary_t range = value.cast<dictionary_t>();
    double low = 0;
    double high = 0;
    // Both bounds are needed: a dictionary with only one of them leaves the slider's range as it
    // was. A value that is no dictionary throws in the cast above.
    if (!tolvu::get_value(range, keys::min_value, low) || !tolvu::get_value(range, keys::max_value, high))
        return;
    control_m->SetPageSize(high - low);
    control_m->SetExtent({low, high});
}

// Rounds to the nearest multiple of the interval, with halves going away from zero. For 7.3 and
// 0.5 the quotient 14.6 becomes 15.1, is cut to 15 and gives 7.5; -7.3 gives -7.5 in the same way.
double UI_KivSliderAdapter::RoundToInterval(double value, double interval) noexcept {
    // An interval of 0 would divide by 0 and a negative or infinite one means no step either: a
    // drag must never send NaN or infinity to the cell.
    if (!(interval > 0) || !std::isfinite(interval)) return value;
    double steps = value / interval;
    steps = steps >= 0 ? steps + 0.5 : steps - 0.5;
    steps = steps < 0 ? std::ceil(steps) : std::floor(steps);
    const double rounded = interval * steps;
    // The division can overflow: 1e308 with an interval of 0.01 gives infinity, and the unrounded
    // value is returned instead.
    return std::isfinite(rounded) ? rounded : value;
}

void UI_KivSliderAdapter::OnSliderChanged(MessageT<UI_Node>* message) {
    const UI_Slider& slider = controls::CheckedNodeCast<UI_Slider>(message->GetNode());
    const double rounded = RoundToInterval(slider.GetValue(), interval_m);
    // Movement within one step sends nothing: with an interval of 1, going from 3.1 to 3.4 rounds
    // to 3 both times.
    if (rounded == last_value_m) return;
    // Recorded before the setter runs, so if the cell hands the same value back to display, the
    // slider is not moved during the drag.
    last_value_m = rounded;
    if (setter_m) setter_m(rounded);
}

void UI_KivSliderAdapter::display(double value) {
    // The comparison is exact, and it also keeps a value just sent by OnSliderChanged from being
    // set on the control again.
    if (value == last_value_m) return;
    last_value_m = value;
    control_m->SetValue(value);
}

void UI_KivSliderAdapter::measure(tolvu::extents_t& extents) {
    // The control fills the extents first, because CalculateBaselines works on them together with
    // the control's rectangle and the theme's font size.
    control_m->measure(extents);
    CalculateBaselines(
        extents, control_m->UI_GetLocalRectF(false),
        control_m->UI_GetCurrentTheme()->GetFontSize(qirui::ui::UI_ControlView::DefaultTextSizeId()));
}

void UI_KivSliderAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

} // namespace qirmirtkiv
