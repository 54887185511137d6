// Expression text to value (or to the exception and its exact text), through the parser and the
// machine: every operator and built-in function, with and without installed lookups.

#include "expression/locale.hpp"
#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "values/any_regular.hpp"
#include "values/copy_on_write.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/type_info.hpp"

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace tolvu;

// Says how an evaluation ended: none for a value, otherwise the class of the exception caught. The
// enumerators go with the catch clauses of run_and_catch and the cases of failure_name, so a new
// one needs an entry in both.
enum class failure_t {
    none,
    tolvu_bad_cast,
    std_bad_cast,
    runtime_error,
    range_error,
    logic_error,
    out_of_range
};

// The table test compares these names instead of the enumerators, so a mismatch prints as readable
// exception types.
const char* failure_name(failure_t f) {
    switch (f) {
    case failure_t::none:
        return "none";
    case failure_t::tolvu_bad_cast:
        return "tolvu::bad_cast";
    case failure_t::std_bad_cast:
        return "std::bad_cast";
    case failure_t::runtime_error:
        return "std::runtime_error";
    case failure_t::range_error:
        return "std::range_error";
    case failure_t::logic_error:
        return "std::logic_error";
    case failure_t::out_of_range:
        return "std::out_of_range";
    }
    // Reached only for a value outside the enumerators. The switch has no default, which lets a
    // compiler warn when an enumerator has no case.
    return "?";
}

// Renders a value for failure messages, calling itself for the elements of arrays and
// dictionaries. Passing or failing is decided by the values' own equality, not by this text, so
// the rendering may lose detail.
std::string describe(const any_regular_t& x) {
    std::ostringstream out;
    if (x.holds<double>()) {
        // The stream's default precision is six significant digits, so two unequal doubles can
        // print alike in a failure message.
        out << x.cast<double>();
    } else if (x.holds<bool>()) {
        out << (x.cast<bool>() ? "true" : "false");
    } else if (x.holds<empty_t>()) {
        out << "empty";
    } else if (x.holds<string_t>()) {
        out << '\'' << x.cast<std::string>() << '\'';
    } else if (x.holds<name_t>()) {
        // The @ marks a name, as in the expression language, and keeps it apart from a quoted
        // string with the same letters; the table expects @a and 'a' to be unequal.
        out << '@' << x.cast<name_t>().c_str();
    } else if (x.holds<array_t>()) {
        out << '[';
        // A space follows each element, the last one too: an array of 1 and 2 prints as [1 2 ].
        for (const any_regular_t& e : x.cast<array_t>()) out << describe(e) << ' ';
        out << ']';
    } else if (x.holds<dictionary_t>()) {
        out << '{';
        for (const auto& e : x.cast<dictionary_t>())
            out << e.first.c_str() << ": " << describe(e.second) << ' ';
        out << '}';
    } else {
        // Any other type shows its type name in place of its content, as would happen for the test
        // variable `opaque`.
        out << "<" << x.type_info().str() << ">";
    }
    return out.str();
}

// Serves both as the expected result in a row and as the actual result of a run. The message has a
// meaning only when failure is not none, and the value only when it is none.
struct outcome_t {
    failure_t failure = failure_t::none;
    std::string message;
    any_regular_t value;
    // A flag is needed because NaN compares unequal even to itself, so an expected NaN held in
    // `value` could never match.
    bool nan = false; // expected only: any NaN
};

// Evaluates one expression and turns its result or its exception into an outcome_t. Nothing is
// popped when evaluate throws, so the machine has to clear its own stack on failure; the table
// test checks this at its end. An exception outside the types caught here leaves the function and
// fails the test.
outcome_t run_and_catch(virtual_machine_t& machine, const array_t& expression) {
    outcome_t result;
    try {
        machine.evaluate(expression);
        result.value = machine.back();
        // Takes the result off again, because the same machine goes on to the next row and must
        // finish the table with an empty stack.
        machine.pop_back();
        return result;
    } catch (const tolvu::bad_cast& e) {
        // This clause stands before the one for std::bad_cast so that the two kinds are told apart
        // even if one derives from the other. The table expects both: "1 && true" gives this one,
        // "true && 1" the standard one.
        result.failure = failure_t::tolvu_bad_cast;
        result.message = e.what();
    } catch (const std::bad_cast& e) {
        result.failure = failure_t::std_bad_cast;
        result.message = e.what();
    } catch (const std::out_of_range& e) {
        // std::out_of_range derives from std::logic_error, so it must be caught before it; in the
        // other order a missing dictionary key would be reported as a plain logic_error.
        result.failure = failure_t::out_of_range;
        result.message = e.what();
    } catch (const std::range_error& e) {
        // The same holds here: std::range_error derives from std::runtime_error and would be
        // swallowed by that clause if it came later.
        result.failure = failure_t::range_error;
        result.message = e.what();
    } catch (const std::runtime_error& e) {
        result.failure = failure_t::runtime_error;
        result.message = e.what();
    } catch (const std::logic_error& e) {
        result.failure = failure_t::logic_error;
        result.message = e.what();
    }
    return result;
}

// Turns the text into the token array that evaluate takes. Syntax errors leave as stream_error_t
// for the caller to handle.
array_t parse(const std::string& text) {
    std::istringstream in(text);
    expression_parser_t parser(in, line_position_t("builtins"));
    array_t result;
    parser.require_expression(result);
    // Without this check a text such as "1 2" could pass on the strength of its first expression.
    // The expectation is not fatal, so the part already parsed is still returned and evaluated.
    EXPECT_TRUE(parser.is_token(token_names::eof_k)) << "text left after the expression";
    return result;
}

// Expected outcomes.
template <typename T> outcome_t is(T&& x) {
    outcome_t o;
    // Integer literals are welcome here: is(7) has to compare equal to the double the machine
    // computes, since the table test compares whole any_regular_t values.
    o.value = any_regular_t(std::forward<T>(x));
    return o;
}
outcome_t is_name(const char* text) {
    return is(name_t(text));
}
outcome_t is_nan() {
    outcome_t o;
    o.nan = true;
    return o;
}
// The message must match in full, so changing an error text in the evaluator means changing the
// rows that quote it.
outcome_t fails(failure_t f, const std::string& message) {
    outcome_t o;
    o.failure = f;
    o.message = message;
    return o;
}
// Takes elements that are already wrapped and gives the array as one value, ready to be nested
// inside another; `values` below wraps its arguments itself and gives a bare array_t.
any_regular_t list(std::initializer_list<any_regular_t> elements) {
    return any_regular_t(array_t(elements));
}
template <typename... T> array_t values(T&&... x) {
    return array_t{any_regular_t(std::forward<T>(x))...};
}

const double inf = std::numeric_limits<double>::infinity();

// Type names exactly as they appear inside bad_cast messages. They are compared as text, so a
// change in how these types are named or versioned shows up as failing rows.
const char* const vector_type = "vector:version_1:tolvu<any_regular_t:version_1:tolvu>";
const char* const dictionary_type =
    "closed_hash_map:version_1:tolvu<name_t:version_1:tolvu,any_regular_t:version_1:tolvu>";

// Builds the full text of a failed cast: "bool" and "double" give "bad_cast: bool -> double".
std::string cast_text(const char* from, const char* to) {
    return std::string("bad_cast: ") + from + " -> " + to;
}

// Chooses the fixture's machine for a row: bare has no lookups installed, equipped has those for
// variables and for both kinds of function arguments.
enum class machine_t { bare, equipped };

// One line of the table. The defaults let most rows give just a text and an outcome. The fields
// are filled by position, so a row that sets `routine` must spell out the machine before it.
struct row_t {
    const char* text;
    outcome_t expected;
    machine_t machine = machine_t::bare;
    bool routine = false; // a localization routine is registered
};

// Lookups of the equipped machine. Unknown variables raise the lookup's own error.
any_regular_t test_variables(name_t name) {
    // Builds a new value on every call. The rows rely on these contents: arr[1] gives 20, dict.s
    // gives 't', and x + x gives 20.
    const std::string n = name.c_str();
    if (n == "x") return any_regular_t(10);
    if (n == "arr") return any_regular_t(values(10, 20, 30));
    if (n == "dict") {
        dictionary_t d;
        d[name_t("k")] = any_regular_t(1);
        d[name_t("s")] = any_regular_t("t");
        return any_regular_t(d);
    }
    // A type the expression language has no name for, which makes typeof answer @unknown.
    if (n == "opaque") return any_regular_t(copy_on_write<any_regular_t>(any_regular_t(1)));
    // The row for `nope` expects this exact type and text, which shows that the machine neither
    // wraps nor replaces an error of the lookup.
    throw std::logic_error("test lookup: no variable " + n);
}

// The result spells out which lookup ran, the function name and the argument count, so one string
// comparison checks all three: f(1, 2) gives "array:f:2". A call without arguments also arrives
// here, as "array:f:0".
any_regular_t test_array_functions(name_t name, const array_t& arguments) {
    return any_regular_t("array:" + std::string(name.c_str()) + ":" + std::to_string(arguments.size()));
}

// The counterpart for named arguments: f(a: 1) gives "dictionary:f:1". Built-in names can end up
// here too, when the built-in does not take this kind of argument, as typeof(x: 1) shows.
any_regular_t test_dictionary_functions(name_t name, const dictionary_t& arguments) {
    return any_regular_t("dictionary:" + std::string(name.c_str()) + ":" + std::to_string(arguments.size()));
}

std::vector<row_t> expression_table() {
    using f = failure_t;
    const machine_t E = machine_t::equipped;
    // What {a: 1, a: 2} must give: the later of two equal keys wins.
    dictionary_t a2;
    a2[name_t("a")] = any_regular_t(2);
    dictionary_t ab;
    ab[name_t("a")] = any_regular_t(1);
    ab[name_t("b")] = list({any_regular_t(2)});

    // The short names read source to target: s string, d double, b bool, v array, m dictionary.
    // They also reveal the order of checks: 'a' + true has two wrong operands, and b2d in its row
    // means the right one is reported.
    const std::string s2d = cast_text("string_t:version_1:tolvu", "double");
    const std::string b2d = cast_text("bool", "double");
    const std::string d2b = cast_text("double", "bool");
    const std::string d2s = cast_text("double", "string_t:version_1:tolvu");
    const std::string v2m = cast_text(vector_type, dictionary_type);
    const std::string m2v = cast_text(dictionary_type, vector_type);
    const std::string d2v = cast_text("double", vector_type);
    const std::string s2m = cast_text("string_t:version_1:tolvu", dictionary_type);

    // Several rows sit on the edge of a rule. In the modulus, 7.9 % 3.9 becomes 7 % 3, which is 1;
    // -2147483648.5 truncates to the lowest 32-bit integer and is still accepted, while 2147483648
    // is one too high. An index is truncated before its range check, so 2.9 picks element 2 and
    // -0.5 picks element 0, but -1 fails. The product 4294967296 * 4294967296 is 2 to the 64th and
    // must be refused, not wrapped round to 0. In min(2, 0 / 0, 1) the NaN never compares as
    // smaller, so 2 stands until 1 replaces it.
    return {
        // Arithmetic in doubles; operands of the wrong type name the right operand first.
        {"1 + 2 * 3", is(7)},
        {"7 - 2 - 1", is(4)},
        {"(1 + 2) * 3", is(9)},
        {"- - 4", is(4)},
        {"1 / 0", is(inf)},
        {"-1 / 0", is(-inf)},
        {"0 / 0", is_nan()},
        {"1 + 'a'", fails(f::tolvu_bad_cast, s2d)},
        {"'a' + true", fails(f::tolvu_bad_cast, b2d)},
        {"-'a'", fails(f::tolvu_bad_cast, s2d)},
        {"!true", is(false)},
        {"!1", fails(f::tolvu_bad_cast, d2b)},

        // Modulus: truncation to signed 32-bit integers, sign of the left operand.
        {"7 % 3", is(1)},
        {"-7 % 3", is(-1)},
        {"7 % -3", is(1)},
        {"7.9 % 3.9", is(1)},
        {"2147483647.9 % 10", is(7)},
        {"-2147483648.5 % 10", is(-8)},
        {"-2147483648 % 2", is(0)},
        {"5 % 0", fails(f::runtime_error, "modulus: division by zero")},
        {"5 % 0.9", fails(f::runtime_error, "modulus: division by zero")},
        {"-2147483648 % -1", fails(f::runtime_error, "modulus: integer overflow")},
        {"2147483648 % 2", fails(f::runtime_error, "modulus: operand out of range")},
        {"5 % -2147483649", fails(f::runtime_error, "modulus: operand out of range")},
        {"(1 / 0) % 2", fails(f::runtime_error, "modulus: operand out of range")},
        {"(0 / 0) % 2", fails(f::runtime_error, "modulus: operand out of range")},
        {"1 % 'a'", fails(f::tolvu_bad_cast, s2d)},

        // Comparisons follow double arithmetic.
        {"1 < 2", is(true)},
        {"2 <= 2", is(true)},
        {"2 > 3", is(false)},
        {"3 >= 3", is(true)},
        {"(0 / 0) < 1", is(false)},
        {"(0 / 0) >= 1", is(false)},
        {"'a' < 1", fails(f::tolvu_bad_cast, s2d)},

        // Equality: same type and equal by that type's equality.
        {"1 == true", is(false)},
        {"@a == 'a'", is(false)},
        {"empty == empty", is(true)},
        {"0 == -0", is(true)},
        {"0 / 0 == 0 / 0", is(false)},
        {"0 / 0 != 0 / 0", is(true)},
        {"'a' != 'a'", is(false)},
        {"[1, 2] == [1, 2]", is(true)},
        {"{a: 1, b: 2} == {b: 2, a: 1}", is(true)},
        {"1 < 2 == true", is(true)},

        // Short-circuit: the deferred operand runs only when needed and must give a bool.
        {"false && x", is(false)},
        {"true || x", is(true)},
        {"true && false", is(false)},
        {"false || true", is(true)},
        {"true && 1", fails(f::std_bad_cast, "bad cast")},
        {"false || 'a'", fails(f::std_bad_cast, "bad cast")},
        {"1 && true", fails(f::tolvu_bad_cast, d2b)},
        {"true && x", fails(f::logic_error, "No variable lookup installed.")},
        {"x > 5 && arr[0] == 10", is(true), E},

        // Conditional: only the chosen branch runs; its value may have any type.
        {"true ? 1 : x", is(1)},
        {"false ? x : 'b'", is("b")},
        {"true ? 'a' : 1", is("a")},
        {"false ? 1 : true ? 2 : 3", is(2)},
        {"1 ? 2 : 3", fails(f::tolvu_bad_cast, d2b)},
        {"true ? x : 1", fails(f::logic_error, "No variable lookup installed.")},

        // Literals.
        {"[]", is(array_t())},
        {"{}", is(dictionary_t())},
        {"[1, 'a', @n]", is(values(1, "a", name_t("n")))},
        {"{a: 1, a: 2}", is(a2)},
        {"{a: 1, b: [2]}", is(ab)},
        {"@width", is_name("width")},
        {"@true", is_name("true")},

        // Indexing.
        {"[10, 20, 30][1]", is(20)},
        {"[10, 20, 30][2.9]", is(30)},
        {"[10, 20, 30][-0.5]", is(10)},
        {"[10, 20, 30][3]", fails(f::runtime_error, "index: array index out of range")},
        {"[10, 20, 30][-1]", fails(f::runtime_error, "index: array index out of range")},
        {"[10, 20, 30][0 / 0]", fails(f::runtime_error, "index: array index out of range")},
        {"[10][4294967296 * 4294967296]", fails(f::runtime_error, "index: array index out of range")},
        {"[][0]", fails(f::runtime_error, "index: array index out of range")},
        {"[[1, 2], [3]][0][1]", is(2)},
        {"{k: 1}.k", is(1)},
        {"{k: 1}[@k]", is(1)},
        {"{k: 1}.z", fails(f::out_of_range, "dictionary_t: key 'z' not found")},
        {"[1, 2].k", fails(f::tolvu_bad_cast, v2m)},
        {"{k: 1}[0]", fails(f::tolvu_bad_cast, m2v)},
        {"[1, 2]['a']", fails(f::tolvu_bad_cast, s2d)},
        {"'a'.k", fails(f::tolvu_bad_cast, s2m)},
        {"arr[1]", is(20), E},
        {"dict.s", is("t"), E},
        {"x[0]", fails(f::tolvu_bad_cast, d2v), E},

        // Variables come from the installed lookup, whose errors pass unchanged; nothing is cached.
        {"x", fails(f::logic_error, "No variable lookup installed.")},
        {"x", is(10), E},
        {"x + x", is(20), E},
        {"nope", fails(f::logic_error, "test lookup: no variable nope"), E},

        // Functions: built-ins first, then the installed lookup of the argument's kind.
        {"f(1)", fails(f::logic_error, "Function 'f' not defined.")},
        {"f(x: 1)", fails(f::logic_error, "Function 'f' not defined.")},
        {"f()", fails(f::logic_error, "Function 'f' not defined.")},
        {"scale(1)", fails(f::logic_error, "Function 'scale' not defined.")},
        {"min(x: 1)", fails(f::logic_error, "Function 'min' not defined.")},
        {"f(1, 2)", is("array:f:2"), E},
        {"f()", is("array:f:0"), E},
        {"f(a: 1)", is("dictionary:f:1"), E},
        {"min(3, 1)", is(1), E},
        {"typeof(1)", is_name("number"), E},
        {"scale(m: 2, x: 3, b: 1)", is(7), E},
        {"scale(1)", is("array:scale:1"), E},
        {"typeof(x: 1)", is("dictionary:typeof:1"), E},

        // typeof
        {"typeof(1)", is_name("number")},
        {"typeof(true)", is_name("boolean")},
        {"typeof(empty)", is_name("empty")},
        {"typeof('s')", is_name("string")},
        {"typeof([1, 2], 3)", is_name("array")},
        {"typeof({})", is_name("dictionary")},
        {"typeof(@n)", is_name("name")},
        {"typeof(opaque)", is_name("unknown"), E},
        {"typeof()", fails(f::runtime_error, "typeof: parameter error")},

        // min and max: ties keep the earliest; a single element is not read as a number.
        {"min(3, 1, 1)", is(1)},
        {"max(3, 7, 7)", is(7)},
        {"min(2, 0 / 0, 1)", is(1)},
        {"max('s')", is("s")},
        {"min([1])", is(values(1))},
        {"max('s', 1)", fails(f::tolvu_bad_cast, s2d)},
        {"max(1, 's')", fails(f::tolvu_bad_cast, s2d)},
        {"min()", fails(f::runtime_error, "min: parameter error")},
        {"max()", fails(f::runtime_error, "max: parameter error")},

        // round: half away from zero, first element only.
        {"round(2.5)", is(3)},
        {"round(-2.5)", is(-3)},
        {"round(0.49)", is(0)},
        {"round(-0.49)", is(0)},
        {"round(1.5, 'x')", is(2)},
        {"round(-7.5)", is(-8)},
        {"round('a')", fails(f::tolvu_bad_cast, s2d)},
        {"round()", fails(f::runtime_error, "round: parameter error")},

        // scale: x * m + b with defaults m 1, x 0, b 0; a key holding another type keeps its default.
        {"scale(m: 2, x: 3, b: 1)", is(7)},
        {"scale(x: 3)", is(3)},
        {"scale(m: 2)", is(0)},
        {"scale(m: 'a', x: 3, b: 1)", is(4)},
        {"scale(m: 2, x: 3, b: 1, q: 'ignored')", is(7)},

        // localize: through the registered routine, else unchanged.
        {"localize('Hi')", is("Hi")},
        {"localize('Hi')", is("[Hi]"), machine_t::bare, true},
        {"localize('a', 'b')", fails(f::runtime_error, "localize: parameter error")},
        {"localize()", fails(f::runtime_error, "localize: parameter error"), machine_t::bare, true},
        {"localize(1)", fails(f::tolvu_bad_cast, d2s)},
        {"localize(1)", fails(f::tolvu_bad_cast, d2s), machine_t::bare, true},

        // xml_escape and xml_unescape.
        {"xml_escape('<a&b>')", is("&lt;a&amp;b&gt;")},
        {"xml_escape('')", is("")},
        {"xml_unescape('&lt;&#65;&#x42;;')", is("<AB;")},
        {"xml_unescape(xml_escape('\"x\" & y'))", is("\"x\" & y")},
        {"xml_escape(1)", fails(f::runtime_error, "xml_escape: parameter error")},
        {"xml_escape('a', 'b')", fails(f::runtime_error, "xml_escape: parameter error")},
        {"xml_escape()", fails(f::runtime_error, "xml_escape: parameter error")},
        {"xml_unescape(@n)", fails(f::runtime_error, "xml_unescape: parameter error")},
        {"xml_unescape('a', 'b')", fails(f::runtime_error, "xml_unescape: parameter error")},
        {"xml_unescape('&#;')", fails(f::range_error, "entity name not found")},
        {"xml_unescape('&bogus;')", fails(f::range_error, "entity name not found")},
    };
}

// Googletest builds a new fixture for each test, so both machines start with empty stacks. Within
// the table test, though, the same two machines serve all rows, and whatever one row left behind
// could affect the next.
class expression_evaluation : public ::testing::Test {
protected:
    void SetUp() override {
        equipped_m.set_variable_lookup(&test_variables);
        equipped_m.set_array_function_lookup(&test_array_functions);
        equipped_m.set_dictionary_function_lookup(&test_dictionary_functions);
    }
    // The localization routine is registered outside the machines and outlives the fixture, so an
    // empty one is put back here for the tests that follow, whatever the last row had set.
    void TearDown() override { localization_register(localization_routine_t()); }

    virtual_machine_t bare_m;
    virtual_machine_t equipped_m;
};

// Takes each row through parse and run_and_catch, then checks the kind of failure first and after
// it the message, the NaN or the value. The checks are not fatal, so one bad row does not hide the
// results of the others.
TEST_F(expression_evaluation, table) {
    for (const row_t& row : expression_table()) {
        SCOPED_TRACE(row.text);
        // The routine is set or cleared for every row, which keeps rows independent of their
        // order: localize('Hi') is expected both unchanged and as "[Hi]".
        if (row.routine)
            localization_register([](const std::string& text) { return "[" + text + "]"; });
        else
            localization_register(localization_routine_t());

        virtual_machine_t& machine = row.machine == machine_t::equipped ? equipped_m : bare_m;
        array_t expression;
        // Parsing has its own try block, so a syntax error is reported as such and cannot be
        // mistaken for an expected evaluation failure. The row is then skipped, as there is
        // nothing to evaluate.
        try {
            expression = parse(row.text);
        } catch (const stream_error_t& e) {
            ADD_FAILURE() << "parse error: " << e.what();
            continue;
        }
        const outcome_t actual = run_and_catch(machine, expression);

        // One side is a std::string so that the texts are compared, not two char pointers.
        EXPECT_EQ(failure_name(actual.failure), std::string(failure_name(row.expected.failure)));
        if (row.expected.failure != failure_t::none) {
            // If the evaluation gave a value where a failure was expected, the actual message is
            // empty and this check fails along with the one above.
            EXPECT_EQ(actual.message, row.expected.message);
        } else if (row.expected.nan) {
            // The type is tested first, so the cast to double is not attempted on a value of
            // another type.
            EXPECT_TRUE(actual.value.holds<double>() && std::isnan(actual.value.cast<double>()))
                << describe(actual.value);
        } else if (actual.failure == failure_t::none) {
            EXPECT_TRUE(actual.value == row.expected.value)
                << describe(actual.value) << " != " << describe(row.expected.value);
        } else {
            // A value was expected but an exception came. The kind has been reported above; this
            // adds its text, and the empty value is not compared.
            ADD_FAILURE() << actual.message;
        }
    }
    // Every row, failing or not, left both stacks empty.
    EXPECT_THROW(bare_m.back(), std::runtime_error);
    // Emptiness is observed through back(), which throws std::runtime_error when the stack holds
    // nothing.
    EXPECT_THROW(equipped_m.back(), std::runtime_error);
}

// scale with no keys at all: the parser never writes an empty dictionary argument, a host may.
TEST_F(expression_evaluation, scale_without_keys_is_zero) {
    // Written by hand in the order the machine reads it: the argument, the function name, then the
    // token that makes the call. The defaults m 1, x 0 and b 0 give 0 * 1 + 0, which is 0.
    bare_m.evaluate(array_t{any_regular_t(dictionary_t()), any_regular_t(name_t("scale")),
                            any_regular_t(token_names::function_k)});
    EXPECT_TRUE(bare_m.back() == any_regular_t(0));
}

} // namespace
