// The tool stack: sub-tools from items, shortcuts, option and secondary clicks, the delayed
// flyout, flyout choices, Update, the double click and the drawing.

#include "controls_test_support.hpp"

#include "controls/UI_ToolStack.hpp"

#include "pennet/RecordingSurface.hpp"
#include "property_model/sheet_fixture.hpp"

namespace controls_test {
namespace {

using qirmirtkiv::controls::UI_ToolStack;
using sheet_test::text_of;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// Makes a string_t value, not a name_t. The stack tells them apart: an action given through S
// leads to a bad_cast at the double click.
any_regular_t S(const std::string& text) {
    return any_regular_t(tolvu::string_t(text.c_str()));
}

// An item: name, optional shortcut, an image dictionary unless `withImage` is false, and an
// action with a value when `action` is given.
any_regular_t Tool(const std::string& name, const std::string& shortcut = "", bool withImage = true,
                   const char* action = nullptr) {
    // The name is reused in several places: for "a" the image resources are a_N and a_R, which the
    // rendering test supplies, and "a tool" is the tooltip text.
    dictionary_t d;
    d[name_t("name")] = S(name);
    d[name_t("alt")] = S(name + " tool");
    if (!shortcut.empty()) d[name_t("shortcut_key")] = S(shortcut);
    if (withImage) {
        dictionary_t image;
        image[name_t("normal")] = S(name + "_N");
        image[name_t("rollover")] = S(name + "_R");
        d[name_t("image")] = any_regular_t(image);
    }
    // The value is added together with the action, so a tool made without an action has neither
    // key.
    if (action) {
        d[name_t("action")] = any_regular_t(name_t(action));
        d[name_t("value")] = S(name + " value");
    }
    return any_regular_t(d);
}

class ToolStacks : public ControlTest {
public:
    ToolStacks() {
        log.Watch(*stack);
        stack->SetImageResourceCache(&cache);
        // Joins action and value into one line, so that a test compares both at once, as in act_c
        // 'c value'.
        stack->SetActionHandler([this](name_t action, const any_regular_t& value) {
            actions.push_back(std::string(action.c_str()) + " " + text_of(value));
        });
    }
    // The member keeps the window alive after the call. The flyout test's screen positions build
    // on this place and on the width of 32.
    void Show() { window = ShowInWindow(stack.get(), {20, 20, 32, 32}); }
    // Pairs each sub-tool with its index in the item array it came from, not with its place in the
    // stack: b@1 can be the first sub-tool.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (long i = 0; i != stack->GetSubToolSize(); ++i)
            out.push_back(qircore::UTF16to8(stack->GetTool(i)->GetName()) + "@" +
                          std::to_string(stack->GetTool(i)->GetIndex()));
        return out;
    }

    // Declared before the stack because members are destroyed in reverse order: the stack holds
    // this cache's address from the constructor on and has to go first.
    qirui::utility::PennetImageResourceCache cache;
    boost::intrusive_ptr<UI_ToolStack> stack = new UI_ToolStack();
    boost::intrusive_ptr<ui::OS_Window> window;
    std::vector<std::string> actions;
};

// With no sub-tool to select, Update finds no match, the name and the tooltip stay empty, and
// nothing is logged.
TEST_F(ToolStacks, AnEmptyItemArrayMakesNoSubToolsAndTheStackStaysInert) {
    EXPECT_FALSE(stack->SetMenuItems(array_t()));
    Show();
    EXPECT_FALSE(user.Click(stack.get())) << "mouse events do not reach the button";
    stack->Update("pen");
    EXPECT_EQ(stack->GetCurrentToolName(), "");
    stack->UpdateToolTip();
    EXPECT_TRUE(stack->UI_GetToolTip().empty());
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(stack->UI_GetNodeID(), "UI_ToolStack");
}

// The dropped element still counts, so b keeps 1 and c keeps 2. The second call numbers from 0
// again, so an index belongs to the array of its own call and is not unique in the stack.
TEST_F(ToolStacks, ElementsWithoutAnImageAreSkippedButKeepTheirPositions) {
    EXPECT_TRUE(stack->SetMenuItems(array_t{Tool("a", "", false), Tool("b"), Tool("c")}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"b@1", "c@2"}));
    EXPECT_TRUE(stack->HasSubTools());
    EXPECT_TRUE(stack->SetMenuItems(array_t{Tool("d")}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"b@1", "c@2", "d@0"})) << "sub-tools are appended";
}

// A missing image only skips an element, but an image dictionary without a normal entry raises, as
// does an element that is no dictionary. The valid b ahead of the bad element must not stay
// behind: a call that raises leaves the stack as it was.
TEST_F(ToolStacks, BadElementsRaiseAndChangeNothing) {
    stack->SetMenuItems(array_t{Tool("a")});
    dictionary_t noNormal;
    noNormal[name_t("name")] = S("x");
    noNormal[name_t("image")] = any_regular_t(dictionary_t());
    EXPECT_THROW(stack->SetMenuItems(array_t{Tool("b"), any_regular_t(noNormal)}), tolvu::bad_cast);
    EXPECT_THROW(stack->SetMenuItems(array_t{any_regular_t(1.0)}), tolvu::bad_cast);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a@0"}));
}

TEST_F(ToolStacks, ShortcutKeys) {
    stack->SetMenuItems(
        array_t{Tool("m1", "M"), Tool("k", "k"), Tool("m2", "m"), Tool("one", "1"), Tool("none")});
    // Letters are kept in upper case and once each: M and m share an entry, and a tool without a
    // shortcut adds none, so five tools give three keys.
    EXPECT_EQ(stack->GetShortcutSet(), (std::set<char16_t>{u'1', u'K', u'M'}));
    // The rows run in order on one stack, each starting from the selection the row before left.
    // With 0 selected, m finds m1 itself and stays there. Shift starts after the selected one: 0
    // goes to 2, and from 2 the search passes indices 3 and 4 and wraps to 0. Then k selects 1,
    // and the key 1 selects index 3, where the remaining rows stay.
    struct Case {
        char16_t key;
        unsigned char modifiers;
        bool taken;
        long selected;
        std::vector<std::string> messages;
    } cases[] = {
        {u'm', 0, true, 0, {"button mods=0"}}, // the search starts at the selected one
        {u'M', ui::kModifierShift, true, 2, {"button mods=2"}},
        {u'm', ui::kModifierShift, true, 0, {"button mods=2"}},
        {u'k', 0, true, 1, {"button mods=0"}},
        {u'1', 0, true, 3, {"button mods=0"}},
        {u'x', 0, false, 3, {}},                   // not a shortcut
        {u'k', ui::kModifierControl, true, 3, {}}, // consumed, nothing changes
        {u'K', ui::kModifierCommand, true, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) + " mods " + std::to_string(c.modifiers));
        // Sent straight to the manager with no window shown, so the stack needs neither a window
        // nor the focus for its shortcuts. The result tells whether the key was consumed, which
        // differs from whether it selected something.
        EXPECT_EQ(manager->DispatchKeyboardEvent(ui::KeyboardEvent::Character(c.key, c.modifiers)), c.taken);
        EXPECT_EQ(stack->GetSelectedToolIndex(), c.selected);
        EXPECT_EQ(log.Take(), c.messages);
    }
    EXPECT_FALSE((stack->GetValue() == ui::kRadioValueChecked))
        << "a shortcut does not turn the button on by itself";
}

TEST_F(ToolStacks, ShortcutsReachTheStackBeforeTheFocusedNode) {
    stack->SetMenuItems(array_t{Tool("a", "a"), Tool("b", "b")});
    Show();
    std::vector<std::string> keys;
    boost::intrusive_ptr<qirui_test::RecordingNode> field =
        qirui_test::MakeNode("field", &keys, {100, 20, 50, 20});
    field->wantsFocus = true;
    field->takeKeys = true;
    window->ChildPushBack(field);
    ASSERT_TRUE(field->UI_GainKeyboardFocus(ui::kFocusReasonProgram));
    // Drops what taking the focus may have recorded, so that the list compared below holds only
    // typed keys.
    keys.clear();
    user.TypeText("bx");
    EXPECT_EQ(stack->GetSelectedToolIndex(), 1);
    EXPECT_EQ(keys, (std::vector<std::string>{"field key 3:0 target field"})) << "only x reaches the field";
}

TEST_F(ToolStacks, OptionClickAdvancesAndEveryPressSendsTheMessage) {
    stack->SetMenuItems(array_t{Tool("a"), Tool("b"), Tool("c")});
    Show();
    // The selection starts at 0 and wraps after the last of three sub-tools. One message for each
    // click shows that the release sends none of its own.
    for (long expected : {1, 2, 0}) {
        user.Click(stack.get(), ui::kMouseButtonPrimary, ui::kModifierOption);
        EXPECT_EQ(stack->GetSelectedToolIndex(), expected);
        EXPECT_EQ(log.Take(), (Lines{"button mods=16"}));
    }
    user.Click(stack.get(), ui::kMouseButtonPrimary, ui::kModifierShift);
    EXPECT_EQ(stack->GetSelectedToolIndex(), 0) << "option alone, not with others";
    EXPECT_EQ(log.Take(), (Lines{"button mods=2"}));
}

TEST_F(ToolStacks, HoldingTheButtonOpensTheFlyoutOnlyWhenTheDelayEndsFirst) {
    stack->SetMenuItems(array_t{Tool("a"), Tool("b")});
    Show();
    user.Press(stack.get(), {5, 5});
    EXPECT_EQ(log.Take(), (Lines{"button mods=0"}));
    EXPECT_NE(manager->GetInputCapture(), nullptr);
    // 400 milliseconds fall short of the delay, and the 100 that follow complete it. The menu is
    // still null in between because it does not exist before its first opening.
    user.AdvanceTime(400);
    EXPECT_EQ(stack->GetFlyoutMenu(), nullptr) << "not before the delay of 0.5 seconds";
    user.AdvanceTime(100);
    ASSERT_NE(stack->GetFlyoutMenu(), nullptr);
    EXPECT_TRUE(stack->GetFlyoutMenu()->IsOpen());
    EXPECT_EQ(manager->GetInputCapture(), nullptr) << "the capture ended when the flyout opened";
    EXPECT_TRUE(manager->GetToolTipManager().AreToolTipsSuspended());
    // Letting go of the button that opened the flyout must not close it, or the user could not go
    // on to choose an entry.
    user.Release(stack.get(), {5, 5});
    EXPECT_TRUE(stack->GetFlyoutMenu()->IsOpen());
    stack->GetFlyoutMenu()->Dismiss();
    EXPECT_FALSE(manager->GetToolTipManager().AreToolTipsSuspended());

    user.Click(stack.get());
    EXPECT_EQ(manager->GetInputCapture(), nullptr);
    // Twice the delay passes after an early release. The menu object remains from the first
    // opening, so IsOpen is checked here and not null.
    user.AdvanceTime(1000);
    EXPECT_FALSE(stack->GetFlyoutMenu()->IsOpen()) << "released before the delay: nothing opens";
}

// With one sub-tool there is nothing to choose from, so a secondary click acts as a plain press
// with its one message.
TEST_F(ToolStacks, OneSubToolHasNoDelayNoMarkAndNoFlyout) {
    stack->SetMenuItems(array_t{Tool("a")});
    Show();
    EXPECT_FALSE(stack->HasSubTools());
    user.Press(stack.get(), {5, 5});
    EXPECT_EQ(manager->GetInputCapture(), nullptr) << "no press delay";
    user.Release(stack.get(), {5, 5});
    log.Take();
    stack->SetWantsKeyboardFocus(true); // as its owner decides
    EXPECT_TRUE(user.Click(stack.get(), ui::kMouseButtonSecondary));
    EXPECT_TRUE(stack->UI_HasKeyboardFocus());
    EXPECT_EQ(log.Take(), (Lines{"button mods=0"}));
    EXPECT_EQ(stack->GetFlyoutMenu(), nullptr);
    // Records the drawing calls as text. The test takes a FillPath line as the sign of the flyout
    // mark, so none may appear.
    pn::RecordingSurface surface;
    pn::Pennet drawing(surface, supplier);
    stack->UI_Draw(&drawing);
    for (const std::string& line : surface.GetLog())
        EXPECT_EQ(line.find("FillPath"), std::string::npos) << line;
}

TEST_F(ToolStacks, ASecondaryPressOpensTheFlyoutAndAChoiceSelects) {
    stack->SetMenuItems(array_t{Tool("a"), Tool("b"), Tool("c")});
    Show();
    user.Click(stack.get(), ui::kMouseButtonSecondary);
    EXPECT_EQ(log.Take(), (Lines{"button mods=0"}));
    ASSERT_NE(stack->GetFlyoutMenu(), nullptr);
    EXPECT_TRUE(stack->GetFlyoutMenu()->GetButton(0)->IsSelected());
    // The stack is at (120, 70) on the screen, 32 wide: the flyout opens at its right edge.
    EXPECT_EQ(stack->GetFlyoutMenu()->UI_GetGlobalStructureRect().x, 152);
    EXPECT_EQ(stack->GetFlyoutMenu()->UI_GetGlobalStructureRect().y, 70);
    user.Click(user.FindNodeByID("IconFlyoutMenuItem:c"));
    EXPECT_EQ(stack->GetSelectedToolIndex(), 2);
    EXPECT_EQ(log.Take(), (Lines{"button mods=0"}));
    EXPECT_FALSE(manager->GetToolTipManager().AreToolTipsSuspended());

    user.Click(stack.get(), ui::kMouseButtonSecondary);
    // Drops the message of the press, so that the empty log further down speaks for the choice
    // alone.
    log.Take();
    EXPECT_TRUE(stack->GetFlyoutMenu()->GetButton(2)->IsSelected()) << "the selected entry is marked again";
    EXPECT_TRUE(manager->GetToolTipManager().AreToolTipsSuspended());
    user.Click(user.FindNodeByID("IconFlyoutMenuItem:c"));
    EXPECT_TRUE(log.Take().empty()) << "choosing the selected entry sends nothing";
    EXPECT_FALSE(manager->GetToolTipManager().AreToolTipsSuspended()) << "but ends the tooltip suspension";
}

TEST_F(ToolStacks, UpdateTurnsTheButtonOnForTheSelectedSubTool) {
    stack->SetMenuItems(array_t{Tool("pen"), Tool("brush")});
    // Update compares the name with the selected sub-tool alone. pen is selected, so the button
    // goes on; brush is in the stack but not selected, so it goes off. Since a shortcut does not
    // turn the button on, an owner calls Update for that.
    stack->Update("pen");
    EXPECT_TRUE((stack->GetValue() == ui::kRadioValueChecked));
    EXPECT_EQ(stack->UI_GetToolTip(), u"pen tool");
    EXPECT_EQ(stack->UI_GetToolTipWidth(), 400);
    stack->Update("brush");
    EXPECT_FALSE((stack->GetValue() == ui::kRadioValueChecked));
    EXPECT_EQ(stack->GetSelectedToolIndex(), 0) << "Update never changes the selection";
    EXPECT_EQ(stack->UI_GetToolTip(), u"pen tool");
    EXPECT_TRUE(log.Take().empty()) << "Update sends nothing";
}

// Sub-tool index and element index differ on purpose: c is sub-tool 1 but element 2. A lookup of
// element 1 would report act_b, so the stack has to use the index kept with the sub-tool.
TEST_F(ToolStacks, ADoubleClickReportsTheActionOfTheSelectedSubToolsOwnElement) {
    // The first element has no image: the sub-tools are b (element 1) and c (element 2).
    stack->SetMenuItems(array_t{Tool("a", "", false, "act_a"), Tool("b", "", true, "act_b"),
                                Tool("c", "", true, "act_c"), Tool("d")});
    Show();
    user.Click(stack.get(), ui::kMouseButtonPrimary, ui::kModifierOption); // selects c, index 1
    ASSERT_EQ(stack->GetSelectedToolIndex(), 1);
    user.Click(stack.get(), ui::kMouseButtonPrimary, {}, 2);
    EXPECT_EQ(actions, (std::vector<std::string>{"act_c 'c value'"}));
    actions.clear();
    user.Click(stack.get(), ui::kMouseButtonPrimary, ui::kModifierOption); // d: no action and no value
    user.Click(stack.get(), ui::kMouseButtonPrimary, {}, 2);
    EXPECT_TRUE(actions.empty());
}

TEST_F(ToolStacks, ADoubleClickWithABadActionIsReportedNotThrown) {
    dictionary_t bad = Tool("x").cast<dictionary_t>();
    // A string where a name is needed. SetMenuItems accepts it, and the wrong type first shows at
    // the double click.
    bad[name_t("action")] = S("not a name");
    bad[name_t("value")] = S("v");
    stack->SetMenuItems(array_t{any_regular_t(bad), Tool("y")});
    Show();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(user.Click(stack.get(), ui::kMouseButtonPrimary, {}, 2));
    const std::string err = testing::internal::GetCapturedStderr();
    // The prefix is 34 characters long; the text after it is left open.
    EXPECT_EQ(err.substr(0, 34), "qirmirtkiv: tool stack: bad_cast: ");
    EXPECT_TRUE(actions.empty());
}

TEST_F(ToolStacks, RendersTheSelectedSubToolsImageAndTheFlyoutMark) {
    // Each image is one solid color, so the pixel at the centre tells which was drawn: red for a,
    // green for b, yellow for b's rollover.
    manager->GetResourceManager()->SetResource(u"a_N", u"png", SolidPNG(16, 16, {1, 0, 0, 1}));
    manager->GetResourceManager()->SetResource(u"b_N", u"png", SolidPNG(16, 16, {0, 1, 0, 1}));
    ui::Theme::GetCurrentTheme()->SetColor(ui::ThemeClient::GetDefaultTextColorID(), {0, 0, 1, 1});
    stack->SetMenuItems(array_t{Tool("a"), Tool("b")});
    stack->UI_SetLocalRectF({0, 0, 32, 32});
    const auto first = RenderThroughPNG(*stack);
    EXPECT_TRUE(Near(pn::ReadPixel(*first, 16, 16), 255, 0, 0)) << "the image of the selected sub-tool";
    EXPECT_TRUE(Near(pn::ReadPixel(*first, 29, 29), 0, 0, 255)) << "the flyout mark at the corner";
    EXPECT_FALSE(Near(pn::ReadPixel(*first, 26, 26), 0, 0, 255));
    // The click leaves the pointer over the stack, so the next rendering picks this image. Moving
    // to (40, 40), outside the 32 x 32 area, brings back the normal one.
    manager->GetResourceManager()->SetResource(u"b_R", u"png", SolidPNG(16, 16, {1, 1, 0, 1}));
    user.Click(stack.get(), ui::kMouseButtonPrimary, ui::kModifierOption);
    const auto rollover = RenderThroughPNG(*stack);
    EXPECT_TRUE(Near(pn::ReadPixel(*rollover, 16, 16), 255, 255, 0))
        << "after the option-click the next one's, its rollover image under the pointer";
    user.MoveTo(stack.get(), {40, 40});
    const auto normal = RenderThroughPNG(*stack);
    EXPECT_TRUE(Near(pn::ReadPixel(*normal, 16, 16), 0, 255, 0));
}

} // namespace
} // namespace controls_test
