#pragma once

// What the edit number adapter and its unit companions share: the value a cell may hold and the
// range dictionary of a "min_max_filter" cell with its checks.

#include <limits>
#include <stdexcept>

#include "adapters/ParameterKeys.hpp"
#include "controls/UI_TpxStdEditNumber.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"

namespace qirmirtkiv {

/// Takes a cell's value into `last`: a number, or not-a-number for the empty value. False, and
/// `last` unchanged, for a number equal to it (nothing to show). Another type raises
/// std::logic_error "edit number must be bound to either a number or an empty_t".
inline bool TakeNumberOrEmpty(const tolvu::any_regular_t& value, double& last) {
    double number = 0;
    if (value.cast(number)) {
        if (number == last) return false;
        last = number;
        return true;
    }
    if (!value.holds<tolvu::empty_t>())
        throw std::logic_error("edit number must be bound to either a number or an empty_t");
    last = std::numeric_limits<double>::quiet_NaN();
    return true;
}

/// The bounds a range dictionary gives; a bound that is no number counts as absent.
struct range_bounds_t {
    bool has_minimum = false;
    bool has_maximum = false;
    double minimum = 0;
    double maximum = 0;
};

/// The bounds of a range cell's value, a dictionary (bad_cast otherwise).
inline range_bounds_t ReadRangeBounds(const tolvu::any_regular_t& value) {
    const tolvu::dictionary_t range = value.cast<tolvu::dictionary_t>();
    range_bounds_t bounds;
    bounds.has_minimum = tolvu::get_value(range, keys::min_value, bounds.minimum);
    bounds.has_maximum = tolvu::get_value(range, keys::max_value, bounds.maximum);
    return bounds;
}

/// A slider needs both bounds, and no range runs downwards (equal bounds pass); std::logic_error
/// otherwise.
inline void CheckSliderRange(const controls::UI_TpxStdEditNumber& control, const range_bounds_t& bounds) {
    if (control.HasSlider() && (!bounds.has_minimum || !bounds.has_maximum))
        throw std::logic_error(
            "TpxStdEditNumber: Cannot create a slider without defining min and max bounds.");
    if (bounds.has_minimum && bounds.has_maximum && bounds.minimum > bounds.maximum)
        throw std::logic_error("TpxStdEditNumber: max_value must be greater than min_value.");
}

} // namespace qirmirtkiv
