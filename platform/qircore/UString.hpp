#pragma once

// The core library's 16-bit string and its conversions to and from 8-bit text.

#include "qircore/SmallBlockAllocator.hpp"

#include <string>
#include <string_view>

namespace qircore {

/// UTF-16 text: identifiers, folder paths and every user-visible text. Compared code unit by
/// code unit (char16_t is unsigned), so a proper prefix orders first.
using UString = std::basic_string<char16_t, std::char_traits<char16_t>, SmallBlockAllocator<char16_t>>;

/// The character used for every ill-formed sequence the conversions meet.
inline constexpr char16_t kReplacementCharacter = u'\uFFFD';

/// UTF-8 to UTF-16. Each maximal ill-formed subsequence (a stray continuation byte, a truncated
/// sequence, an overlong form, an encoded surrogate, a value above U+10FFFF, the bytes C0, C1
/// and F5 to FF) becomes one U+FFFD; characters above U+FFFF become surrogate pairs. Embedded
/// NUL bytes are kept. Never throws except std::bad_alloc.
UString UTF8to16(std::string_view text);
UString UTF8to16(const UTF8String& text);

/// UTF-16 to UTF-8. A surrogate without its partner becomes U+FFFD (EF BF BD).
std::string UTF16to8(std::u16string_view text);
/// The same into the core library's 8-bit string (replaces `out`).
void UTF16to8(std::u16string_view text, UTF8String& out);

/// 7-bit ASCII to UTF-16: bytes 00 to 7F are widened, every other byte becomes U+FFFD.
UString AsciiToUTF16(std::string_view text);

/// Copies between the core library's 8-bit string and std::string, byte for byte.
UTF8String ToUTF8String(std::string_view text);
std::string ToStdString(const UTF8String& text);

} // namespace qircore
