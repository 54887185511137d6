#pragma once

// The creator of the Kiv view "button_view": a click view that contains the views nested in it and,
// when clicked, runs the button action of its "bind", "bind_output" and "action" (the action every
// button runs); with a "bind" cell it is enabled only while that cell's invariants hold and hands the
// action the values that contribute to the cell.

#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// A "bind" that names no cell of the model sheet raises the sheet's "Attempt to monitor nonexistent
/// cell: " error, after the adapter and its layout item are registered.
QMK_EXPORT WidgetNode CreateButtonViewWidget(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                             const WidgetNode& parent, const FactoryToken& token);

} // namespace qirmirtkiv
