/*
 * Connects an angle dial to a numeric cell. The constructor configures the control, attaches the
 * optional range cell and installs the change handler; from then on display carries the cell's
 * value to the dial, and OnAnglePickerChanged carries finished user changes to the setter given by
 * monitor. Both directions share last_value_m, which stops a value from being shown or sent twice
 * in a row. In layout, measure must settle the control's size before place, which reads that size
 * back from the control.
 */
#include "adapters/value/UI_KivAnglePickerAdapter.hpp"

#include <cmath>
#include <cstdint>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "controls/ControlSupport.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "qircore/UString.hpp"
#include "qirui/Theme.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_AnglePicker;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::get_value;
using tolvu::name_t;

bool IsFinishedAngleChange(const qirui::ui::MessageT<qirui::ui::UI_Node>& message) {
    if (const auto* number =
            dynamic_cast<const qirui::ui::UI_InteractiveNumberEditControlChangedMessage*>(&message)) {
        // A number message of another change type is not rejected here; it still goes on to the
        // stage test below.
        const std::int32_t type = number->GetChangeType();
        if (type == qirui::ui::kNumberEditChangeEntered || type == qirui::ui::kNumberEditChangeStep)
            return true;
    }
    const auto* step = dynamic_cast<const qirui::ui::UI_InteractiveControlChangedMessage*>(&message);
    // A message of neither kind leaves the pointer null and counts as unfinished.
    return step && step->GetChangeMessage() == qirui::ui::kInteractiveChangeFinish;
}

UI_KivAnglePickerAdapter::UI_KivAnglePickerAdapter(name_t name, const dictionary_t& parameters,
                                                   const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    control_m = ChooseControl<UI_AnglePicker>(name, parameters, parent, token, [] {
        return boost::intrusive_ptr<UI_AnglePicker>(new UI_AnglePicker());
    });
    // This matches the initial 0 of last_value_m: a first display(0) returns early, so the dial
    // must already show 0.
    control_m->SetValue(0.0);
    AddToParent(parent, control_m, token);
    control_m->UI_SetLocalRectF({0, 0, 36, 36});
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    control_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    ApplyToolTip(control_m);
    HookUpHover(control_m);

    bool edit_box = false;
    if (get_value(parameters, keys::show_editbox, edit_box) && edit_box) control_m->ShowEditBox(false);
    if (const auto found = parameters.find(keys::value_range); found != parameters.end()) {
        // A name is taken as a cell to follow and a dictionary as a fixed range; a value of
        // another type is ignored without an error.
        if (found->second.holds<name_t>()) {
            const name_t cell = found->second.cast<name_t>();
            attach_function_view<any_regular_t>(token.holder->GetAssemblage(), binding_sheet(token, cell),
                                                cell, [this, alive = alive_m](const any_regular_t& range) {
                                                    // The lambda holds its own share of the flag, so the
                                                    // flag can still be read after the adapter is gone,
                                                    // and it must be tested before anything is reached
                                                    // through this.
                                                    if (*alive) ApplyValueRange(range);
                                                });
        } else if (found->second.holds<dictionary_t>()) {
            ApplyValueRange(found->second);
        }
    }
    // The variable starts with the default, which stays in force when the parameter is absent.
    bool counter_clockwise = true;
    get_value(parameters, keys::counter_clockwise, counter_clockwise);
    control_m->SetRotationDirection(counter_clockwise);
    double origin = 0;
    get_value(parameters, keys::origin, origin);
    control_m->SetOrigin(origin);
    // The handler is installed after the value, direction and origin are set, so that set-up
    // cannot reach OnAnglePickerChanged.
    control_m->NotifyWhenChangedInteractively(
        MakeChangeHandler([this, alive = alive_m](qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
            if (*alive) OnAnglePickerChanged(message);
        }));
    control_m->UI_Show(true);
    if (set_default_focus_m) ProposeFocus(control_m, token);
    token.holder->InsertControl(identifier_m, control_m);
    ApplyScaleMatrix(control_m);
    // The label falls back to the view's name, and this has to happen before the label is created
    // from the text.
    if (label_text_m.empty()) label_text_m = name_m;
    CreateLabelWithMnemonic(parent, token, label_text_m, control_m);
}

// Clearing the shared flag turns the callbacks still held by the control or the assemblage into
// no-ops.
UI_KivAnglePickerAdapter::~UI_KivAnglePickerAdapter() {
    *alive_m = false;
}

void UI_KivAnglePickerAdapter::ApplyValueRange(const any_regular_t& range) {
    const dictionary_t limits = range.cast<dictionary_t>();
    double minimum = 0, maximum = 0;
    // Both bounds are read before the control is touched, so an incomplete dictionary never
    // applies half a range.
    if (!get_value(limits, keys::min_value, minimum)) return;
    if (!get_value(limits, keys::max_value, maximum)) return;
    control_m->SetValueRange(minimum, maximum);
}

void UI_KivAnglePickerAdapter::OnAnglePickerChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    const UI_AnglePicker& picker = controls::CheckedNodeCast<UI_AnglePicker>(message->GetNode());
    const double value = picker.GetValue();
    // A drag reaches the cell once, when it ends.
    if (!IsFinishedAngleChange(*message) || value == last_value_m) return;
    // The value is recorded before the setter runs, so when the cell reports the same value back,
    // display returns early and leaves the dial alone.
    last_value_m = value;
    if (!setter_m) return;
    // The local copy keeps the callable alive if the call leads to monitor replacing setter_m or
    // to the adapter's destruction; no member is used after it.
    const tolvu::typed_setter_t<double> setter = setter_m;
    setter(value);
}

void UI_KivAnglePickerAdapter::display(double value) {
    if (value == last_value_m) return;
    last_value_m = value;
    control_m->SetValue(value);
}

void UI_KivAnglePickerAdapter::measure(tolvu::extents_t& extents) {
    const qirui::ui::RectT<float> own = control_m->UI_GetLocalRectF(false);
    // Taking the smaller side keeps repeated measuring stable: once the control has been widened
    // to, say, 80 by 36, the next pass starts again from 36.
    const std::int32_t side =
        std::min(tolvu::double_to_int32(std::ceil(own.width)), tolvu::double_to_int32(std::ceil(own.height)));
    extents.horizontal.length = side;
    extents.vertical.length = side;
    int width = side;
    // Measure takes the width by reference and may enlarge it for the number field; the height
    // stays at the square's side.
    control_m->Measure(width);
    extents.horizontal.length = width;
    const qirui::ui::RectT<float> at = control_m->UI_GetLocalRectF(true);
    const qirui::ui::RectT<float> r{at.x, at.y, static_cast<float>(extents.horizontal.length),
                                    static_cast<float>(extents.vertical.length)};
    // The measured size is stored in the control at its current position, because place takes the
    // width and height from there.
    control_m->UI_SetLocalRectF(r);
    CalculateBaselines(
        extents, r,
        control_m->UI_GetCurrentTheme()->GetFontSize(qirui::ui::UI_ControlView::DefaultTextSizeId()));
}

void UI_KivAnglePickerAdapter::place(const tolvu::place_data_t& place) {
    const qirui::ui::RectT<float> own = control_m->UI_GetLocalRectF(false);
    const std::int32_t width = tolvu::double_to_int32(own.width);
    const std::int32_t height = tolvu::double_to_int32(own.height);
    // The label is centred on the picker's height: its baseline's row moves by the picker's half
    // height less the label's half height.
    tolvu::place_data_t label = place;
    // The label gets the picker's height, not the height of the slot that the layout offers.
    label.vertical.length = height;
    // With a picker height of 36, a label height of 14, a label baseline of 11 and a guide at 20,
    // the shift is 18 - 7 - (20 - 11) = 2. Without a guide the label keeps its position.
    if (!place.vertical.guide_set.empty())
        label.vertical.position +=
            height / 2 - label_height_m / 2 - (place.vertical.guide_set[0] - label_baseline_m);
    // The returned column is the horizontal room the label takes, and the picker is moved right by
    // it below.
    const long column = PlaceLabel(label);

    // The picker starts from the original placement, so the label's vertical shift does not carry
    // over to it.
    tolvu::place_data_t picker = place;
    picker.horizontal.length = width;
    picker.vertical.length = height;
    picker.horizontal.position += static_cast<std::int32_t>(column);
    control_m->place(picker);
    control_m->PostPlace();
}

} // namespace qirmirtkiv
