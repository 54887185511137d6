#include "property_model/mirt_parser.hpp"

#include <istream>
#include <sstream>

#include "expression/lexer.hpp"
#include "property_model/external_model.hpp"
#include "property_model/sheet.hpp"

namespace tolvu {

namespace {

namespace tn = token_names;

// The section and clause words; the keyword table holds the same texts.
constexpr name_t sheet_k("sheet", static_name);
constexpr name_t input_k("input", static_name);
constexpr name_t output_k("output", static_name);
constexpr name_t constant_k("constant", static_name);
constexpr name_t logic_k("logic", static_name);
constexpr name_t invariant_k("invariant", static_name);
constexpr name_t interface_k("interface", static_name);
constexpr name_t external_k("external", static_name);
constexpr name_t relate_k("relate", static_name);
constexpr name_t unlink_k("unlink", static_name);
constexpr name_t when_k("when", static_name);

std::string text_of(const string_t& s) { return s.str(); }

void add_cell_to_sheet(sheet_t& sheet, mirt_callback_suite_t::cell_type_t type, name_t name,
                       const line_position_t& position, const array_t& expression) {
    switch (type) {
    case mirt_callback_suite_t::input: sheet.add_input(name, position, expression); break;
    case mirt_callback_suite_t::output: sheet.add_output(name, position, expression); break;
    case mirt_callback_suite_t::constant: sheet.add_constant(name, position, expression); break;
    case mirt_callback_suite_t::logic: sheet.add_logic(name, position, expression); break;
    case mirt_callback_suite_t::invariant: sheet.add_invariant(name, position, expression); break;
    }
}

void add_relation_to_sheet(sheet_t& sheet, const line_position_t& position, const array_t& conditional,
                           const mirt_callback_suite_t::relation_t* first,
                           const mirt_callback_suite_t::relation_t* last) {
    std::vector<sheet_t::relation_t> relations;
    relations.reserve(static_cast<std::size_t>(last - first));
    for (; first != last; ++first) relations.push_back({first->names, first->position, first->expression});
    sheet.add_relation(position, conditional, relations.data(), relations.data() + relations.size());
}

} // namespace

mirt_callback_suite_t make_mirt_callback_suite(sheet_t& sheet) {
    mirt_callback_suite_t suite;
    suite.add_cell = [&sheet](mirt_callback_suite_t::cell_type_t type, name_t name, const line_position_t& position,
                              const array_t& expression, const std::string&, const std::string&) {
        add_cell_to_sheet(sheet, type, name, position, expression);
    };
    suite.add_relation = [&sheet](const line_position_t& position, const array_t& conditional,
                                  const mirt_callback_suite_t::relation_t* first,
                                  const mirt_callback_suite_t::relation_t* last, const std::string&,
                                  const std::string&) { add_relation_to_sheet(sheet, position, conditional, first, last); };
    suite.add_interface = [&sheet](name_t name, bool linked, const line_position_t& initializer_position,
                                   const array_t& initializer, const line_position_t& define_position,
                                   const array_t& define_expression, const std::string&, const std::string&) {
        sheet.add_interface(name, linked, initializer_position, initializer, define_position, define_expression);
    };
    return suite;
}

mirt_callback_suite_t make_mirt_callback_suite(sheet_t& sheet, external_model_t& model) {
    mirt_callback_suite_t suite = make_mirt_callback_suite(sheet);
    suite.add_external = [&model](name_t name, const line_position_t&, const std::string&, const std::string&) {
        model.add_cell(name);
    };
    return suite;
}

mirt_parser::mirt_parser(std::istream& in, const line_position_t& position) : mirt_parser(in, position, {}) {}

mirt_parser::mirt_parser(std::istream& in, const line_position_t& position, const mirt_callback_suite_t& callbacks)
    : expression_parser_t(in, position), callbacks_m(callbacks) {
    set_keyword_extension_lookup(&is_mirt_keyword);
}

// script: { sheet } eof
void mirt_parser::parse() {
    while (is_sheet()) {}
    require_token(tn::eof_k);
}

// sheet: [lead] "sheet" identifier "{" { section } "}" [trail]
bool mirt_parser::is_sheet() {
    string_t lead;
    is_lead_comment(lead); // read and dropped, whether or not a sheet follows
    if (!is_keyword(sheet_k)) return false;
    name_t sheet_name;
    if (!is_identifier(sheet_name)) throw_exception("sheet name identifier expected");
    require_token(tn::open_brace_k);
    for (;;) {
        if (is_section(interface_k, &mirt_parser::is_interface_item)) continue;
        if (is_section(input_k, &mirt_parser::is_input_item)) continue;
        if (is_section(output_k, &mirt_parser::is_output_item)) continue;
        if (is_section(constant_k, &mirt_parser::is_constant_item)) continue;
        if (is_section(logic_k, &mirt_parser::is_logic_item)) continue;
        if (is_section(invariant_k, &mirt_parser::is_invariant_item)) continue;
        if (is_external_section()) continue;
        break;
    }
    require_token(tn::close_brace_k);
    trail_comment();
    return true;
}

// section: keyword ":" [lead] { item [lead] }; a lead comment is the detailed text of the item after it.
bool mirt_parser::is_section(name_t keyword, bool (mirt_parser::*item)(const std::string& detailed)) {
    if (!is_keyword(keyword)) return false;
    require_token(tn::colon_k);
    for (;;) {
        string_t lead;
        is_lead_comment(lead);
        if (!(this->*item)(text_of(lead))) break;
    }
    return true;
}

std::string mirt_parser::trail_comment() {
    string_t trail;
    is_trail_comment(trail);
    return text_of(trail);
}

void mirt_parser::require_define_expression(line_position_t& position, array_t& expression) {
    if (!is_token(tn::is_k)) throw_exception("define_expression required");
    position = next_position();
    require_expression(expression);
}

// input: identifier [":" expression] ";" [trail]
bool mirt_parser::is_input_item(const std::string& detailed) {
    name_t name;
    if (!is_identifier(name)) return false;
    line_position_t position;
    array_t initializer;
    if (is_token(tn::colon_k)) {
        position = next_position();
        require_expression(initializer);
    }
    require_token(tn::semicolon_k);
    std::string brief = trail_comment();
    callbacks_m.add_cell(mirt_callback_suite_t::input, name, position, initializer, brief, detailed);
    return true;
}

// constant: identifier ":" expression ";" [trail]
bool mirt_parser::is_constant_item(const std::string& detailed) {
    name_t name;
    if (!is_identifier(name)) return false;
    if (!is_token(tn::colon_k)) throw_exception("initializer required");
    line_position_t position = next_position();
    array_t initializer;
    require_expression(initializer);
    require_token(tn::semicolon_k);
    std::string brief = trail_comment();
    callbacks_m.add_cell(mirt_callback_suite_t::constant, name, position, initializer, brief, detailed);
    return true;
}

// output, logic and invariant cells: identifier "<==" expression ";" [trail]
bool mirt_parser::is_define_item(mirt_callback_suite_t::cell_type_t type, const std::string& detailed) {
    name_t name;
    if (!is_identifier(name)) return false;
    line_position_t position;
    array_t expression;
    require_define_expression(position, expression);
    require_token(tn::semicolon_k);
    std::string brief = trail_comment();
    callbacks_m.add_cell(type, name, position, expression, brief, detailed);
    return true;
}

bool mirt_parser::is_output_item(const std::string& detailed) {
    return is_define_item(mirt_callback_suite_t::output, detailed);
}

bool mirt_parser::is_invariant_item(const std::string& detailed) {
    return is_define_item(mirt_callback_suite_t::invariant, detailed);
}

bool mirt_parser::is_logic_item(const std::string& detailed) {
    return is_define_item(mirt_callback_suite_t::logic, detailed) || is_relate_clause(detailed);
}

// interface: ["unlink"] identifier [":" expression] ["<==" expression] ";" [trail]
bool mirt_parser::is_interface_item(const std::string& detailed) {
    bool linked = !is_keyword(unlink_k);
    name_t name;
    if (!is_identifier(name)) return false; // an "unlink" stays consumed
    line_position_t initializer_position;
    array_t initializer;
    if (is_token(tn::colon_k)) {
        initializer_position = next_position();
        require_expression(initializer);
    }
    line_position_t define_position;
    array_t define_expression;
    if (is_token(tn::is_k)) {
        define_position = next_position();
        require_expression(define_expression);
    }
    require_token(tn::semicolon_k);
    std::string brief = trail_comment();
    callbacks_m.add_interface(name, linked, initializer_position, initializer, define_position, define_expression,
                              brief, detailed);
    return true;
}

// relate clause: ["when" "(" expression ")"] "relate" "{" relation relation { relation } "}" [trail]
bool mirt_parser::is_relate_clause(const std::string& detailed) {
    line_position_t position;
    array_t conditional;
    if (is_keyword(when_k)) {
        require_token(tn::open_parenthesis_k);
        position = next_position();
        require_expression(conditional);
        require_token(tn::close_parenthesis_k);
        if (!is_keyword(relate_k)) throw_exception("relate required");
    } else if (!is_keyword(relate_k)) {
        return false;
    }
    if (conditional.empty()) position = next_position();
    require_token(tn::open_brace_k);

    std::vector<mirt_callback_suite_t::relation_t> relations;
    for (;;) {
        mirt_callback_suite_t::relation_t relation;
        if (!is_relation(relation)) break;
        relations.push_back(std::move(relation));
    }
    if (relations.size() < 2) throw_exception("minimum two relate_expression required");
    string_t lead; // after the last relation: read and dropped
    is_lead_comment(lead);
    require_token(tn::close_brace_k);
    std::string brief = trail_comment();
    callbacks_m.add_relation(position, conditional, relations.data(), relations.data() + relations.size(), brief,
                             detailed);
    return true;
}

// relation: [lead] identifier { "," identifier } "<==" expression ";" [trail]
bool mirt_parser::is_relation(mirt_callback_suite_t::relation_t& relation) {
    string_t lead;
    bool has_lead = is_lead_comment(lead);
    name_t name;
    if (!is_identifier(name)) {
        // Not a relation: leave a lead comment for the clause to drop.
        if (has_lead) putback();
        return false;
    }
    relation.detailed = lead;
    relation.names.push_back(name);
    while (is_token(tn::comma_k)) {
        if (!is_identifier(name)) throw_exception("identifier required");
        relation.names.push_back(name);
    }
    require_define_expression(relation.position, relation.expression);
    require_token(tn::semicolon_k);
    is_trail_comment(relation.brief);
    return true;
}

// external: "external" ":" { [lead] identifier ";" [trail] }
bool mirt_parser::is_external_section() {
    if (!is_keyword(external_k)) return false;
    require_token(tn::colon_k);
    for (;;) {
        string_t lead;
        is_lead_comment(lead);
        line_position_t position = next_position();
        name_t name;
        if (!is_identifier(name)) break;
        require_token(tn::semicolon_k);
        std::string brief = trail_comment();
        callbacks_m.add_external(name, position, brief, text_of(lead));
    }
    return true;
}

void parse_mirt_script(std::istream& in, const line_position_t& position, const mirt_callback_suite_t& callbacks) {
    mirt_parser parser(in, position, callbacks);
    parser.parse();
}

array_t parse_mirt_expression(const std::string& text) {
    std::istringstream in(text);
    expression_parser_t parser(in, line_position_t("expression"));
    parser.set_keyword_extension_lookup(&is_mirt_keyword);
    array_t result;
    parser.require_expression(result);
    return result;
}

} // namespace tolvu
