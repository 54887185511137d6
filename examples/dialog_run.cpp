// Runs a modal dialog from a property-model script and a layout script through handle_dialog,
// headless: a scripted user acts on the dialog's controls, the dialog can be written as a PNG, and
// the dialog's result (action, result, contributing values, layout state) is printed as tpx_cel text.
//
//   dialog_run [--inputs FILE] [--steps STEPS] [--png FILE] [--fixed-font] SHEET.mrt LAYOUT.kiv [INPUTS]
//
// STEPS are separated by ';', each one of
//   click ID          click the control whose identifier is ID
//   set ID VALUE      set the control as a user would: a checkbox or a toggle button to true or
//                     false, a radio button to true (VALUE is tpx_cel text)
//   choose ID ITEM    open the popup whose identifier is ID and choose its entry ITEM (its text)
//   type ID TEXT      focus the control, select its text and type TEXT over it (the rest of the
//                     step, spaces included); the edit ends with key return or when the focus moves
//   tab NAME          click the tab titled NAME (in the first tab group that has one)
//   key return|escape|tab|space
//                     press the key in the dialog
//   model VIEW CONTROLLER ELEMENTS
//                     give the dialog's list a model: the host's sequence model of ELEMENTS (a
//                     tpx_cel array), bound to the layout cells VIEW (what changes in the model)
//                     and CONTROLLER (the list's edits); its elements are printed at the end
// An ID of the form LIST/N/ID names the control ID inside row N (from 1) of the list LIST.
// The steps run in order once the dialog is shown; --png writes the dialog after them. A list is set
// to the text of one of its rows; the controls of a popup window the dialog opened are found too. The
// dialog's resources (the scripts its popup windows show, the rows of its lists, pictures) lie beside
// LAYOUT.kiv.
//
// Exit status: 0 when the dialog closed with an action other than "cancel", 1 when it was cancelled
// or closed without an action, 2 for a script, input, file or step error, 64 for wrong arguments.

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dialog_steps.hpp"
#include "host_common.hpp"
#include "hosting/ModalDialogRunner.hpp"
#include "hosting/ModuleInfo.hpp"
#include "pennet/CairoSupplier.hpp"
#include "qircore/UString.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UserSimulator.hpp"

namespace {

using namespace tolvu;
using namespace example_host;
namespace ui = qirui::ui;

const program_t dialog_run_program{
    "dialog_run",
    "Runs a dialog from a property-model sheet and a layout through handle_dialog, without a\n"
    "screen: a scripted user performs the steps, --png writes the dialog as it then looks, and the\n"
    "dialog's result is printed as tpx_cel text. Paths are taken from the current folder.",
    {{"SHEET.mrt", false, "the property-model script"},
     {"LAYOUT.kiv", false, "the layout script"},
     {"INPUTS", true, "input values as a dictionary, e.g. '{width_pixels: 800}'"}},
    {{"--inputs", "FILE", "read the input dictionary from FILE instead"},
     {"--steps", "STEPS", "what the user does, e.g. 'set constrain false; type title Report; click ok'"},
     {"--png", "FILE", "write the dialog as a PNG after the steps"},
     {"--fixed-font", "", "draw text with fixed font metrics (for tests) instead of the system's fonts"}},
    "steps, separated by ';': click ID | set ID VALUE | choose ID ITEM | type ID TEXT | tab NAME |\n"
    "  key return|escape|tab|space | model VIEW CONTROLLER ELEMENTS (the dialog's list shows the host's\n"
    "  model of ELEMENTS through the layout cells VIEW and CONTROLLER; its elements are printed at the\n"
    "  end); an ID may be LIST/N/ID, the control ID in row N of the list LIST\n"
    "exit status: 0 closed with an action, 1 cancelled, 2 a script, input, file or step error,\n"
    "64 wrong arguments."};

// The dialog's resources (the scripts a popup window shows, pictures) lie beside its layout.
qircore::UString resource_folder_of(const std::string& layout) {
    const std::filesystem::path folder = std::filesystem::absolute(layout).parent_path();
    return qircore::UTF8to16(folder.string());
}

int run(const command_line_t& command_line) {
    const std::string* inputs_file = command_line.option("--inputs");
    if (inputs_file && command_line.operands.size() > 2)
        throw usage_error("the inputs are given twice: as INPUTS and with --inputs");
    const std::vector<step_t> steps =
        command_line.option("--steps") ? parse_steps(*command_line.option("--steps")) : std::vector<step_t>();
    const std::string* png = command_line.option("--png");
    const source_text_t sheet_script = read_text_file(command_line.operands[0]);
    const source_text_t layout_script = read_text_file(command_line.operands[1]);
    std::optional<source_text_t> inputs;
    if (inputs_file) inputs = read_text_file(*inputs_file);
    if (command_line.operands.size() > 2) inputs = text_argument("inputs", command_line.operands[2]);
    const input_values_t input_values = inputs ? read_input_values(*inputs) : input_values_t{};

    const auto supplier =
        command_line.option("--fixed-font")
            ? std::make_unique<qirui::pennet::CairoSupplier>(qirui::pennet::FixedFontMetrics{})
            : std::make_unique<qirui::pennet::CairoSupplier>();
    ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(supplier.get());
    qirmirtkiv::ModuleInfo::Get().Initialize();

    // The scripted user acts when the dialog's modal loop starts; an error there ends the dialog and
    // is reported after it.
    std::string step_error;
    list_model_t list;
    ui::UserSimulator user;
    user.OnModalLoopStart([&](ui::OS_Dialog& dialog) {
        try {
            run_steps(user, dialog, steps, list);
            if (png) ui::UserSimulator::RenderToPNG(dialog, *png, supplier.get());
        } catch (const std::exception& e) {
            step_error = e.what();
            dialog.EndDialog(ui::kDialogResultCancel);
        }
        // The model lets go of the dialog's cells before the dialog's view goes.
        list.bindings.reset();
    });

    // An action closes the dialog unless it is "reset" (which the runner handles itself).
    auto close_on_action = [](name_t action, const any_regular_t&) { return action != name_t("reset"); };
    std::istringstream layout(*layout_script.text);
    std::istringstream sheet(*sheet_script.text);
    const qirmirtkiv::dialog_result_t result = qirmirtkiv::handle_dialog(
        input_values.values, dictionary_t(), dictionary_t(), qirmirtkiv::show_always, layout, sheet,
        close_on_action, resource_folder_of(command_line.operands[1]), supplier.get(), nullptr, {}, {}, {},
        {}, {});
    ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(nullptr);
    if (!step_error.empty()) throw std::runtime_error(step_error);

    dictionary_t printed;
    printed[name_t("action")] = result.action.empty() ? any_regular_t() : any_regular_t(result.action);
    printed[name_t("result")] = any_regular_t(result.result);
    printed[name_t("contributing")] = any_regular_t(result.contributing);
    printed[name_t("layout_state")] = any_regular_t(result.layout_state);
    std::cout << "action: " << tpx_cel_text(printed[name_t("action")]) << "\n";
    std::cout << "result: " << tpx_cel_text(printed[name_t("result")]) << "\n";
    std::cout << "contributing: " << tpx_cel_text(printed[name_t("contributing")]) << "\n";
    std::cout << "layout_state: " << tpx_cel_text(printed[name_t("layout_state")]) << "\n";
    if (list.given) {
        array_t elements;
        for (const auto& key : list.model.keys()) elements.push_back(*key.value());
        std::cout << "elements: " << tpx_cel_text(any_regular_t(elements)) << "\n";
    }
    if (png) std::cout << "wrote " << *png << "\n";
    return result.action.empty() || result.action == name_t("cancel") ? exit_invalid : exit_success;
}

} // namespace

int main(int argc, char** argv) {
    return run_host(dialog_run_program, argc, argv, run, std::cout, std::cerr);
}
