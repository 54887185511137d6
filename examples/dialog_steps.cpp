#include "dialog_steps.hpp"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_common.hpp"
#include "hosting/UI_KivDialog.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "qircore/UString.hpp"
#include "qirui/OS_MessageBox.hpp"
#include "qirui/UI_AnglePicker.hpp"
#include "qirui/UI_ButtonBar.hpp"
#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_Checkbox.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_HotText.hpp"
#include "qirui/UI_ListBox.hpp"
#include "qirui/UI_NumberEdit.hpp"
#include "qirui/UI_PinSelector.hpp"
#include "qirui/UI_Popup.hpp"
#include "qirui/UI_RadioButton.hpp"
#include "qirui/UI_Slider.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UI_TabContainer.hpp"
#include "qirui/UI_TextEdit.hpp"
#include "qirui/UserSimulator.hpp"
#include "utility/VirtualMachineUtilities.hpp"
#include "values/scope_exit.hpp"

namespace example_host {

using namespace tolvu;
namespace ui = qirui::ui;

namespace {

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

} // namespace

std::string absolute_path(const std::string& path) {
    return std::filesystem::absolute(path).lexically_normal().string();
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
        const bool known = ((step.verb == "click" || step.verb == "key" || step.verb == "tab" ||
                             step.verb == "answer" || step.verb == "file") &&
                            !step.id.empty()) ||
                           ((step.verb == "set" || step.verb == "choose" || step.verb == "type" ||
                             step.verb == "drag" || step.verb == "model") &&
                            !step.id.empty() && !step.value.empty());
        if (!known)
            throw std::runtime_error(
                "a step must be 'click ID', 'click ID X,Y', 'set ID VALUE', "
                "'choose ID ITEM', 'type ID TEXT', 'drag ID VALUE', 'drag ID X,Y X2,Y2', "
                "'tab NAME', 'key NAME', 'model VIEW CONTROLLER ELEMENTS', "
                "'answer BUTTON' or 'file PATH', not '" +
                step.text + "'");
        // A tab's title, a button's text and a path may have spaces: all the words after the verb.
        if ((step.verb == "tab" || step.verb == "answer" || step.verb == "file") && !step.value.empty())
            step.id += " " + step.value;
        steps.push_back(step);
    }
    return steps;
}

namespace {

any_regular_t step_value(const step_t& step) {
    try {
        return qirmirtkiv::evaluate_serialization(string_t(step.value.c_str()));
    } catch (const std::exception& e) {
        throw std::runtime_error("step '" + step.verb + " " + step.id + "': " + step.value +
                                 " is no value: " + e.what());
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

// The control itself when it is a T, else the first part of it that is (an edit number's number
// field, unit popup or slider), in pre-order. Parts carry no identifier; a named node below is a
// view of its own and is not searched.
template <typename T> T* part_of(ui::UI_Node* node) {
    if (auto* found = dynamic_cast<T*>(node)) return found;
    for (const auto& child : node->GetChildren())
        if (child->UI_GetNodeID().empty())
            if (T* found = part_of<T>(child.get())) return found;
    return nullptr;
}

// The points of a click or drag step: "X,Y" each, in the control's own pixels.
std::vector<ui::PointT<float>> step_points(const step_t& step, std::size_t count) {
    std::vector<ui::PointT<float>> points;
    std::istringstream words(step.value);
    std::string word;
    while (words >> word) {
        ui::PointT<float> p{};
        char comma = 0;
        std::istringstream numbers(word);
        if (!(numbers >> p.x >> comma >> p.y) || comma != ',' || !numbers.eof())
            throw step_error(step, "'" + word + "' is no point X,Y");
        points.push_back(p);
    }
    if (points.size() != count)
        throw step_error(step,
                         "it takes " + std::string(count == 1 ? "one point X,Y" : "two points X,Y X2,Y2"));
    return points;
}

// The nodes of kind T under `node`, in pre-order.
template <typename T> void find_all(ui::UI_Node* node, std::vector<T*>& found) {
    if (auto* match = dynamic_cast<T*>(node)) found.push_back(match);
    for (const auto& child : node->GetChildren()) find_all(child.get(), found);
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
    if (auto* pins = dynamic_cast<ui::UI_PinSelector*>(node)) {
        // A user clicks the pin.
        double pin = -1;
        const std::int32_t count = pins->GetPinCount();
        if (!value.cast(pin) || pin != std::floor(pin) || pin < 0 || pin >= count)
            throw std::runtime_error("a pin selector is set to the number of one of its " +
                                     std::to_string(count) + " pins (0 to " + std::to_string(count - 1) +
                                     "), not " + step.value);
        const ui::RectT<float> r = pins->GetPinRect(static_cast<ui::PinSelectorValueType>(pin));
        user.ClickAt(pins, {r.x + r.width / 2, r.y + r.height / 2});
        return;
    }
    if (auto* picker = dynamic_cast<ui::UI_AnglePicker*>(node)) {
        // A user drags the dial's hand from where it points to the angle.
        double angle = 0;
        if (!value.cast(angle) || !std::isfinite(angle))
            throw std::runtime_error("an angle picker is set to an angle, not " + step.value);
        const double from = std::isfinite(picker->GetValue()) ? picker->GetValue() : 0;
        user.Drag(picker, picker->PointAtValue(from), picker->PointAtValue(angle));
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

// A user presses the bar's button that shows ITEM, or the ITEM-th one (from 1) when none shows it.
void press_bar_button(ui::UserSimulator& user, ui::UI_ButtonBar& bar, const step_t& step) {
    const qircore::UString item = qircore::UTF8to16(step.value);
    ui::UI_Button* button = nullptr;
    for (std::size_t i = 0; i != bar.GetButtonCount() && !button; ++i)
        if (bar.GetButton(i)->GetText() == item) button = bar.GetButton(i);
    if (!button && step.value.find_first_not_of("0123456789") == std::string::npos && step.value.size() < 9) {
        const std::size_t position = std::stoul(step.value);
        if (position >= 1) button = bar.GetButton(position - 1);
    }
    if (!button) throw std::runtime_error("button bar '" + step.id + "' has no button '" + step.value + "'");
    user.Click(button);
}

// A user opens the popup and picks the entry that shows ITEM; a combo box opens by its arrow (a
// press on its text edits it). On a button bar the user presses the button ITEM.
void choose_item(ui::UserSimulator& user, ui::UI_Node* node, const step_t& step) {
    if (auto* bar = dynamic_cast<ui::UI_ButtonBar*>(node)) return press_bar_button(user, *bar, step);
    auto* popup = part_of<ui::UI_Popup>(node);
    // A view made of several controls (a preset view's row) is chosen in through its one popup.
    if (!popup) {
        std::vector<ui::UI_Popup*> popups;
        find_all(node, popups);
        if (popups.size() == 1) popup = popups.front();
    }
    if (!popup) throw std::runtime_error("control '" + step.id + "' is no popup; click or set it instead");
    operable(popup, step);
    const qircore::UString item = qircore::UTF8to16(step.value);
    std::int32_t index = -1;
    for (std::size_t i = 0; i != popup->GetItemCount() && index < 0; ++i)
        if (popup->GetItemText(static_cast<std::int32_t>(i)) == item) index = static_cast<std::int32_t>(i);
    if (index < 0) throw std::runtime_error("popup '" + step.id + "' has no item '" + step.value + "'");
    if (!popup->IsItemEnabled(index))
        throw std::runtime_error("item '" + step.value + "' of popup '" + step.id + "' is disabled");
    user.ChooseMenuItem(index + 1); // the menu's entry ids count from 1
    if (popup->IsEditable()) {
        const ui::RectT<float> arrow = popup->GetArrowRect();
        user.ClickAt(popup, {arrow.x + arrow.width / 2, arrow.y + arrow.height / 2});
    } else {
        user.Click(popup);
    }
}

// A user types into a field by giving it the focus, selecting what it shows and typing over it; a
// text shown in place (a hot-text number or edit) is opened for editing by a click, all selected.
void type_into(ui::UserSimulator& user, ui::UI_Node* node, const step_t& step) {
    if (dynamic_cast<ui::UI_HotTextNumber*>(node) || dynamic_cast<ui::UI_HotTextEdit*>(node)) {
        user.Click(node);
    } else if (auto* text = dynamic_cast<ui::UI_TextEdit*>(node)) {
        text->UI_GainKeyboardFocus(ui::kFocusReasonTab);
        text->SelectAll();
    } else if (auto* number = part_of<ui::UI_NumberEdit>(node)) {
        node = operable(number, step);
        number->UI_GainKeyboardFocus(ui::kFocusReasonTab);
        number->SelectAll();
    } else if (auto* combo = dynamic_cast<ui::UI_Popup*>(node); combo && combo->IsEditable()) {
        combo->EditSelectAll();
    } else {
        throw std::runtime_error("control '" + step.id + "' takes no typing; click it instead");
    }
    if (!node->UI_HasKeyboardFocus())
        throw std::runtime_error("control '" + step.id + "' does not take the keyboard focus");
    user.TypeText(step.value);
}

// A user drags the slider's thumb to where the slider shows the value: the pointer's events go
// through the slider's own handling, so it snaps the point as a drag does, and the view that owns it
// rounds what it reports.
void drag_slider(ui::UserSimulator& user, ui::UI_Node* node, const step_t& step) {
    auto* slider = part_of<ui::UI_Slider>(node);
    if (!slider) throw std::runtime_error("control '" + step.id + "' has no slider; click or set it instead");
    double value = 0;
    if (!step_value(step).cast(value))
        throw std::runtime_error("a slider is dragged to a number, not " + step.value);
    operable(slider, step);
    user.DragSliderTo(slider, value);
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

} // namespace

step_runner_t::step_runner_t(ui::UserSimulator& user, const std::vector<step_t>& steps, list_model_t& list,
                             after_steps_t after_steps)
    : user_m(user), steps_m(steps), list_m(list), after_steps_m(std::move(after_steps)) {}

void step_runner_t::ModalLoopStarted(ui::OS_Dialog& dialog) {
    const bool outermost = depth_m++ == 0;
    const tolvu::scope_exit leave([this]() noexcept { --depth_m; });
    try {
        Run(dialog, outermost);
        if (outermost && after_steps_m && failed_m.empty()) after_steps_m(dialog);
    } catch (const std::exception& e) {
        if (failed_m.empty()) failed_m = e.what();
    }
    if (!failed_m.empty() && dialog.GetDialogResult() == ui::kDialogResultNone)
        dialog.EndDialog(ui::kDialogResultCancel);
    // The model lets go of the dialog's cells before the dialog's view goes.
    if (outermost) list_m.bindings.reset();
}

void step_runner_t::Run(ui::OS_Dialog& dialog, bool outermost) {
    while (next_m != steps_m.size() && failed_m.empty()) {
        const step_t& step = steps_m[next_m++];
        Take(dialog, step);
        user_m.Pump();
        if (dialog.GetDialogResult() == ui::kDialogResultNone) continue;
        // The steps after the one that closed a dialog that a step opened go to the dialog that
        // opened it; after the last dialog has gone they would change nothing of its result.
        if (!outermost) return;
        if (next_m != steps_m.size())
            throw std::runtime_error("step '" + steps_m[next_m].text +
                                     "' comes after the dialog closed (at step '" + step.text + "')");
    }
}

void step_runner_t::Take(ui::OS_Dialog& dialog, const step_t& step) {
    ui::UserSimulator& user = user_m;
    if (step.verb == "key") {
        press_key(user, step.id);
    } else if (step.verb == "click" && step.value.empty()) {
        user.Click(operable(find_control(user, dialog, step), step));
    } else if (step.verb == "click") {
        const ui::PointT<float> at = step_points(step, 1)[0];
        user.ClickAt(operable(find_control(user, dialog, step), step), at);
    } else if (step.verb == "choose") {
        choose_item(user, operable(find_control(user, dialog, step), step), step);
    } else if (step.verb == "type") {
        type_into(user, operable(find_control(user, dialog, step), step), step);
    } else if (step.verb == "drag" && step.value.find(',') != std::string::npos) {
        // Two points: the pointer is pressed at the first and released at the second.
        const std::vector<ui::PointT<float>> points = step_points(step, 2);
        user.Drag(operable(find_control(user, dialog, step), step), points[0], points[1]);
    } else if (step.verb == "drag") {
        drag_slider(user, operable(find_control(user, dialog, step), step), step);
    } else if (step.verb == "tab") {
        click_tab(user, dialog, step.id);
    } else if (step.verb == "model") {
        attach_list_model(dialog, step, list_m);
    } else if (step.verb == "answer") {
        user.AnswerMessageBox(qircore::UTF8to16(step.id));
    } else if (step.verb == "file") {
        user.AnswerFileDialog(absolute_path(step.id));
    } else {
        set_control(user, operable(find_control(user, dialog, step), step), step);
    }
}

} // namespace example_host
