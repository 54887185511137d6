#pragma once

// UI_Kiv: the per-view front through which a host builds a view from its two scripts. A host makes
// one front per view, gives it its settings, parses the Mirt script into a sheet (ParseMirtScript)
// and then the Kiv script (ParseKivScript), which has the view manager create and register the view
// and returns the view's root. The front owns no view: Release ends it; destroying the front leaves
// the view alive.

#include <istream>
#include <memory>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include "hosting/FactoryToken.hpp"
#include "qircore/ImmutableString.hpp"
#include "qircore/UString.hpp"
#include "values/any_regular.hpp"
#include "values/export.hpp"
#include "values/name.hpp"
#include "win32/base_types.hpp"

namespace tolvu {
class sheet_t;
class virtual_machine_t;
} // namespace tolvu
namespace qirui::pennet {
class SupplierInterface;
}

namespace qirmirtkiv {

class UI_QIRKivRoot;

/// The callbacks through which the view manager reaches the front while it creates a view.
struct QMK_EXPORT SignalCallbackSuite {
    /// Called when a view has been built and laid out.
    boost::function<void()> initialize;
    /// The text of the sub-layout of an identifier (empty: none); read by the nested layout script.
    boost::function<std::string(const qircore::UString&)> layout_stream;
    /// Nothing in the library calls it.
    boost::function<void()> post_close;
};

/// A host's variable lookup for layout expressions: (name, layout sheet) to the value.
using custom_variables_callback_t =
    boost::function<tolvu::any_regular_t(tolvu::name_t, const tolvu::sheet_t*)>;

class QMK_EXPORT UI_Kiv {
public:
    /// The sheets a view is built over; either may be null (the manager makes a fresh one).
    struct QMK_EXPORT ParserParams {
        std::shared_ptr<tolvu::sheet_t> model_sheet;
        std::shared_ptr<tolvu::sheet_t> layout_sheet;
        sheet_list_t outer_layout_sheets;
        /// The layout's name in error reports (a nested view's resource, such as "options.kiv");
        /// empty: "layout description".
        std::string script_name;
    };

    using custom_array_function_lookup_t =
        boost::function<tolvu::any_regular_t(tolvu::name_t, const tolvu::array_t&, tolvu::sheet_t*)>;

    /// A front for a native window (no parent node), with a fresh unique identifier.
    UI_Kiv(const qirui::pennet::SupplierInterface* drawSupplier, HWND window);
    /// A front for a parent node (no window), with a fresh unique identifier.
    explicit UI_Kiv(const qirui::pennet::SupplierInterface* drawSupplier = nullptr,
                    qirui::ui::UI_Node* parent = nullptr);
    /// Destroys the settings only; the view stays alive.
    virtual ~UI_Kiv();

    /// Called once a view has been built and laid out; nothing by default.
    virtual void Initialize() {}
    /// Never called by the library; nothing by default.
    virtual void Destruction() {}
    /// Reachable through the suite's post-close callback, which nothing calls; nothing by default.
    virtual void SetupPostCloseCallback() {}
    /// The text of the sub-layout of an identifier; empty (none) by default.
    virtual std::string GetLayoutStream(const qircore::UString& identifier);

    void SetIdentifier(const qircore::UString& identifier) { identifier_m = identifier; }
    void SetDrawSupplier(const qirui::pennet::SupplierInterface* supplier) { supplier_m = supplier; }
    void SetActionHandler(const action_handler_t& handler) { action_handler_m = handler; }
    void SetResourceProvider(const resource_provider_t& provider) { resource_provider_m = provider; }
    void SetResourceManager(const qirui::ui::ResourceManager* manager) { resource_manager_m = manager; }
    /// The folder as UTF-8 text.
    void SetResourceDirectory(const std::string& directory);
    void SetResourceDirectory(const qircore::UString& directory) { resource_directory_m = directory; }
    void SetKIVRootThemeName(const qircore::ImmutableString& name) { root_theme_name_m = name; }
    void SetClientWidgetAdpaterFactory(client_adapter_factory_t factory) {
        client_adapter_factory_m = factory;
    }
    void SetClientWidgetNodeFactory(client_node_factory_t factory) { client_node_factory_m = factory; }
    void SetCustomVariablesCallback(custom_variables_callback_t callback) { custom_variables_m = callback; }
    void SetCustomArrayFunctionLookup(custom_array_function_lookup_t lookup) {
        custom_array_lookup_m = lookup;
    }

    const qircore::UString& GetIdentifier() const noexcept { return identifier_m; }
    const qirui::pennet::SupplierInterface* GetDrawSupplier() const noexcept { return supplier_m; }
    const action_handler_t& GetActionHandler() const noexcept { return action_handler_m; }
    const qircore::UString& GetResourceDirectory() const noexcept { return resource_directory_m; }
    /// The view manager's layout virtual machine.
    tolvu::virtual_machine_t& GetLayoutEngineVM();
    /// The control registered under the identifier (UTF-8) in this front's view, or null.
    boost::intrusive_ptr<qirui::ui::UI_Node> GetUINodePtr(const std::string& controlIdentifier);

    /// Parses a Mirt script into the sheet (when null, a new one with the sheet's own variable
    /// lookup, as MakeViewSheet makes it) and returns it; the sheet is not recalculated. A script
    /// error raises std::runtime_error with the located report, which names `scriptName` and shows
    /// the failing line; the sheet keeps the cells added before it.
    std::shared_ptr<tolvu::sheet_t> ParseMirtScript(std::istream& in, std::shared_ptr<tolvu::sheet_t> sheet,
                                                    const std::string& scriptName);
    /// Builds the view through the view manager and returns its root (null when the top view makes
    /// none). Sets the dialog's minimum size to its size at that moment and runs the root behaviour.
    /// A failure of the build passes unchanged; the manager's state from before the call is restored.
    UI_QIRKivRoot* ParseKivScript(std::istream& in, const ParserParams& params);
    UI_QIRKivRoot* ParseKivScript(std::istream& in, std::shared_ptr<tolvu::sheet_t> modelSheet,
                                  std::shared_ptr<tolvu::sheet_t> layoutSheet);
    /// Builds a view nested in the view of the token: the token's model sheet, a fresh layout sheet,
    /// the token's outer layout sheets followed by its layout sheet, its resources.
    UI_QIRKivRoot* ParseSubviewKivScript(std::istream& in, const FactoryToken& token);

    /// Releases the view of the root; a null root or a released view does nothing.
    static void Release(const UI_QIRKivRoot* root);
    /// Runs the view manager's root behaviour.
    static void RunRootBehavior();

private:
    boost::intrusive_ptr<qirui::ui::UI_Node> GetControl(const qircore::UString& viewIdentifier,
                                                        const qircore::UString& controlIdentifier);
    void ReleaseKivResources();

    qircore::UString identifier_m;
    const qirui::pennet::SupplierInterface* supplier_m;
    qirui::ui::UI_Node* parent_m;
    HWND window_m;
    action_handler_t action_handler_m;
    resource_provider_t resource_provider_m;
    const qirui::ui::ResourceManager* resource_manager_m = nullptr;
    qircore::UString resource_directory_m;
    qircore::ImmutableString root_theme_name_m;
    client_adapter_factory_t client_adapter_factory_m;
    client_node_factory_t client_node_factory_m;
    custom_variables_callback_t custom_variables_m;
    custom_array_function_lookup_t custom_array_lookup_m;
};

} // namespace qirmirtkiv
