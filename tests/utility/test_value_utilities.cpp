/*
 * Checks the ways between a value, its tpx_cel text and its token array, and the small helpers
 * beside them. Random nested values go through writer, parser and evaluator and must come back
 * equal; the tables after that take the steps one at a time, largely with malformed input. Two
 * kinds of failure are kept apart: text or tokens that cannot be evaluated give an empty value,
 * while a value that cannot be written throws. Evaluating again after each token array shows that
 * a failure leaves no operands behind for the next call.
 */
#include "utility/VirtualMachineUtilities.hpp"
#include "values/value_builders.hpp"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "expression/lexer.hpp"
#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "qircore/SmallBlockAllocator.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/tpx_cel.hpp"

// A held type outside the seven serializable ones.
struct opaque_t {
    int x = 0;
    // Lets two held values be compared, so the tokenizer table can check that a value of this type
    // passes through unchanged.
    friend bool operator==(const opaque_t&, const opaque_t&) = default;
};

namespace {

namespace tn = tolvu::token_names;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::string_t;

using tolvu::test::nm;
using tolvu::test::num;
using tolvu::test::str;

// Operators travel in a token array as plain names; this helper marks where one is meant as an
// operator.
any_regular_t op(name_t n) {
    return any_regular_t(n);
}
array_t tokens(std::initializer_list<any_regular_t> xs) {
    return array_t(xs);
}
using tolvu::test::arr;
using tolvu::test::dict;
using tolvu::test::dictionary;

// Readable form for failure messages: the tpx_cel text, or the type for other values.
std::string show(const any_regular_t& v) {
    // The writer throws for a type it cannot write. Falling back to the type's name keeps the
    // building of a failure message from throwing in its turn.
    try {
        std::ostringstream os;
        tolvu::write_tpx_cel(os, v);
        return os.str();
    } catch (const std::exception&) {
        return "<" + v.type_info().str() + ">";
    }
}

// Unlike show, this lets the writer's exception through, so a value that should be writable and is
// not fails the test.
std::string tpx_cel_text(const any_regular_t& v) {
    std::ostringstream os;
    tolvu::write_tpx_cel(os, v);
    return os.str();
}

// --- Round trip: serialize, parse, evaluate, compare --------------------------------------------

// Nested values whose every part reads back exactly: numbers that 16 decimals hold, strings of any
// bytes, identifier names and keys.
class value_generator {
public:
    // The seed fixes the whole sequence, so a failing value turns up again on the next run.
    explicit value_generator(std::uint32_t seed) : random_m(seed) {}

    // At depth 0 the choice is among the six leaf cases, which ends the recursion; above that,
    // arrays and dictionaries join in and pass depth - 1 to their parts. A start at 4 therefore
    // nests at most four containers. Numbers have two of the cases and come up twice as often as
    // the other kinds.
    any_regular_t value(int depth) {
        switch (pick(depth > 0 ? 8 : 6)) {
        case 0:
            return number();
        case 1:
            return any_regular_t(text());
        case 2:
            return any_regular_t(identifier("n"));
        case 3:
            return any_regular_t(pick(2) == 0);
        case 4:
            return any_regular_t();
        case 5:
            return number();
        case 6: {
            array_t a;
            // Zero to four elements, so empty arrays occur too.
            for (int i = 0, n = pick(5); i < n; ++i) a.push_back(value(depth - 1));
            return any_regular_t(a);
        }
        default: {
            dictionary_t d;
            // Keys may repeat, in which case the later value replaces the earlier one and the
            // dictionary has fewer than n entries.
            for (int i = 0, n = pick(5); i < n; ++i) d[identifier("k")] = value(depth - 1);
            return any_regular_t(d);
        }
        }
    }

private:
    // Uniform over 0 to n - 1. n must be at least 1, or the distribution's bounds would be
    // reversed.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_m); }

    any_regular_t number() {
        // Edge values that still compare equal after the trip: both zeros, powers of two around
        // the limits of integer types, very large magnitudes, and 1e-16, the smallest step that 16
        // decimals can show. Minus zero may lose its sign, which == does not notice.
        static const double fixed[] = {0.0,    -0.0,      1.0,        -1.0,          5.0,     0.5,
                                       -0.25,  0.1,       3.14,       1.0 / 3.0,     2.5e-9,  0x1p53,
                                       0x1p63, -0x1p63,   1e300,      -1.5e100,      123.456, 4294967296.5,
                                       1e-16,  0.0078125, 2147483647, -2147483648.0, 0x1p64};
        if (pick(2) == 0) return any_regular_t(fixed[pick(static_cast<int>(std::size(fixed)))]);
        // Magnitudes of at least 1 keep 17 significant digits in 16 decimals.
        const double magnitude = std::uniform_real_distribution<double>(1.0, 1e12)(random_m);
        return any_regular_t(pick(2) == 0 ? magnitude : -magnitude);
    }

    string_t text() {
        // A list of characters and not a string literal, so sizeof counts the 13 entries exactly
        // and the null byte is one of them on purpose.
        static const char special[] = {'"', '\'', '&', '<', '>', '\n', '\r', '\t', ';', '#', '\\', '@', '\0'};
        string_t s;
        for (int i = 0, n = pick(8); i < n; ++i) {
            switch (pick(3)) {
            case 0:
                s.push_back(special[pick(static_cast<int>(sizeof special))]);
                break;
            case 1:
                // Bytes 0x80 to 0xFF in no particular order, so the text need not be valid UTF-8.
                s.push_back(static_cast<char>(0x80 + pick(128)));
                break;
            default:
                // 0x20 to 0x7E, the printable ASCII characters.
                s.push_back(static_cast<char>(0x20 + pick(95)));
                break;
            }
        }
        return s;
    }

    // The prefix puts a letter first, since the characters drawn after it may be digits. With none
    // drawn, the prefix is the whole name, which makes repeated keys likely.
    name_t identifier(const char* prefix) {
        static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
        std::string s = prefix;
        // The - 1 leaves out the literal's terminating null.
        for (int i = 0, n = pick(6); i < n; ++i) s.push_back(chars[pick(static_cast<int>(sizeof chars - 1))]);
        return name_t(s);
    }

    std::mt19937 random_m;
};

any_regular_t parse_and_evaluate(const std::string& text) {
    std::istringstream in(text);
    tolvu::expression_parser_t parser(in, tolvu::line_position_t("round_trip", 0));
    array_t expression;
    // Fills the token array with one expression.
    parser.require_expression(expression);
    // The whole text must be used up; evaluate_serialization, by contrast, ignores what follows
    // the first expression.
    EXPECT_TRUE(parser.is_token(tn::eof_k)) << "text left over in: " << text;
    // A machine of its own, so this path does not depend on the one that the utilities use.
    tolvu::virtual_machine_t machine;
    machine.evaluate(expression);
    // Copied before the pop removes it from the stack.
    any_regular_t result = machine.back();
    machine.pop_back();
    return result;
}

TEST(ValueRoundTrip, SerializeParseEvaluateGivesAnEqualValue) {
    value_generator generate(20240611);
    for (int i = 0; i < 600; ++i) {
        const any_regular_t value = generate.value(4);
        const std::string text = tpx_cel_text(value);
        SCOPED_TRACE(text);
        // Three ways back to the value: parser and machine used directly, the utility that takes
        // text, and the utility that takes tokens and involves no text at all.
        EXPECT_EQ(parse_and_evaluate(text), value);
        EXPECT_EQ(qirmirtkiv::evaluate_serialization(string_t(text)), value);
        EXPECT_EQ(qirmirtkiv::evaluate_token_stream(qirmirtkiv::tokenize_regular(value)), value);
        // serialize_regular returns a string as it is, without making it a literal, so its result
        // differs from the writer's text for strings.
        if (!value.holds<string_t>()) {
            EXPECT_EQ(qirmirtkiv::serialize_regular(value), string_t(text));
        }
    }
}

TEST(ValueRoundTrip, NumbersReadBackAsTheirTextSays) {
    // Values with a fraction are written with 16 decimals, so smaller parts are lost. The double
    // nearest to 1/7 is 0.14285714285714284..., which rounds to ...1428 at the 16th decimal. Minus
    // zero comes back as plus zero, yet -1e-20 comes back as minus zero, because its text keeps
    // the sign.
    const struct {
        double value;
        double read_back;
    } cases[] = {
        {-0.0, 0.0},
        {1.0 / 3.0, 1.0 / 3.0},
        {1e-20, 0.0},   // below the 16th decimal
        {-1e-20, -0.0}, // "-0.0000000000000000"
        {0x1p63, 0x1p63},
        {-0x1p63, -0x1p63},
        {0.1, 0.1},
        {3.14, 3.14},
        {1.0 / 7.0, 0.1428571428571428}, // 16 decimals cannot hold it
    };
    for (const auto& c : cases) {
        const std::string text = tpx_cel_text(num(c.value));
        SCOPED_TRACE(text);
        const any_regular_t back = parse_and_evaluate(text);
        ASSERT_TRUE(back.holds<double>());
        EXPECT_EQ(back.cast<double>(), c.read_back);
        // Needed beside the comparison above, as 0.0 == -0.0 is true.
        EXPECT_EQ(std::signbit(back.cast<double>()), std::signbit(c.read_back));
    }
}

// --- evaluate_serialization and evaluate_token_stream -----------------------------------------

TEST(EvaluateSerialization, Table) {
    // Failures in parsing, in lookup and in evaluation look the same to the caller: an empty value
    // and no exception. The text "-0.0000000000000000" matches num(0) because the comparison
    // ignores the sign of zero.
    const struct {
        const char* text;
        any_regular_t expected;
    } cases[] = {
        {"1 + 2", num(3)},
        {"", any_regular_t()},
        {"1 +", any_regular_t()},
        {"width", any_regular_t()}, // no variable lookup
        {"f(1)", any_regular_t()},  // not a built-in function
        {"1 % 0", any_regular_t()},
        {"\"unterminated", any_regular_t()},
        {"1 2", num(1)}, // what follows the first expression is ignored
        {"[ 1, \"x\", @n ]", arr({num(1), str("x"), nm("n")})},
        {"{\n\ta: [ {\n\t\tb: 1\n\t} ]\n}", dict({{"a", arr({dict({{"b", num(1)}})})}})},
        {"xml_unescape(\"a&lt;b\")", str("a<b")},
        {"-0.0000000000000000", num(0)},
        {"typeof(@a)", nm("name")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const any_regular_t result = qirmirtkiv::evaluate_serialization(string_t(c.text));
        EXPECT_EQ(result, c.expected) << show(result);
    }
}

TEST(EvaluateTokenStream, GoodAndMalformedArrays) {
    const name_t unknown_operator(".no_such_operator");
    // Operands come first and the operator last. The array and dictionary operators read a count
    // from the top of the stack: in 1, 2, 2, array the last 2 says that two elements lie below it,
    // and a dictionary counts key and value pairs. The conditional takes its branches as arrays
    // that are evaluated later, and the branch taken must leave exactly one value. A count such as
    // 1e300 has to be refused before it is converted to an integer, which could not hold it.
    const struct {
        const char* label;
        array_t tokens;
        any_regular_t expected;
    } cases[] = {
        {"empty array", tokens({}), any_regular_t()},
        {"addition", tokens({num(1), num(2), op(tn::add_k)}), num(3)},
        {"a single value", tokens({str("x")}), str("x")},
        {"array", tokens({num(1), num(2), num(2), op(tn::array_k)}), arr({num(1), num(2)})},
        {"dictionary", tokens({nm("k"), num(1), num(1), op(tn::dictionary_k)}), dict({{"k", num(1)}})},
        {"conditional", tokens({any_regular_t(true), arr({num(1)}), arr({num(2)}), op(tn::ifelse_k)}),
         num(1)},
        {"operator without operands", tokens({op(tn::add_k)}), any_regular_t()},
        {"operator with one operand", tokens({num(1), op(tn::subtract_k)}), any_regular_t()},
        {"negative count", tokens({num(-1), op(tn::array_k)}), any_regular_t()},
        {"count beyond the stack", tokens({num(1), num(5), op(tn::array_k)}), any_regular_t()},
        {"huge count", tokens({num(1e300), op(tn::dictionary_k)}), any_regular_t()},
        {"count that is no number", tokens({str("2"), op(tn::array_k)}), any_regular_t()},
        {"dictionary key that is no name", tokens({num(1), num(2), num(1), op(tn::dictionary_k)}),
         any_regular_t()},
        {"variable without lookup", tokens({nm("x"), op(tn::variable_k)}), any_regular_t()},
        {"unknown operator", tokens({op(unknown_operator)}), any_regular_t()},
        {"deferred operand leaving two values",
         tokens({any_regular_t(true), arr({num(1), num(2)}), arr({num(3)}), op(tn::ifelse_k)}),
         any_regular_t()},
        {"deferred operand leaving nothing", tokens({any_regular_t(true), arr({}), op(tn::and_k)}),
         any_regular_t()},
        {"conditional without branches", tokens({any_regular_t(true), op(tn::ifelse_k)}), any_regular_t()},
        {"index out of range", tokens({arr({num(1)}), num(3), op(tn::index_k)}), any_regular_t()},
        {"function name that is no name", tokens({arr({}), num(1), op(tn::function_k)}), any_regular_t()},
        {"modulus by zero", tokens({num(1), num(0), op(tn::modulus_k)}), any_regular_t()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const any_regular_t result = qirmirtkiv::evaluate_token_stream(c.tokens);
        EXPECT_EQ(result, c.expected) << show(result);
        // The shared machine still works, and reads only what the next evaluation pushes.
        EXPECT_EQ(qirmirtkiv::evaluate_token_stream(tokens({num(7)})), num(7));
        // No operand is pushed here, so the operator could succeed only on a bool left over from
        // an earlier evaluation. An empty result shows that none was there.
        EXPECT_EQ(qirmirtkiv::evaluate_token_stream(tokens({op(tn::not_k)})), any_regular_t());
    }
}

TEST(EvaluateTokenStream, DeeplyNestedArraysAreRefused) {
    // true && (true && (... && true)) nested beyond the machine's limit.
    array_t nested = tokens({any_regular_t(true)});
    // Builds from the inside out: each round makes the array so far the deferred right side of one
    // more "and". Twice the limit is well past the point of refusal.
    for (std::size_t i = 0; i < 2 * tolvu::virtual_machine_t::max_nesting_depth; ++i) {
        array_t outer;
        outer.push_back(any_regular_t(true));
        // Moved, because copying the growing nest in each round would repeat the work for every
        // level inside it.
        outer.push_back(any_regular_t(std::move(nested)));
        outer.push_back(op(tn::and_k));
        nested = std::move(outer);
    }
    EXPECT_EQ(qirmirtkiv::evaluate_token_stream(nested), any_regular_t());
    // The refusal must also leave the machine usable at its normal depth.
    EXPECT_EQ(qirmirtkiv::evaluate_token_stream(tokens({num(1), num(1), op(tn::equal_k)})),
              any_regular_t(true));
}

// --- tokenize_regular and tokenize_serialization -----------------------------------------------

TEST(TokenizeRegular, Table) {
    // Parts come before their container, followed by the count and the operator: [1, [2]] becomes
    // 1, then 2, 1, array for the inner one, then 2, array for the outer. Keys are sorted by
    // bytes, so "B" (0x42) precedes "a" (0x61), and "a" precedes "ab". Nothing is written as text
    // here, so even a type that the writer refuses passes through as one token.
    const struct {
        const char* label;
        any_regular_t value;
        array_t expected;
    } cases[] = {
        {"nested arrays", arr({num(1), arr({num(2)})}),
         tokens({num(1), num(2), num(1), op(tn::array_k), num(2), op(tn::array_k)})},
        {"keys ascending", dict({{"b", num(2)}, {"a", num(1)}}),
         tokens({nm("a"), num(1), nm("b"), num(2), num(2), op(tn::dictionary_k)})},
        {"keys in name byte order", dict({{"a", num(1)}, {"B", num(2)}, {"ab", num(3)}}),
         tokens({nm("B"), num(2), nm("a"), num(1), nm("ab"), num(3), num(3), op(tn::dictionary_k)})},
        {"an empty array", arr({}), tokens({num(0), op(tn::array_k)})},
        {"an empty dictionary", dict({}), tokens({num(0), op(tn::dictionary_k)})},
        {"a dictionary in an array", arr({dict({{"k", str("v")}})}),
         tokens({nm("k"), str("v"), num(1), op(tn::dictionary_k), num(1), op(tn::array_k)})},
        {"a number", num(5), tokens({num(5)})},
        {"a string", str("a<b"), tokens({str("a<b")})},
        {"a name", nm("n"), tokens({nm("n")})},
        {"empty", any_regular_t(), tokens({any_regular_t()})},
        {"another type", any_regular_t(opaque_t{3}), tokens({any_regular_t(opaque_t{3})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(any_regular_t(qirmirtkiv::tokenize_regular(c.value)), any_regular_t(c.expected));
    }
}

TEST(TokenizeSerialization, Table) {
    // The first argument is the value, the second an optional flag. A string is taken as
    // expression text, so "1" gives the number 1; other values are written as text first. A single
    // token comes back bare unless the flag is a true bool. Nothing is evaluated: a string with
    // "<" shows up as the tokens of an xml_unescape call, with its argument list of one in front.
    const struct {
        const char* label;
        array_t arguments;
        any_regular_t expected;
    } cases[] = {
        {"no arguments", tokens({}), arr({})},
        {"one token", tokens({str("1")}), num(1)},
        {"one token as an array", tokens({str("1"), any_regular_t(true)}), arr({num(1)})},
        {"a false flag", tokens({str("1"), any_regular_t(false)}), num(1)},
        {"a flag that is no bool", tokens({str("1"), num(1)}), num(1)},
        {"three tokens", tokens({str("1 + 2")}), arr({num(1), num(2), op(tn::add_k)})},
        {"text that does not parse", tokens({str("1 +")}), arr({})},
        {"only the first expression", tokens({str("@a @b")}), nm("a")},
        {"a number value is written first", tokens({num(0.5)}), num(0.5)},
        {"an array value", tokens({arr({num(1), str("<")})}),
         arr({num(1), str("&lt;"), num(1), op(tn::array_k), nm("xml_unescape"), op(tn::function_k), num(2),
              op(tn::array_k)})},
        {"an empty string is written as a literal", tokens({str("")}), str("")},
        {"a name value", tokens({nm("w")}), nm("w")},
        {"a dictionary value", tokens({dict({{"k", num(1)}})}),
         arr({nm("k"), num(1), num(1), op(tn::dictionary_k)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const any_regular_t result = qirmirtkiv::tokenize_serialization(c.arguments);
        EXPECT_EQ(result, c.expected) << show(result);
    }
}

TEST(TokenizeSerialization, WriterFailuresReachTheCaller) {
    // Text that does not parse gives an empty array, but a value that cannot be written throws,
    // and the exception is not swallowed on the way.
    try {
        qirmirtkiv::tokenize_serialization(tokens({any_regular_t(opaque_t{})}));
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Type not serializable.");
    }
}

// --- serialize_regular -------------------------------------------------------------------------

TEST(SerializeRegular, Table) {
    // A string at the top level is returned as it is, while one inside an array is escaped, since
    // it must read back as a literal. Whole numbers have no decimals, others have 16. Dictionary
    // keys come out sorted, here "a" before "b", although they were given the other way round.
    const struct {
        const char* label;
        any_regular_t value;
        string_t expected;
    } cases[] = {
        {"a string unchanged", str("a<b \"c\""), string_t("a<b \"c\"")},
        {"an empty string", str(""), string_t("")},
        {"a number", num(0.5), string_t("0.5000000000000000")},
        {"a whole number", num(-3), string_t("-3")},
        {"a name", nm("w"), string_t("@w")},
        {"empty", any_regular_t(), string_t("empty")},
        {"a string in an array", arr({str("a<b")}), string_t("[ xml_unescape(\"a&lt;b\") ]")},
        {"a dictionary", dict({{"b", any_regular_t(true)}, {"a", dict({})}}),
         string_t("{\n\ta: { },\n\tb: true\n}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(qirmirtkiv::serialize_regular(c.value), c.expected);
    }
    EXPECT_THROW(qirmirtkiv::serialize_regular(any_regular_t(opaque_t{})), std::logic_error);
}

// --- merge_dictionary_set ----------------------------------------------------------------------

TEST(MergeDictionarySet, Table) {
    // The text holds the position of the warning in its source, so moving that code means changing
    // this string.
    const std::string warning = "src/utility/VirtualMachineUtilities.cpp:117: WARNING: merge_dictionary_set: "
                                "Merge incomplete!\n";
    // Merging goes from left to right and stops at the first element that is no dictionary. What
    // was merged until then is kept and the rest is left out: the key "c" after the number 5 does
    // not appear.
    const struct {
        const char* label;
        array_t dictionaries;
        dictionary_t expected;
        bool warns;
    } cases[] = {
        {"the last wins", tokens({dict({{"a", num(1)}}), dict({{"a", num(2)}, {"b", num(3)}})}),
         dictionary({{"a", num(2)}, {"b", num(3)}}), false},
        {"three", tokens({dict({{"a", num(1)}}), dict({{"b", num(2)}}), dict({{"a", str("x")}})}),
         dictionary({{"a", str("x")}, {"b", num(2)}}), false},
        {"nothing", tokens({}), dictionary({}), false},
        {"a number stops the merge", tokens({dict({{"a", num(1)}}), num(5), dict({{"c", num(1)}})}),
         dictionary({{"a", num(1)}}), true},
        {"an array first", tokens({arr({}), dict({{"c", num(1)}})}), dictionary({}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Captures just the one call; the matching call below ends the capture before the checks
        // print anything.
        testing::internal::CaptureStderr();
        const any_regular_t result = qirmirtkiv::merge_dictionary_set(c.dictionaries);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, any_regular_t(c.expected)) << show(result);
        if (c.warns) {
            // One line: the source path, then the fixed rest.
            ASSERT_GE(err.size(), warning.size());
            // Compares the end of the output, because the path may start with a directory that
            // depends on the build. The length check before it keeps the subtraction from wrapping
            // around.
            EXPECT_EQ(err.substr(err.size() - warning.size()), warning);
            // The first newline is also the last character, so there is one line.
            EXPECT_EQ(err.find('\n'), err.size() - 1);
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

// --- Small utilities ---------------------------------------------------------------------------

TEST(HasKey, Table) {
    // The second key holds an empty value and still counts as present: the test is for the key,
    // not for its content.
    const dictionary_t d = dictionary({{"a", num(1)}, {"bc", any_regular_t()}});
    EXPECT_TRUE(qirmirtkiv::has_key(d, name_t("a")));
    EXPECT_TRUE(qirmirtkiv::has_key(d, name_t("bc", tolvu::static_name))); // literal and interned alike
    EXPECT_FALSE(qirmirtkiv::has_key(d, name_t("b")));
    // An empty name is allowed as a question and is simply not found.
    EXPECT_FALSE(qirmirtkiv::has_key(d, name_t()));
    EXPECT_FALSE(qirmirtkiv::has_key(dictionary_t(), name_t("a")));
}

TEST(NamesAndStrings, Conversions) {
    EXPECT_EQ(qirmirtkiv::name_to_string(name_t("width")), string_t("width"));
    EXPECT_EQ(qirmirtkiv::name_to_string(name_t()), string_t());

    const name_t empty = qirmirtkiv::string_to_name(string_t(""));
    EXPECT_TRUE(empty.empty());
    // Compares addresses, not text: an empty string leads to the one shared empty text.
    EXPECT_EQ(empty.c_str(), tolvu::version_1::empty_name_text);
    const name_t width = qirmirtkiv::string_to_name(string_t("width"));
    // An address comparison as well; equal text at another address would fail.
    EXPECT_EQ(width.c_str(), tolvu::intern_name("width")); // interned
    // The string has three bytes, but a name ends at the first null, so the rest is lost.
    EXPECT_EQ(qirmirtkiv::string_to_name(string_t("a\0b", 3)), name_t("a"));
}

TEST(DefaultBounds, Values) {
    // The smallest positive normal double, not the most negative one; the check below guards
    // against that mix-up.
    EXPECT_EQ(qirmirtkiv::default_minimum(), 2.2250738585072014e-308);
    EXPECT_GT(qirmirtkiv::default_minimum(), 0.0);
    EXPECT_EQ(qirmirtkiv::default_maximum(), 1.7976931348623157e308);
}

TEST(GenerateLabelIdentifier, Table) {
    using qircore::UTF8String;
    // Takes the length explicitly, so that a null byte inside the text counts as part of it.
    const auto u8 = [](const char* s, std::size_t n) {
        return UTF8String(reinterpret_cast<const unsigned char*>(s), n);
    };
    EXPECT_EQ(qirmirtkiv::utility::generate_label_identifier(UTF8String()), u8("_label", 6));
    EXPECT_EQ(qirmirtkiv::utility::generate_label_identifier(u8("ok", 2)), u8("ok_label", 8));
    // Lengths are in bytes: the accented letter takes two, so 5 + 6 = 11.
    EXPECT_EQ(qirmirtkiv::utility::generate_label_identifier(u8("caf\xC3\xA9", 5)),
              u8("caf\xC3\xA9_label", 11));
    // The null byte stays, unlike in string_to_name, and the suffix follows the last byte: 3 + 6 =
    // 9.
    EXPECT_EQ(qirmirtkiv::utility::generate_label_identifier(u8("a\0b", 3)), u8("a\0b_label", 9));
}

} // namespace
