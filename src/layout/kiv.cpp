// The engine object: items and visibility, the measuring pass, and the solve that runs the passes of
// kiv_passes_impl.hpp on each axis, with the second vertical measure of two-pass placeables between
// the axes (the place calls come with the vertical axis's final coordinates).

#include "layout/kiv.hpp"

#include "layout/kiv_impl.hpp"
#include "layout/kiv_passes_impl.hpp"

#include <stdexcept>
#include <typeinfo>

namespace tolvu {

using implementation::layout_forest_t;
using implementation::solve_tree_t;
using implementation::view_proxy_t;

namespace {

view_proxy_t& item_at(const kiv_t::iterator& pos) {
    if (!pos.has_node() || pos.is_root()) throw std::invalid_argument("kiv_t: the position holds no item");
    return *pos;
}

// The horizontal place slice and measured length start from the horizontal extents.
void start_horizontal(view_proxy_t& x) {
    const extents_t::slice_t& ext = x.attributes.extents.horizontal;
    x.place.horizontal.length = ext.length;
    x.place.horizontal.outset = ext.outset;
    implementation::assign_guides(x.place.horizontal.guide_set, ext.guide_set);
    x.measured_length[0] = ext.length;
}

// Two zero slices with empty guide sets; the guide sets keep their storage for the next measure.
void reset(extents_t::slice_t& s) {
    s.length = 0;
    s.outset = s.frame = s.inset = edge_pair_t();
    s.guide_set.clear();
}

// The two-pass interface of the item's placeable, or null. A failing dynamic cast is slow, so its
// result is kept for as long as the holder keeps its type.
poly_placeable_twopass_interface* twopass_of(view_proxy_t& x) {
    if (!x.placeable) return nullptr;
    const std::type_info& type = typeid(*x.placeable);
    if (&type != x.tested_type) {
        x.twopass = dynamic_cast<poly_placeable_twopass_interface*>(x.placeable);
        x.tested_type = &type;
    }
    return x.twopass;
}

// One walk over the forest: flattens the visible items into the solve tree (pre-order, at leading
// edges) and, when `measure` is set, runs the measuring pass (post-order, at trailing edges);
// otherwise the items start again from their last measurements.
void build_tree(layout_forest_t& forest, solve_tree_t& tree, bool measure) {
    tree.entries.clear();
    tree.children.clear();
    tree.containers.clear();
    tree.twopass.clear();
    tree.item_count = forest.size();
    tree.first_top_level = solve_tree_t::no_parent;
    std::vector<std::size_t>& parents = tree.scratch;
    parents.clear();

    for (layout_forest_t::iterator i = forest.begin(), last = forest.end(); i != last; ++i) {
        view_proxy_t& x = *i;
        if (i.edge() == forest_edge::trailing) {
            parents.pop_back();
            if (measure) {
                reset(x.attributes.extents.horizontal);
                reset(x.attributes.extents.vertical);
                if (x.placeable) x.placeable->measure(x.attributes.extents);
            }
            start_horizontal(x);
            if (poly_placeable_twopass_interface* twopass = twopass_of(x))
                tree.twopass.emplace_back(&x, twopass);
            continue;
        }
        if (!x.visible) {
            i.set_edge(forest_edge::trailing); // skip the subtree
            continue;
        }
        solve_tree_t::entry_t e;
        e.item = &x;
        e.parent = parents.empty() ? solve_tree_t::no_parent : parents.back();
        if (!parents.empty()) ++tree.entries[parents.back()].child_count;
        parents.push_back(tree.entries.size());
        tree.entries.push_back(e);
    }

    std::size_t next = 0;
    for (solve_tree_t::entry_t& e : tree.entries) {
        e.first_child = next;
        next += e.child_count;
        e.child_count = 0;
    }
    tree.children.resize(next);
    for (std::size_t i = 0; i != tree.entries.size(); ++i) {
        const solve_tree_t::entry_t& e = tree.entries[i];
        if (is_container(*e.item)) tree.containers.push_back(i);
        if (e.parent == solve_tree_t::no_parent) continue;
        solve_tree_t::entry_t& p = tree.entries[e.parent];
        tree.children[p.first_child + p.child_count++] = i;
    }

    // The first top-level item, when visible, is the first entry.
    layout_forest_t::child_iterator first = forest.child_begin(forest.root());
    if (first != forest.child_end(forest.root()) && first->visible) tree.first_top_level = 0;
}

// The tree of the last solve, for a solve without measuring: the horizontal slices start again from
// the last measurements. False (having done part of it) when an item is two-pass, so that the tree
// is built anew with the list of those.
bool restart_tree(solve_tree_t& tree) {
    for (const solve_tree_t::entry_t& e : tree.entries) {
        if (twopass_of(*e.item)) return false;
        start_horizontal(*e.item);
    }
    tree.twopass.clear();
    return true;
}

void solve_axis(solve_tree_t& tree, std::size_t axis, kiv_t::evaluate_options_t options, int wanted,
                bool vertical_kept = false) {
    implementation::axis_solve_t s{tree, axis, options, wanted, vertical_kept};
    implementation::collect(s);
    try {
        implementation::solve_guides(s);
        implementation::place_children(s);
    } catch (...) {
        // Items laid out before the failure keep their new place records.
        implementation::store_partial(s);
        throw;
    }
    implementation::raise_outsets(s);
    implementation::final_coordinates(s);
}

std::pair<int, int> solve(kiv_t::implementation_t& object, bool measure, kiv_t::evaluate_options_t options,
                          int width, int height) {
    solve_tree_t& tree = object.tree;
    kiv_t::implementation_t::last_solve_t& last = object.last;
    const bool same_tree = !measure && last.complete && last.structure_version == object.structure_version;
    bool vertical_kept = false;
    last.complete = false; // until this solve has run to its end (a measure may throw)
    if (same_tree && restart_tree(tree))
        vertical_kept = last.options == options && last.height == height;
    else
        build_tree(object.forest, tree, measure);
    solve_axis(tree, 0, options, width, vertical_kept);
    if (!vertical_kept) {
        // Two-pass placeables measure their height at their placed width; their vertical slice then
        // starts from the new extents (everyone else's did in the horizontal final pass).
        for (auto [x, twopass] : tree.twopass) {
            extents_t copy = x->attributes.extents;
            twopass->measure_vertical(copy, x->place);
            x->attributes.extents.vertical = std::move(copy.vertical);
            implementation::start_vertical(*x);
        }
        solve_axis(tree, 1, options, height);
    }
    last = {true, object.structure_version, options, height};
    if (tree.first_top_level == solve_tree_t::no_parent) return {0, 0};
    const view_proxy_t& top = *tree.entries[tree.first_top_level].item;
    return {top.place.horizontal.length, top.place.vertical.length};
}

} // namespace

kiv_t::kiv_t() : object_m(std::make_unique<implementation_t>()) {}

kiv_t::~kiv_t() = default;

kiv_t::iterator kiv_t::insert_item(const iterator& parent, const layout_attributes_t& attributes,
                                   bool is_container, poly_placeable_interface* placeable, bool reverse) {
    iterator result = object_m->forest.emplace_child(parent, reverse, placeable, attributes);
    ++object_m->structure_version;
    if (!is_container) result->attributes.placement = layout_attributes_placement_t::place_leaf;
    return result;
}

void kiv_t::set_visible(const iterator& pos, bool visible) {
    view_proxy_t& x = item_at(pos);
    if (x.visible != visible) ++object_m->structure_version;
    x.visible = visible;
}

std::pair<int, int> kiv_t::evaluate(evaluate_options_t options, int width, int height) {
    return solve(*object_m, true, options, width, height);
}

std::pair<int, int> kiv_t::adjust(evaluate_options_t options, int width, int height) {
    // Starts from the last measurements, not from what the previous solve raised or placed.
    return solve(*object_m, false, options, width, height);
}

std::size_t kiv_t::size() const noexcept {
    return object_m->forest.size();
}

const layout_attributes_t& kiv_t::attributes(const iterator& pos) const {
    return item_at(pos).attributes;
}

const place_data_t& kiv_t::place_data(const iterator& pos) const {
    return item_at(pos).place;
}

bool kiv_t::visible(const iterator& pos) const {
    return item_at(pos).visible;
}

} // namespace tolvu
