#include "expression/declaration_parser.hpp"

#include <utility>

#include "expression/lexer.hpp"

namespace tolvu {

namespace tn = token_names;

std::string declaration_parser_t::lead_comment() {
    string_t text;
    if (!is_lead_comment(text)) return std::string();
    return text.str();
}

std::string declaration_parser_t::trail_comment() {
    string_t text;
    if (!is_trail_comment(text)) return std::string();
    return text.str();
}

void declaration_parser_t::require_define_expression(line_position_t& position, array_t& expression) {
    if (!is_token(tn::is_k)) throw_exception("define_expression required");
    position = next_position();
    require_expression(expression);
}

bool declaration_parser_t::is_initialized_cell(name_t& name, line_position_t& position, array_t& initializer,
                                               std::string& brief) {
    if (!is_identifier(name)) return false;
    if (!is_token(tn::colon_k)) throw_exception("initializer required");
    position = next_position();
    require_expression(initializer);
    require_token(tn::semicolon_k);
    brief = trail_comment();
    return true;
}

bool declaration_parser_t::is_defined_cell(name_t& name, line_position_t& position, array_t& expression,
                                           std::string& brief) {
    if (!is_identifier(name)) return false;
    require_define_expression(position, expression);
    require_token(tn::semicolon_k);
    brief = trail_comment();
    return true;
}

bool declaration_parser_t::is_optionally_initialized_cell(name_t& name, line_position_t& position,
                                                          array_t& initializer, std::string& brief) {
    if (!is_identifier(name)) return false;
    if (is_token(tn::colon_k)) {
        position = next_position();
        require_expression(initializer);
    }
    require_token(tn::semicolon_k);
    brief = trail_comment();
    return true;
}

bool declaration_parser_t::is_interface(interface_t& result, bool unlink_needs_name) {
    result.linked = !is_keyword(tn::unlink_k);
    if (!is_identifier(result.name)) {
        if (result.linked || !unlink_needs_name) return false;
        require_token(tn::identifier_k); // "unlink" has begun a declaration
    }
    if (is_token(tn::colon_k)) {
        result.initializer_position = next_position();
        require_expression(result.initializer);
    }
    if (is_token(tn::is_k)) {
        result.define_position = next_position();
        require_expression(result.define_expression);
    }
    require_token(tn::semicolon_k);
    result.brief = trail_comment();
    return true;
}

bool declaration_parser_t::is_relate_clause(relate_clause_t& result) {
    if (is_keyword(tn::when_k)) {
        require_token(tn::open_parenthesis_k);
        result.position = next_position();
        require_expression(result.conditional);
        require_token(tn::close_parenthesis_k);
        if (!is_keyword(tn::relate_k)) throw_exception("relate required");
    } else if (is_keyword(tn::relate_k)) {
        result.position = next_position();
    } else {
        return false;
    }
    require_token(tn::open_brace_k);
    result.relations.reserve(2); // a clause has at least two
    for (relation_t relation; is_relation(relation); relation = relation_t())
        result.relations.push_back(std::move(relation));
    if (result.relations.size() < 2) throw_exception("minimum two relate_expression required");
    require_token(tn::close_brace_k);
    result.brief = trail_comment();
    return true;
}

// relation: [lead] identifier { "," identifier } "<==" expression ";" [trail]; a lead comment
// with no relation after it is dropped.
bool declaration_parser_t::is_relation(relation_t& relation) {
    std::string detailed = lead_comment();
    name_t name;
    if (!is_identifier(name)) return false;
    relation.detailed = std::move(detailed);
    relation.names.push_back(name);
    while (is_token(tn::comma_k)) {
        if (!is_identifier(name)) throw_exception("identifier required");
        relation.names.push_back(name);
    }
    require_define_expression(relation.position, relation.expression);
    require_token(tn::semicolon_k);
    relation.brief = trail_comment();
    return true;
}

} // namespace tolvu
