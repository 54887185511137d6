/*
 * Tests the conversion between raw bytes and entity references, with the table, lookups and digit
 * parsers beneath it. Escaping treats a byte as a code point from 0 to 255 and writes a name if
 * the table has one, a hexadecimal reference if the byte is not printable, and otherwise the byte
 * itself. Unescaping reverses this, which the round-trip tests check on single bytes and random
 * strings. Names and code points are looked up through two sorted indexes over the same rows.
 * Failed conversions raise std::range_error, whose text a helper captures for comparison.
 */
#include "values/xml_entities.hpp"

#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

using tolvu::string_t;

// A literal passed here becomes a std::string first and so ends at its first NUL. Inputs with an
// embedded NUL need an explicit length.
string_t bytes(const std::string& s) {
    return string_t(s);
}
std::string text(const string_t& s) {
    return s.str();
}

std::string escaped(const std::string& s) {
    return text(tolvu::entity_escape(bytes(s)));
}

// The range_error text raised by f, or nothing when it returns.
template <typename F> std::optional<std::string> range_error_of(F f) {
    // Only std::range_error is caught; another exception type passes through and fails the calling
    // test.
    try {
        f();
    } catch (const std::range_error& e) {
        return std::string(e.what());
    }
    // An empty result compares unequal to any expected message, so a call that wrongly succeeds is
    // reported.
    return std::nullopt;
}

TEST(XmlEntities, TableHas256UniqueRowsAndSortedIndexes) {
    const auto& table = tolvu::build_entity_tables();
    // Stops the test on a wrong size, as the loop below indexes up to 255.
    ASSERT_EQ(table.size(), 256u);

    const auto& by_code = tolvu::entity_code_point_index();
    const auto& by_name = tolvu::entity_name_index();
    ASSERT_EQ(by_code.size(), 256u);
    ASSERT_EQ(by_name.size(), 256u);
    EXPECT_EQ(by_code.key, tolvu::entity_index_t::key_t::code_point);
    EXPECT_EQ(by_name.key, tolvu::entity_index_t::key_t::name);

    // Strictly ascending keys: unique and sorted.
    for (std::size_t i = 1; i < 256; ++i) {
        // Strictly less, not less or equal, so a duplicate key fails as well as a misplaced one.
        EXPECT_LT(by_code.rows[i - 1]->code_point, by_code.rows[i]->code_point);
        // Byte order puts "AElig" before names such as "Aacute", since 'E' is 0x45 and 'a' is
        // 0x61.
        EXPECT_LT(text(by_name.rows[i - 1]->name), text(by_name.rows[i]->name)); // ASCII: byte order
    }
    EXPECT_EQ(by_code.rows.front()->code_point, 9u);
    EXPECT_EQ(by_code.rows.back()->code_point, 9830u);
    // Upper-case letters before lower-case ones.
    EXPECT_EQ(text(by_name.rows.front()->name), "AElig");
    EXPECT_EQ(text(by_name.rows.back()->name), "zwnj");
}

TEST(XmlEntities, ExactlyTheListedBytesHaveNamedEntities) {
    int named = 0;
    for (std::uint32_t c = 0; c < 256; ++c) {
        const bool expected =
            c == 9 || c == 10 || c == 13 || c == 34 || c == 38 || c == 39 || c == 60 || c == 62 || c >= 160;
        const bool found = tolvu::find_entity_by_code_point(c) != tolvu::entity_code_point_index().end();
        EXPECT_EQ(found, expected) << c;
        named += found;
    }
    // Eight names below 128 plus the 96 code points from 160 to 255 give 104.
    EXPECT_EQ(named, 104);
}

TEST(XmlEntities, LookupsByNameAndCodePoint) {
    struct row_t {
        const char* name;
        std::uint32_t code_point;
    };
    const row_t rows[] = {{"tab", 9},       {"lf", 10},       {"cr", 13},       {"quot", 34},
                          {"amp", 38},      {"apos", 39},     {"lt", 60},       {"gt", 62},
                          {"nbsp", 160},    {"Eacute", 201},  {"eacute", 233},  {"yuml", 255},
                          {"OElig", 338},   {"Yuml", 376},    {"piv", 982},     {"ensp", 8194},
                          {"frasl", 8260},  {"euro", 8364},   {"hArr", 8660},   {"forall", 8704},
                          {"sdot", 8901},   {"lceil", 8968},  {"hearts", 9829}, {"diams", 9830},
                          {"there4", 8756}, {"thetasym", 977}};
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.name);
        auto by_name = tolvu::find_entity_by_name(bytes(r.name));
        // The iterator is dereferenced next, so the end of the index has to stop the test here.
        ASSERT_NE(by_name, tolvu::entity_name_index().end());
        EXPECT_EQ((*by_name)->code_point, r.code_point);

        auto by_code = tolvu::find_entity_by_code_point(r.code_point);
        ASSERT_NE(by_code, tolvu::entity_code_point_index().end());
        EXPECT_EQ(text((*by_code)->name), r.name);
        // The indexes hold pointers to rows, so this compares addresses: both lookups must lead to
        // one shared row, not to equal copies.
        EXPECT_EQ(*by_name, *by_code); // the same row

        EXPECT_EQ(text(tolvu::entity_name_of(r.code_point)), r.name);
        EXPECT_EQ(tolvu::entity_code_point_of(bytes(r.name)), r.code_point);
    }
}

// The find functions report a miss by returning the end of their own index, while entity_name_of
// throws. Near misses are included: other case, a shorter name and a longer one.
TEST(XmlEntities, FailedLookups) {
    const auto names_end = tolvu::entity_name_index().end();
    const auto codes_end = tolvu::entity_code_point_index().end();
    EXPECT_EQ(tolvu::find_entity_by_name(bytes("EACUTE")), names_end);
    EXPECT_EQ(tolvu::find_entity_by_name(bytes("am")), names_end);   // a prefix of "amp"
    EXPECT_EQ(tolvu::find_entity_by_name(bytes("ampx")), names_end); // "amp" is a prefix of it
    EXPECT_EQ(tolvu::find_entity_by_name(bytes("")), names_end);
    EXPECT_EQ(tolvu::find_entity_by_name(string_t("amp\0x", 5)), names_end); // an embedded NUL counts
    // 128 lies in the gap from 127 to 159 that has no names, and the next value is far above the
    // largest code point, 9830.
    EXPECT_EQ(tolvu::find_entity_by_code_point(128), codes_end);
    EXPECT_EQ(tolvu::find_entity_by_code_point(0xFFFFFFFFu), codes_end);

    // One successful lookup beside the failing ones shows that the function does not simply throw
    // on each call.
    EXPECT_EQ(text(tolvu::entity_name_of(8364)), "euro");
    EXPECT_EQ(range_error_of([] { tolvu::entity_name_of(128); }), "code point not found");
    EXPECT_EQ(range_error_of([] { tolvu::entity_name_of(0); }), "code point not found");
}

TEST(XmlEntities, EscapeTable) {
    struct case_t {
        std::string in;
        std::string out;
    };
    // Bytes without a name that are not printable become "&#x", two upper-case digits and ";", so
    // 1 gives "&#x01;" with its leading zero. The UTF-8 pair C3 A9 is taken as code points 195 and
    // 169, hence two entities.
    const case_t cases[] = {
        {"", ""},
        {"plain text 0-9 ~!", "plain text 0-9 ~!"},
        {"&<>\"'", "&amp;&lt;&gt;&quot;&apos;"},
        {"\t\n\r", "&tab;&lf;&cr;"},
        {"\x01", "&#x01;"},
        {"\x7F", "&#x7F;"},
        {"\x80", "&#x80;"},
        {"\x9F", "&#x9F;"},
        {"\xE9", "&eacute;"},
        {"\xC3\xA9", "&Atilde;&copy;"}, // UTF-8 is not decoded
        {"\xFF", "&yuml;"},
        {std::string(1, '\0'), "&#x00;"},
        {"a<b", "a&lt;b"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(escaped(c.in), c.out);
        // The predicate must say yes exactly when escaping would change the text, so the expected
        // value is derived from the row itself.
        EXPECT_EQ(tolvu::needs_entity_escape(bytes(c.in)), c.in != c.out);
    }
}

TEST(XmlEntities, EverySingleByteRoundTrips) {
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        // Where char is signed, values from 128 up become negative here, so the escaper has to
        // read them back as unsigned to find code points 128 to 255.
        const std::string one(1, static_cast<char>(c));
        const string_t e = tolvu::entity_escape(bytes(one));
        EXPECT_EQ(text(tolvu::entity_unescape(e)), one);
        // Unchanged exactly for the printable ASCII bytes without a named entity.
        const bool plain =
            c >= 0x20 && c <= 0x7E && c != '"' && c != '&' && c != '\'' && c != '<' && c != '>';
        EXPECT_EQ(tolvu::needs_entity_escape(bytes(one)), !plain);
        EXPECT_EQ(text(e) == one, plain);
    }
}

TEST(XmlEntities, RandomByteStringsRoundTrip) {
    // A fixed seed makes a failing string come back on the next run with the same standard
    // library.
    std::mt19937 rng(20240611u);
    // Length 0 is in range, so empty strings are tried as well.
    std::uniform_int_distribution<int> length(0, 64);
    // Draws int because char is not among the types the standard allows for this distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 2000; ++i) {
        std::string s(static_cast<std::size_t>(length(rng)), '\0');
        for (char& ch : s) ch = static_cast<char>(byte(rng));
        const string_t e = tolvu::entity_escape(bytes(s));
        // Stops at the first failure; i tells which string it was.
        ASSERT_EQ(text(tolvu::entity_unescape(e)), s) << i;
        // The escaped form is printable ASCII only.
        for (char ch : e) ASSERT_TRUE(ch >= 0x20 && ch <= 0x7E) << i;
    }
}

TEST(XmlEntities, UnescapeTable) {
    struct case_t {
        std::string in;
        std::string out; // ignored when error is set
        // Null means the input must be accepted.
        const char* error;
    };
    // Built with a count because a literal "\0" would convert to an empty std::string.
    const std::string nul(1, '\0');
    // A reference runs from '&' to the next ';'. A known code point above 255 has no byte and
    // vanishes without an error, while an unknown name throws. A body starting with '#' and a
    // further character is read as a number, and with no digits it gives 0; "#" alone is looked up
    // as a name. In "&&amp;" the first '&' opens the reference, so the body is "&amp" and the
    // lookup fails.
    const case_t cases[] = {
        {"", "", nullptr},
        {"no references", "no references", nullptr},
        {"&#65;", "A", nullptr},
        {"&#x41;", "A", nullptr},
        {"&#x4a;", "J", nullptr},
        {"&#x4A;", "J", nullptr},
        {"&#65abc;", "A", nullptr}, // characters after the digits are ignored
        {"&#X41;", nul, nullptr},   // upper-case X: a decimal reading of no digits
        {"&#x;", nul, nullptr},     // hexadecimal without digits
        {"&#xg;", nul, nullptr},
        {"&#;", "", "entity name not found"}, // the number sign alone
        {"&;", "", "entity name not found"},  // empty body
        {"&hearts;", "", nullptr},            // code point above 255: dropped
        {"&#256;", "", nullptr},
        {"&#255;", "\xFF", nullptr},
        {"&#0;", nul, nullptr},
        {"&#4294967361;", "A", nullptr}, // wraps at 32 bits: 2^32 + 65
        {"&#x100000041;", "A", nullptr},
        {"&Eacute;", "\xC9", nullptr}, // names are case-sensitive
        {"&eacute;", "\xE9", nullptr},
        {"&EACUTE;", "", "entity name not found"},
        {"&bogus;", "", "entity name not found"},
        {"x&amp;y&lt;z", "x&y<z", nullptr},
        {"a&amp", "a", nullptr},                 // no later ';': the rest is left out
        {"ab&cd", "ab", nullptr},                //
        {"a;b&c", "a;b", nullptr},               // the only ';' comes before the '&'
        {"&amp;&amp", "&", nullptr},             //
        {"&&amp;", "", "entity name not found"}, // body "&amp"
        {"&tab;&lf;&cr;", "\t\n\r", nullptr},
        {"&#x01;&#x7F;&#x80;", "\x01\x7F\x80", nullptr},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.in);
        if (c.error) {
            EXPECT_EQ(range_error_of([&] { tolvu::entity_unescape(bytes(c.in)); }), c.error);
        } else {
            EXPECT_EQ(text(tolvu::entity_unescape(bytes(c.in))), c.out);
        }
    }
}

// Bodies are passed without '&' and ';'. Results above 255 are returned here, as 8364 for "euro";
// it is the unescaping that drops them.
TEST(XmlEntities, CodePointOfBodies) {
    struct case_t {
        std::string body;
        std::uint32_t code_point;
    };
    // "#xFFFFFFFF" is the largest value that fits in 32 bits, while "#4294967296" is 2^32 and
    // wraps to 0. "#X41" reads as decimal, meets no digit and gives 0.
    const case_t cases[] = {{"#65", 65}, {"#x41", 0x41}, {"#xff", 255},  {"#xFFFFFFFF", 0xFFFFFFFFu},
                            {"#x", 0},   {"#X41", 0},    {"#12abc", 12}, {"#4294967296", 0},
                            {"amp", 38}, {"euro", 8364}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(tolvu::entity_code_point_of(bytes(c.body)), c.code_point);
    }
    // "x41" lacks the '#' and is therefore taken as a name, and the two spellings of "amp" fail on
    // case.
    for (const char* bad : {"", "#", "x41", "Amp", "AMP"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(range_error_of([&] { tolvu::entity_code_point_of(bytes(bad)); }), "entity name not found");
    }
}

// Asks only whether some ';' comes after an '&'. The body is not checked: "&;" counts as a
// reference although unescaping it throws.
TEST(XmlEntities, HasEntityReference) {
    struct case_t {
        const char* in;
        bool expected;
    };
    const case_t cases[] = {{"", false},  {"&;", true},  {"a;b&c", false}, {"x&y;", true},
                            {"&", false}, {";&", false}, {"a&b&c;", true}, {"plain", false}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(tolvu::has_entity_reference(bytes(c.in)), c.expected);
    }
}

TEST(XmlEntities, DigitParsersStopAtTheFirstOtherCharacter) {
    struct case_t {
        std::string in;
        bool hex;
        std::uint32_t value;
        std::size_t read;
    };
    // The decimal 4294967297 is 2^32 + 1 and wraps to 1. The leading zero of "0429x" does not
    // switch to octal, and the count of 4 includes that zero.
    const case_t cases[] = {
        {"", true, 0, 0},    {"1aF;", true, 0x1AF, 3},
        {"g", true, 0, 0},   {"123456789", true, 0x23456789u, 9}, // wraps: the leading 1 is shifted out
        {"", false, 0, 0},   {"0429x", false, 429, 4},
        {"a1", false, 0, 0}, {"4294967297", false, 1, 10},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.in);
        // Starts at a value no row expects, so a parser that leaves its output untouched when
        // there are no digits fails the rows expecting 0.
        std::uint32_t value = 77;
        const char* first = c.in.data();
        const char* last = first + c.in.size();
        const char* stop = c.hex ? tolvu::parse_hex_digits(first, last, value)
                                 : tolvu::parse_decimal_digits(first, last, value);
        EXPECT_EQ(value, c.value);
        // The returned pointer is at the first character not consumed, so its distance from the
        // start is the number of digits read; for "1aF;" it is 3 and points at the ';'.
        EXPECT_EQ(static_cast<std::size_t>(stop - first), c.read);
    }
}

} // namespace
