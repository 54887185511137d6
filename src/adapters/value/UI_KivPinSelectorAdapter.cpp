/*
 * Ties a square pin grid to a numeric cell. The constructor makes the control, gives it its first
 * selection and then connects the callback. A user's pick goes through OnSelectionChanged to the
 * setter, and a cell's value comes back through display. Both paths compare with last_selection_m
 * and update it before they act, so a value sent in one direction is not sent back in the other.
 */
#include "adapters/value/UI_KivPinSelectorAdapter.hpp"

#include <cmath>
#include <cstdint>
#include <string>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "qircore/UString.hpp"
#include "qirui/Theme.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::PinSelectorValueType;
using qirui::ui::UI_PinSelector;
using tolvu::dictionary_t;
using tolvu::get_value;
using tolvu::name_t;

UI_KivPinSelectorAdapter::UI_KivPinSelectorAdapter(name_t name, const dictionary_t& parameters,
                                                   const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    std::string type = "PinSelector_NinePinType";
    get_value(parameters, keys::selector_type, type);
    bool large = false;
    get_value(parameters, keys::is_large, large);
    const std::int32_t size_mode = large ? 1 : 0;
    // The type and size mode reach only a control that is newly made; a node supplied by the host
    // keeps its own pins but still gets the rectangle set below.
    control_m = ChooseControl<UI_PinSelector>(name, parameters, parent, token, [&] {
        return boost::intrusive_ptr<UI_PinSelector>(new UI_PinSelector(
            type == names::PinSelector_FourPinType.c_str() ? qirui::ui::kPinSelectorFourPins
                                                           : qirui::ui::kPinSelectorNinePins,
            size_mode));
    });

    // Selected before the callback is connected, so the starting value is not reported as a user's
    // change.
    std::int32_t selection = 0;
    get_value(parameters, keys::value, selection);
    control_m->SetSelection(selection);
    // The first display compares with what the control shows, so a cell's value always reaches it.
    last_selection_m = control_m->GetSelection();
    AddToParent(parent, control_m, token);
    const float side = UI_PinSelector::GetRecommendedSize(size_mode);
    control_m->UI_SetLocalRectF({0, 0, side, side});
    bool focus = true;
    if (get_value(parameters, keys::wants_focus, focus)) control_m->SetWantsKeyboardFocus(focus);
    control_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    ApplyToolTip(control_m);
    HookUpHover(control_m);
    // The lambda holds its own share of the flag and tests it before it touches the adapter.
    // Exceptions from the setter are caught here and reported, so they do not pass into the
    // toolkit.
    control_m->SetSelectionChangedCallback([this, alive = alive_m](PinSelectorValueType) {
        if (!*alive) return;
        try {
            OnSelectionChanged();
        } catch (...) {
            ReportHandlerError(std::current_exception());
        }
    });
    if (!label_text_m.empty()) {
        qircore::UString label = label_text_m;
        LocalizeString(label);
        CreateLabelWithMnemonic(parent, token, label, control_m);
    }
    control_m->UI_Show(true);
    if (set_default_focus_m) ProposeFocus(control_m, token);
    token.holder->InsertControl(identifier_m, control_m);
    ApplyScaleMatrix(control_m);
}

UI_KivPinSelectorAdapter::~UI_KivPinSelectorAdapter() {
    *alive_m = false;
}

void UI_KivPinSelectorAdapter::OnSelectionChanged() {
    const PinSelectorValueType selection = control_m->GetSelection();
    if (selection == last_selection_m) return;
    last_selection_m = selection;
    if (!setter_m) return;
    // A local copy keeps the function alive if the call leads to monitor replacing setter_m.
    const tolvu::typed_setter_t<PinSelectorValueType> setter = setter_m;
    setter(selection);
}

void UI_KivPinSelectorAdapter::display(const tolvu::any_regular_t& value) {
    const auto selection = value.cast<PinSelectorValueType>();
    if (selection == last_selection_m) return;
    // Set before SetSelection: if that call triggers the callback, OnSelectionChanged finds no
    // difference and sends nothing.
    last_selection_m = selection;
    control_m->SetSelection(selection);
}

void UI_KivPinSelectorAdapter::measure(tolvu::extents_t& extents) {
    // Measures the rectangle the control has now: the recommended square at first, then whatever
    // place last gave it.
    const qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
    extents.horizontal.length = tolvu::double_to_int32(std::ceil(r.width));
    extents.vertical.length = tolvu::double_to_int32(std::ceil(r.height));
    CalculateBaselines(extents, r, qirui::ui::GetFontSize(0));
    if (!HasLabel()) extents.horizontal.guide_set.push_back(static_cast<std::int32_t>(r.x));
}

void UI_KivPinSelectorAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

} // namespace qirmirtkiv
