#pragma once

#include <iosfwd>

#include <boost/any.hpp>

#include "expression/stream_error.hpp"
#include "layout/kiv_callback_suite.hpp"
#include "values/export.hpp"

namespace tolvu {

/*
    Parses one Kiv layout from `in` and reports it to `callbacks` in text order; builds nothing.

        layout      = [lead] "layout" identifier "{" { section } "view" view "}" [trail]
        section     = ("interface" | "constant" | "logic") ":" { [lead] declaration }
        interface   = ["unlink"] identifier [":" expression] ["<==" expression] ";" [trail]
        constant    = identifier ":" expression ";" [trail]
        logic       = identifier "<==" expression ";" [trail] | relate
        relate      = ["when" "(" expression ")"] "relate" "{" relation relation { relation } "}" [trail]
        relation    = [lead] identifier { "," identifier } "<==" expression ";" [trail]
        view        = [lead] identifier "(" [named arguments] ")" (";" [trail] | [trail] "{" { view } "}")

    The eight words "constant", "interface", "layout", "logic", "relate", "unlink", "view" and
    "when" are keywords and never identifiers. A section ends at the first text that does not start
    one of its declarations; a lead comment read before it is dropped.

    Callbacks: add_interface (linked false after "unlink"; absent parts give an empty position and
    token array), add_cell (constant 0 at the initializer, logic 1 at the define expression),
    add_relation (at the "when" condition, else at the token after "relate"; relations in text
    order, each at its expression), finalize once after the sections (skipped when empty), then
    add_view for every view after its ")", ";" and trail comment and before its nested views, at
    the position of its name, with its named-argument token array (empty parentheses give a token
    array holding one empty dictionary). `parent` is the parent of the top view; every nested view
    gets the result of its enclosing view's add_view. Nesting depth is bounded by memory only.

    Returns the position of the next token after the layout (lexing it: a lexer error there
    raises). `position` names the script and carries the line-reading procedure of error texts.

    Errors are stream_error_t at the lexer's current position: "layout specifier required",
    "view definition required", "initializer required", "define_expression required",
    "relate required", "minimum two relate_expression required", "identifier required" (after a ","
    of a relation), the expected-token errors of missing tokens (also a missing name after
    "unlink"), "Expression required." and the expression and lexer errors. A std::exception
    leaving add_view is raised again as stream_error_t(error, view position): its message and
    positions kept, the view's position appended. Exceptions of the other callbacks pass
    unchanged. What the callbacks did before an error stays done.
*/
QMK_EXPORT line_position_t parse_kiv_script(std::istream& in, const line_position_t& position,
                                            const boost::any& parent, const kiv_callback_suite_t& callbacks);

} // namespace tolvu
