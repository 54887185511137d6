// Expression parsing throughput over a generated corpus of about 1 MB: arithmetic, comparisons,
// conditionals, logic, names, indexing, calls with positional and named arguments, nested array and
// dictionary literals, strings and comments. Baselines in the same run: reading the characters
// alone and lexing alone, so the parser's share can be read as a ratio.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "expression/lexer.hpp"
#include "expression/parser.hpp"
#include "expression/stream_error.hpp"

namespace {

namespace tn = tolvu::token_names;

// A small deterministic generator, so every run measures the same text.
class corpus_writer {
public:
    // Starts at the loosest level of the grammar. depth limits the nesting: conditional branches,
    // brackets and arguments go one level down, and at 0 only leaf terms remain.
    std::string expression(int depth) {
        std::string out;
        write_conditional(out, depth);
        return out;
    }

private:
    // The high bits are used because the low ones of such a generator repeat quickly; n must not
    // be 0. From the seed 12345 the first state is 87628868, shifted 342300, so the first next(10)
    // gives 0 and the corpus begins with a prefix operator.
    std::uint32_t next(std::uint32_t n) {
        state_m = state_m * 1664525u + 1013904223u;
        return (state_m >> 8) % n;
    }

    // About one call in six adds a conditional. At depth 0 the test stops before next is called,
    // so no number is drawn. Both branches may hold conditionals themselves, which gives chains
    // such as a ? b : c ? d : e.
    void write_conditional(std::string& out, int depth) {
        write_or(out, depth);
        if (depth > 0 && next(6) == 0) {
            out += " ? ";
            write_conditional(out, depth - 1);
            out += " : ";
            write_conditional(out, depth - 1);
        }
    }

    void write_or(std::string& out, int depth) {
        write_comparison(out, depth);
        // Seven times in eight there is no logical operator; otherwise one or two more operands
        // follow, with && and || mixed and no parentheses.
        for (int n = next(8) == 0 ? 1 + next(2) : 0; n > 0; --n) {
            out += next(2) ? " && " : " || ";
            write_comparison(out, depth);
        }
    }

    // Adds at most one comparison operator, so a < b < c does not appear without parentheses.
    void write_comparison(std::string& out, int depth) {
        write_sum(out, depth);
        if (next(4) == 0) {
            static const char* const ops[] = {" < ", " > ", " <= ", " >= ", " == ", " != "};
            out += ops[next(6)];
            write_sum(out, depth);
        }
    }

    // Joins one to three terms. Additive and multiplicative operators share one flat list, so the
    // parser has to sort out precedence, as in a + b * c.
    void write_sum(std::string& out, int depth) {
        write_term(out, depth);
        for (int n = next(3); n > 0; --n) {
            static const char* const ops[] = {" + ", " - ", " * ", " / ", " % "};
            out += ops[next(5)];
            write_term(out, depth);
        }
    }

    void write_term(std::string& out, int depth) {
        static const char* const names[] = {"width", "height", "margin", "count", "scale_x", "offset",
                                            "value", "limit",  "item_3", "alpha", "beta",    "gamma"};
        if (next(10) == 0) out += next(2) ? "-" : "!"; // prefix operators
        // The range of the draw is what ends the recursion: at depth 0 only kinds 0 to 5 can come
        // up, and these are plain numbers, names, booleans and strings. Kinds 6 to 13 go down with
        // depth - 1 or, for member access, do not recurse. A new recursive case must be numbered
        // above 5.
        const std::uint32_t kind = depth > 0 ? next(14) : next(6);
        switch (kind) {
        case 0:
        case 1:
            out += std::to_string(next(1000));
            break;
        case 2:
            // The two parts are drawn separately, so 12 and 5 give 12.5; the fraction has no
            // leading zeros.
            out += std::to_string(next(100)) + "." + std::to_string(next(100));
            break;
        case 3:
        case 4:
            out += names[next(12)];
            break;
        case 5:
            out += next(2) ? "true" : "'label text'";
            break;
        case 6:
            out += "(";
            write_conditional(out, depth - 1);
            out += ")";
            break;
        case 7:
            out += names[next(12)];
            out += "[";
            write_sum(out, depth - 1);
            out += "]";
            break;
        case 8:
            out += names[next(12)];
            out += ".";
            out += names[next(12)];
            break;
        case 9:
        case 10: {
            // n counts the arguments still to write, so a comma follows all but the last: n = 3
            // gives three sums and two commas.
            out += next(2) ? "max(" : "round(";
            for (int n = 1 + next(3); n > 0; --n) {
                write_sum(out, depth - 1);
                if (n > 1) out += ", ";
            }
            out += ")";
            break;
        }
        case 11: {
            // The named-argument form, with one to three name and value pairs.
            out += "scale(";
            for (int n = 1 + next(3); n > 0; --n) {
                out += names[next(12)];
                out += ": ";
                write_sum(out, depth - 1);
                if (n > 1) out += ", ";
            }
            out += ")";
            break;
        }
        case 12: {
            out += "[";
            // The draw can be 0, which yields the empty array [].
            for (int n = next(4); n > 0; --n) {
                write_term(out, depth - 1);
                if (n > 1) out += ", ";
            }
            out += "]";
            break;
        }
        // Reached for kind 13 alone: a dictionary of zero to two entries. Keys are drawn
        // independently, so the same key can appear twice.
        default: {
            out += "{";
            for (int n = next(3); n > 0; --n) {
                out += names[next(12)];
                out += ": ";
                write_term(out, depth - 1);
                if (n > 1) out += ", ";
            }
            out += "}";
            break;
        }
        }
    }

    std::uint32_t state_m = 12345;
};

// Holds the same expressions in two forms: apart, for one parser each, and joined, for a single
// stream.
struct corpus_t {
    std::vector<std::string> expressions;
    std::string text; // all expressions, ";"-separated, with a comment now and then
};

const corpus_t& corpus() {
    // The lambda runs once, on the first call, so all the benchmarks here measure the same text.
    static const corpus_t c = [] {
        corpus_t result;
        corpus_writer writer;
        while (result.text.size() < (1u << 20)) {
            std::string e = writer.expression(4);
            result.text += e;
            // The count is taken before the push, so the first expression gets a comment, then the
            // 17th, the 33rd and so on. The newline ends the comment before the next expression.
            result.text += result.expressions.size() % 16 == 0 ? "; // note\n" : ";\n";
            result.expressions.push_back(std::move(e));
        }
        return result;
    }();
    return c;
}

void read_characters(benchmark::State& state) {
    const std::string& text = corpus().text;
    for (auto _ : state) {
        std::istringstream in(text);
        std::size_t count = 0;
        // Counting semicolons forces each character to be read, which sets the floor for the lexer
        // and the parser.
        for (std::istreambuf_iterator<char> i(in), end; i != end; ++i) count += *i == ';';
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

void lex_corpus(benchmark::State& state) {
    const std::string& text = corpus().text;
    // Counted across all iterations and turned into a rate at the end; the end-of-file token stops
    // the loop and is not counted.
    std::size_t tokens = 0;
    for (auto _ : state) {
        std::istringstream in(text);
        tolvu::lex_stream_t lexer(in, tolvu::line_position_t("bench", 0));
        while (lexer.get().kind != tn::eof_k) ++tokens;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["tokens/s"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
}

void parse_corpus(benchmark::State& state) {
    const std::string& text = corpus().text;
    std::size_t expressions = 0;
    for (auto _ : state) {
        std::istringstream in(text);
        tolvu::expression_parser_t parser(in, tolvu::line_position_t("bench", 0));
        tolvu::string_t comment;
        for (;;) {
            // A new array for each expression, so that tokens do not pile up across the corpus.
            tolvu::array_t tokens;
            // At the end of the text no expression is found, which ends the loop. Once one is
            // found, its semicolon is required, so malformed text is reported as an error and not
            // skipped.
            if (!parser.is_expression(tokens)) break;
            parser.require_token(tn::semicolon_k);
            // Takes the optional "// note" after the semicolon, so that the next round starts at
            // an expression.
            parser.is_trail_comment(comment);
            benchmark::DoNotOptimize(tokens);
            ++expressions;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["expressions/s"] = benchmark::Counter(double(expressions), benchmark::Counter::kIsRate);
}

// One parser per expression, as hosts do for single values and cells.
void parse_each_expression(benchmark::State& state) {
    const std::vector<std::string>& expressions = corpus().expressions;
    std::size_t bytes = 0;
    // Sums the expressions alone, without the separators and comments of the joined text, so the
    // byte rate matches what is parsed here.
    for (const std::string& e : expressions) bytes += e.size();
    for (auto _ : state) {
        // The stream and the parser are set up anew for each expression, so the gap to
        // parse_corpus shows mainly that setup cost.
        for (const std::string& e : expressions) {
            std::istringstream in(e);
            tolvu::expression_parser_t parser(in, tolvu::line_position_t("expression", 0));
            tolvu::array_t tokens;
            parser.require_expression(tokens);
            benchmark::DoNotOptimize(tokens);
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

// Reading, lexing and parsing use the same joined text, so their times can be compared directly;
// the last benchmark takes the separate strings.
BENCHMARK(read_characters)->Unit(benchmark::kMillisecond);
BENCHMARK(lex_corpus)->Unit(benchmark::kMillisecond);
BENCHMARK(parse_corpus)->Unit(benchmark::kMillisecond);
BENCHMARK(parse_each_expression)->Unit(benchmark::kMillisecond);

} // namespace
