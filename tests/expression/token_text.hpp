#pragma once

// Compact texts of values, tokens and token arrays for table-driven tests.

#include <charconv>
#include <sstream>
#include <string>
#include <system_error>

#include "expression/stream_error.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/string.hpp"

namespace tolvu::test {

/// Numbers in their shortest exact form (31, 1.2, 1e+300), operator names (".add") bare and other
/// names as name literals ("@width"), strings in
/// double quotes, bools, "empty", arrays as "[ a b ]" (the empty one "[ ]"), dictionaries as
/// "{ k: v }" in iteration order (the empty one "{ }").
inline std::string value_text(const any_regular_t& value) {
    double number;
    if (value.cast(number)) {
        char buffer[64];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
        return error == std::errc() ? std::string(buffer, end) : std::string("?");
    }
    name_t name;
    if (value.cast(name)) return (name.c_str()[0] == '.' ? "" : "@") + std::string(name.c_str());
    string_t text;
    if (value.cast(text)) return "\"" + std::string(text.c_str()) + "\"";
    bool flag;
    if (value.cast(flag)) return flag ? "true" : "false";
    if (value.holds<empty_t>()) return "empty";
    if (value.holds<array_t>()) {
        std::string result = "[";
        for (const any_regular_t& element : value.cast<array_t>()) result += " " + value_text(element);
        return result + " ]";
    }
    if (value.holds<dictionary_t>()) {
        std::string result = "{";
        for (const auto& entry : value.cast<dictionary_t>())
            result += " " + std::string(entry.first.c_str()) + ": " + value_text(entry.second);
        return result + " }";
    }
    return "?";
}

/// The elements of a token array separated by spaces; deferred arrays as "[ ... ]".
inline std::string tokens_text(const array_t& tokens) {
    std::string result;
    for (const any_regular_t& element : tokens) {
        if (!result.empty()) result += ' ';
        result += value_text(element);
    }
    return result;
}

/// "line:offset" of a position (offset from the line start), or "-" when no point is set.
inline std::string position_text(const line_position_t& p) {
    if (p.position == std::streampos(-1)) return "-";
    return std::to_string(p.line_number) + ":" + std::to_string(std::streamoff(p.position - p.line_start));
}

} // namespace tolvu::test
