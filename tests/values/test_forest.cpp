/*
 * Exercises a tree container whose positions are a node plus an edge: iteration enters each node
 * at its leading edge and leaves it at its trailing one. Helper functions turn a forest or a range
 * into a short string, so the expected structure can be read in the test itself. Many tests start
 * from the same six-node sample, change it through insert, erase, copy, move or swap, and compare
 * the resulting strings. Positions saved when the sample was built are reused after such changes,
 * so the tests also rely on them staying valid.
 */
#include "values/forest.hpp"

#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tolvu::forest;
using tolvu::forest_edge;
using forest_t = forest<std::string>;
using iterator = forest_t::iterator;

// "A(A1 A2) B": each node, its children in parentheses, siblings separated by spaces.
std::string shape(const forest_t& f) {
    // The parenthesis is opened at a parent's leading edge and closed at its trailing edge, while
    // a leaf's trailing edge writes nothing. A space is left out at the start and straight after
    // "(", so siblings are separated but first children are not.
    std::string s;
    for (forest_t::const_iterator i = f.begin(); i != f.end(); ++i) {
        const bool parent = forest_t::has_children(i);
        if (i.edge() == forest_edge::leading) {
            if (!s.empty() && s.back() != '(') s += ' ';
            s += *i;
            if (parent) s += '(';
        } else if (parent) {
            s += ')';
        }
    }
    return s;
}

// Every edge in full order: "+A" entering A, "-A" leaving it.
template <typename I> std::string edges(I first, I last) {
    // Works on a pair of positions rather than a forest, so each node inside the range contributes
    // two entries.
    std::string s;
    for (; first != last; ++first) {
        if (!s.empty()) s += ' ';
        s += first.edge() == forest_edge::leading ? '+' : '-';
        s += *first;
    }
    return s;
}

template <typename R> std::string names(const R& range) {
    std::string s;
    for (const std::string& x : range) s += (s.empty() ? "" : " ") + x;
    return s;
}

// D(A(A1 A2) B) E, the example tree of the key-handler registry plus a second top-level node.
struct sample {
    // Members are initialized in declaration order, so f must come first and each parent before
    // its children; reordering them would insert under positions not yet set. A default iterator
    // as parent means the top level.
    forest_t f;
    iterator d = f.insert_child(iterator(), "D");
    iterator a = f.insert_child(d, "A");
    iterator a1 = f.insert_child(a, "A1");
    iterator a2 = f.insert_child(a, "A2");
    iterator b = f.insert_child(d, "B");
    iterator e = f.insert_child(iterator(), "E");
};

TEST(Forest, FullOrderVisitsLeadingAndTrailingEdges) {
    sample s;
    EXPECT_EQ(edges(s.f.begin(), s.f.end()), "+D +A +A1 -A1 +A2 -A2 -A +B -B -D +E -E");
    EXPECT_EQ(s.f.size(), 6u);
    EXPECT_EQ(shape(s.f), "D(A(A1 A2) B) E");
}

TEST(Forest, DecrementWalksFullOrderBackwards) {
    sample s;
    std::string back;
    // end() is one past the last edge, so the loop steps back before reading. Each edge is put in
    // front of the text so far, so a correct backward walk spells the same string as the forward
    // one.
    for (iterator i = s.f.end(); i != s.f.begin();) {
        --i;
        back =
            std::string(i.edge() == forest_edge::leading ? "+" : "-") + *i + (back.empty() ? "" : " ") + back;
    }
    EXPECT_EQ(back, "+D +A +A1 -A1 +A2 -A2 -A +B -B -D +E -E");
}

TEST(Forest, PreorderAndPostorderOfASubtree) {
    sample s;
    // Preorder keeps the leading edges of the full order and postorder the trailing ones. The
    // subtree range includes D itself but stops before its sibling E.
    EXPECT_EQ(names(tolvu::preorder(tolvu::subtree(s.d))), "D A A1 A2 B");
    // The key-handler registry's dispatch order for D.
    EXPECT_EQ(names(tolvu::postorder(tolvu::subtree(s.d))), "A1 A2 A B D");
    EXPECT_EQ(names(tolvu::postorder(tolvu::subtree(s.a2))), "A2");
    EXPECT_EQ(names(tolvu::preorder(std::ranges::subrange(s.f.begin(), s.f.end()))), "D A A1 A2 B E");
}

TEST(Forest, MovingToTheTrailingEdgeSkipsTheSubtree) {
    sample s;
    std::string seen;
    for (iterator i = s.f.begin(); i != s.f.end(); ++i) {
        // Without this filter each node would be noted twice, once per edge.
        if (i.edge() != forest_edge::leading) continue;
        seen += *i + " ";
        // Jumping from +A to -A makes the loop's increment land on +B, so A1 and A2 are not
        // visited.
        if (*i == "A") i.set_edge(forest_edge::trailing);
    }
    EXPECT_EQ(seen, "D A B E ");
}

TEST(Forest, ChildrenForwardAndBackward) {
    sample s;
    EXPECT_EQ(names(s.f.children(s.d)), "A B");
    EXPECT_EQ(names(s.f.children(iterator())), "D E"); // the default position is the top level
    EXPECT_EQ(names(s.f.children(s.f.root())), "D E");
    EXPECT_EQ(names(s.f.children(s.a1)), "");
    auto kids = s.f.children(s.a);
    EXPECT_EQ(names(std::ranges::subrange(std::make_reverse_iterator(kids.end()),
                                          std::make_reverse_iterator(kids.begin()))),
              "A2 A1");
    // base() turns a child iterator back into a forest position; for the last child that is its
    // leading edge, the one saved in the sample.
    EXPECT_EQ(std::prev(kids.end()).base(), s.a2);
    EXPECT_EQ(kids.end().base(), tolvu::trailing_of(s.a)); // past the last child: the parent's trailing edge
    EXPECT_EQ(forest_t::parent(s.a1), s.a);
    EXPECT_TRUE(forest_t::parent(s.d).is_root());
}

TEST(Forest, InsertChildAtFrontAndBack) {
    struct step {
        const char* name;
        bool front;
    };
    struct row {
        const char* what;
        std::vector<step> steps;
        const char* under_parent; // shape below parent P
        const char* top_level;    // the same steps at the top level
    } const rows[] = {
        {"back keeps insertion order", {{"a", false}, {"b", false}, {"c", false}}, "P(a b c)", "a b c"},
        {"front reverses insertion order", {{"a", true}, {"b", true}, {"c", true}}, "P(c b a)", "c b a"},
        {"mixed: each front item first, each other last, at its insertion",
         {{"a", true}, {"b", false}, {"c", true}, {"d", false}},
         "P(c a b d)",
         "c a b d"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        forest_t under;
        const iterator p = under.insert_child(iterator(), "P");
        forest_t top;
        // The same steps run below P and at the top level, since both must obey the front flag
        // alike. The mixed row goes a, then "a b", then "c a b", then "c a b d".
        for (const step& st : r.steps) {
            under.insert_child(p, st.name, st.front);
            top.insert_child(iterator(), st.name, st.front);
        }
        EXPECT_EQ(shape(under), r.under_parent);
        EXPECT_EQ(shape(top), r.top_level);
        EXPECT_EQ(top.size(), r.steps.size());
    }
}

TEST(Forest, InsertBeforeAPositionByItsEdge) {
    sample s;
    // Inserting goes just before the given edge in the full order. Before +B that makes a sibling,
    // before -B a child, and before the trailing edge of a childless node its first child. The
    // five inserts bring the size from 6 to 11.
    s.f.insert(s.b, "x");                      // leading edge of B: B's previous sibling
    s.f.insert(tolvu::trailing_of(s.b), "y");  // trailing edge of B: B's last child
    s.f.insert(tolvu::trailing_of(s.a1), "z"); // trailing edge of a leaf: its first child
    s.f.insert(s.f.end(), "w");                // end: last top-level node
    const iterator v = s.f.insert(s.d, "v");   // leading edge of a top-level node
    EXPECT_EQ(shape(s.f), "v D(A(A1(z) A2) x B(y)) E w");
    EXPECT_EQ(*v, "v");
    EXPECT_EQ(v.edge(), forest_edge::leading);
    EXPECT_EQ(s.f.size(), 11u);
}

TEST(Forest, EraseLetsTheChildrenTakeTheNodesPlace) {
    struct row {
        const char* what;
        const char* erase;
        const char* shape;
        // The position after the erased node: its first child if it had any, else its next
        // sibling, else the parent's trailing edge, as for B, where "-D" follows.
        const char* next; // the node at the returned position and its edge
    } const rows[] = {
        {"top-level node with children", "D", "A(A1 A2) B E", "+A"},
        {"inner node with children", "A", "D(A1 A2 B) E", "+A1"},
        {"leaf with a next sibling", "A1", "D(A(A2) B) E", "+A2"},
        {"last child", "B", "D(A(A1 A2)) E", "-D"},
        {"last top-level leaf", "E", "D(A(A1 A2) B)", "end"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Built anew for each row, because erasing changes the tree.
        sample s;
        iterator target;
        for (iterator i = s.f.begin(); i != s.f.end(); ++i) {
            if (i.edge() == forest_edge::leading && *i == r.erase) target = i;
        }
        const iterator next = s.f.erase(target);
        EXPECT_EQ(shape(s.f), r.shape);
        EXPECT_EQ(s.f.size(), 5u);
        // The end test comes first because there is no node to read at end().
        const std::string at =
            next == s.f.end() ? "end" : (next.edge() == forest_edge::leading ? "+" : "-") + *next;
        EXPECT_EQ(at, r.next);
    }
}

TEST(Forest, EraseOfNoNodeRaises) {
    sample s;
    // Neither a default position nor the root stands for a stored node, so both are refused and
    // the forest stays at 6 nodes.
    EXPECT_THROW(s.f.erase(iterator()), std::invalid_argument);
    EXPECT_THROW(s.f.erase(s.f.root()), std::invalid_argument);
    EXPECT_EQ(s.f.size(), 6u);
}

TEST(Forest, CopyIsDeepAndMoveKeepsPositions) {
    sample s;
    // The copy has its own nodes, so the change made through s.a1 below must not appear in it.
    forest_t copy(s.f);
    EXPECT_EQ(shape(copy), "D(A(A1 A2) B) E");
    EXPECT_EQ(copy.size(), 6u);
    *s.a1 = "changed";
    EXPECT_EQ(shape(copy), "D(A(A1 A2) B) E");

    forest_t moved(std::move(s.f));
    EXPECT_TRUE(s.f.empty());
    EXPECT_EQ(s.f.begin(), s.f.end());
    // The move hands over the nodes themselves, so s.a still names A, now inside moved. Top-level
    // nodes must be re-attached too: the parent of D is now moved's root, not the emptied
    // source's.
    moved.insert_child(s.a, "A3"); // positions into the source now belong to the new owner
    EXPECT_EQ(shape(moved), "D(A(changed A2 A3) B) E");
    EXPECT_TRUE(forest_t::parent(s.d).is_root());
    EXPECT_EQ(forest_t::parent(s.d), moved.root());

    // Swap exchanges whole contents, so the seven nodes including "changed" and A3 end up in copy.
    // The assignment that follows must discard them before taking the six.
    swap(moved, copy);
    EXPECT_EQ(shape(moved), "D(A(A1 A2) B) E");
    EXPECT_EQ(shape(copy), "D(A(changed A2 A3) B) E");
    EXPECT_EQ(copy.size(), 7u);

    copy = moved;
    EXPECT_EQ(shape(copy), "D(A(A1 A2) B) E");
    copy.clear();
    EXPECT_EQ(copy.size(), 0u);
    EXPECT_EQ(copy.begin(), copy.end());
}

TEST(Forest, DeepChainsAreCopiedAndFreedWithoutRecursion) {
    forest<int> f;
    forest<int>::iterator p;
    // The default p puts 0 at the top level, and each later node becomes the child of the one
    // before, giving a chain 200000 deep. Copying or destroying it with one call per level could
    // exhaust the stack.
    for (int i = 0; i != 200000; ++i) p = f.insert_child(p, i);
    forest<int> copy(f);
    EXPECT_EQ(copy.size(), 200000u);
    // The last 200000 edges are all trailing, running from the innermost node out to node 0. One
    // step back from the end is node 0, so 200000 steps back is node 199999.
    EXPECT_EQ(*std::prev(copy.end(), 200000), 199999); // the innermost node's trailing edge
}

TEST(Forest, HoldsMoveOnlyValues) {
    forest<std::unique_ptr<int>> f;
    // The bool is the front flag and the remaining arguments build the value, so nothing needs to
    // be copied. 1 goes to the top level, 2 below it and 0 before it as a sibling, which reads
    // "012" in preorder.
    const auto a = f.emplace_child(f.root(), false, std::make_unique<int>(1));
    f.emplace_child(a, true, std::make_unique<int>(2));
    f.emplace(a, std::make_unique<int>(0));
    std::string s;
    for (const auto& x : tolvu::preorder(std::ranges::subrange(f.begin(), f.end()))) s += std::to_string(*x);
    EXPECT_EQ(s, "012");
}

TEST(Forest, ReadOnlyPositionsConvertFromMutableOnes) {
    sample s;
    const forest_t& cf = s.f;
    // Conversion goes from mutable to read-only, and the result works with the const forest's
    // children(). The end positions of both views must also compare equal, or loops mixing them
    // would not stop.
    forest_t::const_iterator c = s.a;
    EXPECT_EQ(*c, "A");
    EXPECT_EQ(names(cf.children(c)), "A1 A2");
    EXPECT_EQ(forest_t::const_iterator(cf.end()), forest_t::const_iterator(s.f.end()));
}

} // namespace
