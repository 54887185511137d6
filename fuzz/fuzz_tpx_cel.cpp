// Reads arbitrary text as a tpx_cel value the way evaluate_serialization does (first expression,
// evaluated on a machine without lookups). Every value it yields must write as tpx_cel text that
// reads back equal, and the tokens of tokenize_regular must rebuild it.
//
// Equality holds exactly except where the format itself loses information: values holding NaN or
// an infinity are skipped (their text does not read back), numbers below 1 in magnitude may move by
// what 16 decimals cannot hold (at most half a unit of the 16th decimal plus half a unit of the
// double read back), and values nested to within two levels of the parser's limit are skipped
// (the text may need one level more than the input did, for a prefix minus or xml_unescape).
// A second round must then reproduce the first exactly, value and text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include "expression/lexer.hpp"
#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "utility/VirtualMachineUtilities.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/tpx_cel.hpp"

namespace {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::string_t;

[[noreturn]] void fail(const char* what, const std::string& input, const std::string& text) {
    std::fprintf(stderr, "fuzz_tpx_cel: %s\n--- input:\n%s\n--- text:\n%s\n", what, input.c_str(),
                 text.c_str());
    std::abort();
}

std::string text_of(const any_regular_t& value) {
    std::ostringstream os;
    tolvu::write_tpx_cel(os, value);
    return os.str();
}

// Reads text as the serialization of one value; the whole text must be that value.
any_regular_t read(const std::string& text) {
    std::istringstream in(text);
    tolvu::expression_parser_t parser(in, tolvu::line_position_t("fuzz_tpx_cel", 0));
    array_t tokens;
    parser.require_expression(tokens);
    if (!parser.is_token(tolvu::token_names::eof_k)) throw std::runtime_error("text after the value");
    tolvu::virtual_machine_t machine;
    machine.evaluate(tokens);
    any_regular_t result = machine.back();
    machine.pop_back();
    return result;
}

// Whether every part of the value reads back: finite numbers, nesting well inside the limit.
bool readable(const any_regular_t& value, std::size_t depth) {
    if (value.holds<double>()) return std::isfinite(value.cast<double>());
    if (value.holds<array_t>() || value.holds<dictionary_t>()) {
        if (depth + 2 >= tolvu::expression_parser_t::max_nesting_depth) return false;
        if (value.holds<array_t>()) {
            for (const any_regular_t& element : value.cast<array_t>())
                if (!readable(element, depth + 1)) return false;
        } else {
            for (const auto& entry : value.cast<dictionary_t>())
                if (!readable(entry.second, depth + 1)) return false;
        }
    }
    return true;
}

// Equality, with numbers below 1 in magnitude allowed to move by what 16 decimals lose.
bool close(const any_regular_t& a, const any_regular_t& b) {
    if (!(a.type_info() == b.type_info())) return false;
    if (a.holds<double>()) {
        const double x = a.cast<double>();
        const double y = b.cast<double>();
        return x == y || (std::fabs(x) < 1.0 && std::fabs(x - y) <= 1.2e-16);
    }
    if (a.holds<array_t>()) {
        const array_t& x = a.cast<array_t>();
        const array_t& y = b.cast<array_t>();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i != x.size(); ++i)
            if (!close(x[i], y[i])) return false;
        return true;
    }
    if (a.holds<dictionary_t>()) {
        const dictionary_t& x = a.cast<dictionary_t>();
        const dictionary_t& y = b.cast<dictionary_t>();
        if (x.size() != y.size()) return false;
        for (const auto& entry : x) {
            const auto found = y.find(entry.first);
            if (found == y.end() || !close(entry.second, found->second)) return false;
        }
        return true;
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const any_regular_t value = qirmirtkiv::evaluate_serialization(string_t(input));
    if (!readable(value, 0)) return 0;

    // Tokens rebuild the value exactly.
    if (!(qirmirtkiv::evaluate_token_stream(qirmirtkiv::tokenize_regular(value)) == value))
        fail("tokenize_regular does not rebuild the value", input, text_of(value));

    // Writing never fails for a value read from text.
    std::string first;
    try {
        first = text_of(value);
    } catch (const std::exception& e) {
        fail(e.what(), input, "");
    }

    any_regular_t back;
    try {
        back = read(first);
    } catch (const std::exception& e) {
        fail(e.what(), input, first);
    }
    if (!close(value, back)) fail("the text reads back as another value", input, first);
    if (!(qirmirtkiv::evaluate_serialization(string_t(first)) == back))
        fail("evaluate_serialization disagrees", input, first);

    // The second round is a fixed point.
    const std::string second = text_of(back);
    any_regular_t again;
    try {
        again = read(second);
    } catch (const std::exception& e) {
        fail(e.what(), input, second);
    }
    if (!(again == back)) fail("the second round changes the value", input, second);
    if (text_of(again) != second) fail("the second round changes the text", input, second);
    return 0;
}
