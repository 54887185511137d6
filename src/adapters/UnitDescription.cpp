#include "adapters/UnitDescription.hpp"

#include <cmath>
#include <cstdio>

#include "values/any_regular.hpp"
#include "values/double_conversion.hpp"
#include "values/string.hpp"

namespace qirmirtkiv {

using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

void read_string(const dictionary_t& parameters, const char* key, std::string& field) {
    tolvu::string_t text;
    if (tolvu::get_value(parameters, name_t(key), text)) field = text.c_str();
}

void read_name(const dictionary_t& parameters, const char* key, name_t& field) {
    tolvu::get_value(parameters, name_t(key), field);
}

void read_number(const dictionary_t& parameters, const char* key, double& field) {
    tolvu::get_value(parameters, name_t(key), field);
}

} // namespace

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

UnitDescription read_unit_description(const dictionary_t& parameters, const UnitDescription& base) {
    UnitDescription unit = base;
    read_string(parameters, "name", unit.name);
    read_string(parameters, "short_name", unit.short_name);
    read_name(parameters, "bind", unit.bind);
    read_string(parameters, "format", unit.format);
    read_name(parameters, "min_max_filter", unit.min_max_filter);
    unit.decimal_places = ReadInteger32(parameters, name_t("decimal_places"), unit.decimal_places);
    tolvu::get_value(parameters, name_t("trailing_zeroes"), unit.trailing_zeroes);
    read_number(parameters, "increment", unit.increment);
    read_number(parameters, "min_value", unit.min_value);
    read_number(parameters, "max_value", unit.max_value);
    tolvu::array_t scale;
    if (tolvu::get_value(parameters, name_t("scale"), scale)) {
        if (!scale.empty()) {
            const double factor = scale[0].cast<double>();
            // A factor of 0 would make the shown value's way back to the cell a division by 0.
            if (factor != 0 && std::isfinite(factor)) unit.scale = factor;
        }
        if (scale.size() >= 2) {
            const double offset = scale[1].cast<double>();
            if (std::isfinite(offset)) unit.offset = offset;
        }
    }
    return unit;
}

void ReadUnits(const dictionary_t& parameters, std::vector<UnitDescription>& units) {
    const UnitDescription widget = read_unit_description(parameters, UnitDescription());
    const auto found = parameters.find(name_t("units"));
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
    const std::size_t first = units.size();
    for (std::size_t i = 0; i != list.size(); ++i) {
        UnitDescription unit = read_unit_description(list[i].cast<dictionary_t>(), widget);
        unit.unit_number = static_cast<std::uint32_t>(i);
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

qircore::UString DoubleToUString(double value) {
    return qircore::UTF8to16(DoubleToString(value, 17));
}

} // namespace qirmirtkiv
