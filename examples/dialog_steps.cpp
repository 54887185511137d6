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
#include "qirui/UI_TabContainer.hpp"
#include "qirui/UI_TextEdit.hpp"
#include "qirui/UserSimulator.hpp"
#include "utility/VirtualMachineUtilities.hpp"

namespace example_host {

using namespace tolvu;
namespace ui = qirui::ui;

namespace {

// A step the dialog cannot take; exits as the other errors of a run do.
std::runtime_error step_error(const step_t& step, const std::string& what) {
    return std::runtime_error("step '" + step.text + "': " + what);
}

} // namespace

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
        words >> step.id;
        std::getline(words >> std::ws, step.value);
        const bool known = (step.verb == "click" && !step.id.empty()) ||
                           (step.verb == "key" && !step.id.empty()) ||
                           (step.verb == "file" && !step.id.empty()) ||
                           ((step.verb == "set" || step.verb == "choose" || step.verb == "type" ||
                             step.verb == "drag" || step.verb == "model") &&
                            !step.id.empty() && !step.value.empty()) ||
                           (step.verb == "tab" && !step.id.empty());
        if (!known)
            throw std::runtime_error(
                "a step must be 'click ID', 'click ID X,Y', 'set ID VALUE', "
                "'choose ID ITEM', 'type ID TEXT', 'drag ID VALUE', 'drag ID X,Y X2,Y2', "
                "'tab NAME', 'key NAME', 'model VIEW CONTROLLER ELEMENTS' or 'file PATH', not '" +
                step.text + "'");
        // A tab's title and a path may have spaces: all the words after the verb.
        if ((step.verb == "tab" || step.verb == "file") && !step.value.empty()) step.id += " " + step.value;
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

// The tab wells under `node`, in pre-order.
void find_tab_wells(ui::UI_Node* node, std::vector<ui::UI_TabWell*>& wells) {
    if (auto* well = dynamic_cast<ui::UI_TabWell*>(node)) wells.push_back(well);
    for (const auto& child : node->GetChildren()) find_tab_wells(child.get(), wells);
}

void click_tab(ui::UserSimulator& user, ui::OS_Dialog& dialog, const std::string& name) {
    std::vector<ui::UI_TabWell*> wells;
    find_tab_wells(&dialog, wells);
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

void run_steps(ui::UserSimulator& user, ui::OS_Dialog& dialog, const std::vector<step_t>& steps,
               list_model_t& list) {
    const step_t* closing = nullptr;
    for (const step_t& step : steps) {
        // What a user does after the dialog has gone changes nothing of its result.
        if (closing)
            throw std::runtime_error("step '" + step.text + "' comes after the dialog closed (at step '" +
                                     closing->text + "')");
        if (step.verb == "key") {
            press_key(user, step.id);
        } else if (step.verb == "click" && step.value.empty()) {
            user.Click(operable(find_control(user, dialog, step.id), step));
        } else if (step.verb == "click") {
            const ui::PointT<float> at = step_points(step, 1)[0];
            user.ClickAt(operable(find_control(user, dialog, step.id), step), at);
        } else if (step.verb == "choose") {
            choose_item(user, operable(find_control(user, dialog, step.id), step), step);
        } else if (step.verb == "type") {
            type_into(user, operable(find_control(user, dialog, step.id), step), step);
        } else if (step.verb == "drag" && step.value.find(',') != std::string::npos) {
            // Two points: the pointer is pressed at the first and released at the second.
            const std::vector<ui::PointT<float>> points = step_points(step, 2);
            user.Drag(operable(find_control(user, dialog, step.id), step), points[0], points[1]);
        } else if (step.verb == "drag") {
            drag_slider(user, operable(find_control(user, dialog, step.id), step), step);
        } else if (step.verb == "tab") {
            click_tab(user, dialog, step.id);
        } else if (step.verb == "model") {
            attach_list_model(dialog, step, list);
        } else if (step.verb == "file") {
            user.AnswerFileDialog(std::filesystem::absolute(step.id).lexically_normal().string());
        } else {
            set_control(user, operable(find_control(user, dialog, step.id), step), step);
        }
        user.Pump();
        if (dialog.GetDialogResult() != ui::kDialogResultNone) closing = &step;
    }
}

} // namespace example_host
