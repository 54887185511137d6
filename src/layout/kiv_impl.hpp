#pragma once

// Internals of kiv_t: the layout item, the flattened visible tree that every solve works on, and
// the engine object behind kiv_t's pointer. Included by the engine and its solving passes only.

#include "layout/kiv.hpp"
#include "values/forest.hpp"
#include "values/layout_records.hpp"
#include "values/poly_placeable.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

namespace tolvu {
namespace implementation {

/// One layout item. Axis-indexed fields use 0 for horizontal and 1 for vertical. The solving passes
/// work on a compact copy of the per-axis fields (axis_item_t) and store them back here when the
/// axis is done.
struct view_proxy_t {
    /// measure (measuring pass), measure_vertical (two-pass only) and place (end of a solve); not owned,
    /// null for an item without a placeable.
    poly_placeable_interface* placeable = nullptr;
    /// false: the item and its subtree are skipped by every walk; written by kiv_t::set_visible.
    bool visible = true;
    /// the creator's copy; `extents` rewritten by the measuring pass, inherited `alignment` and set
    /// `guide_mask` stored by the collect pass.
    layout_attributes_t attributes;
    /// the solve's result, handed to place; initialised from the extents before each axis is solved.
    place_data_t place;
    /// gap before this item along its parent's stacking direction, as the parent's collect assigned it.
    std::int32_t spacing_before = 0;
    /// the length the parent works with: the measured length, raised for a container to what its
    /// children need; reset from the extents before each axis is solved.
    std::array<std::int32_t, 2> measured_length{};
    /// for a container, the length its visible children need, frames and margins included.
    std::array<std::int32_t, 2> required_length{};
    /// guides measured from the first edge as the solve aligned them.
    std::array<std::vector<std::int32_t>, 2> near_guides;
    /// guides measured from the second edge, likewise.
    std::array<std::vector<std::int32_t>, 2> far_guides;
    /// the dynamic type of *placeable when the two-pass test last ran, and what the test found; the
    /// test runs again whenever the holder's type has changed.
    const std::type_info* tested_type = nullptr;
    poly_placeable_twopass_interface* twopass = nullptr;

    view_proxy_t(poly_placeable_interface* p, const layout_attributes_t& a) : placeable(p), attributes(a) {}
};

/// What one visible item is on the axis being solved: the fields of view_proxy_t that the passes
/// read and write, packed so that the guide rounds and the placement stay within the caches.
struct axis_item_t {
    std::int64_t near_start = 0;     ///< frame.first + margin.first (containers; guide and placement passes)
    std::int64_t far_start = 0;      ///< frame.second + margin.second
    edge_pair_t frame;               ///< the extents' frame (where outsets across start)
    edge_pair_t outset;              ///< place outset; starts at the extents' outset, raised by raise_outsets
    std::int32_t length = 0;         ///< place length; set by the parent's placement
    std::int32_t position = 0;       ///< place position; relative to the parent until final_coordinates
    std::int32_t measured = 0;       ///< measured length, raised by the guide pass for containers
    std::int32_t required = 0;       ///< containers: what the children need (guide pass, stack placement)
    std::int32_t spacing_before = 0; ///< assigned by a stacking parent's collect
    std::int32_t indent = 0;         ///< the attributes' indent
    std::uint32_t near_at = 0;       ///< near guides: index into the guide pool ...
    std::uint32_t near_size = 0;     ///< ... and their number, fixed by collect
    std::uint32_t far_at = 0;        ///< far guides, likewise
    std::uint32_t far_size = 0;
    std::int8_t alignment = 0;  ///< alignment as a child (0..4), after inheritance
    std::int8_t guide_side = 0; ///< the stored alignment for the item's own guide set: 1 near, 2 far, 0 other
    bool leaf = true;           ///< placement 0
    bool takes_part = true;     ///< guide_mask clear
    bool stacks = false;        ///< its children stack along this axis
    bool creates = true;        ///< the attributes' create flag
    bool balance = false;       ///< guide_balance on this axis
};

/// The visible part of the forest, flattened once per solve (visibility cannot change during one),
/// with the storage of the per-axis passes. Sibling subtrees never read each other's fields, so the
/// reverse of pre-order serves every pass that needs children before parents; the calls into
/// placeables keep the forest's own orders.
struct solve_tree_t {
    struct entry_t {
        view_proxy_t* item = nullptr; ///< the visible item
        std::size_t parent = 0;       ///< index of the parent's entry; no_parent at the top level
        std::size_t first_child = 0;  ///< index into `children` of its first visible child
        std::size_t child_count = 0;  ///< the number of its visible children
    };
    static constexpr std::size_t no_parent = static_cast<std::size_t>(-1);

    std::vector<entry_t> entries; ///< visible items in pre-order; read by every pass
    std::vector<std::size_t>
        children; ///< each entry's visible children (entry indices), contiguous per entry
    std::vector<std::size_t> containers;     ///< entries whose placement is not 0, in pre-order (guide pass)
    std::size_t first_top_level = no_parent; ///< entry of the first top-level item when it is visible
    std::size_t item_count = 0; ///< every item of the engine, visible or not (guide iteration bound)
    /// two-pass items in post-order with their two-pass interface (second vertical measure)
    std::vector<std::pair<view_proxy_t*, poly_placeable_twopass_interface*>> twopass;
    std::vector<axis_item_t> items;   ///< per entry, the axis being solved
    std::vector<std::int32_t> guides; ///< the guide pool of the axis being solved
    std::vector<std::uint8_t> stale;  ///< per entry: the guide steps that must run again (guide pass)
    std::vector<std::size_t> scratch; ///< parent stack while building; kept to reuse its storage
};

/// The forest of one engine's items.
using layout_forest_t = forest<view_proxy_t>;

} // namespace implementation

struct kiv_t::implementation_t {
    implementation::layout_forest_t forest; ///< the items; owned
    implementation::solve_tree_t tree;      ///< rebuilt at every solve that needs it; its storage kept
    /// bumped by every change of the items or of their visibility (insert_item, set_visible): the
    /// tree of the last solve holds while it stays
    std::uint64_t structure_version = 0;
    /// The last solve, when it ran to its end: an adjust on the same tree, with the same options and
    /// height and no two-pass item, finds the vertical axis as it would solve it again (the vertical
    /// solve reads nothing of the horizontal one), and solves the horizontal axis alone.
    struct last_solve_t {
        bool complete = false;           ///< the solve ran to its end; the fields below hold
        std::uint64_t structure_version; ///< of the tree it solved
        evaluate_options_t options;
        int height;
    } last;
};

} // namespace tolvu
