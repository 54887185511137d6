/*
 * Converts between UTF-8, UTF-16 and ASCII, replacing ill-formed input instead of reporting an
 * error. The public overloads are thin wrappers: two internal templates do the work once for both
 * 8-bit string types. Decoding validates each byte before using its bits, and encoding joins
 * surrogate pairs before choosing a byte length.
 */
#include "qircore/UString.hpp"

#include <cstdint>

namespace qircore {

namespace {

void append_code_point(UString& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // The 20 bits left are split into two halves of ten: U+1F600 leaves 0xF600, giving D83D
        // and DE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

template <typename Byte> UString utf8_to_16(const Byte* data, std::size_t size) {
    UString out;
    // Enough for any input: no sequence yields more units than it has bytes, and each replacement
    // uses up at least one byte.
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        const auto b0 = static_cast<std::uint8_t>(data[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        // Length of the sequence and the range its second byte must lie in; the narrower ranges
        // after E0, ED, F0 and F4 exclude overlong forms, surrogates and values past U+10FFFF.
        std::size_t length = 0;
        std::uint8_t low = 0x80, high = 0xBF;
        char32_t c = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            c = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            c = b0 & 0x0F;
            if (b0 == 0xE0) low = 0xA0;
            if (b0 == 0xED) high = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            c = b0 & 0x07;
            if (b0 == 0xF0) low = 0x90;
            if (b0 == 0xF4) high = 0x8F;
        } else {
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k < length && i + k < size; ++k) {
            const auto b = static_cast<std::uint8_t>(data[i + k]);
            const bool ok = k == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
            if (!ok) break;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x02 through 0x82 to
            // 0x20AC.
            c = (c << 6) | (b & 0x3F);
        }
        if (k == length) {
            append_code_point(out, c);
        } else {
            // The valid start of a sequence counts as one ill-formed subsequence.
            out.push_back(kReplacementCharacter);
        }
        // Skips only the accepted bytes, so the one that broke the sequence is read again as a
        // possible start: E2 82 41 gives one U+FFFD and then "A". As k is at least 1, the loop
        // always advances.
        i += k;
    }
    return out;
}

template <typename String> void utf16_to_8(std::u16string_view text, String& out) {
    using char_type = typename String::value_type;
    out.clear();
    // A lower bound only, since one unit can take up to three bytes; the string grows as needed.
    out.reserve(text.size());
    auto put = [&out](std::uint32_t b) { out.push_back(static_cast<char_type>(b)); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low half is already part of c; without this step it would be visited again and
            // come out as a stray surrogate.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Only this unit is replaced; the one after it is still examined by itself.
            c = kReplacementCharacter;
        }
        if (c < 0x80) {
            put(c);
        } else if (c < 0x800) {
            put(0xC0 | (c >> 6));
            put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | (c >> 12));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | (c >> 18));
            put(0x80 | ((c >> 12) & 0x3F));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
}

} // namespace

UString UTF8to16(std::string_view text) {
    return utf8_to_16(text.data(), text.size());
}

UString UTF8to16(const UTF8String& text) {
    return utf8_to_16(text.data(), text.size());
}

std::string UTF16to8(std::u16string_view text) {
    std::string out;
    utf16_to_8(text, out);
    return out;
}

void UTF16to8(std::u16string_view text, UTF8String& out) {
    utf16_to_8(text, out);
}

UString AsciiToUTF16(std::string_view text) {
    UString out;
    out.reserve(text.size());
    for (const char ch : text) {
        // char may be signed; without the cast, bytes from 80 up could be negative and pass the
        // ASCII test.
        const auto b = static_cast<std::uint8_t>(ch);
        out.push_back(b < 0x80 ? static_cast<char16_t>(b) : kReplacementCharacter);
    }
    return out;
}

UTF8String ToUTF8String(std::string_view text) {
    // The explicit length keeps embedded NUL bytes, and nothing is validated here.
    return UTF8String(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string ToStdString(const UTF8String& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

} // namespace qircore
