/*
 * Defines the names that the numeric views look up in their parameters, together with a few names
 * that serve as values of those parameters. Lookups go by the text and not by the identifier, so
 * the two may differ and only the text is bound to the scripts. Several identifiers, such as items
 * and value_range, also exist in choice_keys as separate objects; a scope that imports both
 * namespaces with using directives cannot use those names unqualified.
 */
#pragma once

// The parameter keys and name values of the numeric views "edit_number", "slider" and
// "combo_slider", as the scripts spell them.

#include "values/name.hpp"

namespace qirmirtkiv::numeric_keys {

using tolvu::name_t;
using tolvu::static_name;

// The range dictionaries of "min_max_filter" and "value_range".
inline constexpr name_t min_value{"min_value", static_name};
// CheckSliderRange accepts equal bounds but no downward range: 5 to 5 passes, while 5 to 4 raises
// std::logic_error.
inline constexpr name_t max_value{"max_value", static_name};
// For the edit number a bound that is no number counts as missing, which is allowed without a
// slider and an error with one.
inline constexpr name_t min_max_filter{"min_max_filter", static_name};

// "edit_number".
inline constexpr name_t use_slider{"use_slider", static_name};
inline constexpr name_t min_slider_width{"min_slider_width", static_name};
inline constexpr name_t use_inline{"use_inline", static_name};
inline constexpr name_t use_flyout{"use_flyout", static_name};
inline constexpr name_t stretch_mode{"stretch_mode", static_name};
inline constexpr name_t items{"items", static_name};
inline constexpr name_t units{"units", static_name};
// Names a model sheet cell that holds the id of the current unit, a std::int32_t, and not the
// number being edited.
inline constexpr name_t bind_unit{"bind_unit", static_name};
inline constexpr name_t alt_disabled{"alt_disabled", static_name};
inline constexpr name_t empty_number_field{"empty_number_field", static_name};
inline constexpr name_t always_show_sign{"always_show_sign", static_name};
inline constexpr name_t use_scrubby{"use_scrubby", static_name};
inline constexpr name_t horizontal_scrubby{"horizontal_scrubby", static_name};
inline constexpr name_t vertical_scrubby{"vertical_scrubby", static_name};
inline constexpr name_t trailing_zeroes{"trailing_zeroes", static_name};
inline constexpr name_t decimal_places{"decimal_places", static_name};
inline constexpr name_t digits{"digits", static_name};
inline constexpr name_t increment{"increment", static_name};

// "slider", and "combo_slider" through it.
inline constexpr name_t orientation{"orientation", static_name};
inline constexpr name_t slider_point{"slider_point", static_name};
inline constexpr name_t value{"value", static_name};
inline constexpr name_t center_tick{"center_tick", static_name};
inline constexpr name_t snap_to_int{"snap_to_int", static_name};
inline constexpr name_t interval{"interval", static_name};
inline constexpr name_t show_ticks{"show_ticks", static_name};
inline constexpr name_t snap_on_ticks{"snap_on_ticks", static_name};
inline constexpr name_t ticks_pos{"ticks_pos", static_name};
inline constexpr name_t segments{"segments", static_name};
// The text is in camel case, unlike the other keys here, and has to stay that way for the lookup
// to succeed.
inline constexpr name_t min_length{"minLength", static_name};
// The names "orientation" and "slider_point" compare with.
inline constexpr name_t vertical{"vertical", static_name};
// This name and its neighbours are compared with a parameter's value and are not looked up as
// keys, so the script has to supply a name of the same text.
inline constexpr name_t up{"up", static_name};
inline constexpr name_t down{"down", static_name};
inline constexpr name_t left{"left", static_name};
inline constexpr name_t right{"right", static_name};

// "combo_slider".
inline constexpr name_t slider_type{"slider_type", static_name};
inline constexpr name_t show_editbox{"show_editbox", static_name};
inline constexpr name_t value_range{"value_range", static_name};
inline constexpr name_t left_mini_label{"left_mini_label", static_name};
inline constexpr name_t right_mini_label{"right_mini_label", static_name};
inline constexpr name_t center_mini_label{"center_mini_label", static_name};
// One letter apart from units, which belongs to the edit number; mixing them up still compiles,
// but looks up another key.
inline constexpr name_t unit{"unit", static_name};
inline constexpr name_t show_units{"show_units", static_name};
inline constexpr name_t suffix{"suffix", static_name};
inline constexpr name_t suffix_width{"suffix_width", static_name};
inline constexpr name_t bind_final{"bind_final", static_name};

} // namespace qirmirtkiv::numeric_keys
