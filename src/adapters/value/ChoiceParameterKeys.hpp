/*
 * Provides named constants for parameter lookups, so a misspelt identifier fails to compile, where
 * a misspelt text would simply not be found. The identifier and the text are independent: a lookup
 * depends on the text, so an identifier can be renamed freely but a changed text no longer matches
 * existing views. The constants are inline constexpr, which lets several source files include them
 * without duplicate definitions.
 */
#pragma once

// The parameter keys of the combo box, toggle, button bar, pin selector and angle picker views, and
// of the item dictionaries of their "items".

#include "values/name.hpp"

namespace qirmirtkiv::choice_keys {

inline constexpr tolvu::name_t items{"items", tolvu::static_name};
inline constexpr tolvu::name_t name{"name", tolvu::static_name};
inline constexpr tolvu::name_t value{"value", tolvu::static_name};
inline constexpr tolvu::name_t alt{"alt", tolvu::static_name};
inline constexpr tolvu::name_t wants_focus{"wants_focus", tolvu::static_name};

// "combobox"
inline constexpr tolvu::name_t notify_interactive{"notify_interactive", tolvu::static_name};
inline constexpr tolvu::name_t show_border{"show_border", tolvu::static_name};
inline constexpr tolvu::name_t max_characters{"max_characters", tolvu::static_name};
inline constexpr tolvu::name_t popup_maximum_width_chars{"popup_maximum_width_chars", tolvu::static_name};
inline constexpr tolvu::name_t popup_minimum_width_chars{"popup_minimum_width_chars", tolvu::static_name};
inline constexpr tolvu::name_t font_size{"font_size", tolvu::static_name};
// The text is in camel case, unlike its neighbours, and must stay so to match the key that a view
// supplies.
inline constexpr tolvu::name_t use_custom_menu{"useCustomMenu", tolvu::static_name};

// "toggler"
inline constexpr tolvu::name_t on_text{"on_text", tolvu::static_name};
inline constexpr tolvu::name_t off_text{"off_text", tolvu::static_name};
inline constexpr tolvu::name_t value_on{"value_on", tolvu::static_name};
inline constexpr tolvu::name_t value_off{"value_off", tolvu::static_name};

// "button_bar"
inline constexpr tolvu::name_t is_vertical{"is_vertical", tolvu::static_name};
inline constexpr tolvu::name_t button_inner_bevel{"button_inner_bevel", tolvu::static_name};
inline constexpr tolvu::name_t button_outer_bevel{"button_outer_bevel", tolvu::static_name};
inline constexpr tolvu::name_t button_inner_gradient{"button_inner_gradient", tolvu::static_name};
// Another camel-case text: "has_separators" would be a different key.
inline constexpr tolvu::name_t has_separators{"hasSeparators", tolvu::static_name};
inline constexpr tolvu::name_t width_margin{"width_margin", tolvu::static_name};
inline constexpr tolvu::name_t height_margin{"height_margin", tolvu::static_name};

// "pin_selector"
inline constexpr tolvu::name_t selector_type{"selector_type", tolvu::static_name};
inline constexpr tolvu::name_t is_large{"is_large", tolvu::static_name};
/// The "selector_type" of the four-pin selector; any other text makes nine pins.
inline constexpr const char* four_pin_type = "PinSelector_FourPinType";

// "angle_picker"
inline constexpr tolvu::name_t show_editbox{"show_editbox", tolvu::static_name};
// The angle picker takes a dictionary here or the name of a cell that holds one; with a cell, the
// range follows later changes.
inline constexpr tolvu::name_t value_range{"value_range", tolvu::static_name};
inline constexpr tolvu::name_t counter_clockwise{"counter_clockwise", tolvu::static_name};
inline constexpr tolvu::name_t origin{"origin", tolvu::static_name};
inline constexpr tolvu::name_t min_value{"min_value", tolvu::static_name};
// The angle picker applies a range only when both bounds are numbers, so {"max_value": 90} alone
// leaves its range as it was.
inline constexpr tolvu::name_t max_value{"max_value", tolvu::static_name};

} // namespace qirmirtkiv::choice_keys
