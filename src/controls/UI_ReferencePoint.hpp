#pragma once

// The reference point control: a square picker of one of nine reference points of a box
// (corners, edge middles, centre), drawn as a 3 x 3 grid of cells joined by a frame line.

#include "qirui/UI_ControlView.hpp"

#include "qircore/UString.hpp"

#include <array>
#include <cstdint>

namespace qirmirtkiv::controls {

/// A primary press on a cell selects it and sends the value-changed message (also when it was
/// selected already); SetSelectedIndex notifies nobody. Cells are numbered row by row: 0 top
/// left, 1 top middle, 2 top right, 3 middle left, 4 centre, 5 middle right, 6 bottom left, 7
/// bottom middle, 8 bottom right. Draws with the reference-point skin of its skin set when there
/// is one, else with its own colours.
class UI_ReferencePoint : public qirui::ui::UI_ControlView {
public:
    /// The control is the square of side Side(width, height) at (0, 0); `tooltip` is set with
    /// width 400.
    UI_ReferencePoint(std::int32_t width, std::int32_t height, const qircore::UString& tooltip);
    ~UI_ReferencePoint() override;

    /// The smaller of width and height, cut down to a multiple of 8, at least 16.
    static std::int32_t Side(std::int32_t width, std::int32_t height) noexcept;

    /// Any value is kept; one outside 0..8 marks no cell. Invalidates.
    void SetSelectedIndex(std::int32_t index);
    std::int32_t GetSelectedIndex() const noexcept { return mSelectedIndex; }

    std::int32_t GetSide() const noexcept { return mSide; }
    /// Cell `index` (0..8) as (x, y, width, height) in local coordinates.
    const qirui::ui::RectT<std::int32_t>& GetCell(std::size_t index) const { return mCells.at(index); }
    /// The frame through the centres of the outer cells.
    qirui::ui::RectT<std::int32_t> GetFrame() const noexcept;
    const qircore::UString& GetToolTipText() const noexcept { return mToolTip; }

    /// In order: the frame stroked, the nine cells filled and stroked, the selected cell filled
    /// and stroked; nothing else.
    void UI_Draw(qirui::pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;
    /// Recomputes the cells from the side (which never changes after construction).
    void UI_SizeChanged(const qirui::ui::RectT<float>& rect) override;

private:
    std::int32_t mWidth;
    std::int32_t mHeight;
    std::int32_t mSide;
    std::int32_t mSelectedIndex = -1;
    qircore::UString mToolTip;
    std::array<qirui::ui::RectT<std::int32_t>, 9> mCells{};
};

} // namespace qirmirtkiv::controls
