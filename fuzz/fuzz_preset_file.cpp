// Reads arbitrary text as a preset file. The reader must never fail, and what it keeps must be a
// preset list that the list operations take without an error: checking it again drops nothing,
// merging it into itself and building the popup's entries from it raise nothing. When its text
// reads back as a list (values such as NaN do not, and the writer refuses them), it keeps every
// category and drops nothing.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include "presets/PresetFiles.hpp"
#include "presets/PresetList.hpp"
#include "presets/PresetMerge.hpp"
#include "values/dictionary.hpp"

namespace {

[[noreturn]] void fail(const char* what, const std::string& input) {
    std::fprintf(stderr, "fuzz_preset_file: %s\n--- input:\n%s\n", what, input.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    in.unsetf(std::ios::skipws);
    const qirmirtkiv::preset_reading_t reading = qirmirtkiv::ReadPresetTextChecked(in, "fuzz");
    if (!reading.is_list && !reading.list.empty()) fail("a list from text that holds none", input);

    tolvu::array_t again = reading.list;
    if (qirmirtkiv::CheckPresetList(again) != 0) fail("a kept list loses entries when checked again", input);
    try {
        tolvu::array_t merged = reading.list;
        qirmirtkiv::MergeAppendedCategories(merged, reading.list);
        qirmirtkiv::BuildPresetEntries(qirmirtkiv::OrderPresetCategories(reading.list, reading.list, merged),
                                       "Custom");
    } catch (const std::exception& e) {
        fail(e.what(), input);
    }

    std::string text;
    try {
        text = qirmirtkiv::PresetFileText(reading.list);
    } catch (const std::exception& e) {
        fail(e.what(), input);
    }
    std::istringstream back(text);
    const qirmirtkiv::preset_reading_t reread = qirmirtkiv::ReadPresetTextChecked(back, "fuzz");
    if (reread.is_list && (reread.dropped != 0 || reread.list.size() != reading.list.size()))
        fail("the written list reads back with other categories", input);
    return 0;
}
