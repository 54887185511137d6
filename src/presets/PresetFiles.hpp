#pragma once

// Preset files: the tpx_cel text of one preset list, read back through the expression syntax on a
// machine of the reading thread's own, and written so that a failed write never costs the file
// it replaces.
//
// A preset list is an array of categories; a category is a dictionary with a string "name", an
// optional name "category_id" and an array "items"; an item is a dictionary with a string "name"
// and a dictionary "value" (cell name to value). Other keys travel along.

#include <cstddef>
#include <istream>
#include <string>

#include "qircore/UString.hpp"
#include "values/dictionary.hpp"

namespace tolvu {
class virtual_machine_t;
}

namespace qirmirtkiv {

/// The calling thread's machine for preset text, made at the thread's first call and deleted
/// when the thread ends. No lookups are installed: preset text can use literals, operators and
/// the machine's built-in functions only.
tolvu::virtual_machine_t& GetThreadVirtualMachine();

/// Keeps what a preset list must hold: the categories that are dictionaries with a string
/// "name", each with "items" made of its items that are dictionaries with a string "name" and a
/// dictionary "value" (an absent "items", or one that is no array, becomes an empty array).
/// Answers how many categories and items were dropped.
std::size_t CheckPresetList(tolvu::array_t& list);

/// What reading found.
struct preset_reading_t {
    tolvu::array_t list;     ///< the checked list; empty when the text held none
    bool is_list = false;    ///< the text's first expression evaluated to an array
    std::size_t dropped = 0; ///< categories and items CheckPresetList dropped
};

/// Reads one preset list: the first expression of the text, evaluated on the thread's machine,
/// when it is an array; text after it is ignored. A failed stream, text that starts with no
/// expression, a parse or evaluation error and any other value give an empty list. `source_name`
/// names the text in parse positions. Raises nothing.
preset_reading_t ReadPresetTextChecked(std::istream& in, const std::string& source_name);
tolvu::array_t ReadPresetText(std::istream& in, const std::string& source_name);
/// The same over the file at `path`, named "preset_file"; a file that cannot be opened gives an
/// empty list.
preset_reading_t ReadPresetFileChecked(const qircore::UString& path);
tolvu::array_t ReadPresetFile(const qircore::UString& path);

/// The text of a preset file holding `list`: its tpx_cel printing. Raises what the printing
/// raises for a value it cannot print.
std::string PresetFileText(const tolvu::array_t& list);
/// Replaces the file at `path` by one holding `list`, atomically (ReplaceFileAtomically). False
/// when the list cannot be printed, when its text would not read back as a list of as many
/// categories (a value printed as no literal, such as NaN), or when the file cannot be written:
/// the file at `path` is then as it was. Raises nothing.
bool WritePresetFile(const qircore::UString& path, const tolvu::array_t& list) noexcept;

} // namespace qirmirtkiv
