/*
 * Sets up the process-wide services of the core library once and takes them down again in an order
 * that respects who still uses what. The host_services_t record links the two halves: the
 * bootstrap stores the objects it creates there, and the teardown empties the record and deletes
 * them.
 */
#include "widgetset/HostBootstrap.hpp"

#include <mutex>
#include <typeinfo>
#include <utility>

#include "hosting/UI_KivManager.hpp"
#include "qircore/ClientInfo.hpp"
#include "qircore/XmlParserFactory.hpp"
#include "qirui/ActionRecorder.hpp"
#include "qirui/OS_Window.hpp"
#include "qirui/Theme.hpp"
#include "widgetset/KeyframeThemeTable.hpp"
#include "widgetset/ThemeProcedures.hpp"
#include "win32/module.hpp"

namespace qirmirtkiv {

namespace {

namespace ui = qirui::ui;

// Stays set after a successful run, also across HostTeardown. If the bootstrap throws, it remains
// unset and the next call tries again.
std::once_flag bootstrap_flag;

} // namespace

host_services_t& HostServices() noexcept {
    static host_services_t services;
    return services;
}

void DefineCanvasBackground(ui::KeyframeThemeEditor& theme) {
    // The colour is copied from the theme, so the theme's own colours must be in place before this
    // runs.
    theme.SetColor(kCanvasBackgroundColorID,
                   theme.GetColor(qirui::skins::core::utilities::GetContentBackgroundColorID(nullptr)));
    theme.SetIndependent(kCanvasBackgroundColorID, true);
}

void RunHostBootstrap(host_services_t& services, qirui::pennet::ColorManagementCallback bridge) {
    // If a node manager already exists, the whole block is skipped and no pointers are recorded in
    // services.
    if (!ui::UI_NodeManager::Get(true)) {
        qircore::xml::SetParserFactory(new qircore::xml::MSXMLParserFactory);
        services.node_manager = new QIROSNodeManager;
        ui::UI_NodeManager::EnableMnemonics();
        qircore::config::SetCompanyName(u"Tolvu");
        qircore::config::SetClientName(u"Ulk-Canvas");
        qircore::config::SetClientInternalVersion(u"1.0");
        qircore::config::SetClientBuildNumber(u"0");
        qirui::pennet::SetColorManagementCallback(bridge);
        ui::OS_Window::UI_Initialize(GetModuleHandleW(nullptr));
        services.error_manager = new QIRErrorManager;
        services.localizer = new QIRLocalizer;
        qircore::config::ErrorManager::Set(services.error_manager);
        qircore::config::Localizer::Set(services.localizer);
        const boost::intrusive_ptr<ui::KeyframeThemeEditor> theme(new ui::KeyframeThemeEditor(385, 3));
        // A plain pointer that owns nothing; the theme is reference counted, so the teardown must
        // not delete it.
        services.keyframe_theme = theme.get();
        ui::Theme::Initialize(theme);
        ApplyKeyframeThemeTable(*theme);
    }
    auto* theme = dynamic_cast<ui::KeyframeThemeEditor*>(ui::Theme::GetCurrentTheme().get());
    // The pointer form of dynamic_cast gives null for a missing theme or one of another type, so
    // the exception is thrown by hand.
    if (!theme) throw std::bad_cast();
    DefineCanvasBackground(*theme);
}

// Only the bridge of the call that runs the bootstrap is used; those of later calls are ignored.
void HostBootstrapOnce(qirui::pennet::ColorManagementCallback bridge) {
    std::call_once(bootstrap_flag, [bridge] { RunHostBootstrap(HostServices(), bridge); });
}

void HostTeardown(host_services_t& services) {
    // The views go first: their nodes and texts still use the services below.
    UI_KivManager::TerminateInstance();
    if (!services.installed()) return;
    const host_services_t installed = std::exchange(services, host_services_t());
    // The core library must not keep a manager or localizer that is about to go.
    if (qircore::config::ErrorManager::Get() == installed.error_manager)
        qircore::config::ErrorManager::Set(nullptr);
    delete installed.error_manager;
    // Unset only while it is still ours, so one that was set later by other code stays in place.
    if (qircore::config::Localizer::Get() == installed.localizer) qircore::config::Localizer::Set(nullptr);
    delete installed.localizer;
    ui::Theme::Terminate(); // releases the keyframe theme
    delete installed.node_manager;
    qircore::xml::ResetParserFactory();
    ui::ActionRecorder::GetInstance()->ShutDown();
}

} // namespace qirmirtkiv
