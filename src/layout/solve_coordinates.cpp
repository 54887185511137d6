// The last two passes of an axis solve: outsets (children first), so that a container covers the
// drawing of children that reach past its edges, and final coordinates (parents first): each item's
// solved guide set, and positions moved from container-relative to relative to the nearest ancestor
// that creates a toolkit container (or to the top-level item when the options ask for it). The same
// parents-first walk stores the axis back into the items and, after the horizontal axis, starts each
// one-pass item's vertical slice; after the vertical axis every item then receives its place record.

#include "layout/kiv_passes_impl.hpp"

namespace tolvu {
namespace implementation {

void raise_outsets(axis_solve_t& s) {
    for (std::size_t i = s.tree.entries.size(); i-- != 0;) {
        axis_item_t& x = s.item(i);
        const std::span<const std::size_t> kids = s.children(i);
        // Without visible children, or as a leaf that arranges none, the item keeps the outsets of
        // its extents, where its place slice started.
        if (kids.empty() || x.leaf) continue;
        if (x.stacks) {
            const axis_item_t& first = s.item(kids.front());
            const axis_item_t& last = s.item(kids.back());
            x.outset.first = clamp32(
                std::max<std::int64_t>(x.outset.first, std::int64_t(first.outset.first) - first.position));
            x.outset.second = clamp32(std::max<std::int64_t>(
                x.outset.second, std::int64_t(last.outset.second) + last.position + last.length - x.length));
        } else {
            std::int64_t lo = x.frame.first;
            std::int64_t hi = x.frame.second;
            for (std::size_t k : kids) {
                const axis_item_t& c = s.item(k);
                lo = std::min(lo, std::int64_t(c.position) - c.outset.first);
                hi = std::min(hi, std::int64_t(x.length) - c.outset.second - c.length - c.position);
            }
            x.outset.first = clamp32(std::max<std::int64_t>(x.outset.first, -lo));
            x.outset.second = clamp32(std::max<std::int64_t>(x.outset.second, -hi));
        }
    }
}

namespace {

// Stores what the passes computed on this axis back into the item, except its guide set.
void store_fields(axis_solve_t& s, const axis_item_t& it, view_proxy_t& x) {
    place_data_t::slice_t& p = place_of(x, s.axis);
    p.length = it.length;
    p.position = it.position;
    p.outset = it.outset;
    x.spacing_before = it.spacing_before;
    x.measured_length[s.axis] = it.measured;
    x.required_length[s.axis] = it.required;
    const std::span<std::int32_t> n = s.near_guides(it);
    const std::span<std::int32_t> f = s.far_guides(it);
    x.near_guides[s.axis].assign(n.begin(), n.end());
    x.far_guides[s.axis].assign(f.begin(), f.end());
}

// The item's solved guide set: its near guides, or its far guides turned around, by its alignment.
void store_guide_set(axis_solve_t& s, const axis_item_t& it, view_proxy_t& x) {
    place_data_t::slice_t& p = place_of(x, s.axis);
    if (it.guide_side == 1) {
        assign_guides(p.guide_set, s.near_guides(it));
    } else if (it.guide_side == 2) {
        if (p.guide_set.size() != it.far_size) {
            p.guide_set.clear();
            p.guide_set.resize(it.far_size);
        }
        mirror_guides(p.guide_set, s.far_guides(it), it.length);
    }
}

} // namespace

void final_coordinates(axis_solve_t& s) {
    for (std::size_t i = 0; i != s.tree.entries.size(); ++i) {
        prefetch_item(s.tree, i);
        const axis_item_t& it = s.item(i);
        if (s.options != 0 || !it.creates) {
            for (std::size_t k : s.children(i)) {
                axis_item_t& c = s.item(k);
                c.position = clamp32(std::int64_t(c.position) + it.position);
            }
        }
        // The item is final on this axis: parents come first, so its position was shifted already.
        view_proxy_t& x = *s.tree.entries[i].item;
        store_guide_set(s, it, x);
        store_fields(s, it, x);
        // A two-pass item measures its height with its place record as it stands, last solve's
        // vertical slice included; its vertical slice starts afterwards.
        if (s.axis == 0 && !x.twopass && !s.vertical_kept) start_vertical(x);
    }
    if (s.axis == 0 && !s.vertical_kept) return;
    // Every record is final before the first place call, so a failing placeable leaves none half done.
    for (const solve_tree_t::entry_t& e : s.tree.entries) {
        if (e.item->placeable) e.item->placeable->place(e.item->place);
    }
}

void store_partial(axis_solve_t& s) {
    for (std::size_t i = 0; i != s.tree.entries.size(); ++i)
        store_fields(s, s.item(i), *s.tree.entries[i].item);
}

} // namespace implementation
} // namespace tolvu
