/*
 * Turns a host's settings and scripts into a view. ParseMirtScript fills a model sheet;
 * ParseKivScript hands the settings to the single view manager, together with callbacks that lead
 * back to this object, and the manager builds and keeps the view. ParseSubviewKivScript first
 * takes sheets and resources from an enclosing view's token, then follows the same path. Views are
 * found and released again by identifier.
 */
#include "hosting/UI_Kiv.hpp"

#include <stdexcept>
#include <utility>

#include "expression/stream_error.hpp"
#include "hosting/StreamErrorFormatter.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/ViewSheet.hpp"
#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"
#include "qircore/Dir.hpp"
#include "qircore/Guid.hpp"
#include "qirui/UI_Dialog.hpp"
#include "values/scope_exit.hpp"

namespace qirmirtkiv {

using tolvu::sheet_t;

// The unique identifier keeps fronts apart: the manager releases an existing view when another is
// created under the same identifier, so two fronts sharing one would displace each other's views.
UI_Kiv::UI_Kiv(const qirui::pennet::SupplierInterface* drawSupplier, HWND window)
    : identifier_m(qircore::Guid::CreateUnique().AsString()), supplier_m(drawSupplier), parent_m(nullptr),
      window_m(window) {}

UI_Kiv::UI_Kiv(const qirui::pennet::SupplierInterface* drawSupplier, qirui::ui::UI_Node* parent)
    : identifier_m(qircore::Guid::CreateUnique().AsString()), supplier_m(drawSupplier), parent_m(parent),
      window_m(nullptr) {}

UI_Kiv::~UI_Kiv() = default;

std::string UI_Kiv::GetLayoutStream(const qircore::UString&) {
    return std::string();
}

void UI_Kiv::SetResourceDirectory(const std::string& directory) {
    resource_directory_m = qircore::UTF8to16(directory);
}

tolvu::virtual_machine_t& UI_Kiv::GetLayoutEngineVM() {
    return UI_KivManager::Instance().GetLayoutEngineVM();
}

boost::intrusive_ptr<qirui::ui::UI_Node> UI_Kiv::GetUINodePtr(const std::string& controlIdentifier) {
    return GetControl(identifier_m, qircore::UTF8to16(controlIdentifier));
}

boost::intrusive_ptr<qirui::ui::UI_Node> UI_Kiv::GetControl(const qircore::UString& viewIdentifier,
                                                            const qircore::UString& controlIdentifier) {
    return UI_KivManager::Instance().GetControl(viewIdentifier, controlIdentifier);
}

std::shared_ptr<sheet_t> UI_Kiv::ParseMirtScript(std::istream& in, std::shared_ptr<sheet_t> sheet,
                                                 const std::string& scriptName) {
    if (!sheet) sheet = MakeViewSheet();
    const tolvu::mirt_callback_suite_t suite = tolvu::make_mirt_callback_suite(*sheet);
    // Buffered, so a report takes the failing line from a copy and does not move the stream's read
    // position.
    const tolvu::line_position_t start = make_stream_error_formatter(in, tolvu::string_t(scriptName), true);
    try {
        tolvu::parse_mirt_script(in, start, suite);
    } catch (const tolvu::stream_error_t& error) {
        throw std::runtime_error(tolvu::stream_error_report(error));
    }
    return sheet;
}

UI_QIRKivRoot* UI_Kiv::ParseKivScript(std::istream& in, std::shared_ptr<sheet_t> modelSheet,
                                      std::shared_ptr<sheet_t> layoutSheet) {
    ParserParams params;
    params.model_sheet = std::move(modelSheet);
    params.layout_sheet = std::move(layoutSheet);
    return ParseKivScript(in, params);
}

UI_QIRKivRoot* UI_Kiv::ParseKivScript(std::istream& in, const ParserParams& params) {
    UI_KivManager& manager = UI_KivManager::Instance();

    SignalCallbackSuite suite;
    suite.initialize = [this] { Initialize(); };
    suite.layout_stream = [this](const qircore::UString& identifier) { return GetLayoutStream(identifier); };
    suite.post_close = [this] { SetupPostCloseCallback(); };

    // A parse nested in another one gives the enclosing front's callback back when it ends.
    SignalCallbackSuite* outer_suite = manager.GetSignalCallbackSuite();
    const bool nested = manager.IsCreatingView();
    const custom_variables_callback_t outer_variables = manager.GetCustomVariablesCallback();
    manager.SetSignalCallbackSuite(&suite);
    // The manager holds a bare pointer to the local suite. This guard is declared after the suite
    // and so runs before the suite is destroyed, on a normal return and on an exception alike.
    tolvu::scope_exit restore([&] {
        manager.SetSignalCallbackSuite(outer_suite);
        if (nested) manager.SetCustomVariablesCallback(outer_variables);
    });

    // Set even when empty, so that a callback left by an earlier front does not answer for this
    // view's variables.
    manager.SetCustomVariablesCallback(custom_variables_m);
    if (custom_array_lookup_m) {
        // The lambda owns a copy of the lookup and a share of the model sheet, so neither depends
        // on this front or on params staying alive while the manager keeps it.
        manager.SetCustomArrayFunctionLookup([lookup = custom_array_lookup_m, model = params.model_sheet](
                                                 tolvu::name_t name, const tolvu::array_t& arguments) {
            return lookup(name, arguments, model.get());
        });
    }

    // The identifier does not change between calls, so parsing a second time through the same
    // front releases the view made by the first.
    const UI_KivViewHolder* holder =
        manager.CreateView(identifier_m, in, params, supplier_m, action_handler_m, resource_provider_m,
                           resource_manager_m, resource_directory_m, client_adapter_factory_m,
                           client_node_factory_m, parent_m, window_m, root_theme_name_m);
    UI_QIRKivRoot* root = holder ? holder->GetQIRKivRoot() : nullptr;
    if (root) {
        if (boost::intrusive_ptr<qirui::ui::UI_Dialog> dialog = root->GetParentDialog()) {
            const qirui::ui::RectT<float> rect = dialog->UI_GetLocalRectF(false);
            dialog->SetMinimumSize(qirui::ui::PointT<float>{rect.width, rect.height});
        }
    }
    manager.RunRootBehavior();
    return root;
}

UI_QIRKivRoot* UI_Kiv::ParseSubviewKivScript(std::istream& in, const FactoryToken& token) {
    ParserParams params;
    params.model_sheet = token.model_sheet;
    params.outer_layout_sheets = token.OuterLayoutSheets();
    // The enclosing layout sheet goes last, after the sheets further out: a token with outer
    // sheets A, B and layout sheet C yields A, B, C.
    params.outer_layout_sheets.push_back(token.layout_sheet);
    resource_provider_m = token.resource_provider;
    resource_manager_m = token.resource_manager;
    // When the enclosing holder has no folder, the directory already set on this front stays in
    // use.
    if (token.holder && !token.holder->GetResourceFolder().FullPath().empty())
        resource_directory_m = token.holder->GetResourceFolder().FullPath();
    // The nested view's own top view is always made by the library's creators.
    client_adapter_factory_m =
        [kept = token.client_adapter_factory](const tolvu::name_t& name,
                                              const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                                              const FactoryToken& nested) -> UI_QIRClientWidgetKivAdapter* {
        // The test runs at each call, not when the factory is installed: the host's factory is
        // passed over until the nested holder has a root and is asked from then on.
        if (!nested.holder->GetQIRKivRoot() || !kept) return nullptr;
        return kept(name, parameters, parent, nested);
    };
    return ParseKivScript(in, params);
}

void UI_Kiv::Release(const UI_QIRKivRoot* root) {
    if (!root) return;
    // The identifier comes from the root's own holder, so no front is needed and the one that
    // built the view may already be gone.
    UI_KivManager::Instance().ReleaseKivResources(root->GetKivViewHolder().GetIdentifier());
}

void UI_Kiv::RunRootBehavior() {
    UI_KivManager::Instance().RunRootBehavior();
}

void UI_Kiv::ReleaseKivResources() {
    UI_KivManager::Instance().ReleaseKivResources(identifier_m);
}

} // namespace qirmirtkiv
