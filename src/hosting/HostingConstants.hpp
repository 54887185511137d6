#pragma once

// The hosting layer's constant values: built once when the library is loaded (the names are literal
// name_t values; the texts are static), read-only afterwards.

#include <array>

#include "qircore/ImmutableString.hpp"
#include "qircore/UString.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

struct ThemeEntry;
struct SpacingOverride;

/// The 16 default theme entries and the 21 default spacing overrides of UI_LayoutTheme.
QMK_EXPORT const std::array<ThemeEntry, 16>& DefaultThemeEntries();
QMK_EXPORT const std::array<SpacingOverride, 21>& DefaultSpacingOverrides();

/// The toolkit skin set that the library's skins join.
inline constexpr const char* kSkinSetName = "V4";

/// Resource types of a sub-view's layout script and sheet script.
QMK_EXPORT const qircore::UString& LayoutResourceType(); // u"kiv"
QMK_EXPORT const qircore::UString& SheetResourceType();  // u"mrt"

/// Custom setting of the toolkit's node manager: when set, the layout theme's margins and spacing
/// apply to views that create no control of their own as well.
QMK_EXPORT const qircore::ImmutableString& ApplyMarginAndSpacingSetting();

namespace names {
using tolvu::name_t;
using tolvu::static_name;

// Layout themes and container kinds of the default theme tables.
inline constexpr name_t dialog{"dialog", static_name};
inline constexpr name_t dialog_large{"dialog_large", static_name};
inline constexpr name_t panel{"panel", static_name};
inline constexpr name_t group{"group", static_name};
inline constexpr name_t radiogroup{"radiogroup", static_name};
inline constexpr name_t subview{"subview", static_name};

// Widget names.
inline constexpr name_t enabled{"enabled", static_name}; // the mode switcher
inline constexpr name_t black{"black", static_name};     // histogram channels
inline constexpr name_t blue{"blue", static_name};
inline constexpr name_t cyan{"cyan", static_name};
inline constexpr name_t green{"green", static_name};
inline constexpr name_t magenta{"magenta", static_name};
inline constexpr name_t red{"red", static_name};
inline constexpr name_t yellow{"yellow", static_name};
inline constexpr name_t curve_data{"curve_data", static_name}; // the curve plot
inline constexpr name_t selected_input{"selected_input", static_name};
inline constexpr name_t selected_output{"selected_output", static_name};
inline constexpr name_t user_presets_category{"__user__presets__category__", static_name};

// Keys and commands of the canvas widget set.
inline constexpr name_t color_management_proc{"color_management_proc", static_name};
inline constexpr name_t localization_proc{"localization_proc", static_name};
inline constexpr name_t layout_cleanup_proc{"layout_cleanup_proc", static_name};
inline constexpr name_t brightness_monitor{"brightness_monitor", static_name};
inline constexpr name_t theme_monitor{"theme_monitor", static_name};
inline constexpr name_t font_monitor{"font_monitor", static_name};
inline constexpr name_t tooltip_monitor{"tooltip_monitor", static_name};
inline constexpr name_t canvas_background_color{"canvas_background_color", static_name};
inline constexpr name_t canvas_brightness_value{"canvas_brightness_value", static_name};
inline constexpr name_t alpha{"alpha", static_name};
inline constexpr name_t canvas_theme_font{"canvas_theme_font", static_name};
inline constexpr name_t canvas_theme_font_size{"canvas_theme_font_size", static_name};
inline constexpr name_t display_id_key{"display_id_key", static_name};
inline constexpr name_t pixel_layout_key{"pixel_layout_key", static_name};
inline constexpr name_t bit_depth_key{"bit_depth_key", static_name};
inline constexpr name_t bounds_key{"bounds_key", static_name};
inline constexpr name_t sub_region_key{"sub_region_key", static_name};
inline constexpr name_t execute_root_behavior{"execute_root_behavior", static_name};
inline constexpr name_t test_catch_exception{"test_catch_exception", static_name};
inline constexpr name_t test_throw_exception{"test_throw_exception", static_name};
inline constexpr name_t allow_debug_ui{"allow_debug_ui", static_name};
inline constexpr name_t action_change_use_tooltips{"action_change_use_tooltips", static_name};

// Spacing names of the default spacing overrides.
inline constexpr name_t connected_spacing{"connected_spacing", static_name};
inline constexpr name_t label_widget_spacing{"label_widget_spacing", static_name};
inline constexpr name_t button_group_spacing{"button_group_spacing", static_name};
inline constexpr name_t related_spacing{"related_spacing", static_name};
inline constexpr name_t inter_group_spacing{"inter_group_spacing", static_name};
inline constexpr name_t unrelated_spacing{"unrelated_spacing", static_name};
inline constexpr name_t separated_spacing{"separated_spacing", static_name};
} // namespace names

} // namespace qirmirtkiv
