// The multi-column tree adapter: rows numbered in pre-order, row texts from their cells (a unit
// without a value included), the precision clamp, rows shown and hidden with their subtrees in
// sibling order (against a plain model over random sequences), the column that grows and narrows
// only on a hide, and the control's two callbacks.

#include "graphic_test_support.hpp"

#include <functional>
#include <random>
#include <string>

#include "adapters/graphic/UI_KivMultiColumnTreeAdapter.hpp"

namespace {

using namespace graphic_test;
using ui::UI_MultiColumnTree;
using ui::UI_MultiColumnTreeRow;

// The name is written last and so replaces any "name" passed in more. An item with no name, or
// with one of another type, has to be made with dict.
any_regular_t Item(const char* name, std::initializer_list<std::pair<const char*, any_regular_t>> more = {}) {
    dictionary_t item = parameters(more);
    item[name_t("name")] = str(name);
    return any_regular_t(item);
}

class MultiColumnTreeAdapter : public GraphicTest {
protected:
    // The types of these cells matter: w and p are numbers, u, t and word are strings, on, h and k
    // are booleans. The test of errors points keys at cells of the wrong type, so changing a type
    // here changes what it checks. The derived fixture passes a sheet of its own.
    explicit MultiColumnTreeAdapter(const char* sheet = "sheet s { interface: w: 1.5; u: 'px'; p: 2; "
                                                        "on: true; t: 'a'; h: false; k: false; "
                                                        "word: '$$$/t/Word=Word'; }")
        : GraphicTest(sheet) {}

    UI_KivMultiColumnTreeAdapter* Tree(std::initializer_list<any_regular_t> items, dictionary_t p = {}) {
        // An empty list still sets the "items" key, which the adapter treats differently from
        // having no key at all, as the empty and none trees of the column width test show.
        p[name_t("items")] = arr(items);
        return Make<UI_KivMultiColumnTreeAdapter>(p);
    }
    /// The text the control asks for of the row numbered `row`; "out" when it is not in the control.
    static std::u16string Text(UI_KivMultiColumnTreeAdapter& tree, std::int32_t row) {
        // Null means the row is hidden, by its own hide cell or by that of an ancestor.
        UI_MultiColumnTreeRow* control_row = tree.GetControlRow(row);
        if (!control_row) return u"out";
        const qircore::UString text = tree.RequestDataForCellOfRow(*control_row, 0);
        return std::u16string(text.begin(), text.end());
    }

    // While it is in place a localized text comes back in angle brackets, so "<Name>" in an
    // expectation shows that the lookup took place.
    AngleLocalizer localizer;
};

TEST_F(MultiColumnTreeAdapter, RowsAreNumberedInPreOrderAndTheControlHoldsThemSo) {
    UI_KivMultiColumnTreeAdapter* tree =
        Tree({Item("A", {{"children", arr({Item("A1"), Item("A2", {{"children", arr({Item("A2a")})}})})}}),
              Item("B")});
    // Each part of a row's text is followed by one space, hence the space after every name.
    const char16_t* const names[] = {u"A ", u"A1 ", u"A2 ", u"A2a ", u"B "};
    ASSERT_EQ(tree->GetRowRecords().size(), 5u);
    for (std::int32_t i = 0; i != 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tree->GetRowRecords()[i].row_index, i);
        EXPECT_EQ(Text(*tree, i), names[i]);
    }
    const UI_MultiColumnTree& control = *tree->GetControl();
    ASSERT_EQ(control.GetTopRows().size(), 2u);
    EXPECT_EQ(control.GetTopRows()[0].get(), tree->GetControlRow(0));
    // Row 4 is second at the top because pre-order counts A's three descendants, rows 1 to 3,
    // before B. Comparing addresses shows that the adapter and the control refer to the same row
    // objects.
    EXPECT_EQ(control.GetTopRows()[1].get(), tree->GetControlRow(4));
    ASSERT_EQ(control.GetTopRows()[0]->GetChildRows().size(), 2u);
    EXPECT_EQ(control.GetTopRows()[0]->GetChildRows()[1].get(), tree->GetControlRow(2));
    EXPECT_EQ(tree->GetControlRow(3)->GetParentRow(), tree->GetControlRow(2));
    EXPECT_TRUE(tree->IsBuilt());
    EXPECT_EQ(control.GetDisplayedRows().size(), 5u) << "laid out once, every row expanded";
}

TEST_F(MultiColumnTreeAdapter, EachRowsTextFromItsCells) {
    // The parts are joined as name, value, unit, and an absent part adds no space of its own. The
    // number w is 1.5 and is written with two decimals as "1.50 ". In the last case the unit names
    // w, a number, and is left out.
    const struct {
        const char* name;
        any_regular_t item;
        std::u16string text;
    } cases[] = {
        {"a name alone", Item("Size"), u"Size "},
        {"nothing", dict({}), u""},
        {"name, number and unit", Item("W", {{"value", nm("w")}, {"unit", nm("u")}}), u"W 1.50 px "},
        {"a unit without a value", Item("Size", {{"unit", nm("u")}}), u"Size px "},
        {"a value without a name", dict({{"value", nm("t")}}), u"a "},
        {"true", Item("Flag", {{"value", nm("on")}}), u"Flag <On> "},
        {"a localizable name and value", Item("$$$/t/N=Name", {{"value", nm("word")}}), u"<Name> <Word> "},
        {"a value of another type", Item("L", {{"value", nm("u")}, {"unit", nm("w")}}), u"L px "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UI_KivMultiColumnTreeAdapter* tree = Tree({c.item});
        EXPECT_EQ(Text(*tree, 0), c.text);
        EXPECT_EQ(tree->RequestDataForCellOfRow(*tree->GetControlRow(0), 3),
                  tree->RequestDataForCellOfRow(*tree->GetControlRow(0), 0))
            << "every column the same";
    }
    // The unit's slot is the one it has: changing it later writes there too.
    UI_KivMultiColumnTreeAdapter* unit_only = Tree({Item("Size", {{"unit", nm("u")}})});
    Set("u", str("mm"));
    EXPECT_EQ(Text(*unit_only, 0), u"Size mm ");
    EXPECT_TRUE(reports.empty());

    UI_KivMultiColumnTreeAdapter* texts =
        Tree({Item("F", {{"value", nm("on")}})},
             parameters({{"true_string", str("yes")}, {"false_string", str("no")}}));
    EXPECT_EQ(Text(*texts, 0), u"F yes ");
    Set("on", any_regular_t(false));
    EXPECT_EQ(Text(*texts, 0), u"F no ");
    // The cell on is still false from the step above, so this tree shows the false text, and with
    // no "false_string" given that is the default.
    UI_KivMultiColumnTreeAdapter* defaults =
        Tree({Item("F", {{"value", nm("on")}})}, parameters({{"true_string", num(1)}}));
    EXPECT_EQ(Text(*defaults, 0), u"F <Off> ") << "the default texts, localized";
}

TEST_F(MultiColumnTreeAdapter, ThePrecisionIsClampedAndWaitsForTheNextValue) {
    UI_KivMultiColumnTreeAdapter* tree = Tree({Item("W", {{"value", nm("w")}, {"precision", nm("p")}})});
    EXPECT_EQ(Text(*tree, 0), u"W 1.50 ") << "the value was bound before the precision";
    // The precision is cut to a whole number and held within 0 to 8: 12 becomes 8, -3 becomes 0,
    // 3.9 becomes 3. The order matters: from the sheet's 2 the stored value goes 8, 0, 3, 8, 0, so
    // each case has to change it and none can pass on a number left over from the one before.
    const struct {
        double precision;
        std::int32_t stored;
    } cases[] = {{12, 8}, {-3, 0}, {3.9, 3}, {8, 8}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.precision);
        Set("p", num(c.precision));
        EXPECT_EQ(tree->GetRowRecords()[0].precision, c.stored);
    }
    Set("p", num(3));
    EXPECT_EQ(Text(*tree, 0), u"W 1.50 ") << "nothing reformatted";
    // A new value is what triggers the formatting, and it uses the precision stored by then: 2.25
    // with 3 decimals is "2.250".
    Set("w", num(2.25));
    EXPECT_EQ(Text(*tree, 0), u"W 2.250 ");
    EXPECT_THROW(Set("p", str("2")), tolvu::bad_cast);
}

TEST_F(MultiColumnTreeAdapter, TheErrorsOfItems) {
    // The first six items are malformed in themselves: a reference must be a name, so str("w")
    // fails although a cell w exists. The last two are well formed and fail on the value their
    // cell holds, which reaches the adapter while the tree is being built.
    const struct {
        const char* name;
        any_regular_t item;
    } casts[] = {
        {"a name that is no string", dict({{"name", num(1)}})},
        {"a value that is no cell name", Item("A", {{"value", str("w")}})},
        {"a unit that is no cell name", Item("A", {{"unit", num(1)}})},
        {"a precision that is no cell name", Item("A", {{"precision", num(2)}})},
        {"a hide that is no cell name", Item("A", {{"hide", any_regular_t(true)}})},
        {"a child that is no dictionary", Item("A", {{"children", arr({num(1)})}})},
        {"a precision cell of text", Item("A", {{"precision", nm("u")}})},
        {"a hide cell of a number", Item("A", {{"hide", nm("w")}})},
    };
    for (const auto& c : casts) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Tree({c.item}), tolvu::bad_cast);
    }
    EXPECT_THROW(Tree({num(1)}), tolvu::bad_cast) << "an item that is no dictionary";
    // Caught by hand because the text is checked as well: it has to name the missing cell. FAIL
    // runs only if the tree was built without an error.
    try {
        Tree({Item("A", {{"value", nm("nowhere")}})});
        FAIL() << "built";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "Attempt to monitor nonexistent cell: nowhere");
    }
    LayoutCell("layout_only", num(1));
    EXPECT_THROW(Tree({Item("A", {{"value", nm("layout_only")}})}), std::logic_error)
        << "rows show model cells";
}

TEST_F(MultiColumnTreeAdapter, HidingARowTakesItsSubtreeAndShowingBringsBackWhatIsShown) {
    // A (hide h) with children A1 and A2 (hide k), then B.
    UI_KivMultiColumnTreeAdapter* tree = Tree(
        {Item("A", {{"hide", nm("h")}, {"children", arr({Item("A1"), Item("A2", {{"hide", nm("k")}})})}}),
         Item("B")});
    const UI_MultiColumnTree& control = *tree->GetControl();
    // The rows are 0 A, 1 A1, 2 A2 and 3 B. The counts go from 4 to 3 without A2, to 1 with A gone
    // too, to 3 when A returns with A1, and back to 4.
    EXPECT_EQ(control.CountRows(), 4u);
    Set("k", any_regular_t(true));
    EXPECT_EQ(Text(*tree, 2), u"out");
    Set("h", any_regular_t(true));
    EXPECT_EQ(control.CountRows(), 1u) << "the parent's subtree went with it";
    EXPECT_EQ(Text(*tree, 1), u"out");
    // B stayed in the control all along, so a returning row has to be inserted at its place among
    // the shown siblings and not appended.
    Set("h", any_regular_t(false));
    EXPECT_EQ(control.CountRows(), 3u) << "A2 stays out: its own hide is true";
    EXPECT_EQ(control.GetTopRows()[0].get(), tree->GetControlRow(0)) << "A before B again";
    Set("k", any_regular_t(false));
    ASSERT_EQ(control.GetTopRows()[0]->GetChildRows().size(), 2u);
    EXPECT_EQ(control.GetTopRows()[0]->GetChildRows()[1].get(), tree->GetControlRow(2));
    EXPECT_EQ(control.GetDisplayedRows().size(), 4u) << "laid out after each change";

    // A hide cell true from the start keeps its row out from the start.
    UI_KivMultiColumnTreeAdapter* hidden = Tree({Item("X", {{"hide", nm("on")}}), Item("Y")});
    EXPECT_EQ(hidden->GetControl()->CountRows(), 1u);
    EXPECT_EQ(Text(*hidden, 0), u"out");
    EXPECT_TRUE(reports.empty());
}

// A tree of 12 rows, each with its own hide cell h0..h11, in pre-order:
//   r0 (r1 (r2, r3), r4, r5 (r6)), r7, r8 (r9, r10 (r11))
class TreeShowAndHide : public MultiColumnTreeAdapter {
protected:
    // Row i names the cell "h" followed by i, so the sheet, kRows, parent_of and Build have to be
    // changed together.
    TreeShowAndHide()
        : MultiColumnTreeAdapter("sheet s { interface: h0: false; h1: false; h2: false; h3: false; "
                                 "h4: false; h5: false; h6: false; h7: false; h8: false; h9: false; "
                                 "h10: false; h11: false; }") {}

    static constexpr int kRows = 12;
    // Entry i is the number of row i's parent, or -1 at the top. It repeats by hand the tree that
    // Build makes, so that Expected does not depend on the adapter.
    const int parent_of[kRows] = {-1, 0, 1, 1, 0, 0, 5, -1, -1, 8, 8, 10};

    any_regular_t Row(int i, std::initializer_list<any_regular_t> children = {}) {
        const std::string name = "r" + std::to_string(i), hide = "h" + std::to_string(i);
        dictionary_t item = parameters({{"name", str(name.c_str())}, {"hide", nm(hide.c_str())}});
        if (children.size()) item[name_t("children")] = arr(children);
        return any_regular_t(item);
    }
    UI_KivMultiColumnTreeAdapter* Build() {
        return Tree({Row(0, {Row(1, {Row(2), Row(3)}), Row(4), Row(5, {Row(6)})}), Row(7),
                     Row(8, {Row(9), Row(10, {Row(11)})})});
    }
    /// The plain model: the forest of shown rows whose ancestors are all shown, in row order.
    std::string Expected(const bool (&hidden)[kRows], int parent = -1) const {
        std::string out;
        // A hidden row is skipped together with the recursion into it, so its whole subtree goes.
        // With only r1 hidden the result is "r0(r4()r5(r6()))r7()r8(r9()r10(r11()))".
        for (int i = 0; i != kRows; ++i)
            if (parent_of[i] == parent && !hidden[i])
                out += "r" + std::to_string(i) + "(" + Expected(hidden, i) + ")";
        return out;
    }
    /// What the control holds, in the same form.
    static std::string Actual(UI_KivMultiColumnTreeAdapter& tree,
                              const std::vector<boost::intrusive_ptr<UI_MultiColumnTreeRow>>& rows) {
        std::string out;
        for (const auto& row : rows) {
            qircore::UString text = tree.RequestDataForCellOfRow(*row, 0);
            // The last character is the space after the name; dropping it gives the same form as
            // Expected. Rows here have a name, so the text is not empty and the length minus one
            // is valid.
            out += qircore::UTF16to8(text.substr(0, text.size() - 1)) + "(" +
                   Actual(tree, row->GetChildRows()) + ")";
        }
        return out;
    }
};

TEST_F(TreeShowAndHide, SiblingsKeepTheirOrderOverRandomHidesAndShows) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // std::mt19937 gives the same sequence for a seed on every platform, so a failure can be
        // repeated from the seed in its trace. The standard distributions make no such promise.
        std::mt19937 random(seed);
        bool hidden[kRows] = {};
        // Some rows hidden before the tree is made.
        for (int i = 0; i != kRows; ++i) {
            hidden[i] = random() % 4 == 0;
            // Set for every row, false included, because the sheet outlives the loop and its hide
            // cells are still as the previous seed left them.
            Set(("h" + std::to_string(i)).c_str(), any_regular_t(hidden[i]));
        }
        UI_KivMultiColumnTreeAdapter* tree = Build();
        ASSERT_EQ(Actual(*tree, tree->GetControl()->GetTopRows()), Expected(hidden));
        for (int step = 0; step != 40; ++step) {
            // A step may hide a row already hidden, show one already shown, or change a row under
            // a hidden ancestor; in each case the control must stay as it was.
            const int row = int(random() % kRows);
            hidden[row] = random() % 2 == 0;
            Set(("h" + std::to_string(row)).c_str(), any_regular_t(hidden[row]));
            ASSERT_EQ(Actual(*tree, tree->GetControl()->GetTopRows()), Expected(hidden))
                << "after step " << step << " (row " << row << (hidden[row] ? " hidden)" : " shown)");
        }
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(MultiColumnTreeAdapter, TheColumnGrowsAndNarrowsOnlyOnAHide) {
    // The fixed font: 6 pixels a character; a row's indent is 16 per level, from 16; the inset 4.
    UI_KivMultiColumnTreeAdapter* tree =
        Tree({Item("A", {{"value", nm("t")}, {"children", arr({Item("Longer", {{"hide", nm("h")}})})}}),
              Item("B")});
    // The space after each part counts as a character. "Longer " has 7 at level 2: 32 + 42 + 4 =
    // 78. "A a " has 4 at level 1: 16 + 24 + 4 = 44, so Longer sets the first width.
    const auto width = [](int indent_levels, int characters) {
        return 16 * indent_levels + 6 * characters + 4;
    };
    const UI_MultiColumnTree& control = *tree->GetControl();
    EXPECT_EQ(tree->GetColumnWidth(), width(2, 7)) << "'Longer ' under A";
    EXPECT_EQ(control.GetColumnWidth(0), float(tree->GetColumnWidth()));
    // "A ", the 18 characters of the value and its closing space make 21: 16 + 126 + 4 = 146,
    // wider than the 78 of Longer.
    Set("t", str("a much longer text"));
    EXPECT_EQ(tree->GetColumnWidth(), width(1, 21)) << "a wider value widens it at once";
    Set("t", str("x"));
    EXPECT_EQ(tree->GetColumnWidth(), width(1, 21)) << "a narrower one never narrows it";
    // With Longer out, A needs 44 and B 32, so the width drops to 44. Showing Longer again widens
    // it back to 78.
    Set("h", any_regular_t(true));
    EXPECT_EQ(tree->GetColumnWidth(), width(1, 4)) << "a hide measures every row again: 'A x '";
    Set("h", any_regular_t(false));
    EXPECT_EQ(tree->GetColumnWidth(), width(2, 7));

    UI_KivMultiColumnTreeAdapter* empty = Tree({});
    EXPECT_EQ(empty->GetControl()->GetColumnWidth(0), 0) << "an empty list of items sets the width";
    EXPECT_TRUE(empty->IsBuilt());
    auto* none = Make<UI_KivMultiColumnTreeAdapter>({});
    EXPECT_EQ(none->GetControl()->GetColumnWidth(0), UI_MultiColumnTree::kDefaultColumnWidth)
        << "without items nothing is set";
    EXPECT_FALSE(none->IsBuilt());
}

TEST_F(MultiColumnTreeAdapter, TheControlAsTheParametersMakeIt) {
    auto* plain = Make<UI_KivMultiColumnTreeAdapter>(parameters({{"identifier", str("tree")}}));
    const UI_MultiColumnTree& control = *plain->GetControl();
    EXPECT_EQ(Measured(*plain), (std::pair<int, int>{420, 640}));
    EXPECT_EQ(control.GetColumnCount(), 1);
    EXPECT_TRUE(control.GetShowBorder());
    EXPECT_EQ(holder->GetControl(u"tree"), plain->GetControl());
    EXPECT_EQ(control.UI_GetNodeID(), "tree");
    EXPECT_FALSE(plain->HasLabel());
    EXPECT_EQ(plain->GetCellFontSize(), UI_MultiColumnTree::GetCellTextFontSize());

    // Lengths are cut to whole numbers: 200.9 gives 200. A key of the wrong type is passed over
    // and its default stands, unlike wrong types inside "items", which throw.
    const struct {
        const char* name;
        dictionary_t parameters;
        std::pair<int, int> size;
        bool border;
    } cases[] = {
        {"given",
         parameters({{"width", num(200.9)}, {"height", num(50)}, {"show_border", any_regular_t(false)}}),
         {200, 50},
         false},
        {"other types are absent",
         parameters({{"width", str("1")}, {"show_border", num(0)}}),
         {420, 640},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* tree = Make<UI_KivMultiColumnTreeAdapter>(c.parameters);
        EXPECT_EQ(Measured(*tree), c.size);
        EXPECT_EQ(tree->GetControl()->GetShowBorder(), c.border);
    }
    auto* small = Make<UI_KivMultiColumnTreeAdapter>(parameters({{"theme_font_size", nm("small")}}));
    EXPECT_EQ(small->GetCellFontSize(), small->GetControl()->GetThemeFontSize(1));
    auto* named = Make<UI_KivMultiColumnTreeAdapter>(parameters({{"name", str("$$$/t/S=Settings")}}));
    ASSERT_TRUE(named->HasLabel());
    EXPECT_EQ(named->GetTextLabel()->GetValue(), u"<Settings>");

    // Placed right of its label; measured as placed.
    tolvu::place_data_t place;
    place.horizontal.position = 10;
    place.horizontal.length = 300;
    place.vertical.position = -4;
    place.vertical.length = 100.0;
    // The vertical position of -4 comes out as 0 in the control's rectangle, while the horizontal
    // position and both lengths pass through unchanged. The tree then measures 300 by 100 and no
    // longer its default 420 by 640.
    plain->place(place);
    EXPECT_EQ(control.UI_GetLocalRectF(true), (ui::RectT<float>{10, 0, 300, 100}));
    EXPECT_EQ(Measured(*plain), (std::pair<int, int>{300, 100}));

    // The standard view takes a number and shows nothing; nothing goes back.
    plain->display(3);
    plain->monitor([](double) { FAIL() << "the tree writes no cell"; });
    // The call does not reach the control, which stays enabled.
    plain->enable(false);
    EXPECT_TRUE(control.UI_IsEnabled());
}

TEST_F(MultiColumnTreeAdapter, SelectingAndExpandingWriteNothing) {
    UI_KivMultiColumnTreeAdapter* tree = Tree({Item("A", {{"children", arr({Item("A1")})}}), Item("B")});
    tree->monitor([](double) { FAIL() << "the tree writes no cell"; });
    UI_MultiColumnTree& control = *tree->GetControl();
    // This tree is never placed, so the control is given a rectangle before the test works out
    // where to click. Row 2 is B, as A1 comes before it in pre-order.
    control.UI_SetLocalRectF({0, 0, 200, 200});
    const ui::RectT<float> b = control.GetRowRect(*tree->GetControlRow(2));
    user.ClickAt(&control, {b.x + 50, b.y + 5});
    EXPECT_EQ(control.GetSelectedRow(), tree->GetControlRow(2));
    const ui::RectT<float> triangle = control.GetDisclosureRect(*tree->GetControlRow(0));
    user.ClickAt(&control, {triangle.x + 2, triangle.y + 2});
    EXPECT_FALSE(tree->GetControlRow(0)->IsExpanded());
    EXPECT_EQ(Cell("w"), num(1.5));
}

} // namespace
