// Runs a modal dialog from a property-model script and a layout script through handle_dialog,
// headless: a scripted user acts on the dialog's controls, the dialog can be written as a PNG, and
// the dialog's result (action, result, contributing values, layout state) is printed as tpx_cel text.
//
//   dialog_run [--inputs FILE] [--steps STEPS] [--png FILE] [--preferences FOLDER] [--fixed-font]
//              SHEET.mrt LAYOUT.kiv [INPUTS]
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
//   answer BUTTON     the next message box is answered by pressing BUTTON (its text); a box with
//                     no answer given is closed without one
//   file PATH         the next file dialog chooses PATH; a file dialog with no answer given is
//                     cancelled
// An ID of the form LIST/N/ID names the control ID inside row N (from 1) of the list LIST; an ID in
// single quotes ('OK', 'Name:') names a control by its text: the button, checkbox or radio button
// that shows it, else the control that its label stands before (the nearest right of it on its line).
// The steps run in order once the dialog is shown; --png writes the dialog after them. A dialog that
// a step opens (a preset view's save or delete dialog) takes the steps that follow, until one of them
// closes it; the rest go on in the dialog that opened it. A step after the one that closed the
// dialog, or one on a disabled control, is an error. The message boxes shown are printed after the
// result. --preferences gives the preferences folder (where preset views keep the user's presets)
// in place of $XDG_CONFIG_HOME, or ~/.config when that is not set. A list is set to the
// text of one of its rows; the controls of a popup window the dialog opened are found too. The
// dialog's resources (the scripts its popup windows show, the rows of its lists, pictures) lie beside
// LAYOUT.kiv. Errors that the dialog reports while it runs (a change that fails in the sheet) are
// written as they come, with the script lines they passed.
//
// Exit status: 0 when the dialog closed with an action other than "cancel", 1 when it was cancelled
// or closed without an action, 2 for a script, input, file or step error or an error the dialog
// reported, 64 for wrong arguments.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "expression/parser.hpp"
#include "host_common.hpp"
#include "hosting/ErrorReports.hpp"
#include "hosting/ModalDialogRunner.hpp"
#include "hosting/ModuleInfo.hpp"
#include "hosting/UI_KivDialog.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/assemblage.hpp"
#include "listview/sequence_messages.hpp"
#include "pennet/CairoSupplier.hpp"
#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"
#include "qircore/Dir.hpp"
#include "qircore/UString.hpp"
#include "qirui/OS_MessageBox.hpp"
#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_Checkbox.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_HotText.hpp"
#include "qirui/UI_ListBox.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UI_NumberEdit.hpp"
#include "qirui/UI_Popup.hpp"
#include "qirui/UI_RadioButton.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UI_TabContainer.hpp"
#include "qirui/UI_TextEdit.hpp"
#include "qirui/UserSimulator.hpp"
#include "utility/VirtualMachineUtilities.hpp"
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
    "steps, separated by ';': click ID | set ID VALUE | choose ID ITEM | type ID TEXT | tab NAME |\n"
    "  key return|escape|tab|space | model VIEW CONTROLLER ELEMENTS (the dialog's list shows the host's\n"
    "  model of ELEMENTS through the layout cells VIEW and CONTROLLER; its elements are printed at the\n"
    "  end) | answer BUTTON (the next message box) | file PATH (the next file dialog); an ID may be\n"
    "  LIST/N/ID, the control ID in row N of the list LIST, or 'TEXT', the control that shows TEXT or\n"
    "  that the label TEXT stands before\n"
    "a dialog a step opens takes the next steps until one closes it\n"
    "a step after the dialog closed, or on a disabled control, is an error\n"
    "exit status: 0 closed with an action, 1 cancelled, 2 a script, input, file or step error or an\n"
    "error the dialog reported while it ran, 64 wrong arguments."};

struct step_t {
    std::string verb;
    std::string id;
    std::string value;
    std::string text;     ///< the step as written, for messages
    bool by_text = false; ///< the ID was written in single quotes: a control's text, not its identifier
};

// A step the dialog cannot take; exits as the other errors of a run do.
std::runtime_error step_error(const step_t& step, const std::string& what) {
    return std::runtime_error("step '" + step.text + "': " + what);
}

// What follows the verb: the ID (a word, or a text in single quotes), then the rest of the step.
void read_id_and_value(std::istringstream& words, step_t& step) {
    words >> std::ws;
    step.by_text = words.peek() == '\'';
    if (step.by_text) {
        words.get();
        std::getline(words, step.id, '\'');
    } else {
        words >> step.id;
    }
    std::getline(words >> std::ws, step.value);
}

std::vector<step_t> parse_steps(const std::string& text) {
    std::vector<step_t> steps;
    std::istringstream all(text);
    std::string one;
    while (std::getline(all, one, ';')) {
        std::istringstream words(one);
        step_t step;
        if (!(words >> step.verb)) continue;
        step.text = one.substr(one.find_first_not_of(" \t\r\n"));
        step.text.erase(step.text.find_last_not_of(" \t\r\n") + 1);
        read_id_and_value(words, step);
        const bool known =
            ((step.verb == "click" || step.verb == "key" || step.verb == "tab" || step.verb == "answer" ||
              step.verb == "file") &&
             !step.id.empty()) ||
            ((step.verb == "set" || step.verb == "choose" || step.verb == "type" || step.verb == "model") &&
             !step.id.empty() && !step.value.empty());
        if (!known)
            throw std::runtime_error("a step must be 'click ID', 'set ID VALUE', 'choose ID ITEM', "
                                     "'type ID TEXT', 'tab NAME', 'key NAME', 'model VIEW CONTROLLER "
                                     "ELEMENTS', 'answer BUTTON' or 'file PATH', not '" +
                                     step.text + "'");
        // A tab's title, a button's text and a path may have spaces: all the words after the verb.
        if ((step.verb == "tab" || step.verb == "answer" || step.verb == "file") && !step.value.empty())
            step.id += " " + step.value;
        steps.push_back(step);
    }
    return steps;
}

any_regular_t step_value(const step_t& step) {
    try {
        return qirmirtkiv::evaluate_serialization(string_t(step.value.c_str()));
    } catch (const std::exception& e) {
        throw std::runtime_error("step 'set " + step.id + "': " + step.value + " is no value: " + e.what());
    }
}

// The control a label stands for, as a user reads a form: the nearest shown control right of the
// label on its line, among the label's siblings.
ui::UI_Node* labelled_control(ui::UI_StaticText& label) {
    ui::UI_Node* parent = label.UI_GetParentNode();
    if (!parent) return nullptr;
    const ui::RectT<float> at = label.UI_GetLocalRectF(true);
    const float line = at.y + at.height / 2;
    ui::UI_Node* nearest = nullptr;
    float nearest_x = 0;
    for (const auto& child : parent->GetChildren()) {
        const ui::RectT<float> r = child->UI_GetLocalRectF(true);
        if (child.get() == &label || !child->UI_IsShown() || dynamic_cast<ui::UI_StaticText*>(child.get()) ||
            r.x < at.x + at.width || line < r.y || line > r.y + r.height)
            continue;
        if (!nearest || r.x < nearest_x) {
            nearest = child.get();
            nearest_x = r.x;
        }
    }
    return nearest;
}

// The control that shows `text` under `root`: a button, checkbox or radio button with that text (a
// button's mnemonic mark aside), else the control that the label of that text stands for.
ui::UI_Node* find_control_by_text(ui::UI_Node* root, const std::string& text) {
    const qircore::UString wanted = qircore::UTF8to16(text);
    std::vector<ui::UI_Node*> nodes{root};
    ui::UI_StaticText* label = nullptr;
    for (std::size_t i = 0; i != nodes.size(); ++i) {
        ui::UI_Node* node = nodes[i];
        if (auto* button = dynamic_cast<ui::UI_Button*>(node);
            button && (button->GetText() == wanted || ui::WithoutMnemonic(button->GetText()) == wanted))
            return button;
        if (auto* box = dynamic_cast<ui::UI_Checkbox*>(node); box && box->GetText() == wanted) return box;
        if (auto* radio = dynamic_cast<ui::UI_RadioButton*>(node); radio && radio->GetText() == wanted)
            return radio;
        if (auto* shown = dynamic_cast<ui::UI_StaticText*>(node);
            shown && !label && shown->UI_IsShown() && shown->GetValue() == wanted)
            label = shown;
        for (const auto& child : node->GetChildren()) nodes.push_back(child.get());
    }
    if (!label) throw std::runtime_error("the dialog shows no '" + text + "'");
    ui::UI_Node* control = labelled_control(*label);
    if (!control) throw std::runtime_error("the label '" + text + "' stands before no control");
    return control;
}

ui::UI_Node* find_control(ui::UserSimulator& user, ui::OS_Dialog& dialog, const std::string& id) {
    // LIST/N/ID: the control ID inside the N-th row of the list LIST (the list's children).
    const std::size_t first = id.find('/');
    const std::size_t second = first == std::string::npos ? first : id.find('/', first + 1);
    if (second != std::string::npos) {
        ui::UI_Node* list = find_control(user, dialog, id.substr(0, first));
        const std::string row_text = id.substr(first + 1, second - first - 1);
        const std::size_t row =
            row_text.find_first_not_of("0123456789") == std::string::npos && !row_text.empty()
                ? std::stoul(row_text)
                : 0;
        const boost::intrusive_ptr<ui::UI_Node> item = row > 0 ? list->GetChild(row - 1) : nullptr;
        if (!item) throw std::runtime_error("the list '" + id.substr(0, first) + "' has no row " + row_text);
        ui::UI_Node* node = user.FindNodeByID(item.get(), id.substr(second + 1));
        if (!node)
            throw std::runtime_error("row " + row_text + " of the list has no control '" +
                                     id.substr(second + 1) + "'");
        return node;
    }
    ui::UI_Node* node = user.FindNodeByID(static_cast<ui::UI_Node*>(&dialog), id);
    // A control of a window the dialog opened (a popup window's content) is found on the screen.
    if (!node) node = user.FindNodeByID(id);
    if (!node) throw std::runtime_error("the dialog has no control '" + id + "'");
    return node;
}

// The control a step names, by its identifier or by its text.
ui::UI_Node* find_control(ui::UserSimulator& user, ui::OS_Dialog& dialog, const step_t& step) {
    return step.by_text ? find_control_by_text(&dialog, step.id) : find_control(user, dialog, step.id);
}

// The host's list model and the bindings that tie it to the dialog's layout sheet.
struct list_model_t {
    tolvu::sequence_value_model_t model;
    std::unique_ptr<qirmirtkiv::assemblage_t> bindings;
    bool given = false;
};

void attach_list_model(ui::OS_Dialog& dialog, const step_t& step, list_model_t& list) {
    auto* kiv_dialog = dynamic_cast<qirmirtkiv::UI_KivDialog*>(&dialog);
    if (!kiv_dialog || !kiv_dialog->GetQIRKivRoot())
        throw std::runtime_error("the dialog has no layout sheet");
    std::istringstream words(step.value);
    std::string controller;
    words >> controller;
    std::string elements_text;
    std::getline(words >> std::ws, elements_text);
    // The list's rows show dictionaries: anything else is refused before it reaches them.
    const any_regular_t value = qirmirtkiv::evaluate_serialization(string_t(elements_text.c_str()));
    if (!value.holds<array_t>())
        throw step_error(step, "the elements are an array of dictionaries, and " + elements_text + " is " +
                                   kind_of(value));
    const array_t& elements = value.cast<array_t>();
    for (std::size_t i = 0; i != elements.size(); ++i)
        if (!elements[i].holds<dictionary_t>())
            throw step_error(step, "element " + std::to_string(i + 1) + " is " + kind_of(elements[i]) +
                                       ", not a dictionary");
    if (list.bindings) list.bindings.reset();
    list.model.clear();
    list.model.insert_set(tolvu::sequence_value_key_t(), elements);
    list.bindings = std::make_unique<qirmirtkiv::assemblage_t>();
    list.given = true;
    tolvu::sheet_t& sheet = *kiv_dialog->GetQIRKivRoot()->GetKivViewHolder().GetLayoutSheet();
    try {
        tolvu::attach_sequence_model_to_cells(list.model, sheet, name_t(step.id), name_t(controller),
                                              *list.bindings);
    } catch (const std::exception& e) {
        throw step_error(step, e.what());
    }
}

// A user cannot operate a disabled control (or one inside a disabled container).
ui::UI_Node* operable(ui::UI_Node* node, const step_t& step) {
    if (node->UI_IsDisabled()) throw std::runtime_error("control '" + step.id + "' is disabled");
    return node;
}

void set_control(ui::UserSimulator& user, ui::UI_Node* node, const step_t& step) {
    const any_regular_t value = step_value(step);
    if (auto* box = dynamic_cast<ui::UI_Checkbox*>(node)) {
        bool on = false;
        if (!value.cast(on))
            throw std::runtime_error("a checkbox is set to true or false, not " + step.value);
        // A user clicks until the box shows what they want (at most through all three states).
        for (int i = 0; i != 3; ++i) {
            const bool shows = box->IsValueKnown() && (box->GetValue() == ui::kCheckboxValueChecked) == on &&
                               box->GetValue() != ui::kCheckboxValueMixed;
            if (shows) break;
            user.Click(box);
        }
        return;
    }
    if (auto* button = dynamic_cast<ui::UI_Button*>(node); button && !button->IsSpringLoaded()) {
        bool on = false;
        if (!value.cast(on))
            throw std::runtime_error("a toggle button is set to true or false, not " + step.value);
        if ((button->GetValue() == ui::kButtonValueOn) != on) user.Click(button);
        return;
    }
    if (auto* radio = dynamic_cast<ui::UI_RadioButton*>(node)) {
        bool on = false;
        if (!value.cast(on) || !on)
            throw std::runtime_error("a radio button is only set to true, not " + step.value);
        if (radio->GetValue() != ui::kRadioValueChecked) user.Click(radio);
        return;
    }
    if (auto* list = dynamic_cast<ui::UI_ListBox*>(node)) {
        // A list is set to the text of one of its rows: the user clicks that row.
        std::string text;
        if (!value.cast(text))
            throw std::runtime_error("a list is set to the text of a row, not " + step.value);
        for (std::size_t i = 0; i != list->CountItems(); ++i) {
            const ui::UI_StaticText* label = list->GetItem(i)->GetItemLabel();
            if (!label || label->GetValue() != qircore::UTF8to16(text)) continue;
            const ui::RectT<float> r = list->GetItem(i)->UI_GetLocalRectF(true);
            user.ClickAt(list, {r.x + r.width / 2, r.y + r.height / 2});
            return;
        }
        throw std::runtime_error("list '" + step.id + "' has no row '" + text + "'");
    }
    throw std::runtime_error("control '" + step.id + "' cannot be set; click it instead");
}

// The nodes of kind T under `node`, in pre-order.
template <typename T> void find_all(ui::UI_Node* node, std::vector<T*>& found) {
    if (auto* match = dynamic_cast<T*>(node)) found.push_back(match);
    for (const auto& child : node->GetChildren()) find_all(child.get(), found);
}

// A user opens the popup and picks the entry that shows ITEM.
void choose_item(ui::UserSimulator& user, ui::UI_Node* node, const step_t& step) {
    auto* popup = dynamic_cast<ui::UI_Popup*>(node);
    // A view made of several controls (a preset view's row) is chosen in through its one popup.
    if (!popup) {
        std::vector<ui::UI_Popup*> popups;
        find_all(node, popups);
        if (popups.size() == 1) popup = popups.front();
    }
    if (!popup) throw std::runtime_error("control '" + step.id + "' is no popup; click or set it instead");
    const qircore::UString item = qircore::UTF8to16(step.value);
    std::int32_t index = -1;
    for (std::size_t i = 0; i != popup->GetItemCount() && index < 0; ++i)
        if (popup->GetItemText(static_cast<std::int32_t>(i)) == item) index = static_cast<std::int32_t>(i);
    if (index < 0) throw std::runtime_error("popup '" + step.id + "' has no item '" + step.value + "'");
    if (!popup->IsItemEnabled(index))
        throw std::runtime_error("item '" + step.value + "' of popup '" + step.id + "' is disabled");
    user.ChooseMenuItem(index + 1); // the menu's entry ids count from 1
    user.Click(popup);
}

// A user types into a field by giving it the focus, selecting what it shows and typing over it; a
// text shown in place (a hot-text number or edit) is opened for editing by a click, all selected.
void type_into(ui::UserSimulator& user, ui::UI_Node* node, const step_t& step) {
    if (dynamic_cast<ui::UI_HotTextNumber*>(node) || dynamic_cast<ui::UI_HotTextEdit*>(node)) {
        user.Click(node);
    } else if (auto* text = dynamic_cast<ui::UI_TextEdit*>(node)) {
        text->UI_GainKeyboardFocus(ui::kFocusReasonTab);
        text->SelectAll();
    } else if (auto* number = dynamic_cast<ui::UI_NumberEdit*>(node)) {
        number->UI_GainKeyboardFocus(ui::kFocusReasonTab);
        number->SelectAll();
    } else {
        throw std::runtime_error("control '" + step.id + "' takes no typing; click it instead");
    }
    if (!node->UI_HasKeyboardFocus())
        throw std::runtime_error("control '" + step.id + "' does not take the keyboard focus");
    user.TypeText(step.value);
}

void click_tab(ui::UserSimulator& user, ui::OS_Dialog& dialog, const std::string& name) {
    std::vector<ui::UI_TabWell*> wells;
    find_all(static_cast<ui::UI_Node*>(&dialog), wells);
    const qircore::UString title = qircore::UTF8to16(name);
    for (ui::UI_TabWell* well : wells) {
        for (std::int32_t i = 0; i != well->GetTabCount(); ++i) {
            if (well->GetContainer()->GetTabView(i)->GetName() != title) continue;
            if (well->UI_IsDisabled()) throw std::runtime_error("the tab '" + name + "' is disabled");
            const ui::RectT<float> tab = well->GetTabRect(i);
            user.ClickAt(well, {tab.x + tab.width / 2, tab.y + tab.height / 2});
            return;
        }
    }
    throw std::runtime_error("the dialog has no tab '" + name + "'");
}

// The dialog's resources (the scripts a popup window shows, pictures) lie beside its layout.
qircore::UString resource_folder_of(const std::string& layout) {
    const std::filesystem::path folder = std::filesystem::absolute(layout).parent_path();
    return qircore::UTF8to16(folder.string());
}

void press_key(ui::UserSimulator& user, const std::string& name) {
    const struct {
        const char* name;
        std::int32_t key;
    } keys[] = {{"return", ui::kKeyReturn},
                {"escape", ui::kKeyEscape},
                {"tab", ui::kKeyTab},
                {"space", ui::kKeySpace}};
    for (const auto& k : keys)
        if (name == k.name) {
            user.PressKey(k.key);
            return;
        }
    throw std::runtime_error("unknown key '" + name + "' (return, escape, tab or space)");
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

// A path as the user gave it, from the folder the host runs in.
std::string absolute_path(const std::string& path) {
    return std::filesystem::absolute(path).lexically_normal().string();
}

// The scripted user: the steps run in order in the dialog whose modal loop starts, and a dialog that
// a step opens (a modal loop inside the step) takes the next steps until one of them closes it.
struct step_runner_t {
    ui::UserSimulator& user;
    const std::vector<step_t>& steps;
    list_model_t& list;
    const std::string* png;
    const qirui::pennet::SupplierInterface* supplier;
    std::size_t next = 0;
    std::size_t depth = 0;
    std::string failed; ///< the first error; it ends every open dialog

    void ModalLoopStarted(ui::OS_Dialog& dialog) {
        const bool outermost = depth++ == 0;
        const tolvu::scope_exit leave([this]() noexcept { --depth; });
        try {
            Run(dialog, outermost);
            if (outermost && png && failed.empty()) ui::UserSimulator::RenderToPNG(dialog, *png, supplier);
        } catch (const std::exception& e) {
            if (failed.empty()) failed = e.what();
        }
        if (!failed.empty() && dialog.GetDialogResult() == ui::kDialogResultNone)
            dialog.EndDialog(ui::kDialogResultCancel);
        // The model lets go of the dialog's cells before the dialog's view goes.
        if (outermost) list.bindings.reset();
    }

    void Run(ui::OS_Dialog& dialog, bool outermost) {
        while (next != steps.size() && failed.empty()) {
            const step_t& step = steps[next++];
            Take(dialog, step);
            user.Pump();
            if (dialog.GetDialogResult() == ui::kDialogResultNone) continue;
            // The steps after the one that closed a dialog that a step opened go to the dialog that
            // opened it; after the last dialog has gone they would change nothing of its result.
            if (!outermost) return;
            if (next != steps.size())
                throw std::runtime_error("step '" + steps[next].text +
                                         "' comes after the dialog closed (at step '" + step.text + "')");
        }
    }

    void Take(ui::OS_Dialog& dialog, const step_t& step) {
        if (step.verb == "key") {
            press_key(user, step.id);
        } else if (step.verb == "click") {
            user.Click(operable(find_control(user, dialog, step), step));
        } else if (step.verb == "choose") {
            choose_item(user, operable(find_control(user, dialog, step), step), step);
        } else if (step.verb == "type") {
            type_into(user, operable(find_control(user, dialog, step), step), step);
        } else if (step.verb == "tab") {
            click_tab(user, dialog, step.id);
        } else if (step.verb == "model") {
            attach_list_model(dialog, step, list);
        } else if (step.verb == "answer") {
            user.AnswerMessageBox(qircore::UTF8to16(step.id));
        } else if (step.verb == "file") {
            user.AnswerFileDialog(absolute_path(step.id));
        } else {
            set_control(user, operable(find_control(user, dialog, step), step), step);
        }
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
    step_runner_t runner{user, steps, list, png, supplier.get(), 0, 0, std::string()};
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
    if (!runner.failed.empty()) throw std::runtime_error(runner.failed);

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
