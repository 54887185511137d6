#pragma once

// QuarnWidgetSet: the widget set that a canvas host gets from get_widget_set and drives through
// ICanvasWidgetSet. Its operations run the host bootstrap once per process, read the host's
// procedures, hand out the plug-in's own procedures and the layout machine, run the host's
// commands, make canvases and end the plug-in's use of the process. Internal to the library: a host
// sees only the interface.

#include <cstdint>
#include <memory>

#include "qircore/ScopedPtr.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "ulk/ICanvasWidgetSet.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

class QuarnWidgetSet final : public tolvu::ulk_canvas::version_0::ICanvasWidgetSet {
public:
    /// An empty procedure dictionary and no tooltip suspender; nothing else happens.
    QuarnWidgetSet() = default;
    /// Releases the tooltip suspender it holds (tooltips show again).
    ~QuarnWidgetSet() override;

    /// Bootstraps, puts the three monitors into the procedure dictionary, reads the host's
    /// procedures (ReadHostProcedures into the process's slots) and answers true.
    bool initialize(const tolvu::dictionary_t& host) override;
    /// Bootstraps; the procedure dictionary, empty before initialize.
    tolvu::dictionary_t* procedures() override;
    /// The view manager's layout machine (the manager is made on first use).
    tolvu::virtual_machine_t* layout_machine() override;
    /// ExecuteWidgetSetCommand with this widget set's tooltip suspender.
    tolvu::any_regular_t execute_command(const tolvu::name_t& command,
                                         const tolvu::any_regular_t& argument) override;
    /*
        Shows tooltips again, destroys the window of every live canvas (each view released and the
        host's layout clean-up procedure told, as when the host destroys it), then HostTeardown: the
        view manager first, then the services the bootstrap installed. The bootstrap does not run
        again in this process.
    */
    void terminate() override;
    /// QuarnKivCanvasCreate with the notifier and resource provider of the parameters.
    HWND create_canvas(const char* text, std::uint32_t length, std::shared_ptr<tolvu::sheet_t> modelSheet,
                       const tolvu::dictionary_t& parameters, tolvu::sheet_t** layoutSheet,
                       tolvu::name_t* viewName, tolvu::dictionary_t* viewParameters,
                       qirui::ui::UI_Node** rootNode) override;

private:
    tolvu::dictionary_t procedures_m;
    qircore::ScopedPtr<qirui::ui::UI_SuspendToolTips> suspender_m;
};

} // namespace qirmirtkiv
