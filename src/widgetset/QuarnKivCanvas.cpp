#include "widgetset/QuarnKivCanvas.hpp"

#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "adapters/UI_QIRClientWidgetKivAdapter.hpp"
#include "hosting/QIRContainer.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/assemblage.hpp"
#include "property_model/sheet.hpp"
#include "qircore/DebugAssert.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "values/scope_exit.hpp"
#include "widgetset/CanvasWindow.hpp"
#include "widgetset/HostBootstrap.hpp"
#include "widgetset/ThemeProcedures.hpp"

namespace qirmirtkiv {

namespace {

namespace ui = qirui::ui;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

constexpr name_t key_button_notifier{"button_notifier", tolvu::static_name};
constexpr name_t key_button_notifier_data{"button_notifier_data", tolvu::static_name};
constexpr name_t key_resource_provider{"resource_provider", tolvu::static_name};
constexpr name_t key_resource_provider_data{"resource_provider_data", tolvu::static_name};
constexpr name_t key_resource_directory{"resource-directory", tolvu::static_name};
constexpr name_t key_layout_state{"layout_state", tolvu::static_name};
constexpr name_t key_supports_hittest{"supports_hittest", tolvu::static_name};
constexpr name_t view_dialog{"dialog", tolvu::static_name};

/// The root of a canvas's view: never modal; its node is the canvas's container.
class UlkQIRKivRoot final : public UI_QIRKivRoot {
public:
    UlkQIRKivRoot(const std::string& name, const FactoryToken& token, QIRCanvas& canvas)
        : UI_QIRKivRoot(name, token), canvas_m(&canvas) {}

    void RunModal() override {}
    boost::intrusive_ptr<ui::UI_Node> GetRootNode() override { return canvas_m->GetNode(); }

private:
    QIRCanvas* canvas_m;
};

/// The script's outermost view as a canvas: a container window with its root. The layout engine
/// takes it as the container of the script's other views; it sizes the window from their layout.
class QIRCanvasKivAdapter final : public UI_QIRClientWidgetKivAdapter {
public:
    QIRCanvasKivAdapter(const name_t& name, const dictionary_t& parameters, const WidgetNode& parent,
                        const FactoryToken& token,
                        std::unique_ptr<qirui::pennet::SupplierInterface>* supplier)
        : UI_QIRClientWidgetKivAdapter(parameters, parent, token) {
        qircore::UString title = GetName();
        LocalizeString(title);
        if (name == view_dialog)
            MakeContainer<ui::UI_DialogViewContainer>();
        else
            MakeContainer<ui::OS_ViewContainer>();
        canvas_m->GetContainer()->UI_SetTitle(title);
        // The canvas owns the draw supplier of the view it shows.
        if (supplier && *supplier && supplier->get() == GetDrawSupplier())
            canvas_m->SetDrawSupplier(supplier->release());
        canvas_m->SetWantsKeyboardFocus(wants_focus_m);
        root_m = new UlkQIRKivRoot(std::string(name.c_str()), token, *canvas_m);
        canvas_m->SetRoot(root_m);
    }
    /// The canvas forgets the root, which goes after this adapter; the container stays with the
    /// view's controls, which go last.
    ~QIRCanvasKivAdapter() override { canvas_m->SetRoot(nullptr); }

    /// The canvas's size comes from the views inside it.
    void measure(tolvu::extents_t&) override {}
    void place(const tolvu::place_data_t& place) override {
        canvas_m->SetSize(place.horizontal.length, place.vertical.length);
    }
    boost::intrusive_ptr<ui::UI_Node> GetContainer() override { return root_m->GetRootNode(); }
    UI_QIRKivRoot* GetQIRKivRoot() override { return root_m; }

private:
    template <typename Base> void MakeContainer() {
        const boost::intrusive_ptr<QIRContainer<Base>> container(new QIRContainer<Base>(true));
        container_m = container;
        canvas_m = container.get();
    }

    // Holds the container until the view holder has registered it among the view's controls.
    boost::intrusive_ptr<ui::UI_Node> container_m;
    QIRCanvas* canvas_m = nullptr;
    // Made here, deleted with the view: by the view manager when the view fails to build, else by
    // the view's clean-up that QuarnKivCanvasCreate adds.
    UlkQIRKivRoot* root_m = nullptr;
};

} // namespace

canvas_callbacks_t ReadCanvasCallbacks(const dictionary_t& parameters) {
    canvas_callbacks_t callbacks;
    tolvu::get_value(parameters, key_button_notifier, callbacks.notifier);
    tolvu::get_value(parameters, key_button_notifier_data, callbacks.notifier_data);
    tolvu::get_value(parameters, key_resource_provider, callbacks.provider);
    tolvu::get_value(parameters, key_resource_provider_data, callbacks.provider_data);
    return callbacks;
}

client_adapter_factory_t CanvasAdapterFactory(std::shared_ptr<const canvas_factory_targets_t> targets) {
    return [targets = std::move(targets)](const name_t& name, const dictionary_t& parameters,
                                          const WidgetNode& parent,
                                          const FactoryToken& token) -> UI_QIRClientWidgetKivAdapter* {
        if (token.holder->GetQIRKivRoot() || !targets->view_name) return nullptr;
        *targets->view_name = name;
        *targets->view_parameters = parameters;
        return new QIRCanvasKivAdapter(name, parameters, parent, token, targets->supplier);
    };
}

HWND QuarnKivCanvasCreate(const char* inExpression, std::uint32_t inExpressionSize,
                          std::shared_ptr<tolvu::sheet_t> modelSheet, const dictionary_t& parameters,
                          const canvas_callbacks_t& callbacks, tolvu::sheet_t** layoutSheet, name_t* viewName,
                          dictionary_t* viewParameters, ui::UI_Node** rootNode) {
    HostBootstrapOnce(&ColorManagementBridge);
    QIRCORE_ASSERT(NULL != inExpression || 0 == inExpressionSize, "qirmirtkiv::QuarnKivCanvasCreate");
    if (!inExpression && inExpressionSize != 0)
        throw std::invalid_argument("QuarnKivCanvasCreate: a script of " + std::to_string(inExpressionSize) +
                                    " bytes at a null address");
    std::istringstream script(inExpressionSize ? std::string(inExpression, inExpressionSize) : std::string());

    action_handler_t action_handler;
    if (callbacks.notifier)
        action_handler = [notifier = callbacks.notifier, data = callbacks.notifier_data](
                             name_t action, const any_regular_t& value) { notifier(action, value, data); };
    resource_provider_t resource_provider;
    if (callbacks.provider)
        resource_provider = [provider = callbacks.provider, data = callbacks.provider_data](name_t resource) {
            return provider(resource, data);
        };

    name_t local_name;
    dictionary_t local_parameters;
    std::unique_ptr<qirui::pennet::SupplierInterface> supplier(ui::NewOSSupplier());
    const auto targets = std::make_shared<canvas_factory_targets_t>(canvas_factory_targets_t{
        viewName ? viewName : &local_name, viewParameters ? viewParameters : &local_parameters, &supplier});
    // The factory stays with the view's token: once the canvas is made it answers null.
    const tolvu::scope_exit close([&targets]() noexcept { *targets = canvas_factory_targets_t(); });

    UI_Kiv front(supplier.get(), static_cast<ui::UI_Node*>(nullptr));
    front.SetClientWidgetAdpaterFactory(CanvasAdapterFactory(targets));
    std::string directory;
    if (tolvu::get_value(parameters, key_resource_directory, directory))
        front.SetResourceDirectory(directory);
    front.SetActionHandler(action_handler);
    front.SetResourceProvider(resource_provider);

    UI_QIRKivRoot* const root = front.ParseKivScript(script, std::move(modelSheet), nullptr);
    if (!root) {
        // Nothing would ever release a view without a window.
        UI_KivManager::Instance().ReleaseKivResources(front.GetIdentifier());
        return nullptr;
    }
    // The root is its maker's to delete (the view manager deletes it only for a view that fails to
    // build): it goes with the view.
    bool root_owned_by_view = false;
    try {
        UI_KivViewHolder& holder = root->GetKivViewHolder();
        holder.GetAssemblage().push_back([root] { delete root; });
        root_owned_by_view = true;
        InstallCanvasMessageHandler(*root);
        dictionary_t layout_state;
        if (tolvu::get_value(parameters, key_layout_state, layout_state))
            holder.GetLayoutSheet()->set_input_cells(layout_state);
        QIRCanvas* const canvas = CanvasOfRoot(root);
        bool supports_hittest = false;
        if (tolvu::get_value(parameters, key_supports_hittest, supports_hittest))
            canvas->SetSupportsHitTest(supports_hittest);
        if (layoutSheet) *layoutSheet = holder.GetLayoutSheet().get();
        if (rootNode) *rootNode = canvas->GetNode();
        return canvas->GetContainer()->GetPlatformWindow(false);
    } catch (...) {
        // The host never gets the window: the view goes with the error.
        UI_Kiv::Release(root);
        if (!root_owned_by_view) delete root;
        throw;
    }
}

} // namespace qirmirtkiv
