#include "hosting/CellAttachment.hpp"

#include <boost/ref.hpp>

namespace qirmirtkiv {

using tolvu::any_regular_t;
using tolvu::name_t;
using tolvu::sheet_t;

bool SheetHasCell(const sheet_t& sheet, name_t cell) {
    return sheet.has_input_cell(cell) && sheet.has_monitorable_cell(cell);
}

void attach_view_to_cell(assemblage_t& assemblage, sheet_t& sheet, name_t cell,
                         tolvu::poly<tolvu::view>& view) {
    auto* reference = new tolvu::poly<tolvu::view>(boost::ref(view));
    assemblage.push_back([reference] { delete reference; });
    boost::signals2::connection connection = sheet.monitor_cell_value(
        cell, [reference](const any_regular_t& value) { reference->display(value); });
    assemblage.push_back([connection]() mutable { connection.disconnect(); });
}

void attach_controller_to_cell(assemblage_t& assemblage, sheet_t& sheet, name_t cell,
                               tolvu::poly<tolvu::controller>& controller) {
    controller.monitor(
        [&sheet, cell](const any_regular_t& value) { set_cell_and_update(sheet, cell, value); });
    tolvu::poly<tolvu::controller>* target = &controller;
    boost::signals2::connection connection = sheet.monitor_input_enabled(
        cell, nullptr, nullptr, [target](bool enabled) { target->enable(enabled); });
    assemblage.push_back([connection]() mutable { connection.disconnect(); });
}

void set_cell_and_update(sheet_t& sheet, name_t cell, const any_regular_t& value) {
    const any_regular_t copy = value;
    sheet.set_input_cell(cell, copy);
    sheet.recalculate();
}

} // namespace qirmirtkiv
