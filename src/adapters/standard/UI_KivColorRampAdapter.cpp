/*
 * Connects a colour-ramp slider to a number cell in both directions. The constructor obtains the
 * control first, then applies the format range, binds the optional range and gradient cells and
 * subscribes to interactive changes. display carries the cell's number to the control and Changed
 * carries the user's number to the setter. Both compare against value_m and update it, so a number
 * that comes back from the other side stops there.
 */
#include "adapters/standard/UI_KivColorRampAdapter.hpp"

#include <boost/numeric/conversion/cast.hpp>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "adapters/RegularImage.hpp"
#include "controls/ControlSupport.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_ColorRamp;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

UI_KivColorRampAdapter::UI_KivColorRampAdapter(name_t name, const dictionary_t& parameters,
                                               const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    tolvu::get_value(parameters, keys::minLength, min_length_m);
    name_t orientation;
    tolvu::get_value(parameters, keys::orientation, orientation);
    tolvu::get_value(parameters, keys::thickness, thickness_m);
    const std::int32_t direction = orientation == names::vertical ? 4 : 0;
    control_m = ChooseControl<UI_ColorRamp>(name, parameters, parent, token, [direction] {
        return boost::intrusive_ptr<UI_ColorRamp>(new UI_ColorRamp(direction));
    });

    if (auto found = parameters.find(keys::format); found != parameters.end()) {
        const dictionary_t& format = found->second.cast<dictionary_t>();
        tolvu::get_value(format, keys::first, range_m.first);
        tolvu::get_value(format, keys::last, range_m.last);
        // Without interval_count the span itself is the count: first 0 and last 255 give 255
        // intervals and a page size of 255. The conversion drops a fraction, so a span of 2.5
        // gives 2, and it throws when the number does not fit.
        const auto count = format.find(keys::interval_count);
        const double intervals =
            count != format.end() ? count->second.cast<double>() : range_m.last - range_m.first;
        range_m.interval_count = boost::numeric_cast<std::uint64_t>(intervals);
        control_m->SetExtent({range_m.first, range_m.last});
        control_m->SetPageSize(static_cast<double>(range_m.interval_count));
    }
    // SetRange dereferences control_m, so this binding has to come after the control exists.
    bind_function_view_by_parameter<dictionary_t>(parameters, token, keys::min_max_filter,
                                                  [this](const dictionary_t& range) { SetRange(range); });
    AddToParent(parent, control_m, token);
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    control_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    ApplyToolTip(control_m);
    HookUpHover(control_m);
    double thumb = 0;
    if (tolvu::get_value(parameters, keys::thumb_color, thumb))
        control_m->SetThumbColor(tolvu::double_to_int32(thumb));
    name_t ramp;
    // The callback keeps a plain pointer, which adds no reference to the control, so the
    // attachment relies on the control staying alive.
    if (tolvu::get_value(parameters, keys::ramp, ramp))
        attach_function_view<any_regular_t>(token.holder->GetAssemblage(), *token.model_sheet, ramp,
                                            [control = control_m.get()](const any_regular_t& value) {
                                                control->UpdateGradient(new RegularImage(value));
                                            });
    control_m->NotifyWhenChangedInteractively(MakeChangeHandler([this](auto* message) { Changed(message); }));
    if (set_default_focus_m) token.holder->SetFocusedNode(control_m);
    token.holder->InsertControl(identifier_m, control_m);
    control_m->UI_Show(true);
}

UI_KivColorRampAdapter::~UI_KivColorRampAdapter() = default;

void UI_KivColorRampAdapter::SetRange(const dictionary_t& range) {
    double low = 0, high = 0;
    // Both numbers are read before the control is touched, so a dictionary with only one of them
    // leaves the old range whole. With 10 and 60 the page size becomes 50 and the extent 10 to 60;
    // range_m keeps what format gave.
    if (!tolvu::get_value(range, keys::min_value, low) || !tolvu::get_value(range, keys::max_value, high))
        return;
    control_m->SetPageSize(high - low);
    control_m->SetExtent({low, high});
}

void UI_KivColorRampAdapter::Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    if (!setter_m) return;
    const UI_ColorRamp& ramp = controls::CheckedNodeCast<UI_ColorRamp>(message->GetNode());
    if (ramp.GetValue() == value_m) return;
    // Stored before the setter runs, so that a display call it triggers with the same number
    // returns at once.
    value_m = ramp.GetValue();
    setter_m(value_m);
}

void UI_KivColorRampAdapter::display(double value) {
    if (value == value_m) return;
    value_m = value;
    control_m->SetValue(value);
}

void UI_KivColorRampAdapter::measure(tolvu::extents_t& extents) {
    const std::int32_t along = tolvu::double_to_int32(min_length_m);
    // With the defaults this is 5 + 8 = 13, so a horizontal ramp asks for 100 by 13 and a vertical
    // one for 13 by 100.
    const std::int32_t across = tolvu::double_to_int32(thickness_m + 8);
    extents.horizontal.length = control_m->IsHorizontal() ? along : across;
    extents.vertical.length = control_m->IsHorizontal() ? across : along;
}

void UI_KivColorRampAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

} // namespace qirmirtkiv
