/*
 * Makes the whole area of a container view clickable. The constructor reads the parameters,
 * obtains the control, subscribes Clicked to its change message and registers it. Clicked then
 * hands the stored value and the latest bound values to the action. The action arrives later
 * through SetAction, and a click before that does nothing.
 */
#include "adapters/standard/UI_KivClickViewAdapter.hpp"

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"

namespace qirmirtkiv {

using controls::UI_ClickView;
using tolvu::dictionary_t;
using tolvu::name_t;

UI_KivClickViewAdapter::UI_KivClickViewAdapter(name_t name, const dictionary_t& parameters,
                                               const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    tolvu::get_value(parameters, keys::value, value_m);
    bool menu_item = false;
    tolvu::get_value(parameters, keys::menu_item, menu_item);
    control_m = ChooseControl<UI_ClickView>(name, parameters, parent, token, [] {
        return boost::intrusive_ptr<UI_ClickView>(new UI_ClickView());
    });
    control_m->SetNotificationOnMouseUp(menu_item);
    bool flag = false;
    // A missing key calls neither setter, so absent and false are different cases.
    if (tolvu::get_value(parameters, keys::show_border, flag)) {
        if (flag)
            control_m->SetDisplayBorderAlways(true);
        else
            control_m->SetDisplayBorderNever(true);
    }
    if (tolvu::get_value(parameters, keys::show_highlight, flag)) control_m->SetShowHighlight(flag);
    control_m->SetWantsKeyboardFocus(wants_focus_m);
    click_handler_m = MakeChangeHandler([this](qirui::ui::MessageT<qirui::ui::UI_Node>*) { Clicked(); });
    control_m->NotifyWhenChanged(click_handler_m);
    RegisterControl(control_m, parent, token);
}

UI_KivClickViewAdapter::~UI_KivClickViewAdapter() {
    // The handler captures this, while the control is reference counted and can outlive the
    // adapter.
    if (click_handler_m) click_handler_m->clear();
}

void UI_KivClickViewAdapter::Clicked() {
    // The action receives a copy, so calling SetBoundValue from inside it cannot alter the
    // dictionary it is reading.
    if (action_m) action_m(value_m, dictionary_t(bound_m));
}

void UI_KivClickViewAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

} // namespace qirmirtkiv
