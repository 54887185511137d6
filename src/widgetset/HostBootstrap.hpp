#pragma once

// The canvas host's bootstrap: once per process, the first widget-set operation installs what a
// host that is no toolkit application lacks (a node manager, an error manager, a localizer, a
// keyframe theme), and in every case makes the canvas background colour of the toolkit theme.
// Internal to the library.

#include "pennet/ColorManagement.hpp"
#include "qirui/KeyframeThemeEditor.hpp"
#include "widgetset/HostServices.hpp"

namespace qirmirtkiv {

/// What the bootstrap installed in this process; all null when the host had its own services.
struct host_services_t {
    QIROSNodeManager* node_manager = nullptr;
    QIRErrorManager* error_manager = nullptr;
    QIRLocalizer* localizer = nullptr;
    /// Owned by the toolkit's theme registry from its installation on.
    qirui::ui::KeyframeThemeEditor* keyframe_theme = nullptr;

    bool installed() const noexcept { return node_manager != nullptr; }
};

/// The services of this process.
host_services_t& HostServices() noexcept;

/*
    When the toolkit has no node manager: installs the XML parser factory, a QIROSNodeManager (and
    turns mnemonics on), the client identity ("Tolvu", "Ulk-Canvas", "1.0", "0"), `bridge` as the
    drawing layer's colour-management callback, the windows' module handle, a QIRErrorManager and a
    QIRLocalizer, and a KeyframeThemeEditor(385, 3) with the keyframe theme table as the toolkit
    theme, recording them in `services`. In every case then: theme colour 10001 becomes the current
    content-background colour and independent. A current theme that is no KeyframeThemeEditor raises
    std::bad_cast at that step (what was installed before stays).
*/
void RunHostBootstrap(host_services_t& services, qirui::pennet::ColorManagementCallback bridge);

/// RunHostBootstrap of HostServices() once per process; a run that throws counts as none, so the
/// next call runs it again. Never again after HostTeardown.
void HostBootstrapOnce(qirui::pennet::ColorManagementCallback bridge);

/// The canvas background: colour 10001 of `theme` becomes its content-background colour and
/// independent (it keeps that colour when the brightness changes).
void DefineCanvasBackground(qirui::ui::KeyframeThemeEditor& theme);

/*
    Ends the widget set's use of the process: first the view manager (UI_KivManager::TerminateInstance)
    while the services its views use are still there; then, when the bootstrap installed its own,
    the error manager and the localizer are uninstalled from the core library and deleted, the
    toolkit theme is terminated, the node manager deleted, the XML parser factory reset and the
    action recorder shut down; `services` is cleared.
*/
void HostTeardown(host_services_t& services);

} // namespace qirmirtkiv
