/*
 * Implements the host's interface as a thin layer over process-wide services, keeping only a
 * procedure dictionary and a tooltip suspender per object. initialize, procedures and
 * create_canvas each reach the bootstrap, so whichever comes first sets the process up. terminate
 * acts on the whole process, so it also ends canvases that another widget set made.
 */
#include "widgetset/QuarnWidgetSet.hpp"

#include <utility>

#include "hosting/UI_KivManager.hpp"
#include "widgetset/CanvasWindow.hpp"
#include "widgetset/HostBootstrap.hpp"
#include "widgetset/HostProcedures.hpp"
#include "widgetset/QuarnKivCanvas.hpp"
#include "widgetset/ThemeProcedures.hpp"
#include "widgetset/WidgetSetCommands.hpp"

namespace qirmirtkiv {

QuarnWidgetSet::~QuarnWidgetSet() = default;

bool QuarnWidgetSet::initialize(const tolvu::dictionary_t& host) {
    HostBootstrapOnce(&ColorManagementBridge);
    PutMonitorProcedures(procedures_m);
    ReadHostProcedures(host, HostProcedures());
    return true;
}

tolvu::dictionary_t* QuarnWidgetSet::procedures() {
    HostBootstrapOnce(&ColorManagementBridge);
    return &procedures_m;
}

tolvu::virtual_machine_t* QuarnWidgetSet::layout_machine() {
    // Does not run the bootstrap itself, unlike procedures.
    return &UI_KivManager::Instance().GetLayoutEngineVM();
}

tolvu::any_regular_t QuarnWidgetSet::execute_command(const tolvu::name_t& command,
                                                     const tolvu::any_regular_t& argument) {
    return ExecuteWidgetSetCommand(command, argument, suspender_m);
}

void QuarnWidgetSet::terminate() {
    // Released first, while the toolkit services are still installed; left to the destructor, it
    // would go after the teardown.
    suspender_m.reset();
    // The view manager leaves the views it is terminated with alive: the canvases end first.
    EndLiveCanvases();
    HostTeardown(HostServices());
}

HWND QuarnWidgetSet::create_canvas(const char* text, std::uint32_t length,
                                   std::shared_ptr<tolvu::sheet_t> modelSheet,
                                   const tolvu::dictionary_t& parameters, tolvu::sheet_t** layoutSheet,
                                   tolvu::name_t* viewName, tolvu::dictionary_t* viewParameters,
                                   qirui::ui::UI_Node** rootNode) {
    return QuarnKivCanvasCreate(text, length, std::move(modelSheet), parameters,
                                ReadCanvasCallbacks(parameters), layoutSheet, viewName, viewParameters,
                                rootNode);
}

} // namespace qirmirtkiv

// The caller owns the returned object; each call makes another, with its own dictionary but the
// same host slots.
extern "C" tolvu::ulk_canvas::version_0::ICanvasWidgetSet* get_widget_set() {
    return new qirmirtkiv::QuarnWidgetSet;
}
