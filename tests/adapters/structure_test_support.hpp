#pragma once

// Helpers of the tests of the toggle, link, tab and structure adapters: a picture in the toolkit's
// resources, what a change handler reports for a message from a node of another class, and the
// values a setter received.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adapter_test_support.hpp"
#include "pennet/CairoSurface.hpp"
#include "platform/qircore/temp_folder.hpp"
#include "qirui/ResourceManager.hpp"
#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_Messages.hpp"
#include "qirui/UI_NodeManager.hpp"

namespace structure_test {

namespace ui = qirui::ui;
using tolvu::any_regular_t;

/// Makes "NAME" (type "png"), a width x height picture, one of the toolkit's own images.
inline void AddToolkitPicture(const char16_t* name, int width, int height) {
    temp_folder_t folder;
    const std::string file = (folder.path() / "picture.png").string();
    qirui::pennet::CairoSurface surface(width, height);
    surface.FillRect({0, 0, static_cast<float>(width), static_cast<float>(height)}, {0, 0, 1, 1});
    surface.WriteToPNG(file);
    std::ifstream in(file, std::ios::binary);
    ui::UI_NodeManager::Get()->GetResourceManager()->SetResource(
        name, u"png", {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

/// Sends `control`'s change handlers a message about another node, as no toolkit control does, and
/// answers what the handlers wrote to the error stream.
inline std::string SendForeignMessage(ui::UI_ControlView& control) {
    boost::intrusive_ptr<ui::UI_ControlView> other(new ui::UI_ControlView());
    ui::UI_ControlChangedMessage message(other.get());
    testing::internal::CaptureStderr();
    control.SendControlMessage(&message);
    return testing::internal::GetCapturedStderr();
}

inline const char* const kInvalidTypeConversion = "Invalid type conversion.";

/// The values a setter received, in order.
struct sent_t {
    std::vector<any_regular_t> values;
    tolvu::cell_setter_t setter() {
        return [this](const any_regular_t& v) { values.push_back(v); };
    }
};

} // namespace structure_test
