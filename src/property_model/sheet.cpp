#include "property_model/sheet.hpp"

#include <exception>
#include <utility>

#include "property_model/sheet_impl.hpp"

namespace tolvu {

sheet_t::cell_t::cell_t(cell_kind_t cell_kind, name_t cell_name, std::uint64_t position,
                        sheet_detail::calculator_t cell_calculator)
    : kind(cell_kind), name(cell_name), calculator(std::move(cell_calculator)), index(position) {
    switch (kind) {
    case input:
        resolved = evaluated = true;
        initial_contributing.set(index);
        break;
    case interface_input:
        resolved = evaluated = true;
        contributing.set(index);
        break;
    case constant:
        resolved = evaluated = true;
        break;
    default:
        evaluated = calculator.empty();
        break;
    }
}

sheet_t::sheet_t() : implementation_m(std::make_unique<implementation_t>(*this)) {}

sheet_t::~sheet_t() = default;

sheet_t::cell_t* sheet_t::implementation_t::find(const index_t& index, name_t name) {
    auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

any_regular_t sheet_t::implementation_t::evaluate(const array_t& expression) {
    // An empty token array pushes nothing; reading the top would take another evaluation's operand.
    if (expression.empty()) return any_regular_t();
    virtual_machine_t& machine = owner->machine;
    machine.evaluate(expression);
    any_regular_t result(std::move(machine.back()));
    machine.pop_back();
    return result;
}

any_regular_t sheet_t::implementation_t::evaluate_at(const line_position_t& position,
                                                     const array_t& expression) {
    try {
        return evaluate(expression);
    } catch (const std::exception& error) {
        throw stream_error_t(error, position);
    }
}

any_regular_t sheet_t::implementation_t::evaluate_element_at(const line_position_t& position,
                                                             const array_t& expression, std::uint64_t element,
                                                             std::size_t name_count) {
    const any_regular_t whole = evaluate_at(position, expression);
    const array_t& elements = whole.cast<array_t>();
    if (elements.size() < name_count || element >= elements.size())
        throw stream_error_t("relate expression yields fewer values than the cells it names.", position);
    return elements[static_cast<std::size_t>(element)];
}

sheet_detail::calculator_t sheet_t::implementation_t::positioned_calculator(const line_position_t& position,
                                                                            const array_t& expression) {
    return [this, position, expression] { return evaluate_at(position, expression); };
}

} // namespace tolvu
