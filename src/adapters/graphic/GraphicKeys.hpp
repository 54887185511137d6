#pragma once

// The parameter keys and the fixed names of the graphic views, in one place. The keys that every
// widget shares ("bind", "name", "alt", ...) are read by the adapter base and the binding.

#include "values/name.hpp"

namespace qirmirtkiv::graphic_keys {

using tolvu::name_t;
using tolvu::static_name;

// Sizes.
inline constexpr name_t width{"width", static_name};
inline constexpr name_t height{"height", static_name};
inline constexpr name_t characters{"characters", static_name};

// The histogram.
inline constexpr name_t preview_active{"preview_active", static_name};
inline constexpr name_t reverse_display{"reverse_display", static_name};
inline constexpr name_t selected_range{"selected_range", static_name};
inline constexpr name_t range_start{"range_start", static_name};
inline constexpr name_t range_end{"range_end", static_name};

// Menus and stacks: the tool stack's sub-tools and the flyout menu's entries.
inline constexpr name_t items{"items", static_name};
inline constexpr name_t disabled_items{"disabled_items", static_name};

// The curve plot: its cell keys in the order they are bound, and the curve dictionary.
inline constexpr name_t grid_spacing{"grid_spacing", static_name};
inline constexpr name_t curve_mode{"curve_mode", static_name};
inline constexpr name_t histogram{"histogram", static_name};
inline constexpr name_t curve_constraints{"curve_constraints", static_name};
inline constexpr name_t display_curves{"display_curves", static_name};
inline constexpr name_t enable{"enable", static_name};
inline constexpr name_t input_tracker{"input_tracker", static_name};
inline constexpr name_t corner_point{"corner_point", static_name};
inline constexpr name_t selected_point_count{"selected_point_count", static_name};
inline constexpr name_t selected_point_index{"selected_point_index", static_name};
inline constexpr name_t curve_data{"curve_data", static_name};
inline constexpr name_t selected_input{"selected_input", static_name};
inline constexpr name_t selected_output{"selected_output", static_name};
inline constexpr name_t discrete{"discrete", static_name};
inline constexpr name_t curve{"curve", static_name};

// The mode switcher.
inline constexpr name_t user_resize{"user_resize", static_name};
inline constexpr name_t alt_resize{"alt_resize", static_name};
inline constexpr name_t alt_flyout{"alt_flyout", static_name};
inline constexpr name_t use_uppercase{"use_uppercase", static_name};
inline constexpr name_t contextual_insert_header_name{"contextual_insert_header_name", static_name};
inline constexpr name_t font_size{"font_size", static_name};
inline constexpr name_t user_preferred_width{"user_preferred_width", static_name};
inline constexpr name_t bind_user_preferred_width_shortage{"bind_user_preferred_width_shortage", static_name};
inline constexpr name_t actions{"actions", static_name};
inline constexpr name_t contextual_actions{"contextual_actions", static_name};
inline constexpr name_t collapsed{"collapsed", static_name};
/// A mode value that the switcher never shows.
inline constexpr name_t ignore_this_value{"__ignore_this_value__", static_name};

// The preview and its state dictionary, in the order of its entries.
inline constexpr name_t color_managed{"color_managed", static_name};
inline constexpr name_t delta_x{"delta_x", static_name};
inline constexpr name_t delta_y{"delta_y", static_name};
inline constexpr name_t dragging{"dragging", static_name};
inline constexpr name_t zoom{"zoom", static_name};
inline constexpr name_t identifier{"identifier", static_name};
inline constexpr name_t blit_callback_void{"blit_callback_void", static_name};
inline constexpr name_t modifier_set{"modifier_set", static_name};
inline constexpr name_t toggle{"__toggle__", static_name};

// The flyout sub-view.
inline constexpr name_t kiv_source{"kiv_source", static_name};
inline constexpr name_t standalone{"standalone", static_name};

// The file picker and its filter dictionaries.
inline constexpr name_t pick_name{"pick_name", static_name};
inline constexpr name_t pick_type{"pick_type", static_name};
inline constexpr name_t pick_title{"pick_title", static_name};
inline constexpr name_t filters{"filters", static_name};
inline constexpr name_t file_filter_description{"file_filter_description", static_name};
inline constexpr name_t file_filter_name{"file_filter_name", static_name};

// The brush shape and its preview (whose creators read "bind_angle" and "angle"): the preview's
// properties in the order they are read.
inline constexpr name_t diameter{"diameter", static_name};
inline constexpr name_t show_border{"show_border", static_name};
inline constexpr name_t bind_roundness{"bind_roundness", static_name};
inline constexpr name_t roundness{"roundness", static_name};
inline constexpr name_t diameter_variation{"diameter_variation", static_name};
inline constexpr name_t angle_variation{"angle_variation", static_name};
inline constexpr name_t roundness_variation{"roundness_variation", static_name};
inline constexpr name_t show_variation{"show_variation", static_name};

// The colour swatch pair.
inline constexpr name_t bind_first{"bind_first", static_name};
inline constexpr name_t bind_second{"bind_second", static_name};
inline constexpr name_t bind_invert_defaults{"bind_invert_defaults", static_name};
inline constexpr name_t bind_small_mode{"bind_small_mode", static_name};
inline constexpr name_t alt_first{"alt_first", static_name};
inline constexpr name_t alt_second{"alt_second", static_name};
inline constexpr name_t alt_swap{"alt_swap", static_name};
inline constexpr name_t alt_defaults{"alt_defaults", static_name};
inline constexpr name_t default_first{"default_first", static_name};
inline constexpr name_t default_second{"default_second", static_name};
inline constexpr name_t action_first{"action_first", static_name};
inline constexpr name_t value_first{"value_first", static_name};
inline constexpr name_t action_second{"action_second", static_name};
inline constexpr name_t value_second{"value_second", static_name};

// The multi-column tree, its item dictionaries (of "items" and "children") and its default texts.
inline constexpr name_t true_string{"true_string", static_name};
inline constexpr name_t false_string{"false_string", static_name};
inline constexpr name_t item_name{"name", static_name};
inline constexpr name_t item_value{"value", static_name};
inline constexpr name_t item_unit{"unit", static_name};
inline constexpr name_t item_precision{"precision", static_name};
inline constexpr name_t item_hide{"hide", static_name};
inline constexpr name_t item_children{"children", static_name};
inline constexpr const char* tree_on_text = "$$$/qirmirtkiv/adapters/MCT/OnText=On";
inline constexpr const char* tree_off_text = "$$$/qirmirtkiv/adapters/MCT/OffText=Off";

} // namespace qirmirtkiv::graphic_keys
