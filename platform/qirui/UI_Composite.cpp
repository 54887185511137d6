/*
 * Turns the lengths of a node's shown children into positions, first as a natural size with
 * guides, then as final rectangles for the size given. Both passes measure the children afresh
 * through MeasureParts and cache nothing between them, so a part that has changed or been hidden
 * counts at once. Each pass picks the axes as "along" and "across" once, which lets a row and a
 * column share the same arithmetic, with overlay as the unstacked case. The alignment list is the
 * state that has to follow the child list, so adding, realigning and removing a part all go
 * through it.
 */
#include "qirui/UI_Composite.hpp"

#include <algorithm>

namespace qirui::ui {

namespace {

using Slice = tolvu::extents_t::slice_t;
using Placed = tolvu::place_data_t::slice_t;

// The guides of `from`, moved by `offset`, appended to `to`.
void AddGuides(tolvu::guide_set_t& to, const tolvu::guide_set_t& from, std::int32_t offset) {
    // A guide counts from its part's own start: guide 12 of a part at 54 becomes 66.
    for (const std::int32_t guide : from) to.push_back(guide + offset);
}

// A part's position across the stacking direction: centred, rounded down, never before 0.
std::int32_t Centred(std::int32_t available, std::int32_t length) {
    // 21 available for 10 gives 5, the odd pixel falling after the part; 10 available for 21 gives
    // -5, raised to 0, so the part overhangs at the far end only.
    return std::max(0, (available - length) / 2);
}

} // namespace

UI_Composite::UI_Composite(std::uint32_t placement) : mPlacement(placement) {}

UI_Composite::~UI_Composite() = default;

void UI_Composite::AddPart(UI_Node* part, PartAlignment alignment) {
    if (!part) return;
    // The child has to be in before its alignment is set, since SetPartAlignment ignores nodes
    // that are not children.
    ChildPushBack(part);
    SetPartAlignment(part, alignment);
}

UI_Composite::PartAlignment UI_Composite::GetPartAlignment(const UI_Node* part) const noexcept {
    for (const auto& [node, alignment] : mAlignments)
        if (node == part) return alignment;
    return kPartAlignStart;
}

void UI_Composite::SetPartAlignment(const UI_Node* part, PartAlignment alignment) {
    if (!part || GetChildIndex(part) < 0) return;
    // Dropping the old entry first keeps at most one per part; going back to the start alignment
    // then needs no entry at all.
    std::erase_if(mAlignments, [part](const auto& entry) { return entry.first == part; });
    if (alignment != kPartAlignStart) mAlignments.emplace_back(part, alignment);
    UI_Invalidate();
}

void UI_Composite::SetPartVisible(UI_Node* part, bool visible) {
    if (!part || GetChildIndex(part) < 0) return;
    part->UI_Show(visible);
    UI_Invalidate();
}

void UI_Composite::ChildRemoved(UI_Node* child) {
    // Entries are matched by address, so one left behind could pass its alignment on to a later
    // child at the same address.
    std::erase_if(mAlignments, [child](const auto& entry) { return entry.first == child; });
}

std::vector<UI_Composite::Measured> UI_Composite::MeasureParts() const {
    std::vector<Measured> parts;
    for (const auto& child : GetChildren()) {
        if (!child->UI_IsShown()) continue;
        Measured part{child.get(), GetPartAlignment(child.get()), {}};
        child->measure(part.extents);
        parts.push_back(std::move(part));
    }
    return parts;
}

void UI_Composite::measure(tolvu::extents_t& extents) {
    const std::vector<Measured> parts = MeasureParts();
    const bool column = mPlacement == tolvu::layout_attributes_placement_t::place_column;
    const bool stacked = column || mPlacement == tolvu::layout_attributes_placement_t::place_row;
    // Starts from fresh extents because the lengths are accumulated and the guides appended below.
    extents = tolvu::extents_t();
    Slice& along = column ? extents.vertical : extents.horizontal;
    Slice& across = column ? extents.horizontal : extents.vertical;
    for (const Measured& part : parts) {
        const Slice& a = column ? part.extents.vertical : part.extents.horizontal;
        const Slice& c = column ? part.extents.horizontal : part.extents.vertical;
        along.length = stacked ? along.length + a.length : std::max(along.length, a.length);
        across.length = std::max(across.length, c.length);
    }
    // A row of 30, 50 and 20 measures 100 plus two gaps of 4, so 108. The empty test keeps a
    // composite without shown parts from counting minus one gap.
    if (stacked && !parts.empty()) along.length += kSpacing * static_cast<std::int32_t>(parts.size() - 1);
    std::int32_t position = 0;
    // A second pass, because centring a part's guides needs the final lengths of both axes.
    for (const Measured& part : parts) {
        const Slice& a = column ? part.extents.vertical : part.extents.horizontal;
        const Slice& c = column ? part.extents.horizontal : part.extents.vertical;
        AddGuides(along.guide_set, a.guide_set, stacked ? position : Centred(along.length, a.length));
        AddGuides(across.guide_set, c.guide_set, Centred(across.length, c.length));
        position += a.length + kSpacing;
    }
}

void UI_Composite::place(const tolvu::place_data_t& placed) {
    UI_Node::place(placed);
    const std::vector<Measured> parts = MeasureParts();
    const bool column = mPlacement == tolvu::layout_attributes_placement_t::place_column;
    const bool stacked = column || mPlacement == tolvu::layout_attributes_placement_t::place_row;
    const std::int32_t alongLength = column ? placed.vertical.length : placed.horizontal.length;
    const std::int32_t acrossLength = column ? placed.horizontal.length : placed.vertical.length;

    // The lengths along the stacking direction, with the extra length handed out.
    std::vector<std::int32_t> lengths;
    std::int32_t natural = 0;
    std::int32_t fills = 0;
    for (const Measured& part : parts) {
        lengths.push_back((column ? part.extents.vertical : part.extents.horizontal).length);
        natural += lengths.back();
        if (part.alignment == kPartAlignFill) ++fills;
    }
    if (!parts.empty()) natural += kSpacing * static_cast<std::int32_t>(parts.size() - 1);
    // Clamped at 0, so a composite that is too short leaves the measured lengths alone; overlay
    // hands out nothing. The row measuring 108, placed at 120, has 12 extra.
    const std::int32_t extra = stacked ? std::max(0, alongLength - natural) : 0;
    // One past the last part, which means that no part is shifted.
    std::int32_t shiftFrom = static_cast<std::int32_t>(parts.size());
    if (extra > 0 && fills > 0) {
        std::int32_t left = extra;
        std::int32_t seen = 0;
        for (std::size_t i = 0; i != parts.size(); ++i) {
            if (parts[i].alignment != kPartAlignFill) continue;
            // The last fill part takes what is left, so no pixel is lost to the division: 11 extra
            // over three fill parts gives 3, 3 and 5.
            const std::int32_t share = ++seen == fills ? left : extra / fills;
            lengths[i] += share;
            left -= share;
        }
    } else if (extra > 0) {
        // The first end-aligned part decides; those after it move along whatever their own
        // alignment.
        for (std::size_t i = 0; i != parts.size(); ++i)
            if (parts[i].alignment == kPartAlignEnd) {
                shiftFrom = static_cast<std::int32_t>(i);
                break;
            }
    }

    std::int32_t position = 0;
    for (std::size_t i = 0; i != parts.size(); ++i) {
        const Measured& part = parts[i];
        const std::int32_t across = (column ? part.extents.horizontal : part.extents.vertical).length;
        Placed a, c;
        a.length = lengths[i];
        // The extra is added per part and not to the running position, so it counts once. With
        // lengths 30, 50, 20, the second end-aligned and 12 extra, the positions are 0, 46 and
        // 100, and the last part ends at 120.
        a.position = stacked ? position + (static_cast<std::int32_t>(i) >= shiftFrom ? extra : 0)
                             : Centred(alongLength, lengths[i]);
        c.length = across;
        c.position = Centred(acrossLength, across);
        tolvu::place_data_t where;
        (column ? where.vertical : where.horizontal) = a;
        (column ? where.horizontal : where.vertical) = c;
        part.node->place(where);
        position += lengths[i] + kSpacing;
    }
}

} // namespace qirui::ui
