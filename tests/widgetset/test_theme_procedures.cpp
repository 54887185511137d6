// The host's monitors on the toolkit theme (what each key changes, what is ignored, one notification
// per call) and the destination dictionary that the host's colour management receives.

#include <memory>
#include <string>
#include <typeinfo>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "adapters/RegularImage.hpp"
#include "qirui/KeyframeThemeEditor.hpp"
#include "qirui/Theme.hpp"
#include "widgetset/HostProcedures.hpp"
#include "widgetset/ThemeProcedures.hpp"

namespace {

using namespace qirmirtkiv;
namespace ui = qirui::ui;
namespace pennet = qirui::pennet;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// Builds a dictionary from a braced list of key and value pairs, so that a case can write nested
// host arguments in place. Each C string becomes a name_t, and the values are copied, since the
// elements of an initializer_list are const.
dictionary_t dictionary(std::initializer_list<std::pair<const char*, any_regular_t>> entries) {
    dictionary_t result;
    for (const auto& [key, value] : entries) result.insert({name_t(key), value});
    return result;
}

// The parameters run red, blue, green, alpha, while ColorRGBA is written red, green, blue, alpha.
// So color(1.0, 0.0, 0.5, 1.0) has blue 0 and green 0.5, and matches the background {1, 0.5, 0,
// 1}. Each component has its own template type so that a case can give one of them a wrong type,
// such as a string for green.
template <typename R, typename B, typename G, typename A>
any_regular_t color(R red, B blue, G green, A alpha) {
    return any_regular_t(dictionary({{"red", any_regular_t(red)},
                                     {"blue", any_regular_t(blue)},
                                     {"green", any_regular_t(green)},
                                     {"alpha", any_regular_t(alpha)}}));
}

/// A current theme (a keyframe theme whose content background is the brightness, or a plain one)
/// and a count of the theme's notifications.
class ThemeMonitors : public ::testing::Test {
protected:
    // The callable in changed captures this, so it is emptied through the shared pointer before
    // the theme is terminated. A later notification then cannot reach the counter of a fixture
    // that is gone. Terminating the theme keeps one test's colours, fonts and brightness out of
    // the next.
    ~ThemeMonitors() override {
        changed->clear();
        ui::Theme::Terminate();
    }

    // Makes a keyframe theme current, with brightness 0.5 halfway between the two keys of colour
    // 27 and a grey canvas background. The background is marked independent, and the cases count
    // on it staying grey when only the brightness changes. Everything is set before Initialize, so
    // the theme is complete once it becomes current.
    void InstallKeyframeTheme() {
        boost::intrusive_ptr<ui::KeyframeThemeEditor> theme(new ui::KeyframeThemeEditor(385, 3));
        theme->SetColorKeyValue(27, 0.0f, ui::KeyValue(0, 0, 0, 1, false));
        theme->SetColorKeyValue(27, 1.0f, ui::KeyValue(0, 0, 1, 1, false));
        theme->SetColor(kCanvasBackgroundColorID, grey);
        theme->SetIndependent(kCanvasBackgroundColorID, true);
        theme->SetBrightnessValue(0.5f);
        ui::Theme::Initialize(theme);
    }

    // Reads through the current theme on each call, so it sees the theme installed last and not
    // one kept from an earlier case.
    static pennet::ColorRGBA Background() {
        return ui::Theme::GetCurrentTheme()->GetColor(kCanvasBackgroundColorID);
    }

    const pennet::ColorRGBA grey{0.5f, 0.5f, 0.5f, 1};
    // Counts the notifications since the last reset. It keeps growing across the cases of a table
    // unless the loop sets it to 0.
    int told = 0;
    boost::shared_ptr<boost::function<void()>> changed =
        boost::make_shared<boost::function<void()>>([this] { ++told; });

    // The member initializers have already run here, so changed holds its callable before it is
    // installed.
    ThemeMonitors() { ui::InstallThemeChangedFunction(changed); }
};

// A colour counts only when it is a dictionary with all four components, each a number from 0 to
// 1. One bad component drops the whole colour, but a valid brightness beside it still takes
// effect. A call that changes something notifies once, even when it sets both values, and a call
// that changes nothing does not notify.
TEST_F(ThemeMonitors, TheBrightnessMonitorSetsTheBrightnessAndTheBackgroundOnlyFromValidEntries) {
    const struct {
        const char* name;
        any_regular_t value;
        // A case whose entries are ignored expects the starting values of InstallKeyframeTheme,
        // brightness 0.5 and the grey background. With brightness 0.25 and a colour of alpha 2.0,
        // the result is 0.25, still grey, and one notification.
        float brightness;
        pennet::ColorRGBA background;
        int notifications;
    } cases[] = {
        {"brightness", any_regular_t(dictionary({{"canvas_brightness_value", any_regular_t(0.3)}})), 0.3f,
         grey, 1},
        {"both, told once",
         any_regular_t(dictionary({{"canvas_brightness_value", any_regular_t(0.8)},
                                   {"canvas_background_color", color(1.0, 0.0, 0.5, 1.0)}})),
         0.8f,
         {1, 0.5f, 0, 1},
         1},
        {"bounds included",
         any_regular_t(dictionary({{"canvas_background_color", color(0.0, 1.0, 0.0, 0.0)}})),
         0.5f,
         {0, 0, 1, 0},
         1},
        {"alpha 1.5", any_regular_t(dictionary({{"canvas_background_color", color(1.0, 0.0, 0.5, 1.5)}})),
         0.5f, grey, 0},
        {"a negative component",
         any_regular_t(dictionary({{"canvas_background_color", color(-0.1, 0.0, 0.5, 1.0)}})), 0.5f, grey, 0},
        {"a missing component",
         any_regular_t(dictionary(
             {{"canvas_background_color", any_regular_t(dictionary({{"red", any_regular_t(1.0)},
                                                                    {"blue", any_regular_t(1.0)},
                                                                    {"alpha", any_regular_t(1.0)}}))}})),
         0.5f, grey, 0},
        {"a component of another type",
         any_regular_t(dictionary({{"canvas_background_color", color(1.0, 0.0, std::string("half"), 1.0)}})),
         0.5f, grey, 0},
        {"an ignored colour leaves the brightness",
         any_regular_t(dictionary({{"canvas_brightness_value", any_regular_t(0.25)},
                                   {"canvas_background_color", color(1.0, 0.0, 0.5, 2.0)}})),
         0.25f, grey, 1},
        {"the colour not a dictionary",
         any_regular_t(dictionary({{"canvas_background_color", any_regular_t(1.0)}})), 0.5f, grey, 0},
        {"the brightness not a number",
         any_regular_t(dictionary({{"canvas_brightness_value", any_regular_t(std::string("0.3"))}})), 0.5f,
         grey, 0},
        {"a number instead of a dictionary", any_regular_t(0.9), 0.5f, grey, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new theme for each case undoes what the case before it set, so that an ignored entry
        // shows up as the starting value.
        InstallKeyframeTheme();
        // The count still holds the notification of the previous case, so it is cleared just
        // before the call under test.
        told = 0;
        BrightnessMonitor(c.value);
        EXPECT_FLOAT_EQ(ui::Theme::GetBrightness(), c.brightness);
        EXPECT_EQ(Background(), c.background);
        EXPECT_EQ(told, c.notifications);
    }
}

// With a plain theme the monitor throws std::bad_cast, the exception of a failed dynamic_cast to a
// reference, and leaves the brightness as it was. The counter is not reset after SetBrightness, so
// the final 0 covers that call as well as the failed one.
TEST_F(ThemeMonitors, TheBrightnessMonitorNeedsAKeyframeTheme) {
    ui::Theme::SetBrightness(0.6f);
    EXPECT_THROW(
        BrightnessMonitor(any_regular_t(dictionary({{"canvas_brightness_value", any_regular_t(0.2)}}))),
        std::bad_cast);
    EXPECT_FLOAT_EQ(ui::Theme::GetBrightness(), 0.6f);
    EXPECT_EQ(told, 0);
}

// Size and name are judged separately: a size must be above 0 and a name must be a non-empty
// string, and an entry that fails leaves its default in place. Size 0 with the name "Mono"
// therefore changes the name alone and still notifies once. The name arrives as UTF-8 and is
// stored as UTF-16, so the bytes C3 9C must come back as U+00DC.
TEST_F(ThemeMonitors, TheFontMonitorSetsTheFirstFontAndTellsOnce) {
    // A separate theme that is never made current supplies the expected defaults, so the table
    // does not depend on a particular built-in font or size.
    const ui::Theme defaults;
    const qircore::UString default_name = defaults.GetFontKindName(0);
    const float default_size = defaults.GetFontKindSize(0);
    const struct {
        const char* name;
        any_regular_t value;
        float size;
        qircore::UString font;
        int notifications;
    } cases[] = {
        {"size", any_regular_t(dictionary({{"canvas_theme_font_size", any_regular_t(14.0)}})), 14,
         default_name, 1},
        {"name",
         any_regular_t(dictionary({{"canvas_theme_font", any_regular_t(std::string("Noto \xC3\x9C"))}})),
         default_size, u"Noto \u00DC", 1},
        {"both",
         any_regular_t(dictionary({{"canvas_theme_font_size", any_regular_t(9.5)},
                                   {"canvas_theme_font", any_regular_t(std::string("Mono"))}})),
         9.5f, u"Mono", 1},
        {"size 0 and a name",
         any_regular_t(dictionary({{"canvas_theme_font_size", any_regular_t(0.0)},
                                   {"canvas_theme_font", any_regular_t(std::string("Mono"))}})),
         default_size, u"Mono", 1},
        {"a size and an empty name",
         any_regular_t(dictionary({{"canvas_theme_font_size", any_regular_t(11.0)},
                                   {"canvas_theme_font", any_regular_t(std::string())}})),
         11, default_name, 1},
        {"a negative size", any_regular_t(dictionary({{"canvas_theme_font_size", any_regular_t(-3.0)}})),
         default_size, default_name, 0},
        {"a name of another type", any_regular_t(dictionary({{"canvas_theme_font", any_regular_t(12.0)}})),
         default_size, default_name, 0},
        {"a number instead of a dictionary", any_regular_t(16.0), default_size, default_name, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Theme::Terminate(); // a fresh built-in theme
        told = 0;
        FontMonitor(c.value);
        EXPECT_FLOAT_EQ(ui::GetFontSize(0), c.size);
        EXPECT_EQ(ui::GetFontName(0), c.font);
        EXPECT_EQ(told, c.notifications);
    }
}

// Even a dictionary with a brightness entry that BrightnessMonitor would accept has no effect
// here. The counter is not reset after the theme is installed, so the check for 0 also requires
// that installing it sends no notification.
TEST_F(ThemeMonitors, TheThemeMonitorAcceptsAnyValueAndChangesNothing) {
    InstallKeyframeTheme();
    for (const any_regular_t& value :
         {any_regular_t(std::string("dark")), any_regular_t(3.0), any_regular_t(),
          any_regular_t(dictionary({{"canvas_brightness_value", any_regular_t(0.1)}}))})
        ThemeMonitor(value);
    EXPECT_FLOAT_EQ(ui::Theme::GetBrightness(), 0.5f);
    EXPECT_EQ(told, 0);
}

// What the host procedure saw in its latest call, with a count of calls. The tests assign {}
// before they start, because the record is shared between them.
struct received_t {
    int calls = 0;
    dictionary_t profile;
    any_regular_t value;
    void* output = nullptr;
};
// Global because the host procedure is a plain function without a context argument, so it has no
// other way to hand its arguments to the test.
received_t received;

// Copies the profile and the value, so they can be compared after the call even if the caller
// passed temporaries. Only the address of the output is kept, and nothing is written to it.
void host_color_management(const dictionary_t& profile, const any_regular_t& value, void* output) {
    ++received.calls;
    received.profile = profile;
    received.value = value;
    received.output = output;
}

dictionary_t rect(double left, double top, double width, double height) {
    return dictionary({{"left", any_regular_t(left)},
                       {"top", any_regular_t(top)},
                       {"width", any_regular_t(width)},
                       {"height", any_regular_t(height)}});
}

// A display yields three keys, and an image adds its bounds and sub-region. The numbers are
// expected as doubles, so the depth set as 24 comes back as 24.0.
TEST(ColorManagementBridge, TheDestinationDictionaryOfADisplayAndOfAnImage) {
    // Only the address of this variable matters, as a distinct display identifier. Its value is
    // not part of the expected dictionary.
    const int display = 0;
    pennet::ColorDestinationProfile screen;
    screen.SetDisplayID(&display);
    screen.SetPixelLayout(pennet::kPixelLayoutARGB);
    screen.SetDepth(24);
    const dictionary_t expected_screen =
        dictionary({{"display_id_key", any_regular_t(static_cast<const void*>(&display))},
                    {"pixel_layout_key", any_regular_t(4.0)},
                    {"bit_depth_key", any_regular_t(24.0)}});
    EXPECT_EQ(ColorProfileDictionary(screen), expected_screen);

    // No display, layout or depth is set on the image, so the last three expected entries are the
    // defaults: a null pointer, 0 and 32. The null is cast to const void* to give it the same type
    // as a real display identifier.
    const pennet::ImageDestinationProfile image({1, 2, 30, 40}, {5, 6, 7, 8});
    const dictionary_t expected_image =
        dictionary({{"bounds_key", any_regular_t(rect(1, 2, 30, 40))},
                    {"sub_region_key", any_regular_t(rect(5, 6, 7, 8))},
                    {"display_id_key", any_regular_t(static_cast<const void*>(nullptr))},
                    {"pixel_layout_key", any_regular_t(0.0)},
                    {"bit_depth_key", any_regular_t(32.0)}});
    EXPECT_EQ(ColorProfileDictionary(image), expected_image);
}

// A null procedure is skipped without an error. Otherwise the host receives the same dictionary
// that ColorProfileDictionary builds, the value unchanged, and the caller's own output address.
TEST(ColorManagementBridge, TheHostsProcedureGetsTheDictionaryTheValueAndTheOutput) {
    received = {};
    unsigned char pixel[4] = {};
    const pennet::ImageDestinationProfile image({0, 0, 2, 2}, {0, 0, 1, 1});
    CallHostColorManagement(nullptr, image, any_regular_t(1.0), pixel);
    EXPECT_EQ(received.calls, 0) << "no procedure, no call";
    CallHostColorManagement(&host_color_management, image, any_regular_t(std::string("swatch")), pixel);
    EXPECT_EQ(received.calls, 1);
    EXPECT_EQ(received.profile, ColorProfileDictionary(image));
    EXPECT_EQ(received.value, any_regular_t(std::string("swatch")));
    EXPECT_EQ(received.output, pixel);
}

// The bridge takes the procedure from HostProcedures() at each call, so changing that entry
// between calls takes effect at once. Application data that is not a RegularApplicationData still
// leads to a call, with an empty value.
TEST(ColorManagementBridge, TheBridgeHandsTheHostTheValueARegularColourCarries) {
    received = {};
    struct other_data_t : pennet::OpaqueApplicationData {};
    unsigned char pixel[4] = {};
    pennet::ColorDestinationProfile screen;
    HostProcedures().color_management = nullptr;
    ColorManagementBridge(screen, RegularApplicationData(any_regular_t(name_t("teal"))), pixel);
    EXPECT_EQ(received.calls, 0) << "no host procedure";

    HostProcedures().color_management = &host_color_management;
    const struct {
        const char* name;
        std::unique_ptr<pennet::OpaqueApplicationData> data;
        any_regular_t expected;
    } cases[] = {
        {"a regular value", std::make_unique<RegularApplicationData>(any_regular_t(name_t("teal"))),
         any_regular_t(name_t("teal"))},
        {"application data of another kind", std::make_unique<other_data_t>(), any_regular_t()},
    };
    // The record is not cleared between the cases. The second case finds "teal" left by the first,
    // so its empty value proves that the host was called again and given an empty one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColorManagementBridge(screen, *c.data, pixel);
        EXPECT_EQ(received.value, c.expected);
        EXPECT_EQ(received.profile, ColorProfileDictionary(screen));
        EXPECT_EQ(received.output, pixel);
    }
    EXPECT_EQ(received.calls, 2);
    // The entry is shared by the whole process, so it is cleared to keep later tests from calling
    // this file's procedure.
    HostProcedures().color_management = nullptr;
}

} // namespace
