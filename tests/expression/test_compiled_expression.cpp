// The translated form against the interpreter: random expressions (and hand-picked ones) evaluated
// both ways on machines with the same lookups must give the same value or the same error, call the
// lookups in the same order with the same arguments, and leave the stack the same.

#include "expression/compiled_expression.hpp"
#include "expression/compiled_expression_impl.hpp"
#include "expression/lexer.hpp"
#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/tpx_cel.hpp"

#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace tolvu;
namespace tn = tolvu::token_names;

// Gives the postfix token array that both the interpreter and the translator take as input. Bad
// syntax leaves as an exception, which the random test catches as stream_error_t.
array_t parse(const std::string& text) {
    std::istringstream in(text);
    expression_parser_t parser(in, line_position_t("expression"));
    array_t result;
    parser.require_expression(result);
    return result;
}

// Values are compared through their text. A value that cannot be written still gets a text, made
// from the error, so two such results can be compared instead of ending the test.
std::string text_of(const any_regular_t& value) {
    std::ostringstream out;
    try {
        write_tpx_cel(out, value);
    } catch (const std::exception& e) {
        return std::string("unprintable ") + e.what();
    }
    return out.str();
}

// A machine whose lookups answer from fixed values and log every call.
struct logged_machine_t {
    // The lookups installed below capture this, so a logged_machine_t has to stay where it was
    // built: a copy's lookups would write to the log of the first object.
    virtual_machine_t machine;
    std::vector<std::string> log;
    // Filled in by-reference mode only. The lookup hands out pointers into it, so it must not
    // change after the constructor has run.
    dictionary_t values;

    // With `by_reference` the variables are handed out where they lie in a dictionary.
    explicit logged_machine_t(bool by_reference = false) {
        if (by_reference) {
            // These are the names value_of knows. A name added there has to be added here as well,
            // or the two modes would disagree on whether it exists.
            for (const char* n : {"width", "height", "flag", "scale", "arr", "text", "key", "none", "rec"})
                values[name_t(n)] = value_of(n);
            machine.set_variable_reference_lookup([this](name_t name) -> const any_regular_t* {
                // Logged before the search, so that a lookup that fails also leaves its trace and
                // its place in the order is compared.
                log.push_back(std::string("variable ") + name.c_str());
                auto found = values.find(name);
                if (found == values.end())
                    throw std::logic_error(std::string("unknown variable ") + name.c_str());
                return &found->second;
            });
        } else {
            machine.set_variable_lookup([this](name_t name) {
                log.push_back(std::string("variable ") + name.c_str());
                return value_of(name.c_str());
            });
        }
        install_functions();
    }

    // Any other name throws, which makes a variable such as unknown a probe for evaluation order:
    // in "false && unknown" the error appears only if the right side is evaluated.
    static any_regular_t value_of(const std::string& n) {
        if (n == "width") return any_regular_t(640);
        if (n == "height") return any_regular_t(480);
        if (n == "flag") return any_regular_t(true);
        if (n == "scale") return any_regular_t(1.5);
        if (n == "arr") return any_regular_t(array_t{any_regular_t(1), any_regular_t(2), any_regular_t(3)});
        if (n == "text") return any_regular_t(std::string("label"));
        if (n == "key") return any_regular_t(name_t("b"));
        if (n == "none") return any_regular_t();
        // The entry b holds a name and the variable key holds the name b, so rec[key] looks up an
        // entry through a computed name and finds @x.
        if (n == "rec") {
            dictionary_t d;
            d[name_t("a")] = any_regular_t(1);
            d[name_t("b")] = any_regular_t(name_t("x"));
            return any_regular_t(d);
        }
        throw std::logic_error("unknown variable " + n);
    }

    // Both kinds of function return their argument count, so f(1, width, [2]) gives 3 and g(x: 1,
    // y: width) gives 2. The arguments themselves are checked through the log, where they are
    // written out in full.
    void install_functions() {
        machine.set_array_function_lookup([this](name_t name, const array_t& arguments) {
            log.push_back(std::string("function ") + name.c_str() + " " + text_of(any_regular_t(arguments)));
            // Thrown after the call has been logged, so the log shows that the arguments were
            // evaluated before the failure.
            if (name == name_t("fail")) throw std::runtime_error("fail called");
            return any_regular_t(double(arguments.size()));
        });
        machine.set_dictionary_function_lookup([this](name_t name, const dictionary_t& arguments) {
            log.push_back(std::string("named ") + name.c_str() + " " + text_of(any_regular_t(arguments)));
            return any_regular_t(double(arguments.size()));
        });
    }

    // "value <tpx_cel>" or "error <type> <what>", then the stack size.
    template <typename Expression> std::string run(const Expression& expression) {
        std::string outcome;
        // The count is taken relative to this size. One value left by the evaluation is popped
        // below and gives "stack 0"; a second one would give "stack 1". After an error nothing is
        // popped here, so whatever the evaluation left behind shows in the text.
        const std::size_t before = machine.size();
        try {
            machine.evaluate(expression);
            outcome = "value " + text_of(machine.back());
            machine.pop_back();
        } catch (const std::exception& e) {
            // The type name is part of the outcome, so two errors with the same message but
            // different exception types do not count as equal.
            outcome = std::string("error ") + typeid(e).name() + " " + e.what();
        }
        return outcome + " stack " + std::to_string(machine.size() - before);
    }
};

// The translated form runs as the interpreter does; so do the forms of translate_only, from a
// lent array that is gone before they run and from an array handed over, which keep the tokens
// only when they are interpreted.
void expect_same(const array_t& tokens, const std::string& label, bool by_reference = false) {
    SCOPED_TRACE(label);
    // Each form gets a machine of its own, so that neither the logs nor values left on the stack
    // after an error can mix.
    logged_machine_t interpreted(by_reference), compiled(by_reference);
    const compiled_expression_t expression(tokens);
    // Passing the token array selects interpretation, while passing the compiled expression on the
    // next line selects the translated form. This first outcome is the reference for all the
    // others below.
    const std::string a = interpreted.run(tokens);
    const std::string b = compiled.run(expression);
    EXPECT_EQ(a, b);
    EXPECT_EQ(interpreted.log, compiled.log);

    // Shared by both translations, and declared before them so that it is destroyed after them.
    vm_detail::program_pool_t pool;
    // Held on the heap so that it can be freed before the run: a program that still pointed into
    // the lent array would then read released memory.
    auto lent = std::make_unique<array_t>(tokens);
    const compiled_expression_t from_lent = compiled_expression_t::translate_only(*lent, pool);
    lent.reset();
    const compiled_expression_t from_taken = compiled_expression_t::translate_only(array_t(tokens), pool);
    for (const compiled_expression_t* only : {&from_lent, &from_taken}) {
        EXPECT_EQ(only->translated(), expression.translated());
        EXPECT_EQ(only->tokens(), expression.translated() ? array_t() : tokens);
        // A fresh machine for each form keeps its log comparable, entry by entry, with that of the
        // interpreter.
        logged_machine_t machine(by_reference);
        EXPECT_EQ(machine.run(*only), a);
        EXPECT_EQ(machine.log, interpreted.log);
    }
}

TEST(compiled_expression, cases_match_the_interpreter) {
    // No expected values are written down, since the interpreter supplies them. Several entries
    // come in pairs that reach the same operation in two ways: "[][-0.5]" has its index written
    // out, while "[][width - 640.5]" computes the same -0.5 from 640. Others place unknown on a
    // side that may be skipped, as in "flag ? 1 : unknown".
    const char* const cases[] = {
        "width * 2 + height / 3",
        "width > 100 && height <= 50",
        "(width > height) ? width : height",
        "flag ? (width + 1) : (height - 1)",
        "arr[1] + arr[2] * scale",
        "max(width, height, 42) + round(scale * 10)",
        "min(3, 1, 1)",
        "max('a')",
        "max('a', 1)",
        "min()",
        "round()",
        "round(-2.5) + round(2.5) + round(0.49)",
        "typeof(arr) == @array && typeof(1) == @number && typeof(flag) == @boolean",
        "typeof()",
        "typeof(none, 1)",
        "7 % 3 + -7 % 3 + 7.9 % 3.9",
        "1 % 0",
        "1 / 0",
        "1 == true",
        "@w == 'w'",
        "none == none",
        "false && unknown",
        "true && 1",
        "true || unknown",
        "false || flag",
        "1 && true",
        "flag ? 1 : unknown",
        "width ? 1 : 2",
        "arr[2.9] + arr[-0.5]",
        "arr[3]",
        "arr[-1]",
        "arr[key]",
        "rec.a + rec[@a]",
        "rec.c",
        "rec[key]",
        "width.a",
        "width[0]",
        // Indexing by a number written in the expression.
        "rec[1]",
        "text[0]",
        "[1, 'a'][1]",
        "[[1, 2]][0][1] + 1",
        "arr[100000]",
        "[][-0.5]",
        "[][0]",
        "[][width - 640.5]",
        "arr[0 / 0]",
        "flag[0]",
        "text + 1",
        "1 + text",
        "!flag",
        "!width",
        "-text",
        "-width",
        "f(1, width, [2])",
        "f()",
        "g(x: 1, y: width)",
        "scale(m: 2, x: 3, b: 1)",
        "scale(m: 'a', x: 3, b: 1)",
        "fail(1)",
        "f(unknown)",
        "unknown + 1",
        "{a: 1, b: width, a: 3}",
        "[width, [height, flag], {k: text}]",
        "[] == []",
        "xml_escape('<a>') + ''",
        "localize('x', 'y')",
        "flag ? (flag ? (flag ? arr : 0) : 1) : 2",
        "(width > 1 ? rec : arr).a",
        // A comparison choosing the block: each comparison, with a written number, on NaN, on
        // operands that are not numbers; a condition whose comparison is only one of its ways.
        "(width < height) ? 1 : 2",
        "(width > height) ? 1 : 2",
        "(width <= 640) ? 1 : 2",
        "(width >= 641) ? 1 : 2",
        "(height < width) ? (width <= height ? 1 : 2) : 3",
        "(0 / 0 > 1) ? 1 : 2",
        "(0 / 0 <= width) ? 1 : 2",
        "(width < text) ? 1 : 2",
        "(text >= 1) ? 1 : 2",
        "(flag ? false : height > 100) ? 1 : 2",
        "(!flag ? true : height > 100) ? 1 : 2",
        "(flag && width > 100) ? 1 : 2",
    };
    for (const char* text : cases) expect_same(parse(text), text);
    // The second pass hands variables out by pointer instead of by value, which the machine
    // receives through a different lookup.
    for (const char* text : cases) expect_same(parse(text), text, true);
}

// The arrays are built by hand in postfix order, operands before their operator. In "count out of
// range", for instance, the array operator is told to collect 3 values when only one precedes it.
// The right operand of the and operator is expected as a nested array, which the last two cases
// get wrong in different ways.
TEST(compiled_expression, arrays_it_does_not_cover_are_interpreted) {
    const name_t a("a");
    struct case_t {
        const char* what;
        array_t tokens;
    } cases[] = {
        {"too few operands", array_t{any_regular_t(1), any_regular_t(tn::add_k)}},
        {"unknown operator", array_t{any_regular_t(name_t(".bogus"))}},
        {"computed variable name", array_t{any_regular_t(a), any_regular_t(a), any_regular_t(tn::ifelse_k),
                                           any_regular_t(tn::variable_k)}},
        {"two results", array_t{any_regular_t(1), any_regular_t(2)}},
        {"count out of range", array_t{any_regular_t(1), any_regular_t(3), any_regular_t(tn::array_k)}},
        {"deferred operand not literal", array_t{any_regular_t(true), any_regular_t(a),
                                                 any_regular_t(tn::variable_k), any_regular_t(tn::and_k)}},
        {"nested array leaving two values",
         array_t{any_regular_t(true), any_regular_t(array_t{any_regular_t(true), any_regular_t(true)}),
                 any_regular_t(tn::and_k)}},
    };
    for (const case_t& c : cases) {
        EXPECT_FALSE(compiled_expression_t(c.tokens).translated()) << c.what;
        // Being left untranslated must not change behaviour: the compiled expression still has to
        // give the interpreter's outcome, errors included.
        expect_same(c.tokens, c.what);
    }
    // The counterpart to the loop: without it, a translator that refused everything would pass
    // this test.
    EXPECT_TRUE(compiled_expression_t(parse("a ? b : c")).translated());
}

// The operations of a translation, in order.
std::vector<vm_detail::op_t> ops_of(const compiled_expression_t& expression) {
    // The program pointer is dereferenced without a check because an untranslated expression also
    // has a program, one with a code size of 0. The result is then an empty list.
    const vm_detail::program_t& program = *expression.program();
    std::vector<vm_detail::op_t> ops;
    for (std::uint32_t i = 0; i != program.code_size; ++i) ops.push_back(program.code_begin[i].op);
    return ops;
}

// Pins the exact operations chosen for small arrays, which comparing results alone could not show.
// The tokens w, var, 1, add become two operations, load_variable and add_number: the name and its
// operator merge into one, and a number on the right is taken into the addition. With the number
// on the left it is pushed separately, and a plain add follows.
TEST(compiled_expression, short_arithmetic_arrays) {
    using op = vm_detail::op_t;
    const name_t w("width"), h("height");
    // Operator names that are interned copies rather than the machine's own constants.
    const name_t add_copy(std::string(".") + "add"), variable_copy(std::string(".") + "variable");
    const any_regular_t var(tn::variable_k), add(tn::add_k), equal(tn::equal_k), negate(tn::unary_negate_k);
    struct case_t {
        const char* what;
        array_t tokens;
        std::vector<op> ops; // empty: not translated
    } cases[] = {
        {"number", array_t{any_regular_t(1)}, {op::push_number}},
        {"variable plus number",
         array_t{any_regular_t(w), var, any_regular_t(1), add},
         {op::load_variable, op::add_number}},
        {"number plus variable",
         array_t{any_regular_t(1), any_regular_t(w), var, add},
         {op::push_number, op::load_variable, op::add}},
        {"equal keeps its operand",
         array_t{any_regular_t(w), var, any_regular_t(1), equal},
         {op::load_variable, op::push_number, op::equal}},
        {"negated number", array_t{any_regular_t(2), negate}, {op::push_number, op::negate}},
        {"bool operand",
         array_t{any_regular_t(true), any_regular_t(1), add},
         {op::push_bool, op::add_number}},
        {"same variable twice",
         array_t{any_regular_t(w), var, any_regular_t(w), var, add},
         {op::load_variable, op::load_variable, op::add}},
        {"five operations",
         array_t{any_regular_t(w), var, any_regular_t(h), var, add, any_regular_t(w), var, add, negate},
         {op::load_variable, op::load_variable, op::add, op::load_variable, op::add, op::negate}},
        {"copied operator name",
         array_t{any_regular_t(w), var, any_regular_t(1), any_regular_t(add_copy)},
         {op::load_variable, op::add_number}},
        {"copied variable operator",
         array_t{any_regular_t(w), any_regular_t(variable_copy), any_regular_t(1), add},
         {op::load_variable, op::add_number}},
        {"name without its operator", array_t{any_regular_t(w)}, {op::push_constant}},
        {"too few operands", array_t{any_regular_t(w), var, add}, {}},
        {"two results", array_t{any_regular_t(w), var, any_regular_t(1)}, {}},
        {"lone operator", array_t{negate}, {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        const compiled_expression_t expression(c.tokens);
        // An empty list in the table stands for "not translated", so the expected flag follows
        // from it.
        EXPECT_EQ(expression.translated(), !c.ops.empty());
        EXPECT_EQ(ops_of(expression), c.ops);
        if (expression.translated()) {
            const vm_detail::program_t& program = *expression.program();
            // Only push_constant takes an entry in the constants. Numbers and bools get by without
            // one, so the expected size is 0 for all the other translated cases.
            EXPECT_EQ(program.constants.size(), c.ops == std::vector<op>{op::push_constant} ? 1u : 0u);
        } else {
            // Two of the untranslated cases contain a complete variable load before the point
            // where they go wrong. No name collected up to there may remain in the program.
            EXPECT_TRUE(expression.program()->variables.empty());
        }
        expect_same(c.tokens, c.what);
        expect_same(c.tokens, c.what, true);
    }
    // Refers to "same variable twice" by its place in the table, so inserting a case before it
    // means changing this index.
    const compiled_expression_t same_twice(cases[6].tokens);
    const vm_detail::program_t& twice = *same_twice.program();
    // Two loads of the same variable share one entry.
    ASSERT_EQ(twice.variables.size(), 1u);
    EXPECT_EQ(twice.variables[0], w);
}

TEST(compiled_expression, nesting_deeper_than_the_machine_allows_is_interpreted) {
    array_t tokens{any_regular_t(true)};
    // Each pass wraps the previous array as the right operand of a new and. With a limit of 2 the
    // result would be [true, [true, [true], and], and], that is, two arrays nested inside the
    // outer one, which is exactly the limit.
    for (std::size_t i = 0; i != virtual_machine_t::max_nesting_depth; ++i)
        tokens = array_t{any_regular_t(true), any_regular_t(tokens), any_regular_t(tn::and_k)};
    EXPECT_TRUE(compiled_expression_t(tokens).translated());
    expect_same(tokens, "deepest accepted");
    // One more wrap goes past the limit. The translator must decline it, and the outcome still has
    // to match the interpreter's.
    tokens = array_t{any_regular_t(true), any_regular_t(tokens), any_regular_t(tn::and_k)};
    EXPECT_FALSE(compiled_expression_t(tokens).translated());
    expect_same(tokens, "one level deeper");
}

// Random expressions over the variables above, many of them ill-typed on purpose.
class expression_writer_t {
public:
    // The seed fixes the whole sequence of texts, because each choice is drawn from this one
    // state.
    explicit expression_writer_t(std::uint32_t seed) : state_m(seed) {}

    std::string expression(int depth) {
        std::string out;
        write(out, depth);
        return out;
    }

private:
    // A linear congruential generator whose unsigned arithmetic wraps at 2^32. The shift discards
    // the lowest bits, which repeat with short periods in such a generator. The result lies in 0
    // to n - 1, and n must not be 0.
    std::uint32_t next(std::uint32_t n) {
        state_m = state_m * 1664525u + 1013904223u;
        return (state_m >> 8) % n;
    }

    // Appends one expression to out. Each recursive call passes depth - 1 and depth 0 writes an
    // atom, so the nesting is bounded by the depth given at the start.
    void write(std::string& out, int depth) {
        static const char* const atoms[] = {"width", "height", "flag",    "scale", "arr", "text", "key",
                                            "none",  "rec",    "unknown", "1",     "0",   "2.5",  "true",
                                            "false", "'s'",    "@b",      "[]",    "{}",  "-1"};
        // At depth 0 the test stops before drawing a number. Above it, about one call in four ends
        // early, which gives branches of unequal length.
        if (depth == 0 || next(4) == 0) {
            out += atoms[next(sizeof(atoms) / sizeof(atoms[0]))];
            return;
        }
        // Repeated labels act as weights: binary operators and function calls each get two chances
        // in twelve.
        switch (next(12)) {
        case 0:
        case 1: {
            static const char* const ops[] = {" + ",  " - ",  " * ",  " / ",  " % ",  " < ", " > ",
                                              " <= ", " >= ", " == ", " != ", " && ", " || "};
            // The parentheses keep the operands grouped as they were generated, whatever the
            // precedence of the operator picked between them.
            out += "(";
            write(out, depth - 1);
            // The bound must equal the number of entries in ops, which is 13.
            out += ops[next(13)];
            write(out, depth - 1);
            out += ")";
            break;
        }
        case 2:
            out += "(";
            write(out, depth - 1);
            out += " ? ";
            write(out, depth - 1);
            out += " : ";
            write(out, depth - 1);
            out += ")";
            break;
        case 3:
            out += next(2) ? "!" : "-";
            write(out, depth - 1);
            break;
        case 4:
            // Parenthesised so that the index applies to the whole operand and not just to its
            // last part.
            out += "(";
            write(out, depth - 1);
            out += ")[";
            write(out, depth - 1);
            out += "]";
            break;
        case 5:
            out += "(";
            write(out, depth - 1);
            out += next(2) ? ").a" : ").b";
            break;
        case 6:
        case 7: {
            static const char* const functions[] = {"max", "min", "round", "typeof", "f", "fail", "localize"};
            // The bound has to match the 7 names above. Since fail is among them, errors also
            // arise in the middle of larger expressions.
            out += functions[next(7)];
            out += "(";
            // Writes 0 to 3 arguments. The loop counts down, so n > 1 means that another one
            // follows and a comma is needed.
            for (int n = int(next(4)); n > 0; --n) {
                write(out, depth - 1);
                if (n > 1) out += ", ";
            }
            out += ")";
            break;
        }
        case 8:
            out += next(2) ? "scale(m: " : "g(x: ";
            write(out, depth - 1);
            out += ", b: ";
            write(out, depth - 1);
            out += ")";
            break;
        case 9:
            out += "[";
            write(out, depth - 1);
            out += ", ";
            write(out, depth - 1);
            out += "]";
            break;
        case 10:
            out += "{k: ";
            write(out, depth - 1);
            out += "}";
            break;
        // Reached for 11 only; it uses up a level of depth without writing anything itself.
        default:
            write(out, depth - 1);
            break;
        }
    }

    std::uint32_t state_m;
};

TEST(compiled_expression, random_expressions_match_the_interpreter) {
    // A fixed seed makes a failing expression come back on the next run.
    expression_writer_t writer(2024);
    for (int i = 0; i != 3000; ++i) {
        const std::string text = writer.expression(5);
        array_t tokens;
        try {
            tokens = parse(text);
        } catch (const stream_error_t& e) {
            // The writer is meant to produce valid syntax only, so a parse error counts as a
            // failure of the test and not as a case to skip.
            ADD_FAILURE() << text << ": " << e.what();
            break;
        }
        // Odd rounds use the by-reference lookup, so each mode gets half of the expressions.
        expect_same(tokens, text, i % 2 == 1);
        // Stops at the first mismatch, so the output shows one expression instead of thousands.
        if (HasFailure()) break;
    }
}

} // namespace
