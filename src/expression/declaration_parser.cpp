#include "expression/declaration_parser.hpp"

#include <utility>

#include "expression/lexer.hpp"
#include "expression/lexer_impl.hpp"
#include "expression/parser_impl.hpp"

namespace tolvu {

namespace tn = token_names;

// The rules read their tokens through the lexer's inline paths: the steps of is_identifier,
// is_token, require_token and the comments without a call each (most lines of a script are
// declarations).
namespace {

using lexer_t = lex_stream_t::implementation_t;

// The text of the next token when it is a comment of `code`, else "" with nothing taken.
[[gnu::always_inline]] inline std::string comment_text(lexer_t& lexer, token_code_t code) {
    const string_t* comment = lexer.take_comment(code);
    return comment ? comment->str() : std::string();
}

// Stores into `text` what comment_text returns, in the string's own room (most lines have no
// comment: the string is only cleared).
[[gnu::always_inline]] inline void read_comment(lexer_t& lexer, token_code_t code, std::string& text) {
    if (const string_t* comment = lexer.take_comment(code))
        text.assign(comment->data(), comment->size());
    else
        text.clear();
}

// Reads the ";" that ends a declaration (require_token).
[[gnu::always_inline]] inline void require_semicolon(expression_parser_t& parser, lexer_t& lexer) {
    const auto& slot = lexer.get_slot();
    if (slot.code != token_code_t::semicolon) parser.throw_exception(tn::semicolon_k, slot.token.kind);
}

// "<==" expression.
[[gnu::always_inline]] inline void read_define_expression(expression_parser_t& parser, lexer_t& lexer,
                                                          line_position_t& position, array_t& expression) {
    if (!lexer.take_if(token_code_t::is)) parser.throw_exception("define_expression required");
    lexer.position_of_next(position);
    parser.require_expression(expression);
}

} // namespace

std::string declaration_parser_t::lead_comment() {
    return comment_text(lexer_state(), token_code_t::lead_comment);
}

void declaration_parser_t::lead_comment(std::string& text) {
    read_comment(lexer_state(), token_code_t::lead_comment, text);
}

std::string declaration_parser_t::trail_comment() {
    return comment_text(lexer_state(), token_code_t::trail_comment);
}

void declaration_parser_t::require_define_expression(line_position_t& position, array_t& expression) {
    read_define_expression(*this, lexer_state(), position, expression);
}

bool declaration_parser_t::is_initialized_cell(name_t& name, line_position_t& position, array_t& initializer,
                                               std::string& brief) {
    lexer_t& lexer = lexer_state();
    if (!lexer.take_identifier(name)) return false;
    if (!lexer.take_if(token_code_t::colon)) throw_exception("initializer required");
    lexer.position_of_next(position);
    require_expression(initializer);
    require_semicolon(*this, lexer);
    read_comment(lexer, token_code_t::trail_comment, brief);
    return true;
}

bool declaration_parser_t::is_defined_cell(name_t& name, line_position_t& position, array_t& expression,
                                           std::string& brief) {
    lexer_t& lexer = lexer_state();
    if (!lexer.take_identifier(name)) return false;
    read_define_expression(*this, lexer, position, expression);
    require_semicolon(*this, lexer);
    read_comment(lexer, token_code_t::trail_comment, brief);
    return true;
}

bool declaration_parser_t::is_optionally_initialized_cell(name_t& name, line_position_t& position,
                                                          array_t& initializer, std::string& brief) {
    lexer_t& lexer = lexer_state();
    if (!lexer.take_identifier(name)) return false;
    if (lexer.take_if(token_code_t::colon)) {
        lexer.position_of_next(position);
        require_expression(initializer);
    }
    require_semicolon(*this, lexer);
    read_comment(lexer, token_code_t::trail_comment, brief);
    return true;
}

bool declaration_parser_t::is_interface(interface_t& result, bool unlink_needs_name) {
    lexer_t& lexer = lexer_state();
    result.linked = !lexer.take_keyword(tn::unlink_k);
    if (!lexer.take_identifier(result.name)) {
        if (result.linked || !unlink_needs_name) return false;
        require_token(tn::identifier_k); // "unlink" has begun a declaration
    }
    if (lexer.take_if(token_code_t::colon)) {
        lexer.position_of_next(result.initializer_position);
        require_expression(result.initializer);
    }
    if (lexer.take_if(token_code_t::is)) {
        lexer.position_of_next(result.define_position);
        require_expression(result.define_expression);
    }
    require_semicolon(*this, lexer);
    read_comment(lexer, token_code_t::trail_comment, result.brief);
    return true;
}

bool declaration_parser_t::is_relate_clause(relate_clause_t& result) {
    lexer_t& lexer = lexer_state();
    if (lexer.take_keyword(tn::when_k)) {
        require_code(*this, lexer, token_code_t::open_parenthesis);
        lexer.position_of_next(result.position);
        require_expression(result.conditional);
        require_code(*this, lexer, token_code_t::close_parenthesis);
        if (!lexer.take_keyword(tn::relate_k)) throw_exception("relate required");
    } else if (lexer.take_keyword(tn::relate_k)) {
        lexer.position_of_next(result.position);
    } else {
        return false;
    }
    require_code(*this, lexer, token_code_t::open_brace);
    // Each relation is read in its place in the list (a clause has at least two): the relations
    // an earlier clause left there are read into again, their names and expression cleared, so a
    // caller that reads clause after clause into one result keeps their room and the list's.
    std::vector<relation_t>& relations = result.relations;
    if (relations.capacity() < 2) relations.reserve(2);
    std::size_t count = 0;
    for (;; ++count) {
        if (count == relations.size()) relations.emplace_back();
        relation_t& relation = relations[count];
        relation.names.clear();
        relation.expression.clear();
        if (!is_relation(relation)) break;
    }
    // From the place where no relation started on.
    relations.erase(relations.begin() + static_cast<std::ptrdiff_t>(count), relations.end());
    if (count < 2) throw_exception("minimum two relate_expression required");
    require_code(*this, lexer, token_code_t::close_brace);
    read_comment(lexer, token_code_t::trail_comment, result.brief);
    return true;
}

// relation: [lead] identifier { "," identifier } "<==" expression ";" [trail]; a lead comment
// with no relation after it is dropped.
bool declaration_parser_t::is_relation(relation_t& relation) {
    lexer_t& lexer = lexer_state();
    // The relation's names and expression are empty; the caller drops it when none starts here.
    read_comment(lexer, token_code_t::lead_comment, relation.detailed);
    name_t name;
    if (!lexer.take_identifier(name)) return false;
    relation.names.push_back(name);
    while (lexer.take_if(token_code_t::comma)) {
        if (!lexer.take_identifier(name)) throw_exception("identifier required");
        relation.names.push_back(name);
    }
    read_define_expression(*this, lexer, relation.position, relation.expression);
    require_semicolon(*this, lexer);
    read_comment(lexer, token_code_t::trail_comment, relation.brief);
    return true;
}

} // namespace tolvu
