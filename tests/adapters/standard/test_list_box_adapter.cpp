// The list adapter: its control and first size, the items reader's rows and sizes, the rows a
// displayed value selects, the value a user's choice sends, items from a cell and the errors of
// bad items.

#include "adapters/view_adapter_fixture.hpp"

#include "adapters/standard/UI_KivListBoxAdapter.hpp"
#include "qirui/UserSimulator.hpp"

namespace {

using namespace view_adapter_test;
using tolvu::array_t;
using Rows = std::set<std::uint32_t>;

// Builds the dictionary the items reader expects for a row. The value may be of any type, since
// the reader keeps it as it is and later compares displayed values with it.
dictionary_t Item(const char* name, any_regular_t value) {
    return {{name_t("name"), any_regular_t(name)}, {name_t("value"), std::move(value)}};
}
// Wraps each dictionary as an element of the array that goes in as "items". The order is kept, and
// the tests rely on it when they address rows by index.
array_t Items(std::initializer_list<dictionary_t> items) {
    array_t a;
    for (const dictionary_t& d : items) a.push_back(any_regular_t(d));
    return a;
}
// Texts of 1, 3 and 2 characters: 6, 18 and 12 pixels wide, rows 16 high.
array_t Three() {
    return Items(
        {Item("a", any_regular_t(1.0)), Item("bbb", any_regular_t(2.0)), Item("cc", any_regular_t(3.0))});
}

class ListAdapter : public AdapterTest {
protected:
    UI_KivListBoxAdapter& List(dictionary_t p) { return Make<UI_KivListBoxAdapter>(p); }
    // Reads the list's rectangle in the form the size tables use: x, y, width and height.
    static ui::RectT<float> Rect(const UI_KivListBoxAdapter& list) {
        return list.GetControl()->UI_GetLocalRectF(true);
    }
    /// Presses on row `i` as the user would.
    void Choose(UI_KivListBoxAdapter& list, std::size_t i) {
        // The point lies 2 pixels in from the row's left edge and halfway down it, so with rows 16
        // high row 1 is pressed at y = 24. The row's rectangle is read at the time of the call, so
        // it follows any change of the rows.
        const ui::RectT<float> r = list.GetControl()->GetItem(i)->UI_GetLocalRectF(true);
        user.ClickAt(list.GetControl().get(), {r.x + 2, r.y + r.height / 2});
    }
    std::vector<any_regular_t> sent;
    // Values are appended and never cleared, so the counts a test checks run on from its first
    // choice. Call it before the first click whose value matters.
    void Record(UI_KivListBoxAdapter& list) {
        list.monitor([this](const any_regular_t& v) { sent.push_back(v); });
    }
    // The manager is read when the fixture is constructed, after the base class, so it must exist
    // by the end of the base's constructor.
    ui::UserSimulator user{manager.get()};
};

TEST_F(ListAdapter, TheParametersShapeTheControl) {
    // The table shows that a parameter's type matters as much as its value: "horizontal" works as
    // a string but not as a name, and a border given as the string "false" is ignored. Sizes lose
    // their fraction towards zero, so -7.9 becomes -7 and is not raised to 0.
    const any_regular_t yes(true), no(false);
    const struct {
        const char* name;
        dictionary_t parameters;
        bool vertical;
        ui::RectT<float> rect;
        bool border, divider;
        float rowHeight;
    } cases[] = {
        {"defaults", {}, true, {0, 0, 50, 20}, true, false, 0},
        {"horizontal",
         {{name_t("orientation"), any_regular_t("horizontal")}},
         false,
         {0, 0, 50, 20},
         true,
         false,
         0},
        {"orientation as a name stays vertical",
         {{name_t("orientation"), any_regular_t(name_t("horizontal"))}},
         true,
         {0, 0, 50, 20},
         true,
         false,
         0},
        {"width 0 without items",
         {{name_t("width"), any_regular_t(0.0)}},
         true,
         {0, 0, 0, 20},
         true,
         false,
         0},
        {"a size kept as given",
         {{name_t("width"), any_regular_t(-7.9)}},
         true,
         {0, 0, -7, 20},
         true,
         false,
         0},
        {"border, divider and row height",
         {{name_t("show_border"), no},
          {name_t("show_divider"), yes},
          {name_t("row_height"), any_regular_t(20.0)}},
         true,
         {0, 0, 50, 20},
         false,
         true,
         20},
        {"a border of another type keeps the control's own",
         {{name_t("show_border"), any_regular_t("false")}},
         true,
         {0, 0, 50, 20},
         true,
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& list = List(c.parameters);
        EXPECT_EQ(list.GetControl()->IsVertical(), c.vertical);
        EXPECT_EQ(Rect(list), c.rect);
        EXPECT_EQ(list.GetControl()->GetDisplayBorder(), c.border);
        EXPECT_EQ(list.GetControl()->GetDisplaysDivider(), c.divider);
        EXPECT_EQ(list.GetControl()->GetRowHeight(), c.rowHeight);
        // The selection handler belongs to the items reader, which has not run here. The tests
        // with items check the opposite, even for an empty array.
        EXPECT_FALSE(list.GetControl()->GetItemSelectedCallback()) << "no items, no selection handler";
        // The holder must find the very same control under the adapter's identifier, not merely an
        // equal one.
        EXPECT_EQ(Holder().GetControl(list.GetIdentifier()), list.GetControl());
    }
}

// Sizes follow from the rows of Three(). The width is 18 + 8 = 26 and the height 3 * 16 = 48. With
// 12 characters the longest text averages 18 / 3 = 6 pixels, giving 12 * 6 + 8 = 80; with 2 lines
// the average row is 48 / 3 = 16, giving 32. An explicit width or height replaces the computed
// one.
TEST_F(ListAdapter, TheItemsReaderSizesTheListFromItsRows) {
    const any_regular_t three(Three());
    const struct {
        const char* name;
        dictionary_t parameters;
        ui::RectT<float> rect;
        std::int32_t lines;
    } cases[] = {
        {"the widest text plus 8, the rows' height", {{name_t("items"), three}}, {0, 0, 26, 48}, 0},
        {"characters: the longest text's average width",
         {{name_t("items"), three}, {name_t("characters"), any_regular_t(12.0)}},
         {0, 0, 80, 48},
         0},
        {"lines: the average row height",
         {{name_t("items"), three}, {name_t("lines"), any_regular_t(2.0)}},
         {0, 0, 26, 32},
         2},
        {"width and height given",
         {{name_t("items"), three},
          {name_t("width"), any_regular_t(100.0)},
          {name_t("height"), any_regular_t(30.0)}},
         {0, 0, 100, 30},
         0},
        {"horizontal: the two exchanged",
         {{name_t("items"), three},
          {name_t("orientation"), any_regular_t("horizontal")},
          {name_t("width"), any_regular_t(200.0)},
          {name_t("height"), any_regular_t(30.0)}},
         {0, 0, 30, 200},
         0},
        {"characters without a row scale nothing",
         {{name_t("items"), any_regular_t(array_t())}, {name_t("characters"), any_regular_t(12.0)}},
         {0, 0, 8, 0},
         0},
        {"lines without a row",
         {{name_t("items"), any_regular_t(array_t())}, {name_t("lines"), any_regular_t(3.0)}},
         {0, 0, 8, 0},
         0},
    };
    // The two rows with an empty array divide by neither a text length nor a row count: they end
    // at 0 + 8 wide and 0 high, not at the 50 by 20 of a list without the parameter. The line
    // count is still kept as given.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& list = List(c.parameters);
        EXPECT_EQ(Rect(list), c.rect);
        EXPECT_EQ(list.GetLines(), c.lines);
        EXPECT_TRUE(list.GetControl()->GetItemSelectedCallback());
    }
}

TEST_F(ListAdapter, ItemsWithoutAValueMakeNoRow) {
    array_t items = Three();
    // The entry without a value goes between the first two rows, so a reader that kept a gap for
    // it would shift the later values against their rows. Row 1 and value 1 must both still belong
    // to "bbb".
    items.insert(items.begin() + 1, any_regular_t(dictionary_t{{name_t("name"), any_regular_t("skipped")}}));
    auto& list = List({{name_t("items"), any_regular_t(items)}});
    ASSERT_EQ(list.GetControl()->CountItems(), 3u);
    EXPECT_EQ(list.GetControl()->GetItem(1)->GetItemLabel()->GetValue(), u"bbb");
    EXPECT_EQ(list.GetItemValues(),
              (std::vector<any_regular_t>{any_regular_t(1.0), any_regular_t(2.0), any_regular_t(3.0)}));
}

// A missing value only skips an entry, but an entry with a value must have a string name. Rows are
// added while the array is read, so an error at the fourth element leaves the first three in
// place; there is no rollback.
TEST_F(ListAdapter, BadItemsRaiseBadCastAndKeepTheRowsBefore) {
    const struct {
        const char* name;
        any_regular_t bad;
    } cases[] = {
        {"an element that is no dictionary", any_regular_t(4.0)},
        {"a value without a name", any_regular_t(dictionary_t{{name_t("value"), any_regular_t(4.0)}})},
        {"a name that is no string", any_regular_t(dictionary_t{{name_t("name"), any_regular_t(5.0)},
                                                                {name_t("value"), any_regular_t(4.0)}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        array_t items = Three();
        items.push_back(c.bad);
        // The list is made without items and the reader called directly, because an error inside
        // the constructor would leave no list whose rows could be counted.
        auto& list = List({});
        EXPECT_THROW(list.ReadItems({}, items), tolvu::bad_cast);
        EXPECT_EQ(list.GetControl()->CountItems(), 3u);
    }
}

TEST_F(ListAdapter, ADisplayedValueSelectsEveryRowThatCarriesIt) {
    const array_t items = Items({Item("one", any_regular_t(1.0)), Item("two", any_regular_t("two")),
                                 Item("also one", any_regular_t(1.0)), Item("yes", any_regular_t(true))});
    auto& list = List({{name_t("items"), any_regular_t(items)}});
    // The rows run in order on one list, and each match replaces the earlier selection. That is
    // why 7.0 still finds {1} from the string before it, and the empty value still finds {3} from
    // the bool.
    const struct {
        const char* name;
        any_regular_t value;
        Rows selected;
    } cases[] = {
        {"two rows of one value", any_regular_t(1.0), {0, 2}},
        {"a string", any_regular_t("two"), {1}},
        {"a value no row has leaves the selection", any_regular_t(7.0), {1}},
        {"a bool is not a number", any_regular_t(true), {3}},
        {"the empty value", any_regular_t(), {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.display(c.value);
        EXPECT_EQ(list.GetControl()->GetSelectedItems(), c.selected);
    }
    // Clearing the selection by hand shows whether display acts again. The remembered value is
    // still true, as the empty value displayed just before did not replace it; otherwise row 3
    // would be selected once more.
    list.GetControl()->DeselectAllItems();
    list.display(any_regular_t(true));
    EXPECT_TRUE(list.GetControl()->GetSelectedItems().empty()) << "an equal value changes nothing";
}

TEST_F(ListAdapter, AChoiceSendsItsRowsValueOnce) {
    auto& list = List({{name_t("items"), any_regular_t(Three())}});
    Record(list);
    Choose(list, 1);
    Choose(list, 2);
    EXPECT_EQ(sent, (std::vector<any_regular_t>{any_regular_t(2.0), any_regular_t(3.0)}));
    // Displaying 1.0 also updates what the adapter takes to be in the cell. That is why choosing
    // row 0, whose value is 1.0, then counts as no change.
    list.display(any_regular_t(1.0));
    EXPECT_EQ(sent.size(), 2u) << "a displayed value is not sent back";
    Choose(list, 0);
    EXPECT_EQ(sent.size(), 2u) << "choosing the row the cell already holds sends nothing";
    list.GetControl()->SetSupportMultipleSelections(true);
    Choose(list, 2);
    // The point (2, 8) is the middle of row 0. Shift adds that row to the selected row 2 without
    // taking in row 1 between them, and with several rows selected only one value is sent: that of
    // row 0, not of the row clicked last before it.
    user.ClickAt(list.GetControl().get(), {2, 8}, ui::kMouseButtonPrimary, ui::kModifierShift);
    EXPECT_EQ(list.GetControl()->GetSelectedItems(), (Rows{0, 2}));
    EXPECT_EQ(sent.back(), any_regular_t(1.0)) << "the lowest selected row's value";
}

TEST_F(ListAdapter, WithoutItemsNothingIsSent) {
    auto& list = List({});
    Record(list);
    // The row is added to the control behind the adapter's back, so the control can select it but
    // the adapter has no value for it and no handler to send one.
    list.GetControl()->AppendItem(u"row");
    list.GetControl()->UI_SetLocalRectF({0, 0, 50, 40});
    Choose(list, 0);
    EXPECT_EQ(list.GetControl()->GetSelectedItems(), (Rows{0}));
    EXPECT_TRUE(sent.empty());
}

TEST_F(ListAdapter, ASetterErrorIsReportedNotRaised) {
    auto& list = List({{name_t("items"), any_regular_t(Three())}});
    list.monitor([](const any_regular_t&) { throw std::runtime_error("no cell"); });
    // Capturing starts before the click because the adapter writes the message during it. The
    // comparison covers the whole output, so a second line or another prefix would also fail.
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(Choose(list, 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "qirmirtkiv: no cell\n");
}

TEST_F(ListAdapter, ItemsFromACellReplaceTheRowsOnEveryChange) {
    // The cell is filled before the list is made, since the size is taken from the rows found at
    // that moment: one line of 16, and 18 + 8 = 26 wide. A name in "items" stands for a cell to
    // follow, where an array would be the rows themselves.
    ModelCell("choices", any_regular_t(Three()));
    auto& list =
        List({{name_t("items"), any_regular_t(name_t("choices"))}, {name_t("lines"), any_regular_t(1.0)}});
    EXPECT_EQ(list.GetControl()->CountItems(), 3u);
    EXPECT_EQ(Rect(list), (ui::RectT<float>{0, 0, 26, 16})) << "the first size comes from the first rows";
    Set("choices", any_regular_t(Items({Item("z", any_regular_t("z"))})));
    ASSERT_EQ(list.GetControl()->CountItems(), 1u);
    EXPECT_EQ(list.GetItemValues(), std::vector<any_regular_t>{any_regular_t("z")});
    // The preferred width follows the new rows, 6 + 8 = 14 for a single character.
    EXPECT_EQ(list.GetPreferredWidth(), 14);
    // The error comes out of the call that sets the cell, unlike an error from the setter, which
    // is only reported.
    EXPECT_THROW(Set("choices", any_regular_t(5.0)), tolvu::bad_cast) << "a cell value that is no array";
}

TEST_F(ListAdapter, MeasuresItsRectangleWithTheFirstRowsBaseline) {
    auto& list = List({{name_t("items"), any_regular_t(Three())}});
    // The fractions are chosen to show the rounding: 26.5 goes up to 27 and 47.4 down to 47.
    // Truncating would give 26 for the first.
    list.GetControl()->UI_SetLocalRectF({0, 0, 26.5f, 47.4f});
    tolvu::extents_t extents;
    list.measure(extents);
    EXPECT_EQ(extents.horizontal.length, 27) << "halves away from zero";
    EXPECT_EQ(extents.vertical.length, 47);
    EXPECT_EQ(extents.horizontal.guide_set, tolvu::guide_set_t{0});
    // Only the number of vertical guides is checked, not where the baseline lies.
    ASSERT_EQ(extents.vertical.guide_set.size(), 1u);
    list.place(Place(5, 6, 40, 30));
    EXPECT_EQ(Rect(list), (ui::RectT<float>{5, 6, 40, 30}));
    list.enable(false);
    EXPECT_FALSE(list.GetControl()->UI_IsEnabled());
}

} // namespace
