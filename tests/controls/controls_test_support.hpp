#pragma once

// Shared fixture of the custom controls' tests: a fresh node manager drawing with the
// fixed-metrics font, a log of the messages a control sends, and pixel reads.

#include "qirui/Skins.hpp"
#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UserSimulator.hpp"

#include "pennet/CairoSupplier.hpp"
#include "pennet/Image.hpp"
#include "pennet/RecordingSurface.hpp"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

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

/// A pixel counts as painted when it is clearly darker than white.
inline bool IsDark(const pn::PixelRGBA8& p, int below = 160) {
    return p.alpha > 0 && p.red < below && p.green < below && p.blue < below;
}
inline bool IsWhite(const pn::PixelRGBA8& p) {
    return p.red >= 250 && p.green >= 250 && p.blue >= 250 && p.alpha == 255;
}

} // namespace controls_test
