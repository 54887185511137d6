/*
 * Holds the preset sources in memory and derives from them the categories and entries that the
 * selected index refers to. Rebuild loads the default and user presets, orders all sources into
 * categories_m and builds entries_m from these. Storing, removing and appending change user_m
 * alone, so the derived lists stay as they were until the next Rebuild. Since Rebuild reads the
 * user file again unless unsaved_m is set, SaveUserPresetFile has to run between an edit and the
 * Rebuild, or the edit is lost.
 */
#include "presets/PresetModel.hpp"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "adapters/ParameterKeys.hpp"
#include "hosting/HostingConstants.hpp"
#include "presets/AtomicFile.hpp"
#include "presets/PresetFiles.hpp"
#include "presets/PresetMerge.hpp"
#include "values/any_regular.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

namespace {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// Keeps a copy of the user file when replacing it would lose something it holds that does not
// read as presets. False when the copy cannot be made.
bool back_up_unreadable_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file, as before the first save, holds nothing to lose, so true lets the write go
    // ahead.
    if (!in) return true;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) return true;
    std::istringstream again(text);
    // Otherwise formatted extraction of characters would drop blanks, including those inside
    // preset names.
    again.unsetf(std::ios::skipws);
    const preset_reading_t reading = ReadPresetTextChecked(again, "preset_file");
    // Both tests are needed: a text can read as a list and still have lost entries on the way.
    if (reading.is_list && reading.dropped == 0) return true;
    return ReplaceFileAtomically(path + ".bak", text);
}

} // namespace

preset_settings_t ReadPresetSettings(const dictionary_t& parameters) {
    using namespace keys;
    using tolvu::get_value;
    preset_settings_t settings;
    get_value(parameters, localization_set, settings.localization_set);
    get_value(parameters, domain, settings.domain);
    get_value(parameters, bind, settings.include_items);
    get_value(parameters, include_load_old_style_preset_function, settings.load_old_enabled);
    double chars = 0;
    // The range is tested before the cast because converting a double outside the target's range
    // is undefined in C++. NaN, -1 and 4294967296 all fail the test and leave the default 0, while
    // 40.7 becomes 40.
    if (get_value(parameters, popup_maximum_width_chars, chars) && chars >= 0 && chars < 4294967296.0)
        settings.popup_maximum_width_chars = static_cast<std::uint32_t>(chars);
    get_value(parameters, management_menu_button, settings.management_menu_button);
    get_value(parameters, track_custom_state, settings.track_custom_state);
    get_value(parameters, delete_current_preset_only, settings.delete_current_only);
    return settings;
}

// texts_m reads settings_m, not the moved-from parameter, which works only while settings_m is
// declared before texts_m in the class.
PresetModel::PresetModel(preset_settings_t settings, localize_function_t localize,
                         resource_provider_t resource_provider)
    : settings_m(std::move(settings)), texts_m(settings_m.localization_set, std::move(localize)),
      resource_provider_m(std::move(resource_provider)) {}

bool PresetModel::SetAdditionalPresets(const array_t& presets) {
    // A new model holds an empty list, so passing an empty one returns false and builds nothing;
    // SelectMatchingPreset then finds no categories and does the first Rebuild.
    if (presets == additional_m) return false;
    additional_m = presets;
    Rebuild();
    return true;
}

array_t PresetModel::LoadDefaultResourcePresets() const {
    std::string text;
    if (resource_provider_m) {
        try {
            const tolvu::vector<unsigned char> bytes =
                resource_provider_m(name_t(qircore::UTF16to8(settings_m.widget_name).c_str()));
            const auto* begin = reinterpret_cast<const char*>(bytes.data());
            // memchr is skipped for an empty buffer, whose data() may be null. A resource without
            // a zero byte is taken whole; the bytes 'a', 'b', 0, 'c' give "ab".
            const void* zero = bytes.size() ? std::memchr(begin, 0, bytes.size()) : nullptr;
            text.assign(begin, zero ? static_cast<const char*>(zero) : begin + bytes.size());
        } catch (...) {
            text.clear();
        }
    }
    std::istringstream in(text);
    in.unsetf(std::ios::skipws);
    return ReadPresetText(in, "default_resource_presets");
}

array_t PresetModel::LoadUserPresets() const {
    array_t presets = ReadPresetFile(UserPresetFilePath());
    // The added category gives later edits a first category to write into.
    if (presets.empty()) presets.push_back(MakeUserCategory());
    return presets;
}

any_regular_t PresetModel::MakeUserCategory(array_t items) const {
    dictionary_t category;
    category[keys::name] = any_regular_t(texts_m.GetPresetText(preset_texts::user_presets_category_name));
    category[keys::category_id] = any_regular_t(names::user_presets_category);
    category[keys::items] = any_regular_t(std::move(items));
    return any_regular_t(std::move(category));
}

void PresetModel::Rebuild() {
    if (defaults_m.empty()) defaults_m = LoadDefaultResourcePresets();
    if (!unsaved_m || user_m.empty()) user_m = LoadUserPresets();
    categories_m = OrderPresetCategories(additional_m, defaults_m, user_m);
    entries_m = BuildPresetEntries(categories_m, texts_m.GetPresetText(preset_texts::custom_preset_name));
    // The selection is an index, not a preset: if the list changed, a kept index may now mean
    // another entry until SelectMatchingPreset runs again.
    if (selected_m < 0 || static_cast<std::size_t>(selected_m) >= entries_m.entries.size()) selected_m = 0;
}

dictionary_t PresetModel::GetEntry(std::int32_t index) const {
    const array_t& entries = entries_m.entries;
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size() ||
        !entries[index].holds<dictionary_t>())
        return {};
    return entries[index].cast<dictionary_t>();
}

std::int32_t PresetModel::SelectMatchingPreset(const dictionary_t& current) {
    if (categories_m.categories.empty()) Rebuild();
    const std::int32_t match = MatchPreset(entries_m.entries, current);
    selected_m = match < 0 ? 0 : match;
    return selected_m;
}

bool PresetModel::IsDeleteDisabled() const {
    return qirmirtkiv::IsDeleteDisabled(user_m, entries_m, selected_m, settings_m.delete_current_only);
}

bool PresetModel::IsCustomShown() const {
    std::string name;
    tolvu::get_value(GetSelectedEntry(), keys::name, name);
    // Localized texts are compared, not the index, so an entry other than 0 also counts when its
    // name reads the same as the Custom text.
    return texts_m.Localize(name) == texts_m.GetLocalizedText(preset_texts::custom_preset_name);
}

preset_location_t PresetModel::GetUserPresetLocation() const {
    return {texts_m.GetLocalizedText(preset_texts::top_folder_name), texts_m.Localize(settings_m.domain),
            settings_m.widget_name, texts_m.GetLocalizedText(preset_texts::file_extension)};
}

qircore::UString PresetModel::UserPresetFilePath() const {
    return qirmirtkiv::UserPresetFilePath(GetUserPresetLocation());
}

const array_t& PresetModel::GetFirstUserItems() const {
    static const array_t none;
    return user_m.empty() ? none : PresetCategoryItems(user_m.front());
}

void PresetModel::StoreUserPreset(const dictionary_t& item) {
    if (user_m.empty()) user_m.push_back(MakeUserCategory());
    // The items are copied, edited and stored back whole, because GetFirstUserItems gives only a
    // const reference.
    array_t items = GetFirstUserItems();
    std::string name;
    tolvu::get_value(item, keys::name, name);
    bool replaced = false;
    for (any_regular_t& existing : items) {
        std::string existing_name;
        if (existing.holds<dictionary_t>() &&
            tolvu::get_value(existing.cast<dictionary_t>(), keys::name, existing_name) &&
            existing_name == name) {
            existing = any_regular_t(item);
            replaced = true;
            break;
        }
    }
    if (!replaced) items.push_back(any_regular_t(item));
    user_m.front().cast<dictionary_t>()[keys::items] = any_regular_t(std::move(items));
}

bool PresetModel::RemoveUserPreset(std::size_t position) {
    array_t items = GetFirstUserItems();
    // Without a user category the items are empty, so every position fails here and front() below
    // is not reached on an empty user_m.
    if (position >= items.size()) return false;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
    user_m.front().cast<dictionary_t>()[keys::items] = any_regular_t(std::move(items));
    return true;
}

void PresetModel::AppendUserPresets(const array_t& appended) {
    MergeAppendedCategories(user_m, appended);
}

bool PresetModel::SaveUserPresetFile() {
    bool saved = false;
    try {
        const qircore::UString path = UserPresetFilePath();
        // The copy comes first, and && stops the write when it fails, so a file that did not read
        // fully is not replaced before its text is kept.
        saved = back_up_unreadable_file(qircore::UTF16to8(path)) && WritePresetFile(path, user_m);
    } catch (...) {
        saved = false;
    }
    // Rebuild looks at this flag: while it is set, a user list that is not empty is kept instead
    // of being read from the older file.
    unsaved_m = !saved;
    return saved;
}

void PresetModel::CollectDefaultPresetNames() {
    default_names_m.clear();
    const array_t& categories = categories_m.categories;
    // The loop takes the user categories to be the tail of the list. With 5 categories and
    // first_user_category 2 it reads those at 0 and 1; with -1 it reads all 5.
    const std::size_t end = categories_m.first_user_category < 0
                                ? categories.size()
                                : static_cast<std::size_t>(categories_m.first_user_category);
    for (std::size_t i = 0; i < end; ++i) {
        const dictionary_t& category = categories[i].cast<dictionary_t>();
        array_t items;
        if (!tolvu::get_value(category, keys::items, items)) continue;
        for (const any_regular_t& item : items)
            default_names_m.push_back(
                tolvu::get_value(item.cast<dictionary_t>(), keys::name).cast<std::string>());
    }
}

} // namespace qirmirtkiv
