/*
 * Runs tables of cases through the text helpers: numbers to text and back, upper-casing, and
 * replacing a key in a string. Numbers are written with a point and within a length limit; reading
 * is strict unless the lenient flag is given, and answers NaN when there is no number. One test
 * joins the two directions by reading back what was written.
 */
#include "qircore/StringUtilities.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using qircore::UString;
using namespace qircore::utility;

namespace {

struct number_case_t {
    double value;
    // Counts digits alone, without the sign: -7 with 3 digits becomes "-007".
    int min_integer_digits;
    int decimal_places;
    std::uint32_t flags;
    // Counts all characters, including sign, point and exponent; 0 switches the limit off.
    int max_length;
    const char* expected;
};

TEST(NumberToString, FormatsFixedDecimalsWithinTheLengthLimit) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // With a limit of 8, 123456.79 would need 9 characters, so one decimal is given up and the
    // rest is rounded to 123456.8. In scientific form the decimals fill the space instead of
    // following decimal_places: "1.0000e+20" has exactly 10 characters although 2 decimals were
    // asked for.
    const number_case_t cases[] = {
        {3.14159, 1, 2, 0, 31, "3.14"},
        {3.14159, 1, 0, 0, 31, "3"},
        {0.5, 1, 1, 0, 31, "0.5"},
        {-1.25, 1, 3, 0, 31, "-1.250"},
        {-0.001, 1, 2, 0, 31, "0.00"}, // rounds to zero: no sign
        {7, 3, 1, 0, 31, "007.0"},
        {-7, 3, 0, 0, 31, "-007"},
        {0.25, 0, 2, 0, 31, "0.25"}, // at least one integer digit
        {1.5, 1, 4, kNumberToStringNoTrailingZeros, 31, "1.5"},
        {2.0, 1, 3, kNumberToStringNoTrailingZeros, 31, "2"},
        {120.0, 1, 2, kNumberToStringNoTrailingZeros, 31, "120"},
        {123456.789, 1, 2, 0, 8, "123456.8"},           // fewer decimals to fit
        {1e20, 1, 2, 0, 10, "1.0000e+20"},              // scientific when the integer part is too long
        {1e20, 1, 2, 0, 0, "100000000000000000000.00"}, // 0: no limit
        {nan, 1, 2, 0, 31, "NaN"},
        {inf, 1, 2, 0, 31, "Infinity"},
        {-inf, 1, 2, 0, 31, "-Infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(qircore::UTF16to8(
                      NumberToString(c.value, c.min_integer_digits, c.decimal_places, c.flags, c.max_length)),
                  c.expected);
    }
}

TEST(NumberToString, NeverExceedsTheLengthLimit) {
    // Even "-1e+200" takes 7 characters, so the smaller limits cannot hold this number in any
    // usual form. The test fixes just the length there and leaves the text open.
    for (int limit = 1; limit <= 12; ++limit) {
        SCOPED_TRACE(limit);
        EXPECT_LE(NumberToString(-1.234567e200, 1, 4, 0, limit).size(), static_cast<std::size_t>(limit));
    }
}

struct read_case_t {
    std::u16string_view text;
    std::uint32_t flags;
    double expected; // NaN: nothing could be read
};

TEST(StringToNumber, ReadsNumbersAndRefusesEverythingElse) {
    constexpr double failed = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Strict reading needs the whole text to be a number, so even a leading space fails. Lenient
    // reading skips leading white space, including the no-break space, and takes the longest
    // number that follows: "1,5" gives 1 because the comma ends it. Too large values become
    // infinite and too small ones 0, neither being a failure.
    const read_case_t cases[] = {
        {u"12.5", 0, 12.5},
        {u"-3", 0, -3},
        {u"+4", 0, 4},
        {u"\u22122.5", 0, -2.5}, // the minus sign U+2212
        {u"1e3", 0, 1000},
        {u".5", 0, 0.5},
        {u"1e400", 0, inf},
        {u"-1e400", 0, -inf},
        {u"1e-400", 0, 0},
        {u"Infinity", 0, inf},
        {u" 12.5", 0, failed},
        {u"12px", 0, failed},
        {u"1,5", 0, failed},
        {u"", 0, failed},
        {u"abc", 0, failed},
        {u"--1", 0, failed},
        {u"-", 0, failed},
        {u"  12.5 px", kStringToNumberLenient, 12.5},
        {u"1,5", kStringToNumberLenient, 1},
        {u"\u00A0-2", kStringToNumberLenient, -2},
        {u"  px", kStringToNumberLenient, failed},
        {u"\u00E912", kStringToNumberLenient, failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qircore::UTF16to8(c.text));
        const double got = StringToNumber(c.text, c.flags);
        // NaN is not equal to itself, so the failed cases cannot go through the comparison below.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << got;
        } else {
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST(StringToNumber, ReadsWhatNumberToStringWrites) {
    for (const double value : {0.0, 1.5, -273.15, 1234567.0, 0.001}) {
        SCOPED_TRACE(value);
        // Three decimals are written, so the value is expected back rounded to thousandths:
        // -273.15 goes out as "-273.150" and returns as -273.15.
        EXPECT_DOUBLE_EQ(StringToNumber(NumberToString(value, 1, 3, 0, 31), 0),
                         std::round(value * 1000) / 1000);
    }
}

TEST(ToUpperCase, MapsTheCoveredScriptsAndKeepsTheRest) {
    // Some rows mark the edges of the mapping: U+00FF has its upper case outside Latin-1 at
    // U+0178, the division sign U+00F7 sits among lower-case letters but stays, final sigma
    // becomes the ordinary capital sigma, and surrogate pairs pass unchanged.
    const struct {
        std::u16string_view text;
        std::u16string_view expected;
    } cases[] = {
        {u"abc xyz 09", u"ABC XYZ 09"},
        {u"stra\u00DFe", u"STRA\u00DFE"}, // no simple upper case for sharp s
        {u"\u00E0\u00E9\u00EE\u00F5\u00FC\u00FF\u00F7", u"\u00C0\u00C9\u00CE\u00D5\u00DC\u0178\u00F7"},
        {u"\u0142 \u0151 \u017E \u0101 \u013A", u"\u0141 \u0150 \u017D \u0100 \u0139"},
        {u"\u03B1\u03B2\u03B3 \u03C2 \u03AC", u"\u0391\u0392\u0393 \u03A3 \u0386"},
        {u"\u043F\u0440\u0438\u0432\u0435\u0442 \u0451", u"\u041F\u0420\u0418\u0412\u0415\u0422 \u0401"},
        {u"\u2026 \xD83D\xDE00", u"\u2026 \xD83D\xDE00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qircore::UTF16to8(c.text));
        EXPECT_EQ(ToUpperCase(c.text), UString(c.expected));
    }
}

TEST(ReplaceInString, ReplacesEveryOccurrenceWithoutRescanning) {
    // In "@@00" the key is found at the second character, which gives "@", "x" and "0"; the new
    // text is not searched again. The same rule lets "@0" be replaced by "@0@0" without an endless
    // loop. An empty key changes nothing, and an empty value removes the key.
    const struct {
        std::u16string_view text, key, value, expected;
    } cases[] = {
        {u"   @0", u"@0", u"Mode", u"   Mode"},
        {u"@0 and @0", u"@0", u"x", u"x and x"},
        {u"@@00", u"@0", u"x", u"@x0"},
        {u"@0", u"@0", u"@0@0", u"@0@0"},
        {u"no key", u"@0", u"x", u"no key"},
        {u"@0", u"", u"x", u"@0"},
        {u"Preset '@0' already exists.", u"@0", u"", u"Preset '' already exists."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qircore::UTF16to8(c.text));
        EXPECT_EQ(ReplaceInString(c.text, c.key, c.value), UString(c.expected));
    }
}

} // namespace
