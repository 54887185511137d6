#pragma once

// The keys of preset lists, of the generated dialogs' results and of the preset view's parameters,
// and the actions the preset commands meet.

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

// The preset view's parameters, beside the adapter base's.
inline constexpr name_t localization_set{"localization_set", static_name};
inline constexpr name_t domain{"domain", static_name};
/// The save dialog's [cells, label] pairs; its presence also binds the dialog's values.
inline constexpr name_t bind{"bind", static_name};
inline constexpr name_t bind_additional{"bind_additional", static_name};
inline constexpr name_t bind_output{"bind_output", static_name};
inline constexpr name_t include_load_old_style_preset_function{"include_load_old_style_preset_function",
                                                               static_name};
inline constexpr name_t popup_maximum_width_chars{"popup_maximum_width_chars", static_name};
inline constexpr name_t management_menu_button{"management_menu_button", static_name};
inline constexpr name_t track_custom_state{"track_custom_state", static_name};
inline constexpr name_t delete_current_preset_only{"delete_current_preset_only", static_name};

} // namespace qirmirtkiv::preset_keys
