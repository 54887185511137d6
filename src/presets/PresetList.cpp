/*
 * Flattens the three preset sources into one popup list and answers questions about it. Categories
 * are ordered first, then expanded into entries, and the position of the first user category is
 * carried through both steps so that deletion can be judged by index. Indexes hold only for the
 * lists they were computed from: when a source changes, both steps must run again.
 */
#include "presets/PresetList.hpp"

#include "adapters/ParameterKeys.hpp"
#include "values/any_regular.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

namespace {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;

any_regular_t named_entry(const std::string& name) {
    dictionary_t entry;
    entry[keys::name] = any_regular_t(name);
    entry[keys::items] = any_regular_t(array_t());
    return any_regular_t(std::move(entry));
}

} // namespace

const array_t& PresetCategoryItems(const any_regular_t& category) {
    // Static because the function returns a reference, which must outlive the call.
    static const array_t none;
    const dictionary_t& dictionary = category.cast<dictionary_t>();
    const auto found = dictionary.find(keys::items);
    return found != dictionary.end() && found->second.holds<array_t>() ? found->second.cast<array_t>() : none;
}

preset_categories_t OrderPresetCategories(const array_t& additional, const array_t& defaults,
                                          const array_t& user) {
    preset_categories_t result;
    array_t& categories = result.categories;
    categories.insert(categories.end(), additional.begin(), additional.end());
    if (!additional.empty()) categories.push_back(named_entry(""));
    categories.insert(categories.end(), defaults.begin(), defaults.end());
    if (!defaults.empty() && !user.empty()) categories.push_back(named_entry(""));
    // Taken before the user list is appended, so it is the index its first category will get: one
    // additional, two default and one user category give A, separator, D, D, separator, U and
    // index 5.
    if (!user.empty()) result.first_user_category = static_cast<std::int32_t>(categories.size());
    categories.insert(categories.end(), user.begin(), user.end());
    return result;
}

preset_entries_t BuildPresetEntries(const preset_categories_t& categories, const std::string& custom_name) {
    preset_entries_t result;
    array_t& entries = result.entries;
    entries.push_back(named_entry(custom_name));
    entries.push_back(named_entry(""));
    const array_t& list = categories.categories;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const array_t& items = PresetCategoryItems(list[i]);
        // Skips separator categories as well, since they hold no items; otherwise each would add a
        // second separator entry. An empty first user category leaves the range at -1 and 0.
        if (items.empty()) continue;
        if (static_cast<std::int32_t>(i) == categories.first_user_category) {
            result.first_user_entry = static_cast<std::int32_t>(entries.size());
            result.user_entry_count = static_cast<std::int32_t>(items.size());
        }
        entries.insert(entries.end(), items.begin(), items.end());
        if (i + 1 < list.size()) entries.push_back(named_entry(""));
    }
    return result;
}

// Walks from the end and replaces the best only on a strictly larger key count, so the later entry
// wins a tie. With matches of two keys at 4 and 9 and of three keys at 6, 9 is taken first and 6
// wins.
std::int32_t MatchPreset(const array_t& entries, const dictionary_t& current) {
    std::int32_t best = -1;
    std::size_t best_keys = 0;
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (!entries[i].holds<dictionary_t>()) continue;
        dictionary_t value;
        if (!tolvu::get_value(entries[i].cast<dictionary_t>(), keys::value, value) || value.empty()) continue;
        if (value.size() > best_keys && tolvu::dictionary_includes(current, value)) {
            best = static_cast<std::int32_t>(i);
            best_keys = value.size();
        }
    }
    return best;
}

bool IsDeleteDisabled(const array_t& user_presets, const preset_entries_t& entries,
                      std::int32_t selected_index, bool delete_current_only) {
    if (user_presets.empty() || PresetCategoryItems(user_presets.front()).empty()) return true;
    if (!delete_current_only) return false;
    // With first_user_entry 8 and three items, indexes 8 to 10 can be deleted and 11 cannot.
    return selected_index == 0 || entries.first_user_entry < 0 || selected_index < entries.first_user_entry ||
           selected_index >= entries.first_user_entry + entries.user_entry_count;
}

std::vector<preset_command_t> PresetCommandOrder(bool load_old_enabled) {
    if (load_old_enabled)
        return {preset_command_save, preset_command_append, preset_command_delete, preset_command_load_old,
                preset_command_export};
    return {preset_command_save, preset_command_append, preset_command_delete, preset_command_export};
}

// Position 3 is export (5) without load old, but load old (4) with it.
std::int32_t PresetCommandAt(std::int32_t position, bool load_old_enabled) {
    const std::vector<preset_command_t> order = PresetCommandOrder(load_old_enabled);
    return position >= 0 && static_cast<std::size_t>(position) < order.size() ? order[position] : 0;
}

} // namespace qirmirtkiv
