/*
 * Builds a one-column tree of labelled values from nested item dictionaries and keeps its texts
 * and hidden rows in step with model cells. The constructor first records each item as a numbered
 * row and binds its cells by that number, then inserts the shown rows into the control, sizes the
 * column and installs the drawing callbacks. After that a cell change edits the row's record and
 * invalidates the control, whose callbacks look the record up again and compose its text. Two maps
 * link row numbers and control rows in both directions and have to change together. Hiding a row
 * removes its subtree from the control but keeps the records, so showing it again can rebuild the
 * subtree.
 */
#include "adapters/graphic/UI_KivMultiColumnTreeAdapter.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <boost/make_shared.hpp>

#include "adapters/ParameterKeys.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Types.hpp"
#include "qircore/StringUtilities.hpp"
#include "qirui/Theme.hpp"
#include "values/dictionary.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_MultiColumnTree;
using qirui::ui::UI_MultiColumnTreeRow;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

// The texts of a true and a false value when the view names none.
constexpr const char* kOnText = "$$$/qirmirtkiv/adapters/MCT/OnText=On";
constexpr const char* kOffText = "$$$/qirmirtkiv/adapters/MCT/OffText=Off";

} // namespace

UI_KivMultiColumnTreeAdapter::UI_KivMultiColumnTreeAdapter(name_t name, const dictionary_t& parameters,
                                                           const WidgetNode& parent,
                                                           const FactoryToken& token)
    : UI_KivGraphicAdapter(name, parameters, parent, token,
                           [] {
                               return boost::intrusive_ptr<UI_MultiColumnTree>(
                                   new UI_MultiColumnTree(1, UI_MultiColumnTree::GetDefaultRowHeight()));
                           }),
      cell_font_size_m(UI_MultiColumnTree::GetCellTextFontSize()) {
    size_m = {420, 640};
    ReadSize(parameters);
    UI_MultiColumnTree& control = *control_m;
    control.UI_SetLocalRectF({0, 0, static_cast<float>(size_m.width), static_cast<float>(size_m.height)});
    SetNodeIdentifier();
    // The size is settled before the font is made, because the same size serves for measuring here
    // and for drawing in DrawCellOfRow.
    if (theme_font_size_m >= 0 && theme_font_size_m <= 2)
        cell_font_size_m = control.GetThemeFontSize(theme_font_size_m);
    // A view made without a drawing supplier measures with the toolkit's default one.
    if (const qirui::pennet::SupplierInterface* supplier = FindDrawSupplier())
        cell_font_m = supplier->MakeFont(qirui::ui::GetFontName(0), nullptr, cell_font_size_m);
    control.Init();
    bool border = true;
    tolvu::get_value(parameters, keys::show_border, border);
    control.SetShowBorder(border);
    JoinView(parent, token, false);
    control.UI_Show(true);
    token.holder->InsertControl(identifier_m, control_m);
    if (label_text_m.empty()) label_text_m = name_m;
    if (!label_text_m.empty()) CreateLocalizedLabel(parent, token, label_text_m);
    if (set_default_focus_m) token.holder->SetFocusedNode(control_m);
    // SetRowValue copies these two texts into the rows, so they are set before any row view is
    // bound.
    on_text_m = LocalizedText(tolvu::get_value_or(parameters, keys::true_string, std::string(kOnText)));
    off_text_m = LocalizedText(tolvu::get_value_or(parameters, keys::false_string, std::string(kOffText)));

    array_t items;
    // Without items the constructor ends here: built_m stays false and both callback pointers stay
    // null, which is why the destructor tests them.
    if (!tolvu::get_value(parameters, keys::items, items)) return;
    for (const any_regular_t& item : items) BuildItemRows(item.cast<dictionary_t>(), token, -1);
    // Insertion waits until every record exists. A hide cell that reports while the rows are being
    // built therefore only sets the record's flag, and this one pass inserts what is still shown.
    ShowRow(-1);
    control.LayoutAfterInsertRow(nullptr, false);
    column_width_m = 0;
    UpdateColumnWidth();
    // From here on SetRowHidden changes the control as well as the record.
    built_m = true;
    draw_cell_m = boost::make_shared<UI_MultiColumnTree::DrawCellOfRowFunction>(
        [this](qirui::pennet::Pennet* drawing, UI_MultiColumnTreeRow& row, std::int32_t column,
               qirui::ui::RectT<float> rect) { DrawCellOfRow(drawing, row, column, rect); });
    request_data_m = boost::make_shared<UI_MultiColumnTree::RequestDataForCellOfRowFunction>(
        [this](UI_MultiColumnTreeRow& row, std::int32_t column) {
            return RequestDataForCellOfRow(row, column);
        });
    control.SetDrawCellOfRowCallback(draw_cell_m);
    control.SetRequestDataForCellOfRowCallback(request_data_m);
}

// Both callbacks capture this. Calling clear() empties the function object that the control
// shares, whereas resetting the pointer would only give up the adapter's own share and leave the
// control calling into a destroyed adapter.
UI_KivMultiColumnTreeAdapter::~UI_KivMultiColumnTreeAdapter() {
    // The control may outlive the adapter: its callbacks then do nothing.
    if (draw_cell_m) draw_cell_m->clear();
    if (request_data_m) request_data_m->clear();
}

void UI_KivMultiColumnTreeAdapter::measure(tolvu::extents_t& extents) {
    const qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
    // Lengths round up, so a width of 300.2 gives 301, while the baselines are worked out from the
    // unrounded rectangle.
    extents.horizontal.length = tolvu::double_to_int32(std::ceil(r.width));
    extents.vertical.length = tolvu::double_to_int32(std::ceil(r.height));
    CalculateBaselines(extents, r,
                       control_m->GetThemeFontSize(qirui::ui::UI_ControlView::DefaultTextSizeId()));
}

/**************************************************************************************************/

template <typename V, typename F>
void UI_KivMultiColumnTreeAdapter::BindRowView(const dictionary_t& item, name_t key,
                                               const FactoryToken& token, F view) {
    // Rows show cells of the model sheet only.
    attach_function_view<V>(view_holder_m->GetAssemblage(), *token.model_sheet,
                            get_value(item, key).template cast<name_t>(), std::move(view));
}

// Row numbers are indices into rows_m, taken before the children are built. Items A (with children
// B and C) and D become rows 0, 1, 2 and 3 with parents -1, 0, 0 and -1. The views capture the
// number and not a reference to the record, since later push_back calls may move the records.
void UI_KivMultiColumnTreeAdapter::BuildItemRows(const dictionary_t& item, const FactoryToken& token,
                                                 std::int32_t parent) {
    const auto i = static_cast<std::int32_t>(rows_m.size());
    // The initializer is positional and follows the field order of TreeRowRecord: shown, row
    // number, no texts yet, precision 2, no unit slot.
    rows_m.push_back(TreeRowRecord{true, i, {}, 2, -1});
    parent_of_row_m[i] = parent;
    // A name, when given, is a text (bad_cast otherwise).
    rows_m[i].cell_texts.push_back(item.count(keys::name)
                                       ? LocalizedText(tolvu::get_value(item, keys::name).cast<std::string>())
                                       : qircore::UString());
    if (item.count(keys::value)) {
        // The value's slot has to be added straight after the name, because SetRowValue writes to
        // index 1 without a check.
        rows_m[i].cell_texts.emplace_back();
        BindRowView<any_regular_t>(item, keys::value, token,
                                   [this, i](const any_regular_t& value) { SetRowValue(i, value); });
    }
    if (item.count(keys::unit)) {
        // The slot the unit writes: 2 after a value's slot, 1 without one.
        rows_m[i].unit_slot = static_cast<std::int32_t>(rows_m[i].cell_texts.size());
        rows_m[i].cell_texts.emplace_back();
        BindRowView<any_regular_t>(item, keys::unit, token,
                                   [this, i](const any_regular_t& value) { SetRowUnit(i, value); });
    }
    if (item.count(keys::precision))
        BindRowView<std::int32_t>(item, keys::precision, token,
                                  [this, i](std::int32_t precision) { SetRowPrecision(i, precision); });
    if (item.count(keys::hide))
        BindRowView<bool>(item, keys::hide, token, [this, i](bool hide) { SetRowHidden(i, hide); });
    array_t children;
    if (tolvu::get_value(item, keys::children, children))
        for (const any_regular_t& child : children) BuildItemRows(child.cast<dictionary_t>(), token, i);
}

// The map is ordered by row number, so the children come out ascending. ShowRow relies on this to
// insert earlier siblings first.
std::vector<std::int32_t> UI_KivMultiColumnTreeAdapter::ChildrenOf(std::int32_t row) const {
    std::vector<std::int32_t> children;
    for (const auto& [child, parent] : parent_of_row_m)
        if (parent == row) children.push_back(child);
    return children;
}

// The pointer is borrowed: the map holds the reference, so a caller that goes on to erase the
// entry must keep its own.
UI_MultiColumnTreeRow* UI_KivMultiColumnTreeAdapter::GetControlRow(std::int32_t row) const {
    const auto found = control_row_of_row_m.find(row);
    return found == control_row_of_row_m.end() ? nullptr : found->second.get();
}

void UI_KivMultiColumnTreeAdapter::ShowRow(std::int32_t row) {
    if (row < 0) {
        for (std::int32_t child : ChildrenOf(row)) ShowRow(child);
        return;
    }
    if (!rows_m[row].shown) return;
    // A row already in the control is not inserted twice, but its children are still visited.
    if (!InControl(row)) {
        const std::int32_t parent = parent_of_row_m.at(row);
        // Under a parent that is not in the control the row just keeps its shown flag. It is
        // inserted when ShowRow later reaches it through that parent.
        if (parent >= 0 && !InControl(parent)) return;
        UI_MultiColumnTreeRow* after = nullptr;
        // The last match wins, which is the closest earlier sibling. With siblings 1, 4 and 6 and
        // row 4 hidden, row 6 goes after 1; when 4 is shown later it also goes after 1, giving 1,
        // 4, 6 again. The pointer stays null when no earlier sibling is shown.
        for (std::int32_t sibling : ChildrenOf(parent))
            if (sibling < row && rows_m[sibling].shown) after = GetControlRow(sibling);
        const boost::intrusive_ptr<UI_MultiColumnTreeRow> created = control_m->CreateAndInsertRow(
            parent >= 0 ? GetControlRow(parent) : nullptr, after, true, false, true);
        row_of_control_row_m[created.get()] = row;
        control_row_of_row_m[row] = created;
    }
    for (std::int32_t child : ChildrenOf(row)) ShowRow(child);
}

void UI_KivMultiColumnTreeAdapter::ForgetRow(std::int32_t row) {
    // Children go first, and both maps lose the row. A raw pointer left behind as a key could
    // later match a new control row allocated at the same address.
    for (std::int32_t child : ChildrenOf(row)) ForgetRow(child);
    if (UI_MultiColumnTreeRow* control_row = GetControlRow(row)) row_of_control_row_m.erase(control_row);
    control_row_of_row_m.erase(row);
}

qircore::UString UI_KivMultiColumnTreeAdapter::GetRowText(const TreeRowRecord& record) const {
    qircore::UString text;
    // Skipping empty slots avoids double spaces: "Mass", "2.50" and "kg" give "Mass 2.50 kg ", and
    // without a value "Mass kg ". The trailing space counts in the measured width.
    for (const qircore::UString& slot : record.cell_texts)
        if (!slot.empty()) text += slot + u" ";
    return text;
}

// The row must be in the control, since its control row is dereferenced; both callers check
// InControl first. Without a font the text counts as 0 and only the indent and inset remain.
float UI_KivMultiColumnTreeAdapter::WidthOfRow(std::int32_t row) const {
    const float text = cell_font_m ? cell_font_m->MeasureTextWidth(GetRowText(rows_m[row])) : 0.0f;
    return control_m->GetRowHierarchyIndent(*GetControlRow(row)) +
           (text + UI_MultiColumnTree::GetCellTextLeftInset());
}

void UI_KivMultiColumnTreeAdapter::UpdateColumnWidth() {
    // This loop only ever raises column_width_m, so the column can shrink only if the caller has
    // set it to 0 beforehand.
    for (const TreeRowRecord& record : rows_m) {
        if (!InControl(record.row_index)) continue;
        const float width = WidthOfRow(record.row_index);
        if (width > static_cast<float>(column_width_m)) column_width_m = tolvu::double_to_int32(width);
    }
    control_m->SetColumnWidth(0, static_cast<float>(column_width_m));
}

bool UI_KivMultiColumnTreeAdapter::GrowColumnWidth(std::int32_t row) {
    if (!InControl(row)) return false;
    const float width = WidthOfRow(row);
    if (!(width > static_cast<float>(column_width_m))) return false;
    column_width_m = tolvu::double_to_int32(width);
    control_m->SetColumnWidth(0, static_cast<float>(column_width_m));
    return true;
}

/**************************************************************************************************/

void UI_KivMultiColumnTreeAdapter::SetRowValue(std::int32_t row, const any_regular_t& value) {
    TreeRowRecord& record = rows_m[row];
    qircore::UString& slot = record.cell_texts[1];
    // The first type that fits decides, with bool tried before number and text.
    if (bool on = false; value.cast(on))
        slot = on ? on_text_m : off_text_m;
    else if (double number = 0; value.cast(number))
        slot = qircore::utility::NumberToString(number, 1, record.precision, 0, 31);
    else if (std::string text; value.cast(text))
        slot = LocalizedText(text);
    // A shorter text never narrows the column here; that happens only when a row is hidden or
    // shown.
    GrowColumnWidth(row);
    control_m->UI_Invalidate();
}

void UI_KivMultiColumnTreeAdapter::SetRowUnit(std::int32_t row, const any_regular_t& value) {
    TreeRowRecord& record = rows_m[row];
    // The unit writes the slot it has: an item with a unit and no value has it right after its name.
    if (std::string text; record.unit_slot >= 0 && value.cast(text))
        record.cell_texts[static_cast<std::size_t>(record.unit_slot)] = LocalizedText(text);
    GrowColumnWidth(row);
    control_m->UI_Invalidate();
}

void UI_KivMultiColumnTreeAdapter::SetRowPrecision(std::int32_t row, std::int32_t precision) {
    TreeRowRecord& record = rows_m[row];
    if (precision == record.precision) return;
    // A precision of 12 is stored as 8 and -3 as 0. The slot keeps its formatted text, because the
    // number itself is not stored.
    record.precision = std::clamp(precision, 0, kMaximumPrecision);
}

void UI_KivMultiColumnTreeAdapter::SetRowHidden(std::int32_t row, bool hide) {
    TreeRowRecord& record = rows_m[row];
    // A repeated value stops here, so the control is not laid out again for nothing.
    if (record.shown == !hide) return;
    record.shown = !hide;
    if (!built_m) return;
    if (record.shown) {
        ShowRow(row);
        control_m->LayoutAfterInsertRow(nullptr, false);
    } else if (const boost::intrusive_ptr<UI_MultiColumnTreeRow> control_row = GetControlRow(row)) {
        // The local control_row keeps the control's row alive while ForgetRow drops the map's
        // reference, so the removals below still have a valid row to work on.
        ForgetRow(row);
        control_m->RemoveChildRows(*control_row, false);
        control_m->RemoveRow(*control_row, false, false);
        control_m->LayoutAfterRemoveRow();
    }
    // Starting again from 0 lets the column shrink: if the hidden row needed 180 and the widest
    // one left needs 120, the width becomes 120.
    column_width_m = 0;
    UpdateColumnWidth();
    control_m->UI_Invalidate();
}

/**************************************************************************************************/

qircore::UString UI_KivMultiColumnTreeAdapter::RequestDataForCellOfRow(UI_MultiColumnTreeRow& row,
                                                                       std::int32_t) {
    // The row is found by its address, and one that is not in the map yields an empty text, for
    // which DrawCellOfRow draws nothing.
    const auto found = row_of_control_row_m.find(&row);
    return found == row_of_control_row_m.end() ? qircore::UString() : GetRowText(rows_m[found->second]);
}

void UI_KivMultiColumnTreeAdapter::DrawCellOfRow(qirui::pennet::Pennet* drawing, UI_MultiColumnTreeRow& row,
                                                 std::int32_t column, qirui::ui::RectT<float> rect) {
    const qircore::UString text = RequestDataForCellOfRow(row, column);
    if (text.empty()) return;
    // Font name and colour are asked of the control at each draw, while the size is the one fixed
    // in the constructor.
    const qircore::UString font = control_m->GetThemeFontName(0);
    const qirui::pennet::ColorRGBA color =
        control_m->GetThemeColor(qirui::skins::core::utilities::GetDefaultTextColorID());
    UI_MultiColumnTree::DrawCellString(drawing, rect, text, color, cell_font_size_m,
                                       UI_MultiColumnTree::GetCellTextLeftInset(), font, qircore::UString(),
                                       qirui::pennet::TextAlignment(0), qirui::pennet::TextTruncation(2));
}

} // namespace qirmirtkiv
