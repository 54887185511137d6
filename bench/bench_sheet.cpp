// Recalculation of a sheet of about 1000 cells after one input change: 100 interface cells,
// 20 chains of 20 logic cells ending in an output, 300 outputs fanning in from two inputs each,
// and 10 relate clauses of two interface cells with an output each. The baseline evaluates the
// same expressions on a bare machine with a flat variable table, which is the expression cost
// without the sheet's bookkeeping.

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/signals2/connection.hpp>

#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "property_model/sheet.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::line_position_t;
using tolvu::name_t;
using tolvu::sheet_t;

constexpr int inputs = 100;
constexpr int chains = 20;
constexpr int chain_length = 20;
constexpr int fans = 300;
constexpr int clauses = 10;

array_t parse(const std::string& text) {
    std::istringstream in(text);
    tolvu::expression_parser_t parser(in, line_position_t("bench", 0));
    array_t out;
    parser.require_expression(out);
    return out;
}

// prefix + number, appended rather than concatenated (GCC 12 warns falsely on "literal" + string).
std::string numbered(const char* prefix, int number) {
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

std::string x(int i) {
    return numbered("x", i % inputs);
}

struct declaration_t {
    enum kind_t { interface, logic, output } kind;
    std::string name;
    std::string expression; // define expression, or the initializer of an interface
};

std::vector<declaration_t> declarations() {
    std::vector<declaration_t> d;
    for (int i = 0; i != inputs; ++i) d.push_back({declaration_t::interface, x(i), std::to_string(i)});
    for (int k = 0; k != chains; ++k) {
        const std::string prefix = numbered("c", k) + "_";
        d.push_back({declaration_t::logic, prefix + "0", x(k) + " + 1"});
        for (int j = 1; j != chain_length; ++j)
            d.push_back({declaration_t::logic, prefix + std::to_string(j),
                         prefix + std::to_string(j - 1) + " * 1.0001 + " + x(k + j)});
        d.push_back({declaration_t::output, numbered("out", k), prefix + std::to_string(chain_length - 1)});
    }
    for (int i = 0; i != fans; ++i)
        d.push_back({declaration_t::output, numbered("f", i), x(i) + " + " + x(i * 7) + " * 2"});
    for (int i = 0; i != clauses; ++i) {
        const std::string n = std::to_string(i);
        d.push_back({declaration_t::interface, numbered("w", i), n});
        d.push_back({declaration_t::interface, numbered("h", i), n});
        d.push_back(
            {declaration_t::output, numbered("area", i), numbered("w", i) + " * " + numbered("h", i)});
    }
    return d;
}

struct bench_sheet_t {
    sheet_t sheet;
    std::vector<boost::signals2::scoped_connection> connections;
    double sink = 0;

    explicit bench_sheet_t(bool monitored) {
        install_sheet_lookup(sheet);
        const line_position_t at("bench", 0);
        const array_t none;
        for (const declaration_t& d : declarations()) {
            switch (d.kind) {
            case declaration_t::interface:
                sheet.add_interface(name_t(d.name), false, at, parse(d.expression), at, none);
                break;
            case declaration_t::logic:
                sheet.add_logic(name_t(d.name), at, parse(d.expression));
                break;
            case declaration_t::output:
                sheet.add_output(name_t(d.name), at, parse(d.expression));
                break;
            }
        }
        for (int i = 0; i != clauses; ++i) {
            sheet_t::relation_t relations[2];
            relations[0].names = {name_t(numbered("w", i))};
            relations[0].expression = parse(numbered("h", i) + " * 2");
            relations[1].names = {name_t(numbered("h", i))};
            relations[1].expression = parse(numbered("w", i) + " / 2");
            sheet.add_relation(at, array_t(), relations, relations + 2);
        }
        if (monitored) {
            // What a dialog connects: a value and a contributing-values monitor per output.
            for (const declaration_t& d : declarations()) {
                if (d.kind != declaration_t::output) continue;
                connections.emplace_back(
                    sheet.monitor_cell_value(name_t(d.name), [this](const any_regular_t& v) {
                        double d = 0;
                        if (v.cast(d)) sink += d;
                    }));
                connections.emplace_back(sheet.monitor_contributing_values(
                    name_t(d.name), dictionary_t(),
                    [this](const dictionary_t& d) { sink += double(d.size()); }));
            }
        }
        sheet.recalculate();
    }
};

void recalculate_after_one_change(benchmark::State& state) {
    bench_sheet_t b(state.range(0) != 0);
    const name_t changed("x3");
    double v = 0;
    for (auto _ : state) {
        b.sheet.set_input_cell(changed, any_regular_t(v += 1));
        b.sheet.recalculate();
    }
    benchmark::DoNotOptimize(b.sink);
    state.counters["cells"] = double(declarations().size() + inputs + 2 * clauses);
}
BENCHMARK(recalculate_after_one_change)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"monitored"})
    ->Unit(benchmark::kMicrosecond);

// The same expressions on a bare machine, variables read from a flat table.
void baseline_expressions_on_a_bare_machine(benchmark::State& state) {
    dictionary_t values;
    std::vector<array_t> expressions;
    for (const declaration_t& d : declarations()) {
        values.insert({name_t(d.name), any_regular_t(1.0)});
        if (d.kind != declaration_t::interface) expressions.push_back(parse(d.expression));
    }
    tolvu::virtual_machine_t machine;
    machine.set_variable_lookup([&values](name_t n) { return values.find(n)->second; });
    double sink = 0;
    for (auto _ : state) {
        for (const array_t& e : expressions) {
            machine.evaluate(e);
            sink += machine.back().cast<double>();
            machine.pop_back();
        }
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(baseline_expressions_on_a_bare_machine)->Unit(benchmark::kMicrosecond);

/*
    A chain of 1024 cells (an input, a constant and outputs, each adding one to the one before, the
    last scaled by the constant) recalculated after a change of its input, under three variable
    lookups: the sheet's own (install_sheet_lookup), a lookup a host writes that forwards every
    name to sheet_t::lookup_variable, and a host's lookup that answers one name itself and forwards
    the rest, as the modal runner asks a host's lookup (that name is a constant cell under the
    others). Each reports its time beside the sheet's own lookup measured in the same run ("ratio").
*/
enum class chain_lookup_t { own = 0, forwarding = 1, host = 2 };

struct chain_sheet_t {
    sheet_t sheet;
    explicit chain_sheet_t(chain_lookup_t lookup) {
        switch (lookup) {
        case chain_lookup_t::own:
            install_sheet_lookup(sheet);
            break;
        case chain_lookup_t::forwarding:
            sheet.machine.set_variable_lookup([this](name_t name) { return sheet.lookup_variable(name); });
            break;
        case chain_lookup_t::host: {
            const name_t scale("scale", tolvu::static_name);
            sheet.machine.set_variable_lookup([this, scale](name_t name) {
                return name == scale ? any_regular_t(2.0) : sheet.lookup_variable(name);
            });
            break;
        }
        }
        const line_position_t at("bench", 0);
        sheet.add_input(name_t("x"), at, parse("1"));
        if (lookup != chain_lookup_t::host) sheet.add_constant(name_t("scale"), at, parse("2"));
        sheet.add_output(name_t("c0"), at, parse("x + 1"));
        for (int i = 1; i != chain_cells - 3; ++i)
            sheet.add_output(name_t(numbered("c", i)), at, parse(numbered("c", i - 1) + " + 1"));
        sheet.add_output(name_t("last"), at, parse(numbered("c", chain_cells - 4) + " * scale"));
        sheet.recalculate();
    }
    static constexpr int chain_cells = 1024;

    double recalculate(double x) {
        sheet.set_input_cell(name_t("x"), any_regular_t(x));
        sheet.recalculate();
        return sheet.lookup_variable(name_t("last")).cast<double>();
    }
};

void recalculate_chain(benchmark::State& state) {
    const auto lookup = chain_lookup_t(state.range(0));
    chain_sheet_t measured(lookup);
    chain_sheet_t own(chain_lookup_t::own);
    double measured_s = 0, own_s = 0, x = 1, sink = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sink += measured.recalculate(x);
        const auto t1 = std::chrono::steady_clock::now();
        sink += own.recalculate(x);
        const auto t2 = std::chrono::steady_clock::now();
        measured_s += std::chrono::duration<double>(t1 - t0).count();
        own_s += std::chrono::duration<double>(t2 - t1).count();
        x += 1;
    }
    benchmark::DoNotOptimize(sink);
    state.counters["us"] = measured_s * 1e6 / double(state.iterations());
    state.counters["own_us"] = own_s * 1e6 / double(state.iterations());
    state.counters["ratio"] = measured_s / own_s;
}
BENCHMARK(recalculate_chain)
    ->Arg(int(chain_lookup_t::own))
    ->Arg(int(chain_lookup_t::forwarding))
    ->Arg(int(chain_lookup_t::host))
    ->ArgNames({"lookup"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
