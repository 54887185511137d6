#pragma once

// kiv_t: the layout engine of one view. It keeps the view's layout items in a forest that mirrors the
// Kiv view tree and computes every item's size and position from what the items report when they
// are measured.
//
// Flow: the widget creators insert one item per view (insert_item), then the view layer calls
// evaluate (measure every visible item, then solve) or adjust (solve again with the last
// measurements). A solve lays out the horizontal axis completely, lets two-pass placeables measure
// their height at their placed width, lays out the vertical axis, and then hands every visible item
// its place_data_t. Only the first top-level item receives the requested size.
//
// Ownership: the engine owns its items; it does not own the placeables they point to (the view's
// assemblage deletes those, after the engine is done with them). The engine calls placeables only
// inside evaluate and adjust. One engine belongs to one view and one thread; nothing is locked.

#include "values/export.hpp"
#include "values/forest.hpp"
#include "values/layout_records.hpp"
#include "values/poly.hpp"
#include "values/poly_placeable.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace tolvu {

namespace implementation {
/// One layout item of a kiv_t; defined with the engine's internals.
struct view_proxy_t;
} // namespace implementation

class QMK_EXPORT kiv_t {
public:
    /// The position of an item: the item and an edge. insert_item returns leading edges; the default
    /// position (no item) stands for the top level wherever a parent is expected.
    using iterator = forest_iterator<implementation::view_proxy_t>;

    /// 0 (evaluate_nested): positions relative to the nearest ancestor whose `create` flag is set.
    /// Any other value (evaluate_flat): positions relative to the top-level item.
    using evaluate_options_t = int;
    static constexpr evaluate_options_t evaluate_nested = 0;
    static constexpr evaluate_options_t evaluate_flat = 1;

    /// An engine with no items.
    kiv_t();
    /// Erases every item; the placeables are left alone.
    ~kiv_t();
    kiv_t(const kiv_t&) = delete;
    kiv_t& operator=(const kiv_t&) = delete;

    /// Inserts a visible item under parent holding a copy of attributes. When is_container is false
    /// the copy's placement is forced to 0 (a leaf). With reverse false the item becomes the parent's
    /// last child, with reverse true its first child; the default position as parent means the top
    /// level. The engine keeps the pointer, not a copy: the placeable must outlive the engine's use
    /// of the item. A null placeable measures as all zeros and receives no place call.
    /// parent must be the default position or a position that this engine returned.
    /// Throws std::bad_alloc; then nothing was inserted.
    iterator insert_item(const iterator& parent, const layout_attributes_t& attributes, bool is_container,
                         poly_placeable_interface* placeable, bool reverse);
    /// The same, for a placeable holder (the holder viewed as its interface; a two-pass holder cast
    /// with poly_placeable_twopass_cast stays two-pass). The engine keeps the holder's address.
    iterator insert_item(const iterator& parent, const layout_attributes_t& attributes, bool is_container,
                         poly<placeable>& placeable, bool reverse) {
        return insert_item(parent, attributes, is_container, &placeable.interface_ref(), reverse);
    }

    /// Sets the visible flag of the item at pos. An invisible item and its whole subtree are neither
    /// measured, nor laid out, nor placed. Nothing is recomputed until the next evaluate or adjust.
    /// Raises std::invalid_argument when pos holds no item.
    void set_visible(const iterator& pos, bool visible);

    /// Measures every visible item once (post-order), then solves for width and height (0 asks for
    /// the first top-level item's natural length on that axis) and places every visible item
    /// (pre-order). Returns the placed (width, height) of the first top-level item, or (0, 0) when
    /// there is none or it is invisible.
    /// Raises std::logic_error("Right align item before other item.") when an item aligned to the far
    /// edge of a stack is followed by one that is not; items already laid out keep their new place
    /// records and nothing is placed. Exceptions of the placeables pass through unchanged.
    std::pair<int, int> evaluate(evaluate_options_t options, int width, int height);

    /// The solve of evaluate alone, with the measurements of the last evaluate (zero before the
    /// first); only two-pass placeables measure their height again. Same result and failures.
    std::pair<int, int> adjust(evaluate_options_t options, int width, int height);

    /// The number of items, visible or not.
    std::size_t size() const noexcept;

    /// Read access to the item at pos (which must hold an item of this engine): its attributes as
    /// the solve left them (inherited alignments and set guide masks stored, extents measured) and
    /// its last place record.
    const layout_attributes_t& attributes(const iterator& pos) const;
    const place_data_t& place_data(const iterator& pos) const;
    bool visible(const iterator& pos) const;

    struct QMK_NO_EXPORT implementation_t;

private:
    std::unique_ptr<implementation_t> object_m;
};

} // namespace tolvu
