#pragma once

// Units of numeric widgets: the record that describes one unit a number is shown in (names,
// format, decimals, step, limits and the linear relation to the cell's value), its reader from a
// parameter dictionary, the reader of a widget's list of units, the two number-to-text helpers
// that number edits measure with, and the rule by which parameters become integer fields.

#include <cstdint>
#include <string>
#include <vector>

#include "qircore/UString.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// One unit of a numeric widget. Each field is read from the key named beside it
/// (read_unit_description); the relation between the cell's value and the shown value is the
/// reader's business (the number edit shows v x scale + offset, the display number
/// (v - offset) / scale).
struct UnitDescription {
    std::uint32_t unit_number = 0;   ///< position in the widget's list, from 0 (no key)
    std::string name;                ///< "name": localizable display name (UTF-8)
    std::string short_name;          ///< "short_name": short unit text
    tolvu::name_t min_max_filter;    ///< "min_max_filter": cell that supplies this unit's range
    tolvu::name_t bind;              ///< "bind": cell that holds the value in this unit
    std::uint32_t bind_group = 0;    ///< unit_number of the first unit with the same bind (no key)
    std::int32_t decimal_places = 0; ///< "decimal_places": decimals shown
    bool trailing_zeroes = false;    ///< "trailing_zeroes": zeros after the last significant decimal
    std::string format = "#";        ///< "format": pattern of the locale-aware number formatter
    double increment = 1.0;          ///< "increment": step of the arrow keys
    double scale = 1.0;              ///< first element of "scale"
    double offset = 0.0;             ///< second element of "scale"
    double min_value = 2.2250738585072014e-308; ///< "min_value", in the unit
    double max_value = 1.7976931348623157e+308; ///< "max_value", in the unit
};

/// A copy of `base` in which every field whose key `parameters` holds with a value of the right
/// type is replaced: strings for "name", "short_name" and "format", names for "bind" and
/// "min_max_filter", numbers for "decimal_places" (ReadInteger32's rule), "increment",
/// "min_value" and "max_value", a bool for "trailing_zeroes", and for "scale" an array whose first
/// element is the scale and second the offset (further elements ignored; an empty array changes
/// nothing). A used "scale" element that is not a number raises bad_cast. A scale of 0 or one that
/// is not finite, and an offset that is not finite, are refused: the field keeps the value of
/// `base`, so the relation between cell and shown value can always be inverted.
/// unit_number and bind_group are those of `base`.
UnitDescription read_unit_description(const tolvu::dictionary_t& parameters, const UnitDescription& base);

/// Appends the widget's units to `units`: the widget's own parameters read over a default record
/// give its unit W; without "units", or with an empty "units" array, W is the only unit. Otherwise
/// each element of "units" (a dictionary) is read over W, numbered from 0 and given the bind group
/// of the first unit already appended with the same "bind" (its own number when none has).
/// "units" that is not an array, or an element that is not a dictionary, raises bad_cast.
void ReadUnits(const tolvu::dictionary_t& parameters, std::vector<UnitDescription>& units);

/// The double written with printf's "%1.*lg" at `precision` significant digits.
std::string DoubleToString(double value, int precision);
/// DoubleToString at precision 17, as UTF-16.
qircore::UString DoubleToUString(double value);

/// The integer of a number parameter: truncated toward zero to 64 bits and the low 32 bits kept
/// (2^32 + 2 gives 2, -1 gives -1); a number beyond the 64-bit range, or NaN, gives 0. `fallback`
/// when the key is missing or holds no number.
std::int32_t ReadInteger32(const tolvu::dictionary_t& parameters, tolvu::name_t key, std::int32_t fallback);
/// The same bits as an unsigned number (-1 gives 4294967295).
std::uint32_t ReadUnsigned32(const tolvu::dictionary_t& parameters, tolvu::name_t key,
                             std::uint32_t fallback);

} // namespace qirmirtkiv
