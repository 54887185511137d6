#pragma once

// UI_KivManager: the process-wide registry and factory of live Kiv views. It turns a Kiv layout stream
// and two sheets into a built view (CreateView), keeps the holder of every live view, finds views and
// controls by identifier and releases views. It also holds what all views share: the default widget
// factory, the virtual machine of layout expressions, the host's lookups for it, the root behaviour
// that runs after every change of a sheet, the layout theme, and the callback suite of the view being
// created. Created on first use; user-interface thread only.

#include <cstddef>
#include <functional>
#include <istream>
#include <list>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include "expression/virtual_machine.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_LayoutTheme.hpp"
#include "hosting/WidgetNode.hpp"
#include "property_model/behavior.hpp"
#include "qircore/ImmutableString.hpp"
#include "qircore/UString.hpp"
#include "values/export.hpp"
#include "win32/base_types.hpp"

namespace qirmirtkiv {

class UI_KivViewHolder;
class UI_QIRKivRoot;

/// Releases a view built inside another one (the nested view of a flyout), once, from the destructor
/// of what built it: the live manager that lists the holder removes and deletes it; a holder that no
/// live manager lists outlived its manager with the enclosing view (terminated before, or being
/// terminated now) and is deleted here. Never makes a manager; swallows every error. Null does
/// nothing. Only what built the view may release it so. Internal to the library.
void ReleaseNestedView(UI_KivViewHolder* holder) noexcept;

class QMK_EXPORT UI_KivManager {
public:
    using custom_array_function_lookup_t =
        boost::function<tolvu::any_regular_t(tolvu::name_t, const tolvu::array_t&)>;

    /// The manager, made on the first call.
    static UI_KivManager& Instance();
    /// Deletes the manager; the next Instance makes a fresh one. Views still alive are not deleted
    /// and are no longer reachable through a manager; they keep working on their own.
    static void TerminateInstance();

    UI_KivManager(const UI_KivManager&) = delete;
    UI_KivManager& operator=(const UI_KivManager&) = delete;
    ~UI_KivManager();

    /*
        Builds a view from the layout stream: makes a missing model sheet (recalculated) and layout
        sheet, each with the sheet's own variable lookup (MakeViewSheet), releases an older view of
        the identifier, registers a new holder, builds its token, installs the layout machine's
        variable lookup over the view's layout sheet, parses the stream through the widget factory,
        lays the view out once at size zero, calls the suite's initialize callback and sets the
        initial focus. Returns the new holder.
        A script error raises std::runtime_error with the located report (the script named by the
        params' script name, "layout description" when that is empty); any other failure is raised
        again. Either way the new holder is removed and
        deleted, and a lookup or callback that an enclosing view creation had installed is back.
    */
    const UI_KivViewHolder*
    CreateView(const qircore::UString& identifier, std::istream& layout, const UI_Kiv::ParserParams& params,
               const qirui::pennet::SupplierInterface* drawSupplier, const action_handler_t& actionHandler,
               const resource_provider_t& resourceProvider, const qirui::ui::ResourceManager* resourceManager,
               const qircore::UString& resourceDirectory, client_adapter_factory_t clientWidgetAdapterFactory,
               client_node_factory_t clientWidgetNodeFactory, qirui::ui::UI_Node* parent, HWND window,
               const qircore::ImmutableString& rootThemeName);
    /// The same over two sheets and no outer layout sheets.
    const UI_KivViewHolder*
    CreateView(const qircore::UString& identifier, std::istream& layout,
               std::shared_ptr<tolvu::sheet_t> modelSheet, std::shared_ptr<tolvu::sheet_t> layoutSheet,
               const qirui::pennet::SupplierInterface* drawSupplier, const action_handler_t& actionHandler,
               const resource_provider_t& resourceProvider, const qirui::ui::ResourceManager* resourceManager,
               const qircore::UString& resourceDirectory, client_adapter_factory_t clientWidgetAdapterFactory,
               client_node_factory_t clientWidgetNodeFactory, qirui::ui::UI_Node* parent, HWND window,
               const qircore::ImmutableString& rootThemeName);

    /// The first holder with the identifier (compared exactly), or null.
    UI_KivViewHolder* GetViewHolder(const qircore::UString& identifier);
    /// That holder's root, or null.
    UI_QIRKivRoot* GetView(const qircore::UString& identifier);
    /// The control of a view by identifier, or null; raises nothing.
    boost::intrusive_ptr<qirui::ui::UI_Node> GetControl(const qircore::UString& viewIdentifier,
                                                        const qircore::UString& controlIdentifier);
    /// Removes the first holder with the identifier from the list, then deletes it; swallows every
    /// error. A release that happens while another one deletes its holder is safe.
    void ReleaseKivResources(const qircore::UString& identifier);
    std::size_t GetViewCount() const noexcept { return holders_m.size(); }
    /// True while a view is being created (a view created now nests in it).
    bool IsCreatingView() const noexcept { return creating_m > 0; }

    /// The factory every view of this manager is built with: the library's own (DefaultWidgetFactory)
    /// until a host or a test gives another.
    widget_factory_t GetDefaultWidgetFactory() const { return default_factory_m; }
    void SetDefaultWidgetFactory(widget_factory_t factory) { default_factory_m = std::move(factory); }
    SignalCallbackSuite* GetSignalCallbackSuite() const noexcept { return suite_m; }
    void SetSignalCallbackSuite(SignalCallbackSuite* suite) noexcept { suite_m = suite; }
    tolvu::virtual_machine_t& GetLayoutEngineVM() noexcept { return machine_m; }
    const UI_LayoutTheme& GetLayoutTheme() const noexcept { return *theme_m; }
    /// Replaces the theme of every view of this manager, live ones included.
    void SetLayoutTheme(const UI_LayoutTheme& theme) { *theme_m = theme; }
    void SetCustomVariablesCallback(custom_variables_callback_t callback) { custom_variables_m = callback; }
    const custom_variables_callback_t& GetCustomVariablesCallback() const noexcept {
        return custom_variables_m;
    }
    /// Replaces the lookup and installs it as the layout machine's array-function lookup.
    void SetCustomArrayFunctionLookup(custom_array_function_lookup_t lookup);
    /// Runs the verbs of every live view, in creation order.
    void RunRootBehavior();
    const std::shared_ptr<tolvu::behavior_t>& GetRootBehavior() const noexcept { return root_behavior_m; }

private:
    friend struct std::default_delete<UI_KivManager>;
    friend void ReleaseNestedView(UI_KivViewHolder* holder) noexcept;
    UI_KivManager();

    tolvu::any_regular_t variables_callback(const tolvu::sheet_t* sheet, tolvu::name_t name);
    tolvu::any_regular_t array_function_callback(tolvu::name_t name, const tolvu::array_t& arguments);
    void InstallVariableLookup(tolvu::sheet_t* sheet, const UI_KivViewHolder* holder);
    void ReleaseHolder(UI_KivViewHolder* holder) noexcept;
    void ReleaseFailedView(UI_KivViewHolder* holder) noexcept;

    static std::unique_ptr<UI_KivManager> _instance;

    struct identifier_hash_t {
        std::size_t operator()(const qircore::UString& s) const noexcept {
            return std::hash<std::u16string_view>()(std::u16string_view(s.data(), s.size()));
        }
    };

    // In creation order, one holder per identifier; the index finds it (views are looked up
    // by name on every adapter's theme query and released by name, so searching the list made a
    // list of many rows quadratic).
    using holder_list_t = std::list<std::unique_ptr<UI_KivViewHolder>>;
    holder_list_t holders_m;
    std::unordered_map<qircore::UString, holder_list_t::iterator, identifier_hash_t> holder_index_m;
    SignalCallbackSuite* suite_m = nullptr;
    widget_factory_t default_factory_m;
    tolvu::virtual_machine_t machine_m;
    custom_variables_callback_t custom_variables_m;
    custom_array_function_lookup_t custom_array_lookup_m;
    std::shared_ptr<tolvu::behavior_t> root_behavior_m;
    std::shared_ptr<UI_LayoutTheme> theme_m; // shared with the holders, which may outlive the manager
    // The view whose layout sheet the machine's variable lookup reads, and its sheet.
    const UI_KivViewHolder* lookup_holder_m = nullptr;
    tolvu::sheet_t* lookup_sheet_m = nullptr;
    // Views being created, outermost first (a view built while another one is parsed nests).
    int creating_m = 0;
};

} // namespace qirmirtkiv
