#pragma once

// A node drawn into a PNG file and read back, so a test looks at the pixels the file holds.

#include "qirui/UserSimulator.hpp"

#include "qirui/Theme.hpp"
#include "qirui/UI_Node.hpp"

#include "pennet/Image.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <boost/intrusive_ptr.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qirui_test {

/// A colour as the bytes of a pixel.
inline qirui::pennet::PixelRGBA8 Pixel(const qirui::pennet::ColorRGBA& c) {
    const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
    return {byte(c.red), byte(c.green), byte(c.blue), byte(c.alpha)};
}

/// The content background colour of `node` as a pixel.
inline qirui::pennet::PixelRGBA8 Background(const qirui::ui::UI_Node& node) {
    return Pixel(node.GetColor(qirui::skins::core::utilities::GetContentBackgroundColorID()));
}

/// Equal but for a step of rounding in each component (a PNG's bytes against a theme's floats).
inline ::testing::AssertionResult Near(const qirui::pennet::PixelRGBA8& actual,
                                       const qirui::pennet::PixelRGBA8& expected) {
    const auto off = [](int a, int b) { return std::abs(a - b) > 1; };
    if (!off(actual.red, expected.red) && !off(actual.green, expected.green) &&
        !off(actual.blue, expected.blue) && !off(actual.alpha, expected.alpha))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << int(actual.red) << " " << int(actual.green) << " " << int(actual.blue) << " "
           << int(actual.alpha) << ") is not (" << int(expected.red) << " " << int(expected.green) << " "
           << int(expected.blue) << " " << int(expected.alpha) << ")";
}

/// `node` rendered with UserSimulator::RenderToPNG (the theme's background first) into a file
/// named after `name`, read back as an image; the file is removed.
inline boost::intrusive_ptr<qirui::pennet::ImageInterface> RenderThroughPNG(const qirui::ui::UI_Node& node,
                                                                            const std::string& name) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".png");
    qirui::ui::UserSimulator::RenderToPNG(node, file.string());
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    in.close();
    std::filesystem::remove(file);
    return qirui::pennet::MakeImageFromPNG(bytes.data(), bytes.size());
}

} // namespace qirui_test
