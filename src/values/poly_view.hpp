#pragma once

// View and controller holders: what the cell binding drives.
//
// poly<view> holds an object with a one-argument `display`; the cell's value is converted to that
// argument's type first (display_cast: bad_cast when the cell holds another type; any_regular_t
// passes unchanged). Views are held by reference wrapper (an adapter, a library object or another
// poly<view>) or as function_as_view adaptors.
//
// poly<controller> holds an object with `monitor` (taking a setter function) and `enable(bool)`.
// When the held object's monitor takes a typed setter boost::function<void(const T&)>, the cell
// setter is wrapped into one (typed_setter) that builds the cell value from the T it is given.

#include "values/any_regular.hpp"
#include "values/poly.hpp"
#include "values/poly_functional.hpp"

#include <type_traits>
#include <utility>

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>

namespace tolvu {

/**************************************************************************************************/

/// The cell value as a T, for a view whose display takes T: any_regular_t is the value itself, an
/// arithmetic T converts the held double (long: truncated to 32 bits, float: nearest), std::string
/// is a new copy of the held string_t, other types (bool, name_t, string_t, array_t, dictionary_t)
/// are the held value by reference. Raises bad_cast (held type -> T's canonical type) otherwise.
template <typename T> decltype(auto) display_cast(const any_regular_t& value) {
    if constexpr (std::is_same_v<T, any_regular_t>) {
        return (value);
    } else {
        return value.cast<T>();
    }
}

/// The setter a controller receives: sets the bound cell to the given value.
using cell_setter_t = boost::function<void(const any_regular_t&)>;

/// A setter taking values of T.
template <typename T> using typed_setter_t = boost::function<void(const T&)>;

/// A function object of type F (a boost::function of one argument) that holds a copy of `setter`
/// composed with constructor<any_regular_t>: called with v, it builds a temporary any_regular_t
/// from v (numbers become doubles, std::string a string_t), calls the setter with it and destroys
/// it. Calling it when `setter` is empty raises boost::bad_function_call.
template <typename F> F make_typed_setter(const cell_setter_t& setter) {
    return F(boost::bind(setter, boost::bind(constructor<any_regular_t>(), boost::placeholders::_1)));
}

template <typename T> typed_setter_t<T> typed_setter(const cell_setter_t& setter) {
    return make_typed_setter<typed_setter_t<T>>(setter);
}

namespace implementation {

template <typename M> struct member_argument;
template <typename R, typename C, typename A> struct member_argument<R (C::*)(A)> { using type = A; };
template <typename R, typename C, typename A> struct member_argument<R (C::*)(A) const> { using type = A; };
template <typename R, typename C, typename A> struct member_argument<R (C::*)(A) noexcept> {
    using type = A;
};
template <typename R, typename C, typename A> struct member_argument<R (C::*)(A) const noexcept> {
    using type = A;
};

template <typename X>
using display_argument_t = std::remove_cvref_t<typename member_argument<decltype(&X::display)>::type>;
template <typename X>
using monitor_argument_t = std::remove_cvref_t<typename member_argument<decltype(&X::monitor)>::type>;

} // namespace implementation

/**************************************************************************************************/

struct poly_view_interface : poly_copyable_interface {
    virtual void display(const any_regular_t& value) = 0; // slot 8
};

template <typename T> struct poly_view_instance : poly_state_t<T, poly_view_interface> {
    using poly_state_t<T, poly_view_interface>::poly_state_t;

    void display(const any_regular_t& value) override {
        auto& object = poly_held_object(this->get());
        using argument_t = implementation::display_argument_t<std::remove_cvref_t<decltype(object)>>;
        object.display(display_cast<argument_t>(value));
    }
};

struct view : poly_base<poly_view_interface, poly_view_instance> {
    using poly_base::poly_base;

    void display(const any_regular_t& value) { interface_ref().display(value); }
};

/**************************************************************************************************/

struct poly_controller_interface : poly_copyable_interface {
    virtual void monitor(cell_setter_t setter) = 0; // slot 8
    virtual void enable(bool enabled) = 0;          // slot 9
};

template <typename T> struct poly_controller_instance : poly_state_t<T, poly_controller_interface> {
    using poly_state_t<T, poly_controller_interface>::poly_state_t;

    void monitor(cell_setter_t setter) override {
        auto& object = poly_held_object(this->get());
        using argument_t = implementation::monitor_argument_t<std::remove_cvref_t<decltype(object)>>;
        if constexpr (std::is_same_v<argument_t, cell_setter_t>) {
            object.monitor(std::move(setter));
        } else {
            object.monitor(make_typed_setter<argument_t>(setter));
        }
    }
    void enable(bool enabled) override { poly_held_object(this->get()).enable(enabled); }
};

struct controller : poly_base<poly_controller_interface, poly_controller_instance> {
    using poly_base::poly_base;

    void monitor(cell_setter_t setter) { interface_ref().monitor(std::move(setter)); }
    void enable(bool enabled) { interface_ref().enable(enabled); }
};

/**************************************************************************************************/

// Free forwarders, for binding to holders held by reference.

inline void poly_view_display(poly<view>& v, const any_regular_t& value) {
    v.display(value);
}
inline void poly_controller_enable(poly<controller>& c, bool enabled) {
    c.enable(enabled);
}

} // namespace tolvu
