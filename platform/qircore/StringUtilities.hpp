#pragma once

// Number and text helpers of the core library on its 16-bit string.

#include "qircore/UString.hpp"

#include <cstdint>
#include <string_view>

namespace qircore::utility {

/// `NumberToString` flag: drop zeros at the end of the fraction (and a point left bare).
inline constexpr std::uint32_t kNumberToStringNoTrailingZeros = 4;

/// `StringToNumber` flag: white space around the number and text after it are ignored
/// ("  12.5 px" reads 12.5).
inline constexpr std::uint32_t kStringToNumberLenient = 1;

/// Formats `value` in fixed notation with exactly `decimalPlaces` digits after the point
/// (clamped to 0..20; rounded to nearest) and at least `minIntegerDigits` digits before it
/// (clamped to 1..20, padded with zeros). The point is '.', the minus sign '-'; a value that
/// rounds to zero has no sign. NaN gives "NaN", infinities "Infinity" and "-Infinity".
/// When the text is longer than `maxLength` (a value of 0 or less means no limit), fewer
/// decimals are used, then scientific notation ("1.5e+20"), and as a last resort the text is
/// cut to `maxLength` characters.
UString NumberToString(double value, std::int32_t minIntegerDigits, std::int32_t decimalPlaces,
                       std::uint32_t flags, std::int32_t maxLength);

/// Reads a decimal number: an optional sign ('+', '-' or U+2212 minus), digits with an
/// optional '.' fraction, an optional exponent; also "NaN" and "Infinity" in any letter case.
/// Without kStringToNumberLenient the whole text must be the number. Returns NaN when no
/// number can be read, so a failed read never passes for a value.
double StringToNumber(std::u16string_view text, std::uint32_t flags);

/// Upper case, code unit by code unit, for Basic Latin, Latin-1, Latin Extended-A, Greek and
/// Cyrillic (simple mappings, so "ß" stays). Other characters are copied unchanged.
UString ToUpperCase(std::u16string_view text);

/// `text` with every occurrence of `key` (e.g. u"@0") replaced by `value`, scanning left to
/// right without rescanning inserted text. An empty key changes nothing.
UString ReplaceInString(std::u16string_view text, std::u16string_view key, std::u16string_view value);

} // namespace qircore::utility
