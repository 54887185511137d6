// Runs a property-model script without any user interface: reads the sheet, applies input
// values given as a tpx_cel dictionary, recalculates and prints the outputs and interface
// cells, the invariants and the contributing values.
//
//   mirt_run SHEET.mrt [INPUTS]          INPUTS: a dictionary text, e.g. "{width_pixels: 800}"
//   mirt_run SHEET.mrt --inputs FILE     the dictionary read from FILE
//
// Exit status: 0 when every invariant holds, 1 when one fails, 2 for a script or input error,
// 64 for wrong arguments.

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"
#include "utility/VirtualMachineUtilities.hpp"
#include "values/dictionary.hpp"

namespace {

using namespace tolvu;

struct usage_error {};

// A script held in memory, with the procedure that error reports use to show its lines.
struct script_t {
    std::string name;
    std::string text;

    line_position_t start() const {
        auto copy = text;
        // Stream positions count from 1; a line start p names the byte at index p - 1.
        auto proc = std::make_shared<getline_proc_t>([copy](name_t, std::streampos start) {
            std::size_t from = std::streamoff(start) > 0 ? std::size_t(std::streamoff(start) - 1) : 0;
            if (from > copy.size()) return std::string("<<< buffer not big enough >>>");
            std::size_t end = copy.find('\n', from);
            return copy.substr(from, end == std::string::npos ? std::string::npos : end - from);
        });
        return make_line_position(name_t(name.c_str()), proc, 1, 0, -1);
    }
};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// tpx_cel text of a value; the lines after the first are indented to sit under the entry.
std::string text_of(const any_regular_t& value, const char* indent = "    ") {
    std::string text = qirmirtkiv::serialize_regular(value).str(), result;
    for (char c : text) {
        result += c;
        if (c == '\n') result += indent;
    }
    return result;
}

// The input dictionary: one expression evaluated without variables.
dictionary_t read_inputs(const script_t& inputs) {
    std::istringstream in(inputs.text);
    expression_parser_t parser(in, inputs.start());
    array_t tokens;
    parser.require_expression(tokens);
    parser.require_token(token_names::eof_k);
    virtual_machine_t machine;
    machine.evaluate(tokens);
    dictionary_t result;
    if (!machine.back().cast(result)) throw std::runtime_error("the inputs must be a dictionary");
    return result;
}

struct cell_entry_t {
    name_t name;
    const char* kind;
};

int run(int argc, char** argv) {
    if (argc < 2 || argc > 4) throw usage_error();
    script_t sheet_script{argv[1], read_file(argv[1])};
    script_t inputs{"inputs", ""};
    if (argc == 3) inputs.text = argv[2];
    if (argc == 4) {
        if (std::string(argv[2]) != "--inputs") throw usage_error();
        inputs = {argv[3], read_file(argv[3])};
    }

    sheet_t sheet;
    install_sheet_lookup(sheet);

    // The sheet's own suite, plus a record of the cells worth printing, in text order.
    std::vector<cell_entry_t> shown, invariants;
    mirt_callback_suite_t suite = make_mirt_callback_suite(sheet);
    auto add_cell = suite.add_cell;
    suite.add_cell = [&, add_cell](mirt_callback_suite_t::cell_type_t type, name_t name,
                                   const line_position_t& p, const array_t& e, const std::string& brief,
                                   const std::string& detailed) {
        add_cell(type, name, p, e, brief, detailed);
        if (type == mirt_callback_suite_t::output) shown.push_back({name, "output"});
        if (type == mirt_callback_suite_t::invariant) invariants.push_back({name, "invariant"});
    };
    auto add_interface = suite.add_interface;
    suite.add_interface = [&, add_interface](name_t name, bool linked, const line_position_t& ip,
                                             const array_t& i, const line_position_t& dp, const array_t& d,
                                             const std::string& brief, const std::string& detailed) {
        add_interface(name, linked, ip, i, dp, d, brief, detailed);
        shown.push_back({name, "interface"});
    };
    suite.add_external = [](name_t, const line_position_t&, const std::string&, const std::string&) {};

    std::istringstream in(sheet_script.text);
    parse_mirt_script(in, sheet_script.start(), suite);

    sheet.recalculate();
    if (!inputs.text.empty()) {
        sheet.set_input_cells(read_inputs(inputs));
        sheet.recalculate();
    }

    bool valid = true;
    std::vector<boost::signals2::connection> connections;
    std::cout << "cells:\n";
    for (const cell_entry_t& cell : shown) {
        any_regular_t value;
        bool holds = true;
        connections.push_back(
            sheet.monitor_cell_value(cell.name, [&](const any_regular_t& v) { value = v; }));
        connections.push_back(sheet.monitor_invariant_state(cell.name, [&](bool state) { holds = state; }));
        std::cout << "    " << cell.name.c_str() << " (" << cell.kind << (holds ? "" : ", invalid")
                  << "): " << text_of(value) << "\n";
    }
    std::cout << "invariants:\n";
    for (const cell_entry_t& cell : invariants) {
        any_regular_t value;
        connections.push_back(
            sheet.monitor_cell_value(cell.name, [&](const any_regular_t& v) { value = v; }));
        bool holds = false;
        value.cast(holds);
        valid = valid && holds;
        std::cout << "    " << cell.name.c_str() << ": " << (holds ? "holds" : "fails") << "\n";
    }
    std::cout << "contributing: " << text_of(any_regular_t(sheet.contributing_to_outputs()), "") << "\n";
    for (auto& c : connections) c.disconnect();
    return valid ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const usage_error&) {
        std::cerr << "usage: mirt_run SHEET.mrt [INPUTS | --inputs FILE]\n";
        return 64;
    } catch (const stream_error_t& error) {
        std::cerr << stream_error_report(error);
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "error: " << error.what() << "\n";
        return 2;
    }
}
