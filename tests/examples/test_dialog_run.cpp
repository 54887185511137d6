// The dialog host as a user meets it: the sample dialog run with steps, its printed result, and the
// PNG it writes, checked where the layout put the controls.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_process.hpp"
#include "pennet/Image.hpp"

namespace {

namespace fs = std::filesystem;
using namespace host_process;

class dialog_run_host : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() / ("dialog_run_test." + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    run_result_t Run(std::vector<std::string> args, const std::string& dialog = "image_size") {
        args.insert(args.begin(), {std::string(EXAMPLE_DIALOGS) + "/" + dialog + ".mrt",
                                   std::string(EXAMPLE_DIALOGS) + "/" + dialog + ".kiv", "--fixed-font"});
        return run_program(DIALOG_RUN_PATH, folder, args);
    }
    static fs::path folder;
};
fs::path dialog_run_host::folder;

TEST_F(dialog_run_host, StepsReachTheSheetAndTheResultIsPrinted) {
    const run_result_t r = Run({"--steps", "set constrain false; click percent; click ok"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(first_line(r.out), "action: @ok");
    EXPECT_NE(r.out.find("    constrain: false,\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    unit: @percent,\n"), std::string::npos) << r.out;
}

TEST_F(dialog_run_host, CancelAndResetAndBadSteps) {
    const run_result_t cancel = Run({"--steps", "click percent; key escape"});
    EXPECT_EQ(cancel.status, 1);
    EXPECT_EQ(first_line(cancel.out), "action: @cancel");

    const run_result_t reset = Run({"--steps", "click percent; click reset; click ok"});
    EXPECT_EQ(reset.status, 0);
    EXPECT_NE(reset.out.find("    unit: @pixels,\n"), std::string::npos) << reset.out;

    const run_result_t unknown = Run({"--steps", "click nothing"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(first_line(unknown.err), "dialog_run: the dialog has no control 'nothing'");

    // A step the host does not know is a step error, as the README says (exit 2).
    const run_result_t usage = Run({"--steps", "jump"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(first_line(usage.err),
              "dialog_run: a step must be 'click ID', 'click ID X,Y', 'set ID VALUE', 'choose ID ITEM', "
              "'type ID TEXT', 'drag ID VALUE', 'drag ID X,Y X2,Y2', 'tab NAME', 'key NAME', "
              "'model VIEW CONTROLLER ELEMENTS' or 'file PATH', "
              "not 'jump'");

    const run_result_t inputs = Run({"{unit: @inches}", "--steps", "click ok"});
    EXPECT_NE(inputs.out.find("    unit: @inches,\n"), std::string::npos) << inputs.out;
}

TEST_F(dialog_run_host, AChoiceInAPopupReachesTheResult) {
    const run_result_t unchanged = Run({"--steps", "click ok"});
    EXPECT_EQ(unchanged.status, 0) << unchanged.err;
    EXPECT_NE(unchanged.out.find("    resample: @bicubic"), std::string::npos) << unchanged.out;

    const run_result_t chosen = Run({"--steps", "choose resample Nearest Neighbor; click ok"});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_NE(chosen.out.find("    resample: @nearest"), std::string::npos) << chosen.out;

    // The sheet's value shows in the popup: a reset puts it back, and inputs choose the entry.
    const run_result_t reset = Run({"--steps", "choose resample Bilinear; click reset; click ok"});
    EXPECT_NE(reset.out.find("    resample: @bicubic"), std::string::npos) << reset.out;
    const run_result_t inputs = Run({"{resample: @bilinear}", "--steps", "click ok"});
    EXPECT_NE(inputs.out.find("    resample: @bilinear"), std::string::npos) << inputs.out;

    const struct {
        const char* steps;
        const char* error;
    } bad[] = {
        {"choose resample Lanczos", "dialog_run: popup 'resample' has no item 'Lanczos'"},
        {"choose constrain On", "dialog_run: control 'constrain' is no popup; click or set it instead"},
        {"choose nothing Bicubic", "dialog_run: the dialog has no control 'nothing'"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.steps);
        const run_result_t r = Run({"--steps", b.steps});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(first_line(r.err), b.error);
    }
    const run_result_t usage = Run({"--steps", "choose resample"});
    EXPECT_EQ(usage.status, 2) << "a choice names its item";
}

// The page-setup dialog: a text edit, a popup and number edits with units on one page of a tab
// group, a number edit with a stepper on the other.
TEST_F(dialog_run_host, TypedTextAndNumbersReachTheirCells) {
    // The width is held in inches and typed in millimetres: 254 mm are 10 inches.
    const run_result_t r =
        Run({"--steps", "type title Annual report; choose orientation Landscape; type width 254; "
                        "key return; tab Copies; type copies 3; click ok"},
            "page_setup");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "action: @ok\n"
                     "result: {\n"
                     "    copies: 3,\n"
                     "    height: 11,\n"
                     "    orientation: @landscape,\n"
                     "    title: \"Annual report\",\n"
                     "    width: 10\n"
                     "}\n"
                     "contributing: {\n"
                     "    copies: 3,\n"
                     "    orientation: @landscape,\n"
                     "    title: \"Annual report\",\n"
                     "    width: 10\n"
                     "}\n"
                     "layout_state: {\n"
                     "    page: @printing\n"
                     "}\n");

    const run_result_t limited =
        Run({"--steps", "tab Copies; type copies 250; key return; click ok"}, "page_setup");
    EXPECT_NE(limited.out.find("    copies: 99,\n"), std::string::npos) << "kept in the field's range";

    // The copies field is on the page behind: it takes no typing until its tab is in front.
    const run_result_t behind = Run({"--steps", "type copies 3"}, "page_setup");
    EXPECT_EQ(behind.status, 2);
    EXPECT_EQ(first_line(behind.err), "dialog_run: control 'copies' does not take the keyboard focus");

    const run_result_t untypable = Run({"--steps", "type ok 1"}, "page_setup");
    EXPECT_EQ(untypable.status, 2);
    EXPECT_EQ(first_line(untypable.err), "dialog_run: control 'ok' takes no typing; click it instead");
}

TEST_F(dialog_run_host, ThePictureShowsTheControlsWhereTheLayoutPutThem) {
    const fs::path png = folder / "dialog.png";
    const run_result_t r = Run({"--steps", "set constrain false", "--png", png.string()});
    ASSERT_EQ(r.status, 1) << r.err; // no action: closed by the end of the steps
    const std::string bytes = read_all(png);
    const auto image = qirui::pennet::MakeImageFromPNG(bytes.data(), bytes.size());
    ASSERT_TRUE(image);
    // The dialog's margin is 15 at the top and 10 at the left. The controls of the first column line
    // up after the label column that the popup's label "Resample:" (9 characters of 6 pixels) makes,
    // so the checkbox's 13-pixel box starts right of it: its frame is the first pixel of its row
    // darker than the dialog's face, its inside light (unchecked: no mark).
    const auto face = qirui::pennet::ReadPixel(*image, 5, 5);
    int x = 10;
    while (x < 200 && qirui::pennet::ReadPixel(*image, x, 20).red >= face.red) ++x;
    EXPECT_GT(x, 10 + 9 * 6);
    ASSERT_LT(x, 200);
    const auto frame = qirui::pennet::ReadPixel(*image, x, 20);
    const auto inside = qirui::pennet::ReadPixel(*image, x + 6, 21);
    EXPECT_GT(inside.red, frame.red);
}

// The export dialog: a tab group of two panels, a group, toggle buttons and an optional panel that a
// disclosure triangle shows.
TEST_F(dialog_run_host, TabsAndTheOptionalPanelOfTheExportDialog) {
    const run_result_t all =
        Run({"--steps", "tab Metadata; set copyright true; click location; click keep_gps; click ok"},
            "export_options");
    EXPECT_EQ(all.status, 0) << all.err;
    for (const char* line : {"    page: @metadata,\n", "    copyright: true,\n", "    location: true,\n",
                             "    keep_gps: true,\n"})
        EXPECT_NE(all.out.find(line), std::string::npos) << line << all.out;

    // The optional panel is hidden until the triangle opens: its checkbox takes no click.
    const run_result_t hidden = Run({"--steps", "tab Metadata; click keep_gps; click ok"}, "export_options");
    EXPECT_NE(hidden.out.find("    keep_gps: false,\n"), std::string::npos) << hidden.out;

    // Back to the first tab, whose controls take the clicks again.
    const run_result_t back = Run(
        {"--steps", "tab Metadata; tab Format; click jpeg; set smaller true; click ok"}, "export_options");
    for (const char* line : {"    page: @format,\n", "    format: @jpeg,\n", "    smaller: true\n"})
        EXPECT_NE(back.out.find(line), std::string::npos) << line << back.out;

    const run_result_t missing = Run({"--steps", "tab Nowhere"}, "export_options");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(first_line(missing.err), "dialog_run: the dialog has no tab 'Nowhere'");
}

TEST_F(dialog_run_host, ThePictureShowsTheTabInFront) {
    const fs::path png = folder / "export.png";
    const run_result_t r = Run({"--steps", "tab Metadata", "--png", png.string()}, "export_options");
    ASSERT_EQ(r.status, 1) << r.err;
    const std::string bytes = read_all(png);
    const auto image = qirui::pennet::MakeImageFromPNG(bytes.data(), bytes.size());
    ASSERT_TRUE(image);
    // The tabs start at the dialog's margin (10, 15): "Format" is 56 wide, "Metadata" 68. The front
    // tab has the light face, the other the pressed one; both are read left of their titles.
    const auto format = qirui::pennet::ReadPixel(*image, 14, 17);
    const auto metadata = qirui::pennet::ReadPixel(*image, 70, 17);
    EXPECT_GT(metadata.red, format.red);
}

// The shopping list: a list of editable rows, each a sub-layout with its own cells, over the host's
// model. The user adds an item with "Add", then ticks the item of row 2 in its row.
TEST_F(dialog_run_host, AListOfEditableRowsEditsTheHostsModel) {
    const run_result_t r = Run({"--steps", "model items_view items_controller [{name: 'Milk', done: false}, "
                                           "{name: 'Bread', done: false}, {name: 'Eggs', done: true}]; "
                                           "click add; set items/2/done true; click ok"},
                               "shopping_list");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string elements = r.out.substr(r.out.find("elements: "));
    EXPECT_EQ(elements, "elements: [ {\n"
                        "    done: false,\n    name: \"Milk\"\n}, {\n"
                        "    done: true,\n    name: \"Bread\"\n}, {\n"
                        "    done: true,\n    name: \"Eggs\"\n}, {\n"
                        "    done: false,\n    name: \"New item\"\n} ]\n");

    const run_result_t no_row = Run(
        {"--steps", "model items_view items_controller [{name: 'Milk', done: false}]; set items/2/done true"},
        "shopping_list");
    EXPECT_EQ(no_row.status, 2);
    EXPECT_EQ(first_line(no_row.err), "dialog_run: the list 'items' has no row 2");
}

// The drop-shadow dialog: a slider in steps of 5, a combo slider that sends only finished changes,
// and an edit number with two units and a slider, its cell in inches.
TEST_F(dialog_run_host, ADraggedSliderSendsWhatTheViewRoundsItTo) {
    // 62 on a slider in steps of 5 is 60, and the relate clause makes the transparency 40; 36 points
    // are half an inch, and Return ends the typing (the dialog stays open for the click).
    const run_result_t r =
        Run({"--steps", "drag opacity 62; choose distance pt; type distance 36; key return; click ok"},
            "drop_shadow");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "action: @ok\n"
                     "result: {\n"
                     "    distance: 0.5000000000000000,\n"
                     "    distance_unit: 1,\n"
                     "    opacity: 60,\n"
                     "    transparency: 40\n"
                     "}\n"
                     "contributing: {\n"
                     "    distance: 0.5000000000000000,\n"
                     "    distance_unit: 1,\n"
                     "    opacity: 60\n"
                     "}\n"
                     "layout_state: { }\n");

    // The combo slider's drag ends as a finished change; the edit number's slider is its part.
    const run_result_t parts =
        Run({"--steps", "drag transparency 30; drag distance 0.25; click ok"}, "drop_shadow");
    EXPECT_EQ(parts.status, 0) << parts.err;
    EXPECT_NE(parts.out.find("    opacity: 70,\n"), std::string::npos) << parts.out;
    EXPECT_NE(parts.out.find("    distance: 0.25"), std::string::npos) << parts.out;

    const struct {
        const char* steps;
        const char* error;
    } bad[] = {
        {"drag ok 5", "dialog_run: control 'ok' has no slider; click or set it instead"},
        {"drag opacity 'high'", "dialog_run: a slider is dragged to a number, not 'high'"},
        {"drag nothing 5", "dialog_run: the dialog has no control 'nothing'"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.steps);
        const run_result_t failed = Run({"--steps", b.steps}, "drop_shadow");
        EXPECT_EQ(failed.status, 2);
        EXPECT_EQ(first_line(failed.err), b.error);
    }
    EXPECT_EQ(Run({"--steps", "drag opacity"}, "drop_shadow").status, 2) << "a drag names its value";
}

} // namespace
