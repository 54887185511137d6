// The preset view's state without its controls: its settings and texts, the default presets from
// the host's resources, the user's file (found, backed up, written), and a list in memory that
// stays what the user sees when a write fails.

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "preset_test_support.hpp"
#include "presets/AtomicFile_impl.hpp"
#include "presets/PresetFiles.hpp"
#include "presets/PresetModel.hpp"

namespace presets_test {
namespace {

using namespace qirmirtkiv;
namespace fs = std::filesystem;

TEST(PresetSettings, ParametersOfAnotherTypeCountAsAbsent) {
    // An empty dictionary shows the defaults. Two switches are on by default, track_custom_state
    // and delete_current_only, so a missing parameter is not the same as false for them.
    const preset_settings_t defaults = ReadPresetSettings(dictionary_t());
    EXPECT_TRUE(defaults.localization_set.empty());
    EXPECT_EQ(defaults.domain, "");
    EXPECT_TRUE(defaults.include_items.empty());
    EXPECT_FALSE(defaults.load_old_enabled);
    EXPECT_EQ(defaults.popup_maximum_width_chars, 0u);
    EXPECT_FALSE(defaults.management_menu_button);
    EXPECT_TRUE(defaults.track_custom_state);
    EXPECT_TRUE(defaults.delete_current_only);

    // Every value here differs from its default, so a parameter that is not read shows up. The
    // width is cut to a whole number, 12.7 to 12.
    const preset_settings_t given = ReadPresetSettings(dictionary_of(
        "{localization_set: {custom_preset_name: 'Eigene'}, domain: 'Filters', bind: [[@a, 'A']], "
        "include_load_old_style_preset_function: true, popup_maximum_width_chars: 12.7, "
        "management_menu_button: true, track_custom_state: false, delete_current_preset_only: false}"));
    EXPECT_EQ(given.localization_set.size(), 1u);
    EXPECT_EQ(given.domain, "Filters");
    EXPECT_EQ(given.include_items.size(), 1u);
    EXPECT_TRUE(given.load_old_enabled);
    EXPECT_EQ(given.popup_maximum_width_chars, 12u);
    EXPECT_TRUE(given.management_menu_button);
    EXPECT_FALSE(given.track_custom_state);
    EXPECT_FALSE(given.delete_current_only);

    // The type has to fit exactly: a symbol is no string for the domain and the number 1 is no
    // bool. A rejected value leaves the default, so track_custom_state: 0 stays true instead of
    // turning false. A negative width becomes 0 and does not wrap round to a huge unsigned number.
    const preset_settings_t mistyped = ReadPresetSettings(dictionary_of(
        "{localization_set: 'x', domain: @Filters, bind: true, include_load_old_style_preset_function: 1, "
        "popup_maximum_width_chars: -3, track_custom_state: 0}"));
    EXPECT_TRUE(mistyped.localization_set.empty());
    EXPECT_EQ(mistyped.domain, "");
    EXPECT_TRUE(mistyped.include_items.empty());
    EXPECT_FALSE(mistyped.load_old_enabled);
    EXPECT_EQ(mistyped.popup_maximum_width_chars, 0u);
    EXPECT_TRUE(mistyped.track_custom_state);
}

TEST(PresetTexts, TheSetThenTheDefaultThenTheLocalizer) {
    // This localizer lives on the stack while it is installed for the whole process, so the
    // earlier one is kept and put back before the test returns.
    qircore::config::StandardLocalizer german("de");
    german.AddTranslation("de", "$$$/qirmirtkiv/UI_KivPresetAdapter/CustomStateName", u"Eigene");
    qircore::config::Localizer* before = qircore::config::Localizer::Set(&german);
    // The set holds one usable text and one of the wrong type. The custom name is missing from it,
    // so its default text goes through the localizer and comes back in German.
    const PresetTexts texts(dictionary_of("{menu_item_add_preset: 'Keep...', add_dialog_name: 5}"),
                            &localize);
    EXPECT_EQ(texts.GetLocalizedText(preset_texts::custom_preset_name), u"Eigene");
    EXPECT_EQ(texts.GetPresetText(preset_texts::menu_item_add_preset), "Keep...");
    EXPECT_EQ(texts.GetPresetText(preset_texts::add_dialog_name), "Save Preset"); // a number counts as absent
    EXPECT_EQ(texts.GetPresetText(preset_texts::file_extension), "presets");
    EXPECT_EQ(texts.GetPresetText(preset_texts::filter_file_extension), "");
    // With an empty localize function the default text comes back as it is stored, the key in
    // front of "=" included. With localize, as above, only "Save Preset" is left when there is no
    // translation.
    EXPECT_EQ(PresetTexts(dictionary_t(), {}).GetPresetText(preset_texts::add_dialog_name),
              "$$$/qirmirtkiv/UI_KivPresetAdapter/AddPresetDialogTitle=Save Preset");
    // The checks above are EXPECT and not ASSERT, so a failed one does not leave the test before
    // this line.
    qircore::config::Localizer::Set(before);
}

// Every model a test makes works on the same user file, so a second model shows what a later
// session would read from disk.
class PresetModelTest : public PresetTest {
protected:
    // The widget name does not come from the parameters and is set separately. Together with the
    // domain it gives the path in user_file(), so a test that passes "{}" has no domain and does
    // not use that path.
    PresetModel MakeModel(const std::string& parameters = "{domain: 'Filters'}",
                          resource_provider_t provider = {}) {
        preset_settings_t settings = ReadPresetSettings(dictionary_of(parameters));
        settings.widget_name = u"blur";
        return PresetModel(settings, &localize, provider);
    }
    fs::path user_file() const { return prefs("Tolvu/Filters/blur.presets"); }
    // Both arguments are pasted into dictionary text. The value has to be valid dictionary syntax,
    // and a single quote in the name would end the string early.
    static dictionary_t item(const std::string& name, const std::string& value) {
        return dictionary_of("{name: '" + name + "', value: " + value + "}");
    }
    // Gives the names in stored order, so comparisons also catch a preset that has moved.
    static std::vector<std::string> user_names(const PresetModel& model) {
        std::vector<std::string> names;
        for (const any_regular_t& entry : model.GetFirstUserItems())
            names.push_back(tolvu::get_value(entry.cast<dictionary_t>(), name_t("name")).cast<std::string>());
        return names;
    }
    // The fault is set through a free function and not on a model, so it would outlive the test.
    // Clearing it here also covers a test that an ASSERT ends early.
    ~PresetModelTest() override { implementation::SetFileReplaceFault({}); }
};

TEST_F(PresetModelTest, WithoutAUserFileTheUserCategoryIsEmptyAndTheFirstSaveMakesTheFile) {
    // Rebuild makes the folder but not the file. The user category then exists in memory alone,
    // with its id and no items, until the first save.
    PresetModel model = MakeModel();
    model.Rebuild();
    EXPECT_TRUE(fs::is_directory(prefs("Tolvu/Filters")));
    EXPECT_FALSE(fs::exists(user_file()));
    EXPECT_EQ(
        text_of(any_regular_t(model.GetUserPresets())),
        text_of(value_of("[{name: 'User Presets', category_id: @__user__presets__category__, items: []}]")));
    EXPECT_EQ(model.GetEntries().size(), 2u); // Custom and a separator

    model.StoreUserPreset(item("Soft", "{radius: 2}"));
    ASSERT_TRUE(model.SaveUserPresetFile());
    // The file has to hold exactly the text of the list in memory. No .bak is expected, as there
    // was no earlier file to keep.
    const array_t expected = array_of("[{name: 'User Presets', category_id: @__user__presets__category__, "
                                      "items: [{name: 'Soft', value: {radius: 2}}]}]");
    EXPECT_EQ(read_file(user_file()), PresetFileText(expected));
    EXPECT_FALSE(fs::exists(user_file().string() + ".bak"));
}

TEST_F(PresetModelTest, StoringANameThatExistsReplacesItInPlace) {
    PresetModel model = MakeModel();
    model.Rebuild();
    // The third call reuses the name "a": its value becomes {x: 3} and it stays in front of "b".
    model.StoreUserPreset(item("a", "{x: 1}"));
    model.StoreUserPreset(item("b", "{x: 2}"));
    model.StoreUserPreset(item("a", "{x: 3}"));
    EXPECT_EQ(user_names(model), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(text_of(model.GetFirstUserItems().front()), text_of(value_of("{name: 'a', value: {x: 3}}")));
    // The index counts within the user's items, not the popup's entries. After the first removal
    // one item is left at 0, so index 1 is out of range; it gives false and changes nothing.
    EXPECT_TRUE(model.RemoveUserPreset(0));
    EXPECT_FALSE(model.RemoveUserPreset(1));
    EXPECT_EQ(user_names(model), (std::vector<std::string>{"b"}));
}

TEST_F(PresetModelTest, DefaultPresetsComeFromTheResourceNamedAfterTheWidget) {
    int asked = 0;
    // Resource bytes count up to the first zero. The text after it is no valid list and would
    // spoil the result if it were parsed too.
    std::string bytes = "[{name: 'Defaults', items: [{name: 'd', value: {x: 1}}]}]";
    bytes.push_back('\0');
    bytes += "garbage after the zero";
    // The provider captures by reference, so the counter and the bytes are declared before the
    // model and outlive it.
    PresetModel model = MakeModel("{}", [&](name_t name) {
        ++asked;
        EXPECT_EQ(std::string(name.c_str()), "blur");
        return tolvu::vector<unsigned char>(bytes.begin(), bytes.end());
    });
    model.Rebuild();
    model.Rebuild();
    EXPECT_EQ(asked, 1); // kept once not empty
    EXPECT_EQ(text_of(any_regular_t(model.GetDefaultPresets())),
              text_of(value_of("[{name: 'Defaults', items: [{name: 'd', value: {x: 1}}]}]")));

    int failures = 0;
    // The return type is written out because the body only throws and would otherwise be deduced
    // as void. The exception must not leave Rebuild; the model goes on with an empty default list.
    PresetModel failing = MakeModel("{}", [&](name_t) -> tolvu::vector<unsigned char> {
        ++failures;
        throw std::runtime_error("no resource");
    });
    failing.Rebuild();
    failing.Rebuild();
    EXPECT_EQ(failures, 2); // asked again while empty
    EXPECT_TRUE(failing.GetDefaultPresets().empty());
    // A model without a provider gives an empty list too, with no exception.
    EXPECT_TRUE(MakeModel("{}").LoadDefaultResourcePresets().empty());
}

TEST_F(PresetModelTest, AFileThatDoesNotReadAsPresetsIsKeptBeforeItIsReplaced) {
    // A backup is due when writing the list back would lose something the file held. In the second
    // case the 5 is dropped on reading, so the file counts as damaged although "ok" can be read.
    // An empty file has nothing to keep.
    struct Case {
        const char* what;
        const char* content;
        bool backed_up;
    } cases[] = {
        {"not a preset list", "this is no list {", true},
        {"a list that lost entries", "[{name: 'User Presets', items: [{name: 'ok', value: {}}, 5]}]", true},
        {"a number", "5", true},
        {"a preset list", "[{name: 'User Presets', items: [{name: 'ok', value: {}}]}]", false},
        {"an empty file", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A backup left by the case before would make the check for its existence pass wrongly.
        // Removing a file that does not exist is no error.
        fs::remove(user_file().string() + ".bak");
        write_file(user_file(), c.content);
        PresetModel model = MakeModel();
        model.Rebuild();
        model.StoreUserPreset(item("new", "{x: 1}"));
        ASSERT_TRUE(model.SaveUserPresetFile());
        EXPECT_EQ(fs::exists(user_file().string() + ".bak"), c.backed_up);
        if (c.backed_up) EXPECT_EQ(read_file(user_file().string() + ".bak"), c.content);
        EXPECT_EQ(read_file(user_file()), PresetFileText(model.GetUserPresets()));
    }
}

TEST_F(PresetModelTest, AfterAFailedWriteTheListInMemoryStaysAndTheNextSaveHoldsEveryPreset) {
    // Starts from a file that reads as a good list, so its exact bytes can be compared after the
    // failed writes.
    write_file(user_file(),
               PresetFileText(array_of("[{name: 'User Presets', items: [{name: 'old', value: {}}]}]")));
    const std::string before = read_file(user_file());
    PresetModel model = MakeModel();
    model.Rebuild();

    // Only the rename is made to fail, the step at which new content would take the old file's
    // place. The user's file therefore has to keep its bytes.
    implementation::SetFileReplaceFault([](implementation::file_replace_step_t step) {
        return step == implementation::file_replace_step_t::rename;
    });
    model.StoreUserPreset(item("first", "{x: 1}"));
    EXPECT_FALSE(model.SaveUserPresetFile());
    EXPECT_TRUE(model.HasUnsavedUserPresets());
    model.Rebuild(); // does not read the file back over the change
    // A change made after the failure joins the unsaved one. Had either Rebuild read the file
    // again, only "old" and whatever was stored since would be left.
    model.StoreUserPreset(item("second", "{x: 2}"));
    EXPECT_FALSE(model.SaveUserPresetFile());
    model.Rebuild();
    EXPECT_EQ(user_names(model), (std::vector<std::string>{"old", "first", "second"}));
    EXPECT_EQ(read_file(user_file()), before);

    implementation::SetFileReplaceFault({});
    ASSERT_TRUE(model.SaveUserPresetFile());
    EXPECT_FALSE(model.HasUnsavedUserPresets());
    // Reads the file through a new model, because the first one would show its list from memory
    // whether or not the write had worked.
    PresetModel later = MakeModel();
    later.Rebuild();
    EXPECT_EQ(user_names(later), (std::vector<std::string>{"old", "first", "second"}));
}

TEST_F(PresetModelTest, AWidgetNameThatIsNoFileNameIsRefused) {
    // The settings are filled in by hand because MakeModel would set a valid widget name.
    preset_settings_t settings;
    settings.widget_name = u"../escape";
    PresetModel model(settings, &localize, {});
    // The same bad name is reported in two ways: Rebuild throws, while saving returns false. The
    // two paths checked afterwards are places where "../escape" could end up if it were joined to
    // a folder unchecked.
    EXPECT_THROW(model.Rebuild(), std::invalid_argument);
    EXPECT_FALSE(model.SaveUserPresetFile());
    EXPECT_FALSE(fs::exists(prefs("escape.presets")));
    EXPECT_FALSE(fs::exists(prefs("Tolvu/escape.presets")));
}

TEST_F(PresetModelTest, AdditionalPresetsRebuildOnlyWhenTheyChange) {
    PresetModel model = MakeModel();
    // Setting an empty list on a new model is no change, so no rebuild runs and even the user
    // category is missing.
    EXPECT_FALSE(model.SetAdditionalPresets(array_t()));
    EXPECT_TRUE(model.GetCategories().empty());
    const array_t additional = array_of("[{name: 'Host', items: [{name: 'h', value: {x: 1}}]}]");
    // The return value tells whether the list changed and was rebuilt. Passing equal content again
    // gives false.
    EXPECT_TRUE(model.SetAdditionalPresets(additional));
    EXPECT_EQ(model.GetCategories().size(), 3u); // Host, a separator, the user category
    EXPECT_FALSE(model.SetAdditionalPresets(additional));
}

TEST_F(PresetModelTest, TheSelectionFollowsTheDialogsValues) {
    write_file(user_file(),
               PresetFileText(array_of("[{name: 'User Presets', items: [{name: 'Soft', value: {r: "
                                       "2}}, {name: 'Hard', value: {r: 9}}]}]")));
    // Rebuild is not called here; selecting has to do it. The entries are then Custom 0, separator
    // 1, Soft 2, Hard 3, and the extra key "other" does not keep Hard from matching.
    PresetModel model = MakeModel();
    // The first display builds the list.
    EXPECT_EQ(model.SelectMatchingPreset(dictionary_of("{r: 9, other: 1}")), 3);
    EXPECT_FALSE(model.IsCustomShown());
    EXPECT_EQ(text_of(any_regular_t(model.GetSelectedEntry())),
              text_of(value_of("{name: 'Hard', value: {r: 9}}")));
    EXPECT_FALSE(model.IsDeleteDisabled());
    // No preset has r: 5. The model turns that into index 0, the Custom entry, where MatchPreset
    // itself would give -1.
    EXPECT_EQ(model.SelectMatchingPreset(dictionary_of("{r: 5}")), 0);
    EXPECT_TRUE(model.IsCustomShown());
    EXPECT_TRUE(model.IsDeleteDisabled());
    // The setter takes any index as it is. Until the next Rebuild the selected entry is simply
    // empty for an index past the end.
    model.SetSelectedIndex(40);
    EXPECT_TRUE(model.GetSelectedEntry().empty());
    model.Rebuild(); // an index past the entries goes back to Custom
    EXPECT_EQ(model.GetSelectedIndex(), 0);
}

TEST_F(PresetModelTest, DefaultPresetNamesAreThoseOfEveryCategoryNotFromTheUserList) {
    write_file(user_file(),
               PresetFileText(array_of("[{name: 'User Presets', items: [{name: 'mine', value: {}}]}]")));
    // This default category has the same name as the user's on purpose: presets are told apart by
    // the list they come from, not by the category's name.
    std::string bytes = "[{name: 'User Presets', items: [{name: 'looks like mine', value: {}}]}]";
    PresetModel model = MakeModel("{domain: 'Filters'}", [&](name_t) {
        return tolvu::vector<unsigned char>(bytes.begin(), bytes.end());
    });
    model.SetAdditionalPresets(
        array_of("[{name: 'Host', items: [{name: 'h1', value: {}}, {name: 'h2', value: {}}]}]"));
    // Names come in display order, the additional presets before the defaults, and "mine" from the
    // user's file must not be among them.
    model.CollectDefaultPresetNames();
    EXPECT_EQ(model.GetDefaultPresetNames(), (std::vector<std::string>{"h1", "h2", "looks like mine"}));
}

} // namespace
} // namespace presets_test
