// Parses arbitrary text as a sequence of expressions and runs each token array on a fresh machine.
// Parse errors must be `stream_error_t`; evaluation errors must be the machine's documented kinds
// (logic, runtime and cast errors). Anything else escapes and counts as a crash, as does a
// successful evaluation that leaves no value.
//
// The first byte picks the keyword table (none, Mirt, Kiv); the rest is the script text.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "expression/lexer.hpp"
#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "values/any_regular.hpp"

namespace {

namespace tn = tolvu::token_names;

void evaluate(const tolvu::array_t& tokens) {
    tolvu::virtual_machine_t machine;
    machine.set_variable_lookup([](tolvu::name_t name) {
        // Short names are numbers, long ones strings, so operators meet both.
        const std::string text = name.c_str();
        if (text.size() < 3) return tolvu::any_regular_t(double(text.size()));
        return tolvu::any_regular_t(text);
    });
    try {
        machine.evaluate(tokens);
    } catch (const std::logic_error&) {
        return;
    } catch (const std::runtime_error&) {
        return;
    } catch (const std::bad_cast&) {
        return;
    }
    // A parsed expression that evaluates leaves exactly its value.
    machine.back();
    machine.pop_back();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    tolvu::expression_parser_t parser(in, tolvu::line_position_t("fuzz", 0));
    switch (data[0] % 3) {
    case 1:
        parser.set_keyword_extension_lookup(&tolvu::is_mirt_keyword);
        break;
    case 2:
        parser.set_keyword_extension_lookup(&tolvu::is_kiv_keyword);
        break;
    default:
        break;
    }
    try {
        for (int count = 0; count < 64; ++count) {
            tolvu::string_t comment;
            while (parser.is_lead_comment(comment) || parser.is_trail_comment(comment)) {
            }
            if (parser.is_token(tn::eof_k)) break;
            tolvu::array_t tokens;
            parser.require_expression(tokens);
            evaluate(tokens);
            if (!parser.is_token(tn::semicolon_k)) parser.is_token(tn::comma_k);
        }
    } catch (const tolvu::stream_error_t& error) {
        // The report must be buildable for every error position.
        (void)tolvu::stream_error_report(error);
    }
    return 0;
}
