/*
 * Picks the sheet a cell name refers to and carries a control's new value into it. A setter made
 * here stores the value, recalculates the sheet, and on failure adds the cell's name to the error.
 * The sheet is chosen once, at binding time, so a setter stays with that sheet.
 */
#include "hosting/CellAttachment.hpp"

#include <exception>
#include <stdexcept>
#include <string>

#include "hosting/ErrorReports.hpp"

namespace qirmirtkiv {

namespace {

tolvu::sheet_t& choose_sheet(const std::shared_ptr<tolvu::sheet_t>& layout,
                             const std::shared_ptr<tolvu::sheet_t>& model, tolvu::name_t cell) {
    if (layout && SheetHasCell(*layout, cell)) return *layout;
    // The model sheet would have raised this for the cell; without one there is nothing to ask.
    if (!model) throw std::logic_error(std::string("Attempt to monitor nonexistent cell: ") + cell.c_str());
    return *model;
}

} // namespace

bool SheetHasCell(const tolvu::sheet_t& sheet, tolvu::name_t cell) {
    return sheet.has_input_cell(cell) && sheet.has_monitorable_cell(cell);
}

tolvu::sheet_t& binding_sheet(const FactoryToken& token, tolvu::name_t cell) {
    return choose_sheet(token.layout_sheet, token.model_sheet, cell);
}

tolvu::sheet_t& holder_binding_sheet(const FactoryToken& token, tolvu::name_t cell) {
    return choose_sheet(token.holder->GetLayoutSheet(), token.model_sheet, cell);
}

void set_cell_and_update(tolvu::sheet_t& sheet, tolvu::name_t cell, const tolvu::any_regular_t& value) {
    {
        // The inner scope ends the copy's life before the recalculation, which can call monitors
        // and run for long.
        const tolvu::any_regular_t copy(value);
        sheet.set_input_cell(cell, copy);
    }
    sheet.recalculate();
}

tolvu::cell_setter_t make_cell_setter(tolvu::sheet_t& sheet, tolvu::name_t cell) {
    tolvu::sheet_t* target = &sheet;
    return [target, cell](const tolvu::any_regular_t& value) {
        try {
            set_cell_and_update(*target, cell, value);
        } catch (const std::exception& error) {
            // This must stay inside the handler, since throw_with_nested captures the exception
            // being handled at that moment.
            std::throw_with_nested(cell_change_error_t(cell, error.what()));
        }
    };
}

} // namespace qirmirtkiv
