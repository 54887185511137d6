/*
 * Turns the dictionaries a canvas host sends into changes of the toolkit's current theme, and
 * describes a drawing destination as a dictionary for the host's colour procedure. The brightness
 * and font monitors work alike: copy the value into a dictionary, apply each entry that is present
 * with the right type and range, and notify the theme's clients once at the end. Entries are
 * judged separately, so a bad one does not hold back a good one. In the other direction,
 * ColorManagementBridge takes the value out of the application data and passes it through
 * CallHostColorManagement, which builds the destination's dictionary just before the call.
 */
#include "widgetset/ThemeProcedures.hpp"

#include <array>
#include <string>
#include <typeinfo>

#include "adapters/RegularImage.hpp"
#include "pennet/Color.hpp"
#include "qircore/UString.hpp"
#include "qirui/KeyframeThemeEditor.hpp"
#include "widgetset/HostProcedures.hpp"

namespace qirmirtkiv {

namespace {

namespace ui = qirui::ui;
namespace pennet = qirui::pennet;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

constexpr name_t key_canvas_brightness_value{"canvas_brightness_value", tolvu::static_name};
constexpr name_t key_canvas_background_color{"canvas_background_color", tolvu::static_name};
constexpr name_t key_canvas_theme_font_size{"canvas_theme_font_size", tolvu::static_name};
constexpr name_t key_canvas_theme_font{"canvas_theme_font", tolvu::static_name};
constexpr name_t key_red{"red", tolvu::static_name};
constexpr name_t key_green{"green", tolvu::static_name};
constexpr name_t key_blue{"blue", tolvu::static_name};
constexpr name_t key_alpha{"alpha", tolvu::static_name};
// The text of these five names ends in "_key" and is part of what the host looks up; the rectangle
// names below carry no such suffix.
constexpr name_t key_bounds{"bounds_key", tolvu::static_name};
constexpr name_t key_sub_region{"sub_region_key", tolvu::static_name};
constexpr name_t key_display_id{"display_id_key", tolvu::static_name};
constexpr name_t key_pixel_layout{"pixel_layout_key", tolvu::static_name};
constexpr name_t key_bit_depth{"bit_depth_key", tolvu::static_name};
constexpr name_t key_left{"left", tolvu::static_name};
constexpr name_t key_top{"top", tolvu::static_name};
constexpr name_t key_width{"width", tolvu::static_name};
constexpr name_t key_height{"height", tolvu::static_name};

// The result of the cast is not tested: when it fails, the dictionary stays empty and the callers'
// lookups find nothing.
dictionary_t AsDictionary(const any_regular_t& value) {
    dictionary_t result;
    value.cast(result);
    return result;
}

// The four components read in the order red, blue, green, alpha; empty unless each is a number in
// 0..1.
bool ReadBackgroundColor(const dictionary_t& color, pennet::ColorRGBA& out) {
    std::array<double, 4> components{};
    const std::array<name_t, 4> keys{key_red, key_blue, key_green, key_alpha};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!tolvu::get_value(color, keys[i], components[i])) return false;
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused as well.
        if (!(components[i] >= 0.0 && components[i] <= 1.0)) return false;
    }
    // The components were read with blue before green, so indexes 2 and 1 change places here: red
    // 0.1, blue 0.2, green 0.3 and alpha 1 become {0.1, 0.3, 0.2, 1}. `out` is written only after
    // all four have passed, so a refused colour leaves it as it was.
    out = {static_cast<float>(components[0]), static_cast<float>(components[2]),
           static_cast<float>(components[1]), static_cast<float>(components[3])};
    return true;
}

// A rectangle at x 5, y 10 of 20 by 30 becomes left 5, top 10, width 20, height 30; the extents
// are sent, not the right and bottom edges.
dictionary_t RectDictionary(const pennet::RectI& rect) {
    dictionary_t result;
    result.insert({key_left, any_regular_t(rect.x)});
    result.insert({key_top, any_regular_t(rect.y)});
    result.insert({key_width, any_regular_t(rect.width)});
    result.insert({key_height, any_regular_t(rect.height)});
    return result;
}

} // namespace

void BrightnessMonitor(const any_regular_t& value) {
    const dictionary_t options = AsDictionary(value);
    // The pointer form of dynamic_cast gives null both for a theme of another class and for a null
    // theme, so either ends in the throw below, ahead of the first setter.
    auto* theme = dynamic_cast<ui::KeyframeThemeEditor*>(ui::Theme::GetCurrentTheme().get());
    if (!theme) throw std::bad_cast();
    bool changed = false;
    double brightness = 0;
    if (tolvu::get_value(options, key_canvas_brightness_value, brightness)) {
        // With hue and saturation 0 the result is a pure grey, whose level is the host's number
        // alone.
        const pennet::ColorRGBA grey = pennet::HSBtoRGB(0, 0, static_cast<float>(brightness), 1);
        ui::Theme::SetBrightness(theme->GetSourceBrightness(
            qirui::skins::core::utilities::GetContentBackgroundColorID(nullptr), grey));
        changed = true;
    }
    dictionary_t background;
    pennet::ColorRGBA color;
    // The components are read only when the entry is itself a dictionary. When either test fails,
    // `color` is not used, and a brightness set above still counts as a change.
    if (tolvu::get_value(options, key_canvas_background_color, background) &&
        ReadBackgroundColor(background, color)) {
        theme->SetColor(kCanvasBackgroundColorID, color);
        changed = true;
    }
    if (changed) ui::Theme::NotifyThemeChanged();
}

void ThemeMonitor(const any_regular_t& value) {
    tolvu::string_t name;
    // The cast's success is discarded on purpose: no theme setter follows, and so no notification
    // either.
    static_cast<void>(value.cast(name));
}

void FontMonitor(const any_regular_t& value) {
    const dictionary_t options = AsDictionary(value);
    bool changed = false;
    double size = 0;
    // The comparison is false for NaN too, so neither NaN, zero nor a negative size reaches the
    // theme.
    if (tolvu::get_value(options, key_canvas_theme_font_size, size) && size > 0) {
        ui::Theme::SetFontSize(0, static_cast<float>(size));
        changed = true;
    }
    tolvu::string_t font;
    if (tolvu::get_value(options, key_canvas_theme_font, font) && font.size() > 0) {
        // The view is given the string's own size, so the conversion does not depend on a
        // terminating zero.
        ui::Theme::SetFontName(0, qircore::UTF8to16(std::string_view(font.c_str(), font.size())));
        changed = true;
    }
    if (changed) ui::Theme::NotifyThemeChanged();
}

dictionary_t ColorProfileDictionary(const pennet::ColorDestinationProfile& destination) {
    dictionary_t result;
    // For a destination that is not an image the cast gives null, and both rectangle entries are
    // absent rather than present and empty.
    if (const auto* image = dynamic_cast<const pennet::ImageDestinationProfile*>(&destination)) {
        result.insert({key_bounds, any_regular_t(RectDictionary(image->GetBounds()))});
        result.insert({key_sub_region, any_regular_t(RectDictionary(image->GetSubregion()))});
    }
    result.insert({key_display_id, any_regular_t(destination.GetDisplayID())});
    result.insert(
        {key_pixel_layout, any_regular_t(static_cast<std::uint16_t>(destination.GetPixelLayout()))});
    result.insert({key_bit_depth, any_regular_t(destination.GetDepth())});
    return result;
}

void CallHostColorManagement(tolvu::ulk_canvas::version_0::color_management_proc procedure,
                             const pennet::ColorDestinationProfile& destination, const any_regular_t& value,
                             void* output) {
    // Tested before the dictionary is built, so a drawing costs nothing more when the host gave no
    // procedure.
    if (!procedure) return;
    procedure(ColorProfileDictionary(destination), value, output);
}

void ColorManagementBridge(const pennet::ColorDestinationProfile& destination,
                           const pennet::OpaqueApplicationData& data, void* output) {
    // Casting the address rather than the reference makes application data of another kind a null
    // pointer instead of a std::bad_cast.
    const auto* regular = dynamic_cast<const RegularApplicationData*>(&data);
    CallHostColorManagement(HostProcedures().color_management, destination,
                            regular ? regular->value : any_regular_t(), output);
}

} // namespace qirmirtkiv
