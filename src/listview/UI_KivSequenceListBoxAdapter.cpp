/*
 * Keeps the rows of a list box in step with a sequence, and sends row edits, commands and
 * selection changes the other way. Rows are found by key, not by position, because positions shift
 * as rows come and go. An edit or editing command adds or removes no row itself: it calls the
 * model holder, and rows follow when a notification reaches refresh, extend, extend_set, erase or
 * clear. The model, the command setter and the single selection setter arrive separately, so code
 * that uses one tests it first.
 */
#include "listview/UI_KivSequenceListBoxAdapter.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include <boost/make_shared.hpp>

#include "adapters/AdapterSupport.hpp"
#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "adapters/UI_KivSubViewAdapter.hpp"
#include "factory/CreatorProcedure.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "listview/SequenceListBinding.hpp"
#include "property_model/sheet.hpp"

namespace qirmirtkiv {

using qirui::controls::default_subview_name;
using qirui::controls::subview_name_key;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::static_name;

namespace {

// ReportSelection writes these keys and command() reads them, so a selection report has the same
// shape as an incoming select command.
const name_t command_key("command", static_name);
const name_t value_key("value", static_name);
const name_t select_command("select", static_name);
const name_t push_back_command("push_back", static_name);

// The result of get_value is dropped on purpose: value already holds the fallback, which stands
// when the key is not there.
bool read_flag(const dictionary_t& parameters, const char* key, bool fallback) {
    bool value = fallback;
    static_cast<void>(tolvu::get_value(parameters, name_t(key), value));
    return value;
}

// Letters, digits and "_" only: a part of a resource name that can never leave the folder.
bool is_identifier(std::string_view text) {
    // The test for empty text is needed because all_of is true for an empty range.
    // "item_attribute_set" passes, while "../x" fails at its first character. The ranges are
    // spelled out so that the answer does not depend on the locale.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Raised both for a missing or empty resource and for a name that is_identifier refuses, so the
// two cases show the same message.
[[noreturn]] void throw_empty_resource() {
    ThrowLocalizedRuntimeError(
        "$$$/qirmirtkiv/UI_KivSequenceListBoxAdapter/EmptyResource=One or more resources are empty.");
}

// The bytes need not end in a zero, so they pass through std::string, which supplies the
// terminator that c_str() needs.
tolvu::string_t text_of(const tolvu::vector<unsigned char>& bytes) {
    return tolvu::string_t(std::string(bytes.begin(), bytes.end()).c_str());
}

} // namespace

UI_KivSequenceListBoxAdapter::UI_KivSequenceListBoxAdapter(name_t name, const dictionary_t& parameters,
                                                           const WidgetNode& parent,
                                                           const FactoryToken& token)
    : UI_KivListBoxAdapter(name, parameters, parent, token), context_m("__default__", static_name) {
    // MakeRow hands machine_m to each new row, so it has to be set before the first row is made.
    // Without a model sheet the rows get the default machine.
    if (token.model_sheet) machine_m = token.model_sheet->machine;

    control_m->SetSupportNoneSelected(read_flag(parameters, "empty_selection", true));
    control_m->SetSupportMultipleSelections(read_flag(parameters, "multiple_selection", false));
    control_m->SetSupportDeselectAllOnEmptyListClick(read_flag(parameters, "apron_click_deselection", true));
    control_m->SetSelectWithKeyboard(read_flag(parameters, "keyboard_selectable", true));

    // The selection report replaces the list's handler; the base empties it when it goes. Nothing
    // may unwind through the control's notification.
    selection_handler_m = boost::make_shared<qirui::ui::UI_ListBox::ItemSelectedFunction>(
        [this](qirui::ui::ListSelectionFlags) {
            try {
                ReportSelection();
            } catch (...) {
                ReportHandlerError(std::current_exception());
            }
        });
    control_m->SetItemSelectedCallback(selection_handler_m);

    // Without this parameter the "__default__" from the initializer stays. The name is not checked
    // here: a context with a character that is not allowed raises when the first row is made.
    static_cast<void>(tolvu::get_value(parameters, name_t("context"), context_m));

    name_t single;
    // Without a model sheet the parameter has no effect: the setter stays empty, and
    // ReportSelection and RowEdited skip that cell. The callback for the enabled state does
    // nothing, so the list does not react to it.
    if (tolvu::get_value(parameters, name_t("single_selection"), single) && token.model_sheet) {
        attach_function_controller<any_regular_t>(
            token.holder->GetAssemblage(), *token.model_sheet, single,
            [this](const tolvu::typed_setter_t<any_regular_t>& setter) {
                single_selection_setter_m = setter;
            },
            [](bool) {});
    }

    if (token.model_sheet) {
        // The lookup captures a plain pointer that does not keep the sheet alive, so the sheet
        // must outlive every command() that looks up a variable.
        tolvu::sheet_t* sheet = token.model_sheet.get();
        variable_lookup_m = [sheet](name_t n) { return sheet->lookup_variable(n); };
    }
}

// The rows may outlive the adapter a little (the control goes with the view's nodes): they keep no
// way back to it.
UI_KivSequenceListBoxAdapter::~UI_KivSequenceListBoxAdapter() {
    // The setters from GiveRowItsSetter capture this, hence the empty ones. The control belongs to
    // the base class, which is destroyed after this body, so it can still be used here.
    const std::size_t count = control_m->CountItems();
    for (std::size_t i = 0; i != count; ++i)
        if (row_t* row = GetRow(i)) row->monitor_set(row_t::setter_t());
}

/**************************************************************************************************/

UI_KivSequenceListBoxAdapter::row_t* UI_KivSequenceListBoxAdapter::GetRow(std::size_t index) const {
    return dynamic_cast<row_t*>(control_m->GetItem(index));
}

// A linear search that returns the first match. The signed result leaves room for -1, which extend
// and extend_set take as "append" and refresh and erase take as "nothing to do".
std::int32_t UI_KivSequenceListBoxAdapter::FindRowIndex(const key_t& key) const {
    const std::size_t count = control_m->CountItems();
    for (std::size_t i = 0; i != count; ++i) {
        const row_t* row = GetRow(i);
        if (row && row->key() == key) return static_cast<std::int32_t>(i);
    }
    return -1;
}

// A key can outlast its element, so live() must be tested before value() is followed. An empty
// value stands for an element that is gone.
any_regular_t UI_KivSequenceListBoxAdapter::ElementOf(const key_t& key) const {
    return key.live() ? *key.value() : any_regular_t();
}

const UI_KivSequenceListBoxAdapter::row_t::scripts_t&
UI_KivSequenceListBoxAdapter::Scripts(const std::string& baseName) {
    // Entries are stored only after both resources were read and found not empty, so a failed read
    // is tried again next time. The returned reference survives later insertions, as std::map does
    // not move its entries, but not the erase in MakeRow.
    const auto cached = script_cache_m.find(baseName);
    if (cached != script_cache_m.end()) return cached->second;
    tolvu::vector<unsigned char> layout, sheet;
    ProvisionResourceFrom(layout, baseName + ".kiv", resource_provider_m, resource_folder_m);
    ProvisionResourceFrom(sheet, baseName + ".mrt", resource_provider_m, resource_folder_m);
    if (layout.empty() || sheet.empty()) throw_empty_resource();
    return script_cache_m.emplace(baseName, row_t::scripts_t(text_of(layout), text_of(sheet))).first->second;
}

boost::intrusive_ptr<UI_KivSequenceListBoxAdapter::row_t>
UI_KivSequenceListBoxAdapter::MakeRow(const key_t& key, const dictionary_t& element) {
    // An element without a subview name keeps this default kind.
    name_t kind = default_subview_name;
    static_cast<void>(tolvu::get_value(element, subview_name_key, kind));
    // The element's data chooses the resource: it may only name one, never a path.
    if (!is_identifier(context_m.c_str()) || !is_identifier(kind.c_str())) throw_empty_resource();
    const std::string base = qirui::controls::RowResourceName(context_m, kind);

    // This refers into the cache, and the handler below erases that entry, so scripts must not be
    // used after a failed construction.
    const row_t::scripts_t& scripts = Scripts(base);
    boost::intrusive_ptr<row_t> row;
    try {
        row.reset(new row_t(draw_supplier_m, key, context_m, scripts, element, resource_provider_m,
                            resource_folder_m, machine_m));
    } catch (...) {
        // The next row of this kind reads its resources again.
        script_cache_m.erase(base);
        throw;
    }
    // The setter is given after construction, so nothing the row does while it is being built can
    // reach the model through RowEdited.
    GiveRowItsSetter(*row);
    return row;
}

void UI_KivSequenceListBoxAdapter::GiveRowItsSetter(row_t& row) {
    // The key is copied into the handler, so an edit still names the right element after rows
    // above it were added or removed, which an index would not do.
    const key_t key = row.key();
    row.monitor_set([this, key](const any_regular_t& value) { RowEdited(key, value); });
}

void UI_KivSequenceListBoxAdapter::RowEdited(const key_t& key, const any_regular_t& value) {
    if (!model_m) return;
    // The model is told first, then the single selection cell, and that only when the edited row
    // is the one selected row. ReportSelection would not do this, because it returns early when
    // the selected indices are the same as before.
    model_m->set(key, value);
    if (!single_selection_setter_m || key.null()) return;
    const std::set<std::uint32_t> selected = control_m->GetSelectedItems();
    if (selected.size() != 1) return;
    const row_t* row = GetRow(*selected.begin());
    if (row && row->key() == key) single_selection_setter_m(ElementOf(key));
}

/**************************************************************************************************/

void UI_KivSequenceListBoxAdapter::refresh(key_t key, tolvu::sequence_value_holder_t value) {
    // The cast comes before the search, so a value of the wrong type raises even when the key has
    // no row.
    const dictionary_t& element = value->cast<dictionary_t>();
    const std::int32_t index = FindRowIndex(key);
    // GetRow needs no null test here: FindRowIndex returns an index only for a row it could cast.
    if (index >= 0) GetRow(static_cast<std::size_t>(index))->display(element);
}

void UI_KivSequenceListBoxAdapter::extend(key_t before, key_t key, tolvu::sequence_value_holder_t value) {
    // The row is made before the list is touched, so a bad resource or name raises with the list
    // unchanged. With rows A and B and before = B, the index is 1: the new row lands between them
    // and B moves to 2.
    const boost::intrusive_ptr<row_t> row = MakeRow(key, value->cast<dictionary_t>());
    const std::int32_t index = FindRowIndex(before);
    if (index < 0)
        control_m->AppendItem(row);
    else
        control_m->InsertItem(static_cast<std::size_t>(index), row);
}

void UI_KivSequenceListBoxAdapter::extend_set(key_t before, const key_set_t& keys) {
    // The rows are collected first and inserted in one call, so if one cannot be made, none is
    // added. Keys k1, k2, k3 with k2 gone give the rows k1, k3 side by side.
    std::vector<boost::intrusive_ptr<qirui::ui::UI_ListBoxItem>> rows;
    rows.reserve(keys.size());
    for (const key_t& key : keys) {
        // An element erased before this message arrived has no value to show; its erase follows.
        if (!key.live()) continue;
        rows.push_back(MakeRow(key, key.value()->cast<dictionary_t>()));
    }
    const std::int32_t index = FindRowIndex(before);
    if (index < 0)
        control_m->AppendItemSet(rows);
    else
        control_m->InsertItemSet(static_cast<std::size_t>(index), rows);
}

void UI_KivSequenceListBoxAdapter::erase(const key_set_t& keys) {
    std::vector<std::int32_t> indices;
    for (const key_t& key : keys) {
        const std::int32_t index = FindRowIndex(key);
        if (index >= 0) indices.push_back(index);
    }
    // Indices are looked up before any removal, then sorted and freed of duplicates. Keys that
    // give 4, 1, 4 become 1, 4, and row 4 goes before row 1. Removing row 1 first would shift row
    // 4 to 3, and a duplicate would remove a second, wrong row.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (auto i = indices.rbegin(); i != indices.rend(); ++i)
        control_m->RemoveItem(static_cast<std::size_t>(*i));
}

void UI_KivSequenceListBoxAdapter::clear() {
    control_m->ClearItems();
    control_m->DeselectAllItems();
}

void UI_KivSequenceListBoxAdapter::monitor_rows(tolvu::sequence_model_holder_t& model) {
    // The holder is not owned and must outlive its use here. Until this call model_m is null, and
    // row edits and editing commands are dropped.
    model_m = &model;
    const std::size_t count = control_m->CountItems();
    for (std::size_t i = 0; i != count; ++i)
        if (row_t* row = GetRow(i)) GiveRowItsSetter(*row);
}

/**************************************************************************************************/

void UI_KivSequenceListBoxAdapter::ReportSelection() {
    const std::set<std::uint32_t> selected = control_m->GetSelectedItems();
    if (selected == last_selection_m) return;
    // Stored before the setters are called, so if one of them leads back here with the same
    // selection, the nested call returns at once.
    last_selection_m = selected;

    if (command_setter_m) {
        array_t indices;
        // Indices travel as doubles because the select command casts them to double. Rows 0 and 2
        // selected give the value [0, 2], in rising order since the set is sorted.
        for (std::uint32_t i : selected) indices.push_back(any_regular_t(static_cast<double>(i)));
        dictionary_t report;
        report[command_key] = any_regular_t(select_command);
        report[value_key] = any_regular_t(std::move(indices));
        command_setter_m(report);
        command_setter_m(dictionary_t());
    }
    if (single_selection_setter_m) {
        // One selected row writes its element; none or several write an empty value, so the cell
        // does not go on showing an element that is no longer the single choice.
        if (selected.size() == 1) {
            const row_t* row = GetRow(*selected.begin());
            if (row && !row->key().null()) single_selection_setter_m(ElementOf(row->key()));
        } else {
            single_selection_setter_m(any_regular_t());
        }
    }
}

void UI_KivSequenceListBoxAdapter::command(const dictionary_t& command) {
    any_regular_t value;
    static_cast<void>(tolvu::get_value(command, value_key, value));
    // A name given as the value stands for a sheet variable: {"command": @push_back, "value": @x}
    // pushes what x holds. Without a model sheet there is no lookup, and the name itself is passed
    // on.
    if (value.holds<name_t>() && variable_lookup_m) value = variable_lookup_m(value.cast<name_t>());
    name_t verb;
    // The empty dictionary that separates messages ends here.
    if (!tolvu::get_value(command, command_key, verb)) return;
    const std::string_view what = verb.c_str();
    const std::set<std::uint32_t> selected = control_m->GetSelectedItems();

    if (what == "push_back") {
        if (model_m) model_m->push_back(value);
    } else if (what == "insert") {
        if (!model_m || selected.empty()) return;
        // The set is sorted, so begin() is the topmost selected row: with rows 2 and 5 selected,
        // the value goes before row 2.
        const row_t* row = GetRow(*selected.begin());
        if (row) model_m->insert(row->key(), value);
    } else if (what == "erase") {
        if (!model_m) return;
        // The selected indices are turned into keys before the model is called or the selection
        // dropped, so neither step can change which elements are erased.
        key_set_t keys;
        for (std::uint32_t i : selected)
            if (const row_t* row = GetRow(i)) keys.push_back(row->key());
        model_m->erase(keys);
        control_m->DeselectAllItems();
    } else if (what == "select") {
        const array_t& indices = value.cast<array_t>();
        if (indices.empty()) {
            control_m->DeselectAllItems();
            return;
        }
        const double count = static_cast<double>(control_m->CountItems());
        // Stays true until an index is accepted, not just looked at: for [7, 1, 2] in a list of 3
        // rows, 7 is skipped, 1 is selected with true and 2 with false. If no index is accepted,
        // the selection is left as it was.
        bool first = true;
        for (const any_regular_t& index : indices) {
            // The range test is written as a negation so that NaN, which fails every comparison,
            // is skipped too, before the cast to size_t.
            const double i = index.cast<double>();
            // Only the index of a row: a whole number in [0, count).
            if (!(i >= 0 && i < count) || std::trunc(i) != i) continue;
            control_m->SelectItem(static_cast<std::size_t>(i), first, true);
            first = false;
        }
    } else if (what == "select_all") {
        const std::size_t count = control_m->CountItems();
        for (std::size_t i = 0; i != count; ++i) control_m->SelectItem(i, false, true);
    } else if (what == "debug_big_push_back") {
        // Works on a copy of the dictionary whose command entry is overwritten. The 100 copies go
        // to the model in a single insert_set call, not in 100 separate ones.
        dictionary_t entry = value.cast<dictionary_t>();
        entry[command_key] = any_regular_t(push_back_command);
        const array_t copies(100, any_regular_t(entry));
        if (model_m) model_m->insert_set(key_t(), copies);
    }
}

/**************************************************************************************************/

namespace {

// The four bindings of a sequence list, in this order, each on the sheet FindSheet gives its cell.
struct sequence_list_binding {
    void operator()(UI_KivSequenceListBoxAdapter& adapter, const dictionary_t& parameters,
                    const FactoryToken& token) const {
        assemblage_t& assemblage = token.holder->GetAssemblage();
        UI_KivSequenceListBoxAdapter* list = &adapter;
        // A missing parameter gives an empty name, and the binding for it is skipped, so each of
        // the four roles is optional.
        auto cell_of = [&](const char* key) {
            name_t cell;
            static_cast<void>(tolvu::get_value(parameters, name_t(key), cell));
            return cell;
        };
        // Attaching the view displays the cell's current value at once, so rows may exist before
        // the next binding supplies the model; monitor_rows therefore also visits the rows already
        // there.
        if (const name_t cell = cell_of("bind_view"); !cell.empty())
            attach_sequence_view_demultiplexer(assemblage, *token.FindSheet(cell), cell, adapter);
        if (const name_t cell = cell_of("bind_controller"); !cell.empty())
            attach_sequence_model_multiplexer(
                assemblage, *token.FindSheet(cell), cell,
                [list](tolvu::sequence_model_holder_t& m) { list->monitor_rows(m); });
        if (const name_t cell = cell_of("bind_list_controller"); !cell.empty())
            attach_function_view<dictionary_t>(assemblage, *token.FindSheet(cell), cell,
                                               [list](const dictionary_t& d) { list->command(d); });
        // Until this binding hands over the setter, ReportSelection sends no select report.
        if (const name_t cell = cell_of("bind_list_view"); !cell.empty())
            attach_message_line_controller(
                assemblage, *token.FindSheet(cell), cell,
                [list](const UI_KivSequenceListBoxAdapter::command_setter_t& setter) {
                    list->monitor_commands(setter);
                });
    }
};

} // namespace

WidgetNode CreateSequenceListWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                    const FactoryToken& token) {
    // The bindings run on a built adapter and not in its constructor: the first may make rows
    // straight away, and these need context_m and machine_m to be set.
    return procedure::create_leaf<UI_KivSequenceListBoxAdapter>(name, parameters, parent, token,
                                                                sequence_list_binding());
}

} // namespace qirmirtkiv
