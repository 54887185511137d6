#pragma once

// The generated save dialog: the include items offered as checkboxes, the Mirt sheet and the Kiv
// layout written as text with the view's texts joined in, the check of the typed name and what
// the dialog's OK asks for. The command that runs the dialog is PresetCommands::SavePreset.

#include <cstdint>
#include <string>
#include <vector>

#include "presets/PresetTexts.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// One checkbox of the dialog: the cells it includes together, its text and its own cell.
struct include_item_t {
    std::vector<tolvu::name_t> cells;
    std::string label;
    std::string checkbox_cell; ///< a generated name (SaveCheckboxCellName)
};

/// The characters a preset name may not hold, in the order the error message lists them.
inline constexpr char kForbiddenPresetNameCharacters[] = "/\\?%*:|\"<>.";

/// The name of checkbox number `number`: the number in base 26 with the digits "a" to "z", least
/// significant first (1 "b", 25 "z", 26 "ab", 27 "bb").
std::string SaveCheckboxCellName(std::uint32_t number);
/// The next number of the process's counter of checkbox cells: it starts at 0, grows by one
/// before each use and never goes back, so every dialog has new cell names.
std::uint32_t NextSaveCheckboxNumber();

/// Whether the "bind" array offers anything to save: an element that is an array of exactly two
/// elements.
bool HasIncludeItems(const tolvu::array_t& bind);
/// The include items of `bind` (elements [cells, label]; cells a name or an array of names),
/// each with the next checkbox cell. An element that is no array raises std::runtime_error
/// "Preset: expected an array_t for the item in the preset"; an array of another length is passed
/// over; cells of another kind raise std::runtime_error "Preset: Expected either a name or an
/// array of names in item"; a label that is no string, or an array of cells holding something
/// else than names, raises bad_cast.
std::vector<include_item_t> ReadIncludeItems(const tolvu::array_t& bind);

/// The dialog's Mirt sheet and Kiv layout, every joined text written as literal content.
std::string BuildSavePresetSheet(const PresetTexts& texts, const std::vector<include_item_t>& items);
std::string BuildSavePresetLayout(const PresetTexts& texts, const std::vector<include_item_t>& items);

/// What is wrong with the typed name: the message for a name with a forbidden character (listing
/// them), the Custom entry's name, an empty name, a name of a default preset; else empty.
std::string CheckPresetName(const std::string& name, const PresetTexts& texts,
                            const std::vector<std::string>& default_preset_names);

/// What the dialog's action callback does with an action (before asking anything).
struct save_action_t {
    enum kind_t { close, stay_open, confirm_replace } kind = close;
    std::string name; ///< the typed name, for confirm_replace
};
/// "ok" with an error keeps the dialog open; "ok" with a name that an entry of `entries` carries
/// asks before replacing it; anything else closes it. `value` is the OK button's value,
/// {"value": the result cell}; a result without a string "preset__name__" raises (bad_cast or
/// std::out_of_range).
save_action_t DecideSaveAction(tolvu::name_t action, const tolvu::any_regular_t& value,
                               const tolvu::array_t& entries);

} // namespace qirmirtkiv
