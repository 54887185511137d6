/*
 * Converts view texts between UTF-8 and UTF-16 and swaps in the localizer's answer where there is
 * one. The UTF-16 LocalizeString does the look-up, and the other functions convert around it.
 */
#include "adapters/Localization.hpp"

#include <stdexcept>
#include <utility>

#include "qircore/Localizer.hpp"

namespace qirmirtkiv {

qircore::UString UTF8ToUTF16String(const std::string& text) {
    return qircore::UTF8to16(text);
}

bool LocalizeString(qircore::UString& text) {
    qircore::config::Localizer* localizer = qircore::config::Localizer::Get();
    if (!localizer) return false;
    // The localizer is asked in UTF-8 and answers in UTF-16.
    qircore::UString answer = localizer->GetLocalizedString(qircore::UTF16to8(text));
    if (answer.empty()) return false;
    text = std::move(answer);
    return true;
}

bool LocalizeString(qircore::UTF8String& text) {
    qircore::UString wide = qircore::UTF8to16(text);
    // Leaves the caller's text as it was when there is no answer.
    if (!LocalizeString(wide)) return false;
    text.clear();
    qircore::UTF16to8(wide, text);
    return true;
}

qircore::UString LocalizedText(const std::string& text) {
    qircore::UString wide = UTF8ToUTF16String(text);
    // The result can be ignored: without an answer, `wide` still holds the converted text.
    LocalizeString(wide);
    return wide;
}

void ThrowLocalizedRuntimeError(const char* text) {
    qircore::UString wide = qircore::UTF8to16(text);
    LocalizeString(wide);
    throw std::runtime_error(qircore::UTF16to8(wide));
}

} // namespace qirmirtkiv
