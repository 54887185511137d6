#pragma once

// Readers of the widget parameters whose values have a small vocabulary or a structure: modifier-key
// sets, the touch set of a bound controller, and the states of a multi-state button.

#include <cstdint>
#include <vector>

#include "qirui/UI_Types.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/modifiers.hpp"
#include "values/name.hpp"

namespace tolvu {
enum modifiers_t : std::uint32_t {
    modifiers_none = 0,
    modifiers_shift = 3,
    modifiers_option = 12,
    modifiers_control = 48,
    modifiers_other = 64, // no script name; the toolkit's fourth flag
    modifiers_command = 128,
};
} // namespace tolvu

namespace qirmirtkiv {

/// The value of one of the script's modifier names ("shift" 3, "option"/"opt" 12, "control"/"ctl"
/// 48, "command"/"cmd" 128, "ctlcmd" 176, "optcmd" 140, "optctl" 60, "optctlcmd" 188); case
/// matters. Another name raises std::invalid_argument "unknown modifier: " and the name.
QMK_EXPORT tolvu::modifiers_t modifier_from_name(tolvu::name_t name);
/// A name, or the OR over an array of names (0 for an empty array); another type raises bad_cast.
QMK_EXPORT tolvu::modifiers_t read_modifiers(const tolvu::any_regular_t& value);
/// The toolkit's modifier flags of a modifier set: command 4, shift 2, option 16, control 1, bit 6 8.
QMK_EXPORT qirui::ui::ModifierFlags ConvertModifierFlags(tolvu::modifiers_t modifiers);

/// The names of the array under "touch", in order, duplicates kept; empty when the key is absent or
/// holds no array. An element that is no name raises bad_cast.
QMK_EXPORT std::vector<tolvu::name_t> read_touch_set(const tolvu::dictionary_t& parameters);

} // namespace qirmirtkiv
