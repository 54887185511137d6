// The dialog host on the brush dialog: a list set to one of its rows, a popup window whose nested
// view (a layout beside the dialog's) sets a cell of the dialog, and the picture it writes.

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

} // namespace
