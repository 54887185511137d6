#pragma once

// Canvases: a Kiv layout whose outermost view becomes a native window (a canvas) that a canvas host
// embeds in its own window. The script is built through a UI_Kiv front whose client-widget adapter
// factory replaces the outermost view by a canvas adapter: a container window (QIRContainer) with a
// root of its own (UlkQIRKivRoot). The canvas window's messages are handled as CanvasWindow.hpp
// says. Internal to the library.

#include <cstdint>
#include <memory>

#include "hosting/FactoryToken.hpp"
#include "pennet/Supplier.hpp"
#include "ulk/ICanvasWidgetSet.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "win32/base_types.hpp"

namespace tolvu {
class sheet_t;
}
namespace qirui::ui {
class UI_Node;
}

namespace qirmirtkiv {

/// The host's procedures of one canvas, as create_canvas reads them from the canvas parameters
/// ("button_notifier", "button_notifier_data", "resource_provider", "resource_provider_data"; a key
/// that is absent or holds another type leaves its member null).
struct canvas_callbacks_t {
    tolvu::ulk_canvas::version_0::button_notifier_t notifier = nullptr;
    void* notifier_data = nullptr; ///< the notifier's third argument
    tolvu::ulk_canvas::resource_provider_t provider = nullptr;
    void* provider_data = nullptr; ///< the provider's second argument
};

canvas_callbacks_t ReadCanvasCallbacks(const tolvu::dictionary_t& parameters);

/// Where the adapter factory of one canvas writes while the canvas is made; all null once it is.
struct canvas_factory_targets_t {
    tolvu::name_t* view_name = nullptr;             ///< receives the outermost view's name
    tolvu::dictionary_t* view_parameters = nullptr; ///< receives its parameters
    /// The draw supplier of the view, which the canvas takes over when it is the adapter's.
    std::unique_ptr<qirui::pennet::SupplierInterface>* supplier = nullptr;
};

/*
    The client-widget adapter factory of one canvas: for the first view of a view holder that has no
    root yet (the script's outermost view) it stores the view's name and parameters into the targets
    and answers a new canvas adapter, whose container is a QIRContainer over UI_DialogViewContainer
    for the view name "dialog", else over OS_ViewContainer, and whose root (GetQIRKivRoot) gives that
    container as its node; for every later view, and once the targets are null, it answers null, so
    the default widget factory makes the view.
*/
client_adapter_factory_t CanvasAdapterFactory(std::shared_ptr<const canvas_factory_targets_t> targets);

/*
    Makes a canvas, once the host bootstrap of the process has run: builds the Kiv text (`length`
    bytes) over the model sheet (may be empty) through a front over a fresh platform draw supplier,
    with the callbacks as the front's action handler and resource provider and the parameters'
    "resource-directory" (a string) as its resource folder; subclasses the canvas window; sets the
    parameters' "layout_state" (a dictionary) into the view's layout sheet; turns the canvas's hit
    test on or off by "supports_hittest" (a bool). Writes the outermost view's name and parameters
    where `viewName` and `viewParameters` point (when they are not null), the layout sheet to
    `layoutSheet` and the root node to `rootNode`, and answers the canvas window. A script that makes
    no root answers null, writes only the name and parameters and leaves no view behind.
    A null text with a non-zero length is reported through the debug assertion and raises
    std::invalid_argument. Errors of the build pass unchanged; an error after it (a "layout_state"
    entry the layout sheet cannot take) releases the view first.
*/
HWND QuarnKivCanvasCreate(const char* text, std::uint32_t length, std::shared_ptr<tolvu::sheet_t> modelSheet,
                          const tolvu::dictionary_t& parameters, const canvas_callbacks_t& callbacks,
                          tolvu::sheet_t** layoutSheet, tolvu::name_t* viewName,
                          tolvu::dictionary_t* viewParameters, qirui::ui::UI_Node** rootNode);

} // namespace qirmirtkiv
