// The expression machine and parser beside Lua 5.4 in one process, reached as a host reaches them:
// through the shared library.
//
// Evaluation: six cell-like expressions (arithmetic, comparison, conditional, logic, indexing,
// built-in calls) with variables read from a dictionary: ours with each token array translated
// once and a lookup that hands out the dictionary's values where they lie; each token array
// evaluated as it stands (virtual_machine_t::evaluate of an array_t) with that lookup, and with a
// lookup that copies the values out; Lua's each compiled once to a function that
// reads a table. Each of our benchmarks reports "lua_ns", the Lua
// time of the same formula measured in the same run, and "ratio", ours over Lua's.
//
// Parsing: a generated corpus of formulas written in both syntaxes; ours parses each formula with a
// parser of its own, Lua compiles each with luaL_loadbuffer. "ratio" is Lua's time over ours, so a
// ratio above 1 means we parse faster.
//
// Lua differs in syntax only: v.width for width, "c and x or y" for "c ? x : y", math.max for max,
// math.floor(x + 0.5) for round, arrays indexed from 1.

#include <chrono>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "expression/compiled_expression.hpp"
#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace {

using namespace tolvu;

struct formula_t {
    const char* ours;
    const char* lua;
    bool boolean; // the result is a bool (else a number); both sides read it as such
};

const formula_t formulas[] = {
    {"width * 2 + height / 3", "v.width * 2 + v.height / 3", false},
    {"width > 100 && height <= 50", "v.width > 100 and v.height <= 50", true},
    {"(width > height) ? width : height", "(v.width > v.height) and v.width or v.height", false},
    {"flag ? (width + 1) : (height - 1)", "v.flag and (v.width + 1) or (v.height - 1)", false},
    {"arr[1] + arr[2] * scale", "v.arr[2] + v.arr[3] * v.scale", false},
    {"max(width, height, 42) + round(scale * 10)",
     "math.max(v.width, v.height, 42) + math.floor(v.scale * 10 + 0.5)", false},
};

array_t parse(const char* text) {
    std::istringstream in(text);
    expression_parser_t parser(in, line_position_t("bench"));
    array_t result;
    parser.require_expression(result);
    return result;
}

// The variables, as values made here (by the host) or by the library (parsed and evaluated there,
// as the values of scripts and sheets are). Values of a type made in another module are told apart
// by the content of their type records, which costs a little more.
const dictionary_t& variables(bool host_made) {
    static const dictionary_t by_host = [] {
        dictionary_t v;
        v[name_t("width")] = any_regular_t(640);
        v[name_t("height")] = any_regular_t(480);
        v[name_t("flag")] = any_regular_t(true);
        v[name_t("scale")] = any_regular_t(1.5);
        v[name_t("arr")] = any_regular_t(array_t{any_regular_t(1), any_regular_t(2), any_regular_t(3)});
        return v;
    }();
    static const dictionary_t by_library = [] {
        virtual_machine_t machine;
        machine.evaluate(parse("{width: 640, height: 480, flag: true, scale: 1.5, arr: [1, 2, 3]}"));
        return dictionary_t(machine.back().cast<dictionary_t>());
    }();
    return host_made ? by_host : by_library;
}

// One Lua state with the table v and every formula compiled once into a function of v.
class lua_peer_t {
public:
    lua_peer_t() : state_m(luaL_newstate()) {
        luaL_openlibs(state_m);
        lua_newtable(state_m);
        lua_pushnumber(state_m, 640);
        lua_setfield(state_m, -2, "width");
        lua_pushnumber(state_m, 480);
        lua_setfield(state_m, -2, "height");
        lua_pushboolean(state_m, 1);
        lua_setfield(state_m, -2, "flag");
        lua_pushnumber(state_m, 1.5);
        lua_setfield(state_m, -2, "scale");
        lua_newtable(state_m);
        for (int i = 1; i <= 3; ++i) {
            lua_pushnumber(state_m, i);
            lua_rawseti(state_m, -2, i);
        }
        lua_setfield(state_m, -2, "arr");
        table_m = luaL_ref(state_m, LUA_REGISTRYINDEX);
        for (const formula_t& f : formulas) {
            const std::string chunk = std::string("return function(v) return ") + f.lua + " end";
            if (luaL_loadbuffer(state_m, chunk.data(), chunk.size(), "formula") != LUA_OK ||
                lua_pcall(state_m, 0, 1, 0) != LUA_OK)
                throw std::runtime_error(lua_tostring(state_m, -1));
            functions_m.push_back(luaL_ref(state_m, LUA_REGISTRYINDEX));
        }
    }
    ~lua_peer_t() { lua_close(state_m); }

    // Calls the formula with v; the result as a number (a bool as 0 or 1).
    double call(std::size_t formula) {
        lua_rawgeti(state_m, LUA_REGISTRYINDEX, functions_m[formula]);
        lua_rawgeti(state_m, LUA_REGISTRYINDEX, table_m);
        lua_call(state_m, 1, 1);
        const double result =
            lua_isboolean(state_m, -1) ? lua_toboolean(state_m, -1) : lua_tonumber(state_m, -1);
        lua_pop(state_m, 1);
        return result;
    }

    // Compiles the chunk and drops it.
    void compile(const std::string& chunk) {
        if (luaL_loadbuffer(state_m, chunk.data(), chunk.size(), "formula") != LUA_OK)
            throw std::runtime_error(lua_tostring(state_m, -1));
        lua_pop(state_m, 1);
    }

private:
    lua_State* state_m;
    int table_m;
    std::vector<int> functions_m;
};

lua_peer_t& lua() {
    static lua_peer_t peer;
    return peer;
}

double number_of(const any_regular_t& value, bool boolean) {
    return boolean ? value.cast<bool>() : value.cast<double>();
}

// Seconds per call of the Lua formula, measured over a fixed number of calls.
double lua_seconds(std::size_t formula, double& sink) {
    constexpr int calls = 1000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i != calls; ++i) sink += lua().call(formula);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / calls;
}

// What our side evaluates, and how the machine reads the variables.
enum class form_t {
    compiled,       // a compiled_expression_t, variables read where they lie
    tokens,         // the token array (evaluate of an array_t), variables read where they lie
    tokens_copying, // the token array, variables copied out by the lookup
};

template <form_t form> void evaluate(benchmark::State& state) {
    const std::size_t formula = std::size_t(state.range(0));
    const bool host_made = state.range(1) != 0;
    const array_t tokens = parse(formulas[formula].ours);
    const compiled_expression_t compiled(tokens);
    virtual_machine_t machine;
    const dictionary_t& values = variables(host_made);
    if constexpr (form == form_t::tokens_copying)
        machine.set_variable_lookup([&values](name_t name) { return get_value(values, name); });
    else
        machine.set_variable_reference_lookup([&values](name_t name) { return &get_value(values, name); });
    const auto run = [&] {
        if constexpr (form == form_t::compiled)
            machine.evaluate(compiled);
        else
            machine.evaluate(tokens);
    };

    run();
    if (number_of(machine.back(), formulas[formula].boolean) != lua().call(formula))
        state.SkipWithError("ours and Lua's results differ");
    machine.pop_back();

    double sink = 0, ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i != 1000; ++i) {
            run();
            sink += number_of(machine.back(), formulas[formula].boolean);
            machine.pop_back();
        }
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 1000;
        theirs += lua_seconds(formula, sink);
    }
    benchmark::DoNotOptimize(sink);
    const double n = double(state.iterations());
    state.counters["ours_ns"] = ours * 1e9 / n;
    state.counters["lua_ns"] = theirs * 1e9 / n;
    state.counters["ratio"] = ours / theirs;
    state.SetLabel(formulas[formula].ours);
}

void evaluate_translated(benchmark::State& state) {
    evaluate<form_t::compiled>(state);
}
void evaluate_tokens(benchmark::State& state) {
    evaluate<form_t::tokens>(state);
}
void evaluate_interpreted(benchmark::State& state) {
    evaluate<form_t::tokens_copying>(state);
}

// A deterministic generator of formulas written in both syntaxes at once.
class dual_writer_t {
public:
    void expression(int depth, std::string& ours, std::string& lua) {
        ours_m = &ours;
        lua_m = &lua;
        conditional(depth);
    }

private:
    std::uint32_t next(std::uint32_t n) {
        state_m = state_m * 1664525u + 1013904223u;
        return (state_m >> 8) % n;
    }
    void put(const std::string& ours, const std::string& lua) {
        *ours_m += ours;
        *lua_m += lua;
    }
    void put(const std::string& both) { put(both, both); }

    void conditional(int depth) {
        if (depth > 0 && next(6) == 0) {
            put("(", "((");
            disjunction(depth);
            put(") ? (", ") and (");
            conditional(depth - 1);
            put(") : (", ") or (");
            conditional(depth - 1);
            put(")", "))");
        } else {
            disjunction(depth);
        }
    }
    void disjunction(int depth) {
        comparison(depth);
        for (int n = next(8) == 0 ? 1 + int(next(2)) : 0; n > 0; --n) {
            if (next(2))
                put(" && ", " and ");
            else
                put(" || ", " or ");
            comparison(depth);
        }
    }
    void comparison(int depth) {
        sum(depth);
        if (next(4) == 0) {
            static const char* const ours[] = {" < ", " > ", " <= ", " >= ", " == ", " != "};
            static const char* const lua[] = {" < ", " > ", " <= ", " >= ", " == ", " ~= "};
            const std::uint32_t k = next(6);
            put(ours[k], lua[k]);
            sum(depth);
        }
    }
    void sum(int depth) {
        term(depth);
        for (int n = int(next(3)); n > 0; --n) {
            static const char* const ops[] = {" + ", " - ", " * ", " / ", " % "};
            put(ops[next(5)]);
            term(depth);
        }
    }
    void term(int depth) {
        static const char* const names[] = {"width", "height", "margin", "count", "scale_x", "offset",
                                            "value", "limit",  "item_3", "alpha", "beta",    "gamma"};
        const auto name = [&] {
            const std::string n = names[next(12)];
            put(n, "v." + n);
        };
        if (next(10) == 0) {
            if (next(2))
                put("-");
            else
                put("!", "not ");
        }
        switch (depth > 0 ? next(14) : next(6)) {
        case 0:
        case 1:
            put(std::to_string(next(1000)));
            break;
        case 2:
            put(std::to_string(next(100)) + "." + std::to_string(next(100)));
            break;
        case 3:
        case 4:
            name();
            break;
        case 5:
            if (next(2))
                put("true");
            else
                put("'label text'");
            break;
        case 6:
            put("(");
            conditional(depth - 1);
            put(")");
            break;
        case 7:
            name();
            put("[");
            sum(depth - 1);
            put("]");
            break;
        case 8:
            name();
            put(".");
            put(names[next(12)]);
            break;
        case 9:
        case 10: {
            if (next(2))
                put("max(", "math.max(");
            else
                put("round(");
            for (int n = 1 + int(next(3)); n > 0; --n) {
                sum(depth - 1);
                if (n > 1) put(", ");
            }
            put(")");
            break;
        }
        case 11: {
            put("scale(", "scale{");
            for (int n = 1 + int(next(3)); n > 0; --n) {
                const std::string key = names[next(12)];
                put(key + ": ", key + " = ");
                sum(depth - 1);
                if (n > 1) put(", ");
            }
            put(")", "}");
            break;
        }
        case 12: {
            put("[", "{");
            for (int n = int(next(4)); n > 0; --n) {
                term(depth - 1);
                if (n > 1) put(", ");
            }
            put("]", "}");
            break;
        }
        default: {
            put("{");
            for (int n = int(next(3)); n > 0; --n) {
                const std::string key = names[next(12)];
                put(key + ": ", key + " = ");
                term(depth - 1);
                if (n > 1) put(", ");
            }
            put("}");
            break;
        }
        }
    }

    std::uint32_t state_m = 12345;
    std::string* ours_m = nullptr;
    std::string* lua_m = nullptr;
};

struct corpus_t {
    std::vector<std::string> ours;
    std::vector<std::string> lua; // "return " + formula
    std::size_t bytes = 0;
};

const corpus_t& corpus() {
    static const corpus_t c = [] {
        corpus_t result;
        dual_writer_t writer;
        while (result.bytes < (1u << 18)) {
            std::string ours, lua;
            writer.expression(4, ours, lua);
            result.bytes += ours.size();
            result.ours.push_back(std::move(ours));
            result.lua.push_back("return " + lua);
        }
        return result;
    }();
    return c;
}

void parse_corpus(benchmark::State& state) {
    const corpus_t& c = corpus();
    for (const std::string& chunk : c.lua) lua().compile(chunk); // every formula is valid Lua
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const std::string& e : c.ours) {
            std::istringstream in(e);
            expression_parser_t parser(in, line_position_t("expression"));
            array_t tokens;
            parser.require_expression(tokens);
            benchmark::DoNotOptimize(tokens);
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (const std::string& chunk : c.lua) lua().compile(chunk);
        const auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    const double per = double(state.iterations()) * double(c.ours.size());
    state.counters["ours_ns_per_formula"] = ours * 1e9 / per;
    state.counters["lua_ns_per_formula"] = theirs * 1e9 / per;
    state.counters["ratio"] = theirs / ours;
    state.counters["formulas"] = double(c.ours.size());
}

void six(benchmark::internal::Benchmark* b) {
    for (int host_made = 0; host_made != 2; ++host_made)
        for (int i = 0; i != 6; ++i) b->Args({i, host_made});
    b->ArgNames({"formula", "host_values"});
}

} // namespace

BENCHMARK(evaluate_translated)->Apply(six);
BENCHMARK(evaluate_tokens)->Apply(six);
BENCHMARK(evaluate_interpreted)->Apply(six);
BENCHMARK(parse_corpus)->Unit(benchmark::kMillisecond);
