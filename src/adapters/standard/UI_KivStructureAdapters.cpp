/*
 * Provides the parts of a layout that carry no cell value: a divider line, a box of fixed size,
 * and an element that adds only guides. Their constructors turn the script's numbers into members,
 * and measure answers from those members, not from the control. A repeated layout therefore gets
 * the same answer whatever place did before. The first two own a control that place moves; the
 * guide consumer has none.
 */
#include "adapters/standard/UI_KivStructureAdapters.hpp"

#include <algorithm>
#include <cmath>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

// Divider ----------------------------------------------------------------------------------------

UI_KivDividerAdapter::UI_KivDividerAdapter(name_t name, const dictionary_t& parameters,
                                           const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    name_t orientation;
    tolvu::get_value(parameters, keys::orientation, orientation);
    double value = 0;
    // value is shared by both reads, but each member is assigned only when its key was found, so a
    // missing key keeps that member's default and never picks up the other's number.
    if (tolvu::get_value(parameters, keys::minLength, value)) min_length_m = static_cast<float>(value);
    if (tolvu::get_value(parameters, keys::minThickness, value)) min_thickness_m = static_cast<float>(value);
    // Every orientation but vertical, a missing one included, gives a horizontal divider.
    vertical_m = orientation == names::vertical;
    divider_m = ChooseControl<qirui::ui::UI_Divider>(name, parameters, parent, token, [] {
        return boost::intrusive_ptr<qirui::ui::UI_Divider>(new qirui::ui::UI_Divider());
    });
    AddToParent(parent, divider_m, token);
    // NaturalRect reads vertical_m and both minimum sizes, so it can be called only after they are
    // set above.
    divider_m->UI_SetLocalRectF(NaturalRect());
    RegisterNode(divider_m, token);
    divider_m->UI_Show(true);
    ApplyScaleMatrix(divider_m);
}

UI_KivDividerAdapter::~UI_KivDividerAdapter() = default;

// Length runs along the divider and thickness across it: with length 100 and thickness 2 the
// result is 2 x 100 when vertical and 100 x 2 otherwise.
qirui::ui::RectT<float> UI_KivDividerAdapter::NaturalRect() const {
    return vertical_m ? qirui::ui::RectT<float>{0, 0, min_thickness_m, min_length_m}
                      : qirui::ui::RectT<float>{0, 0, min_length_m, min_thickness_m};
}

void UI_KivDividerAdapter::measure(tolvu::extents_t& extents) {
    const qirui::ui::RectT<float> r = NaturalRect();
    // Rounded up so that a fractional thickness is not cut off: 1.5 asks for 2.
    extents.horizontal.length = qirui::ui::UI_CeilLength(r.width);
    extents.vertical.length = qirui::ui::UI_CeilLength(r.height);
}

void UI_KivDividerAdapter::place(const tolvu::place_data_t& place) {
    divider_m->UI_SetLocalRectF(GetTransformedRect(divider_m, place, false));
}

// Place holder -----------------------------------------------------------------------------------

UI_KivPlaceHolderAdapter::UI_KivPlaceHolderAdapter(name_t name, const dictionary_t& parameters,
                                                   const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    // The control takes unsigned sizes: a negative one is an empty box, not one four billion wide.
    width_box_m = std::max(tolvu::double_to_int32(get_value_or(parameters, keys::width, 0.0)), 0);
    height_box_m = std::max(tolvu::double_to_int32(get_value_or(parameters, keys::height, 0.0)), 0);
    // The lambda makes a box only when the host supplies none. A box from the host is not given
    // these sizes here, yet measure still reports them.
    box_m = ChooseControl<controls::UI_PlaceHolder>(name, parameters, parent, token, [&] {
        return boost::intrusive_ptr<controls::UI_PlaceHolder>(
            new controls::UI_PlaceHolder(static_cast<std::uint32_t>(width_box_m),
                                         static_cast<std::uint32_t>(height_box_m), name_m, alt_m));
    });
    AddToParent(parent, box_m, token);
    box_m->UI_Show(true);
    ApplyScaleMatrix(box_m);
}

UI_KivPlaceHolderAdapter::~UI_KivPlaceHolderAdapter() = default;

void UI_KivPlaceHolderAdapter::measure(tolvu::extents_t& extents) {
    // The sizes are already whole and not negative, so they need no rounding, and no spacing is
    // added.
    extents.horizontal.length = width_box_m;
    extents.vertical.length = height_box_m;
}

void UI_KivPlaceHolderAdapter::place(const tolvu::place_data_t& place) {
    box_m->UI_SetLocalRectF(GetTransformedRect(box_m, place, false));
}

// Guide consumer ---------------------------------------------------------------------------------

UI_KivGuideConsumerAdapter::UI_KivGuideConsumerAdapter(name_t, const dictionary_t& parameters,
                                                       const WidgetNode&, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    // The name and the parent are unused because no control is created; the two counts are all
    // this adapter keeps.
    consume_horizontal_m = tolvu::double_to_int32(get_value_or(parameters, keys::consume_horizontal, 0.0));
    consume_vertical_m = tolvu::double_to_int32(get_value_or(parameters, keys::consume_vertical, 0.0));
}

UI_KivGuideConsumerAdapter::~UI_KivGuideConsumerAdapter() = default;

void UI_KivGuideConsumerAdapter::measure(tolvu::extents_t& extents) {
    // A count of 3 replaces the guide set with three guides at 0, while a count of 0 or less
    // leaves the set as it came. The test also keeps a negative count from the cast, where -1
    // would become the largest size_t. Lengths are not touched.
    if (consume_horizontal_m > 0)
        extents.horizontal.guide_set = tolvu::guide_set_t(static_cast<std::size_t>(consume_horizontal_m), 0);
    if (consume_vertical_m > 0)
        extents.vertical.guide_set = tolvu::guide_set_t(static_cast<std::size_t>(consume_vertical_m), 0);
}

} // namespace qirmirtkiv
