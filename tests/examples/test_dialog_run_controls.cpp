// The dialog host on the brush dialog: a list set to one of its rows, a popup window whose nested
// view (a layout beside the dialog's) sets a cell of the dialog, and the picture it writes; and on
// the curves dialog: a curve point dragged, a reference point and a mode clicked at their points; and
// on the brush-tip panel: the tip dragged, the colours swapped and a file picker answered by a step.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_process.hpp"
#include "pennet/Image.hpp"

namespace {

namespace fs = std::filesystem;
using namespace host_process;

class dialog_run_controls : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() / ("dialog_run_controls." + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    run_result_t Run(std::vector<std::string> args) {
        args.insert(args.begin(), {std::string(EXAMPLE_DIALOGS) + "/brush.mrt",
                                   std::string(EXAMPLE_DIALOGS) + "/brush.kiv", "--fixed-font"});
        return run_program(DIALOG_RUN_PATH, folder, args);
    }
    static fs::path folder;
};
fs::path dialog_run_controls::folder;

TEST_F(dialog_run_controls, TheListAndThePopupWindowReachTheSheet) {
    const run_result_t r = Run({"--steps", "set shape 'Flat'; click options; click soft; click ok"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(first_line(r.out), "action: @ok");
    EXPECT_NE(r.out.find("    shape: @flat,\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    soft: true\n"), std::string::npos) << "set inside the popup's nested view\n"
                                                                 << r.out;
    EXPECT_NE(r.out.find("    hardness: 30,\n"), std::string::npos) << r.out;
}

TEST_F(dialog_run_controls, StepsThatNameNoRowOrAClosedPopupFail) {
    const run_result_t row = Run({"--steps", "set shape 'Oval'"});
    EXPECT_EQ(row.status, 2);
    EXPECT_EQ(first_line(row.err), "dialog_run: list 'shape' has no row 'Oval'");
    const run_result_t number = Run({"--steps", "set shape 3"});
    EXPECT_EQ(first_line(number.err), "dialog_run: a list is set to the text of a row, not 3");
    const run_result_t closed = Run({"--steps", "click soft"});
    EXPECT_EQ(closed.status, 2) << "the popup's controls are on the screen only while it is open";
    EXPECT_EQ(first_line(closed.err), "dialog_run: the dialog has no control 'soft'");
}

TEST_F(dialog_run_controls, ThePictureShowsTheChosenRow) {
    const fs::path png = folder / "brush.png";
    const run_result_t r = Run({"--steps", "set shape 'Square'", "--png", png.string()});
    ASSERT_EQ(r.status, 1) << r.err;
    const std::string bytes = read_all(png);
    const auto image = qirui::pennet::MakeImageFromPNG(bytes.data(), bytes.size());
    ASSERT_TRUE(image);
    // The list starts 15 below the dialog's top; its second row (16 high) is the selection, drawn in
    // the accent colour, the first row in the list's background.
    const auto second = qirui::pennet::ReadPixel(*image, 120, 15 + 16 + 8);
    const auto first = qirui::pennet::ReadPixel(*image, 120, 15 + 8);
    EXPECT_GT(second.blue, 200);
    EXPECT_LT(second.red, 100);
    EXPECT_GT(first.red, second.red + 50) << "the first row is not selected";
}

// The curves dialog with the fixed font: the curve plot's core takes levels 0..255 at pixels 5..260
// of the plot (output 255 at its top), the reference point's top-right cell is at 16..24, 0..8, and
// the mode switcher's first item starts at the left of its 200-pixel strip, at 61.
TEST_F(dialog_run_controls, ACurvePointAReferencePointAndAModeReachTheSheet) {
    const std::string dialogs(EXAMPLE_DIALOGS);
    const run_result_t r =
        run_program(DIALOG_RUN_PATH, folder,
                    {dialogs + "/curves.mrt", dialogs + "/curves.kiv", "--fixed-font", "--steps",
                     "drag curve 69,192 69,150; click anchor 20,4; click modes 65,12; click ok"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(first_line(r.out), "action: @ok");
    EXPECT_NE(r.out.find("    curve: [ [ 0, 0, 0 ], [ 64, 106, 0 ], [ 192, 192, 0 ], [ 255, 255, 0 ] ],\n"),
              std::string::npos)
        << "the point at 64 moved from 64 to 106\n"
        << r.out;
    EXPECT_NE(r.out.find("    anchor: @top_right,\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    channel: @rgb,\n"), std::string::npos) << "switched from the red channel\n"
                                                                     << r.out;
    EXPECT_NE(r.out.find("        selected_output: 106\n"), std::string::npos)
        << "the dragged point stays selected\n"
        << r.out;
}

TEST_F(dialog_run_controls, PointsOfClickAndDragStepsAreChecked) {
    const std::string dialogs(EXAMPLE_DIALOGS);
    const struct {
        const char* steps;
        const char* error;
    } cases[] = {
        {"click anchor 20", "dialog_run: step 'click anchor 20': '20' is no point X,Y"},
        {"click anchor 20,4,1", "dialog_run: step 'click anchor 20,4,1': '20,4,1' is no point X,Y"},
        {"drag curve 69,192", "dialog_run: step 'drag curve 69,192': it takes two points X,Y X2,Y2"},
        {"click anchor 1,1 2,2", "dialog_run: step 'click anchor 1,1 2,2': it takes one point X,Y"},
        {"drag curve", "dialog_run: a step must be 'click ID', 'click ID X,Y', 'set ID VALUE', 'choose ID "
                       "ITEM', 'type ID TEXT', 'drag ID VALUE', 'drag ID X,Y X2,Y2', 'tab NAME', 'key NAME', "
                       "'model VIEW CONTROLLER ELEMENTS', 'answer BUTTON' or 'file PATH', not 'drag curve'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const run_result_t r = run_program(
            DIALOG_RUN_PATH, folder, {dialogs + "/curves.mrt", dialogs + "/curves.kiv", "--steps", c.steps});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(first_line(r.err), c.error);
    }
}

} // namespace

// The brush-tip panel with the fixed font: the tip is 84 pixels square (fourteen zeros) with its
// centre at 42,42, so a drag from 80,42 to 72,12 ends at 45 degrees; the colours' swap button lies at
// 47,32 of their group; the file picker's dialog is answered by a step.
class dialog_run_brush_tip : public dialog_run_controls {
protected:
    run_result_t Tip(const std::string& steps) {
        const std::string dialogs(EXAMPLE_DIALOGS);
        return run_program(
            DIALOG_RUN_PATH, folder,
            {dialogs + "/brush_tip.mrt", dialogs + "/brush_tip.kiv", "--fixed-font", "--steps", steps});
    }
};

TEST_F(dialog_run_brush_tip, TheTipTheColoursAndTheFileReachTheSheet) {
    const run_result_t r = Tip(
        "drag shape 80,42 72,12; file tips/soft round.tip; click tip_file; click colours 47,32; click ok");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(first_line(r.out), "action: @ok");
    const std::string result = r.out.substr(0, r.out.find("contributing:"));
    EXPECT_NE(result.find("    angle: 45,\n"), std::string::npos) << result;
    EXPECT_NE(result.find("    roundness: 60,\n"), std::string::npos) << result;
    EXPECT_NE(result.find("    foreground: [ 250, 250, 250 ],\n"), std::string::npos) << "swapped\n"
                                                                                      << result;
    EXPECT_NE(result.find("    background: [ 20, 20, 20 ],\n"), std::string::npos) << result;
    EXPECT_NE(result.find("    tip_file: \"" + (folder / "tips" / "soft round.tip").string() + "\"\n"),
              std::string::npos)
        << "the path from the folder the host runs in, spaces and all\n"
        << result;
}

TEST_F(dialog_run_brush_tip, AFileDialogWithoutAnAnswerIsCancelled) {
    const run_result_t r = Tip("click tip_file; click ok");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("    tip_file: \"\"\n"), std::string::npos) << r.out;
    const run_result_t bare = Tip("file; click ok");
    EXPECT_EQ(bare.status, 2);
    EXPECT_NE(first_line(bare.err).find("or 'file PATH', not 'file'"), std::string::npos) << bare.err;
}
