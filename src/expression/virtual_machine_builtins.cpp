/*
 * Implements the functions an expression can call without any installed lookup: type naming,
 * smallest and largest, rounding, localisation, XML entity conversion and a linear scale. The
 * arguments arrive already evaluated, gathered in one array or, for scale, in one dictionary, and
 * the result goes back as a new value. Argument counts are checked here with std::runtime_error,
 * while most wrong types show up as the failure of a cast.
 */
#include <cmath>
#include <stdexcept>

#include "expression/locale.hpp"
#include "expression/virtual_machine_impl.hpp"
#include "values/xml_entities.hpp"

namespace tolvu {
namespace vm_detail {

namespace {

using typeof_table_t = static_table<type_info_t, name_t, 7>;

// Sorted inside the initialiser of a function-local static, so a concurrent first caller waits for
// the finished table; the search in find_entry relies on that order. A further type needs a row
// here and a larger count in typeof_table_t.
const typeof_table_t& typeof_table() {
    static const typeof_table_t table = [] {
        using namespace literals;
        typeof_table_t result{{{type_info<double>(), "number"_name},
                               {type_info<bool>(), "boolean"_name},
                               {type_info<empty_t>(), "empty"_name},
                               {type_info<string_t>(), "string"_name},
                               {type_info<array_t>(), "array"_name},
                               {type_info<dictionary_t>(), "dictionary"_name},
                               {type_info<name_t>(), "name"_name}}};
        result.sort();
        return result;
    }();
    return table;
}

} // namespace

name_t typeof_name(const type_info_t& type) {
    using namespace literals;
    const typeof_table_t::entry_type* entry = typeof_table().find_entry(type);
    // A type without a row gives a name too instead of throwing, so typeof also works on values of
    // a host's own types.
    return entry ? entry->second : "unknown"_name;
}

any_regular_t builtin_typeof(const array_t& arguments) {
    if (arguments.empty()) throw std::runtime_error("typeof: parameter error");
    return any_regular_t(typeof_name(arguments[0].type_info()));
}

namespace {

// The first element with the smallest (or largest) number; ties keep the earliest. A single
// element is returned without being read as a number.
any_regular_t extreme(const array_t& arguments, bool smallest, const char* parameter_error) {
    if (arguments.empty()) throw std::runtime_error(parameter_error);
    const any_regular_t* choice = &arguments[0];
    for (auto i = arguments.begin() + 1; i != arguments.end(); ++i) {
        const double candidate = i->cast<double>();
        const double current = choice->cast<double>();
        // The comparison is strict, so a NaN candidate is passed over but a NaN in first place
        // stays: min(1, NaN) gives 1 and min(NaN, 1) gives NaN.
        if (smallest ? candidate < current : candidate > current) choice = &*i;
    }
    return *choice;
}

} // namespace

any_regular_t builtin_min(const array_t& arguments) {
    return extreme(arguments, true, "min: parameter error");
}
any_regular_t builtin_max(const array_t& arguments) {
    return extreme(arguments, false, "max: parameter error");
}

// Half away from zero: 2.5 gives 3, -2.5 gives -3.
double round_half_away(double x) {
    // For 2.4 the sum is 2.9 and floor gives 2; for -2.5 it is -3.0, which ceil keeps.
    const double shifted = x + (x < 0 ? -0.5 : 0.5);
    return shifted < 0 ? std::ceil(shifted) : std::floor(shifted);
}

any_regular_t builtin_round(const array_t& arguments) {
    if (arguments.empty()) throw std::runtime_error("round: parameter error");
    return any_regular_t(round_half_away(arguments[0].cast<double>()));
}

any_regular_t builtin_localize(const array_t& arguments) {
    if (arguments.size() != 1) throw std::runtime_error("localize: parameter error");
    const string_t& text = arguments[0].cast<string_t>();
    if (!localization_ready()) return any_regular_t(text);
    return any_regular_t(localization_invoke(text.str()));
}

namespace {

const string_t& entity_argument(const array_t& arguments, const char* parameter_error) {
    // The type is tested before the cast so that a wrong one is reported under the function's own
    // message.
    if (arguments.size() != 1 || !is_held<string_t>(arguments[0])) throw std::runtime_error(parameter_error);
    return arguments[0].cast<string_t>();
}

} // namespace

any_regular_t builtin_xml_escape(const array_t& arguments) {
    return any_regular_t(entity_escape(entity_argument(arguments, "xml_escape: parameter error")));
}

any_regular_t builtin_xml_unescape(const array_t& arguments) {
    return any_regular_t(entity_unescape(entity_argument(arguments, "xml_unescape: parameter error")));
}

// x * m + b; a key that is missing or holds no number keeps its default.
any_regular_t builtin_scale(const dictionary_t& arguments) {
    using namespace literals;
    // With these defaults, x alone comes back unchanged; x = 4, m = 2.5 and b = 1 give 11.
    double m = 1;
    double x = 0;
    double b = 0;
    get_value(arguments, "m"_name, m);
    get_value(arguments, "x"_name, x);
    get_value(arguments, "b"_name, b);
    return any_regular_t(x * m + b);
}

} // namespace vm_detail
} // namespace tolvu
