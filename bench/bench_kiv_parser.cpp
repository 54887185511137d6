// Kiv layout parsing throughput over a generated layout of about 1 MB: interface, constant and
// logic sections with relate clauses, then a deep view tree whose parameters mix layout names,
// numbers, strings, arrays, dictionaries and expressions over the layout's cells, with comments
// now and then. Baselines in the same run: reading the characters alone and lexing alone, so the
// parser's share can be read as a ratio. The last benchmark adds the callback suite that fills a
// layout sheet and evaluates every view's parameters, as creating a view does.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/any.hpp>

#include "expression/lexer.hpp"
#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "layout/kiv_callback_suite.hpp"
#include "layout/kiv_parser.hpp"
#include "layout/layout_parameters.hpp"
#include "property_model/sheet.hpp"

namespace {

namespace tn = tolvu::token_names;

constexpr int interface_count = 300; // the sheet holds at most 1024 settable cells
// The generator draws cell numbers below these counts, so a reference such as c999 or l999 always
// names a cell that the layout declares. Raising a count here widens the declarations and the
// references together.
constexpr int constant_count = 1000;
constexpr int logic_count = 1000;

// A small deterministic generator, so every run measures the same text.
class layout_writer {
public:
    // Writes the cell sections first and then groups until the text reaches size. The length is
    // checked between groups, so the result runs past size by part of a group and the closing
    // braces. The cells alone are written in full even for a small size.
    std::string layout(std::size_t size) {
        std::string out = "/* generated */\nlayout bench {\n interface:\n";
        // Every third cell, from i0 on, is marked unlink, and the odd ones get a define expression
        // over themselves. So i1 is written with "<== i1 * 2", while i2 has an initial value
        // alone.
        for (int i = 0; i < interface_count; ++i)
            out += "  " + std::string(i % 3 ? "" : "unlink ") + "i" + std::to_string(i) + ": " +
                   std::to_string(next(100)) + (i % 2 ? " <== i" + std::to_string(i) + " * 2" : "") + ";\n";
        out += " constant:\n";
        for (int i = 0; i < constant_count; ++i) {
            // Numbers under c, which expressions compute with; other values under t.
            out += "  c" + std::to_string(i) + ": " + std::to_string(next(1000)) + ";" +
                   (i % 8 ? "" : " // note") + "\n";
            // Adds a t cell beside every fourth c cell, 250 in all. They may be strings, arrays or
            // names, so the arithmetic below draws from the c cells alone.
            if (i % 4 == 0) out += "  t" + std::to_string(i) + ": " + constant_value() + ";\n";
        }
        out += " logic:\n";
        // Logic cells refer to c cells and not to one another, so the random choice cannot create
        // a cycle.
        for (int i = 0; i < logic_count; ++i)
            out += "  l" + std::to_string(i) + " <== c" + std::to_string(next(constant_count)) + " * " +
                   std::to_string(next(10)) + " + c" + std::to_string(next(constant_count)) + ";\n";
        // Relate pairs of interfaces without define expressions (the even ones).
        for (int i = 0; i + 2 < interface_count; i += 10)
            out += "  when (c" + std::to_string(i) + " != 0) relate {\n   i" + std::to_string(i + 2) +
                   " <== i" + std::to_string(i) + " + 1;\n   i" + std::to_string(i) + " <== i" +
                   std::to_string(i + 2) + " - 1;\n  }\n";
        // Opens the one view that holds all the groups; the braces added after the loop close it
        // and the layout.
        out += " view dialog(name: 'Benchmark', placement: place_column, margin: 10) {\n";
        while (out.size() < size) write_group(out);
        out += " }\n}\n";
        return out;
    }

private:
    // A linear congruential step that relies on unsigned wraparound modulo 2^32. The low 8 bits
    // are dropped because they repeat with short periods in such a generator. The result lies in 0
    // to n - 1, and n must not be 0. From the seed 4711 the first state is 265546906, shifted
    // 1037292, so next(100) gives 92 and the first cell reads "unlink i0: 92;".
    std::uint32_t next(std::uint32_t n) {
        state_m = state_m * 1664525u + 1013904223u;
        return (state_m >> 8) % n;
    }

    // Picks a quoted string, an array of two numbers or a name literal with equal weight; default
    // stands for the draw of 2.
    std::string constant_value() {
        switch (next(3)) {
        case 0:
            return "'text " + std::to_string(next(1000)) + "'";
        case 1:
            return "[" + std::to_string(next(10)) + ", " + std::to_string(next(10)) + "]";
        default:
            return "@name_" + std::to_string(next(50));
        }
    }

    // Makes one group of 1 to 4 columns with 1 to 5 widgets each. The draws in the loop headers
    // happen once, on entry, so the counts do not change while the widgets use the generator.
    void write_group(std::string& out) {
        out += "  /* group */ group(name: 'Group " + std::to_string(next(1000)) +
               "', placement: place_row, guide_mask: [@guide_baseline], child_horizontal: align_fill) {\n";
        for (int rows = 1 + next(4); rows > 0; --rows) {
            out += "   column(spacing: [4, 6, 8], margin: [1, 2, 3, 4], horizontal: align_center) {\n";
            for (int items = 1 + next(5); items > 0; --items) write_widget(out);
            out += "   }\n";
        }
        out += "  }\n";
    }

    void write_widget(std::string& out) {
        // The draw below must match the length of this table: a sixth kind would need next(6) to
        // be reached, and a shorter table would be read past its end.
        static const char* const kinds[] = {"button", "checkbox", "edit_number", "popup", "static_text"};
        out += "    ";
        out += kinds[next(5)];
        out += "(name: 'Item " + std::to_string(next(1000)) + "', bind: @i" +
               std::to_string(next(interface_count));
        // The width is an expression over a logic cell and a constant cell, so evaluating the
        // parameters has to look names up and do arithmetic.
        out +=
            ", width: l" + std::to_string(next(logic_count)) + " + c" + std::to_string(next(constant_count));
        // The optional parameters vary the token mix: about half the widgets get alignments, a
        // third an array of dictionaries and a quarter a conditional expression.
        if (next(2)) out += ", horizontal: align_right, vertical: align_bottom";
        if (next(3) == 0) out += ", items: [{name: 'One', value: 1}, {name: 'Two', value: 2}]";
        if (next(4) == 0) out += ", digits: c" + std::to_string(next(constant_count)) + " > 3 ? 2 : 0";
        out += ");";
        // About one widget in six ends with a line comment. The newline is part of both strings,
        // since without it the comment would swallow the next widget.
        out += next(6) ? "\n" : " // tip\n";
    }

    // The fixed seed belongs to the writer, so a new writer starts the same sequence again.
    std::uint32_t state_m = 4711;
};

// Generated on the first call and kept, so the benchmarks share one text of at least 1048576
// bytes.
const std::string& corpus() {
    static const std::string text = layout_writer().layout(1u << 20);
    return text;
}

// Must be called after the timing loop, when the iteration count is final.
void set_bytes(benchmark::State& state) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(corpus().size()));
}

void read_characters(benchmark::State& state) {
    for (auto _ : state) {
        std::istringstream in(corpus());
        std::size_t count = 0;
        // Comparing each character makes the loop read the whole text; the count itself is not
        // reported.
        for (std::istreambuf_iterator<char> i(in), end; i != end; ++i) count += *i == ';';
        benchmark::DoNotOptimize(count);
    }
    set_bytes(state);
}

void lex_layout(benchmark::State& state) {
    std::size_t tokens = 0;
    for (auto _ : state) {
        std::istringstream in(corpus());
        tolvu::lex_stream_t lexer(in, tolvu::line_position_t("bench"));
        // Makes the lexer consult the Kiv keyword test, so that the tokens are those of a layout
        // and not those of plain expressions.
        lexer.set_keyword_extension_lookup(&tolvu::is_kiv_keyword);
        while (lexer.get().kind != tn::eof_k) ++tokens;
    }
    set_bytes(state);
    state.counters["tokens/s"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
}

// The parser alone: callbacks that only count.
void parse_layout(benchmark::State& state) {
    std::size_t views = 0;
    tolvu::kiv_callback_suite_t suite;
    suite.add_view = [&views](const boost::any&, const tolvu::line_position_t&, tolvu::name_t,
                              const tolvu::array_t&, const std::string&, const std::string&) -> boost::any {
        ++views;
        return boost::any();
    };
    // The remaining callbacks have empty bodies: the parser still collects the arguments it passes
    // to them, but nothing is stored or evaluated.
    suite.add_cell = [](tolvu::kiv_callback_suite_t::cell_type_t, tolvu::name_t,
                        const tolvu::line_position_t&, const tolvu::array_t&, const std::string&,
                        const std::string&) {};
    suite.add_relation = [](const tolvu::line_position_t&, const tolvu::array_t&,
                            const tolvu::kiv_callback_suite_t::relation_t*,
                            const tolvu::kiv_callback_suite_t::relation_t*, const std::string&,
                            const std::string&) {};
    suite.add_interface = [](tolvu::name_t, bool, const tolvu::line_position_t&, const tolvu::array_t&,
                             const tolvu::line_position_t&, const tolvu::array_t&, const std::string&,
                             const std::string&) {};
    for (auto _ : state) {
        std::istringstream in(corpus());
        benchmark::DoNotOptimize(
            tolvu::parse_kiv_script(in, tolvu::line_position_t("bench"), boost::any(), suite));
    }
    set_bytes(state);
    // The view count adds up over all iterations, and kIsRate divides that total by the elapsed
    // time.
    state.counters["views/s"] = benchmark::Counter(double(views), benchmark::Counter::kIsRate);
}

// As creating a view does: a fresh layout sheet, parameters evaluated, layout keys read.
void parse_layout_into_sheet(benchmark::State& state) {
    for (auto _ : state) {
        // The sheet and machine are new in each iteration because the script adds its cells to the
        // sheet; a reused sheet would already hold cells of the same names. The sheet is declared
        // first, so it outlives the machine whose lookup refers to it.
        tolvu::sheet_t sheet;
        tolvu::virtual_machine_t machine;
        install_sheet_lookup(sheet);
        machine.set_variable_lookup(
            [&sheet](tolvu::name_t n) { return tolvu::kiv_variable_lookup(sheet, n); });
        // Stands in for widget creation: it reads the layout keys from the evaluated parameters
        // and returns an empty value, so no control is built.
        const tolvu::widget_factory_proc_t factory = [](const boost::any&, tolvu::name_t,
                                                        const tolvu::dictionary_t& parameters) -> boost::any {
            tolvu::layout_attributes_t attributes;
            tolvu::read_layout_parameters(attributes, parameters);
            benchmark::DoNotOptimize(attributes);
            return boost::any();
        };
        std::istringstream in(corpus());
        tolvu::parse_kiv_script(in, tolvu::line_position_t("bench"), boost::any(),
                                tolvu::make_kiv_callback_suite(factory, sheet, machine));
    }
    set_bytes(state);
}

// The four run from the least work to the most, so each result can be set against the one before
// it.
BENCHMARK(read_characters)->Unit(benchmark::kMillisecond);
BENCHMARK(lex_layout)->Unit(benchmark::kMillisecond);
BENCHMARK(parse_layout)->Unit(benchmark::kMillisecond);
BENCHMARK(parse_layout_into_sheet)->Unit(benchmark::kMillisecond);

} // namespace
