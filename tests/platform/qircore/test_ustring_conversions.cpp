/*
 * Checks conversion between UTF-8 and UTF-16 in both directions, on valid and ill-formed text,
 * plus the widening of ASCII and the order of UString values. Tables pair inputs with expected
 * results, and SCOPED_TRACE names the failing row. Results are mostly compared as spaced
 * hexadecimal text made by hex and units, so a mismatch shows exact bytes or code units even where
 * they are unprintable.
 */
#include "qircore/UString.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using qircore::UString;

namespace {

std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        // Plain char may be signed, and a negative value would make b >> 4 a negative index. As
        // unsigned, 0xC3 splits into 12 and 3 and prints "C3".
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

std::string units(std::u16string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char16_t u : text) {
        if (!out.empty()) out += ' ';
        // Shifts 12, 8, 4 and 0 take the highest digit first and keep leading zeros: 0x20AC prints
        // "20AC", 'a' prints "0061".
        for (int shift = 12; shift >= 0; shift -= 4) out += digits[(u >> shift) & 0xF];
    }
    return out;
}

// A row whose text holds a NUL must give its length, because a view built from a bare literal
// pointer ends at the first NUL.
struct valid_case_t {
    const char* name;
    std::string_view utf8;
    std::u16string_view utf16;
};

// Boundaries of each encoding length, both sides of the surrogate block, and the last code point.
const valid_case_t valid_cases[] = {
    {"ascii", "Az~", u"Az~"},
    {"embedded NUL", std::string_view("a\0b", 3), std::u16string_view(u"a\0b", 3)},
    {"U+007F", "\x7F", u"\u007F"},
    {"U+0080", "\xC2\x80", u"\u0080"},
    {"U+07FF", "\xDF\xBF", u"\u07FF"},
    {"U+0800", "\xE0\xA0\x80", u"\u0800"},
    {"U+20AC euro", "\xE2\x82\xAC", u"\u20AC"},
    {"U+D7FF", "\xED\x9F\xBF", u"\uD7FF"},
    {"U+E000", "\xEE\x80\x80", u"\uE000"},
    {"U+FFFF", "\xEF\xBF\xBF", std::u16string_view(u"\xFFFF", 1)},
    {"U+10000", "\xF0\x90\x80\x80", u"\xD800\xDC00"},
    {"U+1F600", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
    {"U+10FFFF", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
    {"mixed", "x\xC3\xA9\xF0\x9F\x98\x80y", u"x\u00E9\xD83D\xDE00y"},
};

TEST(UStringConversions, ValidTextRoundTripsBothWays) {
    for (const auto& c : valid_cases) {
        SCOPED_TRACE(c.name);
        const UString wide = qircore::UTF8to16(c.utf8);
        EXPECT_EQ(units(wide), units(c.utf16));
        EXPECT_EQ(hex(qircore::UTF16to8(wide)), hex(c.utf8));
        // Converts the table's own UTF-16 as well, so that two errors which cancel out in the
        // round trip above still show.
        EXPECT_EQ(hex(qircore::UTF16to8(c.utf16)), hex(c.utf8));
    }
}

TEST(UStringConversions, TheCoreEightBitStringConvertsLikeStdString) {
    const qircore::UTF8String bytes = qircore::ToUTF8String("x\xF0\x9F\x98\x80");
    EXPECT_EQ(units(qircore::UTF8to16(bytes)), "0078 D83D DE00");
    // Starts with text in it to prove that UTF16to8 replaces what its output argument held instead
    // of appending.
    qircore::UTF8String back = qircore::ToUTF8String("old content");
    qircore::UTF16to8(u"x\xD83D\xDE00", back);
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(qircore::ToStdString(back), "x\xF0\x9F\x98\x80");
}

struct invalid_case_t {
    const char* name;
    std::string_view utf8;
    // Must match the format of units exactly: four uppercase digits a unit, single spaces between.
    const char* expected; // UTF-16 code units
};

// Each maximal ill-formed subsequence becomes one U+FFFD.
const invalid_case_t invalid_cases[] = {
    {"stray continuation", "a\x80z", "0061 FFFD 007A"},
    {"two stray continuations", "\x80\xBF", "FFFD FFFD"},
    {"C0 and C1 never start a sequence", "\xC0\xAF\xC1\xBF", "FFFD FFFD FFFD FFFD"},
    {"overlong three-byte form", "\xE0\x80\xAF", "FFFD FFFD FFFD"},
    {"encoded surrogate", "\xED\xA0\x80", "FFFD FFFD FFFD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", "FFFD FFFD FFFD FFFD"},
    {"F5 and FF", "\xF5\xFF", "FFFD FFFD"},
    {"truncated at the end", "ok\xF0\x9F\x98", "006F 006B FFFD"},
    {"truncated before ASCII",
     "\xE2\x82"
     "A",
     "FFFD 0041"},
    {"lead byte after lead byte", "\xC3\xC3\xA9", "FFFD 00E9"},
    // The example of the Unicode standard's table of U+FFFD substitution.
    {"standard example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
     "0061 FFFD FFFD FFFD 0062 FFFD 0063 FFFD FFFD 0064"},
};

TEST(UStringConversions, IllFormedUtf8BecomesReplacementCharacters) {
    for (const auto& c : invalid_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(units(qircore::UTF8to16(c.utf8)), c.expected);
    }
}

struct lone_surrogate_case_t {
    const char* name;
    std::u16string_view utf16;
    const char* expected; // UTF-8 bytes
};

TEST(UStringConversions, UnpairedSurrogatesBecomeReplacementCharacters) {
    // The literal before "a" is split because a hex escape swallows every hex digit that follows,
    // and a is one. In the last row the first high surrogate is unpaired and gives EF BF BD, while
    // the second joins the low one as U+10000.
    const lone_surrogate_case_t cases[] = {
        {"high before ASCII",
         u"\xD800"
         u"a",
         "EF BF BD 61"},
        {"high at the end", u"a\xDBFF", "61 EF BF BD"},
        {"low alone", u"\xDC00", "EF BF BD"},
        {"pair in the wrong order", u"\xDC00\xD800", "EF BF BD EF BF BD"},
        {"two highs then a low", u"\xD800\xD800\xDC00", "EF BF BD F0 90 80 80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(qircore::UTF16to8(c.utf16)), c.expected);
    }
}

TEST(UStringConversions, AsciiConversionWidensSevenBitBytesOnly) {
    EXPECT_EQ(units(qircore::AsciiToUTF16("Az 09")), "0041 007A 0020 0030 0039");
    // 0x7F is the last byte taken as is. C3 A9 would be one character in UTF-8, but here each byte
    // is replaced separately.
    EXPECT_EQ(units(qircore::AsciiToUTF16("\x7F\x80\xC3\xA9")), "007F FFFD FFFD FFFD");
    EXPECT_TRUE(qircore::AsciiToUTF16("").empty());
}

TEST(UStringConversions, UStringComparesCodeUnitByCodeUnit) {
    // U+FFFF is one unit 0xFFFF; U+10000 starts with 0xD800, so it orders first.
    EXPECT_LT(UString(u"\xD800\xDC00"), UString(std::u16string_view(u"\xFFFF", 1)));
    EXPECT_LT(UString(u"ab"), UString(u"abc")); // a proper prefix first
    // Plain numeric order, with no regard to case or language: 0x42 comes before 0x61.
    EXPECT_LT(UString(u"B"), UString(u"a"));
    EXPECT_EQ(UString(u"x") + u"y", UString(u"xy"));
}

} // namespace
