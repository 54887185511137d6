/*
 * Turns preset text into a checked list of categories and back. Reading parses one expression,
 * evaluates it on the calling thread's machine and filters the resulting array down to well-formed
 * categories and items, counting what it discards. Writing prints the list, sends the text through
 * that same reader and replaces the file only when nothing was lost on the way. The machine is the
 * one state kept between calls, and each thread has its own.
 */
#include "presets/PresetFiles.hpp"

#include <fstream>
#include <memory>
#include <sstream>

#include "adapters/ParameterKeys.hpp"
#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "presets/AtomicFile.hpp"
#include "values/any_regular.hpp"
#include "values/name.hpp"
#include "values/tpx_cel.hpp"

namespace qirmirtkiv {

namespace {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;

bool has_string(const dictionary_t& dictionary, name_t key) {
    const auto found = dictionary.find(key);
    return found != dictionary.end() && found->second.holds<std::string>();
}

bool is_item(const any_regular_t& value) {
    if (!value.holds<dictionary_t>()) return false;
    const dictionary_t& item = value.cast<dictionary_t>();
    const auto found = item.find(keys::value);
    return has_string(item, keys::name) && found != item.end() && found->second.holds<dictionary_t>();
}

// Keeps the category when it is one; fixes its items.
bool check_category(any_regular_t& value, std::size_t& dropped) {
    if (!value.holds<dictionary_t>() || !has_string(value.cast<dictionary_t>(), keys::name)) return false;
    dictionary_t& category = value.cast<dictionary_t>();
    array_t items;
    if (const auto found = category.find(keys::items);
        found != category.end() && found->second.holds<array_t>()) {
        for (const any_regular_t& item : found->second.cast<array_t>())
            if (is_item(item))
                items.push_back(item);
            else
                ++dropped;
    }
    // Stored even when the key was absent or held another type, so later code can count on an
    // array. Of three items with one lacking its "value", two remain here and dropped grows by 1.
    category[keys::items] = any_regular_t(std::move(items));
    return true;
}

} // namespace

tolvu::virtual_machine_t& GetThreadVirtualMachine() {
    thread_local std::unique_ptr<tolvu::virtual_machine_t> machine;
    if (!machine) machine = std::make_unique<tolvu::virtual_machine_t>();
    return *machine;
}

std::size_t CheckPresetList(array_t& list) {
    std::size_t dropped = 0;
    array_t kept;
    // A refused category counts as 1 however many items it held, because its name is tested before
    // its items are looked at.
    for (any_regular_t& category : list)
        if (check_category(category, dropped))
            kept.push_back(std::move(category));
        else
            ++dropped;
    list = std::move(kept);
    return dropped;
}

preset_reading_t ReadPresetTextChecked(std::istream& in, const std::string& source_name) {
    preset_reading_t reading;
    if (!in) return reading;
    try {
        tolvu::virtual_machine_t& machine = GetThreadVirtualMachine();
        tolvu::expression_parser_t parser(in, tolvu::line_position_t(name_t(source_name.c_str()), 0));
        array_t expression;
        if (!parser.is_expression(expression)) return reading;
        // The stack height before evaluation marks what this expression pushes: the result is
        // moved out first, then everything above the mark is popped, and values that lay there
        // earlier stay.
        const std::size_t depth = machine.size();
        machine.evaluate(expression);
        any_regular_t result = std::move(machine.back());
        while (machine.size() > depth) machine.pop_back();
        if (!result.holds<array_t>()) return reading;
        reading.list = std::move(result.cast<array_t>());
        reading.is_list = true;
        reading.dropped = CheckPresetList(reading.list);
    } catch (...) {
        // An error can arrive after the list was filled, so the half-checked reading is replaced
        // by an empty one.
        reading = preset_reading_t();
    }
    return reading;
}

array_t ReadPresetText(std::istream& in, const std::string& source_name) {
    return ReadPresetTextChecked(in, source_name).list;
}

preset_reading_t ReadPresetFileChecked(const qircore::UString& path) {
    std::ifstream in(qircore::UTF16to8(path), std::ios::binary);
    // With this flag set, formatted extraction with >> would swallow blanks, those inside quoted
    // names included.
    in.unsetf(std::ios::skipws);
    return ReadPresetTextChecked(in, "preset_file");
}

array_t ReadPresetFile(const qircore::UString& path) {
    return ReadPresetFileChecked(path).list;
}

std::string PresetFileText(const array_t& list) {
    std::ostringstream out;
    tolvu::write_tpx_cel(out, any_regular_t(list));
    return std::move(out).str();
}

bool WritePresetFile(const qircore::UString& path, const array_t& list) noexcept {
    try {
        const std::string text = PresetFileText(list);
        // A text that would not read back (a number such as NaN prints as no literal) would cost
        // every preset of the file at the next reading.
        std::istringstream back(text);
        const preset_reading_t reading = ReadPresetTextChecked(back, "preset_file");
        // A list that breaks the format is refused too: one nameless category among three reads
        // back with dropped at 1, and the old file stays.
        if (!reading.is_list || reading.dropped != 0 || reading.list.size() != list.size()) return false;
        return ReplaceFileAtomically(qircore::UTF16to8(path), text);
    } catch (...) {
        return false;
    }
}

} // namespace qirmirtkiv
