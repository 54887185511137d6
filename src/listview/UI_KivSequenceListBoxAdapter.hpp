#pragma once

// The adapter of the Kiv view "sequence_list": a list box whose rows are UI_ListBoxItemLayoutView
// rows, one per element of a sequence model. Its creator binds its four roles under these keys:
//
//   "bind_view"            the list as a sequence view: notification messages of the cell make,
//                          update and remove rows (refresh, extend, extend_set, erase, clear);
//   "bind_controller"      the list as a sequence controller: it is handed the model, through
//                          which row edits and commands reach the model as command messages;
//   "bind_list_controller" the command view: {"command": @name, "value": v} dictionaries written
//                          into the cell (push_back, insert, erase, select, select_all,
//                          debug_big_push_back);
//   "bind_list_view"       the selection report: {"command": @select, "value": [indices]}, then
//                          an empty dictionary, whenever the selection changes.
//
// "single_selection" names a cell of the model sheet that holds the single selected element's
// value, or nothing. Rows come from the resources "<context>_<kind>.kiv" and "<context>_<kind>.mrt"
// (context: "context", default "__default__"; kind: the element's "_subview_name", default
// "item_attribute_set"), read once per name. Both names may hold only letters, digits and "_":
// they come from the model's data and must never become a path.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include "adapters/standard/UI_KivListBoxAdapter.hpp"
#include "expression/virtual_machine.hpp"
#include "listview/UI_ListBoxItemLayoutView.hpp"
#include "listview/sequence_messages.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

class UI_KivSequenceListBoxAdapter : public UI_KivListBoxAdapter {
public:
    using row_t = qirui::controls::UI_ListBoxItemLayoutView;
    using key_t = tolvu::sequence_value_key_t;
    using key_set_t = tolvu::sequence_key_set_t;
    using command_setter_t = boost::function<void(const tolvu::dictionary_t&)>;

    /// The list box adapter, then "empty_selection" (true), "multiple_selection" (false),
    /// "apron_click_deselection" (true) and "keyboard_selectable" (true) applied to the control, the
    /// selection report installed, "context" read and "single_selection" bound.
    UI_KivSequenceListBoxAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                 const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivSequenceListBoxAdapter() override;

    // Sequence view ---------------------------------------------------------------------------------

    /// Shows the new value in the row of the key; a key without a row is ignored. A value that is
    /// no dictionary raises bad_cast.
    void refresh(key_t key, tolvu::sequence_value_holder_t value);
    /// A row for the element, before the row of `before` (at the end when no row has that key).
    void extend(key_t before, key_t key, tolvu::sequence_value_holder_t value);
    /// One row per key, in order, each showing its element; keys whose element is gone are left out.
    void extend_set(key_t before, const key_set_t& keys);
    /// Removes the rows of the keys, the highest index first; keys without a row are ignored.
    void erase(const key_set_t& keys);
    /// Removes every row and the selection.
    void clear();

    // Sequence controller, command view and command controller ---------------------------------------

    /// Keeps the model and gives every row its edit handler.
    void monitor_rows(tolvu::sequence_model_holder_t& model);
    /// Carries out one command dictionary (see the header comment); one without a command does nothing.
    void command(const tolvu::dictionary_t& command);
    void monitor_commands(const command_setter_t& setter) { command_setter_m = setter; }

    /// The row at the index, or null (also for a row that is no item layout view).
    row_t* GetRow(std::size_t index) const;
    /// The index of the row of the key, or -1.
    std::int32_t FindRowIndex(const key_t& key) const;
    tolvu::name_t GetContext() const noexcept { return context_m; }
    /// The resource base names read so far.
    std::size_t ScriptCacheSize() const noexcept { return script_cache_m.size(); }

private:
    boost::intrusive_ptr<row_t> MakeRow(const key_t& key, const tolvu::dictionary_t& element);
    const row_t::scripts_t& Scripts(const std::string& baseName);
    void RowEdited(const key_t& key, const tolvu::any_regular_t& value);
    void GiveRowItsSetter(row_t& row);
    void ReportSelection();
    tolvu::any_regular_t ElementOf(const key_t& key) const;

    tolvu::name_t context_m;
    tolvu::sequence_model_holder_t* model_m = nullptr;
    std::map<std::string, row_t::scripts_t> script_cache_m;
    tolvu::virtual_machine_t machine_m;
    std::set<std::uint32_t> last_selection_m;
    command_setter_t command_setter_m;
    tolvu::cell_setter_t single_selection_setter_m;
    boost::function<tolvu::any_regular_t(tolvu::name_t)> variable_lookup_m;
};

} // namespace qirmirtkiv
