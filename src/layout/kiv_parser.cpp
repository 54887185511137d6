/*
 * Reads one layout script from a stream and hands each declaration and view to a callback as soon
 * as its text has been read, so no tree is kept here. The sections come first, then finalize, then
 * the views, outermost before nested. Methods starting with is_ try a construct and answer false
 * when the text does not start it, which is how the loops find their end; those starting with
 * require_ throw instead. What add_view returns for a view is passed on as the parent of the views
 * nested in it.
 */
#include "layout/kiv_parser.hpp"

#include <exception>
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "expression/declaration_parser.hpp"
#include "expression/lexer.hpp"

namespace tolvu {

namespace {

namespace tn = token_names;

class kiv_parser_t : public declaration_parser_t {
public:
    kiv_parser_t(std::istream& in, const line_position_t& position, const kiv_callback_suite_t& callbacks)
        : declaration_parser_t(in, position), callbacks_m(callbacks) {
        // The is_keyword tests on the layout words depend on this lookup, so it is installed
        // before parse asks for its first token.
        set_keyword_extension_lookup(&is_kiv_keyword);
    }

    line_position_t parse(const boost::any& parent);

private:
    using declaration_t = bool (kiv_parser_t::*)(const std::string& detailed);

    bool is_section(name_t keyword, declaration_t declaration);
    bool is_interface_declaration(const std::string& detailed);
    bool is_constant_declaration(const std::string& detailed);
    bool is_logic_declaration(const std::string& detailed);
    bool is_relation_clause(const std::string& detailed);
    void require_view_tree(const boost::any& parent);
    // `result` and `has_children` are written only when a view is found; on false they keep their
    // old values.
    bool is_view_definition(const boost::any& parent, boost::any& result, bool& has_children);

    // Not owned: the suite must outlive the parser.
    const kiv_callback_suite_t& callbacks_m;
};

// layout: [lead] "layout" identifier "{" { section } "view" view "}" [trail]
line_position_t kiv_parser_t::parse(const boost::any& parent) {
    lead_comment(); // nothing takes it
    if (!is_keyword(tn::layout_k)) throw_exception("layout specifier required");
    // The layout's name must be present, but no callback receives it.
    require_token(tn::identifier_k);
    require_token(tn::open_brace_k);
    // Sections may be absent, repeated or in any order, since every round tries all three again;
    // the first other token ends the loop.
    for (;;) {
        if (is_section(tn::interface_k, &kiv_parser_t::is_interface_declaration)) continue;
        if (is_section(tn::constant_k, &kiv_parser_t::is_constant_declaration)) continue;
        if (is_section(tn::logic_k, &kiv_parser_t::is_logic_declaration)) continue;
        break;
    }
    // Runs before the first add_view, so a syntax error in the views comes after finalize has
    // already taken effect.
    if (callbacks_m.finalize) callbacks_m.finalize();
    require_keyword(tn::view_k);
    require_view_tree(parent);
    require_token(tn::close_brace_k);
    trail_comment();
    return next_position();
}

// section: keyword ":" { [lead] declaration }; a lead comment before the section's end is dropped.
bool kiv_parser_t::is_section(name_t keyword, declaration_t declaration) {
    if (!is_keyword(keyword)) return false;
    require_token(tn::colon_k);
    while ((this->*declaration)(lead_comment())) {
    }
    return true;
}

// interface: ["unlink"] identifier [":" expression] ["<==" expression] ";" [trail]
bool kiv_parser_t::is_interface_declaration(const std::string& detailed) {
    interface_t cell;
    if (!is_interface(cell, true)) return false;
    callbacks_m.add_interface(cell.name, cell.linked, cell.initializer_position, cell.initializer,
                              cell.define_position, cell.define_expression, cell.brief, detailed);
    return true;
}

// constant: identifier ":" expression ";" [trail]
bool kiv_parser_t::is_constant_declaration(const std::string& detailed) {
    name_t name;
    line_position_t position;
    array_t initializer;
    std::string brief;
    if (!is_initialized_cell(name, position, initializer, brief)) return false;
    callbacks_m.add_cell(kiv_callback_suite_t::constant, name, position, initializer, brief, detailed);
    return true;
}

// logic: identifier "<==" expression ";" [trail] | relate clause
bool kiv_parser_t::is_logic_declaration(const std::string& detailed) {
    name_t name;
    line_position_t position;
    array_t expression;
    std::string brief;
    // Trying the cell first is unambiguous: a clause opens with "when" or "relate", which are
    // keywords and so cannot pass for a cell's name.
    if (!is_defined_cell(name, position, expression, brief)) return is_relation_clause(detailed);
    callbacks_m.add_cell(kiv_callback_suite_t::logic, name, position, expression, brief, detailed);
    return true;
}

bool kiv_parser_t::is_relation_clause(const std::string& detailed) {
    relate_clause_t clause;
    if (!is_relate_clause(clause)) return false;
    std::vector<kiv_callback_suite_t::relation_t> relations;
    relations.reserve(clause.relations.size());
    for (relation_t& r : clause.relations)
        relations.push_back({std::move(r.names), r.position, std::move(r.expression), std::move(r.detailed),
                             std::move(r.brief)});
    // The pointers lead into a local vector, so the callback must copy whatever it wants to keep
    // after it returns.
    callbacks_m.add_relation(clause.position, clause.conditional, relations.data(),
                             relations.data() + relations.size(), clause.brief, detailed);
    return true;
}

// The view after "view" and everything nested in it. Kept iterative, so deep nesting in a script
// costs heap, not stack.
void kiv_parser_t::require_view_tree(const boost::any& parent) {
    std::vector<boost::any> open; // results of the views whose nested views are being read
    boost::any result;
    bool has_children = false;
    if (!is_view_definition(parent, result, has_children)) throw_exception("view definition required");
    if (has_children) {
        require_token(tn::open_brace_k);
        open.push_back(std::move(result));
    }
    // `open` holds one result per brace not yet closed. For a() { b(); c() { d(); } } it holds a
    // while b and c are read, then a and c while d is read; the two closing braces empty it and
    // end the loop.
    while (!open.empty()) {
        if (is_view_definition(open.back(), result, has_children)) {
            if (has_children) {
                require_token(tn::open_brace_k);
                open.push_back(std::move(result));
            }
        } else {
            require_token(tn::close_brace_k);
            open.pop_back();
        }
    }
}

// view: [lead] identifier "(" [named arguments] ")" [";"] [trail]; without ";" the caller
// requires the braces of the nested views.
bool kiv_parser_t::is_view_definition(const boost::any& parent, boost::any& result, bool& has_children) {
    const std::string detailed = lead_comment(); // dropped when no view follows
    // Taken before the name is consumed, so that both add_view and the error below point at the
    // name.
    const line_position_t position = next_position();
    name_t name;
    if (!is_identifier(name)) return false;
    require_token(tn::open_parenthesis_k);
    array_t parameters;
    if (!is_named_argument_list(parameters)) parameters.push_back(any_regular_t(dictionary_t()));
    require_token(tn::close_parenthesis_k);
    // Anything but ";" counts as having children, so a view followed by neither ";" nor "{" is
    // still reported to add_view before the caller raises the missing brace.
    has_children = !is_token(tn::semicolon_k);
    const std::string brief = trail_comment();
    // Only the callback is inside the try, so syntax errors keep their own position. The add_view
    // calls of enclosing views have already returned, so a failure gains the position of its own
    // view alone.
    try {
        result = callbacks_m.add_view(parent, position, name, parameters, brief, detailed);
    } catch (const std::exception& error) {
        throw stream_error_t(error, position);
    }
    return true;
}

} // namespace

line_position_t parse_kiv_script(std::istream& in, const line_position_t& position, const boost::any& parent,
                                 const kiv_callback_suite_t& callbacks) {
    kiv_parser_t parser(in, position, callbacks);
    return parser.parse(parent);
}

} // namespace tolvu
