// Keyboard focus: taking and losing it, who may take it, the focus order and the focus key.

#include "qirui_test_support.hpp"

#include "qirui/UserSimulator.hpp"

namespace qirui_test {
namespace {

// Moves the keyboard focus around a small tree of recording nodes and checks who ends up with it.
// The constructor builds the tree with one nested group, and each test then asks nodes for the
// focus, changes the tree or presses the focus key. The manager holds the single focused node, and
// the shared log shows the order in which nodes hear of gains and losses. Stepping through the
// order starts at a child's index in its parent container and can leave that container for the
// next one.
class Focus : public QiruiTest {
protected:
    Focus() {
        // root { a, group { b (weight 1), c (weight -1) }, d }: focus order a, c, b, d
        root = MakeNode("root", &log, {0, 0, 100, 100});
        a = MakeNode("a", &log);
        group = MakeNode("group", &log);
        b = MakeNode("b", &log);
        c = MakeNode("c", &log);
        d = MakeNode("d", &log);
        for (auto* n : {a.get(), b.get(), c.get(), d.get()}) n->wantsFocus = true;
        // Among siblings the lower weight comes first, so c (-1) is visited before b (1) although
        // b was added earlier.
        b->UI_SetTabOrderWeight(1);
        c->UI_SetTabOrderWeight(-1);
        root->ChildPushBack(a);
        root->ChildPushBack(group);
        group->ChildPushBack(b);
        group->ChildPushBack(c);
        root->ChildPushBack(d);
        // Drops whatever was logged while the tree was built, so the tests compare just the
        // messages they cause.
        log.clear();
    }

    std::string Focused() const { return NameOf(manager->GetFocusedNode()); }

public: // the case tables below reach the nodes
    std::vector<std::string> log;
    boost::intrusive_ptr<RecordingNode> root, a, group, b, c, d;
};

// The old node hears of its loss before the new one hears of its gain, so code that handles a gain
// can rely on the other node having finished.
TEST_F(Focus, GainingTellsTheOldNodeFirst) {
    EXPECT_TRUE(a->UI_GainKeyboardFocus(ui::kFocusReasonProgram));
    EXPECT_TRUE(d->UI_GainKeyboardFocus(ui::kFocusReasonMouse));
    EXPECT_EQ(log, (std::vector<std::string>{"a focus gained", "a focus lost", "d focus gained"}));
    EXPECT_TRUE(d->UI_HasKeyboardFocus());
    // With true a node also counts as focused when a descendant has the focus; with false it must
    // be the focused node itself.
    EXPECT_TRUE(root->UI_HasKeyboardFocus(true));
    EXPECT_FALSE(root->UI_HasKeyboardFocus(false));
    d->UI_LoseKeyboardFocus();
    EXPECT_EQ(manager->GetFocusedNode(), nullptr);
}

// Each refusal has its own cause: group does not want the focus, b is disabled, and c is fine
// itself but lies in a hidden parent. The last shows that ancestors count too.
TEST_F(Focus, OnlyVisibleEnabledNodesThatWantItTakeIt) {
    group->wantsFocus = false;
    EXPECT_FALSE(group->UI_GainKeyboardFocus(ui::kFocusReasonProgram));
    b->UI_SetEnabled(false);
    EXPECT_FALSE(b->UI_GainKeyboardFocus(ui::kFocusReasonProgram));
    group->UI_Show(false);
    EXPECT_FALSE(c->UI_GainKeyboardFocus(ui::kFocusReasonProgram));
    EXPECT_EQ(manager->GetFocusedNode(), nullptr);
}

TEST_F(Focus, HidingDisablingOrRemovingASubtreeTakesTheFocusAway) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; they reach the
        // nodes through the fixture passed to them.
        void (*act)(Focus&);
    } cases[] = {
        {"hide", [](Focus& f) { f.group->UI_Show(false); }},
        {"disable", [](Focus& f) { f.group->UI_SetEnabled(false); }},
        {"remove", [](Focus& f) { f.root->ChildRemove(f.group); }},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        // Undoes the case before, so each one starts with group shown, enabled and in the tree. It
        // may come back after d, which does not matter here.
        group->UI_Show(true);
        group->UI_SetEnabled(true);
        if (!group->UI_GetParentNode()) root->ChildPushBack(group);
        // The focus sits on a child of group, so the change acts on an ancestor and not on the
        // focused node itself.
        ASSERT_TRUE(c->UI_GainKeyboardFocus(ui::kFocusReasonProgram));
        cs.act(*this);
        EXPECT_EQ(manager->GetFocusedNode(), nullptr);
    }
}

TEST_F(Focus, AdvanceFollowsPreOrderWithTabWeightsAndWraps) {
    a->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    std::vector<std::string> forward;
    for (int i = 0; i < 5; ++i) {
        ui::UI_Node* focused = manager->GetFocusedNode();
        ui::UI_Container* parent = focused->UI_GetParentContainer();
        // Each step starts from the focused node's place in its own parent. From b, the last in
        // group, the step climbs out to d, and from d it wraps round to a.
        ASSERT_TRUE(parent->UI_AdvanceFocus(true, parent->GetChildIndex(focused)));
        forward.push_back(Focused());
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"c", "b", "d", "a", "c"}));
    // The last forward step ended on c, the first in group by weight, so going backward leaves the
    // group and reaches a.
    ui::UI_Container* parent = c->UI_GetParentContainer();
    ASSERT_TRUE(parent->UI_AdvanceFocus(false, parent->GetChildIndex(c.get())));
    EXPECT_EQ(Focused(), "a");
}

TEST_F(Focus, AdvanceSkipsNodesThatCannotTakeTheFocus) {
    c->UI_SetEnabled(false);
    b->UI_Show(false);
    a->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    // Index 0 is a. With c disabled and b hidden, group has nobody to offer, and the search goes
    // on past it to d.
    root->UI_AdvanceFocus(true, 0);
    EXPECT_EQ(Focused(), "d");
}

TEST_F(Focus, TheFocusKeyNobodyTakesMovesTheFocus) {
    ui::UserSimulator user(manager.get());
    b->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    // The steps build on each other: b to d, back to b, back to c, then no move. The last expects
    // "c" because that is where the step before left the focus.
    struct Step {
        ui::ModifierFlags modifiers;
        const char* expected;
    } steps[] = {
        {ui::ModifierFlags(), "d"},
        {ui::ModifierFlags(ui::kModifierShift), "b"},
        {ui::ModifierFlags(ui::kModifierShift | ui::kModifierOther), "c"},
        {ui::ModifierFlags(ui::kModifierControl), "c"}, // another modifier: the focus stays
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.expected);
        user.PressKey(ui::kKeyTab, step.modifiers);
        EXPECT_EQ(Focused(), step.expected);
    }
    // A node that takes the focus key keeps it from moving.
    c->takeKeys = true;
    // Without takeKeys this press would have moved the focus on to b; it is reported as taken
    // because c kept it.
    EXPECT_TRUE(user.PressKey(ui::kKeyTab));
    EXPECT_EQ(Focused(), "c");
}

TEST_F(Focus, ControlsWantTheFocusOnlyWhenEnabled) {
    boost::intrusive_ptr<ui::UI_ControlView> control = new ui::UI_ControlView();
    EXPECT_FALSE(control->UI_WantsKeyboardFocus()) << "false at construction";
    control->SetWantsKeyboardFocus(true);
    EXPECT_TRUE(control->UI_WantsKeyboardFocus());
    // The wish set above is not enough by itself: a disabled control answers that it does not want
    // the focus, and asking for it fails.
    control->SetDisabled(true);
    EXPECT_TRUE(control->IsDisabled());
    EXPECT_FALSE(control->UI_WantsKeyboardFocus());
    EXPECT_FALSE(control->UI_GainKeyboardFocus(ui::kFocusReasonProgram));
}

} // namespace
} // namespace qirui_test
