/*
 * Connects a button's states to the property model in both directions. BindButtonState subscribes
 * the adapter to a state's cell, so value, validity and contributing values flow to the button.
 * For a click, MakeButtonActionBinder packs the sheets and names into a callback, and
 * HandleButtonAction is a handler of the matching form that either writes an output cell or calls
 * the action handler. The modifier mask tells the adapter which of its states a value belongs to.
 */
#include "adapters/value/ButtonStates.hpp"

#include <boost/signals2/connection.hpp>

#include "adapters/ParameterKeys.hpp"
#include "adapters/value/UI_KivButtonAdapter.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/assemblage.hpp"
#include "property_model/sheet.hpp"

namespace qirmirtkiv {

using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::sheet_t;

void display_compositor_t::display(const any_regular_t& value) {
    adapter->SetStateValue(modifier_set, value);
}

void HandleButtonAction(action_handler_t callback, sheet_t* modelSheet, sheet_t* layoutSheet, name_t bind,
                        name_t bindOutput, name_t action, const any_regular_t& value,
                        const dictionary_t& contributing, tolvu::behavior_t* rootBehavior) {
    if (!bindOutput.empty()) {
        // The layout sheet wins when both sheets have the cell. Otherwise the model sheet is used,
        // and it must not be null on this path.
        sheet_t& sheet = layoutSheet && SheetHasCell(*layoutSheet, bindOutput) ? *layoutSheet : *modelSheet;
        set_cell_and_update(sheet, bindOutput, value);
        // Runs after the cell is updated, so the behavior sees the new value. The return then
        // keeps an output binding from also calling the action handler.
        if (rootBehavior) rootBehavior->run();
        return;
    }
    if (!callback) return;
    // An action without a bound cell gets the bare value; one with a cell gets a dictionary, so
    // handlers must expect both forms.
    if (bind.empty()) {
        callback(action, value);
        return;
    }
    dictionary_t payload;
    payload[keys::value] = value;
    payload[keys::contributing] = any_regular_t(contributing);
    // Without a layout sheet the entry is still present, as an empty dictionary.
    payload[keys::layout_state] =
        any_regular_t(layoutSheet ? layoutSheet->contributing_to_outputs() : dictionary_t());
    callback(action, any_regular_t(payload));
}

ButtonState::callback_t MakeButtonActionBinder(const button_action_function_t& function,
                                               const action_handler_t& callback, sheet_t* modelSheet,
                                               sheet_t* layoutSheet, name_t bind, name_t bindOutput,
                                               name_t action, tolvu::behavior_t* rootBehavior) {
    // The function, the callback and the names are copied, but the sheets and the behavior are
    // held as plain pointers and must outlive the returned callback.
    return [function, callback, modelSheet, layoutSheet, bind, bindOutput, action,
            rootBehavior](const any_regular_t& value, const dictionary_t& contributing) {
        function(callback, modelSheet, layoutSheet, bind, bindOutput, action, value, contributing,
                 rootBehavior);
    };
}

void BindButtonState(UI_KivButtonAdapter& adapter, sheet_t& modelSheet, UI_KivViewHolder& holder,
                     const ButtonState& state) {
    if (state.bind.empty()) return;
    assemblage_t& assemblage = holder.GetAssemblage();
    // The assemblage owns the compositor, and the value subscription below uses it through a plain
    // pointer.
    auto* compositor = new display_compositor_t{&adapter, state.modifier_mask};
    assemblage.push_back([compositor] { delete compositor; });
    const name_t cell = state.bind;
    // Ties each connection to the assemblage, which disconnects it. The subscriptions point at the
    // adapter, so it must live until then.
    const auto keep = [&assemblage](boost::signals2::connection connection) {
        assemblage.push_back([connection]() mutable { connection.disconnect(); });
    };
    // An adapter immune to invariants gets no subscription here, so the cell's validity does not
    // enable or disable it.
    if (!adapter.IsInvariantImmune())
        keep(modelSheet.monitor_invariant_state(cell,
                                                [target = &adapter](bool valid) { target->enable(valid); }));
    keep(modelSheet.monitor_cell_value(
        cell, [compositor](const any_regular_t& value) { compositor->display(value); }));
    keep(modelSheet.monitor_contributing_values(
        cell, modelSheet.contributing_to_outputs(),
        [target = &adapter, set = state.modifier_mask](const dictionary_t& values) {
            target->SetContributing(set, values);
        }));
}

} // namespace qirmirtkiv
