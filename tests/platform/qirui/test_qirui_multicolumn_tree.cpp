// The multi-column tree: rows inserted after their siblings, shown from the next layout, removed
// with their subtrees; expanding and selecting by code and by the user; columns, indents and
// cells; the draw-cell and request-data callbacks; and its drawing.

#include "interactive_log.hpp"
#include "qirui_test_support.hpp"
#include "rendered_png.hpp"
#include "standard_controls_support.hpp"

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_MultiColumnTree.hpp"
#include "qirui/UserSimulator.hpp"

#include "pennet/RecordingSurface.hpp"

#include <boost/make_shared.hpp>

#include <functional>
#include <map>
#include <random>

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;
using Row = ui::UI_MultiColumnTreeRow;
using RowP = ui::UI_MultiColumnTree::RowP;

// Checks a tree control by comparing the names of its displayed rows, the events it sends and its
// drawing with expected lists. The tree keeps two states: its rows, which change at once on
// insertion and removal, and the displayed rows, which follow at a layout. Tests therefore build
// rows with Add, call LayoutAfterInsertRow and only then read Displayed or aim a press. Add also
// fills names, which Displayed and the request-data callback look rows up in, and log collects
// what the tree sends to its listeners.
class Trees : public QiruiTest {
protected:
    Trees() {
        root->UI_SetLocalRectF({0, 0, 300, 300});
        root->ChildPushBack(tree);
        tree->UI_SetLocalRectF({10, 10, 200, 100});
        log.Watch(*tree);
    }

    // The row is never selected on insertion, as the fourth argument is fixed to false. Assigning
    // the name, rather than inserting it, replaces a stale entry when a new row gets the address
    // of a freed one.
    RowP Add(Row* parent, Row* after, const std::string& name, bool expanded = true, bool selectable = true) {
        RowP row = tree->CreateAndInsertRow(parent, after, expanded, false, selectable);
        names[row.get()] = name;
        return row;
    }
    /// The names of the displayed rows, in order.
    Lines Displayed() const {
        // names.at throws for a row that was not registered, so a test that creates rows directly
        // must name them before it calls this.
        Lines out;
        for (const RowP& row : tree->GetDisplayedRows()) out.push_back(names.at(row.get()));
        return out;
    }
    /// Texts of the request-data callback: "<name>/<column>".
    void AnswerWithNames() {
        // The answer is the row's name whatever the column; asked keeps the order of the requests.
        // The callback goes to the tree that the member points at now, so replace the member
        // first.
        tree->SetRequestDataForCellOfRowCallback(
            boost::make_shared<ui::UI_MultiColumnTree::RequestDataForCellOfRowFunction>(
                [this](Row& row, std::int32_t column) {
                    asked.push_back(names.at(&row) + "/" + std::to_string(column));
                    return qircore::UTF8to16(names.at(&row));
                }));
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_MultiColumnTree> tree = new ui::UI_MultiColumnTree(1, 20);
    ui::UserSimulator user{manager.get()};
    InteractiveLog log;
    std::map<const Row*, std::string> names;
    Lines asked;
};

TEST_F(Trees, RowsGoRightAfterTheirSiblingAndShowFromTheNextLayout) {
    const RowP a = Add(nullptr, nullptr, "a");
    Add(nullptr, a.get(), "b");
    // No sibling to go after means the first place among the siblings, so c comes before a and b.
    Add(nullptr, nullptr, "c"); // before every top row
    const RowP a1 = Add(a.get(), nullptr, "a1");
    const RowP a2 = Add(a.get(), a1.get(), "a2");
    Add(a.get(), a1.get(), "a1b"); // between a1 and a2
    const RowP deep = Add(a2.get(), nullptr, "a2x");
    EXPECT_TRUE(Displayed().empty()) << "nothing is laid out yet";
    tree->LayoutAfterInsertRow(nullptr, false);
    EXPECT_EQ(Displayed(), (Lines{"c", "a", "a1", "a1b", "a2", "a2x", "b"}));
    EXPECT_EQ(tree->CountRows(), 7u);
    EXPECT_EQ(tree->GetTopRows().size(), 3u);
    EXPECT_EQ(a2->GetParentRow(), a.get());
    EXPECT_EQ(a->GetParentRow(), nullptr);
    // Depth counts from 0 at the top rows: a is 0, a2 is 1 and its child 2.
    EXPECT_EQ(deep->GetDepth(), 2);
    // The indent is 16 for each level including the row's own: 16 * (0 + 1) = 16 for a, 16 * (2 +
    // 1) = 48 for the row of depth 2.
    EXPECT_EQ(tree->GetRowHierarchyIndent(*a), 16);
    EXPECT_EQ(tree->GetRowHierarchyIndent(*deep), 48);
    EXPECT_EQ(deep->GetTree(), tree.get());
    EXPECT_TRUE(log.Take().empty());

    boost::intrusive_ptr<ui::UI_MultiColumnTree> other = new ui::UI_MultiColumnTree();
    // The parent belongs to another tree, which is refused.
    EXPECT_THROW(other->CreateAndInsertRow(a.get(), nullptr, true, false, true), std::invalid_argument);
    // The row given as sibling is a grandchild of a, not a child. A refused insertion must leave
    // the row count as it was.
    EXPECT_THROW(tree->CreateAndInsertRow(a.get(), deep.get(), true, false, true), std::invalid_argument)
        << "after a row that is not a child of the parent";
    EXPECT_EQ(tree->CountRows(), 7u);
}

TEST_F(Trees, CollapsedRowsHideTheirSubtreeAndCodeNotifiesNobody) {
    const RowP a = Add(nullptr, nullptr, "a", false);
    const RowP a1 = Add(a.get(), nullptr, "a1");
    Add(a1.get(), nullptr, "a1x");
    Add(nullptr, a.get(), "b");
    tree->LayoutAfterInsertRow(nullptr, false);
    EXPECT_EQ(Displayed(), (Lines{"a", "b"}));
    // a1 was added as expanded, so opening a brings a1x into view as well.
    tree->SetRowExpanded(*a, true);
    EXPECT_EQ(Displayed(), (Lines{"a", "a1", "a1x", "b"})) << "expanding lays out at once";
    tree->SetRowExpanded(*a1, false);
    EXPECT_EQ(Displayed(), (Lines{"a", "a1", "b"}));
    tree->SelectRow(a1.get());
    EXPECT_EQ(tree->GetSelectedRow(), a1.get());
    // The fourth argument asks to select the new row and the fifth says whether it can be
    // selected; the second wins, so a1 stays selected. The same request for a selectable row,
    // further down, succeeds.
    const RowP fixed = tree->CreateAndInsertRow(nullptr, nullptr, true, true, false);
    EXPECT_EQ(tree->GetSelectedRow(), a1.get()) << "a row that is not selectable is never selected";
    tree->SelectRow(fixed.get());
    EXPECT_EQ(tree->GetSelectedRow(), a1.get());
    const RowP chosen = tree->CreateAndInsertRow(nullptr, nullptr, true, true, true);
    EXPECT_EQ(tree->GetSelectedRow(), chosen.get());
    // Null clears the selection, unlike a row that cannot be selected, which leaves it alone.
    tree->SelectRow(nullptr);
    EXPECT_EQ(tree->GetSelectedRow(), nullptr);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(Trees, RemovedRowsTakeTheirSubtreeAndLeaveTheDisplayAtTheNextLayout) {
    const RowP a = Add(nullptr, nullptr, "a");
    const RowP a1 = Add(a.get(), nullptr, "a1");
    const RowP a1x = Add(a1.get(), nullptr, "a1x");
    const RowP b = Add(nullptr, a.get(), "b");
    tree->LayoutAfterInsertRow(nullptr, false);
    tree->SelectRow(a1x.get());

    // With false the display is left alone, so the removed rows are still listed although the tree
    // has already let go of them.
    tree->RemoveChildRows(*a, false);
    EXPECT_EQ(Displayed(), (Lines{"a", "a1", "a1x", "b"})) << "until the next layout";
    EXPECT_TRUE(a->GetChildRows().empty());
    // The whole removed subtree loses its tree, but only links to rows that stay are cut: a1 has
    // no parent now and still has a1x as its child.
    EXPECT_EQ(a1->GetTree(), nullptr);
    EXPECT_EQ(a1x->GetTree(), nullptr);
    EXPECT_EQ(a1->GetParentRow(), nullptr);
    EXPECT_EQ(tree->GetSelectedRow(), nullptr) << "the selection went with its row";
    tree->LayoutAfterRemoveRow();
    EXPECT_EQ(Displayed(), (Lines{"a", "b"}));

    // With true as second argument the removal lays out at once, and no separate call is needed.
    EXPECT_TRUE(tree->RemoveRow(*b, true, false));
    EXPECT_EQ(Displayed(), Lines{"a"});
    // The handle still keeps the row alive, so asking again is valid and only reports false.
    EXPECT_FALSE(tree->RemoveRow(*b, true, false)) << "no longer in the tree";
    EXPECT_FALSE(tree->RemoveRow(*a1, true, false));
    tree->RemoveChildRows(*a1, true); // a row of no tree: nothing
    EXPECT_EQ(a1->GetChildRows().size(), 1u);
    EXPECT_EQ(tree->CountRows(), 1u);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(Trees, ARowOutlivingItsParentForgetsIt) {
    RowP parent = Add(nullptr, nullptr, "p");
    const RowP child = Add(parent.get(), nullptr, "c");
    tree->RemoveRow(*parent, true, true);
    EXPECT_EQ(child->GetParentRow(), parent.get()) << "a removed subtree keeps its shape";
    // The child's link does not own its parent: dropping this last handle destroys the parent, and
    // the child must then count as a row of depth 0 rather than keep a dangling pointer.
    parent.reset();
    EXPECT_EQ(child->GetParentRow(), nullptr);
    EXPECT_EQ(child->GetDepth(), 0);
}

TEST_F(Trees, InsertsRemovalsAndExpansionsDisplayAsAPlainModelSays) {
    // The model: a tree of ids with an expanded flag each; the control must display its
    // pre-order of the rows under expanded rows after any sequence of changes.
    struct Node {
        int id;
        bool expanded;
        std::vector<std::unique_ptr<Node>> children;
    };
    // The nested vectors own the model's nodes; the maps below find a node, its parent and its
    // control row by id. Ids are never reused, so an id stands for one row throughout.
    std::vector<std::unique_ptr<Node>> top;
    std::map<int, RowP> rows;
    std::map<int, Node*> nodes;
    std::map<int, Node*> parentOf; // null for top rows
    // The fixed seed repeats the same changes on each run with the same standard library, so a
    // failing step can be reached again.
    std::mt19937 random(34);
    // n must be at least 1, because n - 1 would wrap for 0. The callers pass constants, a size
    // plus 1, or the size of a map known to hold something.
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const auto siblings = [&](Node* parent) -> std::vector<std::unique_ptr<Node>>& {
        return parent ? parent->children : top;
    };
    // Held in std::function so that it can call itself. A collapsed node is listed, but its
    // children are skipped at all depths.
    std::function<void(const std::vector<std::unique_ptr<Node>>&, Lines&)> expected =
        [&](const std::vector<std::unique_ptr<Node>>& level, Lines& out) {
            for (const auto& n : level) {
                out.push_back(std::to_string(n->id));
                if (n->expanded) expected(n->children, out);
            }
        };
    // Erases the node and its descendants from the maps only; the nodes themselves must still be
    // alive, as their ids and children are read here.
    std::function<void(Node&)> forget = [&](Node& n) {
        for (const auto& c : n.children) forget(*c);
        rows.erase(n.id);
        nodes.erase(n.id);
        parentOf.erase(n.id);
    };
    int next = 0;
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        // Half the steps insert and a quarter each remove or toggle, so the tree tends to grow; an
        // empty one can only be inserted into.
        const int op = nodes.empty() ? 0 : static_cast<int>(pick(4));
        if (op <= 1) { // insert
            Node* parent = nullptr;
            // One insertion in three goes to the top level; the others go under a row picked from
            // the whole tree, visible or not.
            if (!nodes.empty() && pick(3) != 0) parent = std::next(nodes.begin(), pick(nodes.size()))->second;
            auto& level = siblings(parent);
            // Positions run from 0 to the size. With two siblings, 0 gives a null sibling and the
            // front, and 2 gives the second sibling and the end.
            const std::size_t position = pick(level.size() + 1); // after the element before it
            Row* after = position == 0 ? nullptr : rows.at(level[position - 1]->id).get();
            const bool expanded = pick(2) == 0;
            const int id = next++;
            const RowP row = tree->CreateAndInsertRow(parent ? rows.at(parent->id).get() : nullptr, after,
                                                      expanded, false, true);
            names[row.get()] = std::to_string(id);
            auto node = std::make_unique<Node>(Node{id, expanded, {}});
            // Taken before the node is moved into the vector. The pointer stays valid, since
            // moving a unique_ptr does not move the node it owns.
            nodes[id] = node.get();
            parentOf[id] = parent;
            rows[id] = row;
            level.insert(level.begin() + static_cast<std::ptrdiff_t>(position), std::move(node));
        } else if (op == 2) { // remove
            Node* n = std::next(nodes.begin(), pick(nodes.size()))->second;
            ASSERT_TRUE(tree->RemoveRow(*rows.at(n->id), false, false));
            // Look the siblings up before forget, which erases the entry in parentOf that this
            // needs.
            auto& level = siblings(parentOf.at(n->id));
            const auto it =
                std::find_if(level.begin(), level.end(), [&](const auto& p) { return p.get() == n; });
            // Must come before the erase below, which destroys the node and its children.
            forget(*n);
            level.erase(it);
        } else { // expand or collapse
            Node* n = std::next(nodes.begin(), pick(nodes.size()))->second;
            n->expanded = !n->expanded;
            tree->SetRowExpanded(*rows.at(n->id), n->expanded);
        }
        // Insertions and removals show only after a layout, so the comparison needs this one on
        // each step.
        tree->LayoutAfterInsertRow(nullptr, false);
        Lines want;
        expected(top, want);
        ASSERT_EQ(Displayed(), want);
        // The count takes in rows hidden under collapsed ones, which the displayed list cannot
        // check.
        ASSERT_EQ(tree->CountRows(), nodes.size());
    }
}

TEST_F(Trees, ColumnsAndCellsStandInsideTheBorder) {
    boost::intrusive_ptr<ui::UI_MultiColumnTree> wide = new ui::UI_MultiColumnTree(3, 18);
    wide->UI_SetLocalRectF({0, 0, 400, 100});
    EXPECT_EQ(wide->GetColumnCount(), 3);
    EXPECT_EQ(wide->GetRowHeight(), 18);
    EXPECT_EQ(wide->GetColumnWidth(2), ui::UI_MultiColumnTree::kDefaultColumnWidth);
    wide->SetColumnWidth(0, 120);
    // A negative width is kept as 0. A column that does not exist is ignored when set and reads as
    // 0.
    wide->SetColumnWidth(1, -5);
    wide->SetColumnWidth(7, 50); // no such column
    EXPECT_EQ(wide->GetColumnWidth(0), 120);
    EXPECT_EQ(wide->GetColumnWidth(1), 0);
    EXPECT_EQ(wide->GetColumnWidth(7), 0);
    wide->SetColumnWidth(1, 60);
    const RowP a = wide->CreateAndInsertRow(nullptr, nullptr, true, false, true);
    const RowP a1 = wide->CreateAndInsertRow(a.get(), nullptr, true, false, true);
    const RowP lone = wide->CreateAndInsertRow(nullptr, a.get(), true, false, true);
    wide->LayoutAfterInsertRow(a1.get(), true);
    // The border takes 1 on each side: the second row starts at 1 + 18 = 19 and is 400 - 2 = 398
    // wide.
    EXPECT_EQ(wide->GetRowRect(*a1), (ui::RectT<float>{1, 19, 398, 18}));
    // The indent of 32 comes out of the first column: x is 1 + 32 = 33 and the width 120 - 32 =
    // 88. The later columns start at 1 + 120 = 121 and 121 + 60 = 181, without an indent.
    EXPECT_EQ(wide->GetCellRect(*a1, 0), (ui::RectT<float>{33, 19, 88, 18})) << "after the indent of depth 1";
    EXPECT_EQ(wide->GetCellRect(*a1, 1), (ui::RectT<float>{121, 19, 60, 18}));
    EXPECT_EQ(wide->GetCellRect(*a1, 2), (ui::RectT<float>{181, 19, 100, 18}));
    EXPECT_EQ(wide->GetCellRect(*a1, 3), (ui::RectT<float>{}));
    EXPECT_EQ(wide->GetDisclosureRect(*a), (ui::RectT<float>{1, 1, 16, 18}));
    EXPECT_EQ(wide->GetDisclosureRect(*lone), (ui::RectT<float>{})) << "no child rows, no triangle";
    // The third row spans y 37 to 55. x = 300 lies past the last column, which ends at 281, but
    // still counts as the row.
    EXPECT_EQ(wide->GetRowAt({300, 40}), lone.get());
    EXPECT_EQ(wide->GetRowAt({300, 60}), nullptr);
    wide->SetShowBorder(false);
    // Without the border everything moves by 1 to the left and up, leaving 120 - 16 = 104 for the
    // cell.
    EXPECT_EQ(wide->GetCellRect(*a, 0), (ui::RectT<float>{16, 0, 104, 18}));
    wide->RemoveRow(*lone, false, false);
    EXPECT_EQ(wide->GetRowRect(*lone), (ui::RectT<float>{0, 36, 400, 18}))
        << "displayed until the next layout";
}

TEST_F(Trees, TheUserSelectsExpandsAndCollapses) {
    const RowP a = Add(nullptr, nullptr, "a");
    const RowP a1 = Add(a.get(), nullptr, "a1");
    const RowP fixed = Add(a.get(), a1.get(), "fixed", true, false);
    const RowP b = Add(nullptr, a.get(), "b");
    tree->LayoutAfterInsertRow(nullptr, false);
    // x = 100 keeps the press clear of the triangles at the left edge, so it selects and does not
    // toggle. The rectangle is read anew on each call, as rows move when others collapse.
    const auto centre = [&](const Row& row) {
        const ui::RectT<float> r = tree->GetRowRect(row);
        return ui::PointT<float>{100, r.y + r.height / 2};
    };

    user.ClickAt(tree.get(), centre(*b));
    EXPECT_EQ(tree->GetSelectedRow(), b.get());
    EXPECT_TRUE(tree->UI_HasKeyboardFocus());
    user.ClickAt(tree.get(), centre(*b));
    user.ClickAt(tree.get(), centre(*fixed));
    EXPECT_EQ(tree->GetSelectedRow(), b.get());
    EXPECT_EQ(log.Take(), Lines{"changed"}) << "only the change of selection";

    // The triangle of a is {1, 1, 16, 20}, so the press lands at (9, 11). It collapses the row
    // without touching the selection, which stays on b.
    const ui::RectT<float> t = tree->GetDisclosureRect(*a);
    user.ClickAt(tree.get(), {t.x + t.width / 2, t.y + t.height / 2});
    EXPECT_EQ(Displayed(), (Lines{"a", "b"}));
    EXPECT_FALSE(a->IsExpanded());
    EXPECT_TRUE(log.Take().empty()) << "expanding and collapsing send nothing";

    // The steps form one sequence, each starting from the selection and display the last one left.
    // Right opens a collapsed row; Left closes an open one with children, and from a1, which has
    // none, goes to the parent. Only a move of the selection is heard.
    struct Step {
        std::int32_t key;
        const char* selected;
        Lines displayed;
        Lines heard;
    } steps[] = {
        {ui::kKeyUp, "a", {"a", "b"}, {"changed"}},
        {ui::kKeyUp, "a", {"a", "b"}, {}}, // at the top
        {ui::kKeyRight, "a", {"a", "a1", "fixed", "b"}, {}},
        {ui::kKeyDown, "a1", {"a", "a1", "fixed", "b"}, {"changed"}},
        {ui::kKeyDown, "b", {"a", "a1", "fixed", "b"}, {"changed"}}, // past the row that is not selectable
        {ui::kKeyUp, "a1", {"a", "a1", "fixed", "b"}, {"changed"}},
        {ui::kKeyLeft, "a", {"a", "a1", "fixed", "b"}, {"changed"}}, // a collapsed row: its parent
        {ui::kKeyLeft, "a", {"a", "b"}, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.key) + " to " + s.selected);
        user.PressKey(s.key);
        EXPECT_EQ(names.at(tree->GetSelectedRow()), s.selected);
        EXPECT_EQ(Displayed(), s.displayed);
        EXPECT_EQ(log.Take(), s.heard);
    }

    tree->SetDisabled(true);
    user.ClickAt(tree.get(), centre(*b));
    EXPECT_EQ(tree->GetSelectedRow(), a.get());
}

TEST_F(Trees, CellsAskTheRequestDataCallbackUnlessADrawCallbackDrawsThem) {
    boost::intrusive_ptr<ui::UI_MultiColumnTree> two = new ui::UI_MultiColumnTree(2, 20);
    root->ChildPushBack(two);
    two->UI_SetLocalRectF({0, 0, 300, 50}); // room for two rows and a half
    // Add and AnswerWithNames work on this member, so it must point at the new tree before they
    // are called.
    tree = two;
    const RowP a = Add(nullptr, nullptr, "a");
    Add(a.get(), nullptr, "a1");
    Add(nullptr, a.get(), "b"); // below the bottom edge
    two->LayoutAfterInsertRow(nullptr, false);
    AnswerWithNames();

    Lines texts;
    for (const std::string& line : RecordDrawing(*two, supplier))
        if (line.rfind("DrawText", 0) == 0) texts.push_back(line);
    // b stands at y 41 to 61 and the control ends at 50, so it is partly visible and still asks
    // for its texts, row by row and column by column.
    EXPECT_EQ(asked, (Lines{"a/0", "a/1", "a1/0", "a1/1", "b/0", "b/1"}));
    ASSERT_EQ(texts.size(), 6u);
    // The cell starts at 1 + 16 = 17 and is 100 - 16 = 84 wide; an inset of 4 puts the text at 21
    // and leaves 80 for it.
    EXPECT_EQ(texts[0],
              "DrawText \"a\" shown \"a\" font \"DejaVu Sans\" \"\" 11 solid(0.1 0.1 0.1 1) at (21 14) "
              "align 0 truncation 2 max 80")
        << "after the indent and the inset, in the interface font at the cell text size";
    EXPECT_EQ(texts[3].substr(0, texts[3].find(" solid")),
              "DrawText \"a1\" shown \"a1\" font \"DejaVu Sans\" \"\" 11");
    // The second column has no indent: 1 + 100 + 4 = 105. The baseline is 13 below the row's top
    // at 21.
    EXPECT_NE(texts[3].find("at (105 34)"), std::string::npos) << texts[3];

    // The request-data callback stays set, so an empty list after the next drawing shows that the
    // draw callback took its place.
    asked.clear();
    Lines drawn;
    two->SetDrawCellOfRowCallback(boost::make_shared<ui::UI_MultiColumnTree::DrawCellOfRowFunction>(
        [&](pn::Pennet* drawing, Row& row, std::int32_t column, ui::RectT<float> cell) {
            drawn.push_back(names.at(&row) + "/" + std::to_string(column) + " " + Point({cell.x, cell.y}) +
                            " " + Point({cell.width, cell.height}) + (drawing ? "" : " without a drawing"));
        }));
    const Lines drawing = RecordDrawing(*two, supplier);
    // In the first column the rectangle passed is already reduced by the indent: 84 wide at depth
    // 0 and 68 at depth 1, both ending at x = 101.
    EXPECT_EQ(drawn, (Lines{"a/0 17,1 84,20", "a/1 101,1 100,20", "a1/0 33,21 68,20", "a1/1 101,21 100,20",
                            "b/0 17,41 84,20", "b/1 101,41 100,20"}));
    EXPECT_TRUE(asked.empty()) << "the draw callback draws alone";
    EXPECT_NE(std::find(drawing.begin(), drawing.end(), "ClipToPath [R 33 21 68 20]"), drawing.end())
        << "each cell clipped to its rectangle";
    // Asked directly, the callback is reached even for column 5 of a tree with two.
    EXPECT_EQ(two->RequestDataForCellOfRow(*a, 5), u"a") << "every column may ask";
}

TEST_F(Trees, DrawCellStringDrawsOneLineInTheCell) {
    pn::RecordingSurface recorder;
    pn::Pennet drawing(recorder, supplier);
    ui::UI_MultiColumnTree::DrawCellString(&drawing, {10, 20, 60, 20}, u"a long text here", {1, 0, 0, 1}, 11,
                                           4, u"Mono", u"Bold", pn::kTextAlignmentLeft,
                                           pn::kTextTruncationEndEllipsis);
    // This empty text and the null drawing after it must draw nothing, so the log holds the first
    // call alone.
    ui::UI_MultiColumnTree::DrawCellString(&drawing, {10, 20, 60, 20}, u"", {1, 0, 0, 1}, 11, 4, u"Mono", u"",
                                           pn::kTextAlignmentLeft, pn::kTextTruncationEndEllipsis);
    ui::UI_MultiColumnTree::DrawCellString(nullptr, {10, 20, 60, 20}, u"x", {1, 0, 0, 1}, 11, 4, u"Mono", u"",
                                           pn::kTextAlignmentLeft, pn::kTextTruncationEndEllipsis);
    // The inset of 4 moves the text from 10 to 14 and leaves 60 - 4 = 56, too little for the whole
    // text, so it ends in an ellipsis, written here as its UTF-8 bytes.
    EXPECT_EQ(recorder.GetLog(),
              Lines{"DrawText \"a long text here\" shown \"a long t\xE2\x80\xA6\" font \"Mono\" "
                    "\"Bold\" 11 solid(1 0 0 1) at (14 33) align 0 truncation 2 max 56"});
}

TEST_F(Trees, DrawsRowsTrianglesSelectionAndTexts) {
    const RowP a = Add(nullptr, nullptr, "a");
    const RowP a1 = Add(a.get(), nullptr, "a1");
    const RowP b = Add(nullptr, a.get(), "b", false);
    // b is collapsed, so this row must stay out of the picture; it would stand at y 61 to 81,
    // where the last probe looks.
    Add(b.get(), nullptr, "b1");
    tree->LayoutAfterInsertRow(nullptr, false);
    tree->SelectRow(a1.get());
    AnswerWithNames();
    const auto image = RenderThroughPNG(*tree, "multicolumn_tree");
    const pn::PixelRGBA8 ink = Pixel(ui::UI_GetControlTextColor(*tree));
    // Rows start at y 1, 21 and 41. The triangles are centred near (9, 11) and (9, 51), and the
    // texts start at x = 21 and 37, so x = 50 meets only a row's background.
    struct Probe {
        int x, y;
        pn::PixelRGBA8 expected;
        const char* what;
    } probes[] = {
        {0, 50, Pixel(tree->GetColor(ui::kControlFrameColorID)), "the border"},
        {50, 3, Background(*tree), "an unselected row"},
        {50, 23, Pixel(tree->GetColor(ui::kControlPressedFaceColorID)), "the selected row"},
        {9, 10, ink, "a's triangle"},
        {11, 9, ink, "points down"},
        {9, 7, Background(*tree), "but no further up"},
        {8, 51, ink, "b's triangle"},
        {7, 48, ink, "points right"},
        {23, 10, ink, "the box of a's first character"},
        {39, 30, ink, "a1's, one level further in"},
        {50, 70, Background(*tree), "no fourth row: b is collapsed"},
    };
    for (const Probe& p : probes) EXPECT_TRUE(Near(pn::ReadPixel(*image, p.x, p.y), p.expected)) << p.what;
}

} // namespace
} // namespace qirui_test
