/*
 * Builds a toolkit button group from the widget's parameters and lets the layout size it. The
 * constructor obtains the control, gives it its preferred size and registers it; after that
 * measure reports the size wanted and place applies the one granted. No cell value passes through
 * the adapter.
 */
#include "adapters/standard/UI_KivButtonGroupAdapter.hpp"

#include <cmath>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "hosting/FactoryToken.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_ButtonGroup;
using tolvu::name_t;

UI_KivButtonGroupAdapter::UI_KivButtonGroupAdapter(name_t name, const tolvu::dictionary_t& parameters,
                                                   const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    // These defaults stand when a parameter is absent: children of 21 x 17 and no border.
    bool show_border = false;
    double child_width = 21;
    double child_height = 17;
    if (auto f = parameters.find(keys::show_border); f != parameters.end()) f->second.cast(show_border);
    if (auto f = parameters.find(keys::child_width); f != parameters.end()) f->second.cast(child_width);
    if (auto f = parameters.find(keys::child_height); f != parameters.end()) f->second.cast(child_height);
    // The child size and the border reach the group only through its constructor, so they have no
    // effect on a control that ChooseControl takes from elsewhere.
    control_m = ChooseControl<UI_ButtonGroup>(name, parameters, parent, token, [&] {
        return boost::intrusive_ptr<UI_ButtonGroup>(new UI_ButtonGroup(
            static_cast<float>(child_width), static_cast<float>(child_height), show_border));
    });
    control_m->UI_SetLocalRectF(
        {0, 0, static_cast<float>(preferred_width_m), static_cast<float>(preferred_height_m)});
    RegisterControl(control_m, parent, token);
}

UI_KivButtonGroupAdapter::~UI_KivButtonGroupAdapter() = default;

void UI_KivButtonGroupAdapter::measure(tolvu::extents_t& extents) {
    qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
    ApplySpacing(r);
    // Rounded up after spacing, so 63.2 gives 64. The plain cast needs a side that fits an int32.
    extents.horizontal.length = static_cast<std::int32_t>(std::ceil(r.width));
    extents.vertical.length = static_cast<std::int32_t>(std::ceil(r.height));
}

void UI_KivButtonGroupAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

} // namespace qirmirtkiv
