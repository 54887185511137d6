// Runs a property-model script without any user interface: reads the sheet, applies input
// values given as a tpx_cel dictionary, recalculates and prints the outputs and interface
// cells, the invariants and the contributing values, each value as tpx_cel text.
//
//   mirt_run [--inputs FILE] SHEET.mrt [INPUTS]
//
// Exit status: 0 when every invariant holds, 1 when one fails, 2 for a script, input or file
// error, 64 for wrong arguments.

#include <iostream>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "expression/stream_error.hpp"
#include "host_common.hpp"
#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"

namespace {

using namespace tolvu;
using namespace example_host;

const program_t mirt_run_program{
    "mirt_run",
    "Runs a property-model sheet without a user interface: sets the inputs, recalculates and\n"
    "prints every output and interface cell with its value as tpx_cel text, the state of every\n"
    "invariant and the contributing values. Paths are taken from the current folder.",
    {{"SHEET.mrt", false, "the property-model script"},
     {"INPUTS", true, "input values as a dictionary, e.g. '{width_pixels: 800}'"}},
    {{"--inputs", "FILE", "read the input dictionary from FILE instead"}},
    "exit status: 0 every invariant holds, 1 an invariant fails, 2 a script, input or file error,\n"
    "64 wrong arguments."};

struct cell_entry_t {
    name_t name;
    const char* kind;
    line_position_t position;
};

// A recalculation stopped by a bad cast: when an invariant's value is not a boolean, say which.
[[noreturn]] void report_failed_cast(sheet_t& sheet, const std::vector<cell_entry_t>& invariants) {
    for (const cell_entry_t& invariant : invariants) {
        any_regular_t value;
        try {
            value = sheet.lookup_variable(invariant.name);
        } catch (const std::exception&) {
            continue;
        }
        if (!value.holds<bool>())
            throw stream_error_t(std::string("Invariant ") + invariant.name.c_str() + " is " +
                                     kind_of(value) + ", not a boolean.",
                                 invariant.position);
    }
    throw;
}

void recalculate(sheet_t& sheet, const std::vector<cell_entry_t>& invariants) {
    try {
        sheet.recalculate();
    } catch (const std::bad_cast&) {
        report_failed_cast(sheet, invariants);
    }
}

int run(const command_line_t& command_line) {
    const std::string* inputs_file = command_line.option("--inputs");
    if (inputs_file && command_line.operands.size() > 1)
        throw usage_error("the inputs are given twice: as INPUTS and with --inputs");
    const source_text_t sheet_script = read_text_file(command_line.operands[0]);
    std::optional<source_text_t> inputs;
    if (inputs_file) inputs = read_text_file(*inputs_file);
    if (command_line.operands.size() > 1) inputs = text_argument("inputs", command_line.operands[1]);
    // Read before the sheet runs, so that a mistyped input is reported as such.
    const input_values_t input_values = inputs ? read_input_values(*inputs) : input_values_t{};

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
        if (type == mirt_callback_suite_t::output) shown.push_back({name, "output", p});
        if (type == mirt_callback_suite_t::invariant) invariants.push_back({name, "invariant", p});
    };
    auto add_interface = suite.add_interface;
    suite.add_interface = [&, add_interface](name_t name, bool linked, const line_position_t& ip,
                                             const array_t& i, const line_position_t& dp, const array_t& d,
                                             const std::string& brief, const std::string& detailed) {
        add_interface(name, linked, ip, i, dp, d, brief, detailed);
        shown.push_back({name, "interface", ip});
    };
    suite.add_external = [](name_t, const line_position_t&, const std::string&, const std::string&) {};

    prime_sheet(sheet, sheet_script, suite, input_values, [&] { recalculate(sheet, invariants); });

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
                  << "): " << tpx_cel_text(value, "    ") << "\n";
    }
    std::cout << "invariants:\n";
    for (const cell_entry_t& cell : invariants) {
        any_regular_t value;
        connections.push_back(
            sheet.monitor_cell_value(cell.name, [&](const any_regular_t& v) { value = v; }));
        const bool holds = value.cast<bool>();
        valid = valid && holds;
        std::cout << "    " << cell.name.c_str() << ": " << (holds ? "holds" : "fails") << "\n";
    }
    std::cout << "contributing: " << tpx_cel_text(any_regular_t(sheet.contributing_to_outputs())) << "\n";
    for (auto& c : connections) c.disconnect();
    return valid ? exit_success : exit_invalid;
}

} // namespace

int main(int argc, char** argv) {
    return run_host(mirt_run_program, argc, argv, run, std::cout, std::cerr);
}
