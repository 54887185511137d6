#pragma once

#include <string>
#include <vector>

#include <boost/any.hpp>
#include <boost/function.hpp>

#include "expression/stream_error.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace tolvu {

class sheet_t;
class virtual_machine_t;

/*
    The output interface of the Kiv parser: five callbacks, called in text order (see
    parse_kiv_script). Any member may be empty; calling an empty one raises
    boost::bad_function_call "call to empty boost::function", except `finalize`, which the parser
    skips when empty.

    `brief` is the line comment after a definition, `detailed` the block comment before it (empty
    when absent). View positions are opaque `boost::any` values: the parent handed to `add_view`
    is the parser's parent argument for the top view, else the result of the enclosing view's call.
*/
struct QMK_EXPORT kiv_callback_suite_t {
    // Type codes of add_cell.
    enum cell_type_t { constant = 0, logic = 1 };

    // One relate expression of a relate clause.
    struct relation_t {
        std::vector<name_t> names; // cells it binds, in text order, duplicates kept
        line_position_t position;  // first token of its expression
        array_t expression;        // its token array
        std::string detailed;      // block comment before it
        std::string brief;         // line comment after its semicolon
    };

    using add_view_proc_t = boost::function<boost::any(
        const boost::any& parent, const line_position_t& position, name_t name, const array_t& parameters,
        const std::string& brief, const std::string& detailed)>;
    using add_cell_proc_t = boost::function<void(cell_type_t type, name_t name,
                                                 const line_position_t& position, const array_t& expression,
                                                 const std::string& brief, const std::string& detailed)>;
    using finalize_proc_t = boost::function<void()>;
    using add_relation_proc_t = boost::function<void(
        const line_position_t& position, const array_t& conditional, const relation_t* first,
        const relation_t* last, const std::string& brief, const std::string& detailed)>;
    using add_interface_proc_t = boost::function<void(
        name_t name, bool linked, const line_position_t& initializer_position, const array_t& initializer,
        const line_position_t& define_position, const array_t& define_expression, const std::string& brief,
        const std::string& detailed)>;

    add_view_proc_t add_view;           // each view definition, before its nested views
    add_cell_proc_t add_cell;           // constant and logic declarations
    finalize_proc_t finalize;           // once, after the cell sections, before the first view
    add_relation_proc_t add_relation;   // relate clauses
    add_interface_proc_t add_interface; // interface declarations
};

/// Makes a view: (parent position, view name, evaluated parameters) -> the new view's position.
using widget_factory_proc_t =
    boost::function<boost::any(const boost::any& parent, name_t view_name, const dictionary_t& parameters)>;

/*
    A suite that builds one view: view definitions go to `factory` with their parameter token
    array evaluated on `machine` (it must leave a dictionary_t, else bad_cast; the value is taken
    off the machine's stack either way); constants and logic cells, relate clauses and interfaces
    go to `layout_sheet`'s adders; finalize recalculates `layout_sheet`. Comments and view
    positions are not passed on. The errors of the factory, the machine and the sheet pass
    unchanged.

    `layout_sheet` and `machine` are held by reference and must outlive the suite; the caller
    installs the machine's variable lookup (typically kiv_variable_lookup over `layout_sheet`).
    Builds the layout name tables on first use.
*/
QMK_EXPORT kiv_callback_suite_t make_kiv_callback_suite(const widget_factory_proc_t& factory,
                                                        sheet_t& layout_sheet, virtual_machine_t& machine);

} // namespace tolvu
