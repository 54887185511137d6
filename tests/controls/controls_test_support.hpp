#pragma once

// Shared fixtures of the custom controls' tests: a fresh node manager drawing with the
// fixed-metrics font, a log of the messages a control sends, and pixel reads (ControlsTest);
// and, for the controls the scripted user drives end to end, a window to put a control on the
// screen, PNG images made and read back, and the log of interactive changes in short words
// (ControlTest).

#include "platform/qircore/temp_folder.hpp"
#include "platform/qirui/interactive_log.hpp"
#include "platform/qirui/qirui_test_support.hpp"

#include "qirui/OS_Window.hpp"
#include "qirui/Skins.hpp"
#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UserSimulator.hpp"

#include "pennet/CairoSupplier.hpp"
#include "pennet/CairoSurface.hpp"
#include "pennet/Image.hpp"
#include "pennet/RecordingSurface.hpp"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace controls_test {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;

class TestNodeManager final : public ui::OS_NodeManager {};

class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() : manager(std::make_unique<TestNodeManager>()) {
        manager->SetDefaultDrawSupplier(&supplier);
        qirui::skins::core::SkinManager::RetrieveSet("V4"); // the default set exists, empty
    }
    ~ControlsTest() override { ui::Theme::Terminate(); }

    pn::CairoSupplier supplier{pn::FixedFontMetrics{}};
    std::unique_ptr<TestNodeManager> manager;
    ui::UserSimulator user;
};

/// What a control sent: "begin", "continue", "finish", "cancel" (interactive changes) and
/// "changed" (a plain change message), in order.
class MessageLog {
public:
    void Watch(ui::UI_ControlView& control) {
        control.NotifyWhenChanged(Handler());
        if (auto* interactive = dynamic_cast<ui::UI_InteractiveControlView*>(&control))
            interactive->NotifyWhenChangedInteractively(Handler());
    }
    /// For controls that forward their handlers (the curve plot frame).
    template <typename T> void WatchForwarding(T& control) {
        control.NotifyWhenChanged(Handler());
        control.NotifyWhenChangedInteractively(Handler());
    }
    ui::UI_MessageHandler Handler() {
        return boost::make_shared<ui::UI_MessageFunction>([this](ui::MessageT<ui::UI_Node>* m) {
            if (const auto* i = dynamic_cast<ui::UI_InteractiveControlChangedMessage*>(m)) {
                static const char* const kinds[] = {"begin", "continue", "finish", "cancel"};
                const std::int32_t k = i->GetChangeMessage();
                entries.push_back(k >= 0 && k < 4 ? kinds[k] : "?");
                modifiers.push_back(i->GetModKeys().Get());
            } else {
                entries.push_back("changed");
                modifiers.push_back(0);
            }
        });
    }
    std::string Text() const {
        std::string out;
        for (const auto& e : entries) out += (out.empty() ? "" : " ") + e;
        return out;
    }
    void Clear() {
        entries.clear();
        modifiers.clear();
    }

    std::vector<std::string> entries;
    std::vector<unsigned> modifiers;
};

/// The log lines that contain `part`.
inline std::vector<std::string> LinesWith(const pn::RecordingSurface& r, const std::string& part) {
    std::vector<std::string> out;
    for (const auto& line : r.GetLog())
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

/// The index of the first log line that starts with `prefix`, -1 for none.
inline int IndexOf(const pn::RecordingSurface& r, const std::string& prefix, int from = 0) {
    const auto& log = r.GetLog();
    for (int i = from; i < static_cast<int>(log.size()); ++i)
        if (log[i].rfind(prefix, 0) == 0) return i;
    return -1;
}

/// The lines of an interactive log.
using Lines = std::vector<std::string>;

/// A fixture for driving a control end to end: the toolkit test fixture, with a window to show
/// the control in, PNG round trips and an InteractiveLog.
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
    qirui_test::InteractiveLog log;
    temp_folder_t folder;
};

/// A pixel counts as painted when it is clearly darker than white.
inline bool IsDark(const pn::PixelRGBA8& p, int below = 160) {
    return p.alpha > 0 && p.red < below && p.green < below && p.blue < below;
}
inline bool IsWhite(const pn::PixelRGBA8& p) {
    return p.red >= 250 && p.green >= 250 && p.blue >= 250 && p.alpha == 255;
}

} // namespace controls_test
