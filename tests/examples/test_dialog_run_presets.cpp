// The sharpen dialog's presets across runs of the dialog host, as a user keeps them: one run saves
// a preset through the generated save dialog, a later run (a new process over the same preferences
// folder) finds it in the popup and applies it, another deletes it through the delete dialog; the
// message boxes and file dialogs that the commands open are answered by steps. Every run keeps its
// presets in a temporary preferences folder ($XDG_CONFIG_HOME), never the user's own.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_process.hpp"

namespace {

namespace fs = std::filesystem;
using namespace host_process;

class dialog_run_presets : public ::testing::Test {
protected:
    dialog_run_presets() {
        folder = fs::temp_directory_path() / ("dialog_run_presets." + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const char* before = std::getenv("XDG_CONFIG_HOME");
        if (before) previous = before;
        had_previous = before != nullptr;
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    }
    ~dialog_run_presets() override {
        if (had_previous)
            ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(folder);
    }

    run_result_t Run(const std::string& steps, std::vector<std::string> more = {}) {
        std::vector<std::string> args{std::string(EXAMPLE_DIALOGS) + "/sharpen.mrt",
                                      std::string(EXAMPLE_DIALOGS) + "/sharpen.kiv", "--fixed-font",
                                      "--steps", steps};
        args.insert(args.end(), more.begin(), more.end());
        return run_program(DIALOG_RUN_PATH, folder, args);
    }
    std::string user_file(const std::string& preferences = "config") const {
        return read_all(folder / preferences / "Tolvu/Filters/sharpen.presets");
    }

    fs::path folder;
    std::string previous;
    bool had_previous = false;
};

const char* const save_sharp_edges =
    "type amount 180; key tab; choose preset Save Preset...; "
    "type 'Name:' Sharp edges; set 'Blur removed' false; click 'OK'; click ok";

const char* const sharp_edges_file = "[ {\n"
                                     "\tcategory_id: @__user__presets__category__,\n"
                                     "\titems: [ {\n"
                                     "\t\tname: \"Sharp edges\",\n"
                                     "\t\tvalue: {\n"
                                     "\t\t\tamount: 180,\n"
                                     "\t\t\tradius: 1,\n"
                                     "\t\t\tthreshold: 0\n"
                                     "\t\t}\n"
                                     "\t} ],\n"
                                     "\tname: \"User Presets\"\n"
                                     "} ]";

const char* const no_user_preset = "[ {\n"
                                   "\tcategory_id: @__user__presets__category__,\n"
                                   "\titems: [ ],\n"
                                   "\tname: \"User Presets\"\n"
                                   "} ]";

TEST_F(dialog_run_presets, APresetSavedInOneRunIsAppliedInTheNextAndDeletedInAThird) {
    const run_result_t saved = Run(save_sharp_edges);
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(first_line(saved.out), "action: @ok");
    EXPECT_EQ(user_file(), sharp_edges_file);

    // A new process over the same folder: the popup offers the preset, and choosing it sets the cells.
    const run_result_t applied = Run("choose preset Sharp edges; click ok");
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(applied.out.substr(0, applied.out.find("contributing")), "action: @ok\n"
                                                                       "result: {\n"
                                                                       "    accurate: false,\n"
                                                                       "    amount: 180,\n"
                                                                       "    radius: 1,\n"
                                                                       "    remove: @gaussian,\n"
                                                                       "    threshold: 0\n"
                                                                       "}\n");

    const run_result_t deleted =
        Run("choose preset Delete User Preset...; choose 'Preset:' Sharp edges; click 'OK'; click ok");
    ASSERT_EQ(deleted.status, 0) << deleted.err;
    EXPECT_EQ(user_file(), no_user_preset);
    const run_result_t gone = Run("choose preset Sharp edges");
    EXPECT_EQ(gone.status, 2);
    EXPECT_EQ(first_line(gone.err), "dialog_run: popup 'preset' has no item 'Sharp edges'");
}

TEST_F(dialog_run_presets, StepsAnswerTheBoxesAndFileDialogsOfTheCommands) {
    ASSERT_EQ(Run(save_sharp_edges).status, 0);
    // Saving under the same name asks first: the answer replaces the preset.
    const run_result_t replaced = Run("type radius 3; key tab; answer Replace; choose preset Save Preset...; "
                                      "type 'Name:' Sharp edges; click 'OK'; click ok");
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_NE(replaced.out.find("message box: Preset already exists: Preset 'Sharp edges' already exists. Do "
                                "you want to replace it?\n"),
              std::string::npos)
        << replaced.out;
    EXPECT_NE(user_file().find("\t\t\tradius: 3,\n"), std::string::npos) << user_file();

    // Exported to a file the file dialog names (the exported copy takes the file's name), deleted, and
    // appended again from that file.
    const run_result_t exported =
        Run("choose preset Sharp edges; file exported.presets; choose preset Export Preset...; click ok");
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(read_all(folder / "exported.presets").find("name: \"exported\""), std::string::npos);
    ASSERT_EQ(
        Run("choose preset Delete User Preset...; choose 'Preset:' Sharp edges; click 'OK'; click ok").status,
        0);
    EXPECT_EQ(user_file(), no_user_preset);
    const run_result_t appended =
        Run("file exported.presets; choose preset Append Presets...; choose preset exported; click ok");
    ASSERT_EQ(appended.status, 0) << appended.err;
    EXPECT_NE(appended.out.find("    radius: 3,\n"), std::string::npos) << appended.out;
    EXPECT_NE(user_file().find("\t\tname: \"exported\",\n"), std::string::npos) << user_file();

    // A file that holds no presets: the error box, and nothing appended.
    const run_result_t bad = Run("file sharpen.txt; choose preset Append Presets...; click ok");
    ASSERT_EQ(bad.status, 0) << bad.err;
    EXPECT_NE(
        bad.out.find(
            "message box: Error loading the preset: Preset file failed to load, no presets appended.\n"),
        std::string::npos)
        << bad.out;
}

TEST_F(dialog_run_presets, ThePreferencesFolderOfTheRunsOwn) {
    const run_result_t saved = Run(save_sharp_edges, {"--preferences", "mine"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(user_file("mine"), sharp_edges_file);
    EXPECT_FALSE(fs::exists(folder / "config/Tolvu/Filters/sharpen.presets"));
}

TEST_F(dialog_run_presets, StepsThatNameNoControlOrNothingToAnswer) {
    const struct {
        const char* steps;
        const char* error;
    } bad[] = {
        {"click 'Sharpen it'", "dialog_run: the dialog shows no 'Sharpen it'"},
        {"choose preset Save Preset...; click 'Include in Preset'",
         "dialog_run: the label 'Include in Preset' stands before no control"},
        {"answer", "dialog_run: a step must be 'click ID', 'click ID X,Y', 'set ID VALUE', 'choose ID ITEM', "
                   "'type ID TEXT', 'drag ID VALUE', 'drag ID X,Y X2,Y2', 'tab NAME', 'key NAME', "
                   "'model VIEW CONTROLLER ELEMENTS', 'answer BUTTON' or 'file PATH', not 'answer'"},
        // The save dialog takes the steps after the one that opened it; once it is gone, the rest go
        // to the sharpen dialog, and after that one has closed there is nothing left to take them.
        {"choose preset Save Preset...; key escape; click ok; click cancel",
         "dialog_run: step 'click cancel' comes after the dialog closed (at step 'click ok')"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.steps);
        const run_result_t r = Run(b.steps);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(first_line(r.err), b.error);
    }
    EXPECT_FALSE(fs::exists(folder / "config/Tolvu/Filters/sharpen.presets")) << "nothing was saved";
}

} // namespace
