/*
 * Builds unit records in layers: the defaults of UnitDescription, then the widget's own keys, then
 * the keys of one list element. ReadUnits drives this by calling read_unit_description once for
 * the widget and once per element, so an element names only what differs from its widget. The
 * remaining functions are the integer rule for parameters and the text form of doubles.
 */
#include "adapters/UnitDescription.hpp"

#include <cmath>
#include <cstdio>

#include "adapters/ParameterKeys.hpp"
#include "values/any_regular.hpp"
#include "values/double_conversion.hpp"
#include "values/string.hpp"

namespace qirmirtkiv {

using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

std::int32_t ReadInteger32(const dictionary_t& parameters, name_t key, std::int32_t fallback) {
    double number = 0;
    if (!tolvu::get_value(parameters, key, number)) return fallback;
    // The low 32 bits of the 64-bit truncation; conversions to narrower types are modular.
    return static_cast<std::int32_t>(tolvu::double_to_uint32(number));
}

std::uint32_t ReadUnsigned32(const dictionary_t& parameters, name_t key, std::uint32_t fallback) {
    double number = 0;
    if (!tolvu::get_value(parameters, key, number)) return fallback;
    return tolvu::double_to_uint32(number);
}

// Starting from a copy is what makes the layering work: a get_value that finds nothing usable
// leaves the inherited field as it was, so its result needs no check here.
UnitDescription read_unit_description(const dictionary_t& parameters, const UnitDescription& base) {
    UnitDescription unit = base;
    tolvu::get_value(parameters, keys::name, unit.name);
    tolvu::get_value(parameters, keys::short_name, unit.short_name);
    tolvu::get_value(parameters, keys::bind, unit.bind);
    tolvu::get_value(parameters, keys::format, unit.format);
    tolvu::get_value(parameters, keys::min_max_filter, unit.min_max_filter);
    unit.decimal_places = ReadInteger32(parameters, keys::decimal_places, unit.decimal_places);
    tolvu::get_value(parameters, keys::trailing_zeroes, unit.trailing_zeroes);
    tolvu::get_value(parameters, keys::increment, unit.increment);
    tolvu::get_value(parameters, keys::min_value, unit.min_value);
    tolvu::get_value(parameters, keys::max_value, unit.max_value);
    tolvu::array_t scale;
    if (tolvu::get_value(parameters, keys::scale, scale)) {
        if (!scale.empty()) {
            const double factor = scale[0].cast<double>();
            // A factor of 0 would make the shown value's way back to the cell a division by 0.
            if (factor != 0 && std::isfinite(factor)) unit.scale = factor;
        }
        // Scale and offset are judged separately: [0, 5] keeps the inherited scale yet takes 5 as
        // offset, and [2] leaves the inherited offset.
        if (scale.size() >= 2) {
            const double offset = scale[1].cast<double>();
            if (std::isfinite(offset)) unit.offset = offset;
        }
    }
    return unit;
}

void ReadUnits(const dictionary_t& parameters, std::vector<UnitDescription>& units) {
    const UnitDescription widget = read_unit_description(parameters, UnitDescription());
    const auto found = parameters.find(keys::units);
    if (found == parameters.end()) {
        units.push_back(widget);
        return;
    }
    const tolvu::array_t& list = found->second.cast<tolvu::array_t>();
    // An empty list names no unit; the widget's own unit stands, so there is always a unit to show.
    if (list.empty()) {
        units.push_back(widget);
        return;
    }
    // Units already in the vector before this call are kept but never searched for a shared bind,
    // since numbers restart at 0 for this list.
    const std::size_t first = units.size();
    for (std::size_t i = 0; i != list.size(); ++i) {
        UnitDescription unit = read_unit_description(list[i].cast<dictionary_t>(), widget);
        unit.unit_number = static_cast<std::uint32_t>(i);
        // A unit starts as its own group and joins an earlier one on an equal bind: binds a, b, a
        // give groups 0, 1, 0. Elements without "bind" inherit the widget's and so share a group.
        unit.bind_group = unit.unit_number;
        for (std::size_t j = first; j != units.size(); ++j)
            if (units[j].bind == unit.bind) {
                unit.bind_group = units[j].bind_group;
                break;
            }
        units.push_back(unit);
    }
}

std::string DoubleToString(double value, int precision) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%1.*lg", precision, value);
    return buffer;
}

// 17 significant digits tell any two doubles apart, at the price of long text: 0.1 becomes
// "0.10000000000000001".
qircore::UString DoubleToUString(double value) {
    return qircore::UTF8to16(DoubleToString(value, 17));
}

} // namespace qirmirtkiv
