#pragma once

// A control that arranges parts of its own (a row or a column of child controls).

#include "qirui/UI_ControlView.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace qirui::ui {

/// A control node that lays out its parts itself: its shown children, in child order, in a row
/// (placement 2, the layout records' numbering) or a column (1), kSpacing pixels apart, each
/// centred across the stacking direction at its measured size (rounded down; never above the
/// composite's edge); overlay (3) puts every part centred over the whole composite. A hidden
/// child takes no place.
///
/// Each part is measured through its own layout protocol (UI_Node::measure) and placed through
/// it (UI_Node::place) in the composite's coordinates. Along the stacking direction a part keeps
/// its measured length unless its alignment says otherwise: when the composite is placed longer
/// than its parts need, the extra length goes to the fill parts (shared equally, the remainder
/// to the last); without a fill part, every part from the first end-aligned one on moves by the
/// extra length to the far end. A composite placed shorter than its parts need gives every part
/// its measured length (the last ones reach past its edge).
class UI_Composite : public UI_ControlView {
public:
    /// How a part takes the extra length of the stacking direction.
    enum PartAlignment : std::int32_t {
        kPartAlignStart = 0, ///< its measured length, after the parts before it
        kPartAlignEnd = 1,   ///< pushed to the far end together with the parts after it
        kPartAlignFill = 2,  ///< stretched by a share of the extra length
    };

    /// The gap between two shown parts.
    static constexpr std::int32_t kSpacing = 4;

    explicit UI_Composite(std::uint32_t placement = 2);
    ~UI_Composite() override;

    std::uint32_t GetPlacement() const noexcept { return mPlacement; }

    /// Appends `part` as the last child, hence the last part, with `alignment`; a child appended
    /// otherwise is a part aligned at the start.
    void AddPart(UI_Node* part, PartAlignment alignment = kPartAlignStart);
    /// kPartAlignStart for a node that is no part.
    PartAlignment GetPartAlignment(const UI_Node* part) const noexcept;
    void SetPartAlignment(const UI_Node* part, PartAlignment alignment);
    /// Shows or hides `part` (a hidden part takes no place) and invalidates.
    void SetPartVisible(UI_Node* part, bool visible);

    /// Along the stacking direction the measured lengths of the shown parts and the gaps
    /// between them, across it the longest part (overlay: the longest on both axes); the guides
    /// of every shown part, moved to the composite's coordinates at that natural layout.
    void measure(tolvu::extents_t& extents) override;
    /// Places the composite as any node, then its parts for its placed size.
    void place(const tolvu::place_data_t& placed) override;

protected:
    /// A removed child forgets its alignment.
    void ChildRemoved(UI_Node* child) override;

private:
    struct Measured {
        UI_Node* node;
        PartAlignment alignment;
        tolvu::extents_t extents;
    };

    std::vector<Measured> MeasureParts() const;

    std::uint32_t mPlacement;
    // The alignments other than kPartAlignStart, by child.
    std::vector<std::pair<const UI_Node*, PartAlignment>> mAlignments;
};

} // namespace qirui::ui
