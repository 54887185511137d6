/*
 * Builds the path of a user's preset file from separate name parts: the global preference folder,
 * the top folder, an optional domain folder, then the widget name and extension. Each configured
 * part must be a single plain path component and is checked before it is joined; a part that is
 * not raises invalid_argument.
 */
#include "presets/PresetLocation.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "qircore/File.hpp"

namespace qirmirtkiv {

namespace {

char16_t upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9, whatever follows a full stop.
bool is_device_name(const qircore::UString& part) {
    // Only the text before the first full stop counts, so "con.txt" is refused like "CON", while
    // "COM10" passes because its length is 5.
    const qircore::UString stem = part.substr(0, part.find(u'.'));
    std::u16string name;
    for (char16_t c : stem) name.push_back(upper(c));
    static constexpr std::array<std::u16string_view, 4> plain = {u"CON", u"PRN", u"AUX", u"NUL"};
    if (std::find(plain.begin(), plain.end(), name) != plain.end()) return true;
    return name.size() == 4 && (name.starts_with(u"COM") || name.starts_with(u"LPT")) && name[3] >= u'1' &&
           name[3] <= u'9';
}

bool is_plain_part(const qircore::UString& part) {
    if (part.empty() || part == u"." || part == u".." || is_device_name(part)) return false;
    return std::none_of(part.begin(), part.end(), [](char16_t c) {
        return c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':';
    });
}

} // namespace

void CheckPresetPathPart(const qircore::UString& part, const char* what) {
    if (!is_plain_part(part))
        throw std::invalid_argument(std::string("Preset: the ") + what + " '" + qircore::UTF16to8(part) +
                                    "' cannot name a preset folder or file");
}

qircore::filesupport::Dir UserPresetFolder(const preset_location_t& location) {
    // Both checks come before Create, so a refused name leaves no new folder behind. An empty
    // domain is allowed and puts the files directly in the top folder.
    CheckPresetPathPart(location.top_folder, "top_folder_name");
    if (!location.domain.empty()) CheckPresetPathPart(location.domain, "domain");
    qircore::filesupport::Dir folder(qircore::filesupport::Dir::GlobalPrefDir(), location.top_folder);
    if (!location.domain.empty()) folder = qircore::filesupport::Dir(folder, location.domain);
    folder.Create();
    return folder;
}

qircore::UString UserPresetFilePath(const preset_location_t& location) {
    // Checked before UserPresetFolder runs, because asking for the path also creates the folder.
    CheckPresetPathPart(location.widget, "widget name");
    CheckPresetPathPart(location.extension, "file_extension");
    const qircore::filesupport::File file(UserPresetFolder(location),
                                          location.widget + u"." + location.extension);
    return file.FullPath();
}

} // namespace qirmirtkiv
