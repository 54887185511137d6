#pragma once

// The solving passes of kiv_t, run once per axis in this order by the engine (kiv.cpp):
//   collect           (solve_collect.cpp)     copy each visible item's fields for this axis, inherit
//                                             alignments, copy leaf guides, assign spacing, size
//                                             container guides
//   solve_guides      (solve_guides.cpp)      gather and distribute guides, required lengths
//   place_children    (solve_placement.cpp)   lengths and positions relative to each container
//   raise_outsets, final_coordinates (solve_coordinates.cpp); the final pass stores the axis back
//                                             into the items and starts the next step
// and the small rules they share. Arithmetic runs on 64-bit locals and is clamped to 32 bits where
// it is stored, so extreme lengths saturate instead of overflowing.

#include "layout/kiv_impl.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace tolvu {
namespace implementation {

/// What one axis solve works on; handed to every pass.
struct axis_solve_t {
    solve_tree_t& tree;                ///< the visible items, flattened, with the axis storage
    std::size_t axis;                  ///< 0 horizontal, 1 vertical
    kiv_t::evaluate_options_t options; ///< 0: positions relative to the nearest creating ancestor
    std::int32_t wanted;               ///< requested length of the first top-level item; 0: natural
    /// horizontal axis only: the vertical axis keeps the last solve's results, so the final pass
    /// leaves the vertical slices alone and places every item
    bool vertical_kept = false;

    axis_item_t& item(std::size_t entry) { return tree.items[entry]; }
    /// The entry indices of the visible children of an entry.
    std::span<const std::size_t> children(std::size_t entry) const {
        const solve_tree_t::entry_t& e = tree.entries[entry];
        return {tree.children.data() + e.first_child, e.child_count};
    }
    std::span<std::int32_t> near_guides(const axis_item_t& x) {
        return {tree.guides.data() + x.near_at, x.near_size};
    }
    std::span<std::int32_t> far_guides(const axis_item_t& x) {
        return {tree.guides.data() + x.far_at, x.far_size};
    }
};

/// Copies the axis into tree.items and tree.guides and runs collect and combine.
void collect(axis_solve_t& s);
/// Gathers and distributes guides until they settle; containers' required and measured lengths.
void solve_guides(axis_solve_t& s);
/// Raises std::logic_error("Right align item before other item.").
void place_children(axis_solve_t& s);
void raise_outsets(axis_solve_t& s);
/// Guide sets and final positions, stored back into the items. Once an item other than a two-pass
/// one is final on the horizontal axis its vertical slice starts from its vertical extents
/// (start_vertical; a two-pass item's starts after its second measure); after the vertical axis
/// (or the horizontal one, when the vertical is kept), every item is placed, in pre-order.
void final_coordinates(axis_solve_t& s);
/// After a pass failed: stores what the passes had computed into the items (lengths and positions
/// relative to each container), as if they had worked on the items directly.
void store_partial(axis_solve_t& s);

/**************************************************************************************************/

/// Asks for the item of the entry `ahead` places on, so that a walk in pre-order finds it in the
/// cache: items lie wherever the forest put them, several cache lines each.
inline void prefetch_item(const solve_tree_t& tree, std::size_t entry) noexcept {
    constexpr std::size_t ahead = 8;
    if (entry + ahead < tree.entries.size()) {
        const char* x = reinterpret_cast<const char*>(tree.entries[entry + ahead].item);
        for (std::size_t line = 0; line < sizeof(view_proxy_t); line += 64) __builtin_prefetch(x + line);
    }
}

inline std::int32_t clamp32(std::int64_t x) noexcept {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

inline layout_attributes_t::axis_t& axis_of(view_proxy_t& x, std::size_t axis) noexcept {
    return axis == 0 ? x.attributes.horizontal : x.attributes.vertical;
}
inline extents_t::slice_t& extents_of(view_proxy_t& x, std::size_t axis) noexcept {
    return axis == 0 ? x.attributes.extents.horizontal : x.attributes.extents.vertical;
}
inline place_data_t::slice_t& place_of(view_proxy_t& x, std::size_t axis) noexcept {
    return axis == 0 ? x.place.horizontal : x.place.vertical;
}

inline bool is_container(const view_proxy_t& x) noexcept {
    return x.attributes.placement != 0;
}

/// True when x stacks its children along axis (a column vertically, a row horizontally). Overlays
/// and unknown placements stack on neither axis.
inline bool stacks_along(const view_proxy_t& x, std::size_t axis) noexcept {
    return (x.attributes.placement == layout_attributes_placement_t::place_column && axis == 1) ||
           (x.attributes.placement == layout_attributes_placement_t::place_row && axis == 0);
}

constexpr std::int32_t align_near = layout_attributes_alignment_t::align_left;
constexpr std::int32_t align_far = layout_attributes_alignment_t::align_right;
constexpr std::int32_t align_center = layout_attributes_alignment_t::align_center;
constexpr std::int32_t align_proportional = layout_attributes_alignment_t::align_proportional;
constexpr std::int32_t align_fill = layout_attributes_alignment_t::align_fill;

/// Alignment of a child as the passes read it; a value outside 0..4 (an unset one whose parent
/// had no valid child alignment either) is laid out as align_left.
inline std::int32_t child_alignment_class(std::int32_t a) noexcept {
    return a >= 0 && a <= 4 ? a : align_near;
}

inline bool near_aligned(std::int32_t a) noexcept {
    return a == align_near || a == align_fill;
}
inline bool far_aligned(std::int32_t a) noexcept {
    return a == align_far || a == align_fill;
}
inline bool centred(std::int32_t a) noexcept {
    return a == align_center || a == align_proportional;
}

/// Near and far offset of a child placed across a container, by its alignment.
struct across_offsets_t {
    std::int64_t near; ///< from the container's first edge to the child's
    std::int64_t far;  ///< from the container's second edge to the child's
};
inline across_offsets_t across_offsets(const axis_item_t& child, const axis_item_t& x) noexcept {
    switch (child.alignment) {
    case align_near:
    case align_fill:
        return {x.near_start + child.indent, x.far_start};
    case align_far:
        return {x.near_start, x.far_start + child.indent};
    default:
        return {x.near_start, x.far_start};
    }
}

/// Copies guides into a guide set, reusing its storage (a container's place guide set changes size
/// twice per solve: from its extents, then from its aligned guides).
template <typename Guides> void assign_guides(guide_set_t& to, const Guides& from) {
    if (to.size() == from.size()) {
        std::copy(from.begin(), from.end(), to.begin());
    } else {
        to.clear();
        to.insert(to.end(), from.begin(), from.end());
    }
}

/// Guides measured from one edge turned into guides from the other (length - g, in reverse order).
template <typename Out, typename In> void mirror_guides(Out&& to, const In& from, std::int64_t length) {
    auto o = to.begin();
    for (auto i = from.rbegin(); i != from.rend(); ++i, ++o) *o = clamp32(length - *i);
}

/// The vertical place slice and measured length start from the vertical extents.
inline void start_vertical(view_proxy_t& x) {
    const extents_t::slice_t& ext = x.attributes.extents.vertical;
    x.place.vertical.length = ext.length;
    x.place.vertical.outset = ext.outset;
    assign_guides(x.place.vertical.guide_set, ext.guide_set);
    x.measured_length[1] = ext.length;
}

} // namespace implementation
} // namespace tolvu
