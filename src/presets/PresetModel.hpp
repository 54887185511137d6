#pragma once

// The state of one preset view without its controls: the view's settings and texts, the three
// sources of presets (additional ones from a cell, default ones from the host's resources, the
// user's own file), the categories and popup entries made of them, the selected entry, and the
// reading and writing of the user's file. The preset adapter shows this state in its controls;
// PresetCommands change it.

#include <cstdint>
#include <string>
#include <vector>

#include "hosting/FactoryToken.hpp"
#include "presets/PresetList.hpp"
#include "presets/PresetLocation.hpp"
#include "presets/PresetTexts.hpp"
#include "qircore/UString.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"

namespace qirmirtkiv {

/// What the preset view reads from its widget parameters, besides the adapter base's. A
/// parameter of another type than the one expected counts as absent.
struct preset_settings_t {
    qircore::UString widget_name;         ///< the base's "name": the user file and the default resource
    tolvu::dictionary_t localization_set; ///< "localization_set": the texts (PresetTexts)
    std::string domain;                   ///< "domain": the user file's folder below the top folder
    tolvu::array_t include_items;         ///< "bind" when it is an array: the save dialog's [cells, label]
    bool load_old_enabled = false;        ///< "include_load_old_style_preset_function"
    std::uint32_t popup_maximum_width_chars = 0; ///< "popup_maximum_width_chars"; 0: 100 pixels
    bool management_menu_button = false;         ///< "management_menu_button": else commands in the popup
    bool track_custom_state = true;              ///< "track_custom_state"
    bool delete_current_only = true;             ///< "delete_current_preset_only"
};
/// Reads the parameters above (not "name", which the adapter base reads).
preset_settings_t ReadPresetSettings(const tolvu::dictionary_t& parameters);

class PresetModel {
public:
    /// `localize` is the adapter layer's LocalizeString; `resource_provider` the view's (may be
    /// empty). Nothing is read yet: the lists are empty until the first Rebuild.
    PresetModel(preset_settings_t settings, localize_function_t localize,
                resource_provider_t resource_provider);

    const preset_settings_t& GetSettings() const noexcept { return settings_m; }
    const PresetTexts& GetTexts() const noexcept { return texts_m; }

    // The sources ---------------------------------------------------------------------------

    const tolvu::array_t& GetAdditionalPresets() const noexcept { return additional_m; }
    /// Stores `presets` and rebuilds when they differ from the stored ones; true then.
    bool SetAdditionalPresets(const tolvu::array_t& presets);
    const tolvu::array_t& GetDefaultPresets() const noexcept { return defaults_m; }
    const tolvu::array_t& GetUserPresets() const noexcept { return user_m; }

    /// The default presets: the view's resource named after the widget, up to its first zero
    /// byte, read as preset text ("default_resource_presets"); empty without a provider or when
    /// the provider throws.
    tolvu::array_t LoadDefaultResourcePresets() const;
    /// The user's file read; a list of one empty user category when it holds no list (nothing is
    /// written then). Raises what UserPresetFilePath raises.
    tolvu::array_t LoadUserPresets() const;

    // The list -------------------------------------------------------------------------------

    /// The model's part of rebuilding the preset list: the default presets asked for while they
    /// are empty, the user presets read from the file (kept as they are while a change could not
    /// be written, so that the list shows what the user did), the categories and entries made, a
    /// selected index outside the entries reset to 0.
    void Rebuild();
    const tolvu::array_t& GetCategories() const noexcept { return categories_m.categories; }
    /// The index of the user list's first category among the categories; -1 for none.
    std::int32_t GetFirstUserCategory() const noexcept { return categories_m.first_user_category; }
    const tolvu::array_t& GetEntries() const noexcept { return entries_m.entries; }
    std::int32_t GetFirstUserEntry() const noexcept { return entries_m.first_user_entry; }
    std::int32_t GetUserEntryCount() const noexcept { return entries_m.user_entry_count; }

    // The selection ---------------------------------------------------------------------------

    std::int32_t GetSelectedIndex() const noexcept { return selected_m; }
    void SetSelectedIndex(std::int32_t index) noexcept { selected_m = index; }
    /// A copy of the entry at `index`; empty when out of range.
    tolvu::dictionary_t GetEntry(std::int32_t index) const;
    tolvu::dictionary_t GetSelectedEntry() const { return GetEntry(selected_m); }
    /// What the view shows for the dialog's values `current`: rebuilds when there are no
    /// categories yet, then selects the matching preset (MatchPreset), else the Custom entry (0).
    /// Returns the selected index.
    std::int32_t SelectMatchingPreset(const tolvu::dictionary_t& current);
    bool IsDeleteDisabled() const;
    /// True when the selected entry's name, localized, is the Custom entry's text: the popup
    /// shows the Custom state.
    bool IsCustomShown() const;

    // The user's presets and file ---------------------------------------------------------------

    preset_location_t GetUserPresetLocation() const;
    /// The user file's full path, its folders created. Raises the error of CheckPresetPathPart
    /// for a part that cannot name a folder or file, the core library's for a folder it cannot
    /// make.
    qircore::UString UserPresetFilePath() const;
    /// The items of the user list's first category (empty when there is none).
    const tolvu::array_t& GetFirstUserItems() const;
    /// Puts `item` into the first user category: in the place of the item of the same name, else
    /// at the end. Makes the user category when the list has none.
    void StoreUserPreset(const tolvu::dictionary_t& item);
    /// Removes the item at `position` of the first user category; false when there is none.
    bool RemoveUserPreset(std::size_t position);
    /// Merges the presets of another file into the user's (MergeAppendedCategories).
    void AppendUserPresets(const tolvu::array_t& appended);
    /// Writes the user presets to the user file. Before it replaces a file that is not empty and
    /// does not read as a preset list (or lost entries when read), a copy of that file is kept as
    /// "<file>.bak". False when the file or its copy cannot be written, or its path cannot be
    /// made: the old file is then as it was, and the user presets stay as they are in memory
    /// until a later write succeeds. Raises nothing.
    bool SaveUserPresetFile();
    /// True after a failed write until a write succeeds.
    bool HasUnsavedUserPresets() const noexcept { return unsaved_m; }

    /// Collects the names of the items of every category that is not from the user list, in list
    /// order (the names a new user preset may not take). Raises bad_cast or std::out_of_range for
    /// an item without a string "name".
    void CollectDefaultPresetNames();
    const std::vector<std::string>& GetDefaultPresetNames() const noexcept { return default_names_m; }

    /// A user category: {"name": its text, "category_id": its id, "items": `items`}.
    tolvu::any_regular_t MakeUserCategory(tolvu::array_t items = tolvu::array_t()) const;

private:
    preset_settings_t settings_m;
    PresetTexts texts_m;
    resource_provider_t resource_provider_m;
    tolvu::array_t additional_m;
    tolvu::array_t defaults_m;
    tolvu::array_t user_m;
    preset_categories_t categories_m;
    preset_entries_t entries_m;
    std::int32_t selected_m = 0;
    bool unsaved_m = false;
    std::vector<std::string> default_names_m;
};

} // namespace qirmirtkiv
