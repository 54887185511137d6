#pragma once

// Key-handler holders: what the keyboard registry offers keys to. poly<key_handler> holds (usually
// by reference wrapper) an object with
//     bool handle_key(long key, bool pressed, modifiers_t modifiers);  // true: key consumed
//     any_regular_t underlying_handler();  // the object that receives keys, e.g. a dialog pointer

#include "values/any_regular.hpp"
#include "values/modifiers.hpp"
#include "values/poly.hpp"

namespace tolvu {

struct poly_key_handler_interface : poly_copyable_interface {
    virtual bool handle_key(long key, bool pressed, modifiers_t modifiers) = 0; // slot 8
    virtual any_regular_t underlying_handler() = 0;                             // slot 9
};

template <typename T> struct poly_key_handler_instance : poly_state_t<T, poly_key_handler_interface> {
    using poly_state_t<T, poly_key_handler_interface>::poly_state_t;

    bool handle_key(long key, bool pressed, modifiers_t modifiers) override {
        return poly_held_object(this->get()).handle_key(key, pressed, modifiers);
    }
    any_regular_t underlying_handler() override { return poly_held_object(this->get()).underlying_handler(); }
};

struct key_handler : poly_base<poly_key_handler_interface, poly_key_handler_instance> {
    using poly_base::poly_base;

    bool handle_key(long key, bool pressed, modifiers_t modifiers) {
        return interface_ref().handle_key(key, pressed, modifiers);
    }
    any_regular_t underlying_handler() { return interface_ref().underlying_handler(); }
};

} // namespace tolvu
