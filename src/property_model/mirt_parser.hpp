#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include <boost/function.hpp>

#include "expression/stream_error.hpp"
#include "property_model/sheet.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"
#include "values/string.hpp"
#include "values/vector.hpp"

namespace tolvu {

class external_model_t;

/*
    The output interface of the property-model parser: one callback per declaration, called in
    text order as soon as the declaration (up to its trailing comment) has been read. Any member
    may be empty; calling an empty one raises boost::bad_function_call.

    `brief` is the line comment after a declaration, `detailed` the block comment before it
    (empty when absent).
*/
struct QMK_EXPORT mirt_callback_suite_t {
    // Type codes of add_cell.
    enum cell_type_t { input = 0, output = 1, constant = 2, logic = 3, invariant = 4 };

    // One relation of a relate clause.
    struct relation_t {
        std::vector<name_t> names; // cells it computes, in text order, duplicates kept
        line_position_t position;  // first token of its expression
        array_t expression;        // its token array
        string_t detailed;         // block comment before it
        string_t brief;            // line comment after its semicolon
    };

    using add_cell_proc_t = boost::function<void(cell_type_t type, name_t name,
                                                 const line_position_t& position, const array_t& expression,
                                                 const std::string& brief, const std::string& detailed)>;
    using add_relation_proc_t = boost::function<void(
        const line_position_t& position, const array_t& conditional, const relation_t* first,
        const relation_t* last, const std::string& brief, const std::string& detailed)>;
    using add_interface_proc_t = boost::function<void(
        name_t name, bool linked, const line_position_t& initializer_position, const array_t& initializer,
        const line_position_t& define_position, const array_t& define_expression, const std::string& brief,
        const std::string& detailed)>;
    using add_external_proc_t = boost::function<void(name_t name, const line_position_t& position,
                                                     const std::string& brief, const std::string& detailed)>;

    add_cell_proc_t add_cell;
    add_relation_proc_t add_relation;
    add_interface_proc_t add_interface;
    add_external_proc_t add_external;
};

/// A suite that fills `sheet` (held by reference; it must outlive the suite and every parse).
/// Comments are dropped; `add_external` stays empty.
QMK_EXPORT mirt_callback_suite_t make_mirt_callback_suite(sheet_t& sheet);
/// The same, with external cells added to `model` (held by reference).
QMK_EXPORT mirt_callback_suite_t make_mirt_callback_suite(sheet_t& sheet, external_model_t& model);

/// Parses the whole script from `in`, reporting to a copy of `callbacks`.
QMK_EXPORT void parse_mirt_script(std::istream& in, const line_position_t& position,
                                  const mirt_callback_suite_t& callbacks);

/// The token array of the one expression at the start of `text` (stream name "expression",
/// line 1, property-model keywords). "Expression required." when there is none; text after
/// the expression is ignored.
QMK_EXPORT array_t parse_mirt_expression(const std::string& text);

} // namespace tolvu
