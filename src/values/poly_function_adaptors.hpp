#pragma once

// Function adaptors that turn any function object into a view or a controller, so that each
// property of a widget can be bound to a cell of its own. They are held in poly<view> and
// poly<controller> (always as a heap copy) and own copies of their bound function objects.

#include "values/any_regular.hpp"
#include "values/poly_view.hpp"

#include <type_traits>
#include <utility>

namespace tolvu {

/// A view whose display converts the cell value to T (display_cast: bad_cast before F is called
/// when the value holds another type) and calls F with it.
template <typename T, typename F> struct function_as_view {
    explicit function_as_view(F f) : function(std::move(f)) {}

    void display(const any_regular_t& value) { function(display_cast<T>(value)); }

    F function; ///< called with a T (or a read-only reference to one)
};

/// A controller whose monitor hands F a typed setter for T made from the cell setter, and whose
/// enable calls G with the flag. Exceptions of F, G and the setter pass through unchanged.
template <typename T, typename F, typename G> struct functions_as_controller {
    functions_as_controller(F monitor_f, G enable_f)
        : monitor_function(std::move(monitor_f)), enable_function(std::move(enable_f)) {}

    void monitor(cell_setter_t setter) { monitor_function(typed_setter<T>(setter)); }
    void enable(bool enabled) { enable_function(enabled); }

    F monitor_function; ///< called with a typed_setter_t<T>
    G enable_function;  ///< called with a bool
};

template <typename T, typename F> function_as_view<T, std::decay_t<F>> make_function_as_view(F&& f) {
    return function_as_view<T, std::decay_t<F>>(std::forward<F>(f));
}

template <typename T, typename F, typename G>
functions_as_controller<T, std::decay_t<F>, std::decay_t<G>> make_functions_as_controller(F&& f, G&& g) {
    return functions_as_controller<T, std::decay_t<F>, std::decay_t<G>>(std::forward<F>(f),
                                                                        std::forward<G>(g));
}

} // namespace tolvu
