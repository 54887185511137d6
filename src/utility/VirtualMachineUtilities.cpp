/*
 * Turns values into tpx_cel text or postfix tokens and runs such text or tokens back into values.
 * Text goes through the expression parser into a token array, which one shared virtual machine
 * evaluates; in the other direction a value is flattened into tokens recursively or written by the
 * tpx_cel writer. The evaluating functions catch exceptions and answer with the empty value,
 * whereas writer failures reach the caller. Since the machine is shared, each successful
 * evaluation must take its own values off the stack again.
 */
#include "utility/VirtualMachineUtilities.hpp"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>
#include <sstream>
#include <vector>

#include "expression/lexer.hpp"
#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "values/tpx_cel.hpp"

namespace qirmirtkiv {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::string_t;

namespace {

tolvu::virtual_machine_t& utility_machine() {
    // Built on the first call and kept until the process ends, so callers share one stack; its
    // depth on entry must not be assumed to be zero.
    static tolvu::virtual_machine_t machine;
    return machine;
}

// The tokens of the first expression of text.
array_t parse_expression(const string_t& text, const char* stream_name) {
    std::istringstream in(text.str());
    tolvu::expression_parser_t parser(in, tolvu::line_position_t(stream_name, 0));
    array_t tokens;
    parser.require_expression(tokens);
    return tokens;
}

string_t tpx_cel_text(const any_regular_t& value) {
    std::ostringstream os;
    tolvu::write_tpx_cel(os, value);
    return string_t(os.str());
}

void append_tokens(array_t& out, const any_regular_t& value) {
    if (value.holds<array_t>()) {
        const array_t& elements = value.cast<array_t>();
        // Operands come before their count and operator. For example [1, [2, 3]] becomes 1, 2, 3,
        // 2, .array, 2, .array: the inner array closes itself first and then counts as one element
        // of the outer one.
        for (const any_regular_t& element : elements) append_tokens(out, element);
        out.push_back(any_regular_t(static_cast<std::int32_t>(elements.size())));
        out.push_back(any_regular_t(tolvu::token_names::array_k));
    } else if (value.holds<dictionary_t>()) {
        const dictionary_t& entries = value.cast<dictionary_t>();
        // A hash map iterates in an order that depends on its inserts and erases. Sorting by key
        // makes equal dictionaries give the same key order, and sorting pointers avoids copying
        // the entries.
        std::vector<const dictionary_t::value_type*> sorted;
        sorted.reserve(entries.size());
        for (const dictionary_t::value_type& entry : entries) sorted.push_back(&entry);
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto* a, const auto* b) { return a->first < b->first; });
        for (const dictionary_t::value_type* entry : sorted) {
            out.push_back(any_regular_t(entry->first));
            append_tokens(out, entry->second);
        }
        out.push_back(any_regular_t(static_cast<std::int32_t>(entries.size())));
        out.push_back(any_regular_t(tolvu::token_names::dictionary_k));
    } else {
        out.push_back(value);
    }
}

} // namespace

any_regular_t evaluate_serialization(const string_t& text) {
    try {
        // evaluate_token_stream handles its own exceptions, so the catch here serves the parsing
        // step.
        return evaluate_token_stream(parse_expression(text, "evaluate_serialization"));
    } catch (...) {
        return any_regular_t();
    }
}

any_regular_t evaluate_token_stream(const array_t& tokens) {
    if (tokens.empty()) return any_regular_t();
    try {
        tolvu::virtual_machine_t& machine = utility_machine();
        // The depth to return to: if it is 0 and the tokens push three values, the last one is the
        // result and all three are popped.
        const std::size_t before = machine.size();
        machine.evaluate(tokens);
        any_regular_t result = machine.back();
        // An array that pushes several values leaves them all; none may stay on the shared machine.
        while (machine.size() > before) machine.pop_back();
        return result;
    } catch (...) {
        return any_regular_t();
    }
}

array_t tokenize_regular(const any_regular_t& value) {
    array_t result;
    append_tokens(result, value);
    return result;
}

any_regular_t tokenize_serialization(const array_t& arguments) {
    if (arguments.empty()) return any_regular_t(array_t());

    const any_regular_t& first = arguments[0];
    const bool text_given = first.holds<string_t>() && !first.cast<string_t>().empty();
    // Runs outside the try block, so a failure to write the value is thrown to the caller, while a
    // parse failure below gives an empty array.
    const string_t text = text_given ? first.cast<string_t>() : tpx_cel_text(first);

    array_t tokens;
    try {
        tokens = parse_expression(text, "tokenize_serialization");
    } catch (...) {
        return any_regular_t(array_t());
    }
    if (tokens.size() != 1) return any_regular_t(std::move(tokens));

    bool as_array = false;
    // This cast leaves as_array false when the second argument does not hold a bool, so a number
    // there does not request an array.
    if (arguments.size() > 1) arguments[1].cast(as_array);
    if (as_array) return any_regular_t(std::move(tokens));
    return tokens[0];
}

string_t serialize_regular(const any_regular_t& value) {
    if (value.holds<string_t>()) return value.cast<string_t>();
    return tpx_cel_text(value);
}

any_regular_t merge_dictionary_set(const array_t& dictionaries) {
    dictionary_t accumulated;
    try {
        // The cast throws for an element that is not a dictionary before the assignment takes
        // place, so accumulated still holds the merge of the earlier ones.
        for (const any_regular_t& element : dictionaries)
            accumulated = tolvu::merge_dictionaries(element.cast<dictionary_t>(), accumulated);
    } catch (...) {
        // The fixed line number is part of the warning's known text and kept as it is on purpose.
        std::cerr << __FILE__ ":117: WARNING: merge_dictionary_set: Merge incomplete!" << std::endl;
    }
    return any_regular_t(dictionary_t(accumulated));
}

bool has_key(const dictionary_t& dictionary, name_t key) {
    return !dictionary.empty() && dictionary.find(key) != dictionary.end();
}

string_t name_to_string(name_t name) {
    return string_t(name.c_str());
}

name_t string_to_name(const string_t& text) {
    if (text.empty()) return name_t();
    return name_t(text.c_str());
}

double default_minimum() {
    return std::numeric_limits<double>::min();
}

double default_maximum() {
    return std::numeric_limits<double>::max();
}

namespace utility {

qircore::UTF8String generate_label_identifier(const qircore::UTF8String& text) {
    static constexpr unsigned char suffix[] = {'_', 'l', 'a', 'b', 'e', 'l'};
    qircore::UTF8String result;
    // The suffix array has no terminating NUL, so its sizeof is 6, exactly the bytes appended.
    result.reserve(text.size() + sizeof suffix);
    result.append(text).append(suffix, sizeof suffix);
    return result;
}

} // namespace utility

} // namespace qirmirtkiv
