#pragma once

// What a button state does: the action of a press (a cell written, or the host's action handler called
// with the action and the value), the binder that makes that action a state's callback, and the binding
// of a state to its "bind" cell (the cell's value, its invariant state and its contributing values).
// Buttons, button views and popup menu entries run their actions through HandleButtonAction.

#include <boost/function.hpp>

#include "adapters/WidgetParameterReaders.hpp"
#include "hosting/FactoryToken.hpp"
#include "property_model/behavior.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace tolvu {
class sheet_t;
}

namespace qirmirtkiv {

class UI_KivButtonAdapter;
class UI_KivViewHolder;

/// The view through which a state's "bind" cell reaches the button: the adapter and the state's own
/// modifier mask, which selects the state that the value goes to.
struct display_compositor_t {
    UI_KivButtonAdapter* adapter;
    tolvu::modifiers_t modifier_set;

    /// Gives the value to the state selected by the modifier set (when it differs from its value).
    void display(const tolvu::any_regular_t& value);
};

/// Runs the action of a press:
/// - with `bindOutput`: writes the value into that cell, of the layout sheet when it has the cell as
///   an input and as a monitorable cell, else of the model sheet, recalculates that sheet and runs
///   `rootBehavior` (when not null), as every setter of a cell does; the host hears nothing;
/// - else, with a callback: callback(action, value) without `bind`, and with `bind`
///   callback(action, {"value": value, "contributing": contributing, "layout_state": the layout
///   sheet's contributing_to_outputs}).
/// A cell neither sheet can set raises the sheet's std::logic_error "input cell ... does not exist.".
void HandleButtonAction(action_handler_t callback, tolvu::sheet_t* modelSheet, tolvu::sheet_t* layoutSheet,
                        tolvu::name_t bind, tolvu::name_t bindOutput, tolvu::name_t action,
                        const tolvu::any_regular_t& value, const tolvu::dictionary_t& contributing,
                        tolvu::behavior_t* rootBehavior);

/// The shape of HandleButtonAction, the function a bound action calls.
using button_action_function_t = boost::function<void(
    action_handler_t, tolvu::sheet_t*, tolvu::sheet_t*, tolvu::name_t, tolvu::name_t, tolvu::name_t,
    const tolvu::any_regular_t&, const tolvu::dictionary_t&, tolvu::behavior_t*)>;

/// A state's callback: calls `function` with copies of the action handler (taken now: a handler set
/// later does not reach it), the two sheets and the root behaviour (not owned; they outlive the view's
/// widgets), the three names, and the value and contributing values it is called with.
ButtonState::callback_t MakeButtonActionBinder(const button_action_function_t& function,
                                               const action_handler_t& callback, tolvu::sheet_t* modelSheet,
                                               tolvu::sheet_t* layoutSheet, tolvu::name_t bind,
                                               tolvu::name_t bindOutput, tolvu::name_t action,
                                               tolvu::behavior_t* rootBehavior);

/// Binds `state` to its "bind" cell of the model sheet; nothing without "bind". The state selected by
/// the state's modifier mask then carries the cell's value and its contributing values, and unless the
/// adapter is invariant immune the control is disabled while the cell's invariants fail. Everything
/// made goes into the view's clean-ups. A cell the model sheet cannot monitor raises
/// "Attempt to monitor nonexistent cell: " and the name.
void BindButtonState(UI_KivButtonAdapter& adapter, tolvu::sheet_t& modelSheet, UI_KivViewHolder& holder,
                     const ButtonState& state);

} // namespace qirmirtkiv
