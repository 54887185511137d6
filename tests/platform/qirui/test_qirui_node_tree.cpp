// The node tree: ownership through intrusive counts, parents, rectangles and coordinates, hit
// testing, visibility and enabling, the layout protocol.

#include "qirui_test_support.hpp"

#include "qirui/UI_Node.hpp"

#include <boost/make_shared.hpp>

#include <stdexcept>

namespace qirui_test {
namespace {

using NodeTree = QiruiTest;

// The local pointer accounts for one reference and the container for a second, so the count goes
// 1, 2, 1. Removal gives back only the container's share and clears the parent link, while the
// node lives on in the local pointer. Removing it a second time returns false instead of throwing.
TEST_F(NodeTree, ContainerHoldsOneReferencePerChildAndReleasesItOnRemove) {
    boost::intrusive_ptr<ui::UI_Node> parent = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Node> child = new ui::UI_SubView();
    EXPECT_EQ(child->GetRefCount(), 1);
    parent->ChildPushBack(child);
    EXPECT_EQ(child->GetRefCount(), 2);
    EXPECT_EQ(child->UI_GetParentNode(), parent.get());
    EXPECT_EQ(child->UI_GetParentContainer(), static_cast<ui::UI_Container*>(parent.get()));
    EXPECT_TRUE(parent->ChildRemove(child));
    EXPECT_EQ(child->GetRefCount(), 1);
    EXPECT_EQ(child->UI_GetParentNode(), nullptr);
    EXPECT_FALSE(parent->ChildRemove(child)) << "no longer a child";
}

TEST_F(NodeTree, ChildrenDieWithTheirLastOwner) {
    std::vector<std::string> log;
    boost::intrusive_ptr<ui::UI_Node> parent = new ui::UI_SubView();
    // A raw pointer adds no count, so once the block below ends the container holds the only
    // reference. It must not be followed after parent.reset(), which frees that child.
    ui::UI_Node* weak = nullptr;
    {
        boost::intrusive_ptr<ui::UI_Node> child = MakeNode("c", &log);
        weak = child.get();
        parent->ChildPushBack(child);
    }
    EXPECT_EQ(parent->GetChild(0).get(), weak);
    EXPECT_EQ(weak->GetRefCount(), 1);
    boost::intrusive_ptr<ui::UI_Node> survivor = new ui::UI_SubView();
    parent->ChildPushBack(survivor);
    parent.reset(); // frees the first child; the second survives with no parent
    EXPECT_EQ(survivor->GetRefCount(), 1);
    EXPECT_EQ(survivor->UI_GetParentNode(), nullptr);
}

// A push into another container also takes the node out of the old one. The count of x therefore
// stays at 2: b adds a reference and a gives one up.
TEST_F(NodeTree, PushingAChildMovesItFromItsOldParentToTheEnd) {
    boost::intrusive_ptr<ui::UI_Node> a = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Node> b = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Node> x = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Node> y = new ui::UI_SubView();
    a->ChildPushBack(x);
    a->ChildPushBack(y);
    b->ChildPushBack(x);
    EXPECT_EQ(a->GetChildCount(), 1u);
    // With x gone, y closes the gap and its index drops from 1 to 0.
    EXPECT_EQ(a->GetChildIndex(y.get()), 0);
    EXPECT_EQ(b->GetChildIndex(x.get()), 0);
    EXPECT_EQ(x->GetRefCount(), 2) << "one owner container, one local";
    a->ChildPushBack(y); // already there: moves to the end of the same container
    EXPECT_EQ(a->GetChildCount(), 1u);
}

// Containers own their children by count, so a loop of containers would keep itself alive for
// good. Both forms are refused, an ancestor pushed into its descendant and a node pushed into
// itself. The child counts after the throws show that a refused push leaves both containers as
// they were.
TEST_F(NodeTree, ACycleIsRefused) {
    boost::intrusive_ptr<ui::UI_Node> a = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Node> b = new ui::UI_SubView();
    a->ChildPushBack(b);
    EXPECT_THROW(b->ChildPushBack(a), std::invalid_argument);
    EXPECT_THROW(a->ChildPushBack(a), std::invalid_argument);
    EXPECT_EQ(a->GetChildCount(), 1u);
    EXPECT_EQ(b->GetChildCount(), 0u);
}

TEST_F(NodeTree, DeleteChildrenReleasesEveryChild) {
    boost::intrusive_ptr<ui::UI_Node> parent = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Node> c1 = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Node> c2 = new ui::UI_SubView();
    parent->ChildPushBack(c1);
    parent->ChildPushBack(c2);
    // This drops the container's references and the parent links. It does not destroy nodes that
    // others still hold, so c1 and c2 survive with the one count of their local pointers.
    parent->DeleteChildren();
    EXPECT_EQ(parent->GetChildCount(), 0u);
    EXPECT_EQ(c1->GetRefCount(), 1);
    EXPECT_EQ(c2->GetRefCount(), 1);
    EXPECT_EQ(c2->UI_GetParentNode(), nullptr);
}

TEST_F(NodeTree, LocalRectFlagGivesOwnOrParentCoordinates) {
    boost::intrusive_ptr<ui::UI_Node> node = new ui::UI_SubView();
    node->UI_SetLocalRectF({10.5f, 20, 30, 40});
    // With false the rectangle is in the node's own coordinates, so its origin is 0, 0. With true
    // it is in the parent's and keeps the position that was set, including the fraction.
    EXPECT_EQ(node->UI_GetLocalRectF(false), (ui::RectT<float>{0, 0, 30, 40}));
    EXPECT_EQ(node->UI_GetLocalRectF(true), (ui::RectT<float>{10.5f, 20, 30, 40}));
    // The move sets the position and does not add to it: the result is 1, 2 and not 11.5, 22. The
    // size stays 30 by 40.
    node->UI_Move({1, 2});
    EXPECT_EQ(node->UI_GetLocalRectF(true), (ui::RectT<float>{1, 2, 30, 40}));
}

TEST_F(NodeTree, SizeChangedIsReportedOnlyWhenTheSizeChanges) {
    std::vector<std::string> log;
    auto node = MakeNode("n", &log, {0, 0, 10, 10});
    // Whatever building the node logged is dropped, so that the log holds only what the three
    // calls below report.
    log.clear();
    const std::size_t before = node->GetInvalidateCount();
    node->UI_SetLocalRectF({5, 5, 10, 10}); // moved only
    node->UI_SetLocalRectF({5, 5, 12, 10});
    node->UI_SetLocalRectF({5, 5, 12, 10}); // unchanged
    EXPECT_EQ(log, (std::vector<std::string>{"n size 12,10"}));
    // The move and the resize each invalidate once. The repeated rectangle does neither, so it
    // costs no redraw and sends no size report.
    EXPECT_EQ(node->GetInvalidateCount(), before + 2);
}

TEST_F(NodeTree, CoordinatesMapThroughOriginsAndMatrices) {
    boost::intrusive_ptr<ui::UI_Node> top = new ui::UI_SubView();
    top->UI_SetLocalRectF({100, 50, 400, 300});
    boost::intrusive_ptr<ui::UI_SubView> mid = new ui::UI_SubView();
    mid->UI_SetLocalRectF({10, 20, 200, 200});
    // The first two numbers shift and the last two scale, and the scale applies before the shift.
    // Mapping the 200 by 200 rectangle back the other way gives (0 - 5) / 2 = -2.5 for the left
    // edge and 200 / 2 = 100 for each side, as the last check expects.
    mid->UI_SetMatrix({5, 0, 2, 2});
    boost::intrusive_ptr<ui::UI_Node> leaf = new ui::UI_SubView();
    leaf->UI_SetLocalRectF({3, 4, 10, 10});
    top->ChildPushBack(mid);
    mid->ChildPushBack(leaf);
    // leaf (1, 1) -> mid (4, 5) -> top (10 + 5 + 2 * 4, 20 + 2 * 5) = (23, 30) -> screen (123, 80)
    EXPECT_EQ(leaf->UI_LocalToGlobalF(ui::PointT<float>{1, 1}), (ui::PointT<float>{123, 80}));
    // The mapping stops in the ancestor's own coordinates, so the ancestor's origin of 100, 50 is
    // not added. That is the whole difference from the global result.
    EXPECT_EQ(leaf->UI_LocalToAncestorF({1, 1}, top.get()), (ui::PointT<float>{23, 30}));
    EXPECT_EQ(leaf->UI_GlobalToLocalF({123, 80}), (ui::PointT<float>{1, 1}));
    // The integer form follows the same path: leaf (0, 0) is (3, 4) in mid, (10 + 5 + 6, 20 + 8) =
    // (21, 28) in top and (121, 78) on the screen.
    EXPECT_EQ(leaf->UI_LocalToGlobal(ui::PointT<std::int32_t>{0, 0}), (ui::PointT<std::int32_t>{121, 78}));
    // With its matrix the sub-view's own rectangle is its rectangle mapped back.
    EXPECT_EQ(mid->UI_GetLocalRectF(false), (ui::RectT<float>{-2.5f, 0, 100, 100}));
}

TEST_F(NodeTree, ChildHitFindsTheTopmostShownDeepestNode) {
    std::vector<std::string> log;
    auto root = MakeNode("root", &log, {0, 0, 100, 100});
    auto below = MakeNode("below", &log, {0, 0, 60, 60});
    // Pushed after its sibling, this node lies on top of it where they overlap, from 40 to 60 on
    // both axes. Its child inner covers 45 to 55 in root coordinates, so the point (50, 50) lies
    // in all three.
    auto above = MakeNode("above", &log, {40, 40, 60, 60});
    auto inner = MakeNode("inner", &log, {5, 5, 10, 10});
    root->ChildPushBack(below);
    root->ChildPushBack(above);
    above->ChildPushBack(inner);

    struct Case {
        ui::PointT<float> point;
        // False stops at the direct child that was hit, true goes on to the deepest node under the
        // point.
        bool deep;
        const char* node; // "none" for no hit, "null" for a hit on the root only
        // The point is given in the coordinates of the node that was hit: (50, 50) is (10, 10) in
        // above and (5, 5) in inner. Left and top edges belong to a node, right and bottom edges
        // do not, so (45, 45) hits inner while x = 100 misses the root.
        ui::PointT<float> local;
    } cases[] = {
        {{50, 50}, false, "above", {10, 10}}, {{50, 50}, true, "inner", {5, 5}},
        {{45, 45}, true, "inner", {0, 0}},    {{44, 44}, true, "above", {4, 4}},
        {{10, 10}, true, "below", {10, 10}},  {{70, 10}, true, "null", {70, 10}},
        {{100, 10}, true, "none", {}},        {{-1, 0}, true, "none", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Point(c.point) + (c.deep ? " deep" : " shallow"));
        const auto hit = root->GetChildHit(c.point, c.deep, false);
        if (std::string(c.node) == "none") {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        // A hit on the root alone is still a hit, with a null node and the point in root
        // coordinates. Callers have to tell that apart from an empty result.
        EXPECT_EQ(NameOf(hit->node.get()), c.node);
        EXPECT_EQ(hit->localPoint, c.local);
    }

    // Hiding a node takes its whole subtree out of the search, so inner is passed over too and the
    // sibling underneath is found.
    above->UI_Show(false);
    EXPECT_EQ(NameOf(root->GetChildHit({50, 50}, true, false)->node.get()), "below");
    above->UI_Show(true);
    above->UI_SetEnabled(false);
    EXPECT_EQ(NameOf(root->GetChildHit({50, 50}, true, false)->node.get()), "inner") << "disabled still hit";
    // The last argument skips disabled nodes. Inner's own flag is still on, but it goes with its
    // disabled parent.
    EXPECT_EQ(NameOf(root->GetChildHit({50, 50}, true, true)->node.get()), "below") << "disabled skipped";
}

TEST_F(NodeTree, VisibilityAndEnablingFollowAncestors) {
    boost::intrusive_ptr<ui::UI_Node> parent = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Node> child = new ui::UI_SubView();
    parent->ChildPushBack(child);
    parent->UI_Show(false);
    // UI_IsShown answers for the node's own flag alone, while UI_IsVisible also needs every
    // ancestor to be shown.
    EXPECT_TRUE(child->UI_IsShown());
    EXPECT_FALSE(child->UI_IsVisible());
    parent->UI_SetEnabled(false);
    EXPECT_FALSE(child->UI_IsEnabled());
    EXPECT_TRUE(child->UI_IsDisabled());
}

// The effective state is the node's own flag combined with its parent's. The function is called
// when that combination flips, not whenever one of the flags is set.
TEST_F(NodeTree, DisabledStateFunctionsHearEffectiveChangesOnly) {
    boost::intrusive_ptr<ui::UI_Node> parent = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Node> child = new ui::UI_SubView();
    parent->ChildPushBack(child);
    int calls = 0;
    auto f = boost::make_shared<boost::function<void()>>([&] { ++calls; });
    child->UI_InstallDisabledStateChangedNotifyFunction(f);
    parent->UI_SetEnabled(false); // child's effective state changes
    EXPECT_EQ(calls, 1);
    child->UI_SetEnabled(false); // already disabled through the parent: no change
    EXPECT_EQ(calls, 1);
    parent->UI_SetEnabled(true); // child still disabled by its own flag
    EXPECT_EQ(calls, 1);
    child->UI_SetEnabled(true);
    EXPECT_EQ(calls, 2);
    // The node shares this function object, so clearing it here empties the installed one as well.
    // Calling an empty boost::function throws, so the node has to test for it first.
    f->clear(); // emptied: skipped
    child->UI_SetEnabled(false);
    EXPECT_EQ(calls, 2);
}

TEST_F(NodeTree, LayoutProtocolMeasuresTheRectangleAndPlacesIt) {
    boost::intrusive_ptr<ui::UI_Node> node = new ui::UI_SubView();
    node->UI_SetLocalRectF({0, 0, 20.2f, 9.8f});
    tolvu::extents_t extents;
    // Measuring rounds up to whole units, 20.2 to 21 and 9.8 to 10, so the reported extent is
    // never smaller than the rectangle.
    node->measure(extents);
    EXPECT_EQ(extents.horizontal.length, 21);
    EXPECT_EQ(extents.vertical.length, 10);
    tolvu::place_data_t placed;
    placed.horizontal.position = -4;
    placed.horizontal.length = 50;
    placed.vertical.position = 7;
    placed.vertical.length = 30;
    // Raising the position from -4 to 0 does not shorten the length, which stays 50 and not 46.
    node->place(placed);
    EXPECT_EQ(node->UI_GetLocalRectF(true), (ui::RectT<float>{0, 7, 50, 30}))
        << "a negative position counts as 0";
}

TEST_F(NodeTree, ThemeNameAndColourChangeMapAreInherited) {
    boost::intrusive_ptr<ui::Theme> dark = new ui::Theme(qircore::ImmutableString::CreateStatic("dark"));
    dark->SetColor(42, {0, 0, 1, 1});
    ui::Theme::RegisterTheme(dark);
    boost::intrusive_ptr<ui::UI_Node> parent = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Node> child = new ui::UI_SubView();
    parent->ChildPushBack(child);
    // Neither node names a theme yet, so the lookup ends at the current global theme. Once the
    // parent has a name, the child resolves to that theme without having one itself.
    EXPECT_EQ(child->UI_GetCurrentTheme(), ui::Theme::GetCurrentTheme());
    parent->SetThemeName(qircore::ImmutableString::CreateStatic("dark"), true);
    EXPECT_EQ(child->UI_GetCurrentTheme(), dark);
    const ui::ThemeIDMap map{{7, 42}};
    parent->SetColorChangeMap(&map);
    // The child has no map of its own and uses its parent's. Colour 7 becomes 42, which is then
    // looked up in the inherited dark theme and gives 0, 0, 1, 1.
    EXPECT_EQ(child->UI_GetColorFromChangeMap(7), 42u);
    EXPECT_EQ(child->GetColor(7), (pn::ColorRGBA{0, 0, 1, 1}));
    EXPECT_EQ(child->UI_GetThemeProvider().GetColor(7), (pn::ColorRGBA{0, 0, 1, 1}));
    EXPECT_EQ(child->UI_GetThemeProvider().GetThemeIDMap(), parent->GetColorChangeMap());
}

} // namespace
} // namespace qirui_test
