/*
 * Keeps a hierarchy of counted rows, flattens it into a list of displayed rows, and serves
 * drawing, hit testing and input from that list. Inserting and removing rows changes mTopRows and
 * the child lists; Layout then rebuilds mDisplayed, which the index-based rectangle helpers read,
 * so an edit needs a layout before it shows. Detach cuts the link from a removed row back to the
 * tree, so that a row held elsewhere can outlive it. Mouse and keyboard input ends in
 * SetRowExpanded or UserSelects, and UserSelects adds the change message that a direct SelectRow
 * call does not send.
 */
#include "qirui/UI_MultiColumnTree.hpp"

#include "qirui/UI_ControlParts.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qirui::ui {

namespace {

// A collapsed row is listed but its subtree is not: with A expanded over B and C, C collapsed over
// D, and a second top row E, the result is A, B, C, E.
void AppendDisplayed(std::vector<UI_MultiColumnTree::RowP>& out,
                     const std::vector<UI_MultiColumnTree::RowP>& rows) {
    for (const auto& row : rows) {
        out.push_back(row);
        if (row->IsExpanded()) AppendDisplayed(out, row->GetChildRows());
    }
}

// Counts through collapsed rows too: two top rows, one of them with three childless rows, give 2 +
// 3 = 5.
std::size_t CountSubtree(const std::vector<UI_MultiColumnTree::RowP>& rows) {
    std::size_t count = rows.size();
    for (const auto& row : rows) count += CountSubtree(row->GetChildRows());
    return count;
}

} // namespace

// UI_MultiColumnTreeRow --------------------------------------------------------------------------

UI_MultiColumnTreeRow::~UI_MultiColumnTreeRow() {
    // A child row someone else still holds outlives its parent: it must not point to it.
    for (const auto& child : mChildren) child->mParent = nullptr;
}

std::int32_t UI_MultiColumnTreeRow::GetDepth() const noexcept {
    std::int32_t depth = 0;
    for (const UI_MultiColumnTreeRow* p = mParent; p; p = p->mParent) ++depth;
    return depth;
}

// UI_MultiColumnTree -----------------------------------------------------------------------------

UI_MultiColumnTree::UI_MultiColumnTree(std::int32_t columns, float rowHeight)
    : mColumnWidths(static_cast<std::size_t>(std::max(1, columns)), kDefaultColumnWidth),
      mRowHeight(rowHeight > 0 ? rowHeight : GetDefaultRowHeight()) {
    // Needed for the arrow keys: UI_DoKeyboardEvent handles a key when the tree itself is the
    // target.
    SetWantsKeyboardFocus(true);
}

UI_MultiColumnTree::~UI_MultiColumnTree() {
    // Rows may be held elsewhere after the tree is gone; Detach clears their mTree so that GetTree
    // gives null instead of a dead pointer.
    for (const auto& row : mTopRows) Detach(*row);
}

void UI_MultiColumnTree::SetShowBorder(bool show) {
    UI_ChangeProperty(*this, mBorder, show);
}

void UI_MultiColumnTree::SetColumnWidth(std::int32_t column, float width) {
    if (column < 0 || column >= GetColumnCount()) return;
    // Testing for a positive width sends NaN to 0 as well, since every comparison with NaN is
    // false.
    UI_ChangeProperty(*this, mColumnWidths[static_cast<std::size_t>(column)], width > 0 ? width : 0.0f);
}

float UI_MultiColumnTree::GetColumnWidth(std::int32_t column) const noexcept {
    return column >= 0 && column < GetColumnCount() ? mColumnWidths[static_cast<std::size_t>(column)] : 0;
}

float UI_MultiColumnTree::GetRowHierarchyIndent(const UI_MultiColumnTreeRow& row) const noexcept {
    // A top row gives 16 and a row at depth 2 gives 48; the extra step leaves room for the
    // triangle.
    return kIndentStep * static_cast<float>(row.GetDepth() + 1);
}

// Rows ---------------------------------------------------------------------------------------------

UI_MultiColumnTree::RowP UI_MultiColumnTree::CreateAndInsertRow(UI_MultiColumnTreeRow* parent,
                                                                UI_MultiColumnTreeRow* after, bool expanded,
                                                                bool selected, bool selectable) {
    // Both argument checks come before any change, so a throw leaves the tree as it was.
    if (parent && parent->mTree != this)
        throw std::invalid_argument(
            "qirui: UI_MultiColumnTree::CreateAndInsertRow under a row of another tree");
    std::vector<RowP>& siblings = parent ? parent->mChildren : mTopRows;
    auto at = siblings.begin();
    if (after) {
        at = std::find(siblings.begin(), siblings.end(), after);
        if (at == siblings.end())
            throw std::invalid_argument(
                "qirui: UI_MultiColumnTree::CreateAndInsertRow after a row that is no sibling");
        // Insertion goes before the iterator, so it must move past `after`. With a null `after` it
        // stays at the beginning; to append, pass the last sibling.
        ++at;
    }
    const RowP row(new UI_MultiColumnTreeRow(this, parent, expanded, selectable));
    siblings.insert(at, row);
    // Works before any layout, because selection depends on mTree and mSelectable and not on
    // mDisplayed. SelectRow ignores the row when it is not selectable.
    if (selected) SelectRow(row.get());
    UI_Invalidate();
    return row;
}

void UI_MultiColumnTree::LayoutAfterInsertRow(UI_MultiColumnTreeRow*, bool) {
    Layout();
}

void UI_MultiColumnTree::RemoveChildRows(UI_MultiColumnTreeRow& row, bool layoutNow) {
    if (row.mTree != this) return;
    // The local vector keeps the children alive while they are detached, even if the tree held the
    // last references to them.
    const std::vector<RowP> children = std::move(row.mChildren);
    row.mChildren.clear();
    for (const auto& child : children) {
        // The link to the parent is cut for the direct children alone; deeper rows keep theirs, so
        // each removed subtree stays whole.
        child->mParent = nullptr;
        Detach(*child);
    }
    if (layoutNow) Layout();
}

bool UI_MultiColumnTree::RemoveRow(UI_MultiColumnTreeRow& row, bool layoutNow, bool invalidate) {
    if (row.mTree != this) return false;
    // Erasing the row from its siblings may drop the last other reference; this one keeps `row`
    // valid until the function returns.
    const RowP keep(&row);
    std::vector<RowP>& siblings = row.mParent ? row.mParent->mChildren : mTopRows;
    // The search finds the row because a row whose mTree is this tree stands in its parent's list,
    // or in mTopRows when it has no parent.
    siblings.erase(std::find(siblings.begin(), siblings.end(), keep));
    row.mParent = nullptr;
    Detach(row);
    if (layoutNow) Layout();
    if (invalidate) UI_Invalidate();
    return true;
}

void UI_MultiColumnTree::LayoutAfterRemoveRow() {
    Layout();
}

std::size_t UI_MultiColumnTree::CountRows() const noexcept {
    return CountSubtree(mTopRows);
}

// Clears mTree through the whole subtree and drops the selection if it lies inside. It leaves
// mParent and mDisplayed alone: callers cut the top link themselves, and the next Layout drops the
// rows from the list. The caller must hold a reference to `row`, as resetting mSelected gives one
// up.
void UI_MultiColumnTree::Detach(UI_MultiColumnTreeRow& row) {
    row.mTree = nullptr;
    if (mSelected.get() == &row) mSelected.reset();
    for (const auto& child : row.mChildren) Detach(*child);
}

void UI_MultiColumnTree::Layout() {
    std::vector<RowP> displayed;
    AppendDisplayed(displayed, mTopRows);
    // The new list is complete before it replaces the old one, whose references are released at
    // the end of the function, when mDisplayed is already up to date.
    mDisplayed.swap(displayed);
    UI_Invalidate();
}

// Expansion and selection ---------------------------------------------------------------------------

void UI_MultiColumnTree::SetRowExpanded(UI_MultiColumnTreeRow& row, bool expanded) {
    if (row.mTree != this || row.mExpanded == expanded) return;
    row.mExpanded = expanded;
    Layout();
}

void UI_MultiColumnTree::SelectRow(UI_MultiColumnTreeRow* row) {
    // Null passes this test on purpose and clears the selection below.
    if (row && (row->mTree != this || !row->mSelectable)) return;
    if (mSelected.get() == row) return;
    mSelected = row;
    UI_Invalidate();
}

// The path for user input. Null is ignored here, unlike in SelectRow, so the left key can pass the
// missing parent of a top row; selecting the same row again sends no message.
void UI_MultiColumnTree::UserSelects(UI_MultiColumnTreeRow* row) {
    if (!row || row == mSelected.get() || !row->mSelectable) return;
    SelectRow(row);
    SendValueChangedMessage();
}

// The displayed rows ---------------------------------------------------------------------------------

std::int32_t UI_MultiColumnTree::DisplayedIndex(const UI_MultiColumnTreeRow& row) const noexcept {
    // Compares addresses in a linear search, so the cost grows with the number of displayed rows.
    for (std::size_t i = 0; i < mDisplayed.size(); ++i)
        if (mDisplayed[i].get() == &row) return static_cast<std::int32_t>(i);
    return -1;
}

RectT<float> UI_MultiColumnTree::RowRectAt(std::size_t index) const {
    const RectT<float> r = UI_GetLocalRectF(false);
    const float inside = Inside();
    // With the border shown and rows 20 high, index 2 starts at y = 1 + 2 x 20 = 41. The width
    // loses the border on both sides and stops at 0 in a very narrow tree.
    return {inside, inside + static_cast<float>(index) * mRowHeight, std::max(0.0f, r.width - 2 * inside),
            mRowHeight};
}

RectT<float> UI_MultiColumnTree::CellRectAt(std::size_t index, std::int32_t column) const {
    if (column < 0 || column >= GetColumnCount()) return {};
    const RectT<float> r = RowRectAt(index);
    float left = r.x;
    for (std::int32_t c = 0; c < column; ++c) left += mColumnWidths[static_cast<std::size_t>(c)];
    const float width = mColumnWidths[static_cast<std::size_t>(column)];
    if (column > 0) return {left, r.y, width, r.height};
    // The indent takes its space from the first column and does not push the others. In a bordered
    // tree with columns 100 wide, a top row's first cell starts at 1 + 16 = 17 and is 84 wide, and
    // the second starts at 101. The minimum keeps the width from going negative: a column 10 wide
    // with an indent of 48 gives width 0.
    const float indent = std::min(width, GetRowHierarchyIndent(*mDisplayed[index]));
    return {left + indent, r.y, width - indent, r.height};
}

RectT<float> UI_MultiColumnTree::DisclosureRectAt(std::size_t index) const {
    const UI_MultiColumnTreeRow& row = *mDisplayed[index];
    if (row.mChildren.empty()) return {};
    const RectT<float> r = RowRectAt(index);
    // The triangle fills the last indent step: at depth 1 the indent is 32, so it starts 16 from
    // the row's left edge, right before the cell.
    return {r.x + GetRowHierarchyIndent(row) - kIndentStep, r.y, kIndentStep, r.height};
}

RectT<float> UI_MultiColumnTree::GetRowRect(const UI_MultiColumnTreeRow& row) const {
    const std::int32_t index = DisplayedIndex(row);
    return index < 0 ? RectT<float>{} : RowRectAt(static_cast<std::size_t>(index));
}

RectT<float> UI_MultiColumnTree::GetCellRect(const UI_MultiColumnTreeRow& row, std::int32_t column) const {
    const std::int32_t index = DisplayedIndex(row);
    return index < 0 ? RectT<float>{} : CellRectAt(static_cast<std::size_t>(index), column);
}

RectT<float> UI_MultiColumnTree::GetDisclosureRect(const UI_MultiColumnTreeRow& row) const {
    const std::int32_t index = DisplayedIndex(row);
    return index < 0 ? RectT<float>{} : DisclosureRectAt(static_cast<std::size_t>(index));
}

std::int32_t UI_MultiColumnTree::DisplayedIndexAt(const PointT<float>& point) const {
    const RectT<float> r = UI_GetLocalRectF(false);
    const float inside = Inside();
    if (point.x < inside || point.x >= r.width - inside || point.y < inside) return -1;
    // With a border and rows 20 high, y = 41 gives 40 / 20 = 2. The bound is checked as a double,
    // before the cast, so a huge coordinate cannot overflow the integer, and NaN fails the
    // comparison and gives -1.
    const double index = std::floor((point.y - inside) / mRowHeight);
    return index < static_cast<double>(mDisplayed.size()) ? static_cast<std::int32_t>(index) : -1;
}

UI_MultiColumnTreeRow* UI_MultiColumnTree::GetRowAt(const PointT<float>& point) const {
    const std::int32_t index = DisplayedIndexAt(point);
    return index < 0 ? nullptr : mDisplayed[static_cast<std::size_t>(index)].get();
}

// Cells --------------------------------------------------------------------------------------------

void UI_MultiColumnTree::SetDrawCellOfRowCallback(const DrawCellOfRowCallback& callback) {
    mDrawCell = callback;
    UI_Invalidate();
}

void UI_MultiColumnTree::SetRequestDataForCellOfRowCallback(const RequestDataForCellOfRowCallback& callback) {
    mRequestData = callback;
    UI_Invalidate();
}

UString UI_MultiColumnTree::RequestDataForCellOfRow(UI_MultiColumnTreeRow& row, std::int32_t column) const {
    // Either the shared pointer or the function inside it may be empty; calling an empty
    // boost::function would throw.
    if (!mRequestData || mRequestData->empty()) return {};
    return (*mRequestData)(row, column);
}

void UI_MultiColumnTree::DrawCellString(pennet::Pennet* drawing, const RectT<float>& rect,
                                        const UString& text, const pennet::ColorRGBA& color, float size,
                                        float inset, const UString& fontName, const UString& styleName,
                                        pennet::TextAlignment alignment, pennet::TextTruncation truncation) {
    if (!drawing || text.empty()) return;
    const pennet::FontP font = UI_MakeFont(drawing->GetSupplier(), fontName, styleName, size);
    // The inset comes off the left side alone, and the width stops at 0 when the inset is larger
    // than the cell.
    const RectT<float> inner{rect.x + inset, rect.y, std::max(0.0f, rect.width - inset), rect.height};
    UI_DrawTextLine(*drawing, *font, text, inner, GetFontBaseline(font, inner), alignment, truncation, color);
}

// Paints from back to front: background, then for each row the selection, the triangle and the
// cells, then the border, and last the child nodes through the base class.
void UI_MultiColumnTree::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const RectT<float> r = UI_GetLocalRectF(false);
    surface.FillRect(r, GetColor(skins::core::utilities::GetContentBackgroundColorID()));
    const pennet::ColorRGBA ink = UI_GetControlTextColor(*this);
    for (std::size_t index = 0; index < mDisplayed.size(); ++index) {
        const RowP& row = mDisplayed[index];
        const RectT<float> rowRect = RowRectAt(index);
        // Rows are in order from top to bottom, so once one starts below the edge the rest do too.
        if (rowRect.y >= r.height) break;
        if (row == mSelected) surface.FillRect(rowRect, GetColor(kControlPressedFaceColorID));
        const RectT<float> t = DisclosureRectAt(index);
        if (t.width > 0) {
            const PointT<float> c{t.x + t.width / 2, t.y + t.height / 2};
            pennet::Path triangle;
            if (row->mExpanded) {
                triangle.MoveTo({c.x - 4, c.y - 2});
                triangle.LineTo({c.x + 4, c.y - 2});
                triangle.LineTo({c.x, c.y + 3});
            } else {
                triangle.MoveTo({c.x - 2, c.y - 4});
                triangle.LineTo({c.x + 3, c.y});
                triangle.LineTo({c.x - 2, c.y + 4});
            }
            triangle.Close();
            surface.FillPath(triangle, pennet::SolidBrush(ink));
        }
        for (std::int32_t column = 0; column < GetColumnCount(); ++column) {
            const RectT<float> cell = CellRectAt(index, column);
            // Skips columns of width 0 and first cells that the indent uses up, so the draw
            // callback never gets an empty cell.
            if (!(cell.width > 0)) continue;
            // The saved state confines the clip to this cell; without the restore below, clips
            // would pile up from cell to cell.
            surface.SaveState();
            pennet::Path clip;
            clip.AddRect(cell);
            surface.ClipToPath(clip);
            if (mDrawCell && !mDrawCell->empty())
                (*mDrawCell)(drawing, *row, column, cell);
            else
                DrawCellString(drawing, cell, RequestDataForCellOfRow(*row, column), ink,
                               GetCellTextFontSize(), GetCellTextLeftInset(), GetFontName(0), UString(),
                               pennet::kTextAlignmentLeft, pennet::kTextTruncationEndEllipsis);
            surface.RestoreState();
        }
    }
    if (mBorder)
        surface.StrokeRect({0.5f, 0.5f, std::max(0.0f, r.width - 1), std::max(0.0f, r.height - 1)},
                           GetColor(kControlFrameColorID), 1);
    UI_ControlView::UI_Draw(drawing);
}

// The user -----------------------------------------------------------------------------------------

bool UI_MultiColumnTree::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    // The change message may lead an owner to release the tree; this reference keeps it alive
    // until the handler returns.
    const boost::intrusive_ptr<UI_Node> keep(this);
    UI_ReportHover(*this, event);
    if (!event.IsAction(kMouseActionDown) || !event.IsButton(kMouseButtonPrimary) || IsDisabled())
        return false;
    UI_GainKeyboardFocus(kFocusReasonMouse);
    const PointT<float>& p = event.GetLocalPoint();
    const std::int32_t index = DisplayedIndexAt(p);
    if (index >= 0) {
        // Held by count because expanding replaces mDisplayed while the row is still in use.
        const RowP row = mDisplayed[static_cast<std::size_t>(index)];
        // A row without child rows has an empty triangle rectangle, so a press there selects the
        // row.
        if (DisclosureRectAt(static_cast<std::size_t>(index)).Contains(p))
            SetRowExpanded(*row, !row->mExpanded);
        else
            UserSelects(row.get());
    }
    return true;
}

bool UI_MultiColumnTree::UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) {
    if (target != this || !event.IsActionKeyDown() || IsDisabled()) return false;
    const boost::intrusive_ptr<UI_Node> keep(this);
    const std::int32_t key = event.GetKeyCode();
    UI_MultiColumnTreeRow* selected = mSelected.get();
    if (key == kKeyUp || key == kKeyDown) {
        const std::int32_t count = static_cast<std::int32_t>(mDisplayed.size());
        const std::int32_t step = key == kKeyDown ? 1 : -1;
        std::int32_t i = selected ? DisplayedIndex(*selected) : -1;
        // With no selection, or one hidden under a collapsed row, the search starts just outside
        // the list: down then tries index 0 first, and up tries count - 1.
        if (i < 0) i = key == kKeyDown ? -1 : count;
        // Steps over rows that cannot be selected and stops at the ends without wrapping; the key
        // counts as handled even if nothing was found.
        for (i += step; i >= 0 && i < count; i += step)
            if (mDisplayed[static_cast<std::size_t>(i)]->mSelectable) {
                UserSelects(mDisplayed[static_cast<std::size_t>(i)].get());
                break;
            }
        return true;
    }
    if (key == kKeyRight && selected) {
        if (!selected->mChildren.empty()) SetRowExpanded(*selected, true);
        return true;
    }
    if (key == kKeyLeft && selected) {
        // A row marked expanded but without child rows has nothing to collapse, so the left key
        // goes on to its parent.
        if (selected->mExpanded && !selected->mChildren.empty())
            SetRowExpanded(*selected, false);
        else
            UserSelects(selected->mParent);
        return true;
    }
    return false;
}

} // namespace qirui::ui
