#pragma once

// Tables of named functions: each entry is a name and a function of a dictionary of named
// arguments. The sequence messages are dispatched through them in both directions (the model's
// demultiplexer and the list's), reading "command" as the entry's name.
//
// Errors are std::runtime_error with fixed texts:
//   "find_named: no function name specified"       the empty name (no or no name-typed "command")
//   "find_named: function '" + name + "' not found"  a name without an entry
//   "No value for named argument '" + name + "'"     an argument missing from the dictionary
// and bad_cast for an argument of another type than its parameter.

#include <array>
#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include <boost/function.hpp>

#include "values/any_regular.hpp"
#include "values/closed_hash.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace tolvu {

using named_function_t = boost::function<any_regular_t(const dictionary_t&)>;
using named_function_table_t = closed_hash_map<name_t, named_function_t, name_hash_t>;

/// The entry of `name`; raises the two find_named errors.
const named_function_t& find_named(const named_function_table_t& table, name_t name);

/// The value under `name`; raises "No value for named argument '" + name + "'".
const any_regular_t& get_named_argument(const dictionary_t& arguments, name_t name);

/// Reads "command" as a name (missing or of another type: the empty name), finds its entry and
/// calls it with the whole message; the result is dropped.
void send_sequence_command(const named_function_table_t& table, const dictionary_t& message);

/// The argument converted to the parameter type: any_regular_t as it stands, any other type cast
/// (bad_cast for another held type).
template <typename T> T named_argument_as(const any_regular_t& value) {
    if constexpr (std::is_same_v<T, any_regular_t>)
        return value;
    else
        return value.cast<T>();
}

namespace implementation {

template <typename... Args, typename F, std::size_t... I>
any_regular_t call_with_named_arguments(const F& f, const std::array<name_t, sizeof...(Args)>& names,
                                        const dictionary_t& arguments, std::index_sequence<I...>) {
    constexpr std::size_t n = sizeof...(Args);
    std::tuple<std::optional<Args>...> converted;
    // From the last argument to the first, each looked up and converted before the next.
    (
        [&] {
            constexpr std::size_t k = n - 1 - I;
            using arg_t = std::tuple_element_t<k, std::tuple<Args...>>;
            std::get<k>(converted).emplace(named_argument_as<arg_t>(get_named_argument(arguments, names[k])));
        }(),
        ...);
    f(std::move(*std::get<I>(converted))...);
    return any_regular_t();
}

} // namespace implementation

/// An entry calling f with the arguments of those names, converted to Args (from the last to the
/// first: a message lacking several reports the last of them); it returns the empty value.
template <typename... Args, typename F>
named_function_t make_named_function(F f, std::array<name_t, sizeof...(Args)> names) {
    return [f = std::move(f), names](const dictionary_t& arguments) {
        return implementation::call_with_named_arguments<Args...>(f, names, arguments,
                                                                  std::index_sequence_for<Args...>());
    };
}

} // namespace tolvu
