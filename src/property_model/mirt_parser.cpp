#include "property_model/mirt_parser.hpp"

#include <istream>
#include <sstream>
#include <utility>

#include "expression/declaration_parser.hpp"
#include "expression/lexer.hpp"
#include "property_model/external_model.hpp"
#include "property_model/relation_records.hpp"
#include "property_model/sheet.hpp"
#include "property_model/sheet_lent_adders.hpp"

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

// Adds the cell with the sheet's adder of its type; the array is only read (the sheet copies
// what it keeps of it).
void add_cell_to_sheet(sheet_t& sheet, mirt_callback_suite_t::cell_type_t type, name_t name,
                       const line_position_t& position, const array_t& expression) {
    switch (type) {
    case mirt_callback_suite_t::input:
        sheet.add_input(name, position, expression);
        break;
    case mirt_callback_suite_t::output:
        sheet_lent_adders_t::add_calculated(sheet, sheet_t::output, name, position, expression);
        break;
    case mirt_callback_suite_t::constant:
        sheet.add_constant(name, position, expression);
        break;
    case mirt_callback_suite_t::logic:
        sheet_lent_adders_t::add_calculated(sheet, sheet_t::logic, name, position, expression);
        break;
    case mirt_callback_suite_t::invariant:
        sheet_lent_adders_t::add_calculated(sheet, sheet_t::invariant, name, position, expression);
        break;
    }
}

/*
    The members of the suite that fill a sheet, as named types: a parser whose suite member is
    still one of these (boost::function::target) calls the sheet itself with the parts it has
    read, instead of calling through the function (which passes comments the sheet does not keep,
    and relations of the suite's own form). A member replaced by the caller is called as given.
*/
struct sheet_cell_adder_t {
    sheet_t* sheet;
    void operator()(mirt_callback_suite_t::cell_type_t type, name_t name, const line_position_t& position,
                    const array_t& expression, const std::string&, const std::string&) const {
        add_cell_to_sheet(*sheet, type, name, position, expression);
    }
};

struct sheet_relation_adder_t {
    sheet_t* sheet;
    void operator()(const line_position_t& position, const array_t& conditional,
                    const mirt_callback_suite_t::relation_t* first,
                    const mirt_callback_suite_t::relation_t* last, const std::string&,
                    const std::string&) const {
        add_relation_records(*sheet, position, conditional, first, last);
    }
};

struct sheet_interface_adder_t {
    sheet_t* sheet;
    void operator()(name_t name, bool linked, const line_position_t& initializer_position,
                    const array_t& initializer, const line_position_t& define_position,
                    const array_t& define_expression, const std::string&, const std::string&) const {
        sheet_lent_adders_t::add_interface(*sheet, name, linked, initializer_position, initializer,
                                           define_position, define_expression);
    }
};

// The sheet that `member` fills when it is the adder made for it, else null.
template <typename Adder, typename Function> sheet_t* sheet_of(const Function& member) {
    const Adder* adder = member.template target<Adder>();
    return adder ? adder->sheet : nullptr;
}

} // namespace

mirt_callback_suite_t make_mirt_callback_suite(sheet_t& sheet) {
    mirt_callback_suite_t suite;
    suite.add_cell = sheet_cell_adder_t{&sheet};
    suite.add_relation = sheet_relation_adder_t{&sheet};
    suite.add_interface = sheet_interface_adder_t{&sheet};
    return suite;
}

mirt_callback_suite_t make_mirt_callback_suite(sheet_t& sheet, external_model_t& model) {
    mirt_callback_suite_t suite = make_mirt_callback_suite(sheet);
    suite.add_external = [&model](name_t name, const line_position_t&, const std::string&,
                                  const std::string&) { model.add_cell(name); };
    return suite;
}

/*
    The parser of property-model scripts: { sheet } eof, each sheet a set of sections (input,
    output, interface, constant, logic, invariant, external) in any order. It builds nothing; it
    reports to its copy of the suite. Errors are stream_error_t with one position (the
    parser's messages, expected-token errors, expression and lexer errors); errors of the
    callbacks pass unchanged. Nothing is undone after an error.
*/
class mirt_parser : public declaration_parser_t {
public:
    mirt_parser(std::istream& in, const line_position_t& position);
    mirt_parser(std::istream& in, const line_position_t& position, const mirt_callback_suite_t& callbacks);

    /// Reads the whole script.
    void parse();

private:
    bool is_sheet();
    bool is_section(name_t keyword, bool (mirt_parser::*item)(const std::string& detailed));
    bool is_interface_item(const std::string& detailed);
    bool is_input_item(const std::string& detailed);
    bool is_output_item(const std::string& detailed);
    bool is_constant_item(const std::string& detailed);
    bool is_logic_item(const std::string& detailed);
    bool is_invariant_item(const std::string& detailed);
    bool is_external_section();
    bool is_define_item(mirt_callback_suite_t::cell_type_t type, const std::string& detailed);
    bool is_relation_clause(const std::string& detailed);

    // Reports a cell, to the sheet itself when add_cell is the sheet's own.
    void report_cell(mirt_callback_suite_t::cell_type_t type, name_t name, const line_position_t& position,
                     const array_t& expression, const std::string& brief, const std::string& detailed);

    mirt_callback_suite_t callbacks_m;
    // The sheets that the suite's members fill when they are those of make_mirt_callback_suite
    // (null otherwise): the parser calls them directly; they copy of its arrays what they keep.
    sheet_t* cell_sheet_m;
    sheet_t* relation_sheet_m;
    sheet_t* interface_sheet_m;
    // Room kept from one declaration to the next: every declaration is read into these, its
    // arrays cleared first (keeping their room) and the parts it may lack set to their defaults.
    struct cell_item_t {
        line_position_t position;
        array_t expression;
        std::string brief;
    };
    cell_item_t cell_item_m; // input, constant, output, logic and invariant cells
    interface_t interface_m;
    relate_clause_t clause_m;
    std::vector<sheet_t::relation_t> sheet_relations_m; // the relations handed to a sheet
    std::vector<mirt_callback_suite_t::relation_t> callback_relations_m;
};

mirt_parser::mirt_parser(std::istream& in, const line_position_t& position) : mirt_parser(in, position, {}) {}

mirt_parser::mirt_parser(std::istream& in, const line_position_t& position,
                         const mirt_callback_suite_t& callbacks)
    : declaration_parser_t(in, position), callbacks_m(callbacks),
      cell_sheet_m(sheet_of<sheet_cell_adder_t>(callbacks.add_cell)),
      relation_sheet_m(sheet_of<sheet_relation_adder_t>(callbacks.add_relation)),
      interface_sheet_m(sheet_of<sheet_interface_adder_t>(callbacks.add_interface)) {
    set_keyword_extension_lookup(&is_mirt_keyword);
}

void mirt_parser::report_cell(mirt_callback_suite_t::cell_type_t type, name_t name,
                              const line_position_t& position, const array_t& expression,
                              const std::string& brief, const std::string& detailed) {
    if (cell_sheet_m)
        add_cell_to_sheet(*cell_sheet_m, type, name, position, expression);
    else
        callbacks_m.add_cell(type, name, position, expression, brief, detailed);
}

// script: { sheet } eof
void mirt_parser::parse() {
    while (is_sheet()) {
    }
    // Other expected-token errors stand at the token after the one found; this one stands at the
    // token found, so that a second comment before "sheet" is shown where it is. A line comment's
    // place lies before the line it is counted on (the next one): it keeps the general rule.
    const line_position_t end = next_position();
    try {
        require_token(tn::eof_k);
    } catch (const stream_error_t& error) {
        if (end.position < end.line_start) throw;
        throw stream_error_t(error.what(), end);
    }
}

// sheet: [lead] "sheet" identifier "{" { section } "}" [trail]
bool mirt_parser::is_sheet() {
    lead_comment(); // read and dropped, whether or not a sheet follows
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
    // One string for the comments of every item: most items have none, and it is only cleared.
    std::string detailed;
    do lead_comment(detailed);
    while ((this->*item)(detailed));
    return true;
}

// input: identifier [":" expression] ";" [trail]
bool mirt_parser::is_input_item(const std::string& detailed) {
    cell_item_t& item = cell_item_m;
    name_t name;
    item.expression.clear();
    if (!is_optionally_initialized_cell(name, item.position, item.expression, item.brief)) return false;
    if (item.expression.empty()) item.position = line_position_t(); // the default without an initializer
    report_cell(mirt_callback_suite_t::input, name, item.position, item.expression, item.brief, detailed);
    return true;
}

// constant: identifier ":" expression ";" [trail]
bool mirt_parser::is_constant_item(const std::string& detailed) {
    cell_item_t& item = cell_item_m;
    name_t name;
    item.expression.clear();
    if (!is_initialized_cell(name, item.position, item.expression, item.brief)) return false;
    report_cell(mirt_callback_suite_t::constant, name, item.position, item.expression, item.brief, detailed);
    return true;
}

// output, logic and invariant cells: identifier "<==" expression ";" [trail]
bool mirt_parser::is_define_item(mirt_callback_suite_t::cell_type_t type, const std::string& detailed) {
    cell_item_t& item = cell_item_m;
    name_t name;
    item.expression.clear();
    if (!is_defined_cell(name, item.position, item.expression, item.brief)) return false;
    report_cell(type, name, item.position, item.expression, item.brief, detailed);
    return true;
}

bool mirt_parser::is_output_item(const std::string& detailed) {
    return is_define_item(mirt_callback_suite_t::output, detailed);
}

bool mirt_parser::is_invariant_item(const std::string& detailed) {
    return is_define_item(mirt_callback_suite_t::invariant, detailed);
}

bool mirt_parser::is_logic_item(const std::string& detailed) {
    return is_define_item(mirt_callback_suite_t::logic, detailed) || is_relation_clause(detailed);
}

// interface: ["unlink"] identifier [":" expression] ["<==" expression] ";" [trail]; an "unlink"
// without a name ends the section.
bool mirt_parser::is_interface_item(const std::string& detailed) {
    interface_t& cell = interface_m;
    cell.initializer.clear();
    cell.define_expression.clear();
    if (!is_interface(cell, false)) return false;
    // A part that is absent has the default position (an expression read is never empty).
    if (cell.initializer.empty()) cell.initializer_position = line_position_t();
    if (cell.define_expression.empty()) cell.define_position = line_position_t();
    if (interface_sheet_m) {
        sheet_lent_adders_t::add_interface(*interface_sheet_m, cell.name, cell.linked,
                                           cell.initializer_position, cell.initializer, cell.define_position,
                                           cell.define_expression);
        return true;
    }
    callbacks_m.add_interface(cell.name, cell.linked, cell.initializer_position, cell.initializer,
                              cell.define_position, cell.define_expression, cell.brief, detailed);
    return true;
}

bool mirt_parser::is_relation_clause(const std::string& detailed) {
    // The clause is read into the parser's own, whose relations keep their room from clause to
    // clause (see is_relate_clause); its position is set by every clause read.
    relate_clause_t& clause = clause_m;
    clause.conditional.clear();
    if (!is_relate_clause(clause)) return false;
    const std::size_t count = clause.relations.size();
    if (relation_sheet_m) {
        // The sheet keeps no comments and reads its relations only: the names, position and array
        // of each are swapped into the parser's relations of the sheet's form, and both lists keep
        // their room for the next clause.
        std::vector<sheet_t::relation_t>& relations = sheet_relations_m;
        if (relations.size() < count) relations.resize(count);
        for (std::size_t i = 0; i != count; ++i) {
            relation_t& from = clause.relations[i];
            sheet_t::relation_t& to = relations[i];
            to.names.swap(from.names);
            std::swap(to.position, from.position);
            to.expression.swap(from.expression);
        }
        relation_sheet_m->add_relation(clause.position, clause.conditional, relations.data(),
                                       relations.data() + count);
        return true;
    }
    std::vector<mirt_callback_suite_t::relation_t>& relations = callback_relations_m;
    relations.clear();
    for (relation_t& r : clause.relations)
        relations.push_back({std::move(r.names), std::move(r.position), std::move(r.expression),
                             string_t(r.detailed), string_t(r.brief)});
    callbacks_m.add_relation(clause.position, clause.conditional, relations.data(),
                             relations.data() + relations.size(), clause.brief, detailed);
    relations.clear();
    return true;
}

// external: "external" ":" { [lead] identifier ";" [trail] }
bool mirt_parser::is_external_section() {
    if (!is_keyword(external_k)) return false;
    require_token(tn::colon_k);
    for (;;) {
        const std::string detailed = lead_comment();
        line_position_t position = next_position();
        name_t name;
        if (!is_identifier(name)) break;
        require_token(tn::semicolon_k);
        const std::string brief = trail_comment();
        callbacks_m.add_external(name, position, brief, detailed);
    }
    return true;
}

void parse_mirt_script(std::istream& in, const line_position_t& position,
                       const mirt_callback_suite_t& callbacks) {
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
