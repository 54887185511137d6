/*
 * Creates, registers, finds and releases views, and evaluates their layout expressions on one
 * shared virtual machine. CreateView lists a holder, indexes it by identifier, points the
 * machine's variable lookup at the view's layout sheet and runs the layout builder; if that fails,
 * the view is released before the error passes on. Registered views are released through
 * ReleaseHolder, which unlinks a holder before deleting it. The machine has a single variable
 * lookup, so a nested creation saves the enclosing view's and puts it back.
 */
#include "hosting/UI_KivManager.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "expression/stream_error.hpp"
#include "hosting/KivLayoutBuilder.hpp"
#include "hosting/StreamErrorFormatter.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/ViewSheet.hpp"
#include "layout/layout_parameters.hpp"
#include "property_model/sheet.hpp"
#include "qirui/UI_Node.hpp"
#include "values/scope_exit.hpp"

namespace qirmirtkiv {

using tolvu::any_regular_t;
using tolvu::name_t;
using tolvu::sheet_t;

namespace {

// The name a layout's located errors give it.
tolvu::string_t LayoutScriptName(const UI_Kiv::ParserParams& params) {
    return tolvu::string_t(params.script_name.empty() ? "layout description" : params.script_name.c_str());
}

} // namespace

std::unique_ptr<UI_KivManager> UI_KivManager::_instance;

// Made on first use, and made anew if asked for after TerminateInstance.
UI_KivManager& UI_KivManager::Instance() {
    if (!_instance) _instance.reset(new UI_KivManager());
    return *_instance;
}

void UI_KivManager::TerminateInstance() {
    // Moving the pointer out leaves _instance null before the destructor runs, so code reached
    // during destruction finds no manager instead of a dying one.
    std::unique_ptr<UI_KivManager> dying = std::move(_instance);
}

UI_KivManager::UI_KivManager()
    : default_factory_m(&DefaultWidgetFactory), root_behavior_m(std::make_shared<tolvu::behavior_t>(false)),
      theme_m(std::make_shared<UI_LayoutTheme>(true)) {}

// The holders still listed are not deleted: views the host has not released stay alive on their own
// (they share the root behaviour and the layout theme, so nothing of theirs refers to this manager).
UI_KivManager::~UI_KivManager() {
    for (auto& holder : holders_m) static_cast<void>(holder.release());
}

// This overload carries neither outer layout sheets nor a script name, so its located errors say
// "layout description".
const UI_KivViewHolder* UI_KivManager::CreateView(
    const qircore::UString& identifier, std::istream& layout, std::shared_ptr<sheet_t> modelSheet,
    std::shared_ptr<sheet_t> layoutSheet, const qirui::pennet::SupplierInterface* drawSupplier,
    const action_handler_t& actionHandler, const resource_provider_t& resourceProvider,
    const qirui::ui::ResourceManager* resourceManager, const qircore::UString& resourceDirectory,
    client_adapter_factory_t clientWidgetAdapterFactory, client_node_factory_t clientWidgetNodeFactory,
    qirui::ui::UI_Node* parent, HWND window, const qircore::ImmutableString& rootThemeName) {
    UI_Kiv::ParserParams params;
    params.model_sheet = std::move(modelSheet);
    params.layout_sheet = std::move(layoutSheet);
    return CreateView(identifier, layout, params, drawSupplier, actionHandler, resourceProvider,
                      resourceManager, resourceDirectory, std::move(clientWidgetAdapterFactory),
                      std::move(clientWidgetNodeFactory), parent, window, rootThemeName);
}

const UI_KivViewHolder* UI_KivManager::CreateView(
    const qircore::UString& identifier, std::istream& layout, const UI_Kiv::ParserParams& params,
    const qirui::pennet::SupplierInterface* drawSupplier, const action_handler_t& actionHandler,
    const resource_provider_t& resourceProvider, const qirui::ui::ResourceManager* resourceManager,
    const qircore::UString& resourceDirectory, client_adapter_factory_t clientWidgetAdapterFactory,
    client_node_factory_t clientWidgetNodeFactory, qirui::ui::UI_Node* parent, HWND window,
    const qircore::ImmutableString& rootThemeName) {
    std::shared_ptr<sheet_t> model = params.model_sheet;
    if (!model) {
        // Only a sheet made here is recalculated; one supplied by the caller is used in the state
        // it arrives in.
        model = MakeViewSheet();
        model->recalculate();
    }
    std::shared_ptr<sheet_t> layout_sheet = params.layout_sheet ? params.layout_sheet : MakeViewSheet();

    // Must come before the new holder is indexed: emplace leaves an existing key untouched, so the
    // identifier would go on leading to the old view.
    if (GetViewHolder(identifier)) ReleaseKivResources(identifier);

    holders_m.push_back(std::make_unique<UI_KivViewHolder>(identifier, model, layout_sheet, drawSupplier,
                                                           resourceDirectory, root_behavior_m, parent, window,
                                                           rootThemeName, theme_m));
    UI_KivViewHolder* holder = holders_m.back().get();
    // A view of the same identifier was released above, so the identifier is free.
    holder_index_m.emplace(identifier, std::prev(holders_m.end()));

    // A view created while another one is parsed must leave the enclosing view's lookup in place.
    const UI_KivViewHolder* outer_holder = lookup_holder_m;
    sheet_t* outer_sheet = lookup_sheet_m;
    // Read before the increment: the outermost creation sees 0 and is not nested, one started
    // during it sees 1 and is. After an outermost success the new view's lookup stays installed.
    const bool nested = creating_m > 0;
    ++creating_m;
    // Declared outside the try block, so it runs after the handlers below. A failed nested view
    // first has its own lookup cleared by ReleaseHolder, and then the enclosing view's is
    // installed again.
    tolvu::scope_exit restore([&] {
        --creating_m;
        if (nested) InstallVariableLookup(outer_sheet, outer_holder);
    });

    try {
        FactoryToken token(model, layout_sheet, *holder, resourceDirectory);
        token.action_handler = actionHandler;
        token.resource_provider = resourceProvider;
        token.resource_manager = resourceManager;
        token.client_adapter_factory = std::move(clientWidgetAdapterFactory);
        token.client_node_factory = std::move(clientWidgetNodeFactory);
        token.SetOuterLayoutSheets(params.outer_layout_sheets);

        // Has to precede the build, which evaluates the layout's expressions on machine_m.
        InstallVariableLookup(layout_sheet.get(), holder);

        // Unbuffered: the failing line is read from the layout stream again only when a report is
        // made, which happens in the handler below while the stream is still alive.
        const tolvu::line_position_t start =
            make_stream_error_formatter(layout, LayoutScriptName(params), false);
        implementation::BuildKivLayout(layout, start, WidgetNode(), token, default_factory_m, machine_m);
        if (suite_m && suite_m->initialize) suite_m->initialize();
        if (UI_QIRKivRoot* root = holder->GetQIRKivRoot()) root->SetInitialFocus();
        return holder;
    } catch (const tolvu::stream_error_t& error) {
        // Turned into plain text here because the error's position record refers to the caller's
        // stream, which may not outlive the exception.
        const std::string report = tolvu::stream_error_report(error);
        ReleaseFailedView(holder);
        throw std::runtime_error(report);
    } catch (...) {
        ReleaseFailedView(holder);
        throw;
    }
}

UI_KivViewHolder* UI_KivManager::GetViewHolder(const qircore::UString& identifier) {
    const auto found = holder_index_m.find(identifier);
    return found == holder_index_m.end() ? nullptr : found->second->get();
}

UI_QIRKivRoot* UI_KivManager::GetView(const qircore::UString& identifier) {
    UI_KivViewHolder* holder = GetViewHolder(identifier);
    return holder ? holder->GetQIRKivRoot() : nullptr;
}

boost::intrusive_ptr<qirui::ui::UI_Node>
UI_KivManager::GetControl(const qircore::UString& viewIdentifier, const qircore::UString& controlIdentifier) {
    // A failure during the search counts as "no such control", so callers need only test for null.
    try {
        UI_KivViewHolder* holder = GetViewHolder(viewIdentifier);
        return holder ? holder->GetControl(controlIdentifier) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

void UI_KivManager::ReleaseKivResources(const qircore::UString& identifier) {
    try {
        if (UI_KivViewHolder* holder = GetViewHolder(identifier)) ReleaseHolder(holder);
    } catch (...) {
    }
}

void ReleaseNestedView(UI_KivViewHolder* holder) noexcept {
    if (!holder) return;
    try {
        // Instance() is not asked: during a termination it would make a new manager.
        if (UI_KivManager* manager = UI_KivManager::_instance.get()) {
            const auto indexed = manager->holder_index_m.find(holder->GetIdentifier());
            // The identifier alone is not enough, since a different view may be registered under
            // it; the pointers must match as well.
            if (indexed != manager->holder_index_m.end() && indexed->second->get() == holder) {
                manager->ReleaseHolder(holder);
                return;
            }
        }
        // A manager that is gone only let go of its holders; deleting this one is left to us.
        delete holder;
    } catch (...) {
    }
}

void UI_KivManager::ReleaseFailedView(UI_KivViewHolder* holder) noexcept {
    // A root that the view made while it was built would reach nobody, who could delete it, since
    // CreateView does not return: it goes with the view.
    std::unique_ptr<UI_QIRKivRoot> root(holder->GetQIRKivRoot());
    ReleaseHolder(holder);
}

// The holder must still be alive on entry, because its identifier is read first. One that is not
// registered, or whose identifier now belongs to another view, is left alone.
void UI_KivManager::ReleaseHolder(UI_KivViewHolder* holder) noexcept {
    const auto indexed = holder_index_m.find(holder->GetIdentifier());
    if (indexed == holder_index_m.end() || indexed->second->get() != holder) return;
    // Copied out because erasing the index entry invalidates indexed, while the list position is
    // still needed.
    const holder_list_t::iterator found = indexed->second;
    holder_index_m.erase(indexed);
    // Unlinked before it is deleted: deleting it may release nested views through this manager.
    std::unique_ptr<UI_KivViewHolder> owned = std::move(*found);
    holders_m.erase(found);
    // No lookup may reach the sheets of a released view.
    if (lookup_holder_m == holder) {
        machine_m.set_variable_lookup(tolvu::virtual_machine_t::variable_lookup_t());
        lookup_holder_m = nullptr;
        lookup_sheet_m = nullptr;
    }
    try {
        owned.reset();
    } catch (...) {
    }
}

void UI_KivManager::SetCustomArrayFunctionLookup(custom_array_function_lookup_t lookup) {
    custom_array_lookup_m = std::move(lookup);
    // The machine gets a forwarder that reads custom_array_lookup_m at each call. With an empty
    // lookup it stays installed and answers with an empty value.
    machine_m.set_array_function_lookup([this](name_t name, const tolvu::array_t& arguments) {
        return array_function_callback(name, arguments);
    });
}

void UI_KivManager::RunRootBehavior() {
    root_behavior_m->run();
}

any_regular_t UI_KivManager::variables_callback(const sheet_t* sheet, name_t name) {
    // A host callback replaces the built-in lookup entirely: whatever it returns is final, with no
    // second try in the sheet.
    if (custom_variables_m) return custom_variables_m(name, sheet);
    return tolvu::kiv_variable_lookup(*const_cast<sheet_t*>(sheet), name);
}

any_regular_t UI_KivManager::array_function_callback(name_t name, const tolvu::array_t& arguments) {
    if (custom_array_lookup_m) return custom_array_lookup_m(name, arguments);
    return any_regular_t();
}

// Records whose sheet the machine's lookup reaches, so that CreateView can restore it and
// ReleaseHolder can tell when it must go. A null sheet removes the lookup, as when there is no
// enclosing one to restore.
void UI_KivManager::InstallVariableLookup(sheet_t* sheet, const UI_KivViewHolder* holder) {
    lookup_holder_m = holder;
    lookup_sheet_m = sheet;
    if (!sheet) {
        machine_m.set_variable_lookup(tolvu::virtual_machine_t::variable_lookup_t());
        return;
    }
    // The sheet is captured as a bare pointer, so the lookup must be replaced or cleared before
    // that sheet is destroyed. The host's callback is looked up at each call, so changing it needs
    // no reinstallation.
    machine_m.set_variable_lookup([this, sheet](name_t name) { return variables_callback(sheet, name); });
}

} // namespace qirmirtkiv
