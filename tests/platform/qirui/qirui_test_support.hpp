/*
 * Gives each toolkit test its own node manager and drawing supplier, and nodes that turn the
 * callbacks they get into lines of text. Several nodes can write to one vector, so a test can
 * check the order of events across a whole tree against one list. Public fields set beforehand
 * decide what the handlers answer, which lets a test steer who takes an event.
 */
#pragma once

// Shared fixture and recording nodes of the toolkit stand-in's tests.

#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_Node.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "pennet/CairoSupplier.hpp"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qirui_test {

namespace ui = qirui::ui;
namespace pn = qirui::pennet;

class TestNodeManager final : public ui::OS_NodeManager {};

/// A fresh node manager for each test, drawing with the fixed-metrics font.
class QiruiTest : public ::testing::Test {
protected:
    QiruiTest() : manager(std::make_unique<TestNodeManager>()) { manager->SetDefaultDrawSupplier(&supplier); }
    // Runs after the members of a derived fixture are gone but before manager and supplier are
    // destroyed, so the theme is shut down while both still exist.
    ~QiruiTest() override { ui::Theme::Terminate(); }

    // Declared before manager and so destroyed after it, because the manager is given a pointer to
    // this supplier.
    pn::CairoSupplier supplier{pn::FixedFontMetrics{}};
    std::unique_ptr<TestNodeManager> manager;
};

inline std::string Point(const ui::PointT<float>& p) {
    std::ostringstream out;
    out << p.x << "," << p.y;
    return out.str();
}

inline std::string NameOf(const ui::UI_Node* node) {
    return node ? node->UI_GetNodeID() : std::string("null");
}

/// A sub-view that logs the events it gets into a shared log and answers them as told.
class RecordingNode : public ui::UI_SubView {
public:
    // The ID is set before the rectangle, so a line logged while the rectangle is applied already
    // carries the name. A null log turns logging off.
    RecordingNode(const std::string& id, std::vector<std::string>* log, ui::RectT<float> rect = {})
        : mLog(log) {
        UI_SetNodeID(id);
        UI_SetLocalRectF(rect);
    }

    // The take flags are returned unchanged by the matching handlers; the event is logged whether
    // or not it is taken.
    bool takeMouse = false;
    bool takeKeys = false;
    bool takePreMouse = false;
    bool takePreKeys = false;
    bool wantsFocus = false;
    bool invalidateOnOver = false;
    int cursor = -1; // set this cursor and take the question when >= 0

    bool UI_DoMouseEvent(ui::UI_Node* target, const ui::MouseEvent& e) override {
        Log("mouse " + std::to_string(e.GetAction()) + " target " + NameOf(target) + " at " +
            Point(e.GetLocalPoint()));
        return takeMouse;
    }
    bool UI_DoPreMouseEvent(ui::UI_Node* target, const ui::MouseEvent& e) override {
        Log("premouse " + std::to_string(e.GetAction()) + " target " + NameOf(target));
        return takePreMouse;
    }
    bool UI_DoKeyboardEvent(ui::UI_Node* target, const ui::KeyboardEvent& e) override {
        Log("key " + std::to_string(e.GetAction()) + ":" + std::to_string(e.GetKeyCode()) + " target " +
            NameOf(target));
        return takeKeys;
    }
    bool UI_DoPreKeyboardEvent(ui::UI_Node* target, const ui::KeyboardEvent& e) override {
        Log("prekey " + std::to_string(e.GetKeyCode()) + " target " + NameOf(target));
        return takePreKeys;
    }
    bool UI_DoCursor(ui::UI_Node*, const ui::PointT<float>&, ui::ModifierFlags) override {
        // Zero counts as a cursor number; only negative values decline. Neither outcome is logged.
        if (cursor < 0) return false;
        ui::UI_NodeManager::Get()->GetResourceManager()->SetCursor(cursor);
        return true;
    }
    bool UI_WantsKeyboardFocus() const override { return wantsFocus; }
    bool UI_InvalidateOnMouseOverChange() const override { return invalidateOnOver; }
    void UI_FocusChanged(bool gained) override { Log(gained ? "focus gained" : "focus lost"); }
    bool UI_DoTimerNotify(std::uint32_t id) override {
        Log("timer " + std::to_string(id));
        return true;
    }
    void UI_SizeChanged(const ui::RectT<float>& r) override { Log("size " + Point({r.width, r.height})); }
    void UI_ActivationChanged(std::int32_t activation) override {
        Log("activation " + std::to_string(activation));
        // Unlike the other overrides here, this one also runs the base class's version after
        // logging.
        UI_SubView::UI_ActivationChanged(activation);
    }

private:
    void Log(const std::string& line) {
        if (mLog) mLog->push_back(UI_GetNodeID() + " " + line);
    }
    // Not owned: the vector must outlive every node that may still log into it.
    std::vector<std::string>* mLog;
};

inline boost::intrusive_ptr<RecordingNode> MakeNode(const std::string& id, std::vector<std::string>* log,
                                                    ui::RectT<float> rect = {}) {
    // The raw pointer converts to an intrusive_ptr that takes the first reference, so the caller
    // must keep the result to keep the node.
    return new RecordingNode(id, log, rect);
}

} // namespace qirui_test
