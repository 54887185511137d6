#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace tolvu {

/*
    A fixed array of (key, value) pairs, sorted once by key (`sort`) and then searched by lower
    bound. A key is accepted when it equals the wanted key (for names: the same pointer or the same
    text), so literal and interned names find the same entry. Keys that are names sort in the byte
    order of names. Not thread-safe while sorting; only read afterwards.
*/
template <typename Key, typename Value, std::size_t Size> struct static_table {
    using entry_type = std::pair<Key, Value>;

    /// Sorts the entries by key.
    void sort() {
        std::sort(std::begin(table_m), std::end(table_m),
                  [](const entry_type& x, const entry_type& y) { return x.first < y.first; });
    }

    /// The value stored under `key`. Throws `std::logic_error` "static_table key not found".
    const Value& operator()(const Key& key) const {
        const entry_type* entry = find_entry(key);
        if (!entry) throw std::logic_error("static_table key not found");
        return entry->second;
    }

    /// Copies the value stored under `key` into `result` and returns true; false (and `result`
    /// untouched) when the key is absent.
    bool operator()(const Key& key, Value& result) const {
        const entry_type* entry = find_entry(key);
        if (!entry) return false;
        result = entry->second;
        return true;
    }

    /// The entry stored under `key`, or null.
    const entry_type* find_entry(const Key& key) const {
        const entry_type* last = std::end(table_m);
        const entry_type* found = std::lower_bound(
            std::begin(table_m), last, key, [](const entry_type& x, const Key& y) { return x.first < y; });
        return found != last && found->first == key ? found : nullptr;
    }

    entry_type table_m[Size];
};

} // namespace tolvu
