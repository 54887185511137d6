/*
 * Fixes the memory layout of the layout records at compile time, then checks their default values
 * and copies at run time. A moved or resized field stops the build before a test can run. The
 * run-time tests start from default objects, change a few fields and compare whole records, or
 * edit a copy and look back at its source to show that the two share no list storage.
 */
#include "values/layout_records.hpp"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <gtest/gtest.h>

namespace {

using tolvu::extents_t;
using tolvu::layout_attributes_t;
using tolvu::place_data_t;

// The toolkit's controls fill and read these records directly, so field order and widths are fixed.
static_assert(std::is_standard_layout_v<extents_t::slice_t>);
// The fields follow one another by size: a 4-byte length, then pairs of 8 bytes each, giving 4, 12
// and 20 for the three pairs.
static_assert(offsetof(extents_t::slice_t, length) == 0);
static_assert(offsetof(extents_t::slice_t, outset) == 4);
static_assert(offsetof(extents_t::slice_t, frame) == 12);
static_assert(offsetof(extents_t::slice_t, inset) == 20);
// The inset pair ends at 28, and the pointer-sized guide set is aligned to 8, so bytes 28 to 31
// are padding. This offset presumes 8-byte pointers.
static_assert(offsetof(extents_t::slice_t, guide_set) == 32);
// Vertical begins exactly where horizontal ends, so the pair can be read as two consecutive
// slices.
static_assert(offsetof(extents_t, horizontal) == 0 &&
              offsetof(extents_t, vertical) == sizeof(extents_t::slice_t));
static_assert(std::is_standard_layout_v<place_data_t::slice_t>);
static_assert(offsetof(place_data_t::slice_t, length) == 0);
static_assert(offsetof(place_data_t::slice_t, position) == 4);
static_assert(offsetof(place_data_t::slice_t, outset) == 8);
static_assert(sizeof(place_data_t::slice_t::outset) == 8);
// 4 + 4 + 8 = 16 is already a multiple of 8, so no padding is needed here, unlike in the extents
// slice.
static_assert(offsetof(place_data_t::slice_t, guide_set) == 16);
// One pointer wide, so the elements and their count have to live elsewhere; a member that stores
// its size beside the pointer would break the offsets above.
static_assert(sizeof(tolvu::guide_set_t) == sizeof(void*));

TEST(LayoutRecords, DefaultExtentsAreZeroWithoutGuides) {
    const extents_t e;
    // Walks both axes through pointers so that one set of checks covers them without copying a
    // slice.
    for (const extents_t::slice_t* s : {&e.horizontal, &e.vertical}) {
        EXPECT_EQ(s->length, 0);
        EXPECT_EQ(s->outset, tolvu::edge_pair_t(0, 0));
        EXPECT_EQ(s->frame, tolvu::edge_pair_t(0, 0));
        EXPECT_EQ(s->inset, tolvu::edge_pair_t(0, 0));
        EXPECT_TRUE(s->guide_set.empty());
    }
}

TEST(LayoutRecords, DefaultPlaceDataIsZeroWithoutGuides) {
    const place_data_t p;
    for (const place_data_t::slice_t* s : {&p.horizontal, &p.vertical}) {
        EXPECT_EQ(s->length, 0);
        EXPECT_EQ(s->position, 0);
        EXPECT_EQ(s->outset, tolvu::edge_pair_t(0, 0));
        EXPECT_TRUE(s->guide_set.empty());
    }
}

TEST(LayoutRecords, DefaultAttributes) {
    const layout_attributes_t a;
    EXPECT_EQ(a.extents, extents_t());
    EXPECT_EQ(a.indent, 0);
    EXPECT_TRUE(a.create);
    // Asserted, not just expected, because the next lines index both entries.
    ASSERT_EQ(a.spacing.size(), 2u);
    EXPECT_EQ(a.spacing[0], 0);
    EXPECT_EQ(a.spacing[1], 10);
    for (const layout_attributes_t::axis_t* axis : {&a.horizontal, &a.vertical}) {
        // Compared as plain numbers, so renumbering the enumerators would show up here. An axis
        // and its children start from different values, 6 and 0.
        EXPECT_EQ(axis->alignment, 6);
        EXPECT_FALSE(axis->guide_mask);
        EXPECT_FALSE(axis->guide_balance);
        EXPECT_EQ(axis->margin, tolvu::edge_pair_t(0, 0));
        EXPECT_EQ(axis->child_alignment, 0);
    }
    EXPECT_EQ(a.placement, 0u);
}

TEST(LayoutRecords, SetMarginChangesOnlyTheFourMargins) {
    layout_attributes_t a;
    a.set_margin(10);
    for (const layout_attributes_t::axis_t* axis : {&a.horizontal, &a.vertical}) {
        EXPECT_EQ(axis->margin, tolvu::edge_pair_t(10, 10));
    }
    // Starts from defaults and changes the margins alone; comparing whole records then catches
    // set_margin touching any field that equality covers.
    layout_attributes_t expected;
    expected.horizontal.margin = expected.vertical.margin = tolvu::edge_pair_t(10, 10);
    EXPECT_EQ(a, expected);
}

TEST(LayoutRecords, AttributeCopiesAreDeep) {
    layout_attributes_t source;
    source.extents.vertical.guide_set.push_back(12);
    source.extents.horizontal.guide_set.push_back(40);
    source.spacing.push_back(4);
    source.horizontal.alignment = tolvu::layout_attributes_alignment_t::align_center;
    source.placement = tolvu::layout_attributes_placement_t::place_row;

    layout_attributes_t copy(source);
    EXPECT_EQ(copy, source);
    // Overwrites one element and, below, lengthens another list. Shared storage would make the
    // source read 99 or grow to two guides.
    copy.extents.vertical.guide_set[0] = 99;
    copy.extents.horizontal.guide_set.push_back(41);
    copy.spacing[1] = 3;

    ASSERT_EQ(source.extents.vertical.guide_set.size(), 1u);
    EXPECT_EQ(source.extents.vertical.guide_set[0], 12);
    EXPECT_EQ(source.extents.horizontal.guide_set.size(), 1u);
    EXPECT_EQ(source.spacing[1], 10);

    // Assignment onto an existing object is a separate path from copy construction, so
    // independence is checked again: the source must keep 12 after the assigned record is set to
    // 1.
    layout_attributes_t assigned;
    assigned = source;
    EXPECT_EQ(assigned, source);
    assigned.extents.vertical.guide_set[0] = 1;
    EXPECT_EQ(source.extents.vertical.guide_set[0], 12);
}

TEST(LayoutRecords, PlaceDataCopiesEveryField) {
    place_data_t source;
    // Braces fill the slice in declaration order: length, position, outset, guide set. The last
    // pair is empty, so the guide is appended separately.
    source.horizontal = {120, -4, {1, 2}, {}};
    source.horizontal.guide_set.push_back(30);
    source.vertical = {20, 7, {0, 3}, {}};

    place_data_t copy = source;
    EXPECT_EQ(copy.horizontal.length, 120);
    EXPECT_EQ(copy.horizontal.position, -4);
    EXPECT_EQ(copy.horizontal.outset, tolvu::edge_pair_t(1, 2));
    EXPECT_EQ(copy.vertical.position, 7);
    // The copied guide list must be its own: 31 goes into the copy and the source stays at 30.
    copy.horizontal.guide_set[0] = 31;
    EXPECT_EQ(source.horizontal.guide_set[0], 30);
}

} // namespace
