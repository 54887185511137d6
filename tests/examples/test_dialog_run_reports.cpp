// The dialog host's reports and step rules: steps after the dialog closed and steps on disabled
// controls are refused, a change that fails in the sheet is reported with its cell and line and
// fails the run, every report names the files the user gave with the line and column they have
// there, and values and limits are told in words.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_process.hpp"

namespace {

namespace fs = std::filesystem;
using namespace host_process;

// A dialog whose label fails to compute once "flag" is off.
const char* const kFailingSheet = R"(sheet failing
{
interface:
    flag : true;
output:
    label  <== flag ? "on" : 1 + "x";
    result <== { flag: flag, label: label };
}
)";

const char* const kFailingLayout = R"(layout failing
{
    view dialog(name: "Failing")
    {
        checkbox(name: "Flag", bind: @flag, identifier: "flag");
        button(name: "OK", action: @ok, bind: @result, default: true, identifier: "ok");
    }
}
)";

// Cells that contribute to no output: their controls are disabled.
const char* const kDisabledSheet = R"(sheet disabled
{
interface:
    used : true;
    idle : false;
    word : "";
    pick : @a;
    level : 5;
    distance : 1;
output:
    range <== { min_value: 0, max_value: 10 };
    result <== { used: used };
}
)";

// The controls cover the verbs a step can use: click and set on a checkbox, type on a field,
// choose on a popup, drag on a slider. Distance has a number field with a slider of its own, so it
// takes both type and drag. Used is the one cell that reaches result, which keeps its checkbox
// enabled.
const char* const kDisabledLayout = R"(layout disabled
{
    view dialog(name: "Disabled")
    {
        checkbox(name: "Used", bind: @used, identifier: "used");
        checkbox(name: "Idle", bind: @idle, identifier: "idle");
        edit_text(name: "Word", bind: @word, identifier: "word");
        popup(name: "Pick", bind: @pick, identifier: "pick", items: [{name: "A", value: @a}, {name: "B", value: @b}]);
        slider(name: "Level", bind: @level, identifier: "level");
        edit_number(name: "Distance", bind: @distance, use_slider: true, min_max_filter: @range,
                    identifier: "distance");
        button(name: "OK", action: @ok, bind: @result, default: true, identifier: "ok");
    }
}
)";

// One folder serves all tests of the suite, and what a test writes stays there until the suite
// ends. A new test must pick file names of its own: rewriting failing.mrt, for example, would
// change what later tests run on.
class dialog_run_reports : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps two test runs at the same time out of each other's folder. A folder
        // left by an earlier process with the same id is removed first, so that no old file slips
        // into a run.
        folder = fs::temp_directory_path() / ("dialog_run_reports." + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        write_file(folder / "failing.mrt", kFailingSheet);
        write_file(folder / "failing.kiv", kFailingLayout);
        write_file(folder / "disabled.mrt", kDisabledSheet);
        write_file(folder / "disabled.kiv", kDisabledLayout);
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    // Runs dialog_run in the folder on files named from there, as a user would.
    static run_result_t Run(std::vector<std::string> args) {
        // The arguments are taken by value, so the option goes onto a copy and the caller's list
        // stays as it was. Each run gets it, including the one whose report is checked down to the
        // pixel width.
        args.push_back("--fixed-font");
        return run_program(DIALOG_RUN_PATH, folder, args);
    }
    // The path is used both by the child process working in the test folder and by copy_file in
    // the test process, so EXAMPLE_DIALOGS has to be absolute.
    static std::string Sample(const std::string& name) { return std::string(EXAMPLE_DIALOGS) + "/" + name; }

    static fs::path folder;
};
fs::path dialog_run_reports::folder;

// The error names the closing step and the first step behind it. In the first case click cancel
// closes the dialog, so set constrain false is reported and not the click ok that follows. The
// last case has no space after its semicolon and must split the same way.
TEST_F(dialog_run_reports, StepsAfterTheDialogClosedAreAnError) {
    const struct {
        const char* steps;
        const char* error;
    } cases[] = {
        {"click cancel; set constrain false; click ok",
         "dialog_run: step 'set constrain false' comes after the dialog closed (at step 'click cancel')"},
        {"key escape; click ok",
         "dialog_run: step 'click ok' comes after the dialog closed (at step 'key escape')"},
        {"click ok;click percent",
         "dialog_run: step 'click percent' comes after the dialog closed (at step 'click ok')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const run_result_t r = Run({Sample("image_size.mrt"), Sample("image_size.kiv"), "--steps", c.steps});
        EXPECT_EQ(r.status, 2);
        // In the last case click ok has already ended the dialog with a result, yet the refused
        // step must keep that result from being printed.
        EXPECT_EQ(r.out, "") << "no result is printed";
        EXPECT_EQ(first_line(r.err), c.error);
    }
    // The reset action leaves the dialog open: the steps after it still count.
    const run_result_t reset = Run({Sample("image_size.mrt"), Sample("image_size.kiv"), "--steps",
                                    "click reset; set constrain false; click ok"});
    EXPECT_EQ(reset.status, 0) << reset.err;
    EXPECT_NE(reset.out.find("    constrain: false,\n"), std::string::npos) << reset.out;
}

// Whatever the verb, the refusal reads the same and names the control by its identifier.
TEST_F(dialog_run_reports, StepsOnDisabledControlsAreRefusedForEveryVerb) {
    const struct {
        const char* steps;
        const char* error;
    } cases[] = {
        {"click idle", "dialog_run: control 'idle' is disabled"},
        {"set idle true", "dialog_run: control 'idle' is disabled"},
        {"type word hello", "dialog_run: control 'word' is disabled"},
        {"choose pick B", "dialog_run: control 'pick' is disabled"},
        {"drag level 3", "dialog_run: control 'level' is disabled"},
        {"drag distance 3", "dialog_run: control 'distance' is disabled"},
        {"type distance 3", "dialog_run: control 'distance' is disabled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const run_result_t r = Run({"disabled.mrt", "disabled.kiv", "--steps", c.steps});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(first_line(r.err), c.error);
    }
    const run_result_t enabled = Run({"disabled.mrt", "disabled.kiv", "--steps", "set used false; click ok"});
    EXPECT_EQ(enabled.status, 0) << enabled.err;
    EXPECT_NE(enabled.out.find("    used: false\n"), std::string::npos) << enabled.out;
}

// With flag on, the sheet takes the "on" branch and 1 + "x" is not evaluated, so the dialog opens
// without trouble. Setting flag to false makes the sum run and the cast of "x" to a number fail.
// The dialog still goes on to click ok and prints its action, but the exit status tells of the
// failure.
TEST_F(dialog_run_reports, AChangeThatFailsInTheSheetNamesTheCellAndTheLineAndFailsTheRun) {
    const run_result_t r = Run({"failing.mrt", "failing.kiv", "--steps", "set flag false; click ok"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(first_line(r.out), "action: @ok") << "the dialog ran to its end";
    // The two places agree although their numbers differ. Column 16 counts from one in the file's
    // line with its four leading spaces, while char 11 counts from zero in the printed line, which
    // has lost them: 4 + 11 + 1 = 16.
    EXPECT_EQ(r.err, "qirmirtkiv: while setting cell flag: bad_cast: string_t:version_1:tolvu -> double\n"
                     "File: failing.mrt:6:16\n"
                     "Line 00006: label  <== flag ? \"on\" : 1 + \"x\";\n"
                     "char 00011: label  <== ^^^\n");

    // The same files without the change exit with 0, which ties the failure to the set step and
    // not to the sheet as loaded.
    const run_result_t fine = Run({"failing.mrt", "failing.kiv", "--steps", "click ok"});
    EXPECT_EQ(fine.status, 0) << fine.err;
}

// The cases fail at different points: the sheet's syntax, a binding, a view parameter, inputs as
// text and inputs from a file. In parameter.kiv checkbox stands behind six spaces and the 11
// characters of "column() { ", so its column is 18. Inputs given as text have no file and go by
// the name inputs.
TEST_F(dialog_run_reports, ReportsNameTheFilesTheUserGaveWithTheirLinesAndColumns) {
    write_file(folder / "comments.mrt", "/* first */\n/* second */\nsheet s { interface: a: 1; }\n");
    write_file(folder / "binding.kiv",
               "layout l\n{\n    view dialog(name: \"x\") {\n        checkbox(name: \"c\", "
               "bind: @nothing);\n    }\n}\n");
    write_file(
        folder / "parameter.kiv",
        "layout l {\n    view dialog(name: \"x\") {\n      column() { checkbox(name: missing_cell); }\n"
        "    }\n}\n");
    write_file(folder / "inputs.txt", "{\n    flag: \"yes\"\n}\n");
    const struct {
        std::vector<std::string> args;
        const char* report;
    } cases[] = {
        {{"comments.mrt", "failing.kiv"},
         "dialog_run: Expected \"eof\", Found \"lead_comment\"\n"
         "File: comments.mrt:2:1\n"
         "Line 00002: /* second */\n"
         "char 00000: ^^^\n"},
        {{"failing.mrt", "binding.kiv"},
         "dialog_run: Attempt to monitor nonexistent cell: nothing\n"
         "File: binding.kiv:4:9\n"
         "Line 00004: checkbox(name: \"c\", bind: @nothing);\n"
         "char 00000: ^^^\n"},
        {{"failing.mrt", "parameter.kiv"},
         "dialog_run: variable missing_cell not found.\n"
         "File: parameter.kiv:3:18\n"
         "Line 00003: column() { checkbox(name: missing_cell); }\n"
         "char 00011: column() { ^^^\n"},
        {{"failing.mrt", "failing.kiv", "{flag: 'yes'}"},
         "dialog_run: The input for flag is a string; the cell holds a boolean.\n"
         "File: inputs:1:2\n"
         "Line 00001: {flag: 'yes'}\n"
         "char 00001: {^^^\n"},
        {{"failing.mrt", "failing.kiv", "--inputs", "inputs.txt"},
         "dialog_run: The input for flag is a string; the cell holds a boolean.\n"
         "File: inputs.txt:2:5\n"
         "Line 00002: flag: \"yes\"\n"
         "char 00000: ^^^\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const run_result_t r = Run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.report);
    }
}

// A copy of the brush sample gets a nested layout with a binding that fails. The report must lead
// to both places: the line inside brush_options.kiv and the spot in brush.kiv.
TEST_F(dialog_run_reports, ANestedLayoutIsNamedByItsOwnFile) {
    const fs::path brush = folder / "brush";
    fs::create_directories(brush);
    for (const char* name : {"brush.mrt", "brush.kiv"})
        fs::copy_file(Sample(name), brush / name, fs::copy_options::overwrite_existing);
    write_file(brush / "brush_options.kiv", "layout brush_options\n{\n    view subview()\n    {\n        "
                                            "checkbox(name: \"Soft\", bind: @nothing);\n"
                                            "    }\n}\n");
    const run_result_t r = Run({"brush/brush.mrt", "brush/brush.kiv"});
    EXPECT_EQ(r.status, 2);
    const std::string nested =
        "File: brush_options.kiv\nLine 00005: checkbox(name: \"Soft\", bind: @nothing);\n";
    EXPECT_NE(r.err.find(nested), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("File: brush/brush.kiv:16:13\nLine 00016: popup_window("), std::string::npos)
        << r.err;
}

TEST_F(dialog_run_reports, LimitsAreToldWithTheSizeAndTheLimit) {
    std::string inputs = "sheet many\n{\ninput:\n";
    // The loop makes c0 to c1024, which is 1025 cells, one more than the limit. Counting from zero
    // is why the report calls c1024 cell 1025.
    for (int i = 0; i != 1025; ++i) inputs += "    c" + std::to_string(i) + ": " + std::to_string(i) + ";\n";
    write_file(folder / "many.mrt", inputs + "}\n");
    const run_result_t many = Run({"many.mrt", "failing.kiv"});
    EXPECT_EQ(many.status, 2);
    EXPECT_EQ(many.err,
              "dialog_run: invalid bitset<N> position: input and interface cells must be among the first "
              "1024 cells of a sheet, and c1024 would be cell 1025.\n");

    write_file(
        folder / "wide.kiv",
        "layout wide { view dialog(name: \"Wide\") { static_text(name: \"x\", characters: 6000); } }\n");
    // The width alone breaks the limit: 72021 is above 32767, while the height of 50 is well
    // within it.
    const run_result_t wide = Run({"failing.mrt", "wide.kiv", "--png", "wide.png"});
    EXPECT_EQ(wide.status, 2);
    EXPECT_EQ(wide.err,
              "dialog_run: pennet: surface size out of range: 72021 x 50 pixels (at most 32767 on a side)\n");
}

TEST_F(dialog_run_reports, ValuesAndModelErrorsAreToldWithoutTypeNames) {
    const std::string sheet = Sample("shopping_list.mrt"), layout = Sample("shopping_list.kiv");
    const run_result_t r =
        Run({sheet, layout, "--steps",
             "model items_view items_controller [{name: 'Milk', done: false}]; click add; click ok"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Type names have the form string_t:version_1:tolvu, so an output without version_ shows that
    // none was printed.
    EXPECT_EQ(r.out.find("version_"), std::string::npos) << r.out;
    // The list's last command names the new row by its element.
    EXPECT_NE(r.out.find("        command: @extend,\n        key: {\n            done: false,\n"
                         "            name: \"New item\"\n        },\n"),
              std::string::npos)
        << r.out;

    // Elements are counted from one in the message: in the second case the 7 is element 2.
    const struct {
        const char* elements;
        const char* error;
    } cases[] = {
        {"{a: 1}", "the elements are an array of dictionaries, and {a: 1} is a dictionary"},
        {"[{name: 'Milk'}, 7]", "element 2 is a number, not a dictionary"},
        {"[oops", "the elements are an array of dictionaries, and [oops is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elements);
        // The report repeats the step as given, so the same string serves as the argument and as
        // part of the expected line.
        const std::string step = std::string("model items_view items_controller ") + c.elements;
        const run_result_t bad = Run({sheet, layout, "--steps", step});
        EXPECT_EQ(bad.status, 2);
        EXPECT_EQ(first_line(bad.err), "dialog_run: step '" + step + "': " + c.error);
    }
}

} // namespace
