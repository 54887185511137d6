#pragma once

// The adapter of the Kiv view "list": a list of items, each a display text and a value, in a
// toolkit list box. Choosing a row sends its value to the bound cell; a new cell value selects the
// rows that carry it. The items come from the "items" parameter, literally or from a cell.

#include <cstdint>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_ListBox.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// The list. Its members stay open to the list adapters built on it (the sequence list keeps the
/// control and replaces the selection handler); the invariant that row i of the control shows the
/// item whose value is item value i holds for every row made by the items reader.
class UI_KivListBoxAdapter : public UI_KivNodeAdapterBase {
public:
    /// Reads "width" and "height" (the preferred size, 50 by 20 by default, kept as given),
    /// "orientation" ("horizontal" makes a horizontal list), "useCheckboxes", "wrap_items",
    /// "row_height", "show_border" and "show_divider"; a literal "items" array is read at once, a
    /// cell name binds the items reader to that cell of the model sheet, and with "items" present the
    /// selection handler is installed. The errors of the items reader pass.
    UI_KivListBoxAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                         const FactoryToken& token);
    /// Empties the selection handler it gave the control.
    ~UI_KivListBoxAdapter() override;

    /// Selects the rows whose value has the type of `value` and equals it: the first one alone,
    /// the others with it. A value equal to the one last shown or sent, or one no row has, changes
    /// nothing.
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->UI_SetEnabled(enabled); }
    /// The control's rectangle, rounded; the baselines of the first row's font; one guide at the
    /// control's left edge.
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    /// Replaces every row: one per element of `items` (each must be a dictionary, bad_cast
    /// otherwise) that has a "value", with its "name" (a string, bad_cast otherwise) localized as
    /// the row's text; then computes the preferred size from the rows, "characters", "lines",
    /// "width" and "height" of `parameters`. Rows appended before an error stay.
    void ReadItems(const tolvu::dictionary_t& parameters, const tolvu::array_t& items);

    const boost::intrusive_ptr<qirui::ui::UI_ListBox>& GetControl() const noexcept { return control_m; }
    const std::vector<tolvu::any_regular_t>& GetItemValues() const noexcept { return item_values_m; }
    std::int32_t GetLines() const noexcept { return lines_m; }
    std::int32_t GetPreferredWidth() const noexcept { return preferred_width_m; }
    std::int32_t GetPreferredHeight() const noexcept { return preferred_height_m; }

protected:
    /// The selection handler: sends the value of the lowest selected row when it differs from the
    /// last one; nothing without a selection. Errors of the setter are reported, not raised.
    void SelectionChanged();

    std::int32_t lines_m = 0;
    tolvu::any_regular_t current_value_m;
    tolvu::cell_setter_t setter_m;
    boost::intrusive_ptr<qirui::ui::UI_ListBox> control_m;
    std::vector<tolvu::any_regular_t> item_values_m;
    qirui::ui::UI_ListBox::ItemSelectedCallback selection_handler_m;
};

} // namespace qirmirtkiv
