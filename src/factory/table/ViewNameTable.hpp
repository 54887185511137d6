#pragma once

// The default widget factory: a client-widget adapter factory first, else the creator of the view
// name, else an empty node.

#include <cstddef>

#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

QMK_EXPORT WidgetNode DefaultWidgetFactory(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                           const WidgetNode& parent, const FactoryToken& token);

/// The rows of the table of view names (71), with or without a creator yet.
QMK_EXPORT std::size_t ViewNameRowCount();
/// Whether the table has a creator for the view name (compared by text, case matters).
QMK_EXPORT bool HasViewNameCreator(tolvu::name_t name);

} // namespace qirmirtkiv
