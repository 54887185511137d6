// The README's commands as a reader types them: every `scripts/run-example.sh` command line of
// README.md runs from the project's folder, over this build's hosts (QMK_EXAMPLE_BUILD), and works;
// and every picture of the README is what the commands before it draw.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_process.hpp"
#include "pennet/Image.hpp"

namespace {

namespace fs = std::filesystem;
using namespace host_process;

const std::string kCommand = "scripts/run-example.sh";

// One command of the README and what follows it there.
struct command_t {
    std::string text;    ///< as written, continuation lines joined
    std::string picture; ///< the README picture shown after it ("docs/x.png"), if any
};

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The code lines of the README (indented by four spaces) that start a command, with their
// continuation lines, and the inline commands written between backticks; each with the picture
// that follows it before the next command.
std::vector<command_t> readme_commands(const std::string& starts_with) {
    const std::string readme = read_all(README_PATH);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < readme.size();) {
        const std::size_t end = readme.find('\n', at);
        lines.push_back(readme.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? readme.size() : end + 1;
    }
    std::vector<command_t> commands;
    // The command of the code line last seen, when that line was one of them.
    std::size_t last_code = std::string::npos;
    for (std::size_t i = 0; i != lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("    " + starts_with, 0) == 0) {
            std::string text = trimmed(line);
            while (!text.empty() && text.back() == '\\' && i + 1 != lines.size())
                text = trimmed(text.substr(0, text.size() - 1)) + " " + trimmed(lines[++i]);
            last_code = commands.size();
            commands.push_back({text, ""});
            continue;
        }
        if (line.rfind("    ", 0) == 0 && !trimmed(line).empty()) last_code = std::string::npos;
        for (std::size_t tick = line.find("`" + starts_with); tick != std::string::npos;
             tick = line.find("`" + starts_with, tick + 1)) {
            const std::size_t close = line.find('`', tick + 1);
            if (close != std::string::npos) commands.push_back({line.substr(tick + 1, close - tick - 1), ""});
        }
        const std::size_t image = line.find("](docs/");
        if (line.rfind("![", 0) == 0 && image != std::string::npos && last_code != std::string::npos)
            commands[last_code].picture = line.substr(image + 2, line.find(')', image) - image - 2);
    }
    return commands;
}

class readme_commands_test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        capture = fs::temp_directory_path() / ("readme_commands." + std::to_string(::getpid()));
        fs::remove_all(capture);
        fs::create_directories(capture);
    }
    static void TearDownTestSuite() { fs::remove_all(capture); }

    // Runs the command as written, from the project's folder, over this build.
    static run_result_t Run(const std::string& command) {
        return run_program("/bin/bash", SOURCE_DIR,
                           {"-c", "QMK_EXAMPLE_BUILD='" + std::string(BUILD_DIR) + "' " + command}, capture);
    }

    static fs::path capture;
};
fs::path readme_commands_test::capture;

// The PNG a command of run-example.sh writes: its --png file, or the main job's picture.
std::string picture_written(const std::string& command) {
    const std::size_t png = command.find("--png ");
    if (png != std::string::npos) {
        const std::string path = command.substr(png + 6);
        return path.substr(0, path.find(' '));
    }
    return command == kCommand ? std::string(BUILD_DIR) + "/image_size.png" : std::string();
}

// The share of pixels in which two PNG files differ, or -1 when they do not decode to one size.
double difference(const std::string& a, const std::string& b) {
    const std::string x = read_all(a), y = read_all(b);
    const auto first = qirui::pennet::MakeImageFromPNG(x.data(), x.size());
    const auto second = qirui::pennet::MakeImageFromPNG(y.data(), y.size());
    if (!first || !second || first->GetWidth() != second->GetWidth() ||
        first->GetHeight() != second->GetHeight())
        return -1;
    long differing = 0;
    for (int row = 0; row != first->GetHeight(); ++row)
        for (int column = 0; column != first->GetWidth(); ++column)
            differing += !(qirui::pennet::ReadPixel(*first, column, row) ==
                           qirui::pennet::ReadPixel(*second, column, row));
    return double(differing) / (double(first->GetWidth()) * first->GetHeight());
}

TEST_F(readme_commands_test, EveryCommandRunsAsWritten) {
    const std::vector<command_t> commands = readme_commands(kCommand);
    ASSERT_GE(commands.size(), 9u) << "the README's commands were not found";
    for (const command_t& command : commands) {
        SCOPED_TRACE(command.text);
        const run_result_t r = Run(command.text);
        EXPECT_EQ(r.status, 0) << r.err;
        if (command.text.find("--help") != std::string::npos) {
            EXPECT_NE(r.out.find("usage: dialog_run"), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("scripts/run-example.sh mirt_run ARGS"), std::string::npos)
                << "the help shows the mirt_run mode\n"
                << r.out;
        }
    }
}

// The pictures are drawn with the system's fonts, as the README's commands draw them: on another
// set of fonts a few pixels may differ, a different dialog or state differs in many.
TEST_F(readme_commands_test, ThePicturesAreWhatTheCommandsBeforeThemDraw) {
    std::vector<std::string> checked;
    for (const command_t& command : readme_commands(kCommand)) {
        if (command.picture.empty()) continue;
        SCOPED_TRACE(command.text);
        const std::string drawn = picture_written(command.text);
        ASSERT_FALSE(drawn.empty()) << "the command before " << command.picture << " draws no picture";
        const run_result_t r = Run(command.text);
        ASSERT_EQ(r.status, 0) << r.err;
        const double differing = difference(drawn, std::string(SOURCE_DIR) + "/" + command.picture);
        EXPECT_GE(differing, 0) << command.picture << " is not the size of what the command draws";
        EXPECT_LT(differing, 0.01) << command.picture
                                   << " is not what the command draws; make it again with it";
        checked.push_back(command.picture);
    }
    // The gallery's picture comes from its own command: the gallery program, run on this build.
    for (const command_t& command : readme_commands("ninja -C build/release gallery")) {
        SCOPED_TRACE(command.text);
        const std::string program = "build/release/examples/gallery ";
        const std::size_t at = command.text.find(program);
        ASSERT_NE(at, std::string::npos);
        const std::string picture = trimmed(command.text.substr(at + program.size()));
        const fs::path drawn = capture / "gallery.png";
        const run_result_t r =
            run_program(std::string(BUILD_DIR) + "/examples/gallery", SOURCE_DIR, {drawn.string()}, capture);
        ASSERT_EQ(r.status, 0) << r.err;
        const double differing = difference(drawn.string(), std::string(SOURCE_DIR) + "/" + picture);
        EXPECT_GE(differing, 0) << picture;
        EXPECT_LT(differing, 0.01) << picture << " is not what the gallery draws";
        checked.push_back(picture);
    }
    EXPECT_EQ(checked,
              (std::vector<std::string>{"docs/image_size.png", "docs/brush.png", "docs/brush_tip.png",
                                        "docs/drop_shadow.png", "docs/watermark.png", "docs/sharpen.png",
                                        "docs/curves.png", "docs/gallery.png"}));
}

} // namespace
