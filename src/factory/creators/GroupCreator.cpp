/*
 * Builds a group box and then at most one header widget that has the group's node as its parent.
 * CreateGroupWidget creates the group first, works out the kind and parameters of the header, lets
 * MakeGroupHeader pick the adapter class and gives the resulting placeable to the group. A header
 * text is evaluated only to learn which kind it calls and with which arguments; the widget itself
 * is made after the evaluation has ended.
 */
#include "factory/creators/GroupCreator.hpp"

#include <sstream>
#include <string>

#include "adapters/ParameterKeys.hpp"
#include "adapters/standard/UI_KivCheckboxAdapter.hpp"
#include "adapters/standard/UI_KivDisplayTextAdapter.hpp"
#include "adapters/standard/UI_KivGroupBoxAdapter.hpp"
#include "adapters/standard/UI_KivRadioButtonAdapter.hpp"
#include "adapters/value/UI_KivButtonBarAdapter.hpp"
#include "adapters/value/UI_KivPopupAdapter.hpp"
#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "factory/CreatorProcedure.hpp"

namespace qirmirtkiv {

using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

using placeable_ptr = std::unique_ptr<tolvu::poly<tolvu::placeable>>;

// Splits the ownership: the view holder gets the adapter, the caller gets a placeable wrapper made
// from the same pointer, so the wrapper must not be used once the adapter is deleted. `Bound` is
// false for the display text, whose adapter then needs no binding interface at all.
template <typename Adapter, bool Bound>
placeable_ptr MakeHeader(name_t kind, const dictionary_t& parameters, const WidgetNode& group,
                         const FactoryToken& token) {
    auto owned = std::make_unique<Adapter>(kind, parameters, group, token);
    Adapter* adapter = owned.get();
    // Allocated while `owned` still holds the adapter, so an exception here frees it.
    placeable_ptr wrapper = std::make_unique<tolvu::poly<tolvu::placeable>>(adapter);
    token.holder->InsertAdapter(owned.release());
    if constexpr (Bound) procedure::view_or_standard_binding()(*adapter, parameters, token);
    return wrapper;
}

} // namespace

placeable_ptr MakeGroupHeader(name_t kind, const dictionary_t& parameters, const WidgetNode& group,
                              const FactoryToken& token) {
    if (kind == names::checkbox)
        return MakeHeader<UI_KivCheckboxAdapter, true>(kind, parameters, group, token);
    if (kind == names::radio_button)
        return MakeHeader<UI_KivRadioButtonAdapter, true>(kind, parameters, group, token);
    // Always the plain popup, even when its first item has an image.
    if (kind == names::popup) return MakeHeader<UI_KivPopupAdapter, true>(kind, parameters, group, token);
    if (kind == names::button_bar)
        return MakeHeader<UI_KivButtonBarAdapter, true>(kind, parameters, group, token);
    if (kind == names::display_text)
        return MakeHeader<UI_KivDisplayTextAdapter, false>(kind, parameters, group, token);
    return nullptr;
}

WidgetNode CreateGroupWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                             const FactoryToken& token) {
    const procedure::created_t<UI_KivGroupBoxAdapter> made = procedure::create_with(
        procedure::recipe_t<UI_KivGroupBoxAdapter>{
            .kind = widget_kind_t::group, .container = true, .bind = procedure::no_binding()},
        name, parameters, parent, token);
    UI_KivGroupBoxAdapter& group = *made.adapter;

    std::string header;
    tolvu::get_value(parameters, keys::header, header);
    // An absent "header" and an empty text are treated alike: both fall back to the group's name,
    // and without a name the bare group is returned.
    if (header.empty()) {
        const auto found = parameters.find(keys::name);
        if (found == parameters.end()) return made.node;
        dictionary_t header_parameters;
        header_parameters[keys::value] = found->second;
        header_parameters[keys::dialog_resize] = any_regular_t(names::always);
        group.SetHeader(MakeGroupHeader(names::display_text, header_parameters, made.node, token),
                        header_parameters);
        return made.node;
    }

    std::istringstream text(header);
    // Errors in the header text are reported under the label "inlined" in place of a file name.
    tolvu::expression_parser_t parser(text, tolvu::line_position_t("inlined", 0));
    tolvu::array_t expression;
    parser.require_expression(expression);
    tolvu::virtual_machine_t machine;
    // For checkbox(name: "On", bind: @on) this is called with the name checkbox and a dictionary
    // of the two arguments. The group keeps both, and the code after the evaluation reads them
    // back through GetHeaderKind and GetHeaderParameters.
    machine.set_dictionary_function_lookup([&group](name_t function, const dictionary_t& arguments) {
        return group.SetHeaderView(function, arguments);
    });
    machine.evaluate(expression);
    // An expression such as 5 evaluates without calling a function, so there are no header
    // parameters and the group stays without a header.
    if (!group.GetHeaderParameters()) return made.node;
    // A copy, so that the dictionary handed to SetHeader is not the one the group itself stores.
    const dictionary_t header_parameters = *group.GetHeaderParameters();
    group.SetHeader(MakeGroupHeader(group.GetHeaderKind(), header_parameters, made.node, token),
                    header_parameters);
    return made.node;
}

} // namespace qirmirtkiv
