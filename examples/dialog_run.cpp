// Runs a modal dialog from a property-model script and a layout script through handle_dialog,
// headless: a scripted user acts on the dialog's controls, the dialog can be written as a PNG, and
// the dialog's result (action, result, contributing values, layout state) is printed as tpx_cel text.
//
//   dialog_run [--inputs FILE] [--steps STEPS] [--png FILE] [--preferences FOLDER] [--fixed-font]
//              SHEET.mrt LAYOUT.kiv [INPUTS]
//
// STEPS are separated by ';', each one of
//   click ID          click the control whose identifier is ID
//   click ID X,Y      click it at the point X,Y of its own pixels (0,0 its top-left corner): a
//                     reference point's cell, a mode switcher's item
//   set ID VALUE      set the control as a user would: a checkbox or a toggle button to true or
//                     false, a radio button to true, a pin selector to the number of a pin (a
//                     click on it), an angle picker to an angle (a drag of its dial there); VALUE
//                     is tpx_cel text
//   choose ID ITEM    open the popup (or combo box) whose identifier is ID and choose its entry
//                     ITEM (its text), or press the button ITEM of a button bar (its text, or its
//                     position from 1 for a picture button)
//   type ID TEXT      focus the control (a text or number field, a combo box), select its text and
//                     type TEXT over it (the rest of the step, spaces included); the edit ends with
//                     key return or when the focus moves
//   drag ID VALUE     drag the thumb of the slider ID to where it shows the number VALUE, as a user
//                     would: the slider snaps the point, the view rounds it to its interval
//   drag ID X,Y X2,Y2 press the control at X,Y, move to X2,Y2 and release there: a curve plot's
//                     point, a histogram's range
//   tab NAME          click the tab titled NAME (in the first tab group that has one)
//   key return|escape|tab|space
//                     press the key in the dialog
//   model VIEW CONTROLLER ELEMENTS
//                     give the dialog's list a model: the host's sequence model of ELEMENTS (a
//                     tpx_cel array), bound to the layout cells VIEW (what changes in the model)
//                     and CONTROLLER (the list's edits); its elements are printed at the end
//   answer BUTTON     the next message box is answered by pressing BUTTON (its text); a box with
//                     no answer given is closed without one
//   file PATH         the next file dialog chooses PATH; a file dialog with no answer given is
//                     cancelled
// An ID of the form LIST/N/ID names the control ID inside row N (from 1) of the list LIST. A control
// made of parts (an edit number) is typed into, chosen in and dragged through its number field, its
// first popup and its slider. An ID in single quotes ('OK', 'Name:') names a control by its text: the
// button, checkbox or radio button that shows it, else the control that its label stands before (the
// nearest right of it on its line).
// The steps run in order once the dialog is shown; --png writes the dialog after them. A dialog that
// a step opens (a preset view's save or delete dialog) takes the steps that follow, until one of them
// closes it; the rest go on in the dialog that opened it. A step after the one that closed the
// dialog, or one on a disabled control, is an error. The message boxes shown are printed after the
// result. --preferences gives the preferences folder (where preset views keep the user's presets) in
// place of $XDG_CONFIG_HOME, or ~/.config when that is not set. A list is set to the
// text of one of its rows; the controls of a popup window the dialog opened are found too. The
// dialog's resources (the scripts its popup windows show, the rows of its lists, pictures) lie beside
// LAYOUT.kiv. Errors that the dialog reports while it runs (a change that fails in the sheet) are
// written as they come, with the script lines they passed.
//
// Exit status: 0 when the dialog closed with an action other than "cancel", 1 when it was cancelled
// or closed without an action, 2 for a script, input, file or step error or an error the dialog
// reported, 64 for wrong arguments.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "adapters/RegularImage.hpp"
#include "dialog_steps.hpp"
#include "expression/parser.hpp"
#include "host_common.hpp"
#include "hosting/ErrorReports.hpp"
#include "hosting/ModalDialogRunner.hpp"
#include "hosting/ModuleInfo.hpp"
#include "pennet/CairoSupplier.hpp"
#include "pennet/ColorManagement.hpp"
#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"
#include "qircore/Dir.hpp"
#include "qircore/UString.hpp"
#include "qirui/OS_MessageBox.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UserSimulator.hpp"
#include "values/scope_exit.hpp"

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
     {"--preferences", "FOLDER",
      "the preferences folder, where preset views keep the user's presets (default: $XDG_CONFIG_HOME, "
      "else ~/.config)"},
     {"--fixed-font", "", "draw text with fixed font metrics (for tests) instead of the system's fonts"}},
    "steps, separated by ';': click ID | click ID X,Y | set ID VALUE | choose ID ITEM | type ID TEXT |\n"
    "  drag ID VALUE (a slider's thumb to where it shows the number VALUE) | drag ID X,Y X2,Y2 |\n"
    "  tab NAME |\n"
    "  key return|escape|tab|space | model VIEW CONTROLLER ELEMENTS (the dialog's list shows the host's\n"
    "  model of ELEMENTS through the layout cells VIEW and CONTROLLER; its elements are printed at the\n"
    "  end) | answer BUTTON (the next message box) | file PATH (the next file dialog); an ID may be\n"
    "  LIST/N/ID, the control ID in row N of the list LIST, or 'TEXT', the control that shows TEXT or\n"
    "  that the label TEXT stands before\n"
    "set takes a pin selector to a pin's number and an angle picker to an angle; choose also takes a\n"
    "  combo box's entry and a button bar's button (its text, or its position from 1)\n"
    "a dialog a step opens takes the next steps until one closes it\n"
    "a step after the dialog closed, or on a disabled control, is an error\n"
    "exit status: 0 closed with an action, 1 cancelled, 2 a script, input, file or step error or an\n"
    "error the dialog reported while it ran, 64 wrong arguments."};

// The host's colour management: a colour value is an array [red, green, blue] of numbers from 0 to
// 255; any other value is drawn transparent. Other managed visuals (a preview) are left alone.
void host_colors(const qirui::pennet::ColorDestinationProfile& destination,
                 const qirui::pennet::OpaqueApplicationData& data, void* output) {
    const auto* color = dynamic_cast<const qirmirtkiv::RegularApplicationData*>(&data);
    if (!color || destination.GetPixelLayout() != 4 || !output) return;
    auto* bytes = static_cast<std::uint8_t*>(output);
    std::fill(bytes, bytes + 4, std::uint8_t(0));
    array_t rgb;
    if (!color->value.cast(rgb) || rgb.size() != 3) return;
    for (std::size_t i = 0; i != 3; ++i) {
        double component = 0;
        if (!rgb[i].cast(component) || !(component >= 0 && component <= 255)) return;
        bytes[i + 1] = static_cast<std::uint8_t>(component);
    }
    bytes[0] = 255;
}

// The dialog's resources (the scripts a popup window shows, pictures) lie beside its layout.
qircore::UString resource_folder_of(const std::string& layout) {
    const std::filesystem::path folder = std::filesystem::absolute(layout).parent_path();
    return qircore::UTF8to16(folder.string());
}

std::string without_line_end(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Line `number` (from 1) of a text, its lines ending at LF, CR or CR LF as the lexer counts them.
std::string line_of(const std::string& text, long number) {
    std::size_t at = 0;
    for (long line = 1; line < number && at < text.size(); ++line) {
        at = text.find_first_of("\r\n", at);
        if (at == std::string::npos) return std::string();
        at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    }
    return text.substr(at, text.find_first_of("\r\n", at) - at);
}

// How the reports of the run name the files the user gave. handle_dialog's own reports name the two
// scripts by the runner's words ("mdi_implementation_t::handle_dialog", "layout description");
// nested views (popup windows, list rows) name their own scripts, so those words are always the two
// files.
struct script_files_t {
    struct file_t {
        const source_text_t* source;
        std::string runners_name; ///< how handle_dialog's reports name it; empty for none
    };
    std::vector<file_t> files;

    // The report with each "File: " row of a block of one of the files naming it, followed by
    // ":LINE:COLUMN" as the file has it: the block's rows show the line without its indentation, so
    // their column counts from the line's first character that is not blank.
    std::string named(const std::string& report) const {
        if (report.empty()) return report;
        std::vector<std::string> lines;
        std::istringstream in(report);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::string result;
        for (std::size_t i = 0; i != lines.size(); ++i) {
            std::string& line = lines[i];
            for (const file_t& file : files) {
                const bool runners = !file.runners_name.empty() && line == "File: " + file.runners_name;
                if (!runners && line != "File: " + file.source->name) continue;
                line = "File: " + file.source->name + where(*file.source, lines, i + 1, runners);
                break;
            }
            result += line;
            if (i + 1 != lines.size() || report.back() == '\n') result += '\n';
        }
        return result;
    }

    // The error as the report of the run.
    std::runtime_error report(const std::exception& error) const {
        if (const auto* located = dynamic_cast<const stream_error_t*>(&error))
            return std::runtime_error(named(without_line_end(stream_error_report(*located))));
        return std::runtime_error(named(without_line_end(error.what())));
    }

private:
    // ":LINE:COLUMN" of the block whose "Line" and "char" rows start at lines[at], or nothing. The
    // runner's reports count the columns of line 1 from 1, of the other lines from 0.
    static std::string where(const source_text_t& file, const std::vector<std::string>& lines, std::size_t at,
                             bool runners) {
        const std::string line_row = "Line ", char_row = "char ", caret = "^^^";
        const std::size_t digits = 5, lead = line_row.size() + digits + 2; // "Line 00012: "
        if (at + 1 >= lines.size() || lines[at].compare(0, line_row.size(), line_row) != 0 ||
            lines[at + 1].compare(0, char_row.size(), char_row) != 0 || lines[at + 1].size() < lead)
            return std::string();
        const long number = std::strtol(lines[at].c_str() + line_row.size(), nullptr, 10);
        const std::size_t shown = lines[at + 1].rfind(caret);
        if (number < 1 || shown == std::string::npos || shown < lead) return std::string();
        const std::string text = line_of(*file.text, number);
        const std::size_t indentation = std::min(text.find_first_not_of(" \t"), text.size());
        const std::size_t column = indentation + (shown - lead) + (runners && number == 1 ? 0 : 1);
        return ":" + std::to_string(number) + ":" + std::to_string(column);
    }
};

int run(const command_line_t& command_line) {
    const std::string* inputs_file = command_line.option("--inputs");
    if (inputs_file && command_line.operands.size() > 2)
        throw usage_error("the inputs are given twice: as INPUTS and with --inputs");
    const std::vector<step_t> steps =
        command_line.option("--steps") ? parse_steps(*command_line.option("--steps")) : std::vector<step_t>();
    const std::string* png = command_line.option("--png");
    if (const std::string* folder = command_line.option("--preferences"))
        qircore::filesupport::Dir::SetGlobalPrefDirPath(qircore::UTF8to16(absolute_path(*folder)));
    const source_text_t sheet_script = read_text_file(command_line.operands[0]);
    const source_text_t layout_script = read_text_file(command_line.operands[1]);
    std::optional<source_text_t> inputs;
    if (inputs_file) inputs = read_text_file(*inputs_file);
    if (command_line.operands.size() > 2) inputs = text_argument("inputs", command_line.operands[2]);
    script_files_t names{
        {{&sheet_script, "mdi_implementation_t::handle_dialog"}, {&layout_script, "layout description"}}};
    if (inputs) names.files.push_back({&*inputs, ""});

    // The sheet is read and primed here first, as handle_dialog will do it, so that its errors name
    // the file and an input of the wrong kind names its key.
    input_values_t input_values;
    try {
        if (inputs) input_values = read_input_values(*inputs);
        sheet_t sheet;
        install_sheet_lookup(sheet);
        prime_sheet(sheet, sheet_script, make_mirt_callback_suite(sheet), input_values,
                    [&sheet] { sheet.recalculate(); });
    } catch (const std::exception& error) {
        throw names.report(error);
    }

    const auto supplier =
        command_line.option("--fixed-font")
            ? std::make_unique<qirui::pennet::CairoSupplier>(qirui::pennet::FixedFontMetrics{})
            : std::make_unique<qirui::pennet::CairoSupplier>();
    ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(supplier.get());
    qirmirtkiv::ModuleInfo::Get().Initialize();
    qirui::pennet::SetColorManagementCallback(&host_colors);

    // What the dialog reports while it runs (a change that fails in the sheet) is written at once and
    // makes the run fail.
    std::size_t reported = 0;
    const qirmirtkiv::error_report_sink_t previous_sink =
        qirmirtkiv::SetErrorReportSink([&](const std::string& report, std::exception_ptr) {
            ++reported;
            std::cerr << names.named(report) << std::endl;
        });
    const tolvu::scope_exit restore_sink([&previous_sink]() noexcept {
        try {
            qirmirtkiv::SetErrorReportSink(previous_sink);
        } catch (...) {
        }
    });

    // The scripted user acts when the dialog's modal loop starts; an error there ends the dialog and
    // is reported after it.
    list_model_t list;
    ui::UserSimulator user;
    user.WatchMessageBoxes();
    step_runner_t runner(user, steps, list, [&](ui::OS_Dialog& dialog) {
        if (png) ui::UserSimulator::RenderToPNG(dialog, *png, supplier.get());
    });
    user.OnModalLoopStart([&runner](ui::OS_Dialog& dialog) { runner.ModalLoopStarted(dialog); });

    // An action closes the dialog unless it is "reset" (which the runner handles itself).
    auto close_on_action = [](name_t action, const any_regular_t&) { return action != name_t("reset"); };
    std::istringstream layout(*layout_script.text);
    std::istringstream sheet(*sheet_script.text);
    qirmirtkiv::dialog_result_t result;
    try {
        result = qirmirtkiv::handle_dialog(input_values.values, dictionary_t(), dictionary_t(),
                                           qirmirtkiv::show_always, layout, sheet, close_on_action,
                                           resource_folder_of(command_line.operands[1]), supplier.get(),
                                           nullptr, {}, {}, {}, {}, {});
    } catch (const std::exception& error) {
        throw names.report(error);
    }
    ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(nullptr);
    if (!runner.Failed().empty()) throw std::runtime_error(runner.Failed());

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
    for (const ui::MessageBoxRequest& box : user.GetShownMessageBoxes())
        std::cout << "message box: " << qircore::UTF16to8(box.title) << ": " << qircore::UTF16to8(box.message)
                  << "\n";
    if (png) std::cout << "wrote " << *png << "\n";
    if (reported != 0) return exit_error;
    return result.action.empty() || result.action == name_t("cancel") ? exit_invalid : exit_success;
}

} // namespace

int main(int argc, char** argv) {
    return run_host(dialog_run_program, argc, argv, run, std::cout, std::cerr);
}
