/*
 * Checks the text that values become when written in the tpx_cel notation, and how the writer
 * treats the stream it is given. Most tests build a value with the builders from tolvu::test,
 * write it to a string stream and compare the whole text. Two paths lead there: write_tpx_cel
 * takes one value and handles the format itself, while write_regular needs begin_tpx_cel_format
 * sent to the stream first and end_tpx_cel_format after the last value. The format belongs to the
 * stream and keeps a stack of frames, which several tests inspect directly. The last group covers
 * failing streams and a type that cannot be written.
 */
#include "values/tpx_cel.hpp"
#include "values/value_builders.hpp"

#include <cmath>
#include <initializer_list>
#include <iomanip>
#include <ios>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <typeinfo>
#include <utility>

#include <gtest/gtest.h>

#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/serialization.hpp"
#include "values/type_info.hpp"

// A held type outside the seven serializable ones, with a named record.
struct probe_t {
    int x = 0;
    friend bool operator==(const probe_t&, const probe_t&) = default;
};
// One identified by the platform.
struct unnamed_probe_t {
    int x = 0;
    friend bool operator==(const unnamed_probe_t&, const unnamed_probe_t&) = default;
};

// Named as a variable because a string literal cannot be a template argument of pointer type,
// whereas an object with static storage can.
inline constexpr char probe_type_name[] = "probe_t:tests";
namespace tolvu::version_1 {
// The specialization must sit in version_1 and come before any use of type_record<probe_t>,
// otherwise the primary template would already be instantiated for it.
template <> struct type_record<probe_t> : named_type_record<probe_type_name> {};
} // namespace tolvu::version_1

namespace {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::string_t;

using tolvu::test::arr;
using tolvu::test::dict;
using tolvu::test::nm;
using tolvu::test::num;
using tolvu::test::str;

// A fresh stream for every value, so neither flags nor an installed format carry over from one
// case to the next. Errors from the writer pass through to the test.
std::string text_of(const any_regular_t& value) {
    std::ostringstream os;
    tolvu::write_tpx_cel(os, value);
    return os.str();
}

struct golden_case {
    const char* label;
    any_regular_t value;
    std::string text;
};

// These texts fix the layout exactly, blanks and tabs included. Dictionary entries go on lines of
// their own, arrays stay on one line, and the indentation counts enclosing dictionaries only: in
// the dictionary-array-dictionary case b gets two tabs, although three containers surround it.
TEST(TpxCelFormat, GoldenTexts) {
    // Strings appear in plain quotes unless they hold a character that needs an entity; then the
    // whole string is wrapped in xml_unescape. A backslash is not such a character, but both quote
    // marks are. Keys compare as bytes, so B (0x42) precedes a (0x61), and a precedes ab as its
    // prefix. The string with an embedded NUL passes its length, since a plain literal would end
    // at that NUL.
    const golden_case cases[] = {
        {"the eight-line dictionary",
         dict({{"count", num(3)},
               {"name", str("Alpha")},
               {"on", any_regular_t(true)},
               {"opts", dict({})},
               {"ratio", num(0.5)},
               {"tags", arr({nm("a"), nm("b")})}}),
         "{\n\tcount: 3,\n\tname: \"Alpha\",\n\ton: true,\n\topts: { },\n\tratio: 0.5000000000000000,\n"
         "\ttags: [ @a, @b ]\n}"},
        {"a mixed array", arr({num(1), str("x"), nm("n")}), "[ 1, \"x\", @n ]"},
        {"a dictionary in an array in a dictionary", dict({{"a", arr({dict({{"b", num(1)}})})}}),
         "{\n\ta: [ {\n\t\tb: 1\n\t} ]\n}"},
        {"a dictionary in a dictionary", dict({{"a", dict({{"b", num(1)}, {"c", num(2)}})}}),
         "{\n\ta: {\n\t\tb: 1,\n\t\tc: 2\n\t}\n}"},
        {"keys in name byte order", dict({{"b", num(1)}, {"ab", num(2)}, {"B", num(3)}, {"a", num(4)}}),
         "{\n\tB: 3,\n\ta: 4,\n\tab: 2,\n\tb: 1\n}"},
        {"an empty dictionary", dict({}), "{ }"},
        {"an empty array", arr({}), "[ ]"},
        {"an array of one number", arr({num(1)}), "[ 1 ]"},
        {"nested arrays", arr({arr({num(1), num(2)}), arr({}), arr({dict({})})}),
         "[ [ 1, 2 ], [ ], [ { } ] ]"},
        {"the escaped string", str("a<b"), "xml_unescape(\"a&lt;b\")"},
        {"an apostrophe", str("Alpha beta 1/2 \\ 'x'"), "xml_unescape(\"Alpha beta 1/2 \\ &apos;x&apos;\")"},
        {"a plain string", str("Alpha beta 1/2 \\ ~"), "\"Alpha beta 1/2 \\ ~\""},
        {"the empty string", str(""), "\"\""},
        {"a double quote", str("say \"hi\""), "xml_unescape(\"say &quot;hi&quot;\")"},
        {"an ampersand and a line end", str("a&b\nc"), "xml_unescape(\"a&amp;b&lf;c\")"},
        {"a high byte and a control byte", str("caf\xE9\x01"), "xml_unescape(\"caf&eacute;&#x01;\")"},
        {"an embedded NUL", any_regular_t(string_t("a\0b", 3)), "xml_unescape(\"a&#x00;b\")"},
        {"a name", nm("width"), "@width"},
        {"true", any_regular_t(true), "true"},
        {"false", any_regular_t(false), "false"},
        {"empty", any_regular_t(), "empty"},
        {"a value of another type in an array", arr({any_regular_t(probe_t{}), num(2)}),
         "[ 'probe_t:tests', 2 ]"},
        {"a dictionary holding every kind",
         dict({{"e", any_regular_t()}, {"f", any_regular_t(false)}, {"s", str("")}, {"z", arr({})}}),
         "{\n\te: empty,\n\tf: false,\n\ts: \"\",\n\tz: [ ]\n}"},
    };
    for (const golden_case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(text_of(c.value), c.text);
    }
}

// A whole number that fits a signed 64-bit integer prints as bare digits; anything else prints in
// fixed notation with 16 decimals.
TEST(TpxCelFormat, NumberTexts) {
    // The cases sit on both sides of the integer range. 2^63 is one too large and gets decimals,
    // while 2^63 - 1024, the nearest double below it, does not. -2^63 still fits, but -2^63 -
    // 2048, the next double down, does not. Negative zero is whole and loses its sign; -1e-20 is
    // not whole, so it keeps the sign even though all its printed digits are zero.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {5.0, "5"},
        {-0.0, "0"},
        {-7.0, "-7"},
        {3.14, "3.1400000000000001"},
        {0.1, "0.1000000000000000"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e-20, "0.0000000000000000"},
        {-1e-20, "-0.0000000000000000"},
        {-2.5, "-2.5000000000000000"},
        {0x1p63, "9223372036854775808.0000000000000000"},
        {-0x1p63, "-9223372036854775808"},
        {0x1p63 - 1024.0, "9223372036854774784"},
        {-0x1p63 - 2048.0, "-9223372036854777856.0000000000000000"},
        {-std::numeric_limits<double>::max(),
         "-"
         "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558"
         "632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245"
         "490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168"
         "738177180919299881250404026184124858368.0000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text_of(num(c.value)), c.text);
    }
}

TEST(TpxCelFormat, NumbersIgnoreTheStreamsLocaleBaseAndWidth) {
    // With this facet in effect 1234567 would come out as 1.234.567 and 1234.5 with a decimal
    // comma.
    struct grouping_punct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    std::ostringstream os;
    // The locale takes ownership of the facet and deletes it with its last reference, so there is
    // no matching delete here.
    os.imbue(std::locale(std::locale::classic(), new grouping_punct));
    // Each setting would show in the result: 255 as ff, a plus sign before the numbers, and
    // asterisks filling the first field up to 30 characters.
    os << std::hex << std::setw(30) << std::setfill('*') << std::showpos;
    tolvu::write_tpx_cel(os, arr({num(1234567), num(1234.5), num(255)}));
    EXPECT_EQ(os.str(), "[ 1234567, 1234.5000000000000000, 255 ]");
}

// Writing a fraction changes the caller's stream for good, and a whole number does not touch
// notation or precision. Code that prints its own numbers to the stream afterwards sees the
// difference.
TEST(TpxCelFormat, FractionsLeaveTheStreamInFixedNotationPrecision16) {
    std::ostringstream whole;
    tolvu::write_tpx_cel(whole, num(5));
    EXPECT_EQ(whole.flags() & std::ios_base::floatfield, std::ios_base::fmtflags());
    EXPECT_EQ(whole.precision(), 6);

    std::ostringstream os;
    // Hex is set first so that the check for dec below proves a change and not just the default.
    os << std::hex;
    tolvu::write_tpx_cel(os, num(0.5));
    EXPECT_EQ(os.flags() & std::ios_base::floatfield, std::ios_base::fixed);
    EXPECT_EQ(os.flags() & std::ios_base::basefield, std::ios_base::dec);
    EXPECT_EQ(os.precision(), 16);
}

// Values at the top level are separated by a comma and a blank, like array elements, but without
// brackets around them.
TEST(TpxCelFormat, ValuesWrittenOneAfterAnotherAreSeparated) {
    std::ostringstream os;
    os << tolvu::begin_tpx_cel_format;
    tolvu::write_regular(os, num(1));
    tolvu::write_regular(os, str("x"));
    tolvu::write_regular(os, arr({num(2)}));
    os << tolvu::end_tpx_cel_format;
    EXPECT_TRUE(os.good());
    EXPECT_EQ(os.str(), "1, \"x\", [ 2 ]");
}

TEST(TpxCelFormat, WithoutTheEscapeFlagStringsAreQuotedUpToTheirFirstNul) {
    std::ostringstream os;
    // The format is installed by hand because begin_tpx_cel_format would install an escaping one;
    // begin_format then starts whichever format the stream holds.
    tolvu::install_stream_format(os, std::make_unique<tolvu::tpx_cel_format>(false));
    os << tolvu::begin_format;
    tolvu::write_regular(os, str("a<b"));
    // Five characters go in and only cd comes out: without escaping, the text stops at the NUL.
    // GoldenTexts shows the escaping format writing such a NUL as an entity instead.
    tolvu::write_regular(os, any_regular_t(string_t("cd\0ef", 5)));
    os << tolvu::end_format;
    EXPECT_EQ(os.str(), "\"a<b\", \"cd\"");
}

TEST(TpxCelFormat, BeginInstallsAnEscapingFormatWithItsBottomFrame) {
    std::ostringstream os;
    os << tolvu::begin_tpx_cel_format;
    auto* format = dynamic_cast<tolvu::tpx_cel_format*>(tolvu::get_stream_format(os));
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(format->escape());
    // Beginning pushes one frame for the top level. It is on the stack but adds nothing to depth,
    // so values at this level are not indented.
    ASSERT_EQ(format->stack_size(), 1u);
    EXPECT_EQ(format->stack_n(0).tag, name_t("tpx_cel"));
    EXPECT_EQ(format->depth(), 0u);

    os << tolvu::end_tpx_cel_format;
    EXPECT_EQ(tolvu::get_stream_format(os), format); // stays installed
    EXPECT_EQ(format->stack_size(), 0u);
    EXPECT_EQ(os.str(), "");

    // A second serialization replaces the format with a fresh one.
    os << tolvu::begin_tpx_cel_format;
    tolvu::write_regular(os, num(1));
    os << tolvu::end_tpx_cel_format;
    // No comma precedes the 1, because the count of values starts over with the new format. The
    // pointer taken above refers to the replaced format and is not used from here on.
    EXPECT_EQ(os.str(), "1");
}

TEST(TpxCelFormat, CopiedFormatStateIsAnIndependentFormat) {
    std::ostringstream source;
    source << tolvu::begin_tpx_cel_format;
    tolvu::write_regular(source, num(1));

    std::ostringstream copy;
    // copyfmt copies the formatting state, including the attached format, but not the characters
    // written so far, so the copy starts with an empty buffer.
    copy.copyfmt(source);
    auto* original = dynamic_cast<tolvu::tpx_cel_format*>(tolvu::get_stream_format(source));
    auto* cloned = dynamic_cast<tolvu::tpx_cel_format*>(tolvu::get_stream_format(copy));
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, original);
    EXPECT_TRUE(cloned->escape());
    ASSERT_EQ(cloned->stack_size(), 1u);
    EXPECT_EQ(cloned->stack_n(0).count, 1u); // one value written before the copy

    // Each continues on its own: both separate the next value from the first.
    tolvu::write_regular(copy, str("<"));
    copy << tolvu::end_tpx_cel_format;
    tolvu::write_regular(source, num(2));
    source << tolvu::end_tpx_cel_format;
    // The leading comma comes from the copied count of 1: the clone takes its next value for the
    // second one, although this stream has no first.
    EXPECT_EQ(copy.str(), ", xml_unescape(\"&lt;\")");
    EXPECT_EQ(source.str(), "1, 2");
}

// Drives the format object directly, without installing it on the stream, to reach a state that
// the write functions do not produce: an atom frame that carries no value. Both push and pop
// report it, and nothing is written.
TEST(TpxCelFormat, AnAtomFrameWithoutValueIsAnInvalidValue) {
    std::ostringstream os;
    tolvu::tpx_cel_format format(true);
    format.begin_format(os);
    using namespace tolvu::literals;
    try {
        format.push_stack(os, tolvu::format_element("atom"_name));
        FAIL() << "no error on push";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "invalid value");
    }
    try {
        format.end_atom(os);
        FAIL() << "no error on pop";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "invalid value");
    }
    EXPECT_EQ(os.str(), "");
}

TEST(TpxCelFormat, AnAtomWithoutEnclosingFrameIsARangeError) {
    std::ostringstream os;
    tolvu::tpx_cel_format format(true);
    const any_regular_t value(1.0);
    try {
        format.begin_atom(os, value);
        FAIL() << "no error";
    } catch (const std::range_error& e) {
        // begin_atom asks for frame 1, the one around the atom, but with no begin_format before it
        // the stack holds a single frame, so index 1 is out of range.
        EXPECT_STREQ(e.what(), "stack_n: n(1) > size(1).");
    }

    // Through a writer on a stream whose format was never begun, the same error reaches the caller.
    std::ostringstream unbegun;
    tolvu::install_stream_format(unbegun, std::make_unique<tolvu::tpx_cel_format>(true));
    EXPECT_THROW(tolvu::write_regular(unbegun, value), std::range_error);
}

TEST(TpxCelFormat, RenderTypeName) {
    const auto render = [](const tolvu::type_info_t& type) {
        std::ostringstream os;
        tolvu::render_type_name(os, type);
        return os.str();
    };
    // Template types list their arguments in angle brackets, and namespaces follow the name from
    // the innermost outwards.
    EXPECT_EQ(render(tolvu::type_info<double>()), "double");
    EXPECT_EQ(render(tolvu::type_info<dictionary_t>()),
              "closed_hash_map:version_1:tolvu<name_t:version_1:tolvu,any_regular_t:version_1:tolvu>");
    EXPECT_EQ(render(tolvu::type_info<array_t>()), "vector:version_1:tolvu<any_regular_t:version_1:tolvu>");
    // The expected name is computed because typeid names differ between compilers. It is taken
    // from the pointer type, so a change to the renderer's choice there has to be matched here.
    EXPECT_EQ(render(tolvu::type_info<unnamed_probe_t>()),
              tolvu::version_1::platform_type_name(typeid(unnamed_probe_t*)));
    EXPECT_EQ(text_of(arr({any_regular_t(unnamed_probe_t{})})),
              "[ '" + tolvu::version_1::platform_type_name(typeid(unnamed_probe_t*)) + "' ]");
}

// Accepts `limit` characters, then refuses every further one.
using tolvu::test::limited_buffer;

// Breaks the output after every possible number of characters, so each single write in the text
// fails once. The characters accepted before the failure stay in the buffer as a prefix of the
// full text; only the exception tells the caller that it is incomplete.
TEST(WriteTpxCel, AFailedWriteIsAnErrorNeverATruncatedText) {
    const any_regular_t value =
        dict({{"a", arr({num(1), str("x<y"), dict({{"b", num(0.5)}})})}, {"c", nm("d")}});
    const std::string full = text_of(value);
    ASSERT_EQ(full,
              "{\n\ta: [ 1, xml_unescape(\"x&lt;y\"), {\n\t\tb: 0.5000000000000000\n\t} ],\n\tc: @d\n}");
    // The bound is inclusive: the last round leaves exactly enough room and has to succeed.
    for (std::size_t limit = 0; limit <= full.size(); ++limit) {
        SCOPED_TRACE(limit);
        limited_buffer buffer(limit);
        std::ostream os(&buffer);
        if (limit < full.size()) {
            EXPECT_THROW(tolvu::write_tpx_cel(os, value), std::ios_base::failure);
            EXPECT_FALSE(os.good());
            EXPECT_EQ(buffer.text(), full.substr(0, limit));
        } else {
            tolvu::write_tpx_cel(os, value);
            EXPECT_TRUE(os.good());
            EXPECT_EQ(buffer.text(), full);
        }
        // The caller's exception mask has to be unchanged after success and failure alike; here it
        // is the default, which throws on nothing.
        EXPECT_EQ(os.exceptions(), std::ios_base::goodbit);
    }
}

// The state is checked although no write has failed yet: a stream that arrives with failbit set
// causes an exception instead of silently swallowing the text.
TEST(WriteTpxCel, AStreamThatIsNotGoodIsAnError) {
    std::ostringstream os;
    os.setstate(std::ios_base::failbit);
    EXPECT_THROW(tolvu::write_tpx_cel(os, num(1)), std::ios_base::failure);
    EXPECT_EQ(os.str(), "");
    EXPECT_EQ(os.exceptions(), std::ios_base::goodbit);
}

TEST(WriteTpxCel, TheCallersExceptionMaskIsKept) {
    // Room for the bracket, the blank and the 1; the comma after them is refused.
    limited_buffer buffer(3);
    std::ostream os(&buffer);
    os.exceptions(std::ios_base::badbit);
    EXPECT_THROW(tolvu::write_tpx_cel(os, arr({num(1), num(2)})), std::ios_base::failure);
    EXPECT_EQ(os.exceptions(), std::ios_base::badbit);
}

// Only the outermost value must be of a serializable type. The same probe_t inside an array is
// written as its quoted type name, as GoldenTexts shows.
TEST(WriteTpxCel, ATypeOutsideTheSevenIsNotSerializable) {
    std::ostringstream os;
    try {
        tolvu::write_tpx_cel(os, any_regular_t(probe_t{}));
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Type not serializable.");
    }
    EXPECT_EQ(os.str(), "");
    // The type is rejected before a format is installed, so the stream is left as it was.
    EXPECT_EQ(tolvu::get_stream_format(os), nullptr);
}

} // namespace
