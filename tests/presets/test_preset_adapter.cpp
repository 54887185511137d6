// The preset view as a user meets it: the popup's items for the sources of presets, the preset
// that the dialog's values select, picks that set the cells, the Custom entry that remembers the
// values it was left with, the command items and the management menu, and when deleting is
// refused.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pennet/CairoSurface.hpp"
#include "pennet/Image.hpp"
#include "preset_view_support.hpp"

namespace presets_test {
namespace {

using strings = std::vector<std::string>;

// Three cells in two groups: radius stands alone, while amount and mode share one label. What a
// save or export writes comes from the result cell, not from the bound cells one by one.
const char* const bind =
    "bind: [[@radius, 'Radius'], [[@amount, @mode], 'Amount and mode']], bind_output: @result";
// With radius 2 and 3, neither preset matches the sheet's initial radius of 1, so a dialog built
// over this file starts at Custom.
const char* const user_ab = "[{name: 'User Presets', category_id: @__user__presets__category__, items: ["
                            "{name: 'a', value: {radius: 2}}, {name: 'b', value: {radius: 3}}]}]";

using PresetView = PresetViewTest;

// Builds a new dialog per table row and compares the whole item list, where "" is a separator. An
// additional or default category without usable presets adds neither items nor a separator.
TEST_F(PresetView, TheItemsOfEachSourceInTheirOrder) {
    struct Case {
        const char* what;
        const char* additional; ///< the layout cell "more"
        const char* defaults;   ///< the host's resource
        const char* user;       ///< the user's file; "" for none
        const char* parameters;
        strings items;
    } cases[] = {
        {"no presets at all",
         "[]",
         "",
         "",
         "",
         {"Custom", "", "Save Preset...", "Append Presets...", "Delete Current Preset", "Export Preset..."}},
        {"user presets",
         "[]",
         "",
         user_ab,
         "",
         {"Custom", "", "a", "b", "", "Save Preset...", "Append Presets...", "Delete Current Preset",
          "Export Preset..."}},
        {"all three",
         "[{name: 'More', items: [{name: 'x', value: {radius: 9}}]}]",
         "[{name: 'Defaults', items: [{name: 'd1', value: {radius: 4}}]}]",
         user_ab,
         "",
         {"Custom", "", "x", "", "d1", "", "a", "b", "", "Save Preset...", "Append Presets...",
          "Delete Current Preset", "Export Preset..."}},
        {"additional presets and an empty user category",
         "[{name: 'More', items: [{name: 'x', value: {}}]}]",
         "",
         "",
         "",
         {"Custom", "", "x", "", "Save Preset...", "Append Presets...", "Delete Current Preset",
          "Export Preset..."}},
        {"load old offered, asking which preset to delete",
         "[]",
         "",
         user_ab,
         "include_load_old_style_preset_function: true, delete_current_preset_only: false",
         {"Custom", "", "a", "b", "", "Save Preset...", "Append Presets...", "Delete User Preset...",
          "Load Old Preset...", "Export Preset..."}},
        {"the commands in the management menu",
         "[]",
         "[{name: 'Defaults', items: [{name: 'd1', value: {}}]}]",
         user_ab,
         "management_menu_button: true",
         {"Custom", "", "d1", "", "a", "b"}},
        {"invalid additional entries are dropped",
         "[5, {items: []}, {name: 'More', items: [{name: 'y', value: {}}, 7, {name: 'z'}]}]",
         "",
         "",
         "management_menu_button: true",
         {"Custom", "", "y", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one temporary folder, so the file of the case before has to go;
        // otherwise its presets would turn up in a case that expects none.
        std::filesystem::remove(user_file());
        if (*c.user) WriteUserFile(c.user);
        // The fixture's resource provider reads this member when the view asks for its defaults,
        // so it must be set before Build.
        defaults = c.defaults;
        // Build puts these parameters behind the identifier with a comma of its own; the comma
        // here is needed only when the case adds something, since a dangling one would spoil the
        // layout text.
        Build(std::string(bind) + ", bind_additional: @more" + (*c.parameters ? ", " : "") + c.parameters,
              std::string("more: ") + c.additional + ";");
        EXPECT_EQ(items(), c.items);
        // The sheet starts with radius 1, amount 50 and mode @fast. The presets in the table ask
        // for radius 2, 3, 4 or 9 or are empty, so none is selected.
        EXPECT_EQ(shown(), "Custom");
        // Build leaves menu_button null when the row has no picture button, so the pointer tells
        // whether the parameter took effect.
        EXPECT_EQ(menu_button != nullptr, std::string(c.parameters).find("management") != std::string::npos);
    }
    // The malformed entries of the last case are dropped silently: they must not reach the error
    // report sink either.
    EXPECT_TRUE(reports.empty());
}

// The preset with the most matching cells wins, and a tie goes to the later one. A preset matches
// when the cells it names have its values; cells it leaves out do not matter.
TEST_F(PresetView, TheDialogsValuesSelectTheMatchingPreset) {
    defaults = "[{name: 'Defaults', items: ["
               "{name: 'one', value: {radius: 2}}, "
               "{name: 'two', value: {radius: 2, amount: 60}}, "
               "{name: 'other two', value: {radius: 2, mode: @slow}}, "
               "{name: 'nothing', value: {}}]}]";
    // This one sits behind the defaults and also matches at amount 60. It must still lose to "two"
    // there, which shows that the number of cells counts before the order.
    WriteUserFile("[{name: 'User Presets', category_id: @__user__presets__category__, items: ["
                  "{name: 'mine', value: {amount: 60}}]}]");
    Build(bind);
    struct Case {
        const char* cell;
        const char* value;
        const char* shown;
    } cases[] = {
        {"radius", "2", "one"},
        {"amount", "60", "two"},        // more cells than one and mine
        {"mode", "@slow", "other two"}, // two and other two match two cells each: the later one
        {"radius", "5", "mine"},
        {"amount", "61", "Custom"}, // no match; the empty preset never matches
    };
    // The changes add up in one dialog, so the order of the cases matters. By the fourth step the
    // cells are radius 5, amount 60 and mode @slow: the presets that want radius 2 drop out and
    // "mine" is left.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " " + c.value);
        set(c.cell, c.value);
        EXPECT_EQ(shown(), c.shown);
    }
}

// Follows what Custom remembers over two rounds: the values are taken when the user leaves Custom
// for a preset and written back when Custom is picked again.
TEST_F(PresetView, APickSetsTheCellsAndCustomGivesBackWhatItWasLeftWith) {
    WriteUserFile("[{name: 'User Presets', category_id: @__user__presets__category__, items: ["
                  "{name: 'soft', value: {radius: 5, amount: 20}}, {name: 'wide', value: {radius: 8}}]}]");
    Build(bind);
    set("radius", "2");
    // The rest relies on leaving from Custom with radius 2 and amount 50, so a wrong start ends
    // the test here.
    ASSERT_EQ(shown(), "Custom");

    choose("soft");
    EXPECT_EQ(cell("radius"), "5");
    EXPECT_EQ(cell("amount"), "20");
    EXPECT_EQ(shown(), "soft");
    choose("wide"); // from one preset to another: Custom keeps what it remembered
    // "wide" names only radius, so picking it does not ask for any change of the amount that
    // "soft" set to 20.
    EXPECT_EQ(cell("radius"), "8");
    EXPECT_EQ(shown(), "wide");
    choose("Custom");
    EXPECT_EQ(cell("radius"), "2");
    // 50 and not the 20 of "soft": had the move from "soft" to "wide" been remembered, radius 5
    // and amount 20 would come back here.
    EXPECT_EQ(cell("amount"), "50");
    EXPECT_EQ(shown(), "Custom");

    // Edited again while Custom shows, then left and taken again.
    set("amount", "70");
    choose("soft");
    choose("Custom");
    EXPECT_EQ(cell("radius"), "2");
    // The second departure replaces the first memory: amount is 70 now, while radius 2 is still
    // what Custom had.
    EXPECT_EQ(cell("amount"), "70");
    EXPECT_TRUE(reports.empty());
}

TEST_F(PresetView, WithoutTrackingCustomCannotBePickedButStillShowsForNoMatch) {
    WriteUserFile(user_ab);
    Build(std::string(bind) + ", track_custom_state: false");
    EXPECT_FALSE(enabled("Custom"));
    choose("a");
    EXPECT_EQ(cell("radius"), "2");
    set("radius", "7");
    // Radius 7 fits neither "a" with 2 nor "b" with 3. The disabled entry can still be shown by
    // the view itself; only the user's pick is barred.
    EXPECT_EQ(shown(), "Custom");
}

TEST_F(PresetView, WithoutBindPicksSetNothingAndSavingAndExportingAreDisabled) {
    WriteUserFile(user_ab);
    // bind_output alone is not enough for saving and exporting; appending needs no dialog values
    // and stays available.
    Build("bind_output: @result");
    EXPECT_FALSE(enabled("Save Preset..."));
    EXPECT_FALSE(enabled("Export Preset..."));
    EXPECT_TRUE(enabled("Append Presets..."));
    choose("a"); // leaving Custom remembers nothing: there is nothing to ask
    EXPECT_EQ(cell("radius"), "1");
    // The pick itself decides what is shown here. Radius is still 1 although "a" holds 2, and with
    // no bound cells there is no match to move the popup back to Custom.
    EXPECT_EQ(shown(), "a");
    choose("Custom");
    EXPECT_EQ(cell("radius"), "1");
    EXPECT_TRUE(reports.empty());
}

// Runs the same steps with and without the old-style load entry, which shifts the export entry by
// one place.
TEST_F(PresetView, ACommandItemRunsItsCommandAndTheSelectionStays) {
    for (const bool load_old : {true, false}) {
        SCOPED_TRACE(load_old ? "with load old" : "without load old");
        WriteUserFile(user_ab);
        actions.clear();
        // The simulated user lives through both passes and keeps its list of file dialogs, so the
        // checks below compare with this count and not with zero.
        const std::size_t file_dialogs = user.GetShownFileDialogs().size();
        Build(std::string(bind) + (load_old ? ", include_load_old_style_preset_function: true" : ""));
        choose("a");
        const std::int32_t first = index_of("Save Preset...");
        // Custom, a separator, "a", "b" and a separator take indexes 0 to 4. The entry picked
        // below is then index 8, passed as 9 because the simulator counts menu items from one.
        ASSERT_EQ(first, 5);
        // The fourth command item: load old when it is offered, else export.
        user.ChooseMenuItem(first + 3 + 1);
        user.Click(popup);
        EXPECT_EQ(shown(), "a");
        if (load_old) {
            // The host gets the widget's name with the action, and the view opens no file dialog
            // of its own for it.
            EXPECT_EQ(actions, strings{"load_old_preset " + text_of(value_of("{name: 'blur'}"))});
            EXPECT_EQ(user.GetShownFileDialogs().size(), file_dialogs);
        } else {
            EXPECT_TRUE(actions.empty());
            // Stops the test when no dialog was added, since the next line reads the last one.
            ASSERT_EQ(user.GetShownFileDialogs().size(), file_dialogs + 1);
            EXPECT_EQ(user.GetShownFileDialogs().back().kind, ui::kFileDialogSave);
        }
        // Append (the second item) with a file that holds no presets says so.
        user.AnswerFileDialog((folder.path() / "missing.presets").string());
        choose("Append Presets...");
        EXPECT_EQ(user.GetShownMessageBoxes().back().title, u"Error loading the preset");
        EXPECT_EQ(shown(), "a");
    }
    EXPECT_TRUE(reports.empty());
}

// Covers both delete modes: deleting the current preset depends on the selection, while asking
// which one depends on whether user presets exist at all.
TEST_F(PresetView, DeletingIsRefusedWhereThereIsNothingToDelete) {
    defaults = "[{name: 'Defaults', items: [{name: 'd1', value: {radius: 4}}]}]";
    WriteUserFile(user_ab);
    Build(bind);
    struct Case {
        const char* shown;
        bool enabled;
    } cases[] = {{"Custom", false}, {"d1", false}, {"a", true}, {"b", true}, {"Custom", false}};
    // Custom comes first and last on purpose: the second visit shows that the entry is disabled
    // again after a user preset had enabled it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        choose(c.shown);
        EXPECT_EQ(enabled("Delete Current Preset"), c.enabled);
    }
    // The dialog's values selecting a user preset make it deletable too.
    set("radius", "3");
    EXPECT_EQ(shown(), "b");
    EXPECT_TRUE(enabled("Delete Current Preset"));
    choose("Delete Current Preset");
    // "b" is gone from the list, and neither "d1" with radius 4 nor "a" with radius 2 fits the
    // radius of 3, so the popup falls back to Custom.
    EXPECT_EQ(items(), (strings{"Custom", "", "d1", "", "a", "", "Save Preset...", "Append Presets...",
                                "Delete Current Preset", "Export Preset..."}));
    EXPECT_EQ(shown(), "Custom");
    EXPECT_FALSE(enabled("Delete Current Preset"));

    // Asking which one: deletable whenever there is a user preset.
    Build(std::string(bind) + ", delete_current_preset_only: false");
    EXPECT_EQ(shown(), "Custom");
    // "a" is still in the user file, which is enough in this mode even though Custom is showing.
    EXPECT_TRUE(enabled("Delete User Preset..."));
    std::filesystem::remove(user_file());
    Build(std::string(bind) + ", delete_current_preset_only: false");
    // The default "d1" is still offered, but it does not count as something the user can delete.
    EXPECT_FALSE(enabled("Delete User Preset..."));
}

TEST_F(PresetView, TheManagementButtonOffersTheCommandsInAMenu) {
    WriteUserFile(user_ab);
    Build(std::string(bind) + ", management_menu_button: true, delete_current_preset_only: false");
    ASSERT_TRUE(menu_button);
    // While the chosen command's dialog runs, the button is disabled.
    bool disabled_meanwhile = false;
    user.OnModalLoopStart([&](ui::OS_Dialog& dialog) {
        // The flag starts as false, so the check after the click also fails when no dialog opens
        // at all.
        disabled_meanwhile = menu_button->UI_IsDisabled();
        dialog.EndDialog(ui::kDialogResultCancel);
    });
    // The choice is scripted before the click because the menu opens and is answered while the
    // click is handled.
    user.ChooseMenuItem(u"Delete User Preset...");
    user.Click(menu_button);
    ASSERT_EQ(user.GetShownMenus().size(), 1u);
    strings texts;
    for (const qirui::utility::OS_MenuItem& item : user.GetShownMenus().back())
        texts.push_back(qircore::UTF16to8(item.text) + " " + std::to_string(item.id) +
                        (item.enabled ? "" : " off"));
    // Export has id 5 though it is the fourth entry: the ids name commands, not positions, and
    // leave a gap when loading old presets is not offered.
    EXPECT_EQ(texts, (strings{"Save Preset... 1", "Append Presets... 2", "Delete User Preset... 3",
                              "Export Preset... 5"}));
    EXPECT_TRUE(disabled_meanwhile);
    EXPECT_FALSE(menu_button->UI_IsDisabled());

    // In delete-current mode the delete entry follows the selection; a dismissed menu runs nothing.
    WriteUserFile(user_ab);
    Build(std::string(bind) + ", management_menu_button: true");
    user.DismissMenu();
    user.Click(menu_button);
    const std::vector<qirui::utility::OS_MenuItem>& menu = user.GetShownMenus().back();
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[2].text, u"Delete Current Preset");
    // The new dialog starts at Custom with radius 1, so there is no current user preset to delete.
    EXPECT_FALSE(menu[2].enabled);
    EXPECT_FALSE(menu_button->UI_IsDisabled());
    EXPECT_TRUE(reports.empty());
}

// The picture is registered after the view was built and must be found without a new Build, so the
// earlier miss may not be remembered.
TEST_F(PresetView, TheManagementButtonShowsTheToolkitsFlyoutPicture) {
    Build("management_menu_button: true");
    EXPECT_EQ(menu_button->GetImage(), nullptr) << "none while the toolkit has no such picture";
    const std::string file = (folder.path() / "flyout.png").string();
    // Width and height differ so that swapping them would be noticed; the drawing goes through a
    // file because its PNG bytes are needed for the resource.
    qirui::pennet::CairoSurface picture(5, 4);
    picture.WriteToPNG(file);
    const std::string bytes = read_file(file);
    manager->GetResourceManager()->SetResource(u"SP_Flyout_SM_N", u"png",
                                               std::vector<unsigned char>(bytes.begin(), bytes.end()));
    const qirui::pennet::ImageInterface* image = menu_button->GetImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 5);
    EXPECT_EQ(image->GetHeight(), 4);
}

TEST_F(PresetView, SavingFromThePopupShowsTheNewPreset) {
    // type_name ends with Tab, which finishes the edit before OK is clicked; it also requires the
    // dialog to have exactly one text field.
    user.OnModalLoopStart([&](ui::OS_Dialog& dialog) {
        type_name(user, &dialog, "Mine");
        user.Click(button(&dialog, u"OK"));
    });
    Build(bind);
    set("radius", "6");
    choose("Save Preset...");
    // No user file existed, so saving has to create the category, and its separator appears
    // together with the first item.
    EXPECT_EQ(items(), (strings{"Custom", "", "Mine", "", "Save Preset...", "Append Presets...",
                                "Delete Current Preset", "Export Preset..."}));
    EXPECT_EQ(shown(), "Mine");
    EXPECT_TRUE(enabled("Delete Current Preset"));
    // The saved value is the whole result cell: amount 50 and mode @fast are stored along with the
    // changed radius 6. Both sides are compared as text, which keeps a failure readable.
    EXPECT_EQ(text_of(any_regular_t(qirmirtkiv::ReadPresetFile(qircore::UTF8to16(user_file().string())))),
              text_of(value_of("[{name: 'User Presets', category_id: @__user__presets__category__, items: ["
                               "{name: 'Mine', value: {radius: 6, amount: 50, mode: @fast}}]}]")));
}

} // namespace
} // namespace presets_test
