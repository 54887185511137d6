#pragma once

// The host's procedures as the widget set keeps them for the process, and what initialize reads
// from the host's dictionary and puts into the plug-in's own. Internal to the library.

#include "expression/locale.hpp"
#include "ulk/ICanvasWidgetSet.hpp"
#include "values/dictionary.hpp"

namespace qirmirtkiv {

/// The process-wide procedure slots: null until a host gives them, shared by every widget set.
struct host_procedures_t {
    tolvu::ulk_canvas::version_0::color_management_proc color_management = nullptr;
    tolvu::ulk_canvas::version_0::layout_cleanup_proc layout_cleanup = nullptr;
};

/// The slots of this process.
host_procedures_t& HostProcedures() noexcept;

/*
    Reads the host's dictionary: "color_management_proc" and "layout_cleanup_proc" into their slots,
    each only when the key holds a procedure of its type (otherwise the slot keeps what it had), and
    installs as the process's localization routine one over "localization_proc" (LocalizeThroughHost),
    also when the key is absent or mistyped.
*/
void ReadHostProcedures(const tolvu::dictionary_t& host, host_procedures_t& slots);

/// The routine over the host's localization procedure: its answer as 8-bit text; the text unchanged
/// when `procedure` is null.
tolvu::localization_routine_t LocalizeThroughHost(tolvu::ulk_canvas::version_0::localization_proc procedure);

/// Puts "brightness_monitor", "theme_monitor" and "font_monitor" (monitor_option_t values) into the
/// plug-in's procedure dictionary, replacing entries of those names.
void PutMonitorProcedures(tolvu::dictionary_t& procedures);

} // namespace qirmirtkiv
