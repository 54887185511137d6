#pragma once

// The view side of binding an adapter to a cell: the adapter's display receives the cell's value when
// the binding is made and again whenever a recalculation changes it.
//
// The adapter's part (see ParameterBinding.hpp for the whole contract): exactly one `display`, taking
// its value type V (double, std::string for 8-bit text, dictionary_t, array_t, float_pair_t, the
// toolkit's button value, or any_regular_t for the value as it comes). The cell value is cast to V
// before each call: a value of another type raises bad_cast, from the binding itself (the first
// display is immediate) or from the recalculation that produced it.

#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "property_model/sheet.hpp"
#include "values/any_regular.hpp"
#include "values/cleanup.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/poly.hpp"
#include "values/poly_view.hpp"

#include <boost/ref.hpp>

namespace qirmirtkiv {

/// Binds the adapter's display to the monitorable cell of `sheet` through a heap adapter view holder
/// (it refers to the adapter and never deletes it). Appends, in order: the deletion of the holder,
/// the disconnect of the value connection. A cell the sheet cannot monitor raises std::logic_error
/// "Attempt to monitor nonexistent cell: " + name, with the holder's deletion already registered.
template <tolvu::cleanup_list A, typename T>
void bind_cell_view(A& assemblage, tolvu::name_t cell, T& adapter, tolvu::sheet_t& sheet) {
    auto* holder = new tolvu::poly<tolvu::view>(boost::ref(adapter));
    tolvu::assemblage_cleanup_ptr(assemblage, holder);
    const tolvu::sheet_t::connection_t connection = sheet.monitor_cell_value(
        cell, [holder](const tolvu::any_regular_t& value) { holder->display(value); });
    assemblage_cleanup_connection(assemblage, connection);
}

/// Nothing for the empty name; otherwise bind_cell_view on the binding sheet of the cell (the token's
/// layout sheet when it holds the cell as an interface cell, else the model sheet), with the
/// assemblage_t of the token's view holder. The parameters are not read.
template <typename T>
void bind_view_by_name(T& adapter, const tolvu::dictionary_t& /*parameters*/, const FactoryToken& token,
                       tolvu::name_t cell) {
    if (cell.empty()) return;
    bind_cell_view(token.holder->GetAssemblage(), cell, adapter, binding_sheet(token, cell));
}

/// bind_view_by_name with the name under `key`; an absent key or a literal there binds nothing (the
/// adapter shows a literal itself).
template <typename T>
void bind_view_by_parameter(T& adapter, const tolvu::dictionary_t& parameters, const FactoryToken& token,
                            tolvu::name_t key) {
    tolvu::name_t cell;
    tolvu::get_value(parameters, key, cell);
    bind_view_by_name(adapter, parameters, token, cell);
}

} // namespace qirmirtkiv
