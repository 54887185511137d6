#pragma once

// A node drawn into a PNG file and read back, so a test looks at the pixels the file holds.

#include "qirui/UserSimulator.hpp"

#include "pennet/Image.hpp"

#include <unistd.h>

#include <boost/intrusive_ptr.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qirui_test {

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
