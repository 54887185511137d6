// The preset binding: the collector and the applier of the model sheet's values, the cell of
// further presets, the cell the popup follows and whose invariants enable it, and the errors of
// binding keys that name no cell.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "factory/creators/PresetCreator.hpp"
#include "presets/preset_view_support.hpp"

namespace presets_test {
namespace {

using strings = std::vector<std::string>;

using PresetBinding = PresetViewTest;

TEST_F(PresetBinding, TheValuesAreThoseThatContributeToTheModelSheetsOutputs) {
    Build("");
    EXPECT_EQ(text_of(any_regular_t(qirmirtkiv::MakePresetValueDictionary(*sheet, dictionary_t()))),
              text_of(value_of("{value: {radius: 1, amount: 50, mode: @fast}}")));
    EXPECT_EQ(
        text_of(any_regular_t(qirmirtkiv::MakePresetValueDictionary(*sheet, dictionary_of("{radius: 1}")))),
        text_of(value_of("{value: {amount: 50, mode: @fast}}")));
}

TEST_F(PresetBinding, APresetSetsItsCellsAndRecalculatesOnce) {
    Build("");
    std::vector<std::string> results;
    const auto connection = sheet->monitor_cell_value(
        name_t("result"), [&](const any_regular_t& value) { results.push_back(text_of(value)); });
    results.clear();
    qirmirtkiv::ApplyPresetValueDictionary(*sheet, value_of("{radius: 4, amount: 10}"));
    EXPECT_EQ(results, strings{text_of(value_of("{radius: 4, amount: 10, mode: @fast}"))});

    // A cell the dialog does not have (a preset of an older dialog) is passed over, the others set.
    qirmirtkiv::ApplyPresetValueDictionary(*sheet, value_of("{gone: 1, radius: 6, result: 3}"));
    EXPECT_EQ(cell("radius"), "6");
    EXPECT_EQ(results.size(), 2u);
    // Anything but a dictionary changes nothing.
    qirmirtkiv::ApplyPresetValueDictionary(*sheet, value_of("[1, 2]"));
    EXPECT_EQ(results.size(), 2u);
    connection.disconnect();
}

TEST_F(PresetBinding, BindOfAnyValueBindsTheModelSheet) {
    WriteUserFile("[{name: 'User Presets', category_id: @__user__presets__category__, items: ["
                  "{name: 'a', value: {radius: 2, amount: 30}}]}]");
    Build("bind: true, bind_output: @result");
    choose("a");
    EXPECT_EQ(cell("radius"), "2");
    EXPECT_EQ(cell("amount"), "30");
    // Nothing to include in a saved preset: saving is refused; exporting has its values.
    EXPECT_FALSE(enabled("Save Preset..."));
    EXPECT_TRUE(enabled("Export Preset..."));
}

TEST_F(PresetBinding, FurtherPresetsRebuildTheListOnlyWhenTheyChange) {
    const std::string more = "[{name: 'More', items: [{name: 'x', value: {radius: 9}}]}]";
    Build("bind_additional: @more", "more: " + more + ";");
    EXPECT_EQ(items(), (strings{"Custom", "", "x", "", "Save Preset...", "Append Presets...",
                                "Delete Current Preset", "Export Preset..."}));
    // The user's file changes behind the view: an equal value of the cell reads nothing again.
    WriteUserFile("[{name: 'User Presets', category_id: @__user__presets__category__, items: ["
                  "{name: 'a', value: {radius: 2}}]}]");
    tolvu::sheet_t& layout = *root->GetKivViewHolder().GetLayoutSheet();
    qirmirtkiv::set_cell_and_update(layout, name_t("more"), value_of(more));
    EXPECT_EQ(items().size(), 8u);
    qirmirtkiv::set_cell_and_update(layout, name_t("more"),
                                    value_of("[{name: 'More', items: [{name: 'y', value: {radius: 8}}]}]"));
    EXPECT_EQ(items(), (strings{"Custom", "", "y", "", "a", "", "Save Preset...", "Append Presets...",
                                "Delete Current Preset", "Export Preset..."}));
}

TEST_F(PresetBinding, TheModelSheetsInvariantsEnableTheControl) {
    const std::string zero_radius =
        std::string(kBlurSheet).replace(std::string(kBlurSheet).find("radius : 1"), 10, "radius : 0");
    Build("bind: true, bind_output: @result", "", zero_radius);
    EXPECT_TRUE(composite->UI_IsDisabled()) << "disabled as soon as it is made";
    set("radius", "2");
    EXPECT_FALSE(composite->UI_IsDisabled());

    // A cell of the layout sheet: the invariants of the model sheet do not reach the control.
    Build("bind: true, bind_output: @shown", "shown: {radius: 0};", zero_radius);
    EXPECT_FALSE(composite->UI_IsDisabled());
    EXPECT_EQ(shown(), "Custom");
}

TEST_F(PresetBinding, KeysThatNameNoCell) {
    struct Case {
        const char* parameters;
        const char* layout_cells;
        const char* error;
    } cases[] = {
        {"bind_additional: 5", "", "bad_cast: double -> name_t:version_1:tolvu"},
        {"bind_output: 'result'", "", "bad_cast: string_t:version_1:tolvu -> name_t:version_1:tolvu"},
        {"bind_output: @nothing", "", "Attempt to monitor nonexistent cell: nothing"},
        {"bind_additional: @more", "more: 3;",
         "bad_cast: double -> vector:version_1:tolvu<any_regular_t:version_1:tolvu>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        std::string error;
        try {
            Build(c.parameters, c.layout_cells);
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error.substr(0, error.find('\n')), c.error);
    }
    // The widget's name names the user's file: a name that cannot is refused before anything is read.
    std::string error;
    try {
        Build("name: '../blur'");
    } catch (const std::exception& e) {
        error = e.what();
    }
    EXPECT_EQ(error.substr(0, error.find('\n')),
              "Preset: the widget name '../blur' cannot name a preset folder or file");
}

} // namespace
} // namespace presets_test
