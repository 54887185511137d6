/*
 * Builds a suite that turns view definitions into factory calls and forwards the other
 * declarations to a sheet. A view's parameters are first evaluated on the shared machine, and the
 * resulting dictionary goes to the factory. The position the factory returns is the callback's
 * result, which the parser hands back as the parent of nested views. Since finalize recalculates
 * the sheet before the first view, parameters can read computed cells when the machine's variable
 * lookup covers that sheet.
 */
#include "layout/kiv_callback_suite.hpp"

#include <cstddef>
#include <utility>
#include <vector>

#include "expression/virtual_machine.hpp"
#include "layout/layout_names_impl.hpp"
#include "layout/layout_parameters.hpp"
#include "property_model/relation_records.hpp"
#include "property_model/sheet.hpp"

namespace tolvu {

namespace {

// Relies on the evaluation leaving its value on top of the stack, and takes off just that one.
dictionary_t evaluate_parameters(virtual_machine_t& machine, const array_t& parameters) {
    machine.evaluate(parameters);
    // Off the stack before the type test, so a failed cast leaves nothing behind on a machine
    // that serves every later view.
    any_regular_t result = std::move(machine.back());
    machine.pop_back();
    // The dictionary is moved into the return value, so it does not depend on the local that held
    // it.
    return std::move(result.cast<dictionary_t>());
}

void add_cell_to_sheet(sheet_t& sheet, kiv_callback_suite_t::cell_type_t type, name_t name,
                       const line_position_t& position, const array_t& expression) {
    // A type code outside the two enumerators matches no case and adds nothing.
    switch (type) {
    case kiv_callback_suite_t::constant:
        sheet.add_constant(name, position, expression);
        break;
    case kiv_callback_suite_t::logic:
        sheet.add_logic(name, position, expression);
        break;
    }
}

} // namespace

kiv_callback_suite_t make_kiv_callback_suite(const widget_factory_proc_t& factory, sheet_t& layout_sheet,
                                             virtual_machine_t& machine) {
    // Parameter expressions may name alignments and placements.
    implementation::build_layout_name_tables();

    kiv_callback_suite_t suite;
    // The factory is captured by value, so the suite keeps its own copy, while the machine is
    // shared by reference.
    suite.add_view = [factory, &machine](const boost::any& parent, const line_position_t&, name_t name,
                                         const array_t& parameters, const std::string&,
                                         const std::string&) -> boost::any {
        return factory(parent, name, evaluate_parameters(machine, parameters));
    };
    suite.add_cell = [&layout_sheet](kiv_callback_suite_t::cell_type_t type, name_t name,
                                     const line_position_t& position, const array_t& expression,
                                     const std::string&, const std::string&) {
        add_cell_to_sheet(layout_sheet, type, name, position, expression);
    };
    suite.finalize = [&layout_sheet] { layout_sheet.recalculate(); };
    suite.add_relation = [&layout_sheet](const line_position_t& position, const array_t& conditional,
                                         const kiv_callback_suite_t::relation_t* first,
                                         const kiv_callback_suite_t::relation_t* last, const std::string&,
                                         const std::string&) {
        add_relation_records(layout_sheet, position, conditional, first, last);
    };
    // Unlike view parameters, both expressions go on as token arrays, each with its own position,
    // without touching the machine.
    suite.add_interface =
        [&layout_sheet](name_t name, bool linked, const line_position_t& initializer_position,
                        const array_t& initializer, const line_position_t& define_position,
                        const array_t& define_expression, const std::string&, const std::string&) {
            layout_sheet.add_interface(name, linked, initializer_position, initializer, define_position,
                                       define_expression);
        };
    // All five members are set by now; an empty factory would still raise
    // boost::bad_function_call, but only once a view is added.
    return suite;
}

} // namespace tolvu
