/*
 * Runs one scripted dialog from start to finish: it primes a sheet with the caller's values,
 * watches the cell "result", decides whether a view is needed, runs it modally and returns what
 * was collected. A single object per call holds the state that the sheet's monitors and the action
 * handler share. Monitors fill the result during recalculation, and actions arrive while the modal
 * run is still on the stack. The sheet, the reset values and the identifier must therefore be in
 * place before the dialog starts.
 */
#include "hosting/ModalDialogRunner.hpp"

#include <memory>
#include <stdexcept>

#include "hosting/CellAttachment.hpp"
#include "hosting/ErrorReports.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/ViewSheet.hpp"
#include "property_model/sheet.hpp"
#include "qirui/UI_Dialog.hpp"

namespace qirmirtkiv {

using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::sheet_t;

namespace {

const name_t result_cell("result", tolvu::static_name);

// The monitors and the action handler capture this object by pointer, so it has to outlive the
// sheet's recalculations and the modal run; the free handle_dialog keeps it on its stack for the
// whole call.
class mdi_implementation_t {
public:
    dialog_result_t handle_dialog(const dictionary_t& inputs, const dictionary_t& more_inputs,
                                  display_options_t display, std::istream& layout, std::istream& sheet_text,
                                  const action_callback_t& callback, const qircore::UString& resource_folder,
                                  const qirui::pennet::SupplierInterface* supplier,
                                  qirui::ui::UI_Node* parent, const resource_provider_t& resource_provider,
                                  const dictionary_function_lookup_t& dictionary_functions,
                                  const array_function_lookup_t& array_functions,
                                  const sheet_variable_lookup_t& sheet_variables,
                                  const custom_variables_callback_t& layout_variables);

    void latch_callback(name_t action, const any_regular_t& value);
    // The view of "result".
    void display(const dictionary_t& value) { result_m.result = value; }

private:
    std::shared_ptr<sheet_t> sheet_m;
    // Stays false unless the invariant monitor reports otherwise, so a sheet without "result"
    // shows no dialog under show_if_invalid and raises nothing under show_never.
    bool invalid_m = false;
    dialog_result_t result_m;
    action_callback_t callback_m;
    sheet_variable_lookup_t variables_m;
    // A snapshot taken after both input dictionaries were applied: "reset" goes back to the
    // caller's starting values, not to the script's own defaults.
    dictionary_t reset_values_m;
    // The key for finding the view in UI_KivManager, kept so that the action handler can look the
    // view up afresh instead of holding a pointer to it.
    qircore::UString identifier_m;
};

dialog_result_t mdi_implementation_t::handle_dialog(
    const dictionary_t& inputs, const dictionary_t& more_inputs, display_options_t display,
    std::istream& layout, std::istream& sheet_text, const action_callback_t& callback,
    const qircore::UString& resource_folder, const qirui::pennet::SupplierInterface* supplier,
    qirui::ui::UI_Node* parent, const resource_provider_t& resource_provider,
    const dictionary_function_lookup_t& dictionary_functions, const array_function_lookup_t& array_functions,
    const sheet_variable_lookup_t& sheet_variables, const custom_variables_callback_t& layout_variables) {
    callback_m = callback;
    if (sheet_variables) variables_m = sheet_variables;
    result_m = dialog_result_t();

    UI_Kiv front(supplier, parent);
    front.SetResourceDirectory(resource_folder);
    front.SetResourceProvider(resource_provider);

    sheet_m = MakeViewSheet(variables_m);
    // Both lookups go onto the sheet's machine before the script is parsed, so that expressions
    // evaluated from then on can call the host's functions.
    if (dictionary_functions) sheet_m->machine.set_dictionary_function_lookup(dictionary_functions);
    if (array_functions) sheet_m->machine.set_array_function_lookup(array_functions);
    if (layout_variables) front.SetCustomVariablesCallback(layout_variables);

    sheet_m = front.ParseMirtScript(sheet_text, sheet_m, "mdi_implementation_t::handle_dialog");
    identifier_m = front.GetIdentifier();

    sheet_m->recalculate();
    sheet_m->set_input_cells(inputs);
    // Set second, so it decides for a cell named in both: with x = 1 in inputs and x = 2 here, x
    // was last set to 2.
    sheet_m->set_input_cells(more_inputs);
    invalid_m = false;
    sheet_m->recalculate();
    reset_values_m = sheet_m->contributing_to_outputs();

    // Lives until the function returns, and so throughout the modal run.
    assemblage_t connections;
    try {
        attach_function_view<dictionary_t>(connections, *sheet_m, result_cell,
                                           [this](const dictionary_t& value) { this->display(value); });
        // The monitor reports whether the invariant holds, hence the negation: a state of false
        // makes the result invalid.
        sheet_m->monitor_invariant_state(result_cell, [this](bool state) { invalid_m = !state; });
        sheet_m->monitor_contributing_values(
            result_cell, sheet_m->contributing_to_outputs(),
            [this](const dictionary_t& values) { result_m.contributing = values; });
    } catch (...) {
        // A sheet without a cell "result" is never invalid and gives no result.
    }
    // Runs again with the monitors attached, so that invalid_m and the result values are up to
    // date before the display decision reads them.
    sheet_m->recalculate();

    bool show = false;
    // With an invalid result, show_always and show_if_invalid open the dialog and show_never
    // raises; with a valid one, show_always alone opens it. The error is raised before a view
    // exists, so there is nothing to release.
    switch (display) {
    case show_always:
        show = true;
        break;
    case show_if_invalid:
        show = invalid_m;
        break;
    case show_never:
        if (invalid_m)
            throw std::runtime_error("handle_dialog: Invalid command parameters and UI not permitted.");
        break;
    default:
        break;
    }

    if (show) {
        front.SetActionHandler(
            [this](name_t action, const any_regular_t& value) { latch_callback(action, value); });
        UI_KivManager& manager = UI_KivManager::Instance();
        // Declared outside the try so that on both paths the manager's resources are released
        // first and the root is deleted afterwards, when this block is left.
        std::unique_ptr<UI_QIRKivRoot> root;
        try {
            root.reset(front.ParseKivScript(layout, sheet_m, nullptr));
            if (root) root->RunModal();
        } catch (...) {
            // The root is this runner's to delete, also when the dialog's run fails.
            manager.ReleaseKivResources(identifier_m);
            throw;
        }
        // A host may have released the view from its callback: then there is no layout state.
        if (UI_KivViewHolder* holder = manager.GetViewHolder(identifier_m))
            result_m.layout_state = holder->GetLayoutSheet()->contributing_to_outputs();
        manager.ReleaseKivResources(identifier_m);
    }
    // Without a dialog, action and layout_state are still empty here, while result and
    // contributing hold what the monitors delivered.
    return result_m;
}

// Called during the modal run. It catches everything, so that a failing callback or recalculation
// does not unwind through the toolkit's event handling and end the dialog.
void mdi_implementation_t::latch_callback(name_t action, const any_regular_t& value) {
    try {
        if (action == name_t("reset")) {
            sheet_m->set_input_cells(reset_values_m);
            sheet_m->recalculate();
        } else {
            // "reset" is never recorded: after "apply" and then "reset", the caller still gets
            // "apply". Both reach the callback, however, and either can close the dialog.
            result_m.action = action;
        }
        if (callback_m && callback_m(action, value)) {
            // Looked up after the callback has run, because the callback may have released the
            // view; a missing holder then means there is nothing to close.
            UI_KivViewHolder* holder = UI_KivManager::Instance().GetViewHolder(identifier_m);
            UI_QIRKivRoot* root = holder ? holder->GetQIRKivRoot() : nullptr;
            // Only a dialog closes; a sub-view at the top has nothing to close.
            if (root)
                if (boost::intrusive_ptr<qirui::ui::UI_Dialog> dialog = root->GetParentDialog())
                    dialog->DefaultCloseOk();
        }
    } catch (...) {
        // By default to the standard error stream; a script error adds the lines it passed.
        ReportCaughtError(std::current_exception(), "Exception (mdi_implementation_t::latch_callback) : ",
                          "Unknown exception (mdi_implementation_t::latch_callback)");
    }
}

} // namespace

dialog_result_t handle_dialog(
    const dictionary_t& inputs, const dictionary_t& more_inputs, const dictionary_t&,
    display_options_t display, std::istream& layout, std::istream& sheet, action_callback_t callback,
    const qircore::UString& resource_folder, const qirui::pennet::SupplierInterface* supplier,
    qirui::ui::UI_Node* parent, const resource_provider_t& resource_provider,
    const dictionary_function_lookup_t& dictionary_functions, const array_function_lookup_t& array_functions,
    const sheet_variable_lookup_t& sheet_variables, const custom_variables_callback_t& layout_variables) {
    mdi_implementation_t implementation;
    return implementation.handle_dialog(
        inputs, more_inputs, display, layout, sheet, callback, resource_folder, supplier, parent,
        resource_provider, dictionary_functions, array_functions, sheet_variables, layout_variables);
}

} // namespace qirmirtkiv
