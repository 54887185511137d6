#pragma once

// The user-visible texts of the preset view and of its dialogs. Each is looked up by its key in
// the view's "localization_set", falls back to its default when the key is absent, and passes
// through the localizer before it is used.

#include <string>

#include <boost/function.hpp>

#include "qircore/UString.hpp"
#include "values/dictionary.hpp"

namespace qirmirtkiv {

/// One text: its key in "localization_set" and the text used when the key is absent. Some keys
/// serve two uses with two defaults (the error box titles of saving and of appending, the label
/// "Preset:" of the view and of the delete dialog, the two cancel buttons).
struct preset_text_t {
    const char* key;
    const char* fallback;
};

namespace preset_texts {
// The view's own texts: the popup, the management commands, the user file's location.
inline constexpr preset_text_t preset_popup_name{"preset_popup_name", "Preset:"};
inline constexpr preset_text_t preset_popup_alt_text{"preset_popup_alt_text",
                                                     "Select a preset from the list to populate the dialog"};
inline constexpr preset_text_t menu_item_add_preset{"menu_item_add_preset", "Save Preset..."};
inline constexpr preset_text_t menu_item_append_preset{"menu_item_append_preset", "Append Presets..."};
inline constexpr preset_text_t menu_item_delete_current_preset{"menu_item_delete_current_preset",
                                                               "Delete Current Preset"};
inline constexpr preset_text_t menu_item_delete_preset{"menu_item_delete_preset", "Delete User Preset..."};
inline constexpr preset_text_t menu_item_load_old_style_preset{"menu_item_load_old_style_preset",
                                                               "Load Old Preset..."};
inline constexpr preset_text_t menu_item_export_preset{"menu_item_export_preset", "Export Preset..."};
inline constexpr preset_text_t custom_preset_name{
    "custom_preset_name", "$$$/qirmirtkiv/UI_KivPresetAdapter/CustomStateName=Custom"};
inline constexpr preset_text_t user_presets_category_name{
    "user_presets_category_name", "$$$/qirmirtkiv/UI_KivPresetAdapter/UserPresetsCategoryName=User Presets"};
inline constexpr preset_text_t top_folder_name{"top_folder_name", "Tolvu"};
inline constexpr preset_text_t file_extension{"file_extension", "presets"};

// The error box of a preset file that could not be written.
inline constexpr preset_text_t save_error_title{
    "load_error_title", "$$$/qirmirtkiv/UI_KivPresetAdapter/ErrorSavingPresetTitle=Error saving the preset"};
inline constexpr preset_text_t save_error_message{
    "load_error_message",
    "$$$/qirmirtkiv/UI_KivPresetAdapter/ErrorSavingPresetMessage=Unable to write the preset file"};

// The save dialog.
inline constexpr preset_text_t add_subdialog_default_preset_name{
    "add_subdialog_default_preset_name", "$$$/qirmirtkiv/UI_KivPresetAdapter/DefaultNewPresetName=My Preset"};
inline constexpr preset_text_t error_invalid_schema{
    "error_invalid_schema", "$$$/qirmirtkiv/UI_KivPresetAdapter/ErrorPresetMustIncludeAtLeastOneValue=Preset "
                            "must include at least one value!"};
inline constexpr preset_text_t add_dialog_name{
    "add_dialog_name", "$$$/qirmirtkiv/UI_KivPresetAdapter/AddPresetDialogTitle=Save Preset"};
inline constexpr preset_text_t add_dialog_group_name{
    "add_dialog_group_name", "$$$/qirmirtkiv/UI_KivPresetAdapter/AddPresetIncludeInPreset=Include in Preset"};
inline constexpr preset_text_t add_dialog_message{
    "add_dialog_message",
    "$$$/qirmirtkiv/UI_KivPresetAdapter/ValuesNotIncludedWillDefault=Values not included in the saved preset "
    "will default to their last used value."};
inline constexpr preset_text_t error_error{"error_error",
                                           "$$$/qirmirtkiv/UI_KivPresetAdapter/AddPresetError=Error"};
inline constexpr preset_text_t error_error_alt_text{
    "error_error_alt_text", "$$$/qirmirtkiv/UI_KivPresetAdapter/AddPresetErrorMessage=Error message"};
inline constexpr preset_text_t subdialog_ok_button_name{
    "subdialog_ok_button_name", "$$$/qirmirtkiv/UI_KivPresetAdapter/OKButtonTitle=OK"};
inline constexpr preset_text_t add_subdialog_ok_button_alt_text{
    "add_subdialog_ok_button_alt_text",
    "$$$/qirmirtkiv/UI_KivPresetAdapter/AddPresetOKAlt=Save a preset with the selected settings"};
inline constexpr preset_text_t subdialog_cancel_button_name{
    "subdialog_cancel_button_name", "$$$/qirmirtkiv/UI_KivPresetAdapter/CancelButtonTitle=Cancel"};
inline constexpr preset_text_t add_subdialog_cancel_button_alt_text{
    "add_subdialog_cancel_button_alt_text",
    "$$$/qirmirtkiv/UI_KivPresetAdapter/AddPresetCancelAlt=Do not save a preset"};
inline constexpr preset_text_t error_name_contains_invalid_characters{
    "error_name_contains_invalid_characters",
    "$$$/qirmirtkiv/UI_KivPresetAdapter/ErrorPresetCannotContainFollowingCharacters=Preset name cannot "
    "contain the following "
    "characters:\n"};
inline constexpr preset_text_t error_invalid_name{
    "error_invalid_name",
    "$$$/qirmirtkiv/UI_KivPresetAdapter/ErrorPresetNameIsInvalid=Preset name is invalid!"};
inline constexpr preset_text_t error_empty_name{
    "error_empty_name", "$$$/qirmirtkiv/UI_KivPresetAdapter/ErrorPresetNameIsEmpty=Preset name is empty!"};
inline constexpr preset_text_t error_name_from_default_set{
    "error_name_from_default_set",
    "$$$/qirmirtkiv/UI_KivPresetAdapter/ErrorPresetNameExistsInDefaultPresets=Preset name already exists in "
    "default presets!"};
inline constexpr preset_text_t overwrite_dialog_title{
    "overwrite_dialog_title",
    "$$$/qirmirtkiv/UI_KivPresetAdapter/PresetExistsDialogTitle=Preset already exists"};
inline constexpr preset_text_t overwrite_dialog_message{
    "overwrite_dialog_message", "$$$/qirmirtkiv/UI_KivPresetAdapter/PresetExistsDialogMessage=Preset '@0' "
                                "already exists. Do you want to replace it?"};
inline constexpr preset_text_t overwrite_dialog_ok_button{
    "overwrite_dialog_ok_button", "$$$/qirmirtkiv/UI_KivPresetAdapter/PresetOverwriteOKMessage=&Replace"};
inline constexpr preset_text_t overwrite_dialog_cancel_button{
    "subdialog_cancel_button_name", "$$$/qirmirtkiv/UI_KivPresetAdapter/CancelButtonTitleWithHotkey=&Cancel"};

// The append, delete and export commands.
inline constexpr preset_text_t filter_file_extension{"file_extension", ""};
inline constexpr preset_text_t file_filter_name{
    "file_filter_name", "$$$/qirmirtkiv/UI_KivPresetAdapter/PresetFilesFilterName=Preset Files"};
inline constexpr preset_text_t load_error_title{
    "load_error_title", "$$$/qirmirtkiv/UI_KivPresetAdapter/ErrorLoadPresetTitle=Error loading the preset"};
inline constexpr preset_text_t load_error_message{
    "load_error_message", "$$$/qirmirtkiv/UI_KivPresetAdapter/ErrorLoadPresetMessage=Preset file failed to "
                          "load, no presets appended."};
inline constexpr preset_text_t delete_dialog_name{
    "delete_dialog_name",
    "$$$/qirmirtkiv/UI_KivPresetAdapter/DeleteUserPresetDialogTitle=Delete User Preset"};
inline constexpr preset_text_t user_preset_list_empty_warning{
    "user_preset_list_empty_warning",
    "$$$/qirmirtkiv/UI_KivPresetAdapter/UserPresetListEmpty=The user preset list is empty."};
inline constexpr preset_text_t delete_dialog_message{
    "delete_dialog_message",
    "$$$/qirmirtkiv/UI_KivPresetAdapter/DeleteUserPresetDialogMessage=Please select a user preset you would "
    "like to delete. This operation cannot be undone."};
inline constexpr preset_text_t delete_preset_popup_name{
    "preset_popup_name", "$$$/qirmirtkiv/UI_KivPresetAdapter/PresetPopupName=Preset:"};
inline constexpr preset_text_t delete_subdialog_ok_button_alt_text{
    "delete_subdialog_ok_button_alt_text",
    "$$$/qirmirtkiv/UI_KivPresetAdapter/DeleteOKButtonAlt=Delete the selected preset"};
inline constexpr preset_text_t delete_subdialog_cancel_button_alt_text{
    "delete_subdialog_cancel_button_alt_text",
    "$$$/qirmirtkiv/UI_KivPresetAdapter/DeleteCancelButtonAlt=Do not delete a preset"};

} // namespace preset_texts

/// Turns a localizable text into the user's language in place; true when it did (the adapter
/// layer's LocalizeString). Empty: texts stay as they are.
using localize_function_t = boost::function<bool(qircore::UString&)>;

/// The texts of one preset view.
class PresetTexts {
public:
    PresetTexts() = default;
    PresetTexts(tolvu::dictionary_t localization_set, localize_function_t localize);

    /// The set's string under the text's key (another value counts as absent), else its
    /// fallback, localized: UTF-16 and UTF-8.
    qircore::UString GetLocalizedText(const preset_text_t& text) const;
    std::string GetPresetText(const preset_text_t& text) const;
    /// Any UTF-8 text, localized (the names of presets and categories as the popup shows them).
    qircore::UString Localize(const std::string& text) const;

    const tolvu::dictionary_t& GetLocalizationSet() const noexcept { return localization_set_m; }

private:
    tolvu::dictionary_t localization_set_m;
    localize_function_t localize_m;
};

} // namespace qirmirtkiv
