#pragma once

// The generic layer of the cell binding: attaching a view or a controller to one cell of a sheet, the
// setter a controller receives, and the rule that picks which of a view's two sheets a cell name
// refers to. Internal to the view layer, which builds every binding itself: not exported.
//
// A view is anything with a one-argument `display`; a controller is anything with `monitor` (taking
// the setter) and `enable(bool)`. Every binding is recorded in a clean-up list (the view holder's
// assemblage_t, or any list with push_back, see tolvu::cleanup_list), so that it ends with its view:
// per binding, the deletion of the heap holder it made comes first and the disconnect of its sheet
// connection last. The list runs after the view's adapters were deleted, and nothing recalculates
// while it runs, so no display or enable call can reach a deleted object.
//
// Errors are the sheet's: a cell that the chosen sheet does not hold raises std::logic_error
// "Attempt to monitor nonexistent cell: " + name, and a value of another type than a display takes
// raises bad_cast, both from the attach call itself (the sheet calls the new monitor at once) or
// from a later recalculation. Whatever was registered before a failure stays in the list and is
// released with it; nothing is left that the list does not own.

#include <type_traits>
#include <utility>

#include <boost/function.hpp>
#include <boost/ref.hpp>
#include <boost/signals2/connection.hpp>

#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/assemblage.hpp"
#include "property_model/sheet.hpp"
#include "values/any_regular.hpp"
#include "values/cleanup.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/poly.hpp"
#include "values/poly_function_adaptors.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

/**************************************************************************************************/

/// True when `sheet` holds `cell` both as a settable and as a monitorable cell; of a layout sheet
/// only its interface cells pass.
bool SheetHasCell(const tolvu::sheet_t& sheet, tolvu::name_t cell);

/// The binding sheet of a cell name: the token's layout sheet when SheetHasCell answers true on it,
/// otherwise the token's model sheet, taken without a test (a name that neither holds fails later,
/// in the model sheet's monitor). Only the layout sheet is asked. A token without a model sheet
/// raises std::logic_error "Attempt to monitor nonexistent cell: " + name.
tolvu::sheet_t& binding_sheet(const FactoryToken& token, tolvu::name_t cell);

/// The same rule over the layout sheet of the token's view holder (the sheet the holder was made
/// with, normally the token's own layout sheet).
tolvu::sheet_t& holder_binding_sheet(const FactoryToken& token, tolvu::name_t cell);

/// The setter's body: sets the input cell to a copy of the value and recalculates the sheet. Touches
/// no other cell and runs no behaviour. Raises what sheet_t::set_input_cell and sheet_t::recalculate
/// raise ("input cell " + name + " does not exist." for a cell that is not settable).
void set_cell_and_update(tolvu::sheet_t& sheet, tolvu::name_t cell, const tolvu::any_regular_t& value);

/// A setter over (sheet, cell) that runs set_cell_and_update. A failure leaves it as
/// cell_change_error_t naming the cell, with the failure nested, so that the report of a change
/// handler says which change failed and where. It holds a plain pointer to the sheet: the sheet must
/// outlive every copy (the view holder keeps its sheets for its whole life).
tolvu::cell_setter_t make_cell_setter(tolvu::sheet_t& sheet, tolvu::name_t cell);

/// Appends the disconnect of `connection` to the list. Should appending fail, the connection is
/// disconnected at once and the exception propagates, so no monitor outlives its binding.
template <tolvu::cleanup_list A>
void assemblage_cleanup_connection(A& assemblage, const boost::signals2::connection& connection) {
    try {
        assemblage.push_back(boost::function<void()>([connection] { connection.disconnect(); }));
    } catch (...) {
        connection.disconnect();
        throw;
    }
}

/**************************************************************************************************/

/// Binds `view` (held by reference, not copied; it must stay alive until the list has run) to the
/// monitorable cell of `sheet`: a heap view reference holder forwards every value unchanged to the
/// view's display, which is called at once with the current value and again after each
/// recalculation that changes it. Appends, in order: the deletion of the reference holder, the
/// disconnect of the value connection.
template <tolvu::cleanup_list A>
void attach_view_to_cell(A& assemblage, tolvu::sheet_t& sheet, tolvu::name_t cell,
                         tolvu::poly<tolvu::view>& view) {
    auto* holder = new tolvu::poly<tolvu::view>(boost::ref(view));
    tolvu::assemblage_cleanup_ptr(assemblage, holder);
    const tolvu::sheet_t::connection_t connection = sheet.monitor_cell_value(
        cell, [holder](const tolvu::any_regular_t& value) { holder->display(value); });
    assemblage_cleanup_connection(assemblage, connection);
}

/// Hands `controller` (an object with monitor(cell_setter_t) and enable(bool), held by reference) the
/// setter of the settable cell of `sheet` (make_cell_setter; the controller keeps its own copy), then
/// lets the cell's enabled state drive its enable, called at once and after the recalculations that
/// concern it; no touch set takes part. Appends the disconnect of the enabled-state connection; a
/// caller that made the controller on the heap appends its deletion before calling.
template <tolvu::cleanup_list A, typename C>
void attach_controller_to_cell(A& assemblage, tolvu::sheet_t& sheet, tolvu::name_t cell, C& controller) {
    controller.monitor(make_cell_setter(sheet, cell));
    C* target = &controller;
    const tolvu::sheet_t::connection_t connection = sheet.monitor_input_enabled(
        cell, nullptr, nullptr, [target](bool enabled) { target->enable(enabled); });
    assemblage_cleanup_connection(assemblage, connection);
}

/**************************************************************************************************/

namespace implementation {

/// The value type of a function object with one call operator of one argument (its cvref removed),
/// or V when V is given.
template <typename V, typename F> struct function_value { using type = V; };
template <typename F> struct function_value<void, F> {
    using type =
        std::remove_cvref_t<typename tolvu::implementation::member_argument<decltype(&F::operator())>::type>;
};
template <typename V, typename F> using function_value_t = typename function_value<V, std::decay_t<F>>::type;

} // namespace implementation

/// Binds a function of V to the cell: F is copied into a function_as_view<V> inside a heap
/// poly<view>, whose deletion is appended first, then bound with attach_view_to_cell. Each value is
/// cast to V first (bad_cast on another type; V = any_regular_t passes the value unchanged). V may be
/// left out when F has one call operator of one argument.
template <typename V = void, tolvu::cleanup_list A, typename F>
void attach_function_view(A& assemblage, tolvu::sheet_t& sheet, tolvu::name_t cell, F function) {
    using value_t = implementation::function_value_t<V, F>;
    auto* view = new tolvu::poly<tolvu::view>(tolvu::make_function_as_view<value_t>(std::move(function)));
    tolvu::assemblage_cleanup_ptr(assemblage, view);
    attach_view_to_cell(assemblage, sheet, cell, *view);
}

/// Binds a monitor function M (called with a typed_setter_t<V>) and an enable function E (called
/// with the flag) as a controller of the cell: the pair goes into a functions_as_controller<V> inside
/// a heap poly<controller>, whose deletion is appended first, then attach_controller_to_cell.
template <typename V, tolvu::cleanup_list A, typename M, typename E>
void attach_function_controller(A& assemblage, tolvu::sheet_t& sheet, tolvu::name_t cell, M monitor,
                                E enable) {
    auto* controller = new tolvu::poly<tolvu::controller>(
        tolvu::make_functions_as_controller<V>(std::move(monitor), std::move(enable)));
    tolvu::assemblage_cleanup_ptr(assemblage, controller);
    attach_controller_to_cell(assemblage, sheet, cell, *controller);
}

/// attach_function_view, then attach_function_controller, on the same cell.
template <typename V, tolvu::cleanup_list A, typename F, typename M, typename E>
void attach_function_view_and_controller(A& assemblage, tolvu::sheet_t& sheet, tolvu::name_t cell, F view,
                                         M monitor, E enable) {
    attach_function_view<V>(assemblage, sheet, cell, std::move(view));
    attach_function_controller<V>(assemblage, sheet, cell, std::move(monitor), std::move(enable));
}

/**************************************************************************************************/

/// Binds F (a function of V, typically calling a member of an adapter) to `cell` on the binding sheet
/// of the token's view holder, with the holder's assemblage_t. The empty name is not tested here: it
/// names no cell, so the sheet's monitor raises for it.
template <typename V = void, typename F>
void bind_function_view_by_name(const FactoryToken& token, tolvu::name_t cell, F function) {
    attach_function_view<V>(token.holder->GetAssemblage(), holder_binding_sheet(token, cell), cell,
                            std::move(function));
}

/// Binds F to the cell named by the parameter under `key`: nothing when the key is absent or holds
/// anything but a name_t (a literal, which the adapter applies itself).
template <typename V = void, typename F>
void bind_function_view_by_parameter(const tolvu::dictionary_t& parameters, const FactoryToken& token,
                                     tolvu::name_t key, F function) {
    tolvu::name_t cell;
    if (!tolvu::get_value(parameters, key, cell)) return;
    bind_function_view_by_name<V>(token, cell, std::move(function));
}

} // namespace qirmirtkiv
