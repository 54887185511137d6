#pragma once

// The table of view names behind the library's default widget factory (DefaultWidgetFactory,
// declared with the widget node in hosting and defined here).

#include <cstddef>

#include "values/name.hpp"

namespace qirmirtkiv {

/// The rows of the table of view names (71), with or without a creator yet.
std::size_t ViewNameRowCount();
/// Whether the table has a creator for the view name (compared by text, case matters).
bool HasViewNameCreator(tolvu::name_t name);

} // namespace qirmirtkiv
