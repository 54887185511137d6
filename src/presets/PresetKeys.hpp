#pragma once

// The keys of preset lists and of the generated dialogs' results, and the actions the preset
// commands meet.

#include "values/name.hpp"

namespace qirmirtkiv::preset_keys {

using tolvu::name_t;
using tolvu::static_name;

// Categories and items of a preset list.
inline constexpr name_t name{"name", static_name};
inline constexpr name_t value{"value", static_name};
inline constexpr name_t items{"items", static_name};
inline constexpr name_t category_id{"category_id", static_name};

// The generated dialogs' cells and actions.
inline constexpr name_t preset_name{"preset__name__", static_name};
inline constexpr name_t error_state{"error_state", static_name};
inline constexpr name_t ok{"ok", static_name};

} // namespace qirmirtkiv::preset_keys
