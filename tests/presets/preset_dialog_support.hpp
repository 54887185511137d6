#pragma once

// A user at the generated preset dialogs: the controls found by kind and text, and a fixture with
// a model, its commands and a scripted user who also answers the message boxes and file dialogs.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "preset_test_support.hpp"
#include "presets/PresetCommands.hpp"
#include "presets/PresetFiles.hpp"
#include "presets/PresetModel.hpp"
#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_Checkbox.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_Popup.hpp"
#include "qirui/UI_StaticText.hpp"
#include "qirui/UI_TextEdit.hpp"
#include "qirui/UserSimulator.hpp"

namespace presets_test {

namespace ui = qirui::ui;

/// The nodes of kind T under `root` in pre-order; with `shown`, only those shown with their parents.
template <typename T> void find_all(ui::UI_Node* root, std::vector<T*>& found, bool shown) {
    if (!root || (shown && !root->UI_IsShown())) return;
    if (auto* node = dynamic_cast<T*>(root)) found.push_back(node);
    for (const auto& child : root->GetChildren()) find_all(child.get(), found, shown);
}
template <typename T> std::vector<T*> find_all(ui::UI_Node* root, bool shown = false) {
    std::vector<T*> found;
    find_all(root, found, shown);
    return found;
}

inline ui::UI_Checkbox* checkbox(ui::UI_Node* dialog, std::u16string_view text) {
    for (ui::UI_Checkbox* box : find_all<ui::UI_Checkbox>(dialog))
        if (std::u16string_view(box->GetText()) == text) return box;
    ADD_FAILURE() << "no checkbox " << qircore::UTF16to8(qircore::UString(text));
    return nullptr;
}

inline ui::UI_Button* button(ui::UI_Node* dialog, std::u16string_view text) {
    for (ui::UI_Button* b : find_all<ui::UI_Button>(dialog))
        if (std::u16string_view(b->GetText()) == text) return b;
    ADD_FAILURE() << "no button " << qircore::UTF16to8(qircore::UString(text));
    return nullptr;
}

/// The texts of the shown static texts (labels, messages, the error line's parts).
inline std::vector<std::string> shown_texts(ui::UI_Node* dialog) {
    std::vector<std::string> texts;
    for (ui::UI_StaticText* text : find_all<ui::UI_StaticText>(dialog, true))
        texts.push_back(qircore::UTF16to8(text->GetValue()));
    return texts;
}

inline bool shows(ui::UI_Node* dialog, const std::string& text) {
    const std::vector<std::string> texts = shown_texts(dialog);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

/// Types over the name field's text; the edit ends when the focus moves on.
inline void type_name(ui::UserSimulator& user, ui::UI_Node* dialog, const std::string& name) {
    const std::vector<ui::UI_TextEdit*> fields = find_all<ui::UI_TextEdit>(dialog);
    ASSERT_EQ(fields.size(), 1u);
    fields.front()->UI_GainKeyboardFocus(ui::kFocusReasonTab);
    fields.front()->SelectAll();
    user.PressKey(ui::kKeyBackspace);
    user.TypeText(name);
    user.PressKey(ui::kKeyTab);
}

inline std::string name_field(ui::UI_Node* dialog) {
    const std::vector<ui::UI_TextEdit*> fields = find_all<ui::UI_TextEdit>(dialog);
    return fields.size() == 1 ? qircore::UTF16to8(fields.front()->GetValue()) : "?";
}

/// Whether the dialog is still open after what the user did.
inline bool still_open(ui::OS_Dialog& dialog) {
    return dialog.GetDialogResult() == ui::kDialogResultNone;
}

/// A preset view's model and commands over the dialog values `values`, with the user file
/// of the widget "blur" in the domain "Filters".
class PresetCommandTest : public PresetTest {
protected:
    PresetCommandTest() {
        user.WatchMessageBoxes();
        user.OnModalLoopStart([this](ui::OS_Dialog& dialog) {
            ++dialogs;
            auto* named = dynamic_cast<ui::UI_Dialog*>(&dialog);
            dialog_names.push_back(named ? qircore::UTF16to8(named->GetName()) : "?");
            if (act) act(dialog);
            // A dialog the script leaves open is cancelled (as a headless loop would end it).
            if (still_open(dialog)) dialog.EndDialog(ui::kDialogResultCancel);
        });
    }

    void Make(const std::string& parameters, const std::string& dialog_values = "{}") {
        qirmirtkiv::preset_settings_t settings = qirmirtkiv::ReadPresetSettings(dictionary_of(parameters));
        settings.widget_name = u"blur";
        model = std::make_unique<qirmirtkiv::PresetModel>(settings, &localize, provider);
        commands = std::make_unique<qirmirtkiv::PresetCommands>(*model);
        values = dictionary_of(dialog_values);
        qirmirtkiv::preset_command_context_t& context = commands->GetContext();
        context.supplier = &supplier;
        context.current_values = [this] {
            dictionary_t current;
            current[name_t("value")] = any_regular_t(values);
            return current;
        };
        context.presets_changed = [this] { ++changes; };
        model->Rebuild();
    }

    /// The names of the first user category's items.
    std::vector<std::string> user_names() const {
        std::vector<std::string> names;
        for (const any_regular_t& item : model->GetFirstUserItems())
            names.push_back(tolvu::get_value(item.cast<dictionary_t>(), name_t("name")).cast<std::string>());
        return names;
    }
    std::filesystem::path user_file() const { return prefs("Tolvu/Filters/blur.presets"); }
    void WriteUserFile(const std::string& list) {
        write_file(user_file(), qirmirtkiv::PresetFileText(array_of(list)));
    }
    /// The box titles and messages shown, "title: message" each.
    std::vector<std::string> boxes() const {
        std::vector<std::string> shown;
        for (const ui::MessageBoxRequest& box : user.GetShownMessageBoxes())
            shown.push_back(qircore::UTF16to8(box.title) + ": " + qircore::UTF16to8(box.message));
        return shown;
    }

    ui::UserSimulator user;
    qirmirtkiv::resource_provider_t provider;
    std::function<void(ui::OS_Dialog&)> act;
    int dialogs = 0;
    std::vector<std::string> dialog_names;
    int changes = 0;
    dictionary_t values;
    std::unique_ptr<qirmirtkiv::PresetModel> model;
    std::unique_ptr<qirmirtkiv::PresetCommands> commands;
};

} // namespace presets_test
