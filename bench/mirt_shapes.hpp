#pragma once

// The sheets of the property-model benchmarks, written as Mirt text, and the hand-written C++ that
// computes the same formulas.
//
// Shapes: a chain (each output adds one to the one before), a fan-out (every output reads the
// one input) and relate-heavy (pairs of interface cells kept in step by relate clauses; an
// interface cell counts twice, as the sheet gives it two positions).

#include <sstream>
#include <string>
#include <vector>

#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"

namespace mirt_shapes {

using namespace tolvu;

enum shape_t { chain = 0, fan_out = 1, relate_heavy = 2 };

inline std::string mirt_text(shape_t shape, int cells) {
    std::ostringstream s;
    s << "sheet bench {\n";
    switch (shape) {
    case chain:
        s << "input: x: 1;\noutput:\n c1 <== x + 1;\n";
        for (int i = 2; i < cells; ++i) s << " c" << i << " <== c" << i - 1 << " + 1;\n";
        break;
    case fan_out:
        s << "input: x: 1;\noutput:\n";
        for (int i = 1; i < cells; ++i) s << " f" << i << " <== x * " << i << " + 1;\n";
        break;
    case relate_heavy:
        // An interface cell takes two positions (its input and output halves).
        s << "interface:\n";
        for (int i = 0; i < cells / 4; ++i) s << " a" << i << ": 1; b" << i << ": 2;\n";
        s << "logic:\n";
        for (int i = 0; i < cells / 4; ++i)
            s << " relate { a" << i << " <== b" << i << " / 2; b" << i << " <== a" << i << " * 2; }\n";
        break;
    }
    s << "}\n";
    return s.str();
}

// The same formulas without the sheet: one pass over plain doubles.
inline double hand_written(shape_t shape, int cells, double x, std::vector<double>& out) {
    if (shape == relate_heavy) cells /= 2; // one value per interface cell
    out.resize(std::size_t(cells));
    switch (shape) {
    case chain:
        out[0] = x;
        for (int i = 1; i < cells; ++i) out[std::size_t(i)] = out[std::size_t(i - 1)] + 1;
        break;
    case fan_out:
        for (int i = 1; i < cells; ++i) out[std::size_t(i)] = x * i + 1;
        break;
    case relate_heavy:
        // The first pair was set through a; the others keep their b.
        out[0] = x, out[1] = x * 2;
        for (int i = 2; i + 1 < cells; i += 2) out[std::size_t(i)] = 1, out[std::size_t(i + 1)] = 2;
        break;
    }
    return out.back();
}

inline name_t input_of(shape_t shape) {
    return shape == relate_heavy ? name_t("a0") : name_t("x");
}

struct sheet_fixture_t {
    sheet_t sheet;
    explicit sheet_fixture_t(const std::string& text) {
        install_sheet_lookup(sheet);
        std::istringstream in(text);
        parse_mirt_script(in, line_position_t("bench"), make_mirt_callback_suite(sheet));
        sheet.recalculate();
    }
};

} // namespace mirt_shapes
