// Saving a preset through the generated save dialog, with a scripted user: what is stored and
// written, the messages that keep the dialog open, the confirmation before a preset is replaced,
// and the save command's refusal without anything to include.

#include <gtest/gtest.h>

#include "preset_dialog_support.hpp"
#include "presets/AtomicFile_impl.hpp"

namespace presets_test {
namespace {

using namespace qirmirtkiv;

// Each include item becomes one checkbox, and an item may cover several keys: "Size" stores height
// and depth together.
const char* const three_items = "{domain: 'Filters', bind: [[@width, 'Width'], [[@height, @depth], 'Size'], "
                                "[@unit, 'Unit']]}";
// The key "other" belongs to no include item, so it must not turn up in any saved preset.
const char* const dialog_values = "{width: 800, height: 600, depth: 8, unit: @px, other: 1}";

class SavePresetCommand : public PresetCommandTest {
protected:
    // The write fault is not tied to the fixture's model, so it is cleared here to keep it out of
    // the next test.
    ~SavePresetCommand() override { implementation::SetFileReplaceFault({}); }
};

TEST_F(SavePresetCommand, TheCheckedCellsAreStoredUnderTheTypedName) {
    Make(three_items, dialog_values);
    // The script only says what the user does once a dialog opens; it runs inside the SavePreset
    // call below, so it has to be set first.
    act = [this](ui::OS_Dialog& dialog) {
        EXPECT_EQ(name_field(&dialog), "My Preset");
        for (const char16_t* text : {u"Width", u"Size", u"Unit"})
            EXPECT_EQ(checkbox(&dialog, text)->GetValue(), ui::kCheckboxValueChecked);
        type_name(user, &dialog, "Portrait");
        // All checkboxes start checked, so one click takes Unit out. The stored value below
        // therefore has no unit, while Size brings both its keys.
        user.Click(checkbox(&dialog, u"Unit"));
        user.Click(button(&dialog, u"OK"));
        EXPECT_FALSE(still_open(dialog));
    };
    EXPECT_TRUE(commands->SavePreset(commands->GetContext().current_values()));
    EXPECT_EQ(dialog_names, (std::vector<std::string>{"Save Preset"}));
    ASSERT_EQ(user_names(), (std::vector<std::string>{"Portrait"}));
    EXPECT_EQ(text_of(model->GetFirstUserItems().front()),
              text_of(value_of("{name: 'Portrait', value: {width: 800, height: 600, depth: 8}}")));
    EXPECT_EQ(commands->GetLastSavedName(), "Portrait");
    EXPECT_EQ(read_file(user_file()), PresetFileText(model->GetUserPresets()));
    // The entries are Custom 0, separator 1 and Portrait 2.
    EXPECT_EQ(model->GetSelectedIndex(), 2); // the new preset, shown in the popup
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SavePresetCommand, UncheckingEveryCheckboxShowsTheMessageAndOkKeepsTheDialogOpen) {
    Make(three_items, dialog_values);
    // The message is absent while something is checked and appears once the last checkbox is
    // cleared. As OK then leaves the dialog open, the script has to end with Cancel, which makes
    // SavePreset return false.
    act = [this](ui::OS_Dialog& dialog) {
        EXPECT_FALSE(shows(&dialog, "Preset must include at least one value!"));
        for (const char16_t* text : {u"Width", u"Size", u"Unit"}) user.Click(checkbox(&dialog, text));
        user.Pump();
        EXPECT_TRUE(shows(&dialog, "Preset must include at least one value!"));
        user.Click(button(&dialog, u"OK"));
        EXPECT_TRUE(still_open(dialog));
        user.Click(button(&dialog, u"Cancel"));
    };
    EXPECT_FALSE(commands->SavePreset(commands->GetContext().current_values()));
    EXPECT_TRUE(user_names().empty());
    EXPECT_FALSE(std::filesystem::exists(user_file()));
    EXPECT_EQ(changes, 0);
}

TEST_F(SavePresetCommand, ANameThatCannotBeTakenShowsWhyAndOkKeepsTheDialogOpen) {
    Make(three_items, dialog_values);
    // A preset added by the host counts as a default preset when names are checked, so "Soft"
    // cannot be taken.
    model->SetAdditionalPresets(array_of("[{name: 'Host', items: [{name: 'Soft', value: {width: 1}}]}]"));
    // "Custom" is refused because it is the name of the popup's first entry, and "v1.2" because of
    // its dot. Each name has a message of its own.
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"Custom", "Preset name is invalid!"},
        {"", "Preset name is empty!"},
        {"v1.2", "Preset name cannot contain the following characters:\n /  \\  ?  %  *  :  |  \"  <  >  . "},
        {"Soft", "Preset name already exists in default presets!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Captures by reference to reach the current case. The script runs within this round of
        // the loop, so the case is still alive.
        act = [&](ui::OS_Dialog& dialog) {
            type_name(user, &dialog, c.name);
            user.Pump();
            EXPECT_TRUE(shows(&dialog, c.message));
            EXPECT_TRUE(shows(&dialog, "Error: "));
            user.Click(button(&dialog, u"OK"));
            EXPECT_TRUE(still_open(dialog));
            user.Click(button(&dialog, u"Cancel"));
        };
        EXPECT_FALSE(commands->SavePreset(commands->GetContext().current_values()));
    }
    EXPECT_TRUE(user_names().empty());
}

TEST_F(SavePresetCommand, ReplacingAUserPresetAsksFirst) {
    // The file is written before Make so that the model finds both presets. The second one shows
    // whether a replacement keeps its place.
    WriteUserFile("[{name: 'User Presets', category_id: @__user__presets__category__, items: [{name: 'Mine', "
                  "value: {width: 1}}, {name: 'Other', value: {width: 2}}]}]");
    Make(three_items, dialog_values);

    // Refusing returns to the dialog with the name still typed.
    user.AnswerMessageBox(u"Cancel");
    // The answer to the message box is given in advance, because the box opens while the click on
    // OK is still being handled.
    act = [this](ui::OS_Dialog& dialog) {
        type_name(user, &dialog, "Mine");
        user.Click(button(&dialog, u"OK"));
        EXPECT_TRUE(still_open(dialog));
        EXPECT_EQ(name_field(&dialog), "Mine");
        user.Click(button(&dialog, u"Cancel"));
    };
    EXPECT_FALSE(commands->SavePreset(commands->GetContext().current_values()));
    ASSERT_EQ(user.GetShownMessageBoxes().size(), 1u);
    const ui::MessageBoxRequest& box = user.GetShownMessageBoxes().front();
    EXPECT_EQ(box.kind, ui::MessageBoxRequest::kConfirmation);
    EXPECT_EQ(box.title, u"Preset already exists");
    EXPECT_EQ(box.message, u"Preset 'Mine' already exists. Do you want to replace it?");
    // The "&" marks the shortcut letter in the button's text; the scripted answers name the
    // buttons without it.
    EXPECT_EQ(box.buttons, (std::vector<ui::UString>{u"&Replace", u"&Cancel"}));
    EXPECT_EQ(box.parent, nullptr);

    // Accepting replaces the preset in its place.
    user.AnswerMessageBox(u"Replace");
    act = [this](ui::OS_Dialog& dialog) {
        type_name(user, &dialog, "Mine");
        user.Click(button(&dialog, u"OK"));
    };
    // No Cancel is needed this time, since accepting the replacement closes the dialog. The old
    // value is replaced as a whole and not merged: width 1 becomes 800 and the other keys are
    // added.
    EXPECT_TRUE(commands->SavePreset(commands->GetContext().current_values()));
    EXPECT_EQ(user_names(), (std::vector<std::string>{"Mine", "Other"}));
    EXPECT_EQ(text_of(model->GetFirstUserItems().front()),
              text_of(value_of("{name: 'Mine', value: {width: 800, height: 600, depth: 8, unit: @px}}")));
}

TEST_F(SavePresetCommand, WithoutIncludeItemsSavingIsDisabledAndSaysSo) {
    // Four ways of having nothing to include: no bind at all, an empty one, an item without a
    // label, and a value that is no array. In each the command is disabled, and calling it anyway
    // shows a message instead of the dialog. The boxes add up over the rounds, hence four of them
    // at the end.
    for (const char* parameters : {"{domain: 'Filters'}", "{domain: 'Filters', bind: []}",
                                   "{domain: 'Filters', bind: [[@a]]}", "{domain: 'Filters', bind: true}"}) {
        SCOPED_TRACE(parameters);
        Make(parameters, dialog_values);
        EXPECT_TRUE(commands->IsSaveDisabled());
        EXPECT_FALSE(commands->GetCommandItems().front().enabled);
        EXPECT_FALSE(commands->SavePreset(commands->GetContext().current_values()));
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(boxes(), std::vector<std::string>(4, "Save Preset: Preset must include at least one value!"));
}

TEST_F(SavePresetCommand, AFailedWriteShowsTheErrorAndKeepsThePreset) {
    WriteUserFile("[{name: 'User Presets', items: [{name: 'Old', value: {width: 1}}]}]");
    const std::string before = read_file(user_file());
    Make(three_items, dialog_values);
    // Fails the write at the rename, so the old file must stay as it was.
    implementation::SetFileReplaceFault([](implementation::file_replace_step_t step) {
        return step == implementation::file_replace_step_t::rename;
    });
    act = [this](ui::OS_Dialog& dialog) {
        type_name(user, &dialog, "New");
        user.Click(button(&dialog, u"OK"));
    };
    // The result is true although the write failed, because the preset was stored in the list in
    // memory. The failure is told by the message box alone.
    EXPECT_TRUE(commands->SavePreset(commands->GetContext().current_values()));
    EXPECT_EQ(boxes(),
              (std::vector<std::string>{"Error saving the preset: Unable to write the preset file"}));
    EXPECT_EQ(user.GetShownMessageBoxes().front().buttons, (std::vector<ui::UString>{u"OK"}));
    EXPECT_EQ(user_names(), (std::vector<std::string>{"Old", "New"}));
    EXPECT_EQ(read_file(user_file()), before);

    // The next save that succeeds holds every preset.
    implementation::SetFileReplaceFault({});
    act = [this](ui::OS_Dialog& dialog) {
        type_name(user, &dialog, "Newer");
        user.Click(button(&dialog, u"OK"));
    };
    EXPECT_TRUE(commands->SavePreset(commands->GetContext().current_values()));
    // A new model with the same settings reads from disk. It has to find Old, New and Newer, so
    // the preset from the failed write was saved along with the next one.
    PresetModel reread(model->GetSettings(), &localize, {});
    reread.Rebuild();
    EXPECT_EQ(reread.GetFirstUserItems().size(), 3u);
}

TEST_F(SavePresetCommand, TranslationsWithQuotesStillMakeTheDialog) {
    Make("{domain: 'Filters', localization_set: {add_dialog_name: \"Sauver l'effet\", error_error: "
         "\"L'erreur\"}, "
         "bind: [[@width, 'Say \"it' \"'s\" '\" \\ now']]}",
         dialog_values);
    act = [this](ui::OS_Dialog& dialog) {
        EXPECT_EQ(checkbox(&dialog, u"Say \"it's\" \\ now")->GetValue(), ui::kCheckboxValueChecked);
        // An empty name brings up the error line, so the translated word with its apostrophe is
        // shown as well.
        type_name(user, &dialog, "");
        user.Pump();
        EXPECT_TRUE(shows(&dialog, "L'erreur: "));
        user.Click(button(&dialog, u"Cancel"));
    };
    EXPECT_FALSE(commands->SavePreset(commands->GetContext().current_values()));
    EXPECT_EQ(dialog_names, (std::vector<std::string>{"Sauver l'effet"}));
}

TEST_F(SavePresetCommand, ABadIncludeItemFailsTheCommandWithNothingChanged) {
    // The first item is valid and the 5 is not. The command throws before any dialog opens instead
    // of offering the valid item alone.
    Make("{domain: 'Filters', bind: [[@width, 'Width'], 5]}", dialog_values);
    EXPECT_THROW(commands->SavePreset(commands->GetContext().current_values()), std::runtime_error);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(user_names().empty());
}

} // namespace
} // namespace presets_test
