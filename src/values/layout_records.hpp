#pragma once

// The plain records that carry layout data between the layout engine and the items it lays out:
// what a placeable measures (extents_t), how an item wants to be laid out (layout_attributes_t) and
// where the engine put it (place_data_t). Each is organised by axis, horizontal before vertical.
// Copies are deep (guide sets and spacing included). Lengths and positions are signed 32-bit.

#include "values/vector.hpp"

#include <cstdint>
#include <utility>

namespace tolvu {

/// Guide positions along one axis, each measured from the item's first edge, in reported order.
using guide_set_t = vector<std::int32_t>;

/// A pair of signed 32-bit values for the first (left or top) and second (right or bottom) edge.
using edge_pair_t = std::pair<std::int32_t, std::int32_t>;

/**************************************************************************************************/

/// What a placeable reports about itself when it is measured.
struct extents_t {
    /// One axis of a measurement; all zero with no guides by default.
    struct slice_t {
        std::int32_t length = 0; ///< natural length along the axis (width or height)
        edge_pair_t outset;      ///< how far the drawing reaches beyond the first and second edge
        edge_pair_t frame;       ///< space of a container's own decoration at its two edges
        edge_pair_t inset;       ///< carried and copied; the layout engine neither reads nor writes it
        guide_set_t guide_set;   ///< guide positions from the first edge (label end, text baseline)

        friend bool operator==(const slice_t&, const slice_t&) = default;
    };

    slice_t horizontal; ///< the horizontal slice
    slice_t vertical;   ///< the vertical slice

    friend bool operator==(const extents_t&, const extents_t&) = default;
};

/**************************************************************************************************/

/// Where the engine put an item; handed to the placeable's place (and measure_vertical).
struct place_data_t {
    /// One axis of a placement; all zero with no guides by default.
    struct slice_t {
        std::int32_t length = 0;   ///< placed length along the axis
        std::int32_t position = 0; ///< placed position of the first edge (negative counts as 0 for controls)
        edge_pair_t outset;        ///< the item's outsets, raised for a container to cover its children
        guide_set_t guide_set;     ///< solved guide positions from the first edge

        friend bool operator==(const slice_t&, const slice_t&) = default;
    };

    slice_t horizontal; ///< the horizontal slice
    slice_t vertical;   ///< the vertical slice

    friend bool operator==(const place_data_t&, const place_data_t&) = default;
};

/**************************************************************************************************/

/// Alignment values of layout_attributes_t::axis_t; horizontal and vertical names share numbers.
struct layout_attributes_alignment_t {
    enum alignment_t : std::int32_t {
        align_left = 0,
        align_top = 0,
        align_right = 1,
        align_bottom = 1,
        align_center = 2,
        align_proportional = 3,
        align_fill = 4,
        /// Unset: the engine replaces it by the parent's child alignment on that axis.
        align_default = 6
    };
};

/// How a container arranges its children.
struct layout_attributes_placement_t {
    enum placement_t : std::uint32_t {
        place_leaf = 0, ///< not a container
        place_column = 1,
        place_row = 2,
        place_overlay = 3
    };
};

/// How an item wants to be laid out; filled by the widget creators and the layout-parameter reader,
/// copied by the engine when the item is inserted.
struct layout_attributes_t {
    /// Attributes of one axis.
    struct axis_t {
        std::int32_t alignment = layout_attributes_alignment_t::align_default; ///< place inside the parent
        bool guide_mask = false;          ///< the item's guides take no part in sibling guide alignment
        bool guide_balance = false;       ///< a container spreads its collected near-edge guides evenly
        edge_pair_t margin;               ///< space between the container's frame and its children
        std::int32_t child_alignment = 0; ///< given to each child whose alignment is unset

        friend bool operator==(const axis_t&, const axis_t&) = default;
    };

    layout_attributes_t() : spacing{0, 10} {}

    /// Sets all four margins (horizontal first and second, vertical first and second) to m.
    void set_margin(std::int32_t m) noexcept {
        horizontal.margin = edge_pair_t(m, m);
        vertical.margin = edge_pair_t(m, m);
    }

    extents_t extents;       ///< the item's measurement; overwritten by every measuring pass
    std::int32_t indent = 0; ///< offset from the edge the item is aligned to
    bool create = true;      ///< the item owns a toolkit container that positions its children
    /// Gaps along a container's stacking direction: element 0 before the first visible child,
    /// element i before the i-th; children past the end take the last element.
    vector<std::int32_t> spacing;
    axis_t horizontal; ///< horizontal attributes
    axis_t vertical;   ///< vertical attributes
    layout_attributes_placement_t::placement_t placement = layout_attributes_placement_t::place_leaf;

    friend bool operator==(const layout_attributes_t&, const layout_attributes_t&) = default;
};

} // namespace tolvu
