#pragma once

// The adapter of the Kiv views "multicolumn_tree", "list_box", "list_control" and "sft_tree": the
// toolkit's multi-column tree used with one column, a read-only tree of labelled values. Its rows are
// fixed when the view is made, from the "items" parameter: each row shows its item's name, its value
// as text and its unit; value, unit, precision and whether the row is hidden follow cells of the
// model sheet. Nothing the user does in the tree reaches a cell.
//
// Rows are numbered in the order they are built (pre-order: an item, its children depth-first, the
// next item); the control holds exactly the shown rows whose ancestors are all shown, each after its
// closest shown earlier sibling, so siblings keep the order of their numbers.

#include <cstdint>
#include <map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "adapters/graphic/UI_KivGraphicAdapter.hpp"
#include "pennet/Font.hpp"
#include "qircore/UString.hpp"
#include "qirui/UI_MultiColumnTree.hpp"
#include "values/any_regular.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

/// One row of the tree.
struct TreeRowRecord {
    bool shown = true;          ///< false while the row's "hide" cell is true
    std::int32_t row_index = 0; ///< the row's number, its key in the adapter's maps
    /// Slot 0 the name; then the value's slot when the item has "value"; then the unit's when it has
    /// "unit".
    std::vector<qircore::UString> cell_texts;
    std::int32_t precision = 2;  ///< decimal places of a number value, 0 to 8
    std::int32_t unit_slot = -1; ///< the unit's slot, -1 without "unit"
};

class UI_KivMultiColumnTreeAdapter : public UI_KivGraphicAdapter<qirui::ui::UI_MultiColumnTree> {
public:
    /// The largest precision a row takes.
    static constexpr std::int32_t kMaximumPrecision = 8;

    /*
        The control is "width" by "height" (default 420 by 640) until placed, one column, its border
        shown unless "show_border" is false. "true_string" and "false_string" (localized once) show
        the bool values. "items" is an array of item dictionaries: "name" (a string, localized), and
        the names of model cells under "value", "unit", "precision" and "hide", and "children" (an
        array of items); without "items" the tree stays empty. Errors of an item leave the view
        unbuilt: bad_cast for a name that is no string, a cell key that is no name or a child that is
        no dictionary, "Attempt to monitor nonexistent cell: " for a cell the model sheet lacks. The
        label is "label", else "name"; "set_default_focus" applies; the control is registered under
        the identifier.
    */
    UI_KivMultiColumnTreeAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                 const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivMultiColumnTreeAdapter() override;

    /// The view of "bind": takes a number and shows nothing of it.
    void display(double) {}
    void monitor(const tolvu::typed_setter_t<double>& setter) { setter_m = setter; }
    void enable(bool) {}
    /// The control's current rectangle, rounded up, with the baseline and the label column.
    void measure(tolvu::extents_t& extents);

    // The rows.

    /// Appends the rows of `item` (a row, then those of its children) under the row `parent` (-1
    /// for the top level), binding their cells.
    void BuildItemRows(const tolvu::dictionary_t& item, const FactoryToken& token, std::int32_t parent);
    /// Puts the shown row `row` and its shown descendants into the control, each after its closest
    /// shown earlier sibling; a negative `row` stands for the top level (every row of that parent).
    void ShowRow(std::int32_t row);
    /// Takes `row` and its descendants out of the maps of rows in the control (not the control).
    void ForgetRow(std::int32_t row);
    /// Each non-empty text of the record followed by one space.
    qircore::UString GetRowText(const TreeRowRecord& record) const;
    /// The column as wide as the widest row in the control (the column width set to 0 first).
    void UpdateColumnWidth();
    /// Widens the column for `row` when it is in the control and needs more; true when it did.
    bool GrowColumnWidth(std::int32_t row);

    // The row views.

    /// A bool as the on or off text, a number with the row's precision, a string localized; any
    /// other value leaves the text as it was.
    void SetRowValue(std::int32_t row, const tolvu::any_regular_t& value);
    /// A string, localized, into the row's unit slot; any other value, or a row without one, leaves
    /// it as it was.
    void SetRowUnit(std::int32_t row, const tolvu::any_regular_t& value);
    /// Clamped to 0..kMaximumPrecision; it takes effect with the next value.
    void SetRowPrecision(std::int32_t row, std::int32_t precision);
    /// Hides or shows the row with its subtree; once the tree is built, the control follows.
    void SetRowHidden(std::int32_t row, bool hide);

    // The control's callbacks.

    /// Draws the row's text in the cell, when it has one.
    void DrawCellOfRow(qirui::pennet::Pennet* drawing, qirui::ui::UI_MultiColumnTreeRow& row,
                       std::int32_t column, qirui::ui::RectT<float> rect);
    /// The row's text, whatever the column; empty for a row that is not one of the tree's.
    qircore::UString RequestDataForCellOfRow(qirui::ui::UI_MultiColumnTreeRow& row, std::int32_t column);

    const std::vector<TreeRowRecord>& GetRowRecords() const noexcept { return rows_m; }
    /// The control's row of `row`, or null while it is not in the control.
    qirui::ui::UI_MultiColumnTreeRow* GetControlRow(std::int32_t row) const;
    std::int32_t GetColumnWidth() const noexcept { return column_width_m; }
    float GetCellFontSize() const noexcept { return cell_font_size_m; }
    bool IsBuilt() const noexcept { return built_m; }

private:
    /// The children of `row`, ascending.
    std::vector<std::int32_t> ChildrenOf(std::int32_t row) const;
    bool InControl(std::int32_t row) const { return control_row_of_row_m.count(row) != 0; }
    /// The column width that `row`'s text needs.
    float WidthOfRow(std::int32_t row) const;
    /// Binds the row view `view` (a function of V) of `row` to the cell named under `key` of `item`.
    template <typename V, typename F>
    void BindRowView(const tolvu::dictionary_t& item, tolvu::name_t key, const FactoryToken& token, F view);

    tolvu::typed_setter_t<double> setter_m;
    std::int32_t column_width_m = 0;
    boost::intrusive_ptr<qirui::pennet::FontInterface> cell_font_m;
    float cell_font_size_m;
    std::map<std::int32_t, std::int32_t> parent_of_row_m;
    std::vector<TreeRowRecord> rows_m;
    std::map<const qirui::ui::UI_MultiColumnTreeRow*, std::int32_t> row_of_control_row_m;
    std::map<std::int32_t, boost::intrusive_ptr<qirui::ui::UI_MultiColumnTreeRow>> control_row_of_row_m;
    bool built_m = false;
    qircore::UString on_text_m;
    qircore::UString off_text_m;
    /// The callbacks the control holds; emptied when the adapter goes, since the control may stay.
    qirui::ui::UI_MultiColumnTree::DrawCellOfRowCallback draw_cell_m;
    qirui::ui::UI_MultiColumnTree::RequestDataForCellOfRowCallback request_data_m;
};

} // namespace qirmirtkiv
