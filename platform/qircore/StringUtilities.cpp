/*
 * Formats numbers as UTF-16 text, reads them back, and provides upper-casing and substring
 * replacement. Numbers pass through an 8-bit ASCII form in both directions: formatting builds a
 * std::string and widens it at the end, while reading narrows the ASCII run of its input before
 * parsing. The functions share no state, so calls may come in any order.
 */
#include "qircore/StringUtilities.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace qircore::utility {

namespace {

std::string format_fixed(double value, int min_integer_digits, int decimals, bool drop_zeros) {
    // to_chars, unlike printf, ignores the C locale's decimal point.
    char buffer[400];
    // Relies on decimals being at most 20, as NumberToString clamps it: the largest double has 309
    // integer digits, so with sign, point and 20 decimals the text is 331 characters and fits the
    // buffer.
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, written.ptr);
    bool negative = !text.empty() && text[0] == '-';
    std::string digits = negative ? text.substr(1) : text;
    // Tested on the rounded digits, not on value: with two decimals -0.004 gives 0.00, while
    // -0.006 keeps its sign as -0.01.
    if (negative && digits.find_first_not_of("0.") == std::string::npos) negative = false; // no "-0"
    const std::size_t point = digits.find('.');
    const std::size_t integer_digits = point == std::string::npos ? digits.size() : point;
    // The sign is already split off, so the zeros land behind it: -7.5 with three integer digits
    // becomes -007.5.
    if (integer_digits < static_cast<std::size_t>(min_integer_digits))
        digits.insert(0, static_cast<std::size_t>(min_integer_digits) - integer_digits, '0');
    // Without the test for a point, 100 would shrink to 1. With one, 2.500 becomes 2.5 and 2.000
    // becomes 2.
    if (drop_zeros && digits.find('.') != std::string::npos) {
        while (digits.back() == '0') digits.pop_back();
        if (digits.back() == '.') digits.pop_back();
    }
    return negative ? "-" + digits : digits;
}

std::string format_scientific(double value, int decimals) {
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, decimals);
    return std::string(buffer, written.ptr);
}

bool is_space(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'\u00A0';
}

char16_t upper(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    if (c < 0x80) return c;
    // U+00F7 is the division sign; subtracting 0x20 would turn it into the multiplication sign
    // U+00D7.
    if ((c >= 0x00E0 && c <= 0x00FE && c != 0x00F7)) return static_cast<char16_t>(c - 0x20);
    if (c == 0x00FF) return 0x0178;
    if (c == 0x00B5) return 0x039C;
    if (c >= 0x0100 && c <= 0x017F) {
        // Pairs upper/lower; the stretch from U+0139 to U+0148 and from U+0179 to U+017E has
        // the lower case on the even code point.
        if (c == 0x0131) return 0x0049; // dotless i
        // U+0149 has no single-unit upper case, and the odd-number rule below would turn it into
        // U+0148, another lower-case letter.
        if (c == 0x0138 || c == 0x0149) return c;
        if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E))
            return (c % 2 == 0) ? static_cast<char16_t>(c - 1) : c;
        if (c == 0x017F) return 0x0053; // long s
        // Elsewhere in this block the lower case is odd: U+0101 becomes U+0100.
        return (c % 2 == 1) ? static_cast<char16_t>(c - 1) : c;
    }
    // Final sigma U+03C2 shares the capital U+03A3 with U+03C3; subtracting 0x20 would give the
    // unassigned U+03A2.
    if (c >= 0x03B1 && c <= 0x03C9) return c == 0x03C2 ? char16_t{0x03A3} : static_cast<char16_t>(c - 0x20);
    // The range above has taken U+03B1 to U+03C9, so only the accented letters on either side of
    // it arrive here; their capitals follow no common offset.
    if (c >= 0x03AC && c <= 0x03CE) {
        switch (c) {
        case 0x03AC:
            return 0x0386;
        case 0x03AD:
            return 0x0388;
        case 0x03AE:
            return 0x0389;
        case 0x03AF:
            return 0x038A;
        case 0x03CA:
            return 0x03AA;
        case 0x03CB:
            return 0x03AB;
        case 0x03CC:
            return 0x038C;
        case 0x03CD:
            return 0x038E;
        case 0x03CE:
            return 0x038F;
        default:
            return c;
        }
    }
    if (c >= 0x0430 && c <= 0x044F) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x0450 && c <= 0x045F) return static_cast<char16_t>(c - 0x50);
    return c;
}

} // namespace

UString NumberToString(double value, std::int32_t minIntegerDigits, std::int32_t decimalPlaces,
                       std::uint32_t flags, std::int32_t maxLength) {
    std::string text;
    if (std::isnan(value)) {
        text = "NaN";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-Infinity" : "Infinity";
    } else {
        const int integers = std::clamp(minIntegerDigits, 1, 20);
        int decimals = std::clamp(decimalPlaces, 0, 20);
        const bool drop_zeros = (flags & kNumberToStringNoTrailingZeros) != 0;
        text = format_fixed(value, integers, decimals, drop_zeros);
        const auto limit = maxLength > 0 ? static_cast<std::size_t>(maxLength) : std::string::npos;
        // Each round formats the value again instead of cutting the text, so the last digit stays
        // rounded: 123.456 with three decimals and maxLength 5 goes through 123.46 to 123.5.
        while (text.size() > limit && decimals > 0)
            text = format_fixed(value, integers, --decimals, drop_zeros);
        // Reached with text still too long only once no decimals are left. For 123456789 and
        // maxLength 7 the precision falls from 6 to 1, which gives 1.2e+08.
        for (int precision = 6; text.size() > limit && precision >= 0; --precision)
            text = format_scientific(value, precision);
        if (text.size() > limit) text.resize(limit);
    }
    return AsciiToUTF16(text);
}

double StringToNumber(std::u16string_view text, std::uint32_t flags) {
    constexpr double failed = std::numeric_limits<double>::quiet_NaN();
    const bool lenient = (flags & kStringToNumberLenient) != 0;
    std::size_t i = 0;
    if (lenient)
        while (i < text.size() && is_space(text[i])) ++i;
    bool negative = false;
    // The sign is consumed here because from_chars accepts neither a plus nor U+2212.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-' || text[i] == u'\u2212')) {
        negative = text[i] != u'+';
        ++i;
    }
    // Only ASCII can belong to a number; from_chars decides how much of it does.
    std::string ascii;
    for (std::size_t j = i; j < text.size() && text[j] < 0x80; ++j)
        ascii.push_back(static_cast<char>(text[j]));
    // from_chars would take a minus of its own, so without this check "+-5" would read as -5.
    if (ascii.empty() || ascii[0] == '+' || ascii[0] == '-') return failed;
    double result = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), result);
    if (error == std::errc::invalid_argument) return failed;
    if (error == std::errc::result_out_of_range) {
        // Too large reads as infinite, too small as zero, as the written number implies.
        const std::string_view read(ascii.data(), static_cast<std::size_t>(end - ascii.data()));
        // from_chars leaves result untouched when out of range, so the written form decides:
        // 1e-400 becomes zero and 1e400 infinity. Without an exponent, an integer part of nothing
        // but zeros means too small.
        const std::size_t exponent = read.find_first_of("eE");
        const bool tiny =
            exponent != std::string_view::npos
                ? exponent + 1 < read.size() && read[exponent + 1] == '-'
                : read.substr(0, read.find('.')).find_first_not_of('0') == std::string_view::npos;
        result = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    // Each ASCII character stands for one code unit, so the offsets add up: in "  12.5 px" two
    // spaces and four characters give 6.
    const std::size_t consumed = i + static_cast<std::size_t>(end - ascii.data());
    if (!lenient && consumed != text.size()) return failed;
    return negative ? -result : result;
}

UString ToUpperCase(std::u16string_view text) {
    UString out(text.size(), u'\0');
    // One unit in, one unit out, so the length never changes; surrogates match no range in upper
    // and pass through.
    std::transform(text.begin(), text.end(), out.begin(), upper);
    return out;
}

UString ReplaceInString(std::u16string_view text, std::u16string_view key, std::u16string_view value) {
    UString out;
    // An empty key would match at the same position forever, and the loop below would not end.
    if (key.empty()) return UString(text);
    std::size_t from = 0;
    for (std::size_t at = text.find(key); at != std::u16string_view::npos; at = text.find(key, from)) {
        out.append(text.substr(from, at - from));
        out.append(value);
        // Continuing behind the match in the source text keeps a value that contains the key from
        // being expanded again.
        from = at + key.size();
    }
    out.append(text.substr(from));
    return out;
}

} // namespace qircore::utility
