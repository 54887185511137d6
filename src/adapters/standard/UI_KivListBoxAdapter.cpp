/*
 * Shows an array of items in a list box and ties the selected row to a cell value. ReadItems fills
 * the rows and, in parallel, item_values_m, so that a row index leads to its value.
 * SelectionChanged uses this to go from a row to the setter, and display searches it to go from a
 * value to rows. Both compare with current_value_m first, which keeps a value from going round in
 * circles between control and cell. The constructor reads literal items before it sizes the
 * control, because the preferred size comes from the rows.
 */
#include "adapters/standard/UI_KivListBoxAdapter.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include <boost/make_shared.hpp>

#include "adapters/AdapterSupport.hpp"
#include "adapters/Localization.hpp"
#include "adapters/ParameterKeys.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "qirui/Theme.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::UI_ListBox;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

const name_t key_value("value", tolvu::static_name);
const name_t key_name("name", tolvu::static_name);
const name_t key_width("width", tolvu::static_name);
const name_t key_height("height", tolvu::static_name);
const name_t key_characters("characters", tolvu::static_name);
const name_t key_lines("lines", tolvu::static_name);
const name_t key_items("items", tolvu::static_name);

// A length rounded up to a whole number of pixels, free of undefined conversions.
std::int32_t CeilToInt32(double value) {
    return tolvu::double_to_int32(std::ceil(value));
}

} // namespace

UI_KivListBoxAdapter::UI_KivListBoxAdapter(name_t name, const dictionary_t& parameters,
                                           const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    preferred_width_m = 50;
    preferred_height_m = 20;
    double number = 0;
    if (tolvu::get_value(parameters, key_width, number)) preferred_width_m = tolvu::double_to_int32(number);
    if (tolvu::get_value(parameters, key_height, number)) preferred_height_m = tolvu::double_to_int32(number);
    std::string orientation = "vertical";
    tolvu::get_value(parameters, keys::orientation, orientation);
    bool checkboxes = false, wrap = false;
    tolvu::get_value(parameters, keys::useCheckboxes, checkboxes);
    tolvu::get_value(parameters, keys::wrap_items, wrap);
    // Only the exact text "horizontal" counts; any other orientation gives a vertical list.
    const bool horizontal = orientation == "horizontal";

    control_m = ChooseControl<UI_ListBox>(name, parameters, parent, token, [&] {
        return boost::intrusive_ptr<UI_ListBox>(new UI_ListBox(horizontal, checkboxes, false, wrap));
    });
    control_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    AddToParent(parent, control_m, token);
    control_m->Init();

    if (tolvu::get_value(parameters, keys::row_height, number))
        control_m->SetRowHeight(static_cast<float>(number));
    bool flag = false;
    if (tolvu::get_value(parameters, keys::show_border, flag)) control_m->SetDisplayBorder(flag);
    flag = false;
    tolvu::get_value(parameters, keys::show_divider, flag);
    control_m->SetDisplaysDivider(flag);

    // A name is taken as a cell to follow, an array as the items themselves. A value of another
    // type adds no rows and raises no error, yet the selection handler is still installed.
    if (auto found = parameters.find(key_items); found != parameters.end()) {
        name_t cell;
        array_t items;
        if (found->second.cast(cell)) {
            // The reader can run again after the constructor has returned, so it holds its own
            // copy of the parameters instead of a reference to the caller's.
            attach_function_view<array_t>(
                token.holder->GetAssemblage(), *token.model_sheet, cell,
                [this, copy = parameters](const array_t& value) { ReadItems(copy, value); });
        } else if (found->second.cast(items)) {
            ReadItems(parameters, items);
        }
        // Installed after literal items are read, so filling the list cannot send a value. The
        // adapter keeps a reference to the shared function so that its destructor can empty it.
        selection_handler_m = boost::make_shared<UI_ListBox::ItemSelectedFunction>(
            [this](qirui::ui::ListSelectionFlags) { SelectionChanged(); });
        control_m->SetItemSelectedCallback(selection_handler_m);
    }

    ApplyToolTip(control_m);
    control_m->UI_Show(true);
    // This has to follow the reading of literal items, which may have replaced the preferred size.
    // measure reports this rectangle, not the preferred size itself.
    control_m->UI_SetLocalRectF(
        {0, 0, static_cast<float>(preferred_width_m), static_cast<float>(preferred_height_m)});
    if (set_default_focus_m) token.holder->SetFocusedNode(control_m);
    token.holder->InsertControl(identifier_m, control_m);
    ApplyScaleMatrix(control_m);
}

UI_KivListBoxAdapter::~UI_KivListBoxAdapter() {
    // The control is reference counted and may outlive the adapter, while the handler captures a
    // plain pointer to it. Clearing the shared function drops that pointer.
    if (selection_handler_m) selection_handler_m->clear();
}

void UI_KivListBoxAdapter::ReadItems(const dictionary_t& parameters, const array_t& items) {
    item_values_m.clear();
    control_m->ClearItems();
    float widest = 0;
    std::size_t longest = 0, rows = 0;
    for (const any_regular_t& element : items) {
        const dictionary_t& item = element.cast<dictionary_t>();
        const auto value = item.find(key_value);
        // An item without a value gets neither a row nor an entry in item_values_m and is not
        // counted, so later rows keep matching their values by index.
        if (value == item.end()) continue;
        item_values_m.push_back(value->second);
        // A missing "name" reads as the empty value, which is no string.
        const auto name = item.find(key_name);
        const any_regular_t text_value = name == item.end() ? any_regular_t() : name->second;
        qircore::UString text = UTF8ToUTF16String(text_value.cast<std::string>());
        // Localized before the row is made, so the widths and lengths taken below are those of the
        // text on display.
        LocalizeString(text);
        qirui::ui::UI_ListBoxItem* row = control_m->AppendItem(text);
        if (const qirui::ui::UI_StaticText* label = row->GetItemLabel()) {
            // The two maxima may come from different rows. Their quotient serves below as an
            // approximate width of one character.
            widest = std::max(widest, label->GetTextWidth());
            longest = std::max(longest, label->GetValue().size());
        }
        ++rows;
    }

    double number = 0;
    double width = widest;
    // A given width is used as it is. Otherwise the widest text counts, scaled to "characters" if
    // present, plus 8 pixels: 120 pixels for 20 characters and a request for 30 give 120 / 20 x 30
    // + 8 = 188.
    if (tolvu::get_value(parameters, key_width, number)) {
        width = number;
    } else {
        // Without a row there is no character width to scale by: the widest text (none) stays.
        if (tolvu::get_value(parameters, key_characters, number) && number != 0 && longest != 0)
            width = widest / static_cast<double>(longest) * number;
        width += 8;
    }
    double height = 0;
    if (tolvu::get_value(parameters, key_height, number)) {
        height = number;
    } else {
        lines_m = 0;
        const qirui::ui::RectT<float> size = control_m->GetMaxSize();
        height = control_m->IsVertical() ? size.height : size.width;
        // Scales the extent of all rows to the requested number: 10 rows taking 180 pixels with
        // "lines" 4 give 18 x 4 = 72. A count that converts to 0 keeps room for every row, and the
        // check of rows prevents a division by zero.
        if (tolvu::get_value(parameters, key_lines, number) && tolvu::double_to_int32(number) != 0 &&
            rows != 0) {
            lines_m = tolvu::double_to_int32(number);
            height = height / static_cast<double>(rows) * lines_m;
        }
    }
    // In a horizontal list the rows run sideways and height was taken from the control's maximum
    // width, so the two results change places. Narrowing to float before rounding up drops tiny
    // excesses of double arithmetic: 72.00000000000001 stays 72 instead of becoming 73.
    if (control_m->IsVertical()) {
        preferred_width_m = CeilToInt32(static_cast<float>(width));
        preferred_height_m = CeilToInt32(static_cast<float>(height));
    } else {
        preferred_height_m = CeilToInt32(static_cast<float>(width));
        preferred_width_m = CeilToInt32(static_cast<float>(height));
    }
}

void UI_KivListBoxAdapter::SelectionChanged() {
    try {
        const std::set<std::uint32_t> selected = control_m->GetSelectedItems();
        // The set is ordered, so its first element is the lowest selected row. An index without a
        // stored value is ignored.
        if (selected.empty() || *selected.begin() >= item_values_m.size()) return;
        const any_regular_t& value = item_values_m[*selected.begin()];
        if (value == current_value_m) return;
        // Recorded before the setter runs, so if the cell answers by calling display with the same
        // value, that call returns at once.
        current_value_m = value;
        if (setter_m) setter_m(current_value_m);
    } catch (...) {
        // Caught here so that no exception travels back into the toolkit code that called the
        // handler.
        ReportHandlerError(std::current_exception());
    }
}

void UI_KivListBoxAdapter::display(const any_regular_t& value) {
    if (value == current_value_m) return;
    bool first = true;
    for (std::size_t row = 0; row != item_values_m.size(); ++row) {
        const any_regular_t& item = item_values_m[row];
        if (!(item == value)) continue; // equal values have the same type
        // Set only on a match, so a value that no row carries yet is searched for again the next
        // time it is displayed. With the values 3, 5, 3, displaying 3 selects row 0 alone and then
        // adds row 2.
        current_value_m = value;
        // The first row that carries the value becomes the selection, the others join it.
        control_m->SelectItem(row, first, true);
        first = false;
    }
}

void UI_KivListBoxAdapter::measure(tolvu::extents_t& extents) {
    const qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
    extents.horizontal.length = tolvu::double_to_int32(std::round(r.width));
    extents.vertical.length = tolvu::double_to_int32(std::round(r.height));
    // An empty list has no label to ask, so the baselines then rest on the toolkit's font size for
    // index 0.
    float font_size = qirui::ui::GetFontSize(0);
    if (control_m->CountItems() != 0)
        if (const qirui::ui::UI_StaticText* label = control_m->GetItem(0)->GetItemLabel())
            font_size = label->GetFontSize();
    CalculateBaselines(extents, r, font_size);
    extents.horizontal.guide_set.push_back(tolvu::double_to_int32(std::round(r.x)));
}

void UI_KivListBoxAdapter::place(const tolvu::place_data_t& place) {
    // measure reads the control's rectangle, so a measurement after this call starts from the
    // placed size.
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

} // namespace qirmirtkiv
