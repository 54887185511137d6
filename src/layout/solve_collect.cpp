// Collect and combine: the first pass of every axis solve. It copies each visible item's fields for
// this axis into the compact axis items; each container hands its child alignment to children that
// have none, copies its leaves' measured guides into their guide vectors, assigns the spacing before
// each child along its stacking direction and sizes its own guide vectors for the guides it will
// collect.

#include "layout/kiv_passes_impl.hpp"

#include <stdexcept>

namespace tolvu {
namespace implementation {

namespace {

// Appends guides to the pool; returns where they start.
template <typename Guides> std::uint32_t append(std::vector<std::int32_t>& pool, const Guides& g) {
    const std::size_t at = pool.size();
    pool.insert(pool.end(), g.begin(), g.end());
    return static_cast<std::uint32_t>(at);
}

std::uint32_t append_mirrored(std::vector<std::int32_t>& pool, const guide_set_t& g, std::int64_t length) {
    const std::size_t at = pool.size();
    pool.resize(at + g.size());
    mirror_guides(std::span<std::int32_t>(pool.data() + at, g.size()), g, length);
    return static_cast<std::uint32_t>(at);
}

std::uint32_t append_zeros(std::vector<std::int32_t>& pool, std::size_t n) {
    const std::size_t at = pool.size();
    pool.resize(at + n, 0);
    return static_cast<std::uint32_t>(at);
}

void load(axis_solve_t& s, std::size_t i) {
    const solve_tree_t::entry_t& e = s.tree.entries[i];
    view_proxy_t& x = *e.item;
    axis_item_t& it = s.item(i);
    std::vector<std::int32_t>& pool = s.tree.guides;
    layout_attributes_t::axis_t& xa = axis_of(x, s.axis);
    const extents_t::slice_t& ext = extents_of(x, s.axis);
    const place_data_t::slice_t& p = place_of(x, s.axis);

    // Only a container arranges its children; they take its child alignment when they have none.
    const bool arranged = e.parent != solve_tree_t::no_parent && is_container(*s.tree.entries[e.parent].item);
    if (arranged && xa.alignment == layout_attributes_alignment_t::align_default) {
        xa.alignment = axis_of(*s.tree.entries[e.parent].item, s.axis).child_alignment;
    }

    it.near_start = std::int64_t(ext.frame.first) + xa.margin.first;
    it.far_start = std::int64_t(ext.frame.second) + xa.margin.second;
    it.frame = ext.frame;
    it.outset = p.outset;
    it.length = p.length;
    it.position = p.position;
    it.measured = x.measured_length[s.axis];
    it.required = x.required_length[s.axis];
    it.spacing_before = x.spacing_before;
    it.indent = x.attributes.indent;
    it.alignment = static_cast<std::int8_t>(child_alignment_class(xa.alignment));
    it.guide_side = near_aligned(xa.alignment) ? 1 : xa.alignment == align_far ? 2 : 0;
    it.leaf = !is_container(x);
    it.takes_part = !xa.guide_mask;
    it.stacks = stacks_along(x, s.axis);
    it.creates = x.attributes.create;
    it.balance = xa.guide_balance;
    it.near_size = it.far_size = 0;
    it.near_at = it.far_at = 0;
    if (!it.leaf) return; // sized once its children are collected

    // A leaf arranged near (or far) gets its measured guides; the other vector, and both of a centred
    // or unarranged leaf, keep what they hold.
    if (arranged && near_aligned(it.alignment)) {
        it.near_at = append(pool, ext.guide_set);
        it.near_size = static_cast<std::uint32_t>(ext.guide_set.size());
    } else {
        it.near_at = append(pool, x.near_guides[s.axis]);
        it.near_size = static_cast<std::uint32_t>(x.near_guides[s.axis].size());
    }
    if (arranged && it.alignment == align_far) {
        it.far_at = append_mirrored(pool, ext.guide_set, ext.length);
        it.far_size = static_cast<std::uint32_t>(ext.guide_set.size());
    } else {
        it.far_at = append(pool, x.far_guides[s.axis]);
        it.far_size = static_cast<std::uint32_t>(x.far_guides[s.axis].size());
    }
}

void size_container(axis_solve_t& s, std::size_t i) {
    axis_item_t& x = s.item(i);
    const std::span<const std::size_t> kids = s.children(i);

    if (x.stacks) {
        const vector<std::int32_t>& spacing = s.tree.entries[i].item->attributes.spacing;
        for (std::size_t k = 0; k != kids.size(); ++k) {
            s.item(kids[k]).spacing_before = spacing.empty()      ? 0
                                             : k < spacing.size() ? spacing[k]
                                                                  : spacing.back();
        }
    }

    std::size_t near_count = 0;
    std::size_t far_count = 0;
    for (std::size_t k : kids) {
        axis_item_t& c = s.item(k);
        if (!c.takes_part) continue;
        if (centred(c.alignment)) {
            c.takes_part = false;
            axis_of(*s.tree.entries[k].item, s.axis).guide_mask = true;
            continue;
        }
        const std::size_t n = near_aligned(c.alignment) ? c.near_size : 0;
        const std::size_t f = far_aligned(c.alignment) ? c.far_size : 0;
        if (x.stacks) {
            near_count += n;
            far_count += f;
        } else {
            near_count = std::max(near_count, n);
            far_count = std::max(far_count, f);
        }
    }
    x.near_at = append_zeros(s.tree.guides, near_count);
    x.near_size = static_cast<std::uint32_t>(near_count);
    x.far_at = append_zeros(s.tree.guides, far_count);
    x.far_size = static_cast<std::uint32_t>(far_count);
}

} // namespace

void collect(axis_solve_t& s) {
    s.tree.items.resize(s.tree.entries.size());
    s.tree.guides.clear();
    for (std::size_t i = 0; i != s.tree.entries.size(); ++i) {
        prefetch_item(s.tree, i);
        load(s, i);
    }
    // Children first: a container counts the guide vectors its container children have just sized.
    for (auto i = s.tree.containers.rbegin(); i != s.tree.containers.rend(); ++i) size_container(s, *i);
    if (s.tree.guides.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("kiv_t: too many guides");
    }
}

} // namespace implementation
} // namespace tolvu
