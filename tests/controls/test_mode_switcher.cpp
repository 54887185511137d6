// The mode switcher's model: measuring, strip widths, layout of the items, collapse and the
// width shortage.

#include "mode_switcher_fixture.hpp"

#include "qircore/DebugAssert.hpp"
#include "qircore/Error.hpp"

namespace controls_test {
namespace {

using ModeSwitchers = ModeSwitcherTest;

// Make(true) builds the resizable variant and Make(false) the plain one, so one test can check
// both in turn. They differ in item height, 35 against 25. The plain variant still has a grip
// view, but with zero width, which is why its child count remains three.
TEST_F(ModeSwitchers, GeometryConstants) {
    Make(true);
    EXPECT_EQ(switcher->GetItemHeight(), 35);
    EXPECT_EQ(switcher->GetFontHeight(), 24);
    EXPECT_EQ(switcher->GetFontStyleName(), u"Bold");
    EXPECT_EQ(switcher->GetFontName(), u"DejaVu Sans");
    Make(false);
    EXPECT_EQ(switcher->GetItemHeight(), 25);
    EXPECT_EQ(switcher->GetGripRect().width, 0);
    EXPECT_EQ(switcher->GetChildCount(), 3u) << "strip, grip and flyout button";
}

// An empty switcher must still measure. The shortage is a wanted width minus the control's 400, so
// a negative value means room to spare. In the plain variant that wanted width is the collapsed
// 25, not the 200 the strip really takes.
TEST_F(ModeSwitchers, WithoutItemsTheStripHoldsOnlyTheFlyoutButton) {
    Make(true);
    EXPECT_EQ(switcher->GetCollapsedWidth(), 35);
    EXPECT_EQ(switcher->GetStripWidth(), 35) << "the resizable strip is the item height wide";
    EXPECT_EQ(switcher->GetWidthShortage(), 35 - 400);
    Make(false);
    EXPECT_EQ(switcher->GetCollapsedWidth(), 25);
    EXPECT_EQ(switcher->GetStripWidth(), 200) << "min(preferred width, control width)";
    EXPECT_EQ(switcher->GetWidthShortage(), 25 - 400);
    // The button stands at the right end, 400 - 25 = 375, and its height of 24 centred in the item
    // height of 25 leaves half a pixel above it.
    EXPECT_EQ(switcher->GetFlyoutButtonRect(), (ui::RectT<float>{375, 0.5f, 25, 24}));
}

TEST_F(ModeSwitchers, TheStripTakesItemsThatGetEnoughRoom) {
    Make(true);
    switcher->SetItems(ItemsOfWidths({100, 60, 60}));
    EXPECT_EQ(switcher->GetItemWidths(), (std::vector<float>{100, 60, 60}));
    // Collapsed means the first item alone: 10 for twice the grip, 100 for the item, a gap of 5
    // and 25 for the flyout button. A further item adds its width and another gap of 5, hence 140
    // + 60 + 5 = 205 with the second one.
    EXPECT_EQ(switcher->GetCollapsedWidth(), 140);
    // The second item gets room 55 (> 53) and counts with its natural width: 205.
    EXPECT_EQ(switcher->GetStripWidth(), 205);
    // The strip hangs on the right edge of the control, so its x follows from its width: 400 - 205
    // = 195.
    EXPECT_EQ(switcher->GetStripRect(), (ui::RectT<float>{195, 5.5f, 205, 24}));
    EXPECT_EQ(switcher->GetLastVisibleItem(), 1);
    EXPECT_EQ(ItemRect(0), (ui::RectT<float>{205, 5.5f, 100, 24})) << "after twice the grip width";
    EXPECT_EQ(ItemRect(1), (ui::RectT<float>{310, 5.5f, 60, 24}));
    EXPECT_EQ(switcher->GetItemSubviewCount(), 2u) << "views are made only when needed";
    EXPECT_EQ(switcher->GetItemLabels()[0], qircore::UString(82, u'A')) << "upper case by default";
}

TEST_F(ModeSwitchers, StripWidthsForAnAvailableWidth) {
    Make(true);
    switcher->SetItems(ItemsOfWidths({100, 60, 60}));
    // The room for the next item is the available width less the strip so far and a gap of 5: 190
    // - 140 - 5 = 45. An accepted item counts with its natural width, so the result may exceed the
    // available width, as 205 does for 190. With the fit rule an item is also refused when the
    // strip would outgrow the control: 205 fits into 250, 270 does not.
    struct Case {
        float control, available;
        bool fit;
        float expected;
    } cases[] = {
        {400, 140, true, 140},  // the second item gets room -5
        {400, 190, true, 205},  // room 45: 45 - 9 > 30
        {400, 180, true, 140},  // room 35: neither above 53 nor 9 more than half its width
        {400, 300, true, 270},  // all three
        {250, 300, true, 205},  // the third does not fit the control
        {250, 300, false, 270}, // without the fit rule the control's width does not count
        {120, 300, true, 120},  // narrower than collapsed, wider than collapsed at the minimum width
        {50, 300, true, 35},    // narrower than that: the item height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + " " + std::to_string(c.available));
        // The rectangle must be set before the call, because the control's width is read from the
        // switcher while the available width comes in as an argument.
        switcher->UI_SetLocalRectF({0, 0, c.control, 35});
        EXPECT_EQ(switcher->CalculateStripWidth(c.available, c.fit), c.expected);
    }
}

TEST_F(ModeSwitchers, AnItemBelowItsNaturalWidthIsShownDownToItsMinimumWidth) {
    // In a control of 300 the button starts at 275, so the items must end at 270. A strip of 190
    // starts at 110, its first item ends at 210, and the second, starting at 215, is left 55
    // pixels. A third would start at 275, past the end.
    Make(false, 300);
    switcher->SetUserPreferredWidth(190);
    switcher->SetItems(ItemsOfWidths({100, 60, 60}));
    // Non-resizable: the strip is the preferred width; the items run from x = 110 to 270.
    EXPECT_EQ(switcher->GetStripWidth(), 190);
    EXPECT_EQ(ItemRect(1), (ui::RectT<float>{215, 0.5f, 55, 24})) << "room 55 of its 60";
    EXPECT_FALSE(Shown(2));
    // A smaller preferred width moves the left edge of the strip to the right. At 160 the second
    // item starts at 245 and keeps 25 pixels; at 150 it would start at 255 with 15.
    switcher->SetUserPreferredWidth(160);
    EXPECT_EQ(ItemRect(1), (ui::RectT<float>{245, 0.5f, 25, 24})) << "25 is still above its minimum of 20";
    switcher->SetUserPreferredWidth(150);
    EXPECT_FALSE(Shown(1)) << "room 15 is below the minimum";
    EXPECT_EQ(switcher->GetLastVisibleItem(), 0);
}

// The lower limit is the item height of the variant, so 3 becomes 25 and -10 becomes 35. A
// negative width is raised like a small one and not rejected.
TEST_F(ModeSwitchers, APreferredWidthBelowTheItemHeightIsRaised) {
    Make(false);
    switcher->SetUserPreferredWidth(3);
    EXPECT_EQ(switcher->GetUserPreferredWidth(), 25);
    Make(true);
    switcher->SetUserPreferredWidth(-10);
    EXPECT_EQ(switcher->GetUserPreferredWidth(), 35);
}

TEST_F(ModeSwitchers, FontChangesWaitForTheNextMeasuring) {
    Make(true);
    // A natural width is the text width plus 18, and the fixture's font takes one pixel a
    // character, so a width of 30 stands for a label of 12 letters.
    switcher->SetItems(ItemsOfWidths({30}));
    switcher->SetUseUppercase(false);
    // The casing reaches the label at once; unlike the font it needs no new SetItems to show.
    EXPECT_EQ(switcher->GetItemLabels()[0], u"aaaaaaaaaaaa");
    manager->SetDefaultDrawSupplier(&supplier); // six pixels a character from now on
    switcher->SetFontName(u"Other");
    switcher->SetFontStyleName(u"");
    switcher->SetFontSize(20);
    EXPECT_EQ(switcher->GetFontSize(), 20);
    EXPECT_EQ(switcher->GetItemWidths()[0], 30) << "not measured again";
    // Handing the current items back is the way to force measuring. A shortcut in SetItems for an
    // unchanged array would leave the width at 30 instead of 72 + 18 = 90.
    switcher->SetItems(switcher->GetItems());
    EXPECT_EQ(switcher->GetItemWidths()[0], 12 * 6 + 18) << "an equal item array is measured again";
}

TEST_F(ModeSwitchers, SetCollapsedAlwaysCollapsesAndTellsBothLists) {
    Make(true);
    switcher->SetItems(ItemsOfWidths({100, 60, 60}));
    // Take returns the collected lines and empties the log, so the checks below see just what
    // SetCollapsed sends.
    log.Take();
    shortages.clear();
    switcher->SetCollapsed(true);
    EXPECT_TRUE(switcher->IsCollapsed());
    EXPECT_EQ(switcher->GetStripWidth(), 140);
    EXPECT_EQ(switcher->GetLastVisibleItem(), 0) << "collapsed, only the first item shows";
    EXPECT_EQ(log.Take(), (Lines{"collapsed changed"}));
    EXPECT_EQ(shortages, (std::vector<float>{140 - 400}));
    switcher->SetCollapsed(true);
    EXPECT_TRUE(log.Take().empty()) << "the same state changes nothing";

    // A strip no wider than its collapsed width still collapses through SetCollapsed.
    Make(true);
    switcher->SetItems(ItemsOfWidths({100, 60}));
    // With 140 available the second item gets room 140 - 140 - 5 = -5, so the expanded strip is as
    // wide as the collapsed one. ChangeCollapsed refuses that state unless forced.
    switcher->SetUserPreferredWidth(140);
    EXPECT_EQ(switcher->GetStripWidth(), 140);
    log.Take();
    switcher->SetCollapsed(true);
    EXPECT_TRUE(switcher->IsCollapsed());
    EXPECT_EQ(log.Take(), (Lines{"collapsed changed"}));
}

TEST_F(ModeSwitchers, ChangeCollapsedByTheUsersRules) {
    // An unforced change must make a visible difference. A preferred width of 300 gives an
    // expanded strip of 270 against the collapsed 140, so both directions pass; a preferred width
    // of 140 gives 140 either way, so both are refused.
    struct Case {
        const char* what;
        float preferred;
        bool collapsedBefore, collapse, force;
        bool collapsedAfter;
        Lines messages;
    } cases[] = {
        {"collapsing a wide strip", 300, false, true, false, true, {"collapsed changed"}},
        {"not a strip no wider than collapsed", 140, false, true, false, false, {}},
        {"unless forced", 140, false, true, true, true, {"collapsed changed"}},
        {"expanding to a wider strip", 300, true, false, false, false, {"collapsed changed"}},
        {"not when the expanded strip is no wider", 140, true, false, false, true, {}},
        {"unless forced", 140, true, false, true, false, {"collapsed changed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(true);
        switcher->SetItems(ItemsOfWidths({100, 60, 60}));
        switcher->SetUserPreferredWidth(c.preferred);
        // SetCollapsed arranges the starting state because it works without those conditions. The
        // message it sends is dropped by the Take that follows.
        switcher->SetCollapsed(c.collapsedBefore);
        log.Take();
        switcher->ChangeCollapsed(c.collapse, c.force);
        EXPECT_EQ(switcher->IsCollapsed(), c.collapsedAfter);
        EXPECT_EQ(log.Take(), c.messages);
    }
}

TEST_F(ModeSwitchers, EveryRectangleChangeSendsTheWidthShortage) {
    Make(true);
    switcher->SetItems(ItemsOfWidths({100, 60, 60}));
    shortages.clear();
    // A positive shortage means pixels are missing, here 55. The value sent ignores the control's
    // width while the strip itself respects it, so a listener learns the width the switcher would
    // like, not the one it got.
    switcher->UI_SetLocalRectF({0, 0, 150, 35});
    switcher->UI_SetLocalRectF({0, 0, 150, 35});
    // The wanted strip without the fit rule is 205 for the preferred width 200.
    EXPECT_EQ(shortages, (std::vector<float>{205 - 150})) << "an equal rectangle sends nothing";
    EXPECT_EQ(switcher->GetStripWidth(), 140) << "the second item does not fit the control";
    EXPECT_EQ(switcher->GetLastVisibleItem(), 0);
}

TEST_F(ModeSwitchers, ValuesAndTheirItems) {
    Make(true);
    switcher->SetItems(array_t{Item("A"), Item("B")});
    EXPECT_EQ(switcher->GetItemValue(1), any_regular_t(name_t("B")));
    // GetValue hands the value back through its argument, and a value set by code must come back
    // without a change message; such messages are left to what the user does.
    switcher->SetValue(any_regular_t(name_t("B")));
    any_regular_t value;
    switcher->GetValue(value);
    EXPECT_EQ(value, any_regular_t(name_t("B")));
    EXPECT_TRUE(log.Take().empty()) << "setters send nothing";
    dictionary_t noName;
    noName[name_t("value")] = any_regular_t(1.0);
    // An item dictionary that holds just "value" is not accepted, and the std::out_of_range raised
    // on the way reaches the caller of SetItems.
    EXPECT_THROW(switcher->SetItems(array_t{any_regular_t(noName)}), std::out_of_range);
}

TEST_F(ModeSwitchers, ContractViolationsAreReportedAndRaised) {
    Make(true);
    switcher->SetItems(array_t{Item("A")});
    std::vector<qircore::AssertionReport> reports;
    // The handler captures the local `reports` by reference, so the previous handler has to be
    // back in place before this function returns.
    const qircore::AssertHandler previous =
        qircore::SetAssertHandler([&](const qircore::AssertionReport& r) { reports.push_back(r); });
    // With one item, index 1 is the first invalid one. The handler only records and returns, and
    // the error is raised after it, so a violation shows up both as a report and as an exception.
    try {
        switcher->GetMinimumWidthToDisplayItem(1);
        // ADD_FAILURE records the failure and goes on, where FAIL would return from the test and
        // skip restoring the handler.
        ADD_FAILURE() << "no error";
    } catch (const qircore::Error& e) {
        EXPECT_EQ(e.GetErrorLevel(), 0);
        EXPECT_EQ(e.GetErrorGroup(), 105);
        EXPECT_EQ(e.GetErrorCode(), 25);
        EXPECT_EQ(std::string(e.what()), "An input contract violation has occurred!");
    }
    EXPECT_THROW(switcher->DoItemContextMenu({0, 0}, -1), qircore::Error);
    EXPECT_THROW(boost::intrusive_ptr<UI_ModeSwitcher::UI_ItemSubview>(
                     new UI_ModeSwitcher::UI_ItemSubview(nullptr, 0)),
                 qircore::Error);
    // Restoring comes before the ASSERT_EQ below, since a failed ASSERT leaves the function at
    // once. That check in turn guards the indexing of `reports`, which holds the violations in the
    // order of the calls above.
    qircore::SetAssertHandler(previous);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].expression, "item_index >= 0 && item_index < (std::int32_t)mItemWidths.size()");
    EXPECT_EQ(reports[0].function, "qirmirtkiv::controls::UI_ModeSwitcher::GetMinimumWidthToDisplayItem");
    EXPECT_EQ(reports[0].file, "controls/UI_ModeSwitcher");
    EXPECT_EQ(reports[1].expression, "(item_index >=0) && (item_index < (std::int32_t)mItemSet.size())");
    EXPECT_EQ(reports[2].expression, "mOwner");
}

} // namespace
} // namespace controls_test
