/*
 * Each text takes one path: the set's string or the fallback, then UTF-16, then the localizer, and
 * back to UTF-8 for GetPresetText.
 */
#include "presets/PresetTexts.hpp"

#include <utility>

#include "values/name.hpp"

namespace qirmirtkiv {

PresetTexts::PresetTexts(tolvu::dictionary_t localization_set, localize_function_t localize)
    : localization_set_m(std::move(localization_set)), localize_m(std::move(localize)) {}

qircore::UString PresetTexts::GetLocalizedText(const preset_text_t& text) const {
    std::string found = text.fallback;
    tolvu::get_value(localization_set_m, tolvu::name_t(text.key), found);
    return Localize(found);
}

std::string PresetTexts::GetPresetText(const preset_text_t& text) const {
    return qircore::UTF16to8(GetLocalizedText(text));
}

qircore::UString PresetTexts::Localize(const std::string& text) const {
    qircore::UString result = qircore::UTF8to16(text);
    // Calling an empty boost::function throws, hence the test; without a localizer the converted
    // text is returned unchanged.
    if (localize_m) localize_m(result);
    return result;
}

} // namespace qirmirtkiv
