#pragma once

// The controller side of binding an adapter to a cell: the cell's enabled state drives the adapter's
// enable, and the adapter receives the touch setter, which carries every user change into the cell
// and brings the whole system up to date (touch, set, recalculate, root behaviour).
//
// The adapter's part (see ParameterBinding.hpp for the whole contract): `enable(bool)`, and one
// `monitor` taking a typed_setter_t<V> (V is the adapter's value type: double, std::string for 8-bit
// text, dictionary_t, float_pair_t, the toolkit's button value or any_regular_t). The adapter keeps
// the setter and calls it from its control's change handler; the setter raises what the sheet, the
// recalculation or a verb of the root behaviour raises, so that handler catches and reports: an
// exception must not unwind through a toolkit notification.

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/function.hpp>

#include "adapters/WidgetParameterReaders.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "property_model/behavior.hpp"
#include "property_model/sheet.hpp"
#include "values/any_regular.hpp"
#include "values/cleanup.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/poly.hpp"
#include "values/poly_view.hpp"
#include "values/scope_exit.hpp"

namespace qirmirtkiv {

/// The value of a scroll bar: a pair of two floats, held in a cell by value.
using float_pair_t = std::pair<float, float>;

namespace implementation {

template <typename S> struct setter_value;
template <typename V> struct setter_value<boost::function<void(const V&)>> { using type = V; };
template <typename V> struct setter_value<boost::function<void(V)>> { using type = std::remove_cvref_t<V>; };

} // namespace implementation

/// The value type V of adapter T: the V of its monitor(typed_setter_t<V>).
template <typename T>
using setter_value_t =
    typename implementation::setter_value<tolvu::implementation::monitor_argument_t<T>>::type;

/// The cell value of a setter's argument: a number as a double, 8-bit text as a string_t, a
/// dictionary, a float pair or a button value as a value of its own type, an any_regular_t copied.
template <typename V> tolvu::any_regular_t wrap_cell_value(const V& value) {
    if constexpr (std::is_same_v<V, tolvu::any_regular_t>) {
        return value;
    } else {
        return tolvu::any_regular_t(value);
    }
}

/// The body of the touch setter, run on a user change. In order: touches the cells of `touch`
/// (one sheet_t::touch_cells call, skipped when empty; they stay touched when a later step fails);
/// wraps the value; calls the cell setter with it (boost::bad_function_call "call to empty
/// boost::function" when it is empty), which sets the input cell and recalculates the sheet, so
/// every monitor of the sheet runs; releases the wrapped value; runs the root behaviour. Errors of
/// any step pass unchanged.
template <typename V>
void touch_set_and_run(tolvu::sheet_t& sheet, const tolvu::cell_setter_t& cell_setter, const V& value,
                       std::vector<tolvu::name_t> touch, tolvu::behavior_t& root) {
    if (!touch.empty()) sheet.touch_cells(touch.data(), touch.data() + touch.size());
    {
        const tolvu::any_regular_t wrapped = wrap_cell_value(value);
        cell_setter(wrapped);
    }
    root.run();
}

/// The function object behind a touch setter: a pointer to the sheet, the cell setter, the touch set
/// and a pointer to the root behaviour, shared by its copies together with a running flag.
///
/// A call made while a call of the same setter is still running (an adapter whose display, reached
/// from the recalculation that its own change started, writes the value back) is ignored: a control
/// is set from its cell once, never back into it from its own change. Whether the echoed display
/// touches the control is the adapter's (its last-value rule).
///
/// A call works on copies of what it needs, so the adapter that holds the setter may be destroyed
/// during the call (a verb of the root behaviour closing the view) without harm.
template <typename V> class touch_setter_t {
public:
    touch_setter_t(tolvu::sheet_t& sheet, tolvu::cell_setter_t cell_setter, std::vector<tolvu::name_t> touch,
                   tolvu::behavior_t& root)
        : sheet_m(&sheet), cell_setter_m(std::move(cell_setter)), touch_m(std::move(touch)), root_m(&root),
          running_m(std::make_shared<bool>(false)) {}

    void operator()(const V& value) const {
        if (*running_m) return;
        const std::shared_ptr<bool> running = running_m;
        *running = true;
        const tolvu::scope_exit reset([&running]() noexcept { *running = false; });
        tolvu::sheet_t* const sheet = sheet_m;
        tolvu::behavior_t* const root = root_m;
        const tolvu::cell_setter_t cell_setter = cell_setter_m;
        touch_set_and_run<V>(*sheet, cell_setter, value, touch_m, *root);
    }

private:
    tolvu::sheet_t* sheet_m;
    tolvu::cell_setter_t cell_setter_m;
    std::vector<tolvu::name_t> touch_m;
    tolvu::behavior_t* root_m;
    std::shared_ptr<bool> running_m;
};

/// The touch setter for V over (sheet, cell setter, touch set, root behaviour).
template <typename V>
tolvu::typed_setter_t<V> bind_touch_setter(tolvu::sheet_t& sheet, const tolvu::cell_setter_t& cell_setter,
                                           const std::vector<tolvu::name_t>& touch, tolvu::behavior_t& root) {
    return tolvu::typed_setter_t<V>(touch_setter_t<V>(sheet, cell_setter, touch, root));
}

/**************************************************************************************************/

/// Lets the enabled state of the settable cell, with the widget's "touch" set counted in, drive the
/// adapter's enable: called at once and after the recalculations that concern it. Appends, in order,
/// the deletion of the heap controller holder over the adapter and the disconnect of the
/// enabled-state connection. A cell or touch name that the sheet does not hold as settable raises
/// std::logic_error "Attempt to monitor nonexistent cell: " + that name; a "touch" element that is
/// no name raises bad_cast; the holder's deletion is registered by then.
template <tolvu::cleanup_list A, typename T>
void bind_cell_enable(A& assemblage, tolvu::name_t cell, T* adapter, tolvu::sheet_t& sheet,
                      const tolvu::dictionary_t& parameters) {
    auto* holder = new tolvu::poly<tolvu::controller>(adapter);
    tolvu::assemblage_cleanup_ptr(assemblage, holder);
    const std::vector<tolvu::name_t> touch = read_touch_set(parameters);
    const tolvu::name_t* first = touch.empty() ? nullptr : touch.data();
    const tolvu::sheet_t::connection_t connection =
        sheet.monitor_input_enabled(cell, first, first ? first + touch.size() : nullptr,
                                    [holder](bool enabled) { holder->enable(enabled); });
    assemblage_cleanup_connection(assemblage, connection);
}

/// Builds the touch setter of the adapter's value type over (sheet, cell setter of the cell, the
/// widget's "touch" set, the root behaviour of the token's view holder) and hands it to the adapter's
/// monitor. Appends nothing: the adapter owns the setter.
template <typename T>
void bind_cell_controller(T& adapter, tolvu::name_t cell, tolvu::sheet_t& sheet, const FactoryToken& token,
                          const tolvu::dictionary_t& parameters) {
    using value_t = setter_value_t<T>;
    const tolvu::cell_setter_t cell_setter = make_cell_setter(sheet, cell);
    const std::vector<tolvu::name_t> touch = read_touch_set(parameters);
    adapter.monitor(bind_touch_setter<value_t>(sheet, cell_setter, touch, token.holder->GetRootBehavior()));
}

/// bind_cell_enable with the assemblage_t of the token's view holder, then bind_cell_controller: the
/// control has its enabled state before it receives its setter.
template <typename T>
void bind_cell_enable_and_controller(T& adapter, tolvu::name_t cell, tolvu::sheet_t& sheet,
                                     const FactoryToken& token, const tolvu::dictionary_t& parameters) {
    bind_cell_enable(token.holder->GetAssemblage(), cell, &adapter, sheet, parameters);
    bind_cell_controller(adapter, cell, sheet, token, parameters);
}

} // namespace qirmirtkiv
