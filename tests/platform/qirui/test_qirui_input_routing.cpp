// Routing of pointer and key events: the node under the pointer and its ancestors, the focused
// node and its ancestors, event filters, input captures, the node under the pointer and cursors.

#include "qirui_test_support.hpp"

#include "qirui/InputCapture.hpp"
#include "qirui/UI_NodeManager.hpp"

#include <algorithm>

namespace qirui_test {
namespace {

// Follows pointer and key events from the node manager to the nodes, filters and captures that may
// take them, and compares the exact order in a log. An event goes first to an active capture or to
// the filters, then to the node under the pointer or with the focus, and climbs through its
// ancestors until one takes it. The manager remembers the node under the pointer between events,
// so an earlier event decides whether a later one also sends exits. The tests therefore clear the
// log after their preparing steps.
class RecordingCapture : public ui::InputCapture {
public:
    // The log is borrowed, not owned, so it must outlive the capture. The node passed to the base
    // decides whose coordinates the local points of later events are in.
    RecordingCapture(const boost::intrusive_ptr<ui::UI_Node>& node, const ui::MouseEvent& event,
                     std::vector<std::string>* log)
        : InputCapture(node, event), mLog(log) {}

    // Decides whether the capture keeps the keys it sees; left false, Escape goes on to cancel it.
    bool takeKeys = false;

    void StartCapture() override { mLog->push_back("capture start"); }
    // The cancelled flag is already set when this runs, so a capture can tell here whether to keep
    // or undo its work.
    void EndCapture() override {
        mLog->push_back(HasBeenCancelled() ? "capture end cancelled" : "capture end");
    }
    bool DoMouseEvent(const ui::MouseEvent& e) override {
        mLog->push_back("capture mouse " + std::to_string(e.GetAction()) + " at " + Point(e.GetLocalPoint()));
        return true;
    }
    bool DoKeyboardEvent(const ui::KeyboardEvent& e) override {
        mLog->push_back("capture key " + std::to_string(e.GetKeyCode()));
        return takeKeys;
    }
    // Sets a cursor of its own and answers true, so that a test can tell the capture's cursor from
    // one chosen by the nodes.
    bool DoCursor(const ui::PointT<float>&, ui::ModifierFlags) override {
        ui::UI_NodeManager::Get()->GetResourceManager()->SetCursor(10);
        return true;
    }

private:
    std::vector<std::string>* mLog;
};

// The point is in the coordinates of the root the event is dispatched to. The button defaults to
// the primary one, so plain moves pass kMouseButtonNone.
ui::MouseEvent Mouse(std::int32_t action, ui::PointT<float> at,
                     std::uint32_t button = ui::kMouseButtonPrimary) {
    return ui::MouseEvent(action, at, {}, button);
}

// low and high overlap between 50 and 100, where high lies on top because it was added later. leaf
// sits inside high and covers 60 to 80 of the root on both axes.
class Routing : public QiruiTest {
protected:
    Routing() {
        root = MakeNode("root", &log, {0, 0, 200, 200});
        low = MakeNode("low", &log, {0, 0, 100, 100});
        high = MakeNode("high", &log, {50, 50, 100, 100});
        leaf = MakeNode("leaf", &log, {10, 10, 20, 20});
        root->ChildPushBack(low);
        root->ChildPushBack(high);
        high->ChildPushBack(leaf);
        log.clear();
    }

    std::vector<std::string> log;
    boost::intrusive_ptr<RecordingNode> root, low, high, leaf;
};

TEST_F(Routing, PointerEventsGoToTheTopmostNodeThenUpItsAncestors) {
    high->takeMouse = true;
    // The point 65, 65 lies in low, high and leaf. leaf is topmost and gets 5, 5, and high gets
    // the same point as 15, 15. high takes it, so root hears nothing.
    EXPECT_TRUE(manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionDown, {65, 65})));
    EXPECT_EQ(log, (std::vector<std::string>{"leaf mouse 1 target leaf at 5,5",
                                             "high mouse 1 target leaf at 15,15"}));
    log.clear();
    // Where only the lower node lies, it gets the event; nobody takes it, so it climbs to the root.
    // The leaf that the pointer left hears of it first (high takes the exit).
    EXPECT_FALSE(manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionDown, {20, 30})));
    EXPECT_EQ(log, (std::vector<std::string>{
                       "leaf mouse 5 target leaf at -40,-30", "high mouse 5 target leaf at -30,-20",
                       "low mouse 1 target low at 20,30", "root mouse 1 target low at 20,30"}));
}

TEST_F(Routing, LeavingANodeSendsItAnExitAndInvalidatesThoseWhoAsk) {
    leaf->invalidateOnOver = true;
    low->invalidateOnOver = true;
    // Puts the pointer over leaf first; without a known node under the pointer the next move would
    // have nobody to send an exit to.
    manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionMove, {65, 65}, ui::kMouseButtonNone));
    EXPECT_EQ(manager->GetMouseOverNode(), leaf.get());
    // The counts are read after the first move, which may itself have caused invalidations, so the
    // checks below measure the second move alone.
    const std::size_t leafBefore = leaf->GetInvalidateCount();
    const std::size_t lowBefore = low->GetInvalidateCount();
    const std::size_t highBefore = high->GetInvalidateCount();
    log.clear();
    // Here high takes nothing, so the exit climbs from leaf up to the root before low gets the
    // move. Exits keep leaf as their target, with the new point in each receiver's coordinates: 20
    // - 60 = -40 for leaf.
    manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionMove, {20, 20}, ui::kMouseButtonNone));
    EXPECT_EQ(manager->GetMouseOverNode(), low.get());
    EXPECT_EQ(log, (std::vector<std::string>{
                       "leaf mouse 5 target leaf at -40,-40", "high mouse 5 target leaf at -30,-30",
                       "root mouse 5 target leaf at 20,20", "low mouse 3 target low at 20,20",
                       "root mouse 3 target low at 20,20"}));
    EXPECT_EQ(leaf->GetInvalidateCount(), leafBefore + 1);
    EXPECT_EQ(low->GetInvalidateCount(), lowBefore + 1);
    EXPECT_EQ(high->GetInvalidateCount(), highBefore) << "high does not ask";
}

TEST_F(Routing, TheCursorComesFromTheNodesElseItIsTheArrow) {
    ui::ResourceManager& resources = *manager->GetResourceManager();
    high->cursor = 22;
    manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionMove, {65, 65}, ui::kMouseButtonNone));
    EXPECT_EQ(resources.GetCursor(), 22) << "asked through the leaf up to high";
    // Neither low nor root offers a cursor, so the one set by high must not linger and the arrow
    // comes back.
    manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionMove, {20, 20}, ui::kMouseButtonNone));
    EXPECT_EQ(resources.GetCursor(), ui::kCursorArrow);
}

TEST_F(Routing, TheTooltipOfTheNodeUnderThePointerShowsUnlessSuspended) {
    high->UI_SetToolTip(u"High", 400);
    ui::ToolTipManager& tips = manager->GetToolTipManager();
    manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionMove, {65, 65}, ui::kMouseButtonNone));
    EXPECT_EQ(tips.GetToolTipNode(), high.get()) << "the leaf has none: its ancestor's shows";
    EXPECT_EQ(high->UI_GetToolTipWidth(), 400);
    // Moving away hides the tip and also leaves the node, so the move in the block below enters
    // leaf afresh and would show the tip again if it were not suspended.
    manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionMove, {20, 20}, ui::kMouseButtonNone));
    EXPECT_EQ(tips.GetToolTipNode(), nullptr);
    {
        // Tips are suspended for as long as this object lives; the end of the block lifts it.
        ui::UI_SuspendToolTips suspend;
        EXPECT_TRUE(tips.AreToolTipsSuspended());
        manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionMove, {65, 65}, ui::kMouseButtonNone));
        EXPECT_EQ(tips.GetToolTipNode(), nullptr);
    }
    EXPECT_FALSE(tips.AreToolTipsSuspended());
}

TEST_F(Routing, ACaptureTakesEveryPointerEventUntilTheRelease) {
    const ui::MouseEvent press = Mouse(ui::kMouseActionDown, {65, 65});
    // The press goes through the nodes as usual, and the capture begins after it, as it would from
    // a node's own press handler. This also leaves leaf as the node under the pointer.
    manager->DispatchMouseEvent(root.get(), press);
    log.clear();
    boost::intrusive_ptr<RecordingCapture> capture = new RecordingCapture(leaf, press, &log);
    manager->BeginInputCapture(capture);
    EXPECT_EQ(manager->GetInputCapture(), capture.get());
    // The point is far outside leaf, yet the capture gets it, at 190 - 60 = 130 and 5 - 60 = -55.
    EXPECT_TRUE(manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionMove, {190, 5})));
    EXPECT_TRUE(manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionWheel, {0, 0})));
    EXPECT_EQ(manager->GetResourceManager()->GetCursor(), 10) << "the capture's cursor after a move";
    // The release is still delivered to the capture, and then the capture ends by itself as not
    // cancelled.
    EXPECT_TRUE(manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionUp, {70, 70})));
    EXPECT_EQ(manager->GetInputCapture(), nullptr);
    // Local points are the captured leaf's (origin at 60, 60 of the root).
    EXPECT_EQ(log, (std::vector<std::string>{"capture start", "capture mouse 3 at 130,-55",
                                             "capture mouse 4 at -60,-60", "capture mouse 2 at 10,10",
                                             "capture end"}));
    log.clear();
    manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionDown, {20, 20}));
    // The pointer leaves leaf with this press, so exits may come before it in the log; the line is
    // searched for and not expected at the front.
    EXPECT_NE(std::find(log.begin(), log.end(), "low mouse 1 target low at 20,20"), log.end())
        << "nodes get events again";
}

TEST_F(Routing, EscapeCancelsACaptureThatDoesNotTakeIt) {
    boost::intrusive_ptr<RecordingCapture> capture =
        new RecordingCapture(leaf, Mouse(ui::kMouseActionDown, {0, 0}), &log);
    manager->BeginInputCapture(capture);
    // The capture is offered the key first and logs it. Since it does not take it, the manager
    // cancels the capture and reports the key as taken.
    EXPECT_TRUE(manager->DispatchKeyboardEvent(ui::KeyboardEvent(ui::kKeyActionDown, ui::kKeyEscape)));
    EXPECT_EQ(log, (std::vector<std::string>{"capture start", "capture key 6", "capture end cancelled"}));
    EXPECT_TRUE(capture->HasBeenCancelled());
    EXPECT_EQ(manager->GetInputCapture(), nullptr);
}

TEST_F(Routing, ANewCaptureCancelsTheActiveOne) {
    // A log for each capture, so that what happens to one cannot be mistaken for the other.
    std::vector<std::string> second;
    boost::intrusive_ptr<RecordingCapture> a =
        new RecordingCapture(leaf, Mouse(ui::kMouseActionDown, {0, 0}), &log);
    boost::intrusive_ptr<RecordingCapture> b =
        new RecordingCapture(low, Mouse(ui::kMouseActionDown, {0, 0}), &second);
    manager->BeginInputCapture(a);
    manager->BeginInputCapture(b);
    EXPECT_EQ(log, (std::vector<std::string>{"capture start", "capture end cancelled"}));
    EXPECT_EQ(second, (std::vector<std::string>{"capture start"}));
    // False ends the capture as finished, without the cancelled mark that the first one got when
    // it was replaced.
    manager->EndInputCapture(false);
    EXPECT_EQ(second, (std::vector<std::string>{"capture start", "capture end"}));
}

// The filter registered last is asked first, so other comes before popup. Neither is in the tree
// under root: a filter sees events because it is registered, not because of where it lies.
TEST_F(Routing, MouseFiltersSeeEventsFirstAndMaySwallowThem) {
    auto popup = MakeNode("popup", &log, {0, 0, 10, 10});
    auto other = MakeNode("other", &log, {0, 0, 10, 10});
    log.clear();
    {
        // The registration lasts as long as this object, so the block below decides when both
        // filters stop.
        ui::UI_NodeManager::AddAndRemoveMouseEventFilterNode first(manager.get(), popup.get());
        ui::UI_NodeManager::AddAndRemoveMouseEventFilterNode second(manager.get(), other.get());
        manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionDown, {20, 20}));
        EXPECT_EQ((std::vector<std::string>(log.begin(), log.begin() + 2)),
                  (std::vector<std::string>{"other premouse 1 target low", "popup premouse 1 target low"}));
        EXPECT_EQ(log.size(), 4u) << "then the node under the pointer and the root";
        log.clear();
        // Once other takes the event, neither popup nor the nodes hear of it, and the dispatch
        // still reports it as taken.
        other->takePreMouse = true;
        EXPECT_TRUE(manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionDown, {20, 20})));
        EXPECT_EQ(log, (std::vector<std::string>{"other premouse 1 target low"}));
    }
    log.clear();
    manager->DispatchMouseEvent(root.get(), Mouse(ui::kMouseActionDown, {20, 20}));
    // The pointer was already over low, so no exit comes before this line and the front of the log
    // can be compared.
    EXPECT_EQ(log.front(), "low mouse 1 target low at 20,20") << "the registrations ended";
}

TEST_F(Routing, KeysGoToTheFocusedNodeThenUpItsAncestors) {
    leaf->wantsFocus = true;
    ASSERT_TRUE(leaf->UI_GainKeyboardFocus(ui::kFocusReasonProgram));
    // Drops the focus message, leaving the key events alone to compare.
    log.clear();
    high->takeKeys = true;
    EXPECT_TRUE(manager->DispatchKeyboardEvent(ui::KeyboardEvent(ui::kKeyActionDown, ui::kKeyReturn)));
    // The numbers are the action and the key code. high takes the key, so it does not reach root.
    EXPECT_EQ(log, (std::vector<std::string>{"leaf key 1:4 target leaf", "high key 1:4 target leaf"}));
}

TEST_F(Routing, KeyboardFiltersComeBeforeTheFocusedNode) {
    leaf->wantsFocus = true;
    leaf->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    log.clear();
    // low is neither the focused node nor one of its ancestors and still sees the key first. The
    // target it is told of remains the focused leaf.
    ui::UI_NodeManager::AddAndRemoveKeyboardEventFilterNode filter(manager.get(), low.get());
    low->takePreKeys = true;
    EXPECT_TRUE(manager->DispatchKeyboardEvent(ui::KeyboardEvent::Character(u'x')));
    EXPECT_EQ(log, (std::vector<std::string>{"low prekey 0 target leaf"}));
}

TEST_F(Routing, KeyEventsCarryTheirCodes) {
    const ui::KeyboardEvent tab(ui::kKeyActionDown, ui::kKeyTab, ui::ModifierFlags(ui::kModifierShift));
    EXPECT_EQ(tab.GetOSCode(), 0x09);
    // A shortcut names the modifiers that must be held, and further ones do not matter: Shift with
    // Tab also matches Tab with none. Control is not held, so that one fails, and a key release
    // matches no shortcut.
    EXPECT_TRUE(tab.CompareShortcut(ui::kKeyTab, 0));
    EXPECT_TRUE(tab.CompareShortcut(ui::kKeyTab, ui::kModifierShift));
    EXPECT_FALSE(tab.CompareShortcut(ui::kKeyTab, ui::kModifierControl));
    EXPECT_FALSE(ui::KeyboardEvent(ui::kKeyActionUp, ui::kKeyTab).CompareShortcut(ui::kKeyTab, 0));
    const ui::KeyboardEvent a = ui::KeyboardEvent::Character(u'a');
    EXPECT_TRUE(a.IsActionKeyChar());
    EXPECT_FALSE(a.IsActionKeyDown());
    EXPECT_EQ(a.GetCharacter(0), u'a');
    // A character event holds one character here; asking past its end gives 0 and not an error.
    EXPECT_EQ(a.GetCharacter(1), 0);
    // The system code names the key and not the character, so 'a' gives the capital letter.
    EXPECT_EQ(a.GetOSCode(), 'A');
}

TEST_F(Routing, PostedEventsWaitForThePump) {
    leaf->wantsFocus = true;
    leaf->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    log.clear();
    manager->PostKeyboardEvent(ui::KeyboardEvent(ui::kKeyActionDown, ui::kKeyReturn));
    manager->PostTextInput(u"ab");
    // One key and the two letters of the text make three events, since text is posted a character
    // at a time. Nothing reaches the nodes until the pump runs.
    EXPECT_EQ(manager->GetPendingEventCount(), 3u);
    EXPECT_TRUE(log.empty());
    // Events leave the queue in the order they were posted, and the count returned is the number
    // dispatched. No node takes them, so each climbs from leaf to root and three events give nine
    // lines.
    EXPECT_EQ(manager->DispatchPendingEvents(), 3u);
    EXPECT_EQ(manager->GetPendingEventCount(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "leaf key 1:4 target leaf", "high key 1:4 target leaf", "root key 1:4 target leaf",
                       "leaf key 3:0 target leaf", "high key 3:0 target leaf", "root key 3:0 target leaf",
                       "leaf key 3:0 target leaf", "high key 3:0 target leaf", "root key 3:0 target leaf"}));
}

} // namespace
} // namespace qirui_test
