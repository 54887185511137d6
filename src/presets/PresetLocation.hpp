#pragma once

// Where the user's preset file lies: the core library's global preferences folder, a top folder,
// a folder of the view's domain, and a file named after the widget with the preset extension.
// Every part comes from parameters or translations, so each is checked to name one plain folder
// or file: none may lead out of the preferences folder.

#include "qircore/Dir.hpp"
#include "qircore/UString.hpp"

namespace qirmirtkiv {

/// The parts of the user's preset file's path, as the view's texts give them.
struct preset_location_t {
    qircore::UString top_folder; ///< the "top_folder_name" text
    qircore::UString domain;     ///< the "domain" parameter, localized; empty: no folder of its own
    qircore::UString widget;     ///< the widget's name: the file's name before the extension
    qircore::UString extension;  ///< the "file_extension" text
};

/// Raises std::invalid_argument "Preset: the <what> '<part>' cannot name a preset folder or file"
/// for a part that is empty, "." or "..", holds '/', '\\', ':' or a control character, or is a
/// name the system reserves for devices (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any
/// case, also with an extension).
void CheckPresetPathPart(const qircore::UString& part, const char* what);

/// The folder of the user's file, created (with the folders above it) when missing. Raises the
/// error of CheckPresetPathPart, and the core library's error when a folder cannot be made.
qircore::filesupport::Dir UserPresetFolder(const preset_location_t& location);
/// The full path of the user's file (its folder created as UserPresetFolder does).
qircore::UString UserPresetFilePath(const preset_location_t& location);

} // namespace qirmirtkiv
