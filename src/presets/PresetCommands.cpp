/*
 * Offers the preset commands as menu items and carries them out on the model. Save, append and
 * delete share one order: change the model, write the user preset file, rebuild, then tell the
 * host through presets_changed. A failed write shows an error but neither undoes the change nor
 * stops the sequence. The save and delete dialogs are generated as script text and run through
 * handle_dialog. The host's callbacks in context_m are optional and tested before use, and
 * last_saved_m carries a name from SavePreset to ExportPreset.
 */
#include "presets/PresetCommands.hpp"

#include <sstream>
#include <stdexcept>
#include <utility>

#include "adapters/ParameterKeys.hpp"
#include "expression/stream_error.hpp"
#include "presets/DeletePresetDialog.hpp"
#include "presets/PresetFiles.hpp"
#include "presets/SavePresetDialog.hpp"
#include "qircore/Dir.hpp"
#include "qircore/StringUtilities.hpp"
#include "qirui/OS_FileDialog.hpp"
#include "qirui/OS_MessageBox.hpp"

namespace qirmirtkiv {

namespace {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;

constexpr name_t action_load_old_preset("load_old_preset", tolvu::static_name);
constexpr name_t function_valid_preset_name("valid_preset_name", tolvu::static_name);

// The cells sit one level down, under the value key; saving and reselecting after a deletion both
// work on this inner dictionary.
dictionary_t values_of(const dictionary_t& current) {
    dictionary_t values;
    tolvu::get_value(current, keys::value, values);
    return values;
}

std::string name_of(const dictionary_t& item) {
    std::string name;
    tolvu::get_value(item, keys::name, name);
    return name;
}

} // namespace

PresetCommands::PresetCommands(PresetModel& model) : model_m(model) {}

bool PresetCommands::IsSaveDisabled() const {
    // Saving needs something to include and a source for the current values; exporting needs only
    // the latter.
    return !HasIncludeItems(model_m.GetSettings().include_items) || !context_m.current_values;
}

bool PresetCommands::IsExportDisabled() const {
    return !context_m.current_values;
}

std::vector<preset_command_item_t> PresetCommands::GetCommandItems() const {
    using namespace preset_texts;
    const PresetTexts& texts = model_m.GetTexts();
    std::vector<preset_command_item_t> items;
    // PresetCommandOrder decides which commands appear and in what order; the switch only adds the
    // text and the enabled state.
    for (const preset_command_t command : PresetCommandOrder(model_m.GetSettings().load_old_enabled)) {
        switch (command) {
        case preset_command_save:
            items.push_back({command, texts.GetLocalizedText(menu_item_add_preset), !IsSaveDisabled()});
            break;
        case preset_command_append:
            items.push_back({command, texts.GetLocalizedText(menu_item_append_preset), true});
            break;
        case preset_command_delete:
            items.push_back({command,
                             texts.GetLocalizedText(model_m.GetSettings().delete_current_only
                                                        ? menu_item_delete_current_preset
                                                        : menu_item_delete_preset),
                             !model_m.IsDeleteDisabled()});
            break;
        case preset_command_load_old:
            items.push_back({command, texts.GetLocalizedText(menu_item_load_old_style_preset), true});
            break;
        case preset_command_export:
            items.push_back({command, texts.GetLocalizedText(menu_item_export_preset), !IsExportDisabled()});
            break;
        }
    }
    return items;
}

// Current values are fetched when the command runs, not when the menu was built. An unknown
// command number does nothing.
void PresetCommands::RunPresetCommand(std::int32_t command) {
    switch (command) {
    case preset_command_save:
        if (context_m.current_values) SavePreset(context_m.current_values());
        break;
    case preset_command_append:
        AppendPresets();
        break;
    case preset_command_delete:
        DeletePreset();
        break;
    case preset_command_load_old:
        LoadOldPreset();
        break;
    case preset_command_export:
        if (context_m.current_values) ExportPreset(context_m.current_values());
        break;
    default:
        break;
    }
}

// Save --------------------------------------------------------------------------------------------

bool PresetCommands::SavePreset(const dictionary_t& current) {
    const PresetTexts& texts = model_m.GetTexts();
    // Checked here as well as in IsSaveDisabled, because ExportPreset calls this method directly
    // and its own enabling does not depend on include items.
    if (!HasIncludeItems(model_m.GetSettings().include_items)) {
        ShowPresetError(texts.GetPresetText(preset_texts::add_dialog_name),
                        texts.GetPresetText(preset_texts::error_invalid_schema));
        return false;
    }
    const dialog_result_t result = RunSavePresetDialog();
    if (result.action != keys::ok) return false;
    dictionary_t included = result.result;
    const std::string name = tolvu::get_value(included, keys::preset_name).cast<std::string>();
    // The name is a string and must be gone before the loop below, which reads each remaining
    // entry as a bool.
    included.erase(keys::preset_name);

    const dictionary_t values = values_of(current);
    dictionary_t preset;
    // Keeps the ticked cells that have a current value: with {width: true, height: false, depth:
    // true} and values {width: 5, height: 7}, the preset is {width: 5}.
    for (const auto& [cell, on] : included) {
        if (!on.cast<bool>()) continue;
        if (const auto found = values.find(cell); found != values.end()) preset[cell] = found->second;
    }
    dictionary_t item;
    item[keys::name] = any_regular_t(name);
    item[keys::value] = any_regular_t(preset);
    model_m.StoreUserPreset(item);
    last_saved_m = name;
    SavedOrShowError(model_m.SaveUserPresetFile());
    model_m.Rebuild();
    // Selection goes by the values just stored, not by the name, and follows the rebuild so that
    // it works on the updated entries.
    model_m.SelectMatchingPreset(preset);
    PresetsChanged();
    // True means the preset was stored in the model, even if writing the file failed, so an export
    // can still go on.
    return true;
}

dialog_result_t PresetCommands::RunSavePresetDialog() {
    const PresetTexts& texts = model_m.GetTexts();
    const std::vector<include_item_t> items = ReadIncludeItems(model_m.GetSettings().include_items);
    std::istringstream sheet(BuildSavePresetSheet(texts, items));
    std::istringstream layout(BuildSavePresetLayout(texts, items));
    // Must precede the dialog: valid_preset_name reads the collected default names while the
    // dialog is running.
    model_m.CollectDefaultPresetNames();
    try {
        return handle_dialog(
            dictionary_t(), dictionary_t(), dictionary_t(), show_always, layout, sheet,
            [this](name_t action, const any_regular_t& value) { return ConfirmSaveAction(action, value); },
            u"", context_m.supplier, context_m.parent, {}, {},
            [this](name_t function, const array_t& arguments) {
                return valid_preset_name(function, arguments);
            },
            {}, {});
    } catch (const tolvu::stream_error_t& error) {
        // A parse error here is passed on with its report, unlike in the delete dialog, where it
        // counts as a cancel.
        throw std::runtime_error("Stream Error Exception while parsing 'Add Preset' dialog MRT/KIV: \n" +
                                 tolvu::stream_error_report(error));
    }
}

bool PresetCommands::ConfirmSaveAction(name_t action, const any_regular_t& value) {
    // Two decisions settle the matter at once; the remaining one asks about overwriting, and the
    // user's answer becomes the result. The placeholder @0 takes the preset's name, so "Replace
    // @0?" with "Red" reads "Replace Red?".
    const save_action_t decision = DecideSaveAction(action, value, model_m.GetEntries());
    if (decision.kind == save_action_t::close) return true;
    if (decision.kind == save_action_t::stay_open) return false;
    using namespace preset_texts;
    const PresetTexts& texts = model_m.GetTexts();
    return qirui::ui::SimpleConfirmationBox(
        context_m.supplier, texts.GetLocalizedText(overwrite_dialog_title),
        qircore::utility::ReplaceInString(texts.GetLocalizedText(overwrite_dialog_message), u"@0",
                                          qircore::UTF8to16(decision.name)),
        nullptr, texts.GetLocalizedText(overwrite_dialog_ok_button),
        texts.GetLocalizedText(overwrite_dialog_cancel_button));
}

any_regular_t PresetCommands::valid_preset_name(name_t function, const array_t& arguments) const {
    // Any other function name or argument count is answered with an empty name instead of an
    // error.
    if (function != function_valid_preset_name || arguments.size() != 1) return any_regular_t(name_t());
    std::string text;
    arguments.front().cast(text);
    return any_regular_t(CheckPresetName(text, model_m.GetTexts(), model_m.GetDefaultPresetNames()));
}

// Append, delete, load old, export ------------------------------------------------------------------

void PresetCommands::AppendPresets() {
    // Open mode leaves the name argument alone, so this only satisfies the signature.
    qircore::UString unused;
    const qircore::UString path = RunPresetFileDialog(0, unused);
    if (path.empty()) return;
    const array_t appended = ReadPresetFile(path);
    // An empty array is reported as a load error, and the model and the user file stay untouched.
    if (appended.empty()) {
        const PresetTexts& texts = model_m.GetTexts();
        ShowPresetError(texts.GetPresetText(preset_texts::load_error_title),
                        texts.GetPresetText(preset_texts::load_error_message));
        return;
    }
    model_m.AppendUserPresets(appended);
    SavedOrShowError(model_m.SaveUserPresetFile());
    model_m.Rebuild();
    PresetsChanged();
}

void PresetCommands::DeletePreset() {
    const PresetTexts& texts = model_m.GetTexts();
    const array_t items = model_m.GetFirstUserItems();
    if (items.empty()) {
        ShowPresetError(texts.GetPresetText(preset_texts::delete_dialog_name),
                        texts.GetPresetText(preset_texts::user_preset_list_empty_warning));
        return;
    }
    // The selection counts all entries, while k counts within the user items. With the first user
    // entry at 3 and entry 5 selected, k is 2.
    const std::int32_t selected = model_m.GetSelectedIndex();
    std::int32_t k = -1;
    if (!model_m.GetSettings().delete_current_only)
        k = RunDeletePresetDialog(items);
    else if (!model_m.IsDeleteDisabled())
        k = selected - model_m.GetFirstUserEntry();
    // Stops on a cancelled dialog or a disabled deletion, both -1, and on a position past the end,
    // before anything is removed.
    if (k < 0 || static_cast<std::size_t>(k) >= items.size()) return;

    model_m.RemoveUserPreset(static_cast<std::size_t>(k));
    const std::int32_t j = k + model_m.GetFirstUserEntry();
    // Removing an entry ahead of the selected one moves it down by one. With user entries from 3,
    // k 0 and entry 5 selected, j is 3 and the selection becomes 4.
    if (j < selected) model_m.SetSelectedIndex(selected - 1);
    SavedOrShowError(model_m.SaveUserPresetFile());
    model_m.Rebuild();
    // When the selected entry itself was deleted, the current values are matched against the
    // rebuilt entries to find a new selection.
    if (j == selected && context_m.current_values)
        model_m.SelectMatchingPreset(values_of(context_m.current_values()));
    PresetsChanged();
}

std::int32_t PresetCommands::RunDeletePresetDialog(const array_t& items) {
    std::istringstream layout(BuildDeletePresetLayout(model_m.GetTexts(), items));
    std::istringstream sheet(kDeletePresetSheet);
    dialog_result_t result;
    try {
        result = handle_dialog(dictionary_t(), dictionary_t(), dictionary_t(), show_always, layout, sheet,
                               [](name_t, const any_regular_t&) { return true; }, u"", context_m.supplier,
                               context_m.parent, {}, {}, {}, {}, {});
    } catch (const tolvu::stream_error_t&) {
        return -1;
    }
    if (result.action != keys::ok) return -1;
    return DeletePresetChoice(result.result);
}

void PresetCommands::LoadOldPreset() {
    // The work is left to the host, which receives the widget's name; without a handler the
    // command does nothing.
    if (!context_m.action_handler) return;
    dictionary_t value;
    value[keys::name] = any_regular_t(qircore::UTF16to8(model_m.GetSettings().widget_name));
    context_m.action_handler(action_load_old_preset, any_regular_t(value));
}

void PresetCommands::ExportPreset(const dictionary_t& current) {
    dictionary_t item;
    // In the custom state there is no stored entry to export yet, so the values are saved first;
    // cancelling that save also ends the export.
    if (model_m.IsCustomShown()) {
        if (!SavePreset(current)) return;
        for (const any_regular_t& stored : model_m.GetFirstUserItems()) {
            // SavePreset returns only a bool, so the stored entry is found again by the name it
            // left in last_saved_m; the first match is taken.
            if (name_of(stored.cast<dictionary_t>()) != last_saved_m) continue;
            item = stored.cast<dictionary_t>();
            break;
        }
    } else {
        item = model_m.GetSelectedEntry();
    }
    const std::string preset_name = name_of(item);
    qircore::UString file_name = qircore::UTF8to16(preset_name);
    const qircore::UString path = RunPresetFileDialog(1, file_name);
    if (path.empty()) return;
    // The exported preset takes the chosen file's name: "Red" saved as "Blue.abc" is exported as
    // "Blue". Only this copy is renamed, not the stored preset.
    if (qircore::UTF16to8(file_name) != preset_name)
        item[keys::name] = any_regular_t(qircore::UTF16to8(file_name));

    // The file gets an array of one category that holds this single preset.
    SavedOrShowError(WritePresetFile(path, array_t{model_m.MakeUserCategory(array_t{any_regular_t(item)})}));
}

qircore::UString PresetCommands::RunPresetFileDialog(std::int32_t mode, qircore::UString& name) {
    const PresetTexts& texts = model_m.GetTexts();
    const qircore::UString extension = texts.GetLocalizedText(preset_texts::filter_file_extension);
    // For a filter name "Presets" and an extension "abc" the label reads "Presets (*.abc)".
    const std::vector<qirui::ui::FileDialogFilterInfo> filters = {
        {texts.GetLocalizedText(preset_texts::file_filter_name) + u" (*." + extension + u")", extension,
         extension}};
    if (mode == 0) {
        // An empty path tells the callers that the dialog was cancelled, in this mode and in save
        // mode.
        qirui::ui::OS_FileOpenDialog dialog(context_m.parent, filters, 0, 1);
        return dialog.Run() == qirui::ui::kDialogResultOk ? dialog.GetFile().FullPath() : qircore::UString();
    }
    qirui::ui::OS_FileSaveAsDialog dialog(context_m.parent, filters, 0, name, 2);
    dialog.SetInitialFolder(qircore::filesupport::Dir::UserDocsDir());
    if (dialog.Run() != qirui::ui::kDialogResultOk) return {};
    const qircore::UString chosen = dialog.GetFile().GetName();
    // Cuts at the first dot, so "a.b.abc" gives "a"; without a dot, find returns npos and the
    // whole name is kept.
    name = chosen.substr(0, chosen.find(u'.'));
    return dialog.GetFile().FullPath();
}

void PresetCommands::ShowPresetError(const std::string& title, const std::string& message) {
    qirui::ui::SimpleErrorMessageBox(
        context_m.supplier, qircore::UTF8to16(title), qircore::UTF8to16(message), context_m.parent,
        model_m.GetTexts().GetLocalizedText(preset_texts::subdialog_ok_button_name));
}

void PresetCommands::SavedOrShowError(bool saved) {
    // Only reports the failure; callers continue with the model as already changed.
    if (saved) return;
    const PresetTexts& texts = model_m.GetTexts();
    ShowPresetError(texts.GetPresetText(preset_texts::save_error_title),
                    texts.GetPresetText(preset_texts::save_error_message));
}

void PresetCommands::PresetsChanged() {
    if (context_m.presets_changed) context_m.presets_changed();
}

} // namespace qirmirtkiv
