// The append, delete, load-old and export commands with a scripted user: the generated delete
// dialog (its text, names with quotes and line breaks, a cancel), the selection after a delete,
// appended files good and bad, exported files, the host's old-style request, and the dispatch.

#include <filesystem>

#include <gtest/gtest.h>

#include "preset_dialog_support.hpp"
#include "presets/DeletePresetDialog.hpp"
#include "presets/PresetFiles.hpp"

namespace presets_test {
namespace {

using namespace qirmirtkiv;
namespace fs = std::filesystem;

// The text of a user preset file with one category and three presets that differ only in x, so a
// test picks its preset through the values it passes to Make: {x: 2} matches b.
const char* const three_presets =
    "[{name: 'User Presets', category_id: @__user__presets__category__, items: ["
    "{name: 'a', value: {x: 1}}, {name: 'b', value: {x: 2}}, {name: 'c', value: {x: 3}}]}]";

// Finding more or fewer than one popup marks the test as failed but does not stop it, because a
// function that returns a value cannot use ASSERT. The result is null when there is no popup, so
// callers assert on it before they use it.
ui::UI_Popup* only_popup(ui::UI_Node* dialog) {
    const std::vector<ui::UI_Popup*> popups = find_all<ui::UI_Popup>(dialog);
    EXPECT_EQ(popups.size(), 1u);
    return popups.empty() ? nullptr : popups.front();
}

TEST(DeletePresetDialog, TheGeneratedTexts) {
    EXPECT_STREQ(kDeletePresetSheet,
                 "sheet delete_preset\n{\ninterface:\n   preset__name__ : 0;output:\n   result <== "
                 "{ preset__name__ : preset__name__ };}\n");
    // With an empty dictionary no text is overridden, so the layout below shows the default texts.
    const PresetTexts texts(dictionary_t(), &localize);
    // The layout is compared character by character, spaces included. Each item's value is its
    // position in the list. A single quote inside a name cannot stand in a single-quoted literal,
    // so the literal is closed, the quote follows in double quotes, and a new literal opens: it's
    // becomes 'it', "'" and 's' side by side, which read as one string again.
    EXPECT_EQ(
        BuildDeletePresetLayout(texts, array_of("[{name: 'a'}, {name: \"it's\"}]")),
        std::string("layout delete_preset\n{\n    view dialog(name: '") + "Delete User Preset" +
            "', placement: place_row)\n    {\n        column()\n        {\n            static_text(name: '" +
            "Please select a user preset you would like to delete. This operation cannot be undone." +
            "', characters: 10, horizontal: align_fill);\n            popup(name: '" + "Preset:" +
            "', bind: @preset__name__, horizontal: align_fill, include_custom_item: false,  items: [\n" +
            "{ name: 'a', value: 0},\n" + "{ name: 'it'\"'\"'s', value: 1}\n" +
            "                  ]);\n        }\n        column(vertical: align_fill, child_horizontal: "
            "align_fill)\n        {\n            button(name: '" +
            "OK" + "',                    action: @ok, default: true, alt: '" + "Delete the selected preset" +
            "');\n            button(name: '" + "Cancel" +
            "',                   action: @cancel, cancel: true, alt: '" + "Do not delete a preset" +
            "');\n        }\n    }\n}\n");
    // The popup's number is cut, not rounded: 2.9 gives 2.
    EXPECT_EQ(DeletePresetChoice(dictionary_of("{preset__name__: 2.9}")), 2);
    // A number too large for an index gives -1, which is no position in the list, instead of an
    // overflowing conversion.
    EXPECT_EQ(DeletePresetChoice(dictionary_of("{preset__name__: 1000000000000}")), -1);
    // A value of another type is an error for the caller and is not turned into some default
    // choice.
    EXPECT_THROW(DeletePresetChoice(dictionary_of("{preset__name__: 'a'}")), tolvu::bad_cast);
}

using PresetCommands_ = PresetCommandTest;

TEST_F(PresetCommands_, DeletingTheSelectedPresetMovesTheSelectionToTheMatchOrCustom) {
    WriteUserFile(three_presets);
    // Without delete_current_preset_only in the settings the command deletes the selected preset
    // at once, which is why no dialog is counted below.
    Make("{domain: 'Filters'}", "{x: 2}");
    // Entries: Custom 0, separator 1, a 2, b 3, c 4.
    ASSERT_EQ(model->SelectMatchingPreset(values), 3);
    commands->DeletePreset();
    EXPECT_EQ(user_names(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(model->GetSelectedIndex(), 0); // no preset matches {x: 2} any more
    // The shortened list must already be in the file when the command returns, not only in the
    // model.
    EXPECT_EQ(ReadPresetFile(model->UserPresetFilePath()), model->GetUserPresets());
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(changes, 1);

    // Deleting the Custom entry is refused.
    EXPECT_TRUE(model->IsDeleteDisabled());
    // The disabled state is only information for the menu. The command is called in spite of it
    // and has to refuse by itself.
    commands->DeletePreset();
    EXPECT_EQ(user_names(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(PresetCommands_, DeletingAPresetAboveTheSelectionKeepsTheSamePresetSelected) {
    WriteUserFile(three_presets);
    // With delete_current_preset_only set to false the command asks in a dialog which preset to
    // delete, so the deleted preset can be another than the selected one.
    Make("{domain: 'Filters', delete_current_preset_only: false}", "{x: 3}");
    ASSERT_EQ(model->SelectMatchingPreset(values), 4); // c
    // The script is set before the command is called, because DeletePreset returns only when the
    // dialog has been answered.
    act = [this](ui::OS_Dialog& dialog) {
        ui::UI_Popup* popup = only_popup(&dialog);
        // ASSERT leaves just this lambda. The test itself goes on, and the checks after the
        // command still run.
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->GetItemText(0), u"a");
        // The menu choice has to be waiting before the click that opens the menu. Menu entry 1 is
        // the popup's item 0, preset a, so the popup's value becomes 0.
        user.ChooseMenuItem(1); // the menu's entries count from 1
        user.Click(popup);
        EXPECT_EQ(popup->GetValue(), 0);
        user.Click(button(&dialog, u"OK"));
    };
    commands->DeletePreset();
    EXPECT_EQ(dialog_names, (std::vector<std::string>{"Delete User Preset"}));
    EXPECT_EQ(user_names(), (std::vector<std::string>{"b", "c"}));
    // Removing a, which was entry 2, moves c from entry 4 to entry 3. The selection has to follow
    // the preset: an unchanged index 4 would lie behind the last entry.
    EXPECT_EQ(model->GetSelectedIndex(), 3);
    // The index alone could be right while the entry is wrong, so the name and the value of the
    // selected entry are compared too.
    EXPECT_EQ(text_of(any_regular_t(model->GetSelectedEntry())),
              text_of(value_of("{name: 'c', value: {x: 3}}")));
}

TEST_F(PresetCommands_, TheDeleteDialogShowsNamesAsTheyAreAndCancelDeletesNothing) {
    // Each name holds something that could break the generated layout: a single quote, double
    // quotes with backslashes, and a line break. The four backslashes in this C++ literal are two
    // in the file, and the same two are expected in the popup, so a backslash in preset text is an
    // ordinary character and escapes nothing.
    WriteUserFile(
        "[{name: 'User Presets', items: [{name: \"it's\", value: {}}, {name: 'say \"hi\" \\\\ now', "
        "value: {}}, {name: 'two\nlines', value: {}}]}]");
    Make("{domain: 'Filters', delete_current_preset_only: false}");
    std::vector<ui::UString> shown;
    act = [&](ui::OS_Dialog& dialog) {
        ui::UI_Popup* popup = only_popup(&dialog);
        ASSERT_TRUE(popup);
        // The names are only collected here and compared after the command. If the dialog never
        // opened, the list would stay empty and the comparison would fail.
        for (std::size_t i = 0; i < popup->GetItemCount(); ++i)
            shown.push_back(popup->GetItemText(static_cast<std::int32_t>(i)));
        user.Click(button(&dialog, u"Cancel"));
    };
    // The raw text is kept, not the parsed list, so a cancel that rewrote the same presets in
    // another form would be noticed as well.
    const std::string before = read_file(user_file());
    commands->DeletePreset();
    EXPECT_EQ(shown, (std::vector<ui::UString>{u"it's", u"say \"hi\" \\\\ now", u"two\nlines"}));
    EXPECT_EQ(user_names().size(), 3u);
    EXPECT_EQ(read_file(user_file()), before);
    EXPECT_EQ(changes, 0);
}

TEST_F(PresetCommands_, WithNoUserPresetDeleteSaysTheListIsEmpty) {
    Make("{domain: 'Filters'}");
    EXPECT_TRUE(model->IsDeleteDisabled());
    // Position 2 is the delete command, after save and append.
    EXPECT_FALSE(commands->GetCommandItems()[2].enabled);
    // Called in spite of the disabled menu entry, the command answers with a message box and opens
    // no dialog with an empty popup.
    commands->DeletePreset();
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Delete User Preset: The user preset list is empty."}));
    EXPECT_EQ(dialogs, 0);
}

TEST_F(PresetCommands_, AppendingMergesTheFileAndTwiceAddsNothingMore) {
    WriteUserFile(
        "[{name: 'User Presets', category_id: @__user__presets__category__, items: [{name: 'a', value: "
        "{x: 1}}]}]");
    // The first category has another name than the user's but the same category_id, so its presets
    // belong in User Presets. Landscapes has no counterpart in the user's list and is taken over
    // as a category of its own.
    write_file(
        folder.path() / "docs/other.presets",
        PresetFileText(array_of("[{name: 'Benutzer', category_id: @__user__presets__category__, items: ["
                                "{name: 'a', value: {x: 9}}, {name: 'n', value: {x: 4}}]}, "
                                "{name: 'Landscapes', items: [{name: 'l', value: {x: 5}}]}]")));
    Make("{domain: 'Filters', localization_set: {file_extension: 'presets'}}");
    const ui::UString chosen = qircore::UTF8to16((folder.path() / "docs/other.presets").string());
    user.AnswerFileDialog(chosen);
    // The file's a has x 9 while the user's a has x 1. Neither may be lost, so the appended one
    // gets the free name 'a 1'. The name n is not taken and stays.
    commands->AppendPresets();
    user.AnswerFileDialog(chosen);
    // The second time, the file's a has to be recognised in the stored 'a 1' by its value {x: 9}.
    // Comparing names alone would add an 'a 2' with each further append.
    commands->AppendPresets();
    EXPECT_EQ(text_of(any_regular_t(model->GetUserPresets())),
              text_of(value_of(
                  "[{name: 'User Presets', category_id: @__user__presets__category__, items: ["
                  "{name: 'a', value: {x: 1}}, {name: 'a 1', value: {x: 9}}, {name: 'n', value: {x: 4}}]}, "
                  "{name: 'Landscapes', items: [{name: 'l', value: {x: 5}}]}]")));
    EXPECT_EQ(ReadPresetFile(model->UserPresetFilePath()), model->GetUserPresets());
    // The second append counts as a change too, although it leaves the list as it was.
    EXPECT_EQ(changes, 2);

    const auto& shown = user.GetShownFileDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, ui::kFileDialogOpen);
    // The file_extension setting appears in the filter's description and in both of its extension
    // fields.
    EXPECT_EQ(shown[0].filters,
              (std::vector<ui::FileDialogFilterInfo>{{u"Preset Files (*.presets)", u"presets", u"presets"}}));
}

TEST_F(PresetCommands_, AppendingAFileWithoutPresetsSaysSoAndChangesNothing) {
    WriteUserFile(three_presets);
    const std::string before = read_file(user_file());
    Make("{domain: 'Filters'}");
    // Three files that open but give no preset: a value that is no list, a list whose entries are
    // both dropped (5 is no dictionary, the other has no name), and no text at all.
    struct Case {
        const char* what;
        const char* content;
    } cases[] = {
        {"not a list", "{a: 1}"},
        {"nothing valid", "[5, {items: []}]"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(folder.path() / "bad.presets", c.content);
        user.AnswerFileDialog(qircore::UTF8to16((folder.path() / "bad.presets").string()));
        commands->AppendPresets();
    }
    // A file that does not exist has to end in the same message as one with unusable content.
    user.AnswerFileDialog(qircore::UTF8to16((folder.path() / "missing.presets").string()));
    commands->AppendPresets();
    // Three cases and the missing file make four boxes, one for each attempt.
    EXPECT_EQ(boxes(),
              std::vector<std::string>(4, "Error loading the preset: Preset file failed to load, no presets "
                                          "appended."));
    // A cancelled file dialog is no error, so the number of boxes stays at four.
    user.CancelFileDialog();
    commands->AppendPresets();
    EXPECT_EQ(user.GetShownMessageBoxes().size(), 4u);
    // The settings here name no file_extension, so the description ends in a bare dot.
    EXPECT_EQ(user.GetShownFileDialogs().back().filters.front().description, u"Preset Files (*.)");
    EXPECT_EQ(user_names().size(), 3u);
    EXPECT_EQ(read_file(user_file()), before);
    EXPECT_EQ(changes, 0);
}

TEST_F(PresetCommands_, ExportingWritesTheSelectedPresetUnderTheFilesName) {
    WriteUserFile(three_presets);
    Make("{domain: 'Filters'}", "{x: 2}");
    model->SelectMatchingPreset(values); // b
    // The answer is a bare file name. It is resolved against the user's documents folder, where
    // the file is read back below.
    user.AnswerFileDialog(u"Better.v2.presets");
    commands->ExportPreset(commands->GetContext().current_values());
    const auto& shown = user.GetShownFileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ui::kFileDialogSave);
    // The proposed name in the user's documents folder.
    EXPECT_EQ(shown[0].path, qircore::filesupport::Dir::UserDocsDir().FullPath() + u"b");
    // The exported copy is named after the file, up to the first dot: Better.v2.presets gives
    // Better. It lies in a category with the user category_id, so appending the file elsewhere
    // merges it into the user presets there.
    EXPECT_EQ(text_of(any_regular_t(
                  ReadPresetFile(qircore::UTF8to16((folder.path() / "docs/Better.v2.presets").string())))),
              text_of(value_of("[{name: 'User Presets', category_id: @__user__presets__category__, items: ["
                               "{name: 'Better', value: {x: 2}}]}]")));
    // Only the copy is renamed. The user's own preset is still b.
    EXPECT_EQ(user_names(), (std::vector<std::string>{"a", "b", "c"}));

    // Under the preset's own name the copy keeps it.
    user.AnswerFileDialog(u"b.presets");
    commands->ExportPreset(commands->GetContext().current_values());
    EXPECT_EQ(text_of(any_regular_t(
                  ReadPresetFile(qircore::UTF8to16((folder.path() / "docs/b.presets").string())))),
              text_of(value_of("[{name: 'User Presets', category_id: @__user__presets__category__, items: ["
                               "{name: 'b', value: {x: 2}}]}]")));
}

TEST_F(PresetCommands_, ExportingWhileCustomIsShownSavesFirst) {
    // There is no user file, so no preset matches {x: 7} and the values are shown as Custom. Such
    // values have no name yet, and export needs a stored preset.
    Make("{domain: 'Filters', bind: [[@x, 'X']]}", "{x: 7}");
    ASSERT_TRUE(model->IsCustomShown());
    // Cancelling the save dialog exports nothing.
    act = [this](ui::OS_Dialog& dialog) { user.Click(button(&dialog, u"Cancel")); };
    commands->ExportPreset(commands->GetContext().current_values());
    EXPECT_EQ(dialog_names, (std::vector<std::string>{"Save Preset"}));
    // A cancel in the save dialog has to end the whole command. No file dialog may follow it.
    EXPECT_TRUE(user.GetShownFileDialogs().empty());
    EXPECT_EQ(model->GetEntries().size(), 2u); // nothing stored

    act = [this](ui::OS_Dialog& dialog) {
        type_name(user, &dialog, "Seven");
        user.Click(button(&dialog, u"OK"));
    };
    // One call of the command goes through both dialogs, first the save dialog and then the file
    // dialog, so both answers are prepared before it.
    user.AnswerFileDialog(u"seven.presets");
    commands->ExportPreset(commands->GetContext().current_values());
    EXPECT_EQ(user_names(), (std::vector<std::string>{"Seven"}));
    ASSERT_EQ(user.GetShownFileDialogs().size(), 1u);
    // The proposed file name is the name just typed in the save dialog, so the save must have
    // finished before the file dialog opens.
    EXPECT_EQ(user.GetShownFileDialogs().front().path,
              qircore::filesupport::Dir::UserDocsDir().FullPath() + u"Seven");
    // The copy follows the file's name, seven, while the stored preset keeps the typed name Seven.
    EXPECT_EQ(text_of(any_regular_t(
                  ReadPresetFile(qircore::UTF8to16((folder.path() / "docs/seven.presets").string())))),
              text_of(value_of("[{name: 'User Presets', category_id: @__user__presets__category__, items: ["
                               "{name: 'seven', value: {x: 7}}]}]")));
}

TEST_F(PresetCommands_, AnExportThatCannotBeWrittenShowsTheError) {
    WriteUserFile(three_presets);
    Make("{domain: 'Filters'}", "{x: 1}");
    model->SelectMatchingPreset(values);
    // The folder in this name does not exist below the documents folder, so the write fails
    // without any change of permissions.
    user.AnswerFileDialog(u"no such folder/a.presets");
    commands->ExportPreset(commands->GetContext().current_values());
    EXPECT_EQ(boxes(),
              (std::vector<std::string>{"Error saving the preset: Unable to write the preset file"}));
}

TEST_F(PresetCommands_, LoadOldHandsTheRequestToTheHost) {
    Make("{domain: 'Filters', include_load_old_style_preset_function: true}");
    commands->LoadOldPreset(); // no handler: nothing
    std::vector<std::string> seen;
    commands->GetContext().action_handler = [&](name_t action, const any_regular_t& value) {
        seen.push_back(std::string(action.c_str()) + " " + text_of(value));
    };
    // The request goes through the dispatch here, while the call above was made directly. The
    // handler receives the action's name and a dictionary; the name 'blur' in it comes from the
    // fixture, not from the settings above.
    commands->RunPresetCommand(preset_command_load_old);
    EXPECT_EQ(seen, (std::vector<std::string>{"load_old_preset " + text_of(value_of("{name: 'blur'}"))}));
}

TEST_F(PresetCommands_, ValidPresetNameAnswersOnlyItsOwnCallWithOneArgument) {
    Make("{domain: 'Filters'}");
    // There are three kinds of answer: an empty string for a valid name, a message for an invalid
    // one, and an empty name_t when the call is not this function's, by its name or its number of
    // arguments. The argument 5 is no string and counts as an empty name. The last row passes
    // 'Custom', which the function itself would refuse, to show that the function's name decides
    // first.
    struct Case {
        const char* function;
        const char* arguments;
        // Compared with its type, so the empty string for a valid name and the empty name_t for a
        // foreign call stay different answers.
        any_regular_t expected;
    } cases[] = {
        {"valid_preset_name", "['Fine']", any_regular_t(std::string())},
        {"valid_preset_name", "['Custom']", any_regular_t(std::string("Preset name is invalid!"))},
        {"valid_preset_name", "[5]", any_regular_t(std::string("Preset name is empty!"))},
        {"valid_preset_name", "['a', 'b']", any_regular_t(name_t())},
        {"valid_preset_name", "[]", any_regular_t(name_t())},
        {"other", "['Custom']", any_regular_t(name_t())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + c.arguments);
        EXPECT_EQ(commands->valid_preset_name(name_t(c.function), array_of(c.arguments)), c.expected);
    }
}

TEST_F(PresetCommands_, TheCommandsAndWhatTheyNeed) {
    WriteUserFile(three_presets);
    Make("{domain: 'Filters', bind: [[@x, 'X']], localization_set: {menu_item_export_preset: 'Out...'}}",
         "{x: 1}");
    model->SelectMatchingPreset(values);
    struct Expected {
        preset_command_t command;
        const char16_t* text;
        bool enabled;
    };
    auto check = [&](const std::vector<Expected>& expected) {
        const std::vector<preset_command_item_t> items = commands->GetCommandItems();
        // Stops the lambda before the loop could read behind the end of the shorter list.
        ASSERT_EQ(items.size(), expected.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i].command, expected[i].command);
            EXPECT_EQ(items[i].text, expected[i].text);
            EXPECT_EQ(items[i].enabled, expected[i].enabled);
        }
    };
    // The order of the items is checked as well as their content. The delete text has no dots here
    // because no dialog follows, and 'Out...' comes from the localization_set.
    check({{preset_command_save, u"Save Preset...", true},
           {preset_command_append, u"Append Presets...", true},
           {preset_command_delete, u"Delete Current Preset", true},
           {preset_command_export, u"Out...", true}});

    // Without the dialog's values (no "bind"): save and export are disabled and do nothing.
    commands->GetContext().current_values = {};
    user.CancelFileDialog(); // any file dialog shown now is logged
    check({{preset_command_save, u"Save Preset...", false},
           {preset_command_append, u"Append Presets...", true},
           {preset_command_delete, u"Delete Current Preset", true},
           {preset_command_export, u"Out...", false}});
    // The disabled commands are run past the menu and must do nothing on their own account.
    commands->RunPresetCommand(preset_command_save);
    commands->RunPresetCommand(preset_command_export);
    // The numbers 0 and 6 must be ignored in the same way, without a dialog, a box or an
    // exception.
    commands->RunPresetCommand(0);
    commands->RunPresetCommand(6);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(user.GetShownFileDialogs().empty());
    EXPECT_TRUE(user.GetShownMessageBoxes().empty());

    Make("{domain: 'Filters', include_load_old_style_preset_function: true, delete_current_preset_only: "
         "false}");
    // Without "bind" save is disabled while export stays enabled; it took the cleared
    // current_values above to disable both. The delete text now ends in dots because a dialog
    // follows, and load old stands between delete and export.
    check({{preset_command_save, u"Save Preset...", false},
           {preset_command_append, u"Append Presets...", true},
           {preset_command_delete, u"Delete User Preset...", true},
           {preset_command_load_old, u"Load Old Preset...", true},
           {preset_command_export, u"Export Preset...", true}});
}

} // namespace
} // namespace presets_test
