/*
 * Shows a link symbol whose on and off states stand for two arbitrary cell values. display
 * compares the cell's value with value_on_m to choose the state, and Changed translates the state
 * back and sends it to the setter; they share last_value_m, so an echoed value is ignored. measure
 * publishes vertical guides for the spanned controls, and place turns the guides it is given into
 * the link's ticks and height.
 */
#include "adapters/standard/UI_KivControlLinkAdapter.hpp"

#include <algorithm>
#include <vector>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "controls/ControlSupport.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using controls::UI_ControlLink;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

UI_KivControlLinkAdapter::UI_KivControlLinkAdapter(name_t name, const dictionary_t& parameters,
                                                   const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    control_m = ChooseControl<UI_ControlLink>(name, parameters, parent, token, [] {
        return boost::intrusive_ptr<UI_ControlLink>(new UI_ControlLink());
    });
    const bool bound = parameters.count(keys::bind) != 0;
    tolvu::get_value(parameters, keys::value_on, value_on_m);
    tolvu::get_value(parameters, keys::value_off, value_off_m);
    double count = 0;
    if (tolvu::get_value(parameters, keys::count, count)) count_m = tolvu::double_to_int32(count);

    AddToParent(parent, control_m, token);
    // measure reads the control's rectangle back, so this one provides the link's size before the
    // first placement.
    control_m->UI_SetLocalRectF({0, 0, 25, 20});
    RegisterNode(control_m, token);
    ApplyToolTip(control_m);
    HookUpHover(control_m);
    control_m->SaveToolTip();
    control_m->SetBound(bound);
    if (bound) {
        change_handler_m =
            MakeChangeHandler([this](qirui::ui::MessageT<qirui::ui::UI_Node>* m) { Changed(m); });
        control_m->NotifyWhenChanged(change_handler_m);
    }
    control_m->UI_Show(true);
    ApplyScaleMatrix(control_m);
}

UI_KivControlLinkAdapter::~UI_KivControlLinkAdapter() {
    // The handler exists only for a link that was made with "bind", hence the test.
    if (change_handler_m) change_handler_m->clear();
}

void UI_KivControlLinkAdapter::Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    UI_ControlLink& link = controls::CheckedNodeCast<UI_ControlLink>(message->GetNode());
    if (!setter_m) return;
    // Any state other than on sends value_off_m.
    last_value_m = link.GetValue() == qirui::ui::kButtonValueOn ? value_on_m : value_off_m;
    setter_m(last_value_m);
}

void UI_KivControlLinkAdapter::display(const any_regular_t& value) {
    if (value == last_value_m) return;
    last_value_m = value;
    control_m->SetValue(last_value_m == value_on_m ? qirui::ui::kButtonValueOn : qirui::ui::kButtonValueOff);
}

void UI_KivControlLinkAdapter::measure(tolvu::extents_t& extents) {
    const qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
    extents.horizontal.length = qirui::ui::UI_CeilLength(r.width);
    extents.vertical.length = qirui::ui::UI_CeilLength(r.height);
    // A count of 3 and a height of 20 add the guides 1, 20 and 20; a count of 0 or 1 adds none.
    if (count_m > 1) {
        extents.vertical.guide_set.push_back(1);
        for (std::int32_t i = 1; i < count_m; ++i)
            extents.vertical.guide_set.push_back(extents.vertical.length);
    }
}

void UI_KivControlLinkAdapter::place(const tolvu::place_data_t& place) {
    qirui::ui::RectT<float> r = GetTransformedRect(control_m, place, false);
    const auto& guides = place.vertical.guide_set;
    if (!guides.empty()) {
        // max_element returns the first of equal maxima, so the guides 1, 40, 90, 90 give the
        // ticks 1, 40, 90 and a height of 90. Stepping one past it is valid because the list is
        // not empty here.
        const auto greatest = std::max_element(guides.begin(), guides.end());
        const std::vector<std::int32_t> ticks(guides.begin(), greatest + 1);
        r.height = static_cast<float>(*greatest);
        control_m->SetGuides(ticks);
    }
    control_m->UI_SetLocalRectF(r);
}

} // namespace qirmirtkiv
