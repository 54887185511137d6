// The dialog host on the watermark dialog: a button bar's button chosen, a combo box's entry chosen
// or typed, a pin pressed and the dial turned reach the printed result; steps the controls cannot
// take are refused; and the picture shows the pressed pin.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_process.hpp"
#include "pennet/Image.hpp"

namespace {

namespace fs = std::filesystem;
using namespace host_process;

class dialog_run_choices : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() / ("dialog_run_choices." + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    run_result_t Run(std::vector<std::string> args) {
        args.insert(args.begin(), {std::string(EXAMPLE_DIALOGS) + "/watermark.mrt",
                                   std::string(EXAMPLE_DIALOGS) + "/watermark.kiv", "--fixed-font"});
        return run_program(DIALOG_RUN_PATH, folder, args);
    }
    static fs::path folder;
};
fs::path dialog_run_choices::folder;

TEST_F(dialog_run_choices, ABarButtonAComboEntryAPinAndTheDialReachTheResult) {
    const run_result_t r = Run(
        {"--steps", "choose family Sans; choose typeface Verdana; set position 8; set angle 30; click ok"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "action: @ok\n"
                     "result: {\n"
                     "    angle: 30,\n"
                     "    family: @sans,\n"
                     "    position: 8,\n"
                     "    typeface: \"Verdana\"\n"
                     "}\n"
                     "contributing: {\n"
                     "    angle: 30,\n"
                     "    family: @sans,\n"
                     "    position: 8,\n"
                     "    typeface: \"Verdana\"\n"
                     "}\n"
                     "layout_state: { }\n");
}

TEST_F(dialog_run_choices, TypedTextAndAnEntrysValueReachTheTypeface) {
    const struct {
        const char* steps;
        const char* typeface;
        const char* family;
    } cases[] = {
        {"type typeface Andale Mono; key return; click ok", "    typeface: \"Andale Mono\"\n", "@serif"},
        // Typing ends when the focus moves: a click on OK takes the text first.
        {"choose family 3; type typeface Monaco; click ok", "    typeface: \"Monaco\"\n", "@mono"},
        // An entry with a value of its own sends that value.
        {"choose typeface Times; click ok", "    typeface: \"Times New Roman\"\n", "@serif"},
        // A name the new list lacks stays, shown as free text.
        {"choose family Mono; click ok", "    typeface: \"Georgia\"\n", "@mono"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const run_result_t r = Run({"--steps", c.steps});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.typeface), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::string("    family: ") + c.family + ",\n"), std::string::npos) << r.out;
    }
    const run_result_t turned = Run({"--steps", "set angle -135; set angle 200; click ok"});
    EXPECT_NE(turned.out.find("    angle: -160,\n"), std::string::npos)
        << "200 degrees lie at -160 in the range -180 to 180\n"
        << turned.out;
}

TEST_F(dialog_run_choices, StepsTheControlsCannotTakeAreRefused) {
    const struct {
        const char* steps;
        const char* error;
    } cases[] = {
        {"choose family Bold", "dialog_run: button bar 'family' has no button 'Bold'"},
        {"choose family 4", "dialog_run: button bar 'family' has no button '4'"},
        {"choose typeface Verdana", "dialog_run: popup 'typeface' has no item 'Verdana'"},
        {"set position 9",
         "dialog_run: a pin selector is set to the number of one of its 9 pins (0 to 8), not 9"},
        {"set position 1.5",
         "dialog_run: a pin selector is set to the number of one of its 9 pins (0 to 8), not 1.5"},
        {"set angle 'up'", "dialog_run: an angle picker is set to an angle, not 'up'"},
        {"type family Sans", "dialog_run: control 'family' takes no typing; click it instead"},
        {"choose position 2", "dialog_run: control 'position' is no popup; click or set it instead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const run_result_t r = Run({"--steps", c.steps});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(first_line(r.err), c.error);
    }
}

TEST_F(dialog_run_choices, ThePictureShowsThePressedPin) {
    // Fixed metrics place the large selector's pins 12 pixels apart, the top-left one's middle at
    // (74, 83); the selected pin is filled in the accent colour, the others are not.
    const auto filled = [](const qirui::pennet::ImageInterface& image, int pin) {
        const auto p = qirui::pennet::ReadPixel(image, 74 + 12 * (pin % 3), 83 + 12 * (pin / 3));
        return p.blue > 150 && p.red < 120;
    };
    for (int pin : {2, 4}) {
        SCOPED_TRACE(pin);
        const fs::path png = folder / "watermark.png";
        const run_result_t r = Run({"--steps", "set position " + std::to_string(pin), "--png", png.string()});
        ASSERT_EQ(r.status, 1) << r.err;
        const std::string bytes = read_all(png);
        const auto image = qirui::pennet::MakeImageFromPNG(bytes.data(), bytes.size());
        ASSERT_TRUE(image);
        for (int other = 0; other != 9; ++other) EXPECT_EQ(filled(*image, other), other == pin) << other;
    }
}

} // namespace
