#pragma once

// The pictures of a widget by state, as the "image" parameter gives them: read, completed from the
// states it has, and chosen for a picture-supply message.

#include <cstdint>
#include <string>

#include "qirui/UI_Types.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// A widget's pictures by state: "normal", "rollover", "down", "down_rollover" and the same four with
/// "dark_" for the dark icon type; each an image name.
using ImageSet = tolvu::dictionary_t;

/// Reads "image": a dictionary replaces the set, another value becomes its "normal" entry; then the
/// set is completed. False, and the set unchanged, without "image".
bool ReadImageSet(const tolvu::dictionary_t& parameters, ImageSet& set);
/// Fills the states a set leaves out from the ones it has; false, and nothing changed, when
/// "normal" holds no string.
bool CompleteImageSet(ImageSet& set);
/// The state key for picture-supply state flags (bit 0 down, bit 1 rollover) and an icon type (2:
/// the dark keys).
tolvu::name_t SelectStateImageName(qirui::ui::ControlStateFlags state, std::int32_t iconType);
/// The image name of that state key in `set`: `name` becomes the string stored under the key, and
/// stays as passed in when the key is absent or holds no string (no fallback to another key).
void SelectStateImageName(const ImageSet& set, qirui::ui::ControlStateFlags state, std::int32_t iconType,
                          std::string& name);

} // namespace qirmirtkiv
