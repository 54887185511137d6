// The list box: rows and their sizes, the selection by pointer and keys with its callback, check
// boxes, and setters that call nobody.

#include "qirui_test_support.hpp"

#include "qirui/UI_ListBox.hpp"
#include "qirui/UserSimulator.hpp"

#include <boost/make_shared.hpp>

namespace qirui_test {
namespace {

using Set = std::set<std::uint32_t>;

// Drives a list box of 100 by 100 through its own setters and through a simulated user, whose
// presses are given in the list's coordinates. The fixture's callback appends its flags to calls,
// so a test can tell a change made by the user, which is reported, from one made by code, which is
// not. Rows appends text rows; PressRow reads the row's rectangle at the moment of the press, so
// it follows insertions and changes of size made before it.
class ListBoxes : public QiruiTest {
protected:
    ListBoxes() {
        root->UI_SetLocalRectF({0, 0, 300, 200});
        root->ChildPushBack(list);
        list->UI_SetLocalRectF({10, 10, 100, 100});
        list->SetWantsKeyboardFocus(true);
        list->Init();
        list->SetItemSelectedCallback(boost::make_shared<ui::UI_ListBox::ItemSelectedFunction>(
            [this](ui::ListSelectionFlags flags) { calls.push_back(flags.Get()); }));
    }
    void Rows(std::initializer_list<const char16_t*> texts) {
        for (const char16_t* t : texts) list->AppendItem(ui::UString(t));
    }
    /// Presses on the middle of row `i`.
    void PressRow(std::size_t i, ui::ModifierFlags mods = {}) {
        // With one-letter rows, row 1 is {0, 16, 14, 16}, so the press lands at (7, 24).
        const ui::RectT<float> r = list->GetItem(i)->UI_GetLocalRectF(true);
        user.ClickAt(list.get(), {r.x + r.width / 2, r.y + r.height / 2}, ui::kMouseButtonPrimary, mods);
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    // The second flag gives the rows check boxes; it is off here, so the fixture's rows are plain
    // text.
    boost::intrusive_ptr<ui::UI_ListBox> list = new ui::UI_ListBox(false, false, false, false);
    ui::UserSimulator user{manager.get()};
    std::vector<std::uint32_t> calls;
};

TEST_F(ListBoxes, TextRowsStandOneBelowTheOtherAtTheirTextsSize) {
    // 6 pixels a character and a 12-pixel line: a row is the text plus 8 wide and 16 high.
    Rows({u"ab", u"abcdef", u""});
    ASSERT_EQ(list->CountItems(), 3u);
    // Two characters make 2 * 6 + 8 = 20 wide. The empty text still gets a row of 8 by 16, and
    // each row starts where the one above it ends.
    EXPECT_EQ(list->GetItem(0)->UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, 20, 16}));
    EXPECT_EQ(list->GetItem(1)->UI_GetLocalRectF(true), (ui::RectT<float>{0, 16, 44, 16}));
    EXPECT_EQ(list->GetItem(2)->UI_GetLocalRectF(true), (ui::RectT<float>{0, 32, 8, 16}));
    // The widest row gives the width, and the heights add up to 3 * 16 = 48.
    EXPECT_EQ(list->GetMaxSize(), (ui::RectT<float>{0, 0, 44, 48}));
    ASSERT_NE(list->GetItem(1)->GetItemLabel(), nullptr);
    EXPECT_EQ(list->GetItem(1)->GetItemLabel()->GetValue(), u"abcdef");
    EXPECT_EQ(list->GetItem(1)->GetItemLabel()->GetTextWidth(), 36);
    // The new height holds for rows appended from here on: the next one starts at 48, so the three
    // before it still take 16 each.
    list->SetRowHeight(20);
    list->AppendItem(u"x");
    EXPECT_EQ(list->GetItem(3)->UI_GetLocalRectF(true), (ui::RectT<float>{0, 48, 14, 20}));
    // Only rows 0 to 3 exist; an index past the end gives null.
    EXPECT_EQ(list->GetItem(5), nullptr);
}

TEST_F(ListBoxes, AHorizontalListAndCheckBoxesAndRowsOfTheCallersMaking) {
    boost::intrusive_ptr<ui::UI_ListBox> across = new ui::UI_ListBox(true, true, false, true);
    EXPECT_FALSE(across->IsVertical());
    across->AppendItem(u"ab");
    boost::intrusive_ptr<ui::UI_ListBoxItem> own = new ui::UI_ListBoxItem(false);
    own->UI_SetLocalRectF({0, 0, 30, 40});
    across->AppendItem(own);
    // 12 for the text, 8 around it and 16 for the check box make 36, which is also where the next
    // row starts.
    EXPECT_EQ(across->GetItem(0)->UI_GetLocalRectF(true), (ui::RectT<float>{0, 0, 36, 16}));
    EXPECT_EQ(own->UI_GetLocalRectF(true), (ui::RectT<float>{36, 0, 30, 40}));
    EXPECT_EQ(own->GetItemLabel(), nullptr);
    // Across, the widths add up, 36 + 30 = 66, and the tallest row gives the height.
    EXPECT_EQ(across->GetMaxSize(), (ui::RectT<float>{0, 0, 66, 40}));
    // The rectangle set by the caller counts for its size only: the list puts the row back at x =
    // 36.
    own->UI_SetLocalRectF({0, 0, 10, 10});
    EXPECT_EQ(own->UI_GetLocalRectF(true), (ui::RectT<float>{36, 0, 10, 10}))
        << "a resized row is placed again";
}

TEST_F(ListBoxes, InsertingAndRemovingRowsKeepsTheOrder) {
    Rows({u"a", u"b"});
    boost::intrusive_ptr<ui::UI_ListBoxItem> first = new ui::UI_ListBoxItem();
    first->UI_SetLocalRectF({0, 0, 10, 5});
    list->InsertItem(0, first);
    std::vector<boost::intrusive_ptr<ui::UI_ListBoxItem>> two{new ui::UI_ListBoxItem(),
                                                              new ui::UI_ListBoxItem()};
    for (auto& item : two) item->UI_SetLocalRectF({0, 0, 10, 7});
    // The set goes in as a block before the old row 2, so the order becomes first, a, two[0],
    // two[1], b.
    list->InsertItemSet(2, two);
    ASSERT_EQ(list->CountItems(), 5u);
    EXPECT_EQ(list->GetItemIndex(first.get()), 0);
    EXPECT_EQ(list->GetItemIndex(two[0].get()), 2);
    EXPECT_EQ(list->GetItemIndex(two[1].get()), 3);
    EXPECT_EQ(list->GetItem(4)->GetItemLabel()->GetValue(), u"b");
    EXPECT_EQ(list->GetItem(4)->UI_GetLocalRectF(true).y, 5 + 16 + 7 + 7);
    // b is selected at index 4; when row 0 goes, the selected index must drop to 3 with it.
    list->SelectItem(4, true, true);
    list->RemoveItem(0);
    EXPECT_EQ(list->GetSelectedItems(), (Set{3})) << "the selection follows its row";
    // There is no row 9, so nothing is removed.
    list->RemoveItem(9);
    EXPECT_EQ(list->CountItems(), 4u);
    list->ClearItems();
    EXPECT_EQ(list->CountItems(), 0u);
    // Rows are children of the list, so clearing must take them out of the view tree too.
    EXPECT_EQ(list->GetChildCount(), 0u);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ListBoxes, AnInsertedSetMayMoveRowsOfTheListAndKeepsItsOwnOrder) {
    Rows({u"a", u"b", u"c"});
    // Handles keep hold of a and c themselves, since their indexes shift with the insertions
    // below.
    const boost::intrusive_ptr<ui::UI_ListBoxItem> a = list->GetItem(0), c = list->GetItem(2);
    const boost::intrusive_ptr<ui::UI_ListBoxItem> x = new ui::UI_ListBoxItem(), y = new ui::UI_ListBoxItem();
    x->UI_SetNodeID("x");
    x->UI_SetLocalRectF({0, 0, 10, 10});
    y->UI_SetNodeID("y");
    // Text rows give their label and the others, which have none, their node ID, so one string
    // shows the whole order.
    const auto order = [this] {
        std::string text;
        for (std::size_t i = 0; i != list->CountItems(); ++i) {
            const ui::UI_ListBoxItem* item = list->GetItem(i);
            text += item->GetItemLabel() ? qircore::UTF16to8(item->GetItemLabel()->GetValue()) : NameOf(item);
        }
        return text;
    };
    // c already stands in the list, so it is moved and not doubled.
    list->InsertItemSet(0, {c, x});
    EXPECT_EQ(order(), "cxab");
    list->InsertItemSet(9, {a, y}); // past the end: appended, a moved there
    EXPECT_EQ(order(), "cxbay");
    // Three rows and two sets of two would make seven, but two of those were moves.
    EXPECT_EQ(list->GetChildCount(), 5u);
    EXPECT_EQ(list->GetItem(4)->UI_GetLocalRectF(true).y, 16 + 10 + 16 + 16); // below c, x, b, a
}

TEST_F(ListBoxes, PressesSelectAndCallTheCallback) {
    Rows({u"a", u"b", u"c"});
    PressRow(1);
    EXPECT_EQ(list->GetSelectedItems(), (Set{1}));
    EXPECT_EQ(calls, (std::vector<std::uint32_t>{ui::kListSelectionByPointer}));
    EXPECT_TRUE(list->UI_HasKeyboardFocus());
    PressRow(1);
    EXPECT_EQ(calls.size(), 1u) << "the selection did not change";
    // In single selection Control does not add: row 2 replaces row 1.
    PressRow(2, ui::kModifierControl);
    EXPECT_EQ(list->GetSelectedItems(), (Set{2})) << "one row only by default";
    list->SetSupportMultipleSelections(true);
    // Shift adds the pressed row alone: 0 joins 2, and row 1 between them stays out.
    PressRow(0, ui::kModifierShift);
    EXPECT_EQ(list->GetSelectedItems(), (Set{0, 2}));
    EXPECT_EQ(calls.back(), ui::kListSelectionByPointer | ui::kListSelectionExtended);
    PressRow(2, ui::kModifierControl);
    EXPECT_EQ(list->GetSelectedItems(), (Set{0}));
    // Three rows of 16 end at y = 48, so this point is inside the list but below its rows.
    user.ClickAt(list.get(), {50, 90});
    EXPECT_TRUE(list->GetSelectedItems().empty()) << "a press on the empty part deselects";
    // Rows 1, 2 and 0, the removal of 2 and the press below the rows; the repeated press on row 1
    // added no call.
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(ListBoxes, TheSupportFlagsLimitWhatTheUserCanDo) {
    Rows({u"a", u"b"});
    list->SetSupportMultipleSelections(true);
    list->SetSupportNoneSelected(false);
    PressRow(0);
    PressRow(0, ui::kModifierControl);
    EXPECT_EQ(list->GetSelectedItems(), (Set{0})) << "the last selected row stays";
    user.ClickAt(list.get(), {50, 90});
    EXPECT_EQ(list->GetSelectedItems(), (Set{0}));
    list->SetSupportNoneSelected(true);
    // An empty selection is allowed again, so only this flag can now stop the press below the
    // rows.
    list->SetSupportDeselectAllOnEmptyListClick(false);
    user.ClickAt(list.get(), {50, 90});
    EXPECT_EQ(list->GetSelectedItems(), (Set{0}));
    list->GetItem(1)->SetSelectable(false);
    PressRow(1);
    list->SelectItem(1, false, true);
    EXPECT_EQ(list->GetSelectedItems(), (Set{0})) << "a row that is not selectable is passed over";
    // Just the first press changed the selection; the refused ones are not reported.
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ListBoxes, ArrowKeysMoveASingleSelection) {
    Rows({u"a", u"b", u"c"});
    list->GetItem(1)->SetSelectable(false);
    list->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    // With nothing selected, Down starts at the first row.
    user.PressKey(ui::kKeyDown);
    EXPECT_EQ(list->GetSelectedItems(), (Set{0}));
    user.PressKey(ui::kKeyDown);
    EXPECT_EQ(list->GetSelectedItems(), (Set{2}));
    user.PressKey(ui::kKeyDown);
    EXPECT_EQ(list->GetSelectedItems(), (Set{2}));
    user.PressKey(ui::kKeyUp);
    EXPECT_EQ(list->GetSelectedItems(), (Set{0}));
    // Four presses but three calls, since Down at the last row changed nothing.
    EXPECT_EQ(calls, (std::vector<std::uint32_t>(3, ui::kListSelectionByKey)));
    list->SetSelectWithKeyboard(false);
    user.PressKey(ui::kKeyDown);
    EXPECT_EQ(list->GetSelectedItems(), (Set{0}));
}

TEST_F(ListBoxes, SettersCallNobody) {
    Rows({u"a", u"b", u"c"});
    list->SelectItem(0, true, true);
    // With false as second argument the other rows stay selected, even though multiple selections
    // were not switched on: that flag limits the user, not the code.
    list->SelectItem(2, false, true);
    EXPECT_EQ(list->GetSelectedItems(), (Set{0, 2}));
    list->SelectItem(1, true, true);
    EXPECT_EQ(list->GetSelectedItems(), (Set{1}));
    // An index past the end leaves the selection alone, although the call also asks to deselect
    // the others.
    list->SelectItem(7, true, true);
    EXPECT_EQ(list->GetSelectedItems(), (Set{1}));
    list->DeselectAllItems();
    EXPECT_TRUE(list->GetSelectedItems().empty());
    list->SetDisplayBorder(false);
    list->SetDisplaysDivider(true);
    EXPECT_FALSE(list->GetDisplayBorder());
    EXPECT_TRUE(list->GetDisplaysDivider());
    EXPECT_TRUE(calls.empty());
}

TEST_F(ListBoxes, APressOnACheckBoxTogglesItsMark) {
    boost::intrusive_ptr<ui::UI_ListBox> checks = new ui::UI_ListBox(false, true, false, false);
    root->ChildPushBack(checks);
    checks->UI_SetLocalRectF({150, 10, 100, 100});
    checks->AppendItem(u"ab");
    EXPECT_EQ(checks->GetItem(0)->UI_GetLocalRectF(true).width, 36) << "the check box adds 16";
    // In a row 36 wide, x = 5 falls on the check box and x = 30 beyond it: the first toggles
    // without selecting, the second selects.
    user.ClickAt(checks.get(), {5, 8});
    EXPECT_TRUE(checks->GetItem(0)->IsChecked());
    EXPECT_TRUE(checks->GetSelectedItems().empty());
    user.ClickAt(checks.get(), {30, 8});
    EXPECT_EQ(checks->GetSelectedItems(), (Set{0}));
}

TEST_F(ListBoxes, ADisabledListTakesNoPress) {
    Rows({u"a"});
    list->SetDisabled(true);
    PressRow(0);
    EXPECT_TRUE(list->GetSelectedItems().empty());
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace qirui_test
