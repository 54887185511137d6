#pragma once

// Placeable holders: what the layout engine measures and places. poly<placeable> holds an adapter
// or control pointer (local state) or any other object with the members
//     void measure(extents_t&);  void place(const place_data_t&);
// poly<placeable_twopass> additionally needs
//     void measure_vertical(extents_t&, const place_data_t& horizontal);
// and its instances are placeable instances too. The layout engine keeps only the holder's address,
// so a holder handed to it lives on the heap and is deleted by its view's assemblage
// (see values/cleanup.hpp).

#include "values/layout_records.hpp"
#include "values/poly.hpp"

namespace tolvu {

/**************************************************************************************************/

struct poly_placeable_interface : poly_copyable_interface {
    virtual void measure(extents_t& result) = 0;       // slot 8
    virtual void place(const place_data_t& place) = 0; // slot 9
};

struct poly_placeable_twopass_interface : poly_placeable_interface {
    // slot 10: fills the vertical slice of `result` for the given horizontal placement.
    virtual void measure_vertical(extents_t& result, const place_data_t& horizontal) = 0;
};

namespace implementation {

// measure and place, shared by the plain and two-pass instances.
template <typename T, typename I> struct poly_placeable_forward : poly_state_t<T, I> {
    using poly_state_t<T, I>::poly_state_t;

    void measure(extents_t& result) override { poly_held_object(this->get()).measure(result); }
    void place(const place_data_t& place) override { poly_held_object(this->get()).place(place); }
};

} // namespace implementation

template <typename T>
struct poly_placeable_instance : implementation::poly_placeable_forward<T, poly_placeable_interface> {
    using implementation::poly_placeable_forward<T, poly_placeable_interface>::poly_placeable_forward;
};

template <typename T>
struct poly_placeable_twopass_instance
    : implementation::poly_placeable_forward<T, poly_placeable_twopass_interface> {
    using implementation::poly_placeable_forward<T, poly_placeable_twopass_interface>::poly_placeable_forward;

    void measure_vertical(extents_t& result, const place_data_t& horizontal) override {
        poly_held_object(this->get()).measure_vertical(result, horizontal);
    }
};

/**************************************************************************************************/

struct placeable : poly_base<poly_placeable_interface, poly_placeable_instance> {
    using poly_base::poly_base;

    void measure(extents_t& result) { interface_ref().measure(result); }
    void place(const place_data_t& place) { interface_ref().place(place); }
};

struct placeable_twopass : poly_base<poly_placeable_twopass_interface, poly_placeable_twopass_instance> {
    using poly_base::poly_base;

    void measure(extents_t& result) { interface_ref().measure(result); }
    void place(const place_data_t& place) { interface_ref().place(place); }
    void measure_vertical(extents_t& result, const place_data_t& horizontal) {
        interface_ref().measure_vertical(result, horizontal);
    }
};

/**************************************************************************************************/

/// The same holder as poly<placeable> (same address), after testing that its instance is a placeable
/// instance. Raises bad_cast (poly<placeable> -> poly<placeable>) when it is not.
inline poly<placeable>& poly_placeable_cast(poly<placeable>& x) {
    return poly_cast<poly<placeable>>(x);
}

/// A two-pass holder viewed as poly<placeable> (same address); every two-pass instance passes.
/// Raises bad_cast (poly<placeable_twopass> -> poly<placeable>) otherwise.
inline poly<placeable>& poly_placeable_twopass_cast(poly<placeable_twopass>& x) {
    return poly_cast<poly<placeable>>(x);
}

} // namespace tolvu
