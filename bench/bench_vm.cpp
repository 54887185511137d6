// Evaluations per second of typical cell expressions. Token arrays are parsed once; each iteration
// evaluates one on a machine whose variable lookup reads a dictionary, as a sheet's lookup reads
// its cells.

#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

#include <sstream>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

namespace {

using namespace tolvu;

// Used outside the timed loops only. The stream is declared before the parser that reads from it,
// so it is destroyed after it.
array_t parse(const char* text) {
    std::istringstream in(text);
    expression_parser_t parser(in, line_position_t("bench"));
    array_t result;
    parser.require_expression(result);
    return result;
}

const dictionary_t& cells() {
    // Built on the first call and shared by all benchmarks here, so a change to a value alters the
    // results of several expressions.
    static const dictionary_t table = [] {
        dictionary_t d;
        d[name_t("width")] = any_regular_t(120);
        d[name_t("height")] = any_regular_t(80);
        d[name_t("margin")] = any_regular_t(4);
        d[name_t("count")] = any_regular_t(12);
        d[name_t("enabled")] = any_regular_t(true);
        d[name_t("mode")] = any_regular_t(name_t("fast"));
        d[name_t("items")] = any_regular_t(array_t{any_regular_t(1), any_regular_t(2), any_regular_t(3)});
        // A dictionary within the dictionary, which lets an expression reach its entries as
        // bounds.left and bounds.right.
        dictionary_t record;
        record[name_t("left")] = any_regular_t(10);
        record[name_t("right")] = any_regular_t(30);
        d[name_t("bounds")] = any_regular_t(record);
        return d;
    }();
    return table;
}

// Serves both the machine and the handwritten baseline, so the cost of finding a cell is the same
// on both sides of the ratio.
any_regular_t lookup_cell(name_t name) {
    return get_value(cells(), name);
}

void evaluate_loop(benchmark::State& state, const char* text) {
    const array_t expression = parse(text);
    virtual_machine_t machine;
    machine.set_variable_lookup(&lookup_cell);
    for (auto _ : state) {
        // The result is left on the machine's stack. It is read with back and must then be popped,
        // or the stack would grow by one value per iteration.
        machine.evaluate(expression);
        benchmark::DoNotOptimize(machine.back());
        machine.pop_back();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(text);
}

void BM_arithmetic_literals(benchmark::State& state) {
    evaluate_loop(state, "(1 + 2) * 3 - 4 / 5 % 3");
}
void BM_arithmetic_variables(benchmark::State& state) {
    // With the table's values this is 120 - 2 * 4 + 80 / 2 = 152.
    evaluate_loop(state, "width - 2 * margin + height / 2");
}
void BM_comparisons(benchmark::State& state) {
    // 120 > 80 and 12 >= 10 both hold, so the left side already settles the || as true; mode is
    // @fast, so the right side is false.
    evaluate_loop(state, "width > height && count >= 10 || mode == @slow");
}
void BM_conditional(benchmark::State& state) {
    // enabled is true and count is 12, so both conditions take their first branch and the result
    // is width, 120.
    evaluate_loop(state, "enabled ? (count > 10 ? width : height) : 0");
}
void BM_indexing(benchmark::State& state) {
    evaluate_loop(state, "items[2] + bounds.right - bounds.left");
}
void BM_builtin_functions(benchmark::State& state) {
    // max gives 120, times 1.5 is 180, which round leaves as it is; min gives 4, for a total of
    // 184.
    evaluate_loop(state, "round(max(width, height) * 1.5) + min(margin, 8)");
}
void BM_dictionary_literal(benchmark::State& state) {
    evaluate_loop(state, "{horizontal: @align_fill, spacing: margin * 2, name: 'ok'}");
}

// The arithmetic-with-variables expression written directly against the same lookup: the
// interpretation overhead is the ratio of the two.
void BM_arithmetic_variables_baseline(benchmark::State& state) {
    // The names are constructed before the loop, so the baseline pays for lookups, casts and
    // arithmetic but not for interning.
    const name_t width("width"), margin("margin"), height("height");
    for (auto _ : state) {
        // The sum is wrapped in a regular value because the machine's result is one too.
        const any_regular_t result(lookup_cell(width).cast<double>() -
                                   2 * lookup_cell(margin).cast<double>() +
                                   lookup_cell(height).cast<double>() / 2);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_arithmetic_literals);
BENCHMARK(BM_arithmetic_variables);
// Registered next to the interpreted version so that the two appear together in the report.
BENCHMARK(BM_arithmetic_variables_baseline);
BENCHMARK(BM_comparisons);
BENCHMARK(BM_conditional);
BENCHMARK(BM_indexing);
BENCHMARK(BM_builtin_functions);
BENCHMARK(BM_dictionary_literal);

} // namespace
