/*
 * Folds one preset list into another in place, on two levels: MergeAppendedCategories picks the
 * category that receives the items, and MergeAppendedItems settles name clashes inside it. Items
 * added in a pass are seen by the ones after them, so a named item that comes twice with the same
 * value is added once. The lists change in memory alone; no file is touched here.
 */
#include "presets/PresetMerge.hpp"

#include <string>

#include "adapters/ParameterKeys.hpp"
#include "hosting/HostingConstants.hpp"
#include "values/any_regular.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

namespace {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// A missing key yields a default T, so an item without a value compares equal to one whose value
// is an empty dictionary.
template <typename T> T value_or_empty(const dictionary_t& dictionary, name_t key) {
    T value{};
    tolvu::get_value(dictionary, key, value);
    return value;
}

bool is_user_category(const dictionary_t& category) {
    name_t id;
    return tolvu::get_value(category, keys::category_id, id) && id == names::user_presets_category;
}

bool matches(const dictionary_t& existing, const dictionary_t& appended) {
    std::string a, b;
    if (tolvu::get_value(existing, keys::name, a) && tolvu::get_value(appended, keys::name, b) && a == b)
        return true;
    // The user category's name is localized text, so files made under different languages can name
    // it differently; the id still brings them together.
    return is_user_category(existing) && is_user_category(appended);
}

// The first dictionary item named `name`, or null.
const dictionary_t* find_item(const array_t& items, const std::string& name) {
    for (const any_regular_t& item : items) {
        if (!item.holds<dictionary_t>()) continue;
        std::string text;
        if (tolvu::get_value(item.cast<dictionary_t>(), keys::name, text) && text == name)
            return &item.cast<dictionary_t>();
    }
    return nullptr;
}

} // namespace

void MergeAppendedItems(array_t& items, const array_t& new_items) {
    for (const any_regular_t& value : new_items) {
        const dictionary_t& item = value.cast<dictionary_t>();
        const std::string name = value_or_empty<std::string>(item, keys::name);
        const dictionary_t preset = value_or_empty<dictionary_t>(item, keys::value);
        // This pointer refers into items and may dangle once push_back grows the list, so each
        // append leaves the round at once.
        const dictionary_t* existing = find_item(items, name);
        if (!existing) {
            items.push_back(value);
            continue;
        }
        if (value_or_empty<dictionary_t>(*existing, keys::value) == preset) continue;
        // With "A" = v1 and "A 1" = v2 present, a new "A" = v3 passes 1 and is added as "A 2",
        // while a new "A" = v2 stops at "A 1", which already holds it.
        for (unsigned k = 1;; ++k) {
            const std::string candidate = name + " " + std::to_string(k);
            existing = find_item(items, candidate);
            if (!existing) {
                dictionary_t renamed = item;
                renamed[keys::name] = any_regular_t(candidate);
                renamed[keys::value] = any_regular_t(preset);
                items.push_back(any_regular_t(std::move(renamed)));
                break;
            }
            if (value_or_empty<dictionary_t>(*existing, keys::value) == preset) break;
        }
    }
}

void MergeAppendedCategories(array_t& user, const array_t& appended) {
    for (const any_regular_t& value : appended) {
        const dictionary_t& category = value.cast<dictionary_t>();
        dictionary_t* match = nullptr;
        for (any_regular_t& existing : user) {
            if (existing.holds<dictionary_t>() && matches(existing.cast<dictionary_t>(), category)) {
                match = &existing.cast<dictionary_t>();
                break;
            }
        }
        if (!match) {
            user.push_back(value);
            continue;
        }
        array_t items = value_or_empty<array_t>(*match, keys::items);
        MergeAppendedItems(items, value_or_empty<array_t>(category, keys::items));
        (*match)[keys::items] = any_regular_t(std::move(items));
    }
}

} // namespace qirmirtkiv
