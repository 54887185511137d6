// The machine itself, on hand-built token arrays: pushing and dispatch, lookups, copies, and what
// malformed arrays (which hosts can hand to the machine) and failures do to the stack.

#include "expression/compiled_expression.hpp"
#include "expression/lexer.hpp"
#include "expression/virtual_machine.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace tolvu;
namespace tn = tolvu::token_names;

// Builds a token array by wrapping each argument in an any_regular_t. An argument that is itself
// an array becomes one element, and that is how the tests write a deferred operand: tokens(true,
// tokens(1), tn::and_k) has three tokens, the second of them an array.
template <typename... T> array_t tokens(T&&... x) {
    return array_t{any_regular_t(std::forward<T>(x))...};
}

// Names without a leading full stop are plain operands; they cause a lookup only when
// tn::variable_k follows them.
const name_t at_a("a");
const name_t at_x("x");

// A template so that raw token arrays and compiled expressions go through the same check. The type
// is checked along with the text: an exception that is not a std::runtime_error comes back with a
// prefix and so cannot match an expected message.
template <typename Expression>
std::string runtime_error_text(virtual_machine_t& machine, const Expression& expression) {
    try {
        machine.evaluate(expression);
    } catch (const std::runtime_error& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other exception: ") + e.what();
    }
    return "no exception";
}

// The machine is left holding only `sentinel`.
void expect_only(virtual_machine_t& machine, const any_regular_t& sentinel) {
    // An assertion and not an expectation: if the top is something else, the function returns
    // before popping a value it does not know.
    ASSERT_TRUE(machine.back() == sentinel);
    machine.pop_back();
    EXPECT_THROW(machine.back(), std::runtime_error);
    // Puts the sentinel back, so the caller can go on with the machine as it was. The sentinel
    // must be a plain operand, since it is evaluated here as a token.
    machine.evaluate(tokens(sentinel));
}

TEST(virtual_machine, operands_are_pushed_unchanged) {
    virtual_machine_t machine;
    // The value stays on the stack between calls; the whole test runs above this 42, and the last
    // check shows that no case took it or left anything on it.
    machine.evaluate(tokens(42));
    machine.evaluate(array_t());
    EXPECT_TRUE(machine.back() == any_regular_t(42)) << "an empty token array leaves the stack unchanged";

    // Contains an operator, yet must not run: a nested array is pushed as a value until an
    // operator asks for it.
    const array_t nested = tokens(1, tn::add_k);
    struct case_t {
        const char* what;
        array_t expression;
        any_regular_t expected;
    } cases[] = {
        {"name without a leading full stop", tokens(name_t("width")), any_regular_t(name_t("width"))},
        {"empty name", tokens(name_t()), any_regular_t(name_t())},
        {"nested token array stays one value", tokens(nested), any_regular_t(nested)},
        {"interned operator name dispatches by text", tokens(2, 3, name_t(std::string(".add"))),
         any_regular_t(5)},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        machine.evaluate(c.expression);
        EXPECT_TRUE(machine.back() == c.expected);
        machine.pop_back();
    }
    expect_only(machine, any_regular_t(42));
}

// A name with a leading full stop is looked up as an operator. Failing to find it is a
// std::logic_error, unlike the std::runtime_error raised for malformed arrays.
TEST(virtual_machine, unknown_operator_is_a_logic_error) {
    virtual_machine_t machine;
    try {
        machine.evaluate(tokens(1, name_t(".bogus")));
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "static_table key not found");
    }
}

TEST(virtual_machine, malformed_arrays_raise_runtime_errors) {
    // NaN compares false with everything, so a test such as count < 0 || count > size would let it
    // through. Like 1e20 it has no int value, so it has to be refused before any conversion.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An array count is a number of values, a dictionary count a number of pairs. With "k", 1 and
    // a count of 2, four values are needed and two are there. With "k" and a count of 1.5, the
    // count truncates to one pair, which needs two values where there is one. In the last rows the
    // nested arrays run while 1 and 2, or 1, lie on the stack below them, and must not reach those
    // values.
    struct case_t {
        array_t expression;
        const char* message;
    } cases[] = {
        {tokens(tn::add_k), ".add: too few operands"},
        {tokens(1, tn::add_k), ".add: too few operands"},
        {tokens(1, tn::modulus_k), ".modulus: too few operands"},
        {tokens(1, tn::less_k), ".less: too few operands"},
        {tokens(1, tn::equal_k), ".equal: too few operands"},
        {tokens(tn::not_k), ".not: too few operands"},
        {tokens(tn::unary_negate_k), ".unary_negate: too few operands"},
        {tokens(tokens(true), tn::and_k), ".and: too few operands"},
        {tokens(tokens(true), tn::or_k), ".or: too few operands"},
        {tokens(tokens(1), tokens(2), tn::ifelse_k), ".ifelse: too few operands"},
        {tokens(name_t("k"), tn::index_k), ".index: too few operands"},
        {tokens(name_t("f"), tn::function_k), ".function: too few operands"},
        {tokens(tn::variable_k), ".variable: too few operands"},
        {tokens(tn::array_k), ".array: too few operands"},
        {tokens(1, 2, tn::array_k), ".array: count out of range"},
        {tokens(1, -1, tn::array_k), ".array: count out of range"},
        {tokens(1, nan, tn::array_k), ".array: count out of range"},
        {tokens(1, 1e20, tn::array_k), ".array: count out of range"},
        {tokens(tn::dictionary_k), ".dictionary: too few operands"},
        {tokens(name_t("k"), 1, 2, tn::dictionary_k), ".dictionary: count out of range"},
        {tokens(name_t("k"), 1, name_t("j"), 3, -1, tn::dictionary_k), ".dictionary: count out of range"},
        {tokens(name_t("k"), 1.5, tn::dictionary_k), ".dictionary: count out of range"},
        // Deferred operands must leave exactly one value.
        {tokens(true, array_t(), tn::and_k), ".and: a nested token array must leave one value"},
        {tokens(false, tokens(true, false), tn::or_k), ".or: a nested token array must leave one value"},
        {tokens(true, array_t(), tokens(1), tn::ifelse_k),
         ".ifelse: a nested token array must leave one value"},
        // A deferred operand cannot take operands of the array that runs it.
        {tokens(1, 2, true, tokens(tn::add_k), tn::and_k), ".add: too few operands"},
        {tokens(1, true, tokens(2, tn::array_k), tokens(0), tn::ifelse_k), ".array: count out of range"},
    };
    // Shared by all rows, so a value left behind by one failure would show in the check after it.
    virtual_machine_t machine;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(runtime_error_text(machine, c.expression), c.message);
        EXPECT_THROW(machine.back(), std::runtime_error) << "stack restored";
    }
}

TEST(virtual_machine, truncated_counts_build_containers) {
    virtual_machine_t machine;
    // The count 1.9 truncates to 1: the array takes the 8 alone and the 7 stays below it as a
    // separate value.
    machine.evaluate(tokens(7, 8, 1.9, tn::array_k));
    EXPECT_TRUE(machine.back() == any_regular_t(tokens(8)));
    machine.pop_back();
    EXPECT_TRUE(machine.back() == any_regular_t(7));
    machine.pop_back();

    // Truncation is towards zero, so -0.5 counts as 0 and gives an empty array, while -1 is
    // refused.
    machine.evaluate(tokens(-0.5, tn::array_k));
    EXPECT_TRUE(machine.back() == any_regular_t(array_t()));
    machine.pop_back();

    // The last 2 is the number of pairs: k with 1, then k with 2.
    machine.evaluate(tokens(name_t("k"), 1, name_t("k"), 2, 2, tn::dictionary_k));
    dictionary_t expected;
    expected[name_t("k")] = any_regular_t(2);
    EXPECT_TRUE(machine.back() == any_regular_t(expected)) << "a repeated key keeps the later value";
    machine.pop_back();

    try {
        // The count is in order, one pair of key 1 and value 2, but a key must be a name; hence a
        // cast error and not a count error.
        machine.evaluate(tokens(1, 2, 1, tn::dictionary_k));
        ADD_FAILURE() << "no exception";
    } catch (const tolvu::bad_cast& e) {
        EXPECT_STREQ(e.what(), "bad_cast: double -> name_t:version_1:tolvu");
    }
}

// Values left by earlier evaluations are not operands of a later one.
TEST(virtual_machine, operators_take_only_values_of_the_running_evaluation) {
    virtual_machine_t machine;
    // With this 5 on the stack, 1 and .add would find two values and give 6 if operators could
    // reach below the start of their own evaluation.
    machine.evaluate(tokens(5));
    EXPECT_EQ(runtime_error_text(machine, tokens(1, tn::add_k)), ".add: too few operands");
    EXPECT_EQ(runtime_error_text(machine, tokens(1, 2, tn::array_k)), ".array: count out of range");
    expect_only(machine, any_regular_t(5));
}

// Whatever the type of the exception and however deep it was raised, the stack must return to its
// height before the call, with the values below untouched.
TEST(virtual_machine, failed_evaluation_leaves_stack_as_before) {
    virtual_machine_t machine;
    machine.set_variable_lookup([](name_t name) -> any_regular_t {
        if (name == at_x) return any_regular_t(1);
        throw std::invalid_argument("lookup failed");
    });
    const array_t failing[] = {
        tokens(1, 2, "a", tn::add_k),                                // bad_cast after pushes
        tokens(1, 2, 3, name_t(".bogus")),                           // unknown operator
        tokens(1, at_x, tn::variable_k, at_a, tn::variable_k),       // lookup error after a lookup
        tokens(true, tokens(1, 2, 3, name_t(".bogus")), tn::and_k),  // inside a deferred operand
        tokens(10, 20, 30, 3, tn::array_k, 5, tn::index_k),          // index out of range
        tokens(true, tokens(true, tokens(1), tn::and_k), tn::and_k), // "bad cast" two levels down
    };
    // A value is on the stack before the failures, so that cutting back to the former height can
    // be told apart from clearing the whole stack.
    machine.evaluate(tokens(42));
    for (const array_t& expression : failing) {
        EXPECT_ANY_THROW(machine.evaluate(expression));
        expect_only(machine, any_regular_t(42));
    }
    // Takes the last value off; popping once more must raise an error with its own text and not
    // touch an empty container.
    machine.pop_back();
    try {
        machine.pop_back();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "virtual_machine_t: the value stack is empty");
    }
}

// (-1, size) selects the element at the truncated position; an empty array has none, not even
// for an index between -1 and 0.
TEST(virtual_machine, index_into_an_empty_array_is_out_of_range) {
    virtual_machine_t machine;
    // -0.5 truncates to position 0, which exists in an array with elements but not in an empty
    // one, so the lower bound alone cannot decide.
    for (const double index : {-0.5, 0.0}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(runtime_error_text(machine, tokens(0, tn::array_k, index, tn::index_k)),
                  "index: array index out of range");
        // The compiled form of the same tokens must fail with the same text as the raw array.
        EXPECT_EQ(
            runtime_error_text(machine, compiled_expression_t(tokens(0, tn::array_k, index, tn::index_k))),
            "index: array index out of range");
    }
}

TEST(virtual_machine, right_operand_of_and_must_be_bool_with_platform_text) {
    virtual_machine_t machine;
    try {
        // The left side is true, so the nested array runs and leaves the number 1 where a bool is
        // needed.
        machine.evaluate(tokens(true, tokens(1), tn::and_k));
        ADD_FAILURE() << "no exception";
    } catch (const tolvu::bad_cast&) {
        ADD_FAILURE() << "a typed-access bad_cast instead of the plain one";
    } catch (const std::bad_cast& e) {
        // The standard leaves what() of std::bad_cast to the implementation; here the exact text
        // is part of what is expected.
        EXPECT_STREQ(e.what(), "bad cast");
    }
}

TEST(virtual_machine, deferred_operands_run_only_when_needed) {
    int calls = 0;
    virtual_machine_t machine;
    machine.set_variable_lookup([&](name_t) {
        ++calls;
        return any_regular_t(true);
    });
    // Wrapped in its own array, the lookup is one token of the outer expression and runs only if
    // the operator chooses it. The last row lists the same tokens unwrapped, so both lookups run
    // at once.
    const array_t v = tokens(at_x, tn::variable_k);
    struct case_t {
        const char* what;
        array_t expression;
        int calls;
        bool result;
    } cases[] = {
        {"false && x", tokens(false, v, tn::and_k), 0, false},
        {"true || x", tokens(true, v, tn::or_k), 0, true},
        {"true && x", tokens(true, v, tn::and_k), 1, true},
        {"false || x", tokens(false, v, tn::or_k), 1, true},
        {"true ? true : x", tokens(true, tokens(true), v, tn::ifelse_k), 0, true},
        {"x == x (no caching)", tokens(at_x, tn::variable_k, at_x, tn::variable_k, tn::equal_k), 2, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter is shared with the lookup above, so it must start at zero for each row.
        calls = 0;
        machine.evaluate(c.expression);
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(machine.back() == any_regular_t(c.result));
        machine.pop_back();
    }
}

// Lookups evaluate cell expressions on the same machine, as a sheet does.
TEST(virtual_machine, lookups_may_evaluate_on_the_same_machine) {
    virtual_machine_t machine;
    // Three kinds of lookup: "a" leaves 6 and takes it off, "x" fails inside its own evaluation,
    // and any other name leaves a 9 on the stack.
    machine.set_variable_lookup([&](name_t name) {
        if (name == at_a)
            machine.evaluate(tokens(2, 3, tn::multiply_k));
        else if (name == at_x)
            machine.evaluate(tokens(tn::add_k)); // malformed: must not take the caller's 1 and 2
        else
            machine.evaluate(tokens(9)); // leaves its value behind
        if (name == at_a || name == at_x) {
            // Copied before pop_back, which removes the element from the stack.
            any_regular_t result = machine.back();
            machine.pop_back();
            return result;
        }
        // Returns without popping, so the stack is one value higher than when the lookup began,
        // and the machine must notice.
        return any_regular_t(0);
    });
    // 1 waits on the stack while the lookup computes 2 * 3 above it; the sum is 7.
    machine.evaluate(tokens(1, at_a, tn::variable_k, tn::add_k));
    EXPECT_TRUE(machine.back() == any_regular_t(7));
    machine.pop_back();

    // The inner .add sees none of the caller's 1 and 2. Its error leaves through the lookup and
    // the outer evaluation, which drops both values.
    EXPECT_EQ(runtime_error_text(machine, tokens(1, 2, at_x, tn::variable_k)), ".add: too few operands");
    EXPECT_EQ(runtime_error_text(machine, tokens(1, name_t("other"), tn::variable_k)),
              ".variable: a lookup changed the value stack");
    // Both failures are cleaned up, including the 9 left by the second lookup.
    EXPECT_THROW(machine.back(), std::runtime_error);
}

// Depth 0 is [true], depth 1 is [true, [true], .and], and so on. Since each left side is true,
// evaluation has to enter every level and cannot stop early.
array_t nested_conjunction(std::size_t depth) {
    array_t expression = tokens(true);
    // The new array is complete before the assignment, so the moved-from expression is overwritten
    // only after its contents have gone into it.
    for (std::size_t i = 0; i < depth; ++i) expression = tokens(true, std::move(expression), tn::and_k);
    return expression;
}

TEST(virtual_machine, nesting_depth_is_limited) {
    // The limit is inclusive: exactly this many levels succeed and one more is refused with a
    // std::runtime_error, the stack again left empty.
    const std::size_t limit = virtual_machine_t::max_nesting_depth;
    virtual_machine_t machine;
    machine.evaluate(nested_conjunction(limit));
    EXPECT_TRUE(machine.back() == any_regular_t(true));
    machine.pop_back();

    EXPECT_EQ(runtime_error_text(machine, nested_conjunction(limit + 1)),
              ".and: token arrays nested too deeply");
    EXPECT_THROW(machine.back(), std::runtime_error);

    // Each evaluate has its own budget: a lookup inside a nested operand may nest again.
    machine.set_variable_lookup([&](name_t) {
        machine.evaluate(nested_conjunction(limit));
        any_regular_t result = machine.back();
        machine.pop_back();
        return result;
    });
    // The lookup of x runs two levels down and itself nests to the full limit. A counter shared by
    // both evaluations would reach limit + 2 and refuse it.
    machine.evaluate(tokens(true, tokens(true, tokens(at_x, tn::variable_k), tn::and_k), tn::and_k));
    EXPECT_TRUE(machine.back() == any_regular_t(true));
}

TEST(virtual_machine, copies_are_independent) {
    virtual_machine_t original;
    original.set_variable_lookup([](name_t) { return any_regular_t(1); });
    original.evaluate(tokens(10));

    // The copy takes the values and the lookup, and from then on neither machine sees what the
    // other pushes, pops or installs.
    virtual_machine_t copy(original);
    copy.evaluate(tokens(20));
    copy.set_variable_lookup([](name_t) { return any_regular_t(2); });
    EXPECT_TRUE(copy.back() == any_regular_t(20));
    copy.pop_back();
    EXPECT_TRUE(copy.back() == any_regular_t(10)) << "the copy took the stack";
    copy.evaluate(tokens(at_x, tn::variable_k));
    EXPECT_TRUE(copy.back() == any_regular_t(2));

    // Still 10 on the original, and nothing else: the values pushed on the copy are not here.
    EXPECT_TRUE(original.back() == any_regular_t(10));
    original.pop_back();
    EXPECT_THROW(original.back(), std::runtime_error);
    // Gives 1 although the copy now answers 2, so the lookup was replaced in the copy alone.
    original.evaluate(tokens(at_x, tn::variable_k));
    EXPECT_TRUE(original.back() == any_regular_t(1));

    virtual_machine_t assigned;
    assigned = original;
    // Popping the original after the assignment must not remove the value from the assigned
    // machine.
    original.pop_back();
    EXPECT_TRUE(assigned.back() == any_regular_t(1));
    assigned.evaluate(tokens(at_x, tn::variable_k));
    EXPECT_TRUE(assigned.back() == any_regular_t(1)) << "assignment copied the lookup";
}

TEST(virtual_machine, installing_a_lookup_again_replaces_it) {
    virtual_machine_t machine;
    machine.set_variable_lookup([](name_t) { return any_regular_t(1); });
    machine.set_variable_lookup([](name_t) { return any_regular_t(2); });
    machine.set_array_function_lookup([](name_t, const array_t&) { return any_regular_t(3); });
    machine.set_array_function_lookup([](name_t, const array_t&) { return any_regular_t(4); });
    // .function takes the arguments, here an empty array, and then the name. The sum 2 + 4 = 6
    // comes out only if both lookups were replaced; keeping one of the old ones would give 5,
    // keeping both 4.
    machine.evaluate(tokens(at_x, tn::variable_k, array_t(), name_t("f"), tn::function_k, tn::add_k));
    EXPECT_TRUE(machine.back() == any_regular_t(6));
    machine.pop_back();

    // Installing an empty function takes the lookup away; the next variable then raises a
    // std::logic_error that says so.
    machine.set_variable_lookup(virtual_machine_t::variable_lookup_t());
    try {
        machine.evaluate(tokens(at_x, tn::variable_k));
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "No variable lookup installed.");
    }
}

TEST(virtual_machine, function_arguments_must_be_array_or_dictionary) {
    virtual_machine_t machine;
    try {
        // The error names the dictionary type although an array would also be accepted. The name
        // "f" is defined nowhere, yet the cast error is the one expected, so the arguments are
        // checked before the function is found missing.
        machine.evaluate(tokens(1, name_t("f"), tn::function_k));
        ADD_FAILURE() << "no exception";
    } catch (const tolvu::bad_cast& e) {
        EXPECT_STREQ(e.what(),
                     "bad_cast: double -> "
                     "closed_hash_map:version_1:tolvu<name_t:version_1:tolvu,any_regular_t:version_1:tolvu>");
    }
    // Here the arguments are in order and the name is a number.
    try {
        machine.evaluate(tokens(array_t(), 1, tn::function_k));
        ADD_FAILURE() << "no exception";
    } catch (const tolvu::bad_cast& e) {
        EXPECT_STREQ(e.what(), "bad_cast: double -> name_t:version_1:tolvu");
    }
}

// Operators take their operands' contents out of the stack, never out of the token array, so an
// array can be evaluated again with the same result.
TEST(virtual_machine, evaluation_leaves_token_array_unchanged) {
    // The condition is true, so the first nested array runs and takes element 1 of [10, 20], which
    // is 20. min over [3, 1] gives 1, and the sum is 21. The inner arrays are stored in the token
    // array itself, so taking their contents from there would empty them for the second round.
    const array_t expression = tokens(true, tokens(tokens(10, 20), 1, tn::index_k), tokens(0), tn::ifelse_k,
                                      tokens(3, 1), name_t("min"), tn::function_k, tn::add_k);
    const array_t before = expression;
    virtual_machine_t machine;
    for (int i = 0; i < 2; ++i) {
        machine.evaluate(expression);
        EXPECT_TRUE(machine.back() == any_regular_t(21));
        machine.pop_back();
    }
    EXPECT_TRUE(expression == before);
}

} // namespace

namespace {

// The value left by evaluating `expression`, taken off the stack.
any_regular_t result_of(virtual_machine_t& machine, const array_t& expression) {
    // If evaluate throws, nothing is popped and the caller's values stay as they were.
    machine.evaluate(expression);
    any_regular_t result = machine.back();
    machine.pop_back();
    return result;
}

// An array that a host evaluates again and again runs through the machine's translation of it once
// met a few times: every evaluation gives what the first gave, calls the same lookups in the same
// order and fails as the first failed.
TEST(virtual_machine, token_arrays_evaluated_again_behave_as_the_first_time) {
    // Declared before the machine, because the lookup installed in it keeps a reference to this
    // list.
    std::vector<std::string> looked_up;
    virtual_machine_t machine;
    // Each name is recorded before the lookup can throw, so failing lookups appear in the list
    // too. x is 3, "missing" throws, and other names give 4.
    machine.set_variable_lookup([&](name_t name) {
        looked_up.emplace_back(name.c_str());
        if (name == name_t("missing")) throw std::out_of_range("no cell 'missing'");
        return any_regular_t(name == at_x ? 3 : 4);
    });
    const name_t max_name("max");
    struct case_t {
        const char* what;
        array_t expression;
        std::string result; // the number, or the text of the error
        std::vector<std::string> lookups;
    };
    // With x = 3 and a = 4: 3 * 2 + 4 is 10, the largest of 3, 4 and 1 is 4, and 3 > 2 picks a, so
    // "missing" must not appear among the lookups of that row. In "x + missing" both names appear,
    // as x is fetched before the error.
    const case_t cases[] = {
        {"x * 2 + a",
         tokens(at_x, tn::variable_k, 2, tn::multiply_k, at_a, tn::variable_k, tn::add_k),
         "10",
         {"x", "a"}},
        {"max(x, a, 1)",
         tokens(at_x, tn::variable_k, at_a, tn::variable_k, 1, 3, tn::array_k, max_name, tn::function_k),
         "4",
         {"x", "a"}},
        {"x > 2 ? a : missing",
         tokens(at_x, tn::variable_k, 2, tn::greater_k, tokens(at_a, tn::variable_k),
                tokens(name_t("missing"), tn::variable_k), tn::ifelse_k),
         "4",
         {"x", "a"}},
        {"x + missing",
         tokens(at_x, tn::variable_k, name_t("missing"), tn::variable_k, tn::add_k),
         "no cell 'missing'",
         {"x", "missing"}},
        {"x % 0", tokens(at_x, tn::variable_k, 0, tn::modulus_k), "other exception", {"x"}},
        {"f(x)",
         tokens(at_x, tn::variable_k, 1, tn::array_k, name_t("f"), tn::function_k),
         "Function 'f' not defined.",
         {"x"}},
    };
    machine.evaluate(tokens(7)); // below every evaluation: failures leave it where it is
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // The same array object is handed in eight times, so the runs cover the first evaluations
        // as well as the translated ones.
        for (int time = 0; time != 8; ++time) {
            SCOPED_TRACE("evaluation " + std::to_string(time + 1));
            // Emptied for each run, so the comparison below checks the order and number of lookups
            // of one evaluation.
            looked_up.clear();
            std::string outcome;
            try {
                machine.evaluate(c.expression);
                outcome = std::to_string(machine.back().cast<int>());
                machine.pop_back();
            } catch (const std::out_of_range& e) {
                outcome = e.what();
            } catch (const std::logic_error& e) {
                outcome = e.what();
            } catch (const std::exception&) {
                outcome = "other exception";
            }
            EXPECT_EQ(outcome, c.result);
            EXPECT_EQ(looked_up, c.lookups);
            // Checked after successes and failures alike: the 7 from before the loop is on top
            // again.
            EXPECT_TRUE(machine.back() == any_regular_t(7));
        }
    }
}

// An array changed in place between evaluations (its storage kept) is evaluated as it now stands:
// a changed number (0 becoming -0 included), a changed name, a changed nested array. Each is
// evaluated often enough before to run translated.
TEST(virtual_machine, token_arrays_changed_in_place_are_evaluated_as_they_stand) {
    virtual_machine_t machine;
    machine.set_variable_lookup([](name_t name) { return any_regular_t(name == at_x ? 3 : 5); });
    // The two zeros compare equal, so a comparison of numbers with == would not notice the change
    // made below. Division shows it: 1 / 0.0 is +infinity, 1 / -0.0 is -infinity.
    array_t quotient = tokens(1, 0.0, tn::divide_k);
    constexpr int often = 8;
    for (int i = 0; i != often; ++i) EXPECT_EQ(result_of(machine, quotient).cast<double>(), INFINITY);
    quotient[1] = any_regular_t(-0.0);
    EXPECT_EQ(result_of(machine, quotient).cast<double>(), -INFINITY);

    array_t sum = tokens(at_x, tn::variable_k, 1, tn::add_k);
    for (int i = 0; i != often; ++i) EXPECT_EQ(result_of(machine, sum).cast<double>(), 4);
    // The name changes from x to a, so the sum goes from 3 + 1 to 5 + 1.
    sum[0] = any_regular_t(at_a);
    EXPECT_EQ(result_of(machine, sum).cast<double>(), 6);

    array_t choice = tokens(true, tokens(at_x, tn::variable_k), tokens(0), tn::ifelse_k);
    for (int i = 0; i != often; ++i) EXPECT_EQ(result_of(machine, choice).cast<double>(), 3);
    // The outer array keeps its four elements; just the content of the nested one differs.
    // Comparing the outer tokens without going into nested arrays would miss it. cast returns a
    // reference here, so the edit reaches the stored array.
    choice[1].cast<array_t>()[0] = any_regular_t(at_a);
    EXPECT_EQ(result_of(machine, choice).cast<double>(), 5);
    // The nested array now grows by a token, so its length changes too, and the result turns from
    // 5 into -5.
    choice[1].cast<array_t>().push_back(any_regular_t(tn::unary_negate_k));
    EXPECT_EQ(result_of(machine, choice).cast<double>(), -5);

    // Two levels down; then a nested array replaced by another with the same tokens.
    array_t nested = tokens(true, tokens(true, tokens(at_x, tn::variable_k), tokens(0), tn::ifelse_k),
                            tokens(0), tn::ifelse_k);
    for (int i = 0; i != often; ++i) EXPECT_EQ(result_of(machine, nested).cast<double>(), 3);
    // The change sits two arrays below the one handed to the machine, which must still see it.
    nested[1].cast<array_t>()[1].cast<array_t>()[0] = any_regular_t(at_a);
    EXPECT_EQ(result_of(machine, nested).cast<double>(), 5);
    // The whole inner array is replaced: its condition is false, so the third operand runs and
    // gives x, 3.
    nested[1] = any_regular_t(tokens(false, tokens(0), tokens(at_x, tn::variable_k), tn::ifelse_k));
    EXPECT_EQ(result_of(machine, nested).cast<double>(), 3);

    // A text changed in place.
    array_t same = tokens(std::string("left"), std::string("left"), tn::equal_k);
    for (int i = 0; i != often; ++i) EXPECT_TRUE(result_of(machine, same).cast<bool>());
    // Both texts were equal while the array ran translated; assigning through the reference
    // changes one of them in its place, and the comparison must turn false.
    same[1].cast<string_t>() = string_t("right");
    EXPECT_FALSE(result_of(machine, same).cast<bool>());
}

// A lookup may evaluate the very array whose evaluation asked for it.
TEST(virtual_machine, token_arrays_evaluated_again_within_their_own_lookup) {
    virtual_machine_t machine;
    const array_t countdown = tokens(at_x, tn::variable_k, 1, tn::add_k);
    int depth = 0;
    // Evaluates the array that is being evaluated, until three lookups are open; the next one
    // returns 0. Four evaluations each add 1 on the way out, so the result is 4.
    machine.set_variable_lookup([&](name_t) {
        if (depth == 3) return any_regular_t(0);
        ++depth;
        any_regular_t inner = result_of(machine, countdown);
        // Brings the depth back down, so that each of the eight rounds starts at 0 and goes
        // equally deep.
        --depth;
        return inner;
    });
    // Each round meets the array four times, so the machine may begin to run it translated while
    // outer evaluations of the same array are still open.
    for (int i = 0; i != 8; ++i) EXPECT_EQ(result_of(machine, countdown).cast<double>(), 4);
    // No inner result may stay behind: each was taken off by result_of.
    EXPECT_THROW(machine.back(), std::runtime_error);
}

} // namespace
