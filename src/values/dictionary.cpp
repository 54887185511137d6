/*
 * Looks up, compares and merges dictionaries that map names to values of varying type. Lookups and
 * comparisons go through the hash table's find, so iteration order doesn't affect their answers.
 * Merging does depend on order, so it first lists both inputs by key and then walks the two lists
 * in step.
 */
#include "values/dictionary.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvu {
namespace version_1 {

namespace library_models {
constinit const regular_model_t dictionary_t =
    implementation::regular_model_instance<version_1::dictionary_t>::table;
} // namespace library_models

namespace {

[[noreturn]] void throw_key_not_found(name_t key) {
    throw std::out_of_range(std::string("dictionary_t: key '") + key.c_str() + "' not found");
}

using entry_t = dictionary_t::value_type;

// Holds pointers into d rather than copies of its entries, so d must stay alive and unmodified
// while the result is in use.
std::vector<const entry_t*> sorted_entries(const dictionary_t& d) {
    std::vector<const entry_t*> result;
    result.reserve(d.size());
    for (const entry_t& e : d) result.push_back(&e);
    std::sort(result.begin(), result.end(),
              [](const entry_t* x, const entry_t* y) { return x->first < y->first; });
    return result;
}

} // namespace

const any_regular_t& get_value(const dictionary_t& dictionary, name_t key) {
    dictionary_t::const_iterator i = dictionary.find(key);
    if (i == dictionary.end()) throw_key_not_found(key);
    return i->second;
}

any_regular_t& get_value(dictionary_t& dictionary, name_t key) {
    dictionary_t::iterator i = dictionary.find(key);
    if (i == dictionary.end()) throw_key_not_found(key);
    return i->second;
}

bool dictionary_includes(const dictionary_t& a, const dictionary_t& b) {
    for (const entry_t& e : b) {
        dictionary_t::const_iterator i = a.find(e.first);
        // The end test has to come first, because i can't be dereferenced when the key is absent.
        if (i == a.end() || !(i->second == e.second)) return false;
    }
    return true;
}

bool dictionary_conflicts(const dictionary_t& a, const dictionary_t& b) {
    for (const entry_t& e : a) {
        dictionary_t::const_iterator i = b.find(e.first);
        // A key found only in a is no conflict, so dictionaries without common keys give false.
        if (i != b.end() && !(i->second == e.second)) return true;
    }
    return false;
}

dictionary_t merge_dictionaries(const dictionary_t& a, const dictionary_t& b) {
    if (a.empty()) return dictionary_t(b);
    if (b.empty()) return dictionary_t(a);

    const std::vector<const entry_t*> left = sorted_entries(a);
    const std::vector<const entry_t*> right = sorted_entries(b);

    dictionary_t merged;
    auto l = left.begin();
    auto r = right.begin();
    while (l != left.end() && r != right.end()) {
        // With keys 1, 3 in a and 2, 3 in b, the passes insert 1, then 2, then a's 3 while b's 3
        // is skipped.
        if ((*r)->first < (*l)->first) {
            merged.insert(**r++);
        } else {
            if (!((*l)->first < (*r)->first)) ++r; // the same key: a's value wins
            merged.insert(**l++);
        }
    }
    // At most one of these two loops has entries left, and they all sort after those already
    // inserted.
    for (; l != left.end(); ++l) merged.insert(**l);
    for (; r != right.end(); ++r) merged.insert(**r);

    // The copy, not the grown temporary, fixes the result's capacity and order.
    dictionary_t result(merged);
    return result;
}

} // namespace version_1
} // namespace tolvu
