#pragma once

// The procedures through which a canvas host keeps the plug-in's look in step with its own (the
// brightness, theme and font monitors of the plug-in's procedure dictionary) and the colour
// management that hands each managed drawing's destination to the host. All act on the toolkit's
// process-wide theme. Internal to the library.

#include "pennet/ColorManagement.hpp"
#include "qirui/Theme.hpp"
#include "ulk/ICanvasWidgetSet.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"

namespace qirmirtkiv {

/// The theme colour that the canvas containers fill their background with.
inline constexpr qirui::ui::ThemeColorID kCanvasBackgroundColorID = 10001;

/*
    The host's canvas background (a dictionary; any other value counts as an empty one). The current
    theme must be a KeyframeThemeEditor (else std::bad_cast, before anything changes).
    "canvas_brightness_value" (a number b): the theme's brightness becomes the one at which the
    content-background colour would be the grey of brightness b. "canvas_background_color" (a
    dictionary of "red", "blue", "green" and "alpha"): when all four are numbers within 0..1, colour
    10001 becomes that colour; otherwise the colour is ignored as a whole. When either changed the
    theme, its clients are told once (Theme::NotifyThemeChanged).
*/
void BrightnessMonitor(const tolvu::any_regular_t& value);

/// The host's theme name: accepted and dropped, whatever the value.
void ThemeMonitor(const tolvu::any_regular_t& value);

/*
    The host's font (a dictionary; any other value counts as an empty one): "canvas_theme_font_size"
    (a number above 0) becomes the size of the theme's font 0, "canvas_theme_font" (a non-empty UTF-8
    text) its name. When either changed, the theme's clients are told once.
*/
void FontMonitor(const tolvu::any_regular_t& value);

/*
    The destination as the host's colour management reads it: "display_id_key" (the display, a
    const void*), "pixel_layout_key" and "bit_depth_key" (numbers), and for an image destination
    also "bounds_key" and "sub_region_key", dictionaries of "left", "top", "width" and "height".
*/
tolvu::dictionary_t ColorProfileDictionary(const qirui::pennet::ColorDestinationProfile& destination);

/// Hands a managed drawing to the host's procedure: the destination's dictionary, the drawing's
/// application value and the drawing layer's output. Nothing without a procedure.
void CallHostColorManagement(tolvu::ulk_canvas::version_0::color_management_proc procedure,
                             const qirui::pennet::ColorDestinationProfile& destination,
                             const tolvu::any_regular_t& value, void* output);

/// The drawing layer's colour-management callback in a canvas host: CallHostColorManagement with
/// the host's procedure of the process (HostProcedures) and the value that a RegularApplicationData
/// carries (the empty value for application data of another kind).
void ColorManagementBridge(const qirui::pennet::ColorDestinationProfile& destination,
                           const qirui::pennet::OpaqueApplicationData& data, void* output);

} // namespace qirmirtkiv
