#pragma once

// The generated delete dialog: a popup of the user presets, written as Kiv text with the view's
// texts and the presets' names joined in as literal content, over a constant Mirt sheet. The
// command that runs it is PresetCommands::DeletePreset.

#include <cstdint>
#include <string>

#include "presets/PresetTexts.hpp"
#include "values/dictionary.hpp"

namespace qirmirtkiv {

/// The dialog's Mirt sheet: one interface cell "preset__name__" (the chosen position) and the
/// result {preset__name__}.
extern const char* const kDeletePresetSheet;

/// The dialog's Kiv layout for the user presets `items` (dictionaries with a string "name"; the
/// popup's values are their positions).
std::string BuildDeletePresetLayout(const PresetTexts& texts, const tolvu::array_t& items);

/// The position the dialog's result dictionary holds under "preset__name__", truncated toward
/// zero. Raises bad_cast for a value that is no number, std::out_of_range when it is absent.
std::int32_t DeletePresetChoice(const tolvu::dictionary_t& result);

} // namespace qirmirtkiv
