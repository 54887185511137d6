/*
 * Binds three kinds of two-state picture button to a cell in both directions. A click goes through
 * the change handler to Changed, which records the new value and hands it to the setter given to
 * monitor. A cell value arrives in display, which records it and sets the control. Because both
 * sides share that record, a value just sent is not applied again when the cell reports it back. A
 * constructor has to call Attach before any step that uses control_m.
 */
#include "adapters/standard/UI_KivStateButtonAdapters.hpp"

#include <cmath>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "controls/ControlSupport.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_ControlParts.hpp"

namespace qirmirtkiv {

using qirui::ui::kButtonValueOff;
using qirui::ui::kButtonValueOn;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

qirui::ui::RectT<float> ImageRectOf(const qirui::ui::UI_Button& button) {
    const qirui::ui::RectT<std::int32_t> r = button.GetImageRect();
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
            static_cast<float>(r.height)};
}

} // namespace

// Link button ------------------------------------------------------------------------------------

UI_KivLinkButtonAdapter::UI_KivLinkButtonAdapter(name_t name, const dictionary_t& parameters,
                                                 const WidgetNode& parent, const FactoryToken& token)
    : UI_KivStateButtonAdapter(parameters, token) {
    // Both values are read before Connect, so the handler has them from the first change message
    // on.
    tolvu::get_value(parameters, keys::value_on, value_on_m);
    tolvu::get_value(parameters, keys::value_off, value_off_m);
    Attach(name, parameters, parent, token);
    AddToParent(parent, control_m, token);
    // The button starts with the rectangle of its picture, and measure reports that one until
    // place sets another.
    control_m->UI_SetLocalRectF(ImageRectOf(*control_m));
    Connect(token, [this](qirui::ui::MessageT<qirui::ui::UI_Node>* m) { Changed(m); });
    Finish();
}

UI_KivLinkButtonAdapter::~UI_KivLinkButtonAdapter() = default;

// The cast comes before the setter test, so a message from the wrong class of node is an error
// even while nothing monitors the button.
void UI_KivLinkButtonAdapter::Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    auto& button = controls::CheckedNodeCast<qirui::ui::UI_LinkButton>(message->GetNode());
    if (!setter_m) return;
    // Recorded before the setter runs: if the setter leads straight back into display, the value
    // is already known there and the control is left alone.
    last_value_m = button.GetValue() == kButtonValueOn ? value_on_m : value_off_m;
    setter_m(last_value_m);
}

// Whatever differs from value_on shows as off, not just value_off: with value_on 1 and value_off
// 0, a 7 turns the link off. last_value_m begins empty, so an empty first value leaves the control
// as it was built.
void UI_KivLinkButtonAdapter::display(const any_regular_t& value) {
    if (value == last_value_m) return;
    last_value_m = value;
    control_m->SetValue(last_value_m == value_on_m ? kButtonValueOn : kButtonValueOff);
}

void UI_KivLinkButtonAdapter::measure(tolvu::extents_t& extents) {
    MeasureRect(extents, control_m->UI_GetLocalRectF(false));
}

// Lock button ------------------------------------------------------------------------------------

UI_KivLockButtonAdapter::UI_KivLockButtonAdapter(name_t name, const dictionary_t& parameters,
                                                 const WidgetNode& parent, const FactoryToken& token)
    : UI_KivStateButtonAdapter(parameters, token) {
    Attach(name, parameters, parent, token);
    AddToParent(parent, control_m, token);
    control_m->UI_SetLocalRectF(ImageRectOf(*control_m));
    Connect(token, [this](qirui::ui::MessageT<qirui::ui::UI_Node>* m) { Changed(m); });
    Finish();
}

UI_KivLockButtonAdapter::~UI_KivLockButtonAdapter() = default;

void UI_KivLockButtonAdapter::Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    auto& button = controls::CheckedNodeCast<qirui::ui::UI_LockButton>(message->GetNode());
    // The state is kept even without a setter, so display can compare against what the control
    // really shows.
    state_m = button.GetValue();
    if (setter_m) setter_m(*state_m);
}

void UI_KivLockButtonAdapter::display(const qirui::ui::ButtonValue& value) {
    // The optional holds nothing until the first value or change message, so no default state can
    // be mistaken for one already shown.
    if (state_m && *state_m == value) return;
    state_m = value;
    control_m->SetValue(value);
}

void UI_KivLockButtonAdapter::measure(tolvu::extents_t& extents) {
    MeasureRect(extents, control_m->UI_GetLocalRectF(false));
}

// Disclosure triangle ----------------------------------------------------------------------------

UI_KivDisclosureTriangleAdapter::UI_KivDisclosureTriangleAdapter(name_t name, const dictionary_t& parameters,
                                                                 const WidgetNode& parent,
                                                                 const FactoryToken& token)
    : UI_KivStateButtonAdapter(parameters, token) {
    tolvu::get_value(parameters, keys::value_on, value_on_m);
    name_t placement;
    tolvu::get_value(parameters, keys::text_placement, placement);
    Attach(name, parameters, parent, token);
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    AddToParent(parent, control_m, token);
    control_m->SetImageAndTextAlignment(0);
    // Only "left" changes the style; with another placement, or none, the control keeps the style
    // it came with.
    if (placement == names::left)
        control_m->SetStyle(qirui::ui::UI_DisclosureTriangleButton::kDisclosureTextLeft);
    Connect(token, [this](qirui::ui::MessageT<qirui::ui::UI_Node>* m) { Changed(m); });
    if (!name_m.empty()) {
        // name_m is replaced by the processed text because measure sizes the triangle from it; the
        // measured text and the shown text must be the same.
        name_m = control_m->UI_ProcessStringAndSetMnemonic(name_m);
        control_m->SetLabelText(name_m);
    }
    Finish();
}

UI_KivDisclosureTriangleAdapter::~UI_KivDisclosureTriangleAdapter() = default;

void UI_KivDisclosureTriangleAdapter::Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    auto& button = controls::CheckedNodeCast<qirui::ui::UI_DisclosureTriangleButton>(message->GetNode());
    if (!setter_m) return;
    // There is no value_off here: closing sends the empty value.
    last_value_m = button.GetValue() == kButtonValueOn ? value_on_m : any_regular_t();
    setter_m(last_value_m);
}

void UI_KivDisclosureTriangleAdapter::display(const any_regular_t& value) {
    if (value == last_value_m) return;
    last_value_m = value;
    control_m->SetValue(last_value_m == value_on_m ? kButtonValueOn : kButtonValueOff);
}

void UI_KivDisclosureTriangleAdapter::measure(tolvu::extents_t& extents) {
    // The size is worked out from the picture, the text and the spacing, not from the control's
    // rectangle, so an earlier place does not affect it.
    const qirui::ui::PointT<float> s = qirui::ui::UI_PictureTextButton::UI_GetRecommendedSize(
        control_m->UI_GetDrawSupplier(), control_m->GetImageInButton(), name_m,
        qirui::ui::UI_ControlView::DefaultTextSize(), qirui::ui::UI_PictureTextButton::GetDefaultSpacing(),
        qircore::UString());
    MeasureRect(extents, {0, 0, s.x, s.y});
}

} // namespace qirmirtkiv
