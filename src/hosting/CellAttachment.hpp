#pragma once

// The generic layer under every binding of a widget to a sheet cell: a view displays the cell's value
// now and after every change; a controller receives a setter that writes the cell and is enabled by
// the cell's input-enabled state. Every connection and every heap wrapper is handed to the view's
// assemblage_t, so the binding ends with the view. It lives below the adapters and the widget factory,
// which both bind cells.

#include <boost/signals2/connection.hpp>

#include "hosting/assemblage.hpp"
#include "property_model/sheet.hpp"
#include "values/any_regular.hpp"
#include "values/export.hpp"
#include "values/name.hpp"
#include "values/poly_function_adaptors.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

/// True when `sheet` has `cell` both as a settable (input or interface) cell and as a monitorable
/// cell: the test that makes a layout sheet the binding sheet of a cell name.
QMK_EXPORT bool SheetHasCell(const tolvu::sheet_t& sheet, tolvu::name_t cell);

/// Binds `view` (not owned; it must outlive the binding) to the cell: it displays the value at once
/// and on every change. The assemblage gets the deletion of the reference holder, then the
/// disconnect. A cell the sheet cannot monitor raises "Attempt to monitor nonexistent cell: ".
QMK_EXPORT void attach_view_to_cell(assemblage_t& assemblage, tolvu::sheet_t& sheet, tolvu::name_t cell,
                                    tolvu::poly<tolvu::view>& view);

/// Hands `controller` (not owned) a setter of the cell (set_cell_and_update), then connects its
/// enable operation to the cell's input-enabled state (called at once); the assemblage gets the
/// disconnect. A cell the sheet cannot set raises "Attempt to monitor nonexistent cell: ".
QMK_EXPORT void attach_controller_to_cell(assemblage_t& assemblage, tolvu::sheet_t& sheet, tolvu::name_t cell,
                                          tolvu::poly<tolvu::controller>& controller);

/// Sets the input cell to the value and recalculates the sheet.
QMK_EXPORT void set_cell_and_update(tolvu::sheet_t& sheet, tolvu::name_t cell,
                                    const tolvu::any_regular_t& value);

/// A view over a function of a T (the value cast to T) in a heap holder that the assemblage deletes,
/// bound with attach_view_to_cell.
template <typename T, typename F>
void attach_function_view(assemblage_t& assemblage, tolvu::sheet_t& sheet, tolvu::name_t cell, F function) {
    auto* holder = new tolvu::poly<tolvu::view>(tolvu::make_function_as_view<T>(std::move(function)));
    assemblage.push_back([holder] { delete holder; });
    attach_view_to_cell(assemblage, sheet, cell, *holder);
}

/// A controller over a monitor function (given a typed setter of T) and an enable function, in a heap
/// holder that the assemblage deletes, bound with attach_controller_to_cell.
template <typename T, typename M, typename E>
void attach_function_controller(assemblage_t& assemblage, tolvu::sheet_t& sheet, tolvu::name_t cell,
                                M monitor, E enable) {
    auto* holder = new tolvu::poly<tolvu::controller>(
        tolvu::make_functions_as_controller<T>(std::move(monitor), std::move(enable)));
    assemblage.push_back([holder] { delete holder; });
    attach_controller_to_cell(assemblage, sheet, cell, *holder);
}

} // namespace qirmirtkiv
