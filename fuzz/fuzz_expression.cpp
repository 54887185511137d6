// Parses arbitrary text as a sequence of expressions and runs each token array on a fresh machine,
// interpreted and through its translated form. Parse errors must be `stream_error_t`; evaluation
// errors must be the machine's documented kinds (logic, runtime and cast errors). Anything else
// escapes and counts as a crash, as does a successful evaluation that leaves no value and a
// translated form whose value or error differs from the interpreter's.
//
// The first byte picks the keyword table (none, Mirt, Kiv); the rest is the script text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "expression/compiled_expression.hpp"
#include "expression/lexer.hpp"
#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "values/any_regular.hpp"

namespace {

namespace tn = tolvu::token_names;

// "value" with the value's equality witness, or the error's type and text.
template <typename Expression>
std::string outcome(const Expression& expression, tolvu::any_regular_t& value) {
    tolvu::virtual_machine_t machine;
    machine.set_variable_lookup([](tolvu::name_t name) {
        // Short names are numbers, long ones strings, so operators meet both.
        const std::string text = name.c_str();
        if (text.size() < 3) return tolvu::any_regular_t(double(text.size()));
        return tolvu::any_regular_t(text);
    });
    try {
        machine.evaluate(expression);
    } catch (const std::logic_error& e) {
        return std::string("logic ") + e.what();
    } catch (const std::runtime_error& e) {
        return std::string("runtime ") + e.what();
    } catch (const std::bad_cast& e) {
        return std::string("cast ") + e.what();
    }
    // A parsed expression that evaluates leaves exactly its value.
    value = machine.back();
    machine.pop_back();
    if (machine.size() != 0) std::abort();
    return "value";
}

void evaluate(const tolvu::array_t& tokens) {
    tolvu::any_regular_t interpreted, translated;
    const std::string a = outcome(tokens, interpreted);
    const std::string b = outcome(tolvu::compiled_expression_t(tokens), translated);
    if (a != b) std::abort();
    // NaN is the one value unequal to itself.
    if (a == "value" && !(interpreted == translated) && interpreted == interpreted) std::abort();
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
