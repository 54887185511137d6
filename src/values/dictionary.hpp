#pragma once

// The container values: array_t (declared with any_regular_t) and dictionary_t, with the typed
// reads of dictionary entries, the inclusion and conflict tests and the merge of two dictionaries.

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "values/any_regular.hpp"
#include "values/closed_hash.hpp"
#include "values/export.hpp"
#include "values/name.hpp"
#include "values/string.hpp"
#include "values/type_info.hpp"

namespace tolvu {
namespace version_1 {

/// The hash of a name's text as an unsigned 64-bit value on every platform (see name_t::hash).
struct QMK_EXPORT name_hash_t {
    std::uint64_t operator()(const name_t& x) const noexcept { return x.hash(); }
};

/// Maps names to regular values; one pointer (see closed_hash_map for the exact iteration order).
using dictionary_t = closed_hash_map<name_t, any_regular_t, name_hash_t, std::equal_to<name_t>,
                                     capture_allocator<std::pair<name_t, any_regular_t>>>;

/// Renders as "closed_hash_map:version_1:tolvu<name_t:version_1:tolvu,any_regular_t:version_1:tolvu>"
/// for dictionary_t.
template <typename K, typename V, typename H, typename P, typename A>
struct type_record<closed_hash_map<K, V, H, P, A>> : named_type_record<type_names::closed_hash_map, K, V> {};
template <> struct type_record<dictionary_t> : library_type_record<library_type_records::dictionary_t> {};
namespace implementation {
template <> struct model_of<dictionary_t> : library_model<library_models::dictionary_t> {};
} // namespace implementation

/// The stored value of key. Throws std::out_of_range with the message
/// "dictionary_t: key '" + key + "' not found" when the key is absent; the dictionary is unchanged.
QMK_EXPORT const any_regular_t& get_value(const dictionary_t& dictionary, name_t key);
QMK_EXPORT any_regular_t& get_value(dictionary_t& dictionary, name_t key);

/// Typed read: when the key is present and its value is held as the canonical type of T (numbers as
/// double, bools as bool, texts as string_t), stores the value converted by the non-throwing cast of
/// any_regular_t into out and returns true. Otherwise returns false and leaves out untouched.
/// T = any_regular_t copies the value whatever its type. Never throws for a missing key or a type
/// mismatch (a copy may throw std::bad_alloc).
template <typename T> bool get_value(const dictionary_t& dictionary, name_t key, T& out) {
    dictionary_t::const_iterator i = dictionary.find(key);
    if (i == dictionary.end()) return false;
    if constexpr (std::is_same_v<T, any_regular_t>) {
        out = i->second;
        return true;
    } else {
        return i->second.cast(out);
    }
}

/// The typed read as a value: what get_value(dictionary, key, out) stores when it succeeds, else
/// `fallback` (an absent key and a value of another type alike). T is the type to read, so give the
/// fallback as one (0.0 for a number, std::string() for a text, name_t() for a name).
template <typename T> T get_value_or(const dictionary_t& dictionary, name_t key, T fallback) {
    get_value(dictionary, key, fallback);
    return fallback;
}

/// True when every key of b is in a with an equal value of the same type; true when b is empty.
QMK_EXPORT bool dictionary_includes(const dictionary_t& a, const dictionary_t& b);

/// True when some key of a is also in b with a value of another type or an unequal value; false
/// when a is empty.
QMK_EXPORT bool dictionary_conflicts(const dictionary_t& a, const dictionary_t& b);

/// The union of the keys of a and b; a key present in both keeps the value of a. The entries are
/// inserted in key order (name byte order) into a temporary whose copy is the result, so the
/// result is tight and its iteration order follows from the keys alone. When either dictionary is
/// empty the result is a copy of the other.
QMK_EXPORT dictionary_t merge_dictionaries(const dictionary_t& a, const dictionary_t& b);

} // namespace version_1

using version_1::dictionary_conflicts;
using version_1::dictionary_includes;
using version_1::dictionary_t;
using version_1::get_value;
using version_1::get_value_or;
using version_1::merge_dictionaries;
using version_1::name_hash_t;

} // namespace tolvu
