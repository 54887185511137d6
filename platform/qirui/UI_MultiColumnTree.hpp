#pragma once

// A multi-column tree: rows in a hierarchy, each with a cell per column, shown one under the
// other with the rows of expanded rows below them, indented by their depth. The tree asks its
// owner for what a cell shows, through a request-data callback, or lets the owner draw the cell.

#include "qirui/UI_ControlView.hpp"

#include "pennet/Types.hpp"

#include "qircore/RefCounted.hpp"

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qirui::ui {

class UI_MultiColumnTree;

/// One row of a multi-column tree. Counted; the tree holds its top rows and every row its child
/// rows, in order. A row is known by its address (owners key maps on it). A row taken out of its
/// tree keeps its subtree but belongs to no tree any more.
class UI_MultiColumnTreeRow : public qircore::RefCountedObject {
public:
    ~UI_MultiColumnTreeRow() override;

    /// The tree the row is in; null once removed.
    UI_MultiColumnTree* GetTree() const noexcept { return mTree; }
    /// Null for a top row.
    UI_MultiColumnTreeRow* GetParentRow() const noexcept { return mParent; }
    const std::vector<boost::intrusive_ptr<UI_MultiColumnTreeRow>>& GetChildRows() const noexcept {
        return mChildren;
    }
    /// 0 for a top row.
    std::int32_t GetDepth() const noexcept;
    /// Whether the child rows show below the row.
    bool IsExpanded() const noexcept { return mExpanded; }
    /// A row that is not selectable is never selected.
    bool IsSelectable() const noexcept { return mSelectable; }

private:
    friend class UI_MultiColumnTree;
    UI_MultiColumnTreeRow(UI_MultiColumnTree* tree, UI_MultiColumnTreeRow* parent, bool expanded,
                          bool selectable)
        : mTree(tree), mParent(parent), mExpanded(expanded), mSelectable(selectable) {}

    UI_MultiColumnTree* mTree;
    UI_MultiColumnTreeRow* mParent;
    std::vector<boost::intrusive_ptr<UI_MultiColumnTreeRow>> mChildren;
    bool mExpanded;
    bool mSelectable;
};

/// The tree. Its columns stand side by side from its left edge (inside the border), each as wide
/// as set (kDefaultColumnWidth until then); its displayed rows, each GetRowHeight high, from its
/// top. The displayed rows are the top rows and, below an expanded row, its child rows, in order
/// (pre-order); they are worked out when the tree lays its rows out (LayoutAfterInsertRow,
/// LayoutAfterRemoveRow, a removal that asks for it, an expansion), so rows inserted or removed
/// show only from the next layout. The first column of a row begins at its hierarchy indent: one
/// kIndentStep per level, the last holding the disclosure triangle of a row with child rows
/// (pointing right while the row is collapsed, down while expanded). There is no scrolling: rows
/// below the bottom edge are not drawn.
///
/// A cell is drawn by the draw-cell callback when there is one (given the drawing, the row, the
/// column and the cell's rectangle, clipped to it); otherwise the request-data callback's text
/// for it is drawn with DrawCellString in the theme's text colour and the interface font at
/// GetCellTextFontSize, after GetCellTextLeftInset, shortened with an ellipsis.
///
/// The user: a press of the primary button on a row's disclosure triangle expands or collapses
/// the row; a press elsewhere on a selectable row selects it. With the keyboard focus (wanted by
/// default), the up and down keys select the displayed selectable row above or below, the right
/// key expands the selected row and the left key collapses it (or, when it is collapsed, selects
/// its parent row). A change of the selection by the user sends a UI_ControlChangedMessage;
/// expanding and collapsing lay the rows out again and send nothing. Code that selects, expands,
/// inserts or removes rows notifies nobody.
class UI_MultiColumnTree : public UI_ControlView {
public:
    using RowP = boost::intrusive_ptr<UI_MultiColumnTreeRow>;
    using DrawCellOfRowFunction =
        boost::function<void(pennet::Pennet*, UI_MultiColumnTreeRow&, std::int32_t, RectT<float>)>;
    using DrawCellOfRowCallback = boost::shared_ptr<DrawCellOfRowFunction>;
    using RequestDataForCellOfRowFunction = boost::function<UString(UI_MultiColumnTreeRow&, std::int32_t)>;
    using RequestDataForCellOfRowCallback = boost::shared_ptr<RequestDataForCellOfRowFunction>;

    /// The indent of one level of the hierarchy.
    static constexpr float kIndentStep = 16;
    static constexpr float kDefaultColumnWidth = 100;

    /// The size of cell texts.
    static float GetCellTextFontSize() noexcept { return 11; }
    static float GetDefaultRowHeight() noexcept { return 20; }
    /// Space between a cell's left edge and its text.
    static float GetCellTextLeftInset() noexcept { return 4; }

    /// `columns` below 1 count as 1; a row height that is not positive counts as the default.
    explicit UI_MultiColumnTree(std::int32_t columns = 1, float rowHeight = GetDefaultRowHeight());
    ~UI_MultiColumnTree() override;

    /// Completes the construction; the flags are kept (GetInitFlags). The tree works without it.
    void Init(std::uint32_t flags = 0) noexcept { mInitFlags = flags; }
    std::uint32_t GetInitFlags() const noexcept { return mInitFlags; }

    std::int32_t GetColumnCount() const noexcept { return static_cast<std::int32_t>(mColumnWidths.size()); }
    float GetRowHeight() const noexcept { return mRowHeight; }
    /// A 1-pixel frame around the tree, which the columns and rows stand inside; shown by default.
    void SetShowBorder(bool show);
    bool GetShowBorder() const noexcept { return mBorder; }
    /// A column that does not exist is ignored; a width below 0 (or NaN) counts as 0.
    void SetColumnWidth(std::int32_t column, float width);
    /// 0 for a column that does not exist.
    float GetColumnWidth(std::int32_t column) const noexcept;
    /// Where the first column's cell of `row` begins: kIndentStep x (depth + 1).
    float GetRowHierarchyIndent(const UI_MultiColumnTreeRow& row) const noexcept;

    // Rows -------------------------------------------------------------------------------------

    /// Makes a row under `parent` (null: a top row) right after its sibling `after` (null: before
    /// every sibling), expanded or not, selected (when selectable) or not, selectable or not.
    /// Throws std::invalid_argument when `parent` is not a row of this tree or `after` is not a
    /// child row of `parent`.
    RowP CreateAndInsertRow(UI_MultiColumnTreeRow* parent, UI_MultiColumnTreeRow* after, bool expanded,
                            bool selected, bool selectable);
    /// Lays the rows out. `row` (the row inserted, may be null) and `scrollToRow` are kept for
    /// callers; the stand-in does not scroll.
    void LayoutAfterInsertRow(UI_MultiColumnTreeRow* row, bool scrollToRow);
    /// Takes every child row of `row` (with their subtrees) out of the tree; lays the rows out
    /// when `layoutNow`. Nothing for a row of another tree.
    void RemoveChildRows(UI_MultiColumnTreeRow& row, bool layoutNow);
    /// Takes `row` with its subtree out of the tree; lays the rows out when `layoutNow`, and
    /// invalidates when `invalidate`. False when the row is not in this tree.
    bool RemoveRow(UI_MultiColumnTreeRow& row, bool layoutNow, bool invalidate);
    /// Lays the rows out.
    void LayoutAfterRemoveRow();
    const std::vector<RowP>& GetTopRows() const noexcept { return mTopRows; }
    /// Every row in the tree, displayed or not.
    std::size_t CountRows() const noexcept;

    // Expansion and selection -------------------------------------------------------------------

    /// Expands or collapses `row` and lays the rows out.
    void SetRowExpanded(UI_MultiColumnTreeRow& row, bool expanded);
    /// Selects `row` alone (null: none); a row that is not selectable or not in this tree is
    /// ignored.
    void SelectRow(UI_MultiColumnTreeRow* row);
    UI_MultiColumnTreeRow* GetSelectedRow() const noexcept { return mSelected.get(); }

    // The displayed rows, as of the last layout -----------------------------------------------

    const std::vector<RowP>& GetDisplayedRows() const noexcept { return mDisplayed; }
    /// The rectangle of a displayed row across the columns (own coordinates); empty for a row
    /// that is not displayed.
    RectT<float> GetRowRect(const UI_MultiColumnTreeRow& row) const;
    /// The rectangle of a cell: its column's width, after the hierarchy indent in the first
    /// column; empty for a row that is not displayed or a column that does not exist.
    RectT<float> GetCellRect(const UI_MultiColumnTreeRow& row, std::int32_t column) const;
    /// Where the disclosure triangle of a displayed row with child rows lies; empty otherwise.
    RectT<float> GetDisclosureRect(const UI_MultiColumnTreeRow& row) const;
    /// The displayed row under `point` (own coordinates), or null.
    UI_MultiColumnTreeRow* GetRowAt(const PointT<float>& point) const;

    // What the cells show ----------------------------------------------------------------------

    void SetDrawCellOfRowCallback(const DrawCellOfRowCallback& callback);
    void SetRequestDataForCellOfRowCallback(const RequestDataForCellOfRowCallback& callback);
    /// The request-data callback's text for a cell; empty without a callback.
    UString RequestDataForCellOfRow(UI_MultiColumnTreeRow& row, std::int32_t column) const;
    /// Draws `text` in a cell: in the font `fontName` (style `styleName`, empty for the regular
    /// face) at `size`, in `color`, inside `rect` less `inset` on the left, aligned by `alignment`
    /// with its baseline centred vertically, shortened by `truncation` to the width. Nothing for a
    /// null drawing or an empty text.
    static void DrawCellString(pennet::Pennet* drawing, const RectT<float>& rect, const UString& text,
                               const pennet::ColorRGBA& color, float size, float inset,
                               const UString& fontName, const UString& styleName,
                               pennet::TextAlignment alignment, pennet::TextTruncation truncation);

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;

private:
    void Layout();
    void Detach(UI_MultiColumnTreeRow& row);
    /// The displayed index of `row`, or -1; of the row under `point`, or -1.
    std::int32_t DisplayedIndex(const UI_MultiColumnTreeRow& row) const noexcept;
    std::int32_t DisplayedIndexAt(const PointT<float>& point) const;
    /// The rectangles of the displayed row at `index`.
    RectT<float> RowRectAt(std::size_t index) const;
    RectT<float> CellRectAt(std::size_t index, std::int32_t column) const;
    RectT<float> DisclosureRectAt(std::size_t index) const;
    void UserSelects(UI_MultiColumnTreeRow* row);
    float Inside() const noexcept { return mBorder ? 1.0f : 0.0f; }

    std::vector<float> mColumnWidths;
    float mRowHeight;
    bool mBorder = true;
    std::uint32_t mInitFlags = 0;
    std::vector<RowP> mTopRows;
    std::vector<RowP> mDisplayed;
    RowP mSelected;
    DrawCellOfRowCallback mDrawCell;
    RequestDataForCellOfRowCallback mRequestData;
};

} // namespace qirui::ui
