#pragma once

// The preset view's management commands: save the dialog's values as a user preset (through a
// generated save dialog), append the presets of another file, delete a user preset (the selected
// one, or one chosen in a generated dialog), hand an old-style preset request to the host, and
// export one preset to a file of its own; with the file dialogs and the error box they share.
//
// The commands work on a PresetModel and reach the view that shows it through the context: the
// preset adapter fills the context and shows the model again whenever it is told that the list
// or the selection changed.

#include <cstdint>
#include <string>
#include <vector>

#include <boost/function.hpp>

#include "hosting/FactoryToken.hpp"
#include "hosting/ModalDialogRunner.hpp"
#include "presets/PresetList.hpp"
#include "presets/PresetModel.hpp"
#include "qircore/UString.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirui::pennet {
class SupplierInterface;
}
namespace qirui::ui {
class UI_Node;
}

namespace qirmirtkiv {

/// {"value": the dialog's current cell values}.
using current_values_function_t = boost::function<tolvu::dictionary_t()>;

/// What the commands use of the view that runs them.
struct preset_command_context_t {
    const qirui::pennet::SupplierInterface* supplier = nullptr; ///< draws the dialogs and boxes
    qirui::ui::UI_Node* parent = nullptr;     ///< the view's top-level parent node: parent of them all
    current_values_function_t current_values; ///< empty without "bind": save and export do nothing
    action_handler_t action_handler;          ///< receives "load_old_preset"; may be empty
    /// The model's list or selection changed: show them. May be empty.
    boost::function<void()> presets_changed;
};

/// One command as the popup or the management menu offers it.
struct preset_command_item_t {
    preset_command_t command;
    qircore::UString text;
    bool enabled = true;
};

class PresetCommands {
public:
    /// The model is not owned and must outlive the commands.
    explicit PresetCommands(PresetModel& model);

    preset_command_context_t& GetContext() noexcept { return context_m; }
    const preset_command_context_t& GetContext() const noexcept { return context_m; }

    /// The commands in their order with their texts (the delete text by the delete mode) and
    /// whether each can run now: delete not while IsDeleteDisabled, save not without include
    /// items or current values, export not without current values.
    std::vector<preset_command_item_t> GetCommandItems() const;
    bool IsSaveDisabled() const;
    bool IsExportDisabled() const;

    /// Runs command `command` (preset_command_t); any other number does nothing. Save and export
    /// run only with current values. Errors of the commands pass to the caller.
    void RunPresetCommand(std::int32_t command);

    // Save ---------------------------------------------------------------------------------------

    /// Runs the save dialog and stores a user preset of the included cells' values in `current`
    /// ({"value": values}) under the typed name, replacing one of that name in its place; saves
    /// the user file (its error box on failure: the preset stays in the list), rebuilds and selects
    /// the matching preset. True when a preset was stored. Without include items it shows the
    /// error box with the "error_invalid_schema" text and stores nothing. The include items'
    /// errors (ReadIncludeItems), bad_cast for a result cell that is no bool and the errors of
    /// the dialog pass, with nothing changed.
    bool SavePreset(const tolvu::dictionary_t& current);
    /// The name of the preset the last SavePreset stored.
    const std::string& GetLastSavedName() const noexcept { return last_saved_m; }
    /// Builds the texts of the save dialog and runs it (collecting the default preset names
    /// first). A Kiv stream error of the generated texts raises std::runtime_error "Stream Error
    /// Exception while parsing 'Add Preset' dialog MRT/KIV: \n" followed by its report.
    dialog_result_t RunSavePresetDialog();
    /// The save dialog's action callback: true closes the dialog. OK with an error stays open; OK
    /// with the name of a popup entry closes only when the user confirms the replacement.
    bool ConfirmSaveAction(tolvu::name_t action, const tolvu::any_regular_t& value);
    /// The save dialog's array functions: valid_preset_name(name) is CheckPresetName's message;
    /// another function, or another number of arguments, gives the empty name.
    tolvu::any_regular_t valid_preset_name(tolvu::name_t function, const tolvu::array_t& arguments) const;

    // Append, delete, load old, export -------------------------------------------------------------

    /// Lets the user choose a preset file and merges its presets into the user's, saves and
    /// rebuilds; a file that holds no preset shows the load error box and changes nothing.
    void AppendPresets();
    /// Deletes the selected user preset (delete-current mode) or the one chosen in the delete
    /// dialog, saves and rebuilds; the same preset stays selected, and a deleted selection moves
    /// to the matching preset or Custom. With no user preset it shows the empty-list error box.
    void DeletePreset();
    /// Runs the delete dialog over the user presets `items`: the chosen position, -1 when
    /// cancelled or when the generated texts do not parse.
    std::int32_t RunDeletePresetDialog(const tolvu::array_t& items);
    /// Hands the action "load_old_preset" with {"name": the widget's name} to the action handler.
    void LoadOldPreset();
    /// Writes one preset to a file the user chooses: the selected one, or while the Custom state
    /// is shown the one the save dialog stores first (nothing when it stores none). A file name
    /// other than the preset's renames the exported copy. The user's presets do not change.
    void ExportPreset(const tolvu::dictionary_t& current);

    /// The open (mode 0) or save-as (mode 1) file dialog over preset files: the chosen file's
    /// full path, empty when cancelled. Save-as proposes `name` and starts in the user's
    /// documents folder; when a file is chosen `name` becomes its name up to the first full stop.
    qircore::UString RunPresetFileDialog(std::int32_t mode, qircore::UString& name);
    /// The toolkit's error box with the "subdialog_ok_button_name" button.
    void ShowPresetError(const std::string& title, const std::string& message);

private:
    void SavedOrShowError(bool saved);
    void PresetsChanged();

    PresetModel& model_m;
    preset_command_context_t context_m;
    std::string last_saved_m;
};

} // namespace qirmirtkiv
