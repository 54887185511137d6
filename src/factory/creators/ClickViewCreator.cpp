/*
 * Builds the click view in two stages: the shared creation procedure makes and registers the
 * adapter without binding it, then this function gives it its action and, when a cell is named,
 * two subscriptions on the model sheet. One subscription switches the view on and off, the other
 * stores the values that go with a click. Both connections are handed to the holder's assemblage
 * for clean-up, and their callbacks keep a raw pointer to the adapter, so it must outlive them.
 */
#include "factory/creators/ClickViewCreator.hpp"

#include <memory>

#include "adapters/ParameterKeys.hpp"
#include "adapters/standard/UI_KivClickViewAdapter.hpp"
#include "adapters/value/ButtonStates.hpp"
#include "factory/CreatorProcedure.hpp"
#include "hosting/CellAttachment.hpp"
#include "property_model/sheet.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

WidgetNode CreateButtonViewWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                  const FactoryToken& token) {
    const procedure::created_t<UI_KivClickViewAdapter> made = procedure::create_with<UI_KivClickViewAdapter>(
        parameters, parent, token, widget_kind_t::button_view, true,
        [&] { return std::make_unique<UI_KivClickViewAdapter>(name, parameters, parent, token); },
        procedure::no_binding());
    UI_KivClickViewAdapter& adapter = *made.adapter;
    UI_KivViewHolder& holder = *token.holder;
    tolvu::sheet_t& sheet = *token.model_sheet;
    // An absent "bind" gives the empty name, for which both subscriptions below are skipped; the
    // click still gets its action, built with that empty name.
    const name_t bind = get_value_or(parameters, keys::bind, name_t());
    const ButtonState::callback_t action =
        MakeButtonActionBinder(&HandleButtonAction, token.action_handler, &sheet, token.layout_sheet.get(),
                               bind, get_value_or(parameters, keys::bind_output, name_t()),
                               get_value_or(parameters, keys::action, name_t()), &holder.GetRootBehavior());
    adapter.SetAction(action);
    if (!bind.empty()) {
        assemblage_t& assemblage = holder.GetAssemblage();
        assemblage_cleanup_connection(
            assemblage,
            sheet.monitor_invariant_state(bind, [target = &adapter](bool valid) { target->enable(valid); }));
        // The result of contributing_to_outputs is taken once, while the view is being created;
        // later changes of the sheet do not renew this argument.
        assemblage_cleanup_connection(
            assemblage, sheet.monitor_contributing_values(bind, sheet.contributing_to_outputs(),
                                                          [target = &adapter](const dictionary_t& values) {
                                                              target->SetBoundValue(values);
                                                          }));
    }
    return made.node;
}

} // namespace qirmirtkiv
