/*
 * Builds the records a sheet consists of and runs its expressions. Token arrays are translated
 * when a cell, relation or clause condition is constructed, and the resulting record points to its
 * script position instead of copying it. The position must therefore outlive the record, which is
 * why the adders store a copy in the implementation's list. Evaluation goes through the sheet's
 * one machine and takes its result off the stack again, so evaluations can nest.
 */
#include "property_model/sheet.hpp"

#include <cstddef>
#include <exception>
#include <iterator>
#include <utility>

#include "property_model/sheet_impl.hpp"

namespace tolvu {

inline void sheet_t::expression_t::take_program() {
    program = expression.program();
    // False both without a program and with an untranslated one; `note_expression` tests `program`
    // as well, so only the latter counts as host code.
    translated = program && program->translated;
    // Two variables need no array; five get one of three pointers, all null at first.
    if (program && program->variables.size() > 2)
        more_cells = std::make_unique<cell_t*[]>(program->variables.size() - 2);
}

// The translation is made right in `expression` (no temporary moved in and destroyed).
sheet_t::expression_t::expression_t(const line_position_t& at, const array_t& tokens,
                                    vm_detail::program_pool_t& pool)
    : expression(compiled_expression_t::translate_only(tokens, pool)), at(&at) {
    take_program();
}

sheet_t::expression_t::expression_t(const line_position_t& at, array_t&& tokens,
                                    vm_detail::program_pool_t& pool)
    : expression(compiled_expression_t::translate_only(std::move(tokens), pool)), at(&at) {
    take_program();
}

namespace {

// Input and constant cells hold their value from the start; so does a cell without a calculator.
bool initially_evaluated(sheet_t::cell_kind_t kind, calculator_kind_t calculator) noexcept {
    // An interface input counts even when it has an initializer, because that runs while the cell
    // is being added. An interface output with `own_value` does not: it still has to be computed.
    return kind == sheet_t::input || kind == sheet_t::interface_input || kind == sheet_t::constant ||
           calculator == calculator_kind_t::none;
}
// Unlike the evaluated flag, this ignores the calculator: an output without one starts evaluated
// but unresolved.
bool initially_resolved(sheet_t::cell_kind_t kind) noexcept {
    return kind == sheet_t::input || kind == sheet_t::interface_input || kind == sheet_t::constant;
}

} // namespace

sheet_t::cell_t::cell_t(cell_kind_t cell_kind, name_t cell_name, std::uint64_t position,
                        calculator_kind_t cell_calculator, std::optional<expression_t> cell_expression)
    : evaluated(initially_evaluated(cell_kind, cell_calculator)), resolved(initially_resolved(cell_kind)),
      calculator(cell_calculator), kind(cell_kind), expression(std::move(cell_expression)), name(cell_name),
      index(position) {
    // Adding or widening a member ahead of `contributing` can stop the build here; rarely used
    // members belong after it.
    static_assert(offsetof(cell_t, contributing) + sizeof(contributing) <= 64,
                  "what a pass touches fits the first cache line of a cell");
}

// The expression is built inside the cell from its tokens, so no temporary `expression_t` is
// moved.
sheet_t::cell_t::cell_t(cell_kind_t cell_kind, name_t cell_name, std::uint64_t position,
                        calculator_kind_t cell_calculator, const line_position_t& at, array_t&& tokens,
                        vm_detail::program_pool_t& pool)
    : evaluated(initially_evaluated(cell_kind, cell_calculator)), resolved(initially_resolved(cell_kind)),
      calculator(cell_calculator), kind(cell_kind), expression(std::in_place, at, std::move(tokens), pool),
      name(cell_name), index(position) {}

sheet_t::cell_t::cell_t(cell_kind_t cell_kind, name_t cell_name, std::uint64_t position,
                        calculator_kind_t cell_calculator, const line_position_t& at, const array_t& tokens,
                        vm_detail::program_pool_t& pool)
    : evaluated(initially_evaluated(cell_kind, cell_calculator)), resolved(initially_resolved(cell_kind)),
      calculator(cell_calculator), kind(cell_kind), expression(std::in_place, at, tokens, pool),
      name(cell_name), index(position) {}

// `names` is a view: its storage must live as long as the record, so `add_relation` passes space
// from the sheet's pool. The relation's cells are filled in there afterwards.
sheet_t::relation_record_t::relation_record_t(std::span<const name_t> cell_names, const array_t& tokens,
                                              const line_position_t& at, vm_detail::program_pool_t& pool)
    : names(cell_names), expression(at, tokens, pool) {}

sheet_t::relate_clause_t::relate_clause_t(const line_position_t& at, const array_t& guard,
                                          vm_detail::program_pool_t& pool)
    : conditional(guard.empty() ? expression_t(at) : expression_t(at, guard, pool)) {}

// The implementation receives the sheet while it is still being constructed; `machine`, declared
// first, already exists by then.
sheet_t::sheet_t() : implementation_m(std::make_unique<implementation_t>(*this)) {}

// Defined here because destroying the `unique_ptr` needs the complete `implementation_t`.
sheet_t::~sheet_t() = default;

void install_sheet_lookup(sheet_t& sheet) {
    sheet.machine.set_variable_lookup(sheet_variable_lookup_t{&sheet});
}

// Absence is a null result, not an error; callers choose the exception and its text.
sheet_t::cell_t* sheet_t::implementation_t::find(const index_t& index, name_t name) {
    auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

std::optional<sheet_t::expression_t>
sheet_t::implementation_t::make_expression(const line_position_t& position, array_t&& tokens) {
    return std::optional<expression_t>(std::in_place, keep_position(position), std::move(tokens), programs);
}

std::optional<sheet_t::expression_t>
sheet_t::implementation_t::make_expression(const line_position_t& position, const array_t& tokens) {
    return std::optional<expression_t>(std::in_place, keep_position(position), tokens, programs);
}

const line_position_t& sheet_t::implementation_t::keep_position(const line_position_t& position) {
    // Expressions keep the address of this element, so `positions` must never relocate its
    // elements.
    return positions.emplace_back(position);
}

const line_position_t& sheet_t::implementation_t::keep_position(line_position_t&& position) {
    return positions.emplace_back(std::move(position));
}

any_regular_t sheet_t::implementation_t::evaluate(const array_t& tokens) {
    if (tokens.empty()) return any_regular_t();
    virtual_machine_t& machine = owner->machine;
    machine.evaluate(tokens);
    // Moved out before the pop destroys the slot. With two operands of an outer evaluation on the
    // stack, the depth goes from two to three and back to two.
    any_regular_t result(std::move(machine.back()));
    machine.pop_back();
    return result;
}

any_regular_t sheet_t::implementation_t::evaluate(const compiled_expression_t& expression) {
    // An empty token array pushes nothing; reading the top would take another evaluation's operand.
    if (expression.empty()) return any_regular_t();
    virtual_machine_t& machine = owner->machine;
    machine.evaluate(expression);
    any_regular_t result(std::move(machine.back()));
    machine.pop_back();
    return result;
}

} // namespace tolvu
