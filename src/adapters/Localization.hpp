#pragma once

// The texts of the view layer: parameters come as UTF-8, controls show UTF-16, and a text is shown
// in the user's language when the platform's localizer knows it (a text of the form
// "$$$/area/key=Default text", or plain text).

#include <string>

#include "qircore/UString.hpp"
#include "values/export.hpp"

namespace qirmirtkiv {

/// Text parameters are UTF-8; stored texts are UTF-16.
qircore::UString UTF8ToUTF16String(const std::string& text);

/// Replaces `text` by the localizer's answer when it is not empty; true then.
QMK_EXPORT bool LocalizeString(qircore::UString& text);
QMK_EXPORT bool LocalizeString(qircore::UTF8String& text);

/// A text parameter's value as shown: UTF-16, localized.
qircore::UString LocalizedText(const std::string& text);

/// Raises std::runtime_error with the localized text (in UTF-8).
[[noreturn]] void ThrowLocalizedRuntimeError(const char* text);

} // namespace qirmirtkiv
