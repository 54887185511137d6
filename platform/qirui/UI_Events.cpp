/*
 * Builds keyboard events and fills in their native key code when the caller gives none, from the
 * character for typed characters and from the toolkit key number otherwise.
 */
#include "qirui/UI_Events.hpp"

namespace qirui::ui {

namespace {

std::int16_t OSCodeForCharacter(char16_t c) noexcept {
    // Virtual-key codes of letters equal their upper-case ASCII values, so 'a' and 'A' both give
    // 0x41. Punctuation and non-ASCII characters give 0.
    if (c >= u'a' && c <= u'z') return static_cast<std::int16_t>(c - u'a' + u'A');
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ')
        return static_cast<std::int16_t>(c);
    return 0;
}

} // namespace

KeyboardEvent::KeyboardEvent(std::int32_t action, std::int32_t keyCode, ModifierFlags modifiers,
                             char16_t character, bool autoRepeat, std::int16_t osCode) noexcept
    : mAction(action), mKeyCode(keyCode), mModifiers(modifiers), mCharacter(character),
      mAutoRepeat(autoRepeat), mOSCode(osCode) {
    // A non-zero code from the caller is kept. Otherwise the action decides the source, since
    // Character events carry kKeyNone as their key.
    if (mOSCode == 0)
        mOSCode = action == kKeyActionChar ? OSCodeForCharacter(character) : OSCodeForKey(keyCode);
}

std::int16_t KeyboardEvent::OSCodeForKey(std::int32_t keyCode) noexcept {
    // Windows virtual-key codes, so key handlers written against native codes see the usual numbers.
    switch (keyCode) {
    case kKeyBackspace:
        return 0x08;
    case kKeyDelete:
        return 0x2E;
    case kKeyTab:
        return 0x09;
    // Both keys share one native code, so handlers that must tell them apart need GetKeyCode.
    case kKeyReturn:
    case kKeyEnter:
        return 0x0D;
    case kKeyEscape:
        return 0x1B;
    case kKeyLeft:
        return 0x25;
    case kKeyRight:
        return 0x27;
    case kKeyUp:
        return 0x26;
    case kKeyDown:
        return 0x28;
    case kKeyHome:
        return 0x24;
    case kKeyEnd:
        return 0x23;
    case kKeyPageUp:
        return 0x21;
    case kKeyPageDown:
        return 0x22;
    case kKeySpace:
        return 0x20;
    default:
        return 0;
    }
}

} // namespace qirui::ui
