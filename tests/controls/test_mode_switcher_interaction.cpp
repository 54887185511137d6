// The mode switcher driven by the scripted user: clicks, item drags, menus, actions, the grip.

#include "mode_switcher_fixture.hpp"

namespace controls_test {
namespace {

// Items A, B, C, D are 19 wide. Resizable, 400 wide, preferred width 200: the strip is 131 wide
// at x = 269 (grip 269..274) and the items stand at x = 279, 303, 327 and 351; the flyout button
// is (375, 5.5, 25, 24). The switcher's window is at (100, 50) on the screen.
class ModeSwitcherUser : public ModeSwitcherTest {
public:
    // Sets the preferred width before the items and empties both records at the end, so a test
    // sees only what its own actions send. The defaults give the layout described above;
    // MakeABCD(false, 80) is the way to get hidden items.
    void MakeABCD(bool resizable = true, float preferred = 200) {
        Make(resizable);
        switcher->SetUserPreferredWidth(preferred);
        switcher->SetItems(array_t{Item("A"), Item("B"), Item("C"), Item("D")});
        log.Take();
        shortages.clear();
    }
    ui::UI_Node* View(std::size_t i) { return switcher->GetItemSubview(i); }
    std::string Order() { return Names(switcher->GetItems()); }
    // Names come out with a leading @, as in "@B", and a switcher whose value was not set gives
    // "empty".
    std::string Value() {
        any_regular_t v;
        switcher->GetValue(v);
        return sheet_test::text_of(v);
    }
    /// The entries of the last menu shown, as text ("-" for separators, "(x)" disabled, "*x" checked).
    std::vector<std::string> LastMenu() {
        std::vector<std::string> out;
        for (const auto& entry : user.GetShownMenus().back()) {
            std::string text = entry.separator ? "-" : qircore::UTF16to8(entry.text);
            if (!entry.enabled) text = "(" + text + ")";
            if (entry.checked) text = "*" + text;
            out.push_back(text);
        }
        return out;
    }
    // The menu is shown and answered within this click, so the scripted choice has to be set
    // before it.
    void OpenFlyout() { user.Click(switcher->GetFlyoutButtonView()); }
};

TEST_F(ModeSwitcherUser, TheLayoutTheseTestsStandOn) {
    MakeABCD();
    // The width is 10 for twice the grip, 4 * 19 for the items, 3 * 5 for the gaps between them, 5
    // before the button and 25 for the button: 131.
    EXPECT_EQ(switcher->GetStripRect(), (ui::RectT<float>{269, 5.5f, 131, 24}));
    EXPECT_EQ(switcher->GetLastVisibleItem(), 3);
    EXPECT_EQ(ItemRect(3), (ui::RectT<float>{351, 5.5f, 19, 24}));
    EXPECT_FALSE(switcher->UI_HitTest({100, 17})) << "the empty part lets the pointer through";
    // The three points lie in the grip (269 to 274), in the flyout button (from 375) and between
    // A's end at 298 and B's start at 303.
    EXPECT_TRUE(switcher->UI_HitTest({270, 17}));
    EXPECT_TRUE(switcher->UI_HitTest({390, 17}));
    EXPECT_FALSE(switcher->UI_HitTest({300, 17})) << "the gap between A and B";
}

TEST_F(ModeSwitcherUser, AClickSelectsAModeAndACancelledOneDoesNot) {
    MakeABCD();
    user.Click(View(1));
    EXPECT_EQ(Value(), "@B");
    EXPECT_EQ(log.Take(), (Lines{"changed"}));
    EXPECT_FALSE(switcher->GetItemSubview(1)->GetDownState());
    user.Drag(View(2), {5, 5}, {9, 1}, 2); // less than five pixels either way: still a click
    EXPECT_EQ(Value(), "@C");
    EXPECT_EQ(log.Take(), (Lines{"changed"}));
    // Escape comes between press and release, so the release that follows finds nothing to
    // complete. The value must remain C, and the view must come up without waiting for the button.
    user.Press(View(3), {5, 5});
    EXPECT_TRUE(switcher->GetItemSubview(3)->GetDownState());
    user.PressKey(ui::kKeyEscape);
    user.Release(View(3), {5, 5});
    EXPECT_EQ(Value(), "@C");
    EXPECT_TRUE(log.Take().empty());
    EXPECT_FALSE(switcher->GetItemSubview(3)->GetDownState());
}

TEST_F(ModeSwitcherUser, DraggingAnItemShowsItInTheDragWindowAndDropsItInFrontOfTheItemUnderThePointer) {
    MakeABCD();
    // The drag starts by distance, so the press alone and the short move after it must leave the
    // switcher in its normal state. The jump to 340 is 28 pixels from the press.
    user.Press(View(1), {9, 12}); // switcher (312, 17.5)
    user.MoveTo(View(1), {12, 12}, ui::kMouseButtonPrimary);
    EXPECT_FALSE(switcher->IsDragging()) << "three pixels do not start a drag";
    user.MoveTo(switcher.get(), {340, 17.5f}, ui::kMouseButtonPrimary);
    EXPECT_TRUE(switcher->IsDragging());
    EXPECT_EQ(manager->GetResourceManager()->GetCursor(), 14);
    // The views are asked for through the switcher and belong to it; the drag window shows a
    // separate copy, checked below, which is why one can be up while the other is down.
    UI_ModeSwitcher::UI_ItemSubview* pressed = switcher->GetItemSubview(1);
    EXPECT_FALSE(pressed->GetDownState()) << "the pressed view comes up when the drag starts";
    auto* dragWindow = switcher->GetDragWindow();
    ASSERT_NE(dragWindow, nullptr);
    EXPECT_TRUE(dragWindow->UI_IsShown());
    EXPECT_EQ(dragWindow->UI_GetNodeID(), "UI_ModeSwitcherDFW");
    EXPECT_EQ(dragWindow->UI_GetOpacity(), 0.5f);
    // The grab offset is taken at the move that starts the drag: B's origin (303, 5.5) minus
    // (340, 17.5); so the window starts over B's place, (403, 55.5) on the screen, halves up.
    EXPECT_EQ(dragWindow->UI_GetGlobalStructureRect(), (ui::RectT<float>{403, 56, 17, 22}));
    user.MoveTo(switcher.get(), {350, 20}, ui::kMouseButtonPrimary);
    EXPECT_EQ(dragWindow->UI_GetGlobalStructureRect(), (ui::RectT<float>{413, 58, 17, 22})) << "and follows";
    // The pointer goes back because the drop index follows the last position. 340 is past C's
    // middle at 336.5 and before D's at 360.5, so B is dropped in front of D.
    user.MoveTo(switcher.get(), {340, 17.5f}, ui::kMouseButtonPrimary);
    auto* copy = dynamic_cast<UI_ModeSwitcher::UI_ItemSubview*>(dragWindow->GetDrawView());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetItemIndex(), 1);
    EXPECT_TRUE(copy->GetDownState()) << "the copy is drawn pressed";
    // The copy keeps the full item size but is shifted by one pixel in a window of 17 by 22, so
    // the window cuts off one pixel on each side.
    EXPECT_EQ(copy->UI_GetLocalRectF(true), (ui::RectT<float>{-1, -1, 19, 24}));
    EXPECT_EQ(switcher->GetDropIndex(), 3) << "left of the middle of D";
    user.Release(switcher.get(), {340, 17.5f});
    EXPECT_EQ(Order(), "ACBD");
    EXPECT_FALSE(switcher->IsDragging());
    EXPECT_FALSE(dragWindow->UI_IsShown());
    EXPECT_EQ(log.Take(), (Lines{"reordered changed"}));
    EXPECT_TRUE(Value() == "empty") << "a drag selects nothing";

    // The order is now ACBD with A at 279, so the drag ends at 279 + 95 = 374. Past D's middle the
    // drop index is 4, the item count, which stands for the end.
    user.Drag(View(0), {5, 5}, {95, 5}, 3); // past the middle of D: to the end
    EXPECT_EQ(Order(), "CBDA");
    EXPECT_EQ(switcher->GetDragWindow(), dragWindow) << "the drag window is made once";
}

TEST_F(ModeSwitcherUser, DroppingAnItemAtItsOwnPlace) {
    MakeABCD();
    // Six pixels are enough for a drag, and 303 + 8 = 311 is still left of B's middle at 312.5.
    user.Drag(View(1), {2, 5}, {8, 5}); // B's middle is at 12.5 of the view: drop index 1
    EXPECT_EQ(Order(), "ABCD");
    EXPECT_TRUE(log.Take().empty()) << "its own index moves nothing";
    // This one ends at 303 + 20 = 323, between 312.5 and 336.5. Index 2 means in front of C, where
    // B already stands; a message is sent because just the item's own index is filtered out.
    user.Drag(View(1), {5, 5}, {20, 5}); // between B's and C's middle: drop index 2
    EXPECT_EQ(Order(), "ABCD");
    EXPECT_EQ(log.Take(), (Lines{"reordered changed"})) << "just after itself: unchanged but told";
    user.Press(View(1), {5, 5});
    user.MoveTo(View(1), {60, 5}, ui::kMouseButtonPrimary);
    // Without the Escape this drag would end at 363, past D's middle, and give ACDB. The later
    // Release just ends the scripted press.
    user.PressKey(ui::kKeyEscape);
    EXPECT_EQ(Order(), "ABCD");
    EXPECT_TRUE(log.Take().empty()) << "a cancelled drag moves nothing";
    EXPECT_FALSE(switcher->IsDragging());
    user.Release(View(1), {60, 5});
}

TEST_F(ModeSwitcherUser, MoveItemInsertsInFrontOfTheTarget) {
    // The target index counts in the order before the move: taking A from 0 to 2 means in front of
    // C and gives BACD, although A ends up at index 1. A target equal to the count appends. Only a
    // move to the item's own index is silent; 1 to 2 leaves the order alone and is still told.
    struct Case {
        std::int32_t from, to;
        const char* expected;
        bool told;
    } cases[] = {
        {1, 2, "ABCD", true},  {0, 2, "BACD", true}, {3, 2, "ABDC", true},
        {2, 2, "ABCD", false}, {0, 4, "BCDA", true}, {3, 0, "DABC", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        MakeABCD();
        switcher->MoveItem(c.from, c.to);
        EXPECT_EQ(Order(), c.expected);
        EXPECT_EQ(log.Take().size(), c.told ? 1u : 0u);
    }
}

TEST_F(ModeSwitcherUser, TheContextMenuOffersActionsAndTheInsertList) {
    MakeABCD();
    // C has its own actions, one of them disabled, and the other items have none, so the menu
    // shows which entries come from the item and which from the switcher.
    switcher->SetItems(array_t{Item("A"), Item("B"),
                               Item("C", {Action("Rename", "rename"), Action("Pin", "pin", "x", false)}),
                               Item("D")});
    switcher->SetContextualActions(array_t{Action("Reset", "reset", "all")});
    // The answer must be set up before the click, because the menu runs while the click is
    // handled.
    user.DismissMenu();
    user.Click(View(2), ui::kMouseButtonSecondary);
    // The groups stand in a fixed order with separators between them: the item's own actions, the
    // contextual actions shared by all items, then the insert list. The header and the clicked
    // item are disabled, as neither can be inserted.
    EXPECT_EQ(LastMenu(), (std::vector<std::string>{"Rename", "(Pin)", "-", "Reset", "-",
                                                    "(Insert Item (provide localized string here))", "   A",
                                                    "   B", "(   C)", "   D"}));
    // A chosen insert entry names the item that moves, and it lands in front of the clicked one.
    // With C clicked, B already stands there and the order is unchanged, while A gives BACD.
    // Actions go to the handler with the clicked item, and a value is added when the action has
    // one.
    struct Case {
        const char* entry;
        const char* order;
        std::vector<std::string> actions;
    } cases[] = {
        {"Rename", "ABCD", {"rename {item: @C}"}},
        {"Reset", "ABCD", {"reset {item: @C, value: 'all'}"}},
        {"   B", "ABCD", {}},
        {"   A", "BACD", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        actions.clear();
        user.ChooseMenuItem(qircore::UTF8to16(c.entry));
        // The cases share one switcher, so the order carries over from case to case. C is looked
        // up each time; the names have one letter, so a position in the text is also an item
        // index.
        user.Click(switcher->GetItemSubview(static_cast<std::size_t>(Order().find('C'))),
                   ui::kMouseButtonSecondary);
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(actions, c.actions);
    }
    user.DismissMenu();
    user.Click(View(0), ui::kMouseButtonSecondary);
    EXPECT_EQ(Order(), "BACD") << "a dismissed menu does nothing";
}

TEST_F(ModeSwitcherUser, WithOneItemTheContextMenuHoldsOnlyItsOwnActions) {
    Make(true);
    // There is nothing to insert in front of a single item, so the insert list is left out
    // together with its separator.
    switcher->SetItems(array_t{Item("A", {Action("Rename", "rename")})});
    user.DismissMenu();
    user.Click(View(0), ui::kMouseButtonSecondary);
    EXPECT_EQ(LastMenu(), (std::vector<std::string>{"Rename"}));
    switcher->SetContextualInsertHeaderName(u"");
    switcher->SetItems(array_t{Item("A"), Item("B")});
    user.DismissMenu();
    user.Click(View(0), ui::kMouseButtonSecondary);
    EXPECT_EQ(LastMenu(), (std::vector<std::string>{"(   A)", "   B"})) << "no header when its name is empty";
    // Here the entry is chosen by number instead of text. The order BA afterwards shows that 2
    // picks B, which is moved in front of the clicked A.
    user.ChooseMenuItem(2);
    user.Click(View(0), ui::kMouseButtonSecondary);
    EXPECT_EQ(Order(), "BA");
}

TEST_F(ModeSwitcherUser, TheFlyoutMenuListsEveryModeAndTheActions) {
    MakeABCD(false, 80); // non-resizable: A and B fit, C and D are hidden
    ASSERT_EQ(switcher->GetLastVisibleItem(), 1);
    // Print is disabled and has an empty value, so the listing below also covers an action that
    // cannot be chosen.
    switcher->SetActions(array_t{Action("Export", "export", "png"), Action("Print", "print", "", false)});
    switcher->SetValue(any_regular_t(name_t("B")));
    user.DismissMenu();
    OpenFlyout();
    // The first separator divides the visible items from the hidden ones and the second one the
    // items from the actions. The check mark can therefore be in either group.
    EXPECT_EQ(LastMenu(), (std::vector<std::string>{"A", "*B", "-", "C", "D", "-", "Export", "(Print)"}));
    EXPECT_FALSE(switcher->GetFlyoutButtonView()->GetDownState());
    // Choosing a mode in the menu counts as a choice by the user, so it sends "changed", unlike
    // the SetValue above.
    user.ChooseMenuItem(u"D");
    OpenFlyout();
    EXPECT_EQ(Value(), "@D");
    EXPECT_EQ(log.Take(), (Lines{"changed"}));
    user.ChooseMenuItem(u"Export");
    OpenFlyout();
    // Index 4 is D, counting the separator at index 2. The strip did not move, so D remains in the
    // hidden group although it is selected.
    EXPECT_EQ(LastMenu()[4], "*D") << "the check mark follows the value";
    EXPECT_EQ(actions, (std::vector<std::string>{"export {value: 'png'}"})) << "flyout actions carry no item";
    // Calling an empty boost::function throws, and the text expected below is that of the
    // exception. The switcher catches it and writes it to stderr, so a missing handler does not
    // break the event handling.
    switcher->SetActionHandler({});
    testing::internal::CaptureStderr();
    user.ChooseMenuItem(u"Export");
    OpenFlyout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "qirmirtkiv: mode switcher: call to empty boost::function\n");
}

TEST_F(ModeSwitcherUser, DraggingTheGripSetsThePreferredWidth) {
    MakeABCD();
    // The point is on the grip, which covers 269 to 274, so the cursor changes before any button
    // is pressed.
    user.MoveTo(switcher.get(), {271, 17.5f});
    EXPECT_EQ(manager->GetResourceManager()->GetCursor(), 10);
    user.Press(switcher.get(), {271, 17.5f});
    // Only the horizontal distance counts for the grip: 12.5 pixels down and half a pixel across
    // send nothing, so the log below has a single "continue".
    user.MoveTo(switcher.get(), {271.5f, 30}, ui::kMouseButtonPrimary);
    EXPECT_FALSE(switcher->IsResizing()) << "less than a pixel across, however far down";
    user.MoveTo(switcher.get(), {221, 17.5f}, ui::kMouseButtonPrimary);
    EXPECT_TRUE(switcher->IsResizing());
    // The anchor is 371 + 131 on the screen: the pointer at 321 asks for 181.
    EXPECT_EQ(switcher->GetUserPreferredWidth(), 181);
    EXPECT_EQ(switcher->GetStripWidth(), 181) << "no fit rule while resizing";
    EXPECT_EQ(shortages, (std::vector<float>{181 - 400}));
    // While dragging, the strip follows the pointer freely; on release it snaps to what the items
    // need. All four fit into 181 and use 131, and that width also becomes the preferred one.
    user.Release(switcher.get(), {221, 17.5f});
    EXPECT_FALSE(switcher->IsResizing());
    EXPECT_EQ(switcher->GetUserPreferredWidth(), 131) << "the width the fit rule gives";
    EXPECT_EQ(switcher->GetStripWidth(), 131);
    EXPECT_EQ(shortages, (std::vector<float>{181 - 400, 131 - 400, 131 - 400}));
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "finish", "changed"}));
}

TEST_F(ModeSwitcherUser, TheGripDragsCollapseAndExpand) {
    MakeABCD();
    // The pointer would ask for 502 - 471 = 31, less than the collapsed 10 + 19 + 5 + 25 = 59. The
    // collapse happens at the release, after the last "continue", and the preferred width is kept
    // for a later expansion.
    user.Drag(switcher.get(), {271, 17.5f}, {371, 17.5f}); // far right: no room beyond the first item
    EXPECT_TRUE(switcher->IsCollapsed());
    EXPECT_EQ(switcher->GetStripWidth(), 59);
    EXPECT_EQ(switcher->GetUserPreferredWidth(), 200) << "the width from before the drag is kept";
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "continue", "continue", "continue", "collapsed changed",
                                 "finish", "changed"}));
    // The collapsed strip's grip is at 341; dragging it wider expands it with the new width.
    user.Drag(switcher.get(), {343, 17.5f}, {243, 17.5f});
    EXPECT_FALSE(switcher->IsCollapsed());
    EXPECT_EQ(switcher->GetUserPreferredWidth(), 131);
    EXPECT_EQ(switcher->GetStripWidth(), 131);
    log.Take();
    user.Press(switcher.get(), {271, 17.5f});
    // This move asks for 502 - 250 = 252, so the 131 seen afterwards is really restored. A
    // cancelled drag still ends with "finish" and "changed", so a listener can rely on a begin
    // being closed.
    user.MoveTo(switcher.get(), {150, 17.5f}, ui::kMouseButtonPrimary);
    user.PressKey(ui::kKeyEscape);
    EXPECT_EQ(switcher->GetUserPreferredWidth(), 131) << "a cancelled drag restores the width";
    EXPECT_EQ(switcher->GetStripWidth(), 131);
    EXPECT_EQ(log.Take(), (Lines{"begin", "continue", "finish", "changed"}));
}

TEST_F(ModeSwitcherUser, ADoubleClickOnTheGripCollapsesOnlyAWideStrip) {
    MakeABCD();
    // The double click follows the unforced rules of ChangeCollapsed: it toggles while the
    // expanded 131 and the collapsed 59 differ.
    user.DoubleClick(switcher->GetResizeGripView());
    EXPECT_TRUE(switcher->IsCollapsed());
    EXPECT_EQ(log.Take(), (Lines{"collapsed changed"}));
    user.DoubleClick(switcher->GetResizeGripView());
    EXPECT_FALSE(switcher->IsCollapsed()) << "expanded, it is wider than collapsed";
    EXPECT_EQ(log.Take(), (Lines{"collapsed changed"}));
    // At 59 there is no room for a second item, so collapsing would change nothing that can be
    // seen and is refused without a message.
    switcher->SetUserPreferredWidth(59);
    ASSERT_EQ(switcher->GetStripWidth(), 59);
    user.DoubleClick(switcher->GetResizeGripView());
    EXPECT_FALSE(switcher->IsCollapsed()) << "a strip no wider than collapsed does not collapse";
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ModeSwitcherUser, TheNonResizableVariantHasNoGrip) {
    MakeABCD(false);
    // Non-resizable, preferred 200: the strip starts at 200 and A stands at its left end.
    user.MoveTo(switcher.get(), {201, 12});
    EXPECT_EQ(manager->GetResourceManager()->GetCursor(), ui::kCursorArrow);
    user.DoubleClick(View(0));
    EXPECT_FALSE(switcher->IsCollapsed());
    EXPECT_EQ(Value(), "@A");
    // The capture is checked last to show that the completed clicks gave the pointer back.
    EXPECT_EQ(manager->GetInputCapture(), nullptr);
}

TEST_F(ModeSwitcherUser, ADisabledSwitcherTakesNoPress) {
    MakeABCD();
    switcher->SetDisabled(true);
    user.Click(View(0));
    // Sets an answer in case a menu should open after all, so that a failure shows in the check of
    // the shown menus.
    user.DismissMenu();
    OpenFlyout();
    EXPECT_EQ(Value(), "empty");
    EXPECT_TRUE(user.GetShownMenus().empty());
}

} // namespace
} // namespace controls_test

namespace controls_test {
namespace {

TEST_F(ModeSwitcherUser, TooltipsOfTheStripTheGripAndTheFlyoutButton) {
    MakeABCD();
    // The three tooltips are independent: the switcher's own text is passed on to the item views,
    // while the grip and the flyout button have theirs set separately.
    switcher->UI_SetToolTip(u"Modes", 400);
    switcher->SetResizeToolTip(u"Resize", 400);
    switcher->SetFlyoutToolTip(u"More", 400);
    EXPECT_EQ(switcher->GetItemSubview(2)->UI_GetToolTip(), u"Modes") << "every item shows the switcher's";
    user.MoveTo(View(2), {5, 5});
    EXPECT_EQ(manager->GetToolTipManager().GetToolTipNode(), View(2));
    // Moving from an item to the grip must change the node whose tooltip applies, even though both
    // belong to the same switcher.
    user.MoveTo(switcher.get(), {271, 17.5f});
    EXPECT_EQ(manager->GetToolTipManager().GetToolTipNode(), switcher->GetResizeGripView());
    EXPECT_EQ(switcher->GetResizeGripView()->UI_GetToolTip(), u"Resize");
    EXPECT_EQ(switcher->GetFlyoutButtonView()->UI_GetToolTip(), u"More");
}

} // namespace
} // namespace controls_test
