#pragma once

// Shared fixture of the custom controls' tests: a fresh node manager drawing with the
// fixed-metrics font, a scripted user, PNG images made and read back, and a window to put a
// control on the screen.

#include "qirui/message_log.hpp"
#include "qirui/qirui_test_support.hpp"

#include "qirui/OS_Window.hpp"
#include "qirui/UserSimulator.hpp"

#include "pennet/CairoSurface.hpp"
#include "pennet/Image.hpp"

#include "qircore/temp_folder.hpp"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace controls_test {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;
using qirui_test::MessageLog;
using Lines = std::vector<std::string>;

class ControlTest : public qirui_test::QiruiTest {
public:
    /// A top-level window at (100, 50), 400 x 200, shown, holding `content` at `rect`.
    boost::intrusive_ptr<ui::OS_Window> ShowInWindow(ui::UI_Node* content, const ui::RectT<float>& rect) {
        boost::intrusive_ptr<ui::OS_Window> window =
            new ui::OS_Window(nullptr, nullptr, true); // the default supplier
        window->UI_SetGlobalStructureRect({100, 50, 400, 200});
        content->UI_SetLocalRectF(rect);
        window->ChildPushBack(content);
        window->UI_Show(true);
        return window;
    }

    /// The bytes of a w x h PNG image of one colour.
    static std::vector<unsigned char> SolidPNG(int w, int h, const pn::ColorRGBA& color) {
        temp_folder_t folder;
        const std::string file = (folder.path() / "solid.png").string();
        pn::CairoSurface surface(w, h);
        surface.FillRect({0, 0, static_cast<float>(w), static_cast<float>(h)}, color);
        surface.WriteToPNG(file);
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    /// Renders `node` to a PNG file and decodes that file again, so a test reads the pixels
    /// a user would see in the file.
    boost::intrusive_ptr<pn::ImageInterface> RenderThroughPNG(const ui::UI_Node& node) {
        const std::string file = (folder.path() / "render.png").string();
        ui::UserSimulator::RenderToPNG(node, file, &supplier);
        std::ifstream in(file, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>()};
        return supplier.MakeImageFromData(bytes.data(), bytes.size(), pn::kImageFileTypePNG);
    }

    static bool Near(const pn::PixelRGBA8& p, int r, int g, int b, int tolerance = 2) {
        const auto close = [tolerance](int a, int e) { return a >= e - tolerance && a <= e + tolerance; };
        return close(p.red, r) && close(p.green, g) && close(p.blue, b);
    }

    ui::UserSimulator user{manager.get()};
    MessageLog log;
    temp_folder_t folder;
};

} // namespace controls_test
