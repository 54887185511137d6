#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "expression/parser.hpp"
#include "expression/stream_error.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace tolvu {

/*
    The declaration rules that the property-model and the layout grammars share: comments that
    travel with a declaration, cells with an initializer or a define expression, interface cells
    and relate clauses. Each test returns false and consumes nothing when its rule does not start
    here; a missing part after that raises stream_error_t at the token where it was expected
    ("initializer required", "define_expression required", "relate required",
    "minimum two relate_expression required", "identifier required", expected-token errors).
*/
class declaration_parser_t : public expression_parser_t {
protected:
    using expression_parser_t::expression_parser_t;

    struct interface_t {
        name_t name;
        bool linked = true;
        line_position_t initializer_position; // default when there is no initializer
        array_t initializer;
        line_position_t define_position; // default when there is no define expression
        array_t define_expression;
        std::string brief;
    };

    struct relation_t {
        std::vector<name_t> names; // text order, duplicates kept
        line_position_t position;  // first token of the expression
        array_t expression;
        std::string detailed; // block comment before it
        std::string brief;    // line comment after its semicolon
    };

    struct relate_clause_t {
        line_position_t position; // the condition's first token, else the token after "relate"
        array_t conditional;      // empty without a "when" part
        std::vector<relation_t> relations;
        std::string brief;
    };

    /// The text of a block comment here, or "" (nothing consumed) when there is none.
    std::string lead_comment();
    /// The same, stored into `text`.
    void lead_comment(std::string& text);
    /// The text of a line comment here, or "".
    std::string trail_comment();

    /// "<==" expression; the position is the expression's first token.
    void require_define_expression(line_position_t& position, array_t& expression);

    /// identifier ":" expression ";" [trail]
    bool is_initialized_cell(name_t& name, line_position_t& position, array_t& initializer,
                             std::string& brief);
    /// identifier "<==" expression ";" [trail]
    bool is_defined_cell(name_t& name, line_position_t& position, array_t& expression, std::string& brief);
    /// identifier [":" expression] ";" [trail]; without an initializer the position stays default.
    bool is_optionally_initialized_cell(name_t& name, line_position_t& position, array_t& initializer,
                                        std::string& brief);

    /// ["unlink"] identifier [":" expression] ["<==" expression] ";" [trail]. An "unlink" not
    /// followed by a name stays consumed: the test then fails, or raises the expected-token error
    /// for "identifier" when `unlink_needs_name`.
    bool is_interface(interface_t& result, bool unlink_needs_name);

    /// ["when" "(" expression ")"] "relate" "{" relation relation { relation } [lead] "}" [trail].
    /// The relations already in `result` are read into again (their room is kept); the list ends
    /// with the clause's relations. A missing "when" part leaves `conditional` as it was.
    bool is_relate_clause(relate_clause_t& result);

private:
    bool is_relation(relation_t& relation);
};

} // namespace tolvu
