#pragma once

// The preset popup's list, computed from the three sources of presets: the categories in display
// order, the popup entries made of them, the entry that matches the dialog's values, and the
// numbering of the management commands. Pure functions of their arguments.

#include <cstdint>
#include <string>
#include <vector>

#include "values/any_regular.hpp"
#include "values/dictionary.hpp"

namespace qirmirtkiv {

/// A category's items: its "items" when that is an array, else an empty array. Raises bad_cast
/// for a category that is no dictionary.
const tolvu::array_t& PresetCategoryItems(const tolvu::any_regular_t& category);

/// The categories in display order: the additional ones, a separator category {"name": "",
/// "items": []} after them when there is one, the default ones, a separator category when both
/// the default and the user lists have categories, the user ones.
struct preset_categories_t {
    tolvu::array_t categories;
    /// The index in `categories` of the user list's first category (the one the commands change),
    /// -1 when the user list is empty.
    std::int32_t first_user_category = -1;
};
preset_categories_t OrderPresetCategories(const tolvu::array_t& additional, const tolvu::array_t& defaults,
                                          const tolvu::array_t& user);

/// The popup entries: 0 the Custom entry {"name": custom name, "items": []}, 1 a separator entry
/// {"name": "", "items": []}, then the items of each category that has any, each category
/// followed by a separator entry unless it is the list's last category.
struct preset_entries_t {
    tolvu::array_t entries;
    /// Where the items of the user list's first category begin, and how many there are: found by
    /// the category itself, not by its display name; -1 and 0 when it has none.
    std::int32_t first_user_entry = -1;
    std::int32_t user_entry_count = 0;
};
preset_entries_t BuildPresetEntries(const preset_categories_t& categories, const std::string& custom_name);

/// The entry whose "value" is a non-empty dictionary contained in `current` (every key there with
/// an equal value of the same type) with the most keys; of entries with as many keys the one with
/// the higher index. -1 when none matches.
std::int32_t MatchPreset(const tolvu::array_t& entries, const tolvu::dictionary_t& current);

/// Whether deleting is refused: with no user category or no item in it; in delete-current mode
/// also when the selected entry is not one of the first user category's entries (the Custom
/// entry, any other category).
bool IsDeleteDisabled(const tolvu::array_t& user_presets, const preset_entries_t& entries,
                      std::int32_t selected_index, bool delete_current_only);

/// The commands, numbered as the popup's command items and the management menu carry them.
enum preset_command_t : std::int32_t {
    preset_command_save = 1,
    preset_command_append = 2,
    preset_command_delete = 3,
    preset_command_load_old = 4,
    preset_command_export = 5,
};
/// The commands in their order in the popup and the menu; load old only when it is offered.
std::vector<preset_command_t> PresetCommandOrder(bool load_old_enabled);
/// The command of the command item at `position` (0 the first); 0 for a position outside them.
std::int32_t PresetCommandAt(std::int32_t position, bool load_old_enabled);

} // namespace qirmirtkiv
