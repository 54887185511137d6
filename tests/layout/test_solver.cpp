#include "layout/kiv.hpp"

#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tolvu::edge_pair_t;
using tolvu::extents_t;
using tolvu::kiv_t;
using tolvu::layout_attributes_t;
using tolvu::place_data_t;
using tolvu::placeable;
using tolvu::placeable_twopass;
using tolvu::poly;
using align = tolvu::layout_attributes_alignment_t;
using placement = tolvu::layout_attributes_placement_t;

/**************************************************************************************************/

// A control that reports fixed extents and records what the engine did with it. With wrap_width
// set it is a wrapping text: measure_vertical gives line × ceil(wrap_width / placed width).
struct fake_control {
    std::string name;
    extents_t extents;
    std::int32_t wrap_width = 0;
    std::int32_t line = 0;
    int measures = 0;
    int vertical_measures = 0;
    int places = 0;
    place_data_t last;
    std::vector<std::string>* log = nullptr;
    bool fails = false; // measure throws

    void measure(extents_t& e) {
        ++measures;
        if (log) log->push_back("measure " + name);
        if (fails) throw std::runtime_error("measure failed");
        e = extents;
    }
    void measure_vertical(extents_t& e, const place_data_t& p) {
        ++vertical_measures;
        if (log) log->push_back("measure_vertical " + name);
        const std::int32_t w = std::max(p.horizontal.length, 1);
        e.vertical.length = line * ((wrap_width + w - 1) / w);
    }
    void place(const place_data_t& p) {
        ++places;
        if (log) log->push_back("place " + name);
        last = p;
    }
};

// One item of a test forest, with chainable setters for what a row changes.
struct node_t {
    std::string name;
    std::string parent; // empty: top level
    bool is_container = false;
    layout_attributes_t attributes;
    extents_t extents;
    bool reverse = false;
    bool hidden = false;
    std::int32_t wrap_width = 0; // not 0: a two-pass wrapping text
    std::int32_t line = 0;

    node_t& h(std::int32_t a) { return attributes.horizontal.alignment = a, *this; }
    node_t& v(std::int32_t a) { return attributes.vertical.alignment = a, *this; }
    node_t& child_h(std::int32_t a) { return attributes.horizontal.child_alignment = a, *this; }
    node_t& spacing(std::vector<std::int32_t> s) {
        attributes.spacing = tolvu::vector<std::int32_t>(s.begin(), s.end());
        return *this;
    }
    node_t& margin(std::int32_t m) { return attributes.set_margin(m), *this; }
    node_t& margins(edge_pair_t h, edge_pair_t v) {
        attributes.horizontal.margin = h;
        attributes.vertical.margin = v;
        return *this;
    }
    node_t& frames(edge_pair_t h, edge_pair_t v) {
        extents.horizontal.frame = h;
        extents.vertical.frame = v;
        return *this;
    }
    node_t& outsets(edge_pair_t h, edge_pair_t v) {
        extents.horizontal.outset = h;
        extents.vertical.outset = v;
        return *this;
    }
    node_t& guides_h(std::vector<std::int32_t> g) {
        extents.horizontal.guide_set = tolvu::guide_set_t(g.begin(), g.end());
        return *this;
    }
    node_t& guides_v(std::vector<std::int32_t> g) {
        extents.vertical.guide_set = tolvu::guide_set_t(g.begin(), g.end());
        return *this;
    }
    node_t& mask_h() { return attributes.horizontal.guide_mask = true, *this; }
    node_t& balance_h() { return attributes.horizontal.guide_balance = true, *this; }
    node_t& indent(std::int32_t i) { return attributes.indent = i, *this; }
    node_t& creates(bool c) { return attributes.create = c, *this; }
    node_t& reversed() { return reverse = true, *this; }
    node_t& hide() { return hidden = true, *this; }
    node_t& wraps(std::int32_t width, std::int32_t line_height) {
        wrap_width = width;
        line = line_height;
        return *this;
    }
    // Placement in the attributes without being inserted as a container.
    node_t& claims(placement::placement_t p) { return attributes.placement = p, *this; }
};

node_t leaf(std::string name, std::string parent, std::int32_t width, std::int32_t height) {
    node_t n;
    n.name = std::move(name);
    n.parent = std::move(parent);
    n.extents.horizontal.length = width;
    n.extents.vertical.length = height;
    return n;
}

node_t container(std::string name, std::string parent, placement::placement_t p) {
    node_t n = leaf(std::move(name), std::move(parent), 0, 0);
    n.is_container = true;
    n.attributes.placement = p;
    return n;
}
node_t column(std::string name, std::string parent = "") {
    return container(std::move(name), std::move(parent), placement::place_column);
}
node_t row(std::string name, std::string parent = "") {
    return container(std::move(name), std::move(parent), placement::place_row);
}
node_t overlay(std::string name, std::string parent = "") {
    return container(std::move(name), std::move(parent), placement::place_overlay);
}

// A forest built in an engine from node_t rows, with its fake controls.
struct test_view {
    kiv_t engine;
    std::map<std::string, kiv_t::iterator> positions;
    std::map<std::string, fake_control> controls;
    std::deque<poly<placeable>> plain;
    std::deque<poly<placeable_twopass>> twopass;

    explicit test_view(const std::vector<node_t>& nodes, std::vector<std::string>* log = nullptr) {
        for (const node_t& n : nodes) {
            fake_control& c = controls[n.name];
            c.name = n.name;
            c.extents = n.extents;
            c.wrap_width = n.wrap_width;
            c.line = n.line;
            c.log = log;
            poly<placeable>* holder = nullptr;
            if (n.wrap_width != 0) {
                holder = &tolvu::poly_placeable_twopass_cast(twopass.emplace_back(&c));
            } else {
                holder = &plain.emplace_back(&c);
            }
            const kiv_t::iterator parent = n.parent.empty() ? kiv_t::iterator() : positions.at(n.parent);
            positions[n.name] = engine.insert_item(parent, n.attributes, n.is_container, *holder, n.reverse);
            if (n.hidden) engine.set_visible(positions[n.name], false);
        }
    }
};

/**************************************************************************************************/

struct step_t {
    enum kind_t { evaluate, adjust, hide } kind;
    int options = 0;
    int width = 0;
    int height = 0;
    std::string name; // hide
};
step_t evaluate(int options, int width, int height) {
    return {step_t::evaluate, options, width, height, {}};
}
step_t adjust(int options, int width, int height) {
    return {step_t::adjust, options, width, height, {}};
}
step_t hide(std::string name) {
    return {step_t::hide, 0, 0, 0, std::move(name)};
}

struct expected_t {
    std::string name;
    int x, y, width, height; // the last place record: positions and lengths
    bool placed = true;      // false: never placed (hidden)
    std::optional<std::pair<edge_pair_t, edge_pair_t>> outsets = std::nullopt;
    // when set: the solved horizontal and vertical guide sets
    std::optional<std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>> guides = std::nullopt;
};
expected_t with_guides(expected_t x, std::vector<std::int32_t> h, std::vector<std::int32_t> v = {}) {
    x.guides.emplace(std::move(h), std::move(v));
    return x;
}
expected_t unplaced(std::string name) {
    return {std::move(name), 0, 0, 0, 0, false};
}

struct solver_case {
    const char* what;
    std::vector<node_t> forest;
    std::vector<step_t> steps;
    std::pair<int, int> result;
    std::vector<expected_t> expected;
    const char* error = nullptr; // the logic_error of the last step
    int measures = -1;           // when set: measure calls of every placed node
    int places = -1;             // when set: place calls of every placed node
};

constexpr std::int32_t big = std::numeric_limits<std::int32_t>::max();

const solver_case solver_cases[] = {
    // Column of 100x20 and 50x30 at natural size: spacing 0 before the first, 10 before the second.
    {"natural column",
     {column("c"), leaf("a", "c", 100, 20), leaf("b", "c", 50, 30)},
     {evaluate(0, 0, 0)},
     {100, 60},
     {{"c", 0, 0, 100, 60}, {"a", 0, 0, 100, 20}, {"b", 0, 30, 50, 30}}},
    // The same column 100 high: the 40 spare units are not used without flexible children.
    {"spare length without flexible children",
     {column("c"), leaf("a", "c", 100, 20), leaf("b", "c", 50, 30)},
     {evaluate(0, 0, 100)},
     {100, 100},
     {{"c", 0, 0, 100, 100}, {"a", 0, 0, 100, 20}, {"b", 0, 30, 50, 30}}},
    // A vertically filling child takes all the spare length: 30 + 40.
    {"fill along a stack",
     {column("c"), leaf("a", "c", 100, 20), leaf("b", "c", 50, 30).v(align::align_fill)},
     {evaluate(0, 0, 100)},
     {100, 100},
     {{"c", 0, 0, 100, 100}, {"a", 0, 0, 100, 20}, {"b", 0, 30, 50, 70}}},
    // A vertically centred child sits in the middle of its share: 30 + 40 / 2.
    {"center along a stack",
     {column("c"), leaf("a", "c", 100, 20), leaf("b", "c", 50, 30).v(align::align_center)},
     {evaluate(0, 0, 100)},
     {100, 100},
     {{"c", 0, 0, 100, 100}, {"a", 0, 0, 100, 20}, {"b", 0, 50, 50, 30}}},
    // Horizontally centred across the column: (0 + 100 - 50) / 2.
    {"center across",
     {column("c"), leaf("a", "c", 100, 20), leaf("b", "c", 50, 30).h(align::align_center)},
     {evaluate(0, 0, 0)},
     {100, 60},
     {{"c", 0, 0, 100, 60}, {"a", 0, 0, 100, 20}, {"b", 25, 30, 50, 30}}},
    // Two fills share 81 spare units: 81 / 2 = 40 to the first, the remaining 41 to the second.
    {"fills share the spare length, the last takes the remainder",
     {column("c").spacing({0, 0}), leaf("a", "c", 10, 10).v(align::align_fill),
      leaf("b", "c", 10, 10).v(align::align_fill)},
     {evaluate(0, 0, 101)},
     {10, 101},
     {{"c", 0, 0, 10, 101}, {"a", 0, 0, 10, 50}, {"b", 0, 50, 10, 51}}},
    // Proportional: each child starts its share at R = share * (n - start) / (inner - share - length).
    {"proportional along a stack",
     {column("c").spacing({0, 0}), leaf("a", "c", 30, 20).v(align::align_proportional),
      leaf("b", "c", 30, 20).v(align::align_proportional),
      leaf("d", "c", 30, 20).v(align::align_proportional)},
     {evaluate(0, 0, 90)},
     {30, 90},
     {{"c", 0, 0, 30, 90}, {"a", 0, 0, 30, 20}, {"b", 0, 35, 30, 20}, {"d", 0, 70, 30, 20}}},
    // Across an overlay inside frame 2 + margin 4 (frame 1 + margin 4 vertically): left and top
    // with indent 3, right and bottom with indent 2, centred (12.5 truncates to 12), fill with indent 1.
    {"alignments across with frames, margins and indents",
     {overlay("o").margin(4).frames({2, 2}, {1, 1}),
      leaf("a", "o", 20, 10).h(align::align_left).v(align::align_top).indent(3),
      leaf("b", "o", 10, 10).h(align::align_right).v(align::align_bottom).indent(2),
      leaf("c", "o", 10, 30).h(align::align_center).v(align::align_center),
      leaf("d", "o", 5, 5).h(align::align_fill).v(align::align_fill).indent(1)},
     {evaluate(0, 0, 0)},
     {35, 40},
     {{"o", 0, 0, 35, 40},
      {"a", 9, 8, 20, 10},
      {"b", 17, 23, 10, 10},
      {"c", 12, 5, 10, 30},
      {"d", 7, 6, 22, 29}}},
    // Labels 40 and 60 wide end at guides 40 and 60; the column lines both rows up at 60, so the
    // first label moves to x 20 and both edits start at 70.
    {"label guides line up across rows",
     {column("c"), row("r1", "c").creates(false), leaf("l1", "r1", 40, 20).guides_h({40}),
      leaf("e1", "r1", 100, 20), row("r2", "c").creates(false), leaf("l2", "r2", 60, 20).guides_h({60}),
      leaf("e2", "r2", 80, 20)},
     {evaluate(0, 0, 0)},
     {170, 50},
     {{"c", 0, 0, 170, 50},
      {"r1", 0, 0, 170, 20},
      {"l1", 20, 0, 40, 20},
      {"e1", 70, 0, 100, 20},
      {"r2", 0, 30, 150, 20},
      {"l2", 0, 30, 60, 20},
      {"e2", 70, 30, 80, 20}}},
    // Two leaves of a column with first guides 40 and 60: the column's guide is 60, the first leaf
    // moves to x 20 and the column needs 100 + 20.
    {"leaf guides line up across a column",
     {column("c"), leaf("a", "c", 100, 20).guides_h({40}), leaf("b", "c", 50, 20).guides_h({60})},
     {evaluate(0, 0, 0)},
     {120, 50},
     {{"c", 0, 0, 120, 50}, {"a", 20, 0, 100, 20}, {"b", 0, 30, 50, 20}}},
    // A masked child keeps out of guide alignment: nothing moves.
    {"guide mask",
     {column("c"), leaf("a", "c", 100, 20).guides_h({40}), leaf("b", "c", 50, 20).guides_h({60}).mask_h()},
     {evaluate(0, 0, 0)},
     {100, 50},
     {{"c", 0, 0, 100, 50}, {"a", 0, 0, 100, 20}, {"b", 0, 30, 50, 20}}},
    // Baselines 15 and 12 line up across a row at 15: the edit moves down by 3.
    {"baseline guides line up across a row",
     {row("r"), leaf("l", "r", 40, 20).guides_v({15}), leaf("e", "r", 100, 24).guides_v({12})},
     {evaluate(0, 0, 0)},
     {150, 27},
     {{"r", 0, 0, 150, 27}, {"l", 0, 0, 40, 20}, {"e", 50, 3, 100, 24}}},
    // Right-aligned leaves line their guides up from the far edge: 50 - 20 and 60 - 50 from the
    // right become 30, so both guides end at x 70.
    {"far guides of right-aligned leaves",
     {column("c"), leaf("a", "c", 100, 10), leaf("b", "c", 50, 10).h(align::align_right).guides_h({20}),
      leaf("d", "c", 60, 10).h(align::align_right).guides_h({50})},
     {evaluate(0, 0, 0)},
     {100, 50},
     {{"c", 0, 0, 100, 50}, {"a", 0, 0, 100, 10}, {"b", 50, 20, 50, 10}, {"d", 20, 40, 60, 10}}},
    // Collected guides 10, 50, 70 are balanced to 10, 50, 90: the third leaf moves from 60 to 80.
    {"guide balance spreads three guides",
     {row("r").spacing({0, 0}).balance_h(), leaf("a", "r", 20, 10).guides_h({10}),
      leaf("b", "r", 40, 10).guides_h({30}), leaf("d", "r", 20, 10).guides_h({10})},
     {evaluate(0, 0, 0)},
     {100, 10},
     {{"r", 0, 0, 100, 10}, {"a", 0, 0, 20, 10}, {"b", 20, 0, 40, 10}, {"d", 80, 0, 20, 10}}},
    // With two guides balance changes nothing.
    {"guide balance needs more than two guides",
     {row("r").spacing({0, 0}).balance_h(), leaf("a", "r", 20, 10).guides_h({10}),
      leaf("b", "r", 40, 10).guides_h({30})},
     {evaluate(0, 0, 0)},
     {60, 10},
     {{"r", 0, 0, 60, 10}, {"a", 0, 0, 20, 10}, {"b", 20, 0, 40, 10}}},
    // A hidden child (and its subtree) takes no spacing: the third child gets element 1 (7).
    {"hidden children take no space",
     {column("c").spacing({5, 7, 100}), leaf("a", "c", 10, 10), column("b", "c").hide(),
      leaf("b1", "b", 10, 10), leaf("d", "c", 10, 10)},
     {evaluate(0, 0, 0)},
     {10, 32},
     {{"c", 0, 0, 10, 32}, {"a", 0, 5, 10, 10}, unplaced("b"), unplaced("b1"), {"d", 0, 22, 10, 10}}},
    // An empty overlay needs frame + margin on each axis (3+1+4+2, 5+7+6+8) and keeps its own
    // outsets; the row's outsets are raised to cover it.
    {"empty container: frames and margins only",
     {row("r"), overlay("g", "r").frames({3, 4}, {5, 6}).margins({1, 2}, {7, 8}).outsets({2, 1}, {1, 2}),
      leaf("x", "r", 10, 10)},
     {evaluate(0, 0, 0)},
     {30, 26},
     {{"r", 0, 0, 30, 26, true, {{{2, 0}, {1, 2}}}},
      {"g", 0, 0, 10, 26, true, {{{2, 1}, {1, 2}}}},
      {"x", 20, 0, 10, 10}}},
    // Options 0: t in a row (no container of its own) in a group is placed relative to the group.
    {"coordinates relative to the nearest creating ancestor",
     {column("top").margin(10), column("g", "top").margin(5), leaf("p", "g", 40, 20),
      row("r", "g").creates(false), leaf("q", "r", 20, 10), leaf("t", "r", 30, 10)},
     {evaluate(kiv_t::evaluate_nested, 0, 0)},
     {90, 70},
     {{"top", 0, 0, 90, 70},
      {"g", 10, 10, 70, 50},
      {"p", 5, 5, 40, 20},
      {"r", 5, 35, 60, 10},
      {"q", 5, 35, 20, 10},
      {"t", 35, 35, 30, 10}}},
    // Options not 0: the same forest with every position relative to the top-level item.
    {"coordinates relative to the top-level item",
     {column("top").margin(10), column("g", "top").margin(5), leaf("p", "g", 40, 20),
      row("r", "g").creates(false), leaf("q", "r", 20, 10), leaf("t", "r", 30, 10)},
     {evaluate(kiv_t::evaluate_flat, 0, 0)},
     {90, 70},
     {{"top", 0, 0, 90, 70},
      {"g", 10, 10, 70, 50},
      {"p", 15, 15, 40, 20},
      {"r", 15, 45, 60, 10},
      {"q", 15, 45, 20, 10},
      {"t", 45, 45, 30, 10}}},
    // Reverse insertion under one parent: a (reverse), b, c (reverse), d give the order c a b d.
    {"reverse insertion order",
     {row("r"), leaf("a", "r", 10, 10).reversed(), leaf("b", "r", 20, 10), leaf("c", "r", 30, 10).reversed(),
      leaf("d", "r", 40, 10)},
     {evaluate(0, 0, 0)},
     {130, 10},
     {{"r", 0, 0, 130, 10},
      {"c", 0, 0, 30, 10},
      {"a", 40, 0, 10, 10},
      {"b", 60, 0, 20, 10},
      {"d", 90, 0, 40, 10}}},
    // At the top level too: l2, inserted in reverse, is the first top-level item and takes the size.
    {"reverse insertion at the top level",
     {leaf("l1", "", 10, 10), leaf("l2", "", 20, 20).reversed()},
     {evaluate(0, 50, 60)},
     {50, 60},
     {{"l2", 0, 0, 50, 60}, {"l1", 0, 0, 10, 10}}},
    // Only the first top-level item takes the requested size; the second keeps its own measure.
    {"only the first top-level item takes the requested size",
     {column("c1"), leaf("a", "c1", 30, 10).h(align::align_fill), leaf("l2", "", 25, 15)},
     {evaluate(0, 100, 50)},
     {100, 50},
     {{"c1", 0, 0, 100, 50}, {"a", 0, 0, 100, 10}, {"l2", 0, 0, 25, 15}}},
    // adjust to a larger width stretches the fill child; nothing is measured again.
    {"adjust stretches without measuring",
     {column("c"), leaf("a", "c", 30, 10).h(align::align_fill), leaf("b", "c", 20, 10)},
     {evaluate(0, 0, 0), adjust(0, 80, 0)},
     {80, 30},
     {{"c", 0, 0, 80, 30}, {"a", 0, 0, 80, 10}, {"b", 0, 20, 20, 10}},
     nullptr,
     1,
     2},
    // adjust after hiding the wider child solves like evaluate would: the column shrinks to 30.
    {"adjust starts from the measurements, not from the last solve",
     {column("c"), leaf("a", "c", 30, 10), leaf("b", "c", 60, 10)},
     {evaluate(0, 0, 0), hide("b"), adjust(0, 0, 0)},
     {30, 10},
     {{"c", 0, 0, 30, 10}, {"a", 0, 0, 30, 10}, {"b", 0, 20, 60, 10}},
     nullptr,
     1},
    // A wrapping text 200 wide, placed 100 wide by its fill alignment, measures 2 lines of 20 high.
    {"two-pass placeable measured vertically at its placed width",
     {column("c"), leaf("t", "c", 200, 20).h(align::align_fill).wraps(200, 20), leaf("b", "c", 10, 10)},
     {evaluate(0, 100, 0)},
     {100, 60},
     {{"c", 0, 0, 100, 60}, {"t", 0, 0, 100, 40}, {"b", 0, 50, 10, 10}}},
    // A trailing run of right-aligned children is packed from the right edge backwards.
    {"right-aligned children at the end of a row",
     {row("r"), leaf("a", "r", 30, 10), leaf("b", "r", 20, 10).h(align::align_right),
      leaf("d", "r", 40, 10).h(align::align_right)},
     {evaluate(0, 200, 0)},
     {200, 10},
     {{"r", 0, 0, 200, 10}, {"a", 0, 0, 30, 10}, {"b", 130, 0, 20, 10}, {"d", 160, 0, 40, 10}}},
    // A right-aligned child followed by a left-aligned one cannot be stacked.
    {"right align before other item",
     {row("r"), leaf("a", "r", 10, 10).h(align::align_right), leaf("b", "r", 10, 10).h(align::align_left)},
     {evaluate(0, 0, 0)},
     {0, 0},
     {},
     "Right align item before other item."},
    // A leaf claiming row placement arranges nothing: its children sit at its origin, and a second
    // solve with options 1 does not move them again.
    {"children of a leaf are placed but not arranged",
     {column("c"), leaf("p", "c", 10, 10), leaf("l", "c", 50, 50).claims(placement::place_row).creates(false),
      leaf("x", "l", 10, 10), leaf("y", "l", 10, 10)},
     {evaluate(kiv_t::evaluate_flat, 0, 0), evaluate(kiv_t::evaluate_flat, 0, 0)},
     {50, 70},
     {{"c", 0, 0, 50, 70},
      {"p", 0, 0, 10, 10},
      {"l", 0, 20, 50, 50},
      {"x", 0, 20, 10, 10},
      {"y", 0, 20, 10, 10}},
     nullptr,
     2,
     2},
    // An empty spacing vector gives no gaps (instead of reading past its end).
    {"empty spacing",
     {column("c").spacing({}), leaf("a", "c", 10, 20), leaf("b", "c", 10, 30)},
     {evaluate(0, 0, 0)},
     {10, 50},
     {{"c", 0, 0, 10, 50}, {"a", 0, 0, 10, 20}, {"b", 0, 20, 10, 30}}},
    // Three proportional children of 10 share 11 spare units as 3, 4, 4. The second starts its share
    // at 4 * (13 / 27) = 1.93, rounded to 2 (13 + 2); the third at 4 * (27 / 27) = 4 (27 + 4).
    {"proportional shares round half up",
     {column("c").spacing({0, 0}), leaf("a", "c", 10, 10).v(align::align_proportional),
      leaf("b", "c", 10, 10).v(align::align_proportional),
      leaf("d", "c", 10, 10).v(align::align_proportional)},
     {evaluate(0, 0, 41)},
     {10, 41},
     {{"a", 0, 0, 10, 10}, {"b", 0, 15, 10, 10}, {"d", 0, 31, 10, 10}}},
    // A single proportional child takes all 30 spare units: 50 - 30 - 20 leaves no ratio, so it
    // starts its share.
    {"proportional child that takes all the spare length",
     {column("c").spacing({0, 0}), leaf("a", "c", 10, 20).v(align::align_proportional)},
     {evaluate(0, 0, 50)},
     {10, 50},
     {{"c", 0, 0, 10, 50}, {"a", 0, 0, 10, 20}}},
    // 5 spare units: the centred child starts 5 / 2 = 2 into its share.
    {"center along a stack truncates half the share",
     {column("c"), leaf("a", "c", 100, 20), leaf("b", "c", 50, 30).v(align::align_center)},
     {evaluate(0, 0, 65)},
     {100, 65},
     {{"a", 0, 0, 100, 20}, {"b", 0, 32, 50, 30}}},
    // 40 high where 60 are needed: the filling child's share is -20.
    {"fill along a stack shrinks when the stack is too short",
     {column("c"), leaf("a", "c", 100, 20), leaf("b", "c", 50, 30).v(align::align_fill)},
     {evaluate(0, 0, 40)},
     {100, 40},
     {{"c", 0, 0, 100, 40}, {"a", 0, 0, 100, 20}, {"b", 0, 30, 50, 10}}},
    // Spacing {3, 4}: 3 before the first child, 4 before each later one.
    {"children past the spacing take its last element",
     {column("c").spacing({3, 4}), leaf("a", "c", 10, 10), leaf("b", "c", 10, 10), leaf("d", "c", 10, 10),
      leaf("e", "c", 10, 10)},
     {evaluate(0, 0, 0)},
     {10, 55},
     {{"a", 0, 3, 10, 10}, {"b", 0, 17, 10, 10}, {"d", 0, 31, 10, 10}, {"e", 0, 45, 10, 10}}},
    // The guide offset includes the indent: a's guide lies at 30 + 40 = 70, so b (guide 60, no
    // indent) moves to x 10; a sits at 30 and the column needs 100 + 30.
    {"indent counts in guide alignment",
     {column("c"), leaf("a", "c", 100, 20).guides_h({40}).indent(30), leaf("b", "c", 50, 20).guides_h({60})},
     {evaluate(0, 0, 0)},
     {130, 50},
     {{"c", 0, 0, 130, 50}, {"a", 30, 0, 100, 20}, {"b", 10, 30, 50, 20}}},
    // Guides 10, 30 and 20, 25 line up across the column at 20 and 30: a moves to x 10 by its first
    // guide, and the second guides become 30 - 10 and 30 - 0. The column, left-aligned in the
    // overlay, reports the lined-up guides; the top-level overlay keeps its own (none).
    {"further guides take the container's guides",
     {overlay("o"), column("c", "o"), leaf("a", "c", 50, 10).guides_h({10, 30}),
      leaf("b", "c", 40, 10).guides_h({20, 25})},
     {evaluate(0, 0, 0)},
     {60, 30},
     {with_guides({"o", 0, 0, 60, 30}, {}), with_guides({"c", 0, 0, 60, 30}, {20, 30}),
      with_guides({"a", 10, 0, 50, 10}, {10, 20}), with_guides({"b", 0, 20, 40, 10}, {20, 30})}},
    // Right-aligned edits ending two rows, guides 10 from their left edges (30 and 40 from their
    // right edges). The rows fill the column, so their far guides line up at 40 from the right: b
    // moves from x 50 to 40 and the first row needs 90, like the second.
    {"far guides line up across the trailing runs of rows",
     {column("col").child_h(align::align_fill), row("r1", "col").creates(false), leaf("a", "r1", 30, 10),
      leaf("b", "r1", 40, 10).h(align::align_right).guides_h({10}), row("r2", "col").creates(false),
      leaf("c", "r2", 30, 10), leaf("d", "r2", 50, 10).h(align::align_right).guides_h({10})},
     {evaluate(0, 0, 0)},
     {90, 30},
     {{"col", 0, 0, 90, 30},
      {"r1", 0, 0, 90, 10},
      {"a", 0, 0, 30, 10},
      with_guides({"b", 40, 0, 40, 10}, {10}),
      {"r2", 0, 20, 90, 10},
      {"c", 0, 20, 30, 10},
      with_guides({"d", 40, 20, 50, 10}, {10})}},
    // A column with margin 2 around children reaching out: along the stack 4 - 2 above the first
    // child and 7 + 22 + 10 - 34 below the last; across 5 - 2 left of a and 6 - 2 right of b.
    {"outsets along a stack and across",
     {column("c").margin(2), leaf("a", "c", 10, 10).outsets({5, 0}, {4, 0}),
      leaf("b", "c", 10, 10).outsets({0, 6}, {0, 7})},
     {evaluate(0, 0, 0)},
     {14, 34},
     {{"c", 0, 0, 14, 34, true, {{{3, 4}, {2, 5}}}},
      {"a", 2, 2, 10, 10, true, {{{5, 0}, {4, 0}}}},
      {"b", 2, 22, 10, 10, true, {{{0, 6}, {0, 7}}}}}},
    // Margins of 2e9 on both sides need more than 32 bits: the length saturates.
    {"lengths past 32 bits saturate",
     {column("c").margin(2000000000)},
     {evaluate(0, 0, 0)},
     {big, big},
     {{"c", 0, 0, big, big}}},
};

TEST(Solver, Table) {
    for (const solver_case& row : solver_cases) {
        SCOPED_TRACE(row.what);
        test_view view(row.forest);
        std::pair<int, int> result{0, 0};
        for (std::size_t i = 0; i != row.steps.size(); ++i) {
            const step_t& s = row.steps[i];
            const bool last = i + 1 == row.steps.size();
            if (s.kind == step_t::hide) {
                view.engine.set_visible(view.positions.at(s.name), false);
                continue;
            }
            auto run = [&] {
                return s.kind == step_t::evaluate ? view.engine.evaluate(s.options, s.width, s.height)
                                                  : view.engine.adjust(s.options, s.width, s.height);
            };
            if (last && row.error) {
                try {
                    run();
                    ADD_FAILURE() << "no error";
                } catch (const std::logic_error& e) {
                    EXPECT_STREQ(e.what(), row.error);
                }
            } else {
                result = run();
            }
        }
        if (row.error) continue;
        EXPECT_EQ(result, row.result);
        for (const expected_t& x : row.expected) {
            SCOPED_TRACE(x.name);
            const fake_control& c = view.controls.at(x.name);
            if (!x.placed) {
                EXPECT_EQ(c.places, 0);
                EXPECT_EQ(c.measures, 0);
                continue;
            }
            EXPECT_EQ(c.last.horizontal.position, x.x);
            EXPECT_EQ(c.last.vertical.position, x.y);
            EXPECT_EQ(c.last.horizontal.length, x.width);
            EXPECT_EQ(c.last.vertical.length, x.height);
            if (x.outsets) {
                EXPECT_EQ(c.last.horizontal.outset, x.outsets->first);
                EXPECT_EQ(c.last.vertical.outset, x.outsets->second);
            }
            if (x.guides) {
                EXPECT_EQ(std::vector<std::int32_t>(c.last.horizontal.guide_set.begin(),
                                                    c.last.horizontal.guide_set.end()),
                          x.guides->first);
                EXPECT_EQ(std::vector<std::int32_t>(c.last.vertical.guide_set.begin(),
                                                    c.last.vertical.guide_set.end()),
                          x.guides->second);
            }
            if (row.measures >= 0) {
                EXPECT_EQ(c.measures, row.measures);
            }
            if (row.places >= 0) {
                EXPECT_EQ(c.places, row.places);
            }
        }
    }
}

/**************************************************************************************************/

TEST(Solver, InheritedAlignmentIsStoredOnlyInsideAContainer) {
    test_view view({column("c").child_h(align::align_center), leaf("a", "c", 100, 10), leaf("b", "c", 50, 10),
                    leaf("top", "", 10, 10)});
    view.engine.evaluate(0, 0, 0);
    EXPECT_EQ(view.controls.at("b").last.horizontal.position, 25);
    EXPECT_EQ(view.engine.attributes(view.positions.at("b")).horizontal.alignment, align::align_center);
    // Centred children take no part in guide alignment from then on.
    EXPECT_TRUE(view.engine.attributes(view.positions.at("b")).horizontal.guide_mask);
    EXPECT_EQ(view.engine.attributes(view.positions.at("b")).vertical.alignment, align::align_top);
    EXPECT_EQ(view.engine.attributes(view.positions.at("top")).horizontal.alignment, align::align_default);
    EXPECT_EQ(view.engine.attributes(view.positions.at("c")).horizontal.alignment, align::align_default);
}

TEST(Solver, InsertForcesLeafPlacementAndCopiesTheAttributes) {
    kiv_t engine;
    layout_attributes_t a;
    a.placement = placement::place_row;
    const kiv_t::iterator x = engine.insert_item(kiv_t::iterator(), a, false, nullptr, false);
    const kiv_t::iterator y = engine.insert_item(kiv_t::iterator(), a, true, nullptr, false);
    a.spacing[1] = 99;
    EXPECT_EQ(engine.attributes(x).placement, placement::place_leaf);
    EXPECT_EQ(engine.attributes(y).placement, placement::place_row);
    EXPECT_EQ(engine.attributes(y).spacing[1], 10);
    EXPECT_EQ(engine.size(), 2u);
    EXPECT_TRUE(engine.visible(x));
}

TEST(Solver, MeasuresInPostOrderAndPlacesInPreOrder) {
    std::vector<std::string> log;
    test_view view({column("c"), row("r", "c"), leaf("a", "r", 10, 10), leaf("t", "r", 50, 10).wraps(50, 10),
                    leaf("b", "c", 10, 10)},
                   &log);
    view.engine.evaluate(0, 0, 0);
    const std::vector<std::string> expected = {
        "measure a", "measure t", "measure r", "measure b", "measure c", "measure_vertical t",
        "place c",   "place r",   "place a",   "place t",   "place b"};
    EXPECT_EQ(log, expected);
    log.clear();
    view.engine.adjust(0, 0, 0);
    const std::vector<std::string> adjusted = {
        "measure_vertical t", "place c", "place r", "place a", "place t", "place b"};
    EXPECT_EQ(log, adjusted);
}

TEST(Solver, PlainHolderOfATwoPassControlIsNotMeasuredTwice) {
    // The dynamic test looks at the holder's instance, not at what the held object could do.
    test_view view({column("c"), leaf("t", "c", 10, 10)});
    fake_control text;
    text.extents.horizontal.length = 200;
    text.wrap_width = 200;
    text.line = 20;
    poly<placeable> holder(&text);
    view.engine.insert_item(view.positions.at("c"), layout_attributes_t(), false, holder, false);
    view.engine.evaluate(0, 100, 0);
    EXPECT_EQ(text.vertical_measures, 0);
    EXPECT_EQ(view.controls.at("t").vertical_measures, 0);
}

TEST(Solver, TwoPassTestFollowsTheHoldersCurrentType) {
    // The engine keeps the holder's address; a holder rebuilt there as two-pass is measured again.
    fake_control text;
    text.extents.horizontal.length = 200;
    text.wrap_width = 200;
    text.line = 20;
    static_assert(sizeof(poly<placeable>) == sizeof(poly<placeable_twopass>));
    alignas(poly<placeable>) unsigned char storage[sizeof(poly<placeable>)];
    auto* plain = ::new (storage) poly<placeable>(&text);
    kiv_t engine;
    layout_attributes_t column;
    column.placement = placement::place_column;
    const kiv_t::iterator c = engine.insert_item(kiv_t::iterator(), column, true, nullptr, false);
    engine.insert_item(c, layout_attributes_t(), false, *plain, false);
    EXPECT_EQ(engine.evaluate(0, 100, 0), std::make_pair(100, 0));
    EXPECT_EQ(text.vertical_measures, 0);
    plain->~poly<placeable>();
    auto* twopass = ::new (storage) poly<placeable_twopass>(&text);
    // Left-aligned, the text keeps its natural width of 200: one line of 20.
    EXPECT_EQ(engine.evaluate(0, 100, 0), std::make_pair(100, 20));
    EXPECT_EQ(text.vertical_measures, 1);
    twopass->~poly<placeable_twopass>();
}

// A text that records the place record its second measure receives.
struct recording_text {
    std::vector<place_data_t> seen;
    void measure(extents_t& e) {
        e.horizontal.length = 200;
        e.vertical.length = 20;
    }
    void measure_vertical(extents_t& e, const place_data_t& p) {
        seen.push_back(p);
        e.vertical.length = 20 * ((200 + p.horizontal.length - 1) / p.horizontal.length);
    }
    void place(const place_data_t&) {}
};

TEST(Solver, MeasureVerticalReceivesTheItemsPlaceRecord) {
    // The item's place record as it stands after the horizontal solve: this solve's horizontal
    // slice, and the vertical slice of the solve before (zero at first).
    recording_text text;
    poly<placeable_twopass> holder(&text);
    kiv_t engine;
    layout_attributes_t column;
    column.placement = placement::place_column;
    column.set_margin(5);
    const kiv_t::iterator c = engine.insert_item(kiv_t::iterator(), column, true, nullptr, false);
    layout_attributes_t fill;
    fill.horizontal.alignment = align::align_fill;
    engine.insert_item(c, fill, false, tolvu::poly_placeable_twopass_cast(holder), false);
    EXPECT_EQ(engine.evaluate(0, 110, 0), std::make_pair(110, 50));
    EXPECT_EQ(engine.evaluate(0, 55, 0), std::make_pair(55, 110));
    ASSERT_EQ(text.seen.size(), 2u);
    EXPECT_EQ(text.seen[0].horizontal.length, 100);
    EXPECT_EQ(text.seen[0].horizontal.position, 5);
    EXPECT_EQ(text.seen[0].vertical.length, 0);
    EXPECT_EQ(text.seen[0].vertical.position, 0);
    EXPECT_EQ(text.seen[1].horizontal.length, 45);
    EXPECT_EQ(text.seen[1].vertical.length, 40);
    EXPECT_EQ(text.seen[1].vertical.position, 5);
}

struct failing_place {
    void measure(extents_t& e) { e.horizontal.length = e.vertical.length = 10; }
    void place(const place_data_t&) { throw std::runtime_error("place failed"); }
};

TEST(Solver, EveryRecordIsFinalBeforeTheFirstPlaceCall) {
    // The place calls come after the solve: when one fails, the items after it hold their
    // solved records all the same.
    test_view view({column("c"), leaf("a", "c", 10, 10), leaf("b", "c", 20, 10)});
    failing_place bad;
    poly<placeable> holder(&bad);
    const kiv_t::iterator first =
        view.engine.insert_item(view.positions.at("c"), layout_attributes_t(), false, holder, true);
    EXPECT_THROW(view.engine.evaluate(kiv_t::evaluate_flat, 0, 0), std::runtime_error);
    EXPECT_EQ(view.engine.place_data(first).vertical.position, 0);
    EXPECT_EQ(view.engine.place_data(view.positions.at("a")).vertical.position, 20);
    EXPECT_EQ(view.engine.place_data(view.positions.at("b")).vertical.position, 40);
    EXPECT_EQ(view.engine.place_data(view.positions.at("b")).horizontal.length, 20);
    EXPECT_EQ(view.controls.at("c").places, 1);
    EXPECT_EQ(view.controls.at("a").places, 0);
}

TEST(Solver, RightAlignErrorKeepsWhatWasLaidOut) {
    // The fill child took the 10 spare units before the right-aligned one stopped the solve.
    test_view view({row("r"), leaf("a", "r", 30, 10).h(align::align_fill),
                    leaf("b", "r", 20, 10).h(align::align_right),
                    leaf("c", "r", 20, 10).h(align::align_left)});
    EXPECT_THROW(view.engine.evaluate(0, 100, 0), std::logic_error);
    EXPECT_EQ(view.engine.place_data(view.positions.at("r")).horizontal.length, 100);
    EXPECT_EQ(view.engine.place_data(view.positions.at("a")).horizontal.length, 40);
    EXPECT_EQ(view.engine.place_data(view.positions.at("a")).horizontal.position, 0);
    EXPECT_EQ(view.controls.at("a").places, 0);
}

// An adjust for a new width alone solves the vertical axis again when the measurements changed
// since the last solve, even by an evaluate that failed part way.
TEST(Solver, AdjustAfterAFailedMeasureStartsFromTheNewMeasurements) {
    test_view view({column("c"), leaf("a", "c", 10, 10), leaf("b", "c", 10, 10)});
    EXPECT_EQ(view.engine.evaluate(0, 0, 0), std::make_pair(10, 30));
    EXPECT_EQ(view.engine.adjust(0, 20, 0), std::make_pair(20, 30));
    view.controls.at("a").extents.vertical.length = 40;
    view.controls.at("b").fails = true;
    // a measured 40 high; b, whose measure failed, starts from zero extents.
    EXPECT_THROW(view.engine.evaluate(0, 20, 0), std::runtime_error);
    EXPECT_EQ(view.engine.adjust(0, 30, 0), std::make_pair(30, 50));
    EXPECT_EQ(view.controls.at("a").last.vertical.length, 40);
    EXPECT_EQ(view.controls.at("b").last.vertical.position, 50);
}

TEST(Solver, EmptyEngineAndHiddenFirstItemGiveZero) {
    kiv_t engine;
    EXPECT_EQ(engine.evaluate(0, 100, 100), std::make_pair(0, 0));
    EXPECT_EQ(engine.adjust(0, 100, 100), std::make_pair(0, 0));
    test_view view({leaf("a", "", 10, 10), leaf("b", "", 20, 20)});
    view.engine.set_visible(view.positions.at("a"), false);
    EXPECT_EQ(view.engine.evaluate(0, 0, 0), std::make_pair(0, 0));
    EXPECT_EQ(view.controls.at("b").last.horizontal.length, 20);
}

TEST(Solver, AdjustBeforeEvaluateWorksFromZeroMeasurements) {
    test_view view({column("c").margin(3), leaf("a", "c", 10, 10)});
    EXPECT_EQ(view.engine.adjust(0, 0, 0), std::make_pair(6, 6));
    EXPECT_EQ(view.controls.at("a").measures, 0);
    EXPECT_EQ(view.controls.at("a").last.horizontal.position, 3);
}

TEST(Solver, ShowingAnItemAgainBringsItsSubtreeBack) {
    test_view view({column("c"), column("g", "c"), leaf("a", "g", 10, 10), leaf("b", "c", 10, 10)});
    view.engine.set_visible(view.positions.at("g"), false);
    EXPECT_EQ(view.engine.evaluate(0, 0, 0), std::make_pair(10, 10));
    view.engine.set_visible(view.positions.at("g"), true);
    EXPECT_EQ(view.engine.evaluate(0, 0, 0), std::make_pair(10, 30));
    EXPECT_EQ(view.controls.at("a").places, 1);
    EXPECT_EQ(view.controls.at("b").last.vertical.position, 20);
}

TEST(Solver, PositionsWithoutAnItemAreRejected) {
    kiv_t engine;
    EXPECT_THROW(engine.set_visible(kiv_t::iterator(), false), std::invalid_argument);
    EXPECT_THROW(engine.attributes(kiv_t::iterator()), std::invalid_argument);
}

struct throwing_control {
    void measure(extents_t&) { throw std::runtime_error("measure failed"); }
    void place(const place_data_t&) {}
};

TEST(Solver, PlaceableExceptionsPassThrough) {
    kiv_t engine;
    throwing_control c;
    poly<placeable> holder(&c);
    engine.insert_item(kiv_t::iterator(), layout_attributes_t(), false, holder, false);
    try {
        engine.evaluate(0, 0, 0);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "measure failed");
    }
}

} // namespace
