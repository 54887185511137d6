/*
 * Passes function pointers both ways between a canvas host and the widget set. ReadHostProcedures
 * copies the host's into process-wide slots and the localization registry, while
 * PutMonitorProcedures offers the monitors under fixed names. The slots are shared, so what a
 * later host gives replaces an earlier host's for every widget set.
 */
#include "widgetset/HostProcedures.hpp"

#include <string>

#include "widgetset/ThemeProcedures.hpp"

namespace qirmirtkiv {

namespace {

namespace v0 = tolvu::ulk_canvas::version_0;

constexpr tolvu::name_t key_color_management_proc{"color_management_proc", tolvu::static_name};
constexpr tolvu::name_t key_localization_proc{"localization_proc", tolvu::static_name};
constexpr tolvu::name_t key_layout_cleanup_proc{"layout_cleanup_proc", tolvu::static_name};
constexpr tolvu::name_t key_brightness_monitor{"brightness_monitor", tolvu::static_name};
constexpr tolvu::name_t key_theme_monitor{"theme_monitor", tolvu::static_name};
constexpr tolvu::name_t key_font_monitor{"font_monitor", tolvu::static_name};

} // namespace

host_procedures_t& HostProcedures() noexcept {
    static host_procedures_t slots;
    return slots;
}

void ReadHostProcedures(const tolvu::dictionary_t& host, host_procedures_t& slots) {
    tolvu::get_value(host, key_color_management_proc, slots.color_management);
    // Starting from null means a missing key still registers a routine, one that returns text
    // unchanged, so an earlier host's translator does not linger as a slot value would.
    v0::localization_proc localize = nullptr;
    tolvu::get_value(host, key_localization_proc, localize);
    tolvu::localization_register(LocalizeThroughHost(localize));
    tolvu::get_value(host, key_layout_cleanup_proc, slots.layout_cleanup);
}

tolvu::localization_routine_t LocalizeThroughHost(v0::localization_proc procedure) {
    // The pointer is captured by value because the routine outlives the local variable it came
    // from.
    return [procedure](const std::string& text) -> std::string {
        if (!procedure) return text;
        const tolvu::string_t translated = procedure(text);
        return std::string(translated.c_str(), translated.size());
    };
}

void PutMonitorProcedures(tolvu::dictionary_t& procedures) {
    procedures.insert(
        {key_brightness_monitor, tolvu::any_regular_t(v0::monitor_option_t(&BrightnessMonitor))});
    procedures.insert({key_theme_monitor, tolvu::any_regular_t(v0::monitor_option_t(&ThemeMonitor))});
    procedures.insert({key_font_monitor, tolvu::any_regular_t(v0::monitor_option_t(&FontMonitor))});
}

} // namespace qirmirtkiv
