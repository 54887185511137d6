/*
 * Builds a list row from a sheet script and a layout script and keeps it in step with one
 * dictionary element. The sheet is solved first, because the layout is parsed against it; then the
 * element fills the input cells and the watches start. Later, display brings element changes in,
 * and new results leave through ItemValueChange and the setter. Edits of the nested model first
 * update key_order_m, then rebuild_subsequence_array folds them into the element and hands it to
 * the same ItemValueChange. These paths share busy_m, which stops a write from coming back as a
 * new change.
 */
#include "listview/UI_ListBoxItemLayoutView.hpp"

#include <algorithm>
#include <array>
#include <sstream>
#include <stdexcept>

#include "adapters/UI_KivSubViewAdapter.hpp"
#include "expression/lexer.hpp"
#include "expression/virtual_machine.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/ViewSheet.hpp"
#include "property_model/sheet.hpp"
#include "values/scope_exit.hpp"

namespace qirui::controls {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::sheet_t;
using tolvu::static_name;

namespace {

const name_t result_cell("result", static_name);
const name_t defaults_cell("defaults", static_name);
const name_t controller_line_cell("_sequence_controller_line", static_name);
const name_t view_line_cell("_sequence_view_line", static_name);
const char* const script_name = "UI_ListBoxItemLayoutView";

// The element's kind: its "_subview_name" when present (a name, bad_cast otherwise), else the default.
name_t kind_of(const dictionary_t& element) {
    const auto found = element.find(subview_name_key);
    return found == element.end() ? default_subview_name : found->second.cast<name_t>();
}

// Layout keywords that a row's sheet expressions may name as values, sorted by text.
const std::array<name_t, 10>& layout_keywords() {
    static const std::array<name_t, 10> names = [] {
        std::array<name_t, 10> n = {name_t("align_left"),   name_t("align_right"),
                                    name_t("align_top"),    name_t("align_bottom"),
                                    name_t("align_center"), name_t("align_proportional"),
                                    name_t("align_fill"),   name_t("place_row"),
                                    name_t("place_column"), name_t("place_overlay")};
        std::sort(n.begin(), n.end(),
                  [](const name_t& a, const name_t& b) { return std::string_view(a.c_str()) < b.c_str(); });
        return n;
    }();
    return names;
}

// The variable lookup of a row's sheet: a layout keyword is itself, any other name a cell.
any_regular_t keyword_lookup(name_t name, sheet_t* sheet) {
    const auto& keywords = layout_keywords();
    // lower_bound gives the first keyword not less than the name, so the equality test below is
    // needed: "align_middle" lands on "align_proportional", differs from it and is looked up as a
    // cell.
    const auto found =
        std::lower_bound(keywords.begin(), keywords.end(), name, [](const name_t& a, const name_t& b) {
            return std::string_view(a.c_str()) < b.c_str();
        });
    if (found != keywords.end() && *found == name) return any_regular_t(*found);
    if (!sheet) throw std::runtime_error("Variable lookup failed");
    return sheet->lookup_variable(name);
}

// defaults.meta.list_attribute, as the token array of that expression; built once.
const array_t& list_attribute_expression() {
    static const array_t tokens = [] {
        array_t t;
        t.push_back(any_regular_t(defaults_cell));
        t.push_back(any_regular_t(tolvu::token_names::variable_k));
        t.push_back(any_regular_t(name_t("meta")));
        t.push_back(any_regular_t(tolvu::token_names::index_k));
        t.push_back(any_regular_t(name_t("list_attribute")));
        t.push_back(any_regular_t(tolvu::token_names::index_k));
        return t;
    }();
    return tokens;
}

// Restores the flag on every exit.
struct busy_scope_t {
    bool& flag;
    // The earlier value makes scopes nest: repopulate_subsequence called from display saves true
    // and puts true back, so busy ends only when display itself returns.
    bool before;
    explicit busy_scope_t(bool& f) : flag(f), before(f) { flag = true; }
    ~busy_scope_t() { flag = before; }
    busy_scope_t(const busy_scope_t&) = delete;
    busy_scope_t& operator=(const busy_scope_t&) = delete;
};

} // namespace

UI_ListBoxItemLayoutView::vm_setup_callback_t UI_ListBoxItemLayoutView::sVMSetupCallback = nullptr;

void UI_ListBoxItemLayoutView::SetVirtualMachineSetupCallback(vm_setup_callback_t callback) noexcept {
    sVMSetupCallback = callback;
}

UI_ListBoxItemLayoutView::UI_ListBoxItemLayoutView(const qirui::pennet::SupplierInterface* drawSupplier,
                                                   key_t key, name_t listSublayoutName,
                                                   const scripts_t& scripts, const dictionary_t& element,
                                                   const resource_provider_t& resourceProvider,
                                                   const qircore::filesupport::Dir* resourceFolder,
                                                   const tolvu::virtual_machine_t& machine)
    : key_m(std::move(key)),
      front_m(std::make_unique<qirmirtkiv::UI_Kiv>(drawSupplier, static_cast<qirui::ui::UI_Node*>(nullptr))),
      list_sublayout_name_m(listSublayoutName), subview_name_m(kind_of(element)),
      nested_m(std::make_unique<tolvu::sequence_value_model_t>()),
      cleanups_m(std::make_unique<qirmirtkiv::assemblage_t>()) {
    UI_SetNodeID(script_name);
    if (resourceProvider) front_m->SetResourceProvider(resourceProvider);
    if (resourceFolder) front_m->SetResourceDirectory(resourceFolder->FullPath());

    sheet_m = std::make_shared<sheet_t>();
    sheet_m->machine = machine;
    if (sVMSetupCallback)
        sVMSetupCallback(*sheet_m);
    else
        qirmirtkiv::InstallViewSheetLookup(*sheet_m, &keyword_lookup);

    {
        std::istringstream sheet_text(scripts.second.str());
        front_m->ParseMirtScript(sheet_text, sheet_m, script_name);
    }
    // Gives the cells the script's own initial values before the layout is bound to the sheet; the
    // element's values follow once the view exists.
    sheet_m->recalculate();

    std::istringstream layout_text(scripts.first.str());
    qirmirtkiv::UI_Kiv::ParserParams params;
    params.model_sheet = sheet_m;
    params.script_name = RowResourceName(list_sublayout_name_m, subview_name_m) + ".kiv";
    root_m.reset(front_m->ParseKivScript(layout_text, params));
    // From here on a failure must release the view again (the destructor does not run).
    try {
        if (root_m)
            root_subview_m.reset(dynamic_cast<qirmirtkiv::UI_KivSubView*>(root_m->GetRootNode().get()));
        if (!root_subview_m)
            throw std::runtime_error("UI_ListBoxItemLayoutView: the layout's top view must be a subview");
        qirmirtkiv::UI_KivViewHolder& holder = root_m->GetKivViewHolder();
        layout_sheet_m = holder.GetLayoutSheet();
        root_subview_m->SetShowBorder(false);
        root_subview_m->UI_Show(true);

        const auto size = holder.GetKivEngine().evaluate(0, 0, 0);
        // The base setter is named so that this class's override does not run: it would take the
        // first width for a change and call Relayout before the element is in the sheet.
        UI_ListBoxItem::UI_SetLocalRectF(
            {0, 0, static_cast<float>(size.first), static_cast<float>(size.second)});
        ChildPushBack(root_subview_m);

        SetInputCells(element);
        sheet_m->recalculate();

        // Watched only after the element is solved. No setter is installed yet, so a notification
        // during construction stops at the first test of ItemValueChange. Without a "result" cell
        // the row's own sheet writes nothing back, though nested edits still can.
        if (sheet_m->has_monitorable_cell(result_cell))
            result_connection_m = sheet_m->monitor_cell_value(
                result_cell, [this](const any_regular_t& value) { ItemValueChange(value); });

        qirmirtkiv::visible_change_queue_t& queue = holder.GetVisibleChangeQueue();
        queue.behavior.set_verb(queue.update, [this] { Relayout(true); });

        SetUpNestedList(element);
    } catch (...) {
        result_connection_m.disconnect();
        cleanups_m.reset();
        if (root_subview_m) ChildRemove(root_subview_m.get());
        root_subview_m.reset();
        // A layout without a root still made a view: release it by the front's identifier.
        qirmirtkiv::UI_KivManager::Instance().ReleaseKivResources(front_m->GetIdentifier());
        throw;
    }
}

UI_ListBoxItemLayoutView::~UI_ListBoxItemLayoutView() {
    // Ended first, so that a result changing while the view is released no longer reaches
    // ItemValueChange.
    result_connection_m.disconnect();
    // Releasing may run while an enclosing view's holder is deleted: the manager unlinks a holder
    // before it deletes it, so this nested release finds only this row's view.
    qirmirtkiv::UI_Kiv::Release(root_m.get());
    root_m.reset();
    cleanups_m.reset();
    key_order_m.clear();
    // Freed after cleanups_m, because the attachments registered there refer to the nested model.
    nested_m.reset();
}

// Entries without a matching input cell are skipped, and cells the element does not name keep
// their value: after {a: 1, b: 2}, the element {a: 3} leaves b at 2. The caller recalculates once
// afterwards.
void UI_ListBoxItemLayoutView::SetInputCells(const dictionary_t& element) {
    for (const auto& entry : element)
        if (sheet_m->has_input_cell(entry.first)) sheet_m->set_input_cell(entry.first, entry.second);
}

void UI_ListBoxItemLayoutView::display(const dictionary_t& element) {
    // A refresh caused by the row's own write ends here: the setter changes the model, and a
    // display coming from that finds busy_m still set.
    if (busy_m) return;
    // Tested before any cell is written, so a refused element leaves the row as it was.
    if (!(kind_of(element) == subview_name_m))
        throw std::runtime_error("Changing the list item type is not supported. Use erase/insert instead");
    busy_scope_t busy(busy_m);
    SetInputCells(element);
    sheet_m->recalculate();
    repopulate_subsequence(element);
}

// Needs a live key, which both callers test first; the result is a copy, so editing it does not
// touch the model.
dictionary_t UI_ListBoxItemLayoutView::CurrentElement() const {
    return key_m.value()->cast<dictionary_t>();
}

void UI_ListBoxItemLayoutView::ItemValueChange(const any_regular_t& value) {
    if (busy_m || !key_m.live() || !setter_m) return;
    const dictionary_t current = CurrentElement();
    dictionary_t copy = value.cast<dictionary_t>();
    // The kind is restored only where the element had one, so an element relying on the default
    // gains no entry. With the current element {_subview_name: @x, a: 1}, the result {a: 2}
    // becomes {_subview_name: @x, a: 2}, while {a: 1} compares equal below and is not sent.
    if (current.find(subview_name_key) != current.end())
        copy[subview_name_key] = any_regular_t(subview_name_m);
    if (copy == current) return;
    busy_scope_t busy(busy_m);
    setter_m(any_regular_t(std::move(copy)));
}

void UI_ListBoxItemLayoutView::Relayout(bool force) {
    if (!root_m) return;
    tolvu::kiv_t& engine = root_m->GetKivViewHolder().GetKivEngine();
    auto [w, h] = engine.evaluate(0, 0, 0);
    const auto current = UI_GetLocalRectF(false);
    const int current_width = static_cast<int>(current.width);
    // In a row 200 wide, a natural width of 150 is adjusted to 200 in both cases. A natural width
    // of 260 is adjusted to 200 when unforced; when forced it stays 260 and the row can grow to
    // it.
    const int target = force ? std::max(w, current_width) : current_width;
    if (w != target) std::tie(w, h) = engine.adjust(0, target, 0);
    if (force) {
        // The row keeps its place in the list and takes the size the solve gave the sub-view.
        const auto placed = root_subview_m->UI_GetLocalRectF(true);
        const auto origin = UI_GetLocalRectF(true);
        // Again the base setter: the override would see the new width and start Relayout(false)
        // from inside this call.
        UI_ListBoxItem::UI_SetLocalRectF({origin.x, origin.y, placed.width, placed.height});
        return;
    }
    if (static_cast<float>(w) == current.width) return;
    if (static_cast<float>(h) == current.height) return;
    root_subview_m->UI_SetLocalRectF({0, 0, static_cast<float>(w), static_cast<float>(h)});
}

void UI_ListBoxItemLayoutView::UI_SetLocalRectF(const qirui::ui::RectT<float>& rect) {
    // Compared before the base call, which overwrites the old width. A change of position or
    // height alone leaves the layout as it is.
    const bool width_changed = rect.width != UI_GetLocalRectF(false).width;
    UI_ListBoxItem::UI_SetLocalRectF(rect);
    if (width_changed) Relayout(false);
}

/**************************************************************************************************/

void UI_ListBoxItemLayoutView::SetUpNestedList(const dictionary_t& element) {
    if (sheet_m->has_input_cell(defaults_cell)) {
        try {
            list_attribute_m = sheet_m->evaluate_expression(list_attribute_expression()).cast<name_t>();
        } catch (...) {
            // No meta entry, no list_attribute in it, or no name there: no nested list.
            list_attribute_m = name_t();
        }
    }
    if (list_attribute_m.empty()) return;

    // Filled before anything is attached. Keys reported on attaching may start
    // rebuild_subsequence_array, but the write ends in ItemValueChange because no setter is
    // installed yet.
    repopulate_subsequence(element);
    // The row itself becomes a view of nested_m; its extend, erase and clear methods are what keep
    // key_order_m current.
    tolvu::attach_sequence_view(*cleanups_m, *nested_m, *this);
    sheet_t& layout = *layout_sheet_m;
    // The two cells are used as a pair, each both settable and watchable; if one falls short,
    // neither is attached and only the row follows the nested model.
    if (layout.has_input_cell(view_line_cell) && layout.has_monitorable_cell(view_line_cell) &&
        layout.has_input_cell(controller_line_cell) && layout.has_monitorable_cell(controller_line_cell)) {
        tolvu::attach_model_demultiplexer_to_cell(*cleanups_m, layout, controller_line_cell, *nested_m);
        tolvu::attach_view_multiplexer_to_cell(*cleanups_m, layout, view_line_cell, *nested_m);
    }
}

void UI_ListBoxItemLayoutView::repopulate_subsequence(const dictionary_t& element) {
    if (list_attribute_m.empty()) return;
    const auto found = element.find(list_attribute_m);
    if (found == element.end() || !found->second.holds<array_t>()) return;
    // Clearing and refilling notify the row as a view: the key order is still updated, while
    // rebuild_subsequence_array returns at once, so a refill does not write the element back.
    busy_scope_t busy(busy_m);
    nested_m->clear();
    nested_m->insert_set(key_t(), found->second.cast<array_t>());
}

void UI_ListBoxItemLayoutView::rebuild_subsequence_array() {
    if (busy_m || !key_m.live()) return;
    dictionary_t copy = CurrentElement();
    array_t folded;
    folded.reserve(key_order_m.size());
    // The order comes from key_order_m and the content from the keys' values: {_subview_name: @x,
    // a: 1} and {a: 2} fold to [{a: 1}, {a: 2}]. A key the model no longer holds is skipped before
    // its value is read.
    for (const key_t& k : key_order_m) {
        if (!nested_m->contains(k)) continue;
        dictionary_t item = k.value()->cast<dictionary_t>();
        item.erase(subview_name_key);
        folded.push_back(any_regular_t(std::move(item)));
    }
    copy[list_attribute_m] = any_regular_t(folded);
    ItemValueChange(any_regular_t(std::move(copy)));
    // The model's refresh of this row came while it was busy; the row's own cell of the array
    // follows here, so that a later result of the row carries the edited array, not the old one.
    if (sheet_m->has_input_cell(list_attribute_m)) {
        // Busy again, so that a result following from the new array is not sent a second time.
        busy_scope_t busy(busy_m);
        sheet_m->set_input_cell(list_attribute_m, any_regular_t(std::move(folded)));
        sheet_m->recalculate();
    }
}

void UI_ListBoxItemLayoutView::InsertKeys(const key_t& before, const key_t* first, const key_t* last) {
    // For an unknown key find gives end(), so the new keys are appended as for the null key. With
    // [a, b, d], inserting c before d gives [a, b, c, d].
    auto position =
        before.null() ? key_order_m.end() : std::find(key_order_m.begin(), key_order_m.end(), before);
    key_order_m.insert(position, first, last);
}

void UI_ListBoxItemLayoutView::refresh(key_t, value_holder_t) {
    rebuild_subsequence_array();
}

void UI_ListBoxItemLayoutView::extend(key_t before, key_t key, value_holder_t) {
    InsertKeys(before, &key, &key + 1);
    rebuild_subsequence_array();
}

void UI_ListBoxItemLayoutView::extend_set(key_t before, const key_set_t& keys) {
    InsertKeys(before, keys.begin(), keys.end());
    rebuild_subsequence_array();
}

void UI_ListBoxItemLayoutView::erase(const key_set_t& keys) {
    for (const key_t& k : keys) {
        const auto found = std::find(key_order_m.begin(), key_order_m.end(), k);
        if (found != key_order_m.end()) key_order_m.erase(found);
    }
    // Rebuilt once after all the keys are gone, so the outer model gets at most one write for the
    // whole set.
    rebuild_subsequence_array();
}

void UI_ListBoxItemLayoutView::clear() {
    key_order_m.clear();
    rebuild_subsequence_array();
}

} // namespace qirui::controls
