#pragma once

// Binding a widget to its cells through its parameters "bind" (view and controller on one cell),
// "bind_view" (view only) and "bind_controller" (controller only): which key wins, what a literal
// does, and the order of the two halves.
//
// What an adapter offers to be bound (the operations are found by name; each is one non-overloaded
// member, V is the adapter's value type):
//
//     void display(const V& value);                        // the cell's value, cast to V
//     void monitor(const tolvu::typed_setter_t<V>& setter); // keeps the setter, or ignores it
//     void enable(bool enabled);                           // the cell's enabled state
//
// - V is one of double, std::string (8-bit text; the cell holds a string_t), dictionary_t,
//   float_pair_t, the toolkit's button value, or any_regular_t (the value as it comes, and back).
//   display and monitor take the same V. A view-only adapter needs display alone; the controller
//   side needs monitor and enable.
// - display is called at binding time and after every recalculation that changes the cell,
//   including the one that the adapter's own change started: the echo of a user change. The adapter
//   keeps the value it last showed or sent and leaves the control alone when the displayed value
//   equals it, so that a control is set once and never back from its own change.
// - The setter is called from the control's change handler, never from display (a call made while
//   the same setter runs is ignored). It raises what setting the cell, the recalculation or the root
//   behaviour raises; the change handler catches and reports, since an exception must not unwind
//   through a toolkit notification.
// - enable is called at binding time, before monitor, and after the recalculations that concern the
//   cell's enabled state.
// - The bindings hold the adapter by reference; the view holder deletes the adapters before it runs
//   the clean-ups that end the bindings, and nothing recalculates in between.

#include "adapters/ParameterKeys.hpp"
#include "factory/ControllerBinding.hpp"
#include "factory/ViewBinding.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// Binds the adapter by three cell names, any of them empty. Nothing when all three are empty.
/// A non-empty bind name replaces both others. The controller half first: when the controller cell
/// is not empty, bind_cell_enable_and_controller on its binding sheet; then the view half: when the
/// view cell is not empty, bind_cell_view on its own binding sheet with the assemblage_t of the
/// token's view holder. So a widget bound through "bind" has its enabled state and its setter when
/// its display receives the first value. A cell that neither sheet holds raises the model sheet's
/// std::logic_error "Attempt to monitor nonexistent cell: " + name; with a controller cell the error
/// comes from the controller half and the view half is not tried. What was registered before the
/// error stays in the assemblage_t.
template <typename T>
void bind_cell_view_and_controller(T& adapter, const tolvu::dictionary_t& parameters,
                                   const FactoryToken& token, tolvu::name_t bind, tolvu::name_t bind_view,
                                   tolvu::name_t bind_controller) {
    if (bind.empty() && bind_view.empty() && bind_controller.empty()) return;
    tolvu::name_t controller_cell = bind_controller;
    tolvu::name_t view_cell = bind_view;
    if (!bind.empty()) controller_cell = view_cell = bind;
    if (!controller_cell.empty())
        bind_cell_enable_and_controller(adapter, controller_cell, binding_sheet(token, controller_cell),
                                        token, parameters);
    if (!view_cell.empty())
        bind_cell_view(token.holder->GetAssemblage(), view_cell, adapter, binding_sheet(token, view_cell));
}

/// Reads the cell names under the three keys and binds with bind_cell_view_and_controller. A key
/// counts as present whatever its value, but only a name_t value names a cell; any other value (a
/// string, number, bool, array, dictionary or the empty value) is a literal and binds nothing. With
/// none of the keys present the widget stays unbound; nothing is reported.
template <typename T>
void bind_view_and_controller(T& adapter, const tolvu::dictionary_t& parameters, const FactoryToken& token,
                              tolvu::name_t bind_key, tolvu::name_t bind_view_key,
                              tolvu::name_t bind_controller_key) {
    if (!parameters.count(bind_key) && !parameters.count(bind_view_key) &&
        !parameters.count(bind_controller_key))
        return;
    tolvu::name_t bind, bind_view, bind_controller;
    tolvu::get_value(parameters, bind_controller_key, bind_controller);
    tolvu::get_value(parameters, bind_view_key, bind_view);
    tolvu::get_value(parameters, bind_key, bind);
    bind_cell_view_and_controller(adapter, parameters, token, bind, bind_view, bind_controller);
}

/// bind_view_and_controller with the keys "bind", "bind_view" and "bind_controller".
template <typename T>
void bind_view_and_controller(T& adapter, const tolvu::dictionary_t& parameters, const FactoryToken& token) {
    bind_view_and_controller(adapter, parameters, token, keys::bind, keys::bind_view, keys::bind_controller);
}

} // namespace qirmirtkiv
