#pragma once

// UI_ListBoxItemLayoutView: one row of a sequence list. Its content is a Kiv sub-layout over a Mirt
// sheet of its own, kept in step with one element (a dictionary) of the list's sequence model:
//
//   model to row: the element's entries go into the input cells of the same names of the row's
//                 sheet, at construction and on every display;
//   row to model: a new value of the sheet's "result" cell goes, through ItemValueChange, to the
//                 setter the list installed (monitor_set), which writes it into the model under the
//                 row's key. The result replaces the whole element, except "_subview_name", which
//                 the row keeps.
//
// A row whose sheet names a list attribute (the input cell "defaults" holding
// {meta: {list_attribute: @name}}) also keeps a nested list: the element's array under that name is
// the content of a nested sequence model, which the row's layout reaches through the cells
// "_sequence_controller_line" and "_sequence_view_line" of its layout sheet. Every change of the
// nested model is folded back into the array and written to the outer model.
//
// The row is busy while it writes into its own sheet or the model; its own watchers then return at
// once, so a write never comes back to it. Busy is restored on every exit.
//
// The row reads its element through its key only while the key names a live element: a row whose
// element was erased, and that its list has not removed yet, writes nothing back.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include "hosting/UI_Kiv.hpp"
#include "hosting/assemblage.hpp"
#include "listview/sequence_messages.hpp"
#include "qircore/Dir.hpp"
#include "qirui/UI_ListBox.hpp"
#include "qirui/UI_Node.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"
#include "values/sequence_model.hpp"
#include "values/string.hpp"
#include "values/vector.hpp"

namespace tolvu {
class sheet_t;
class virtual_machine_t;
} // namespace tolvu
namespace qirmirtkiv {
class UI_KivSubView;
class UI_QIRKivRoot;
} // namespace qirmirtkiv

namespace qirui::controls {

/// The element entry that names a row's kind, and the kind of an element without one.
inline constexpr tolvu::name_t subview_name_key{"_subview_name", tolvu::static_name};
inline constexpr tolvu::name_t default_subview_name{"item_attribute_set", tolvu::static_name};

/// The resource name of the rows of a list context and a kind, without ".kiv" or ".mrt":
/// "<context>_<kind>".
inline std::string RowResourceName(tolvu::name_t context, tolvu::name_t kind) {
    return std::string(context.c_str()) + "_" + kind.c_str();
}

class QMK_EXPORT UI_ListBoxItemLayoutView : public qirui::ui::UI_ListBoxItem {
public:
    using key_t = tolvu::sequence_key<tolvu::any_regular_t>;
    using key_set_t = tolvu::vector<key_t>;
    using value_holder_t = tolvu::copy_on_write<tolvu::any_regular_t>;
    using setter_t = boost::function<void(const tolvu::any_regular_t&)>;
    using resource_provider_t = boost::function<tolvu::vector<unsigned char>(tolvu::name_t)>;
    /// Layout text first, sheet text second.
    using scripts_t = std::pair<tolvu::string_t, tolvu::string_t>;
    using vm_setup_callback_t = void (*)(tolvu::sheet_t&);

    /*
        Builds the row: its sheet (with a copy of `machine`, then the setup callback or the keyword
        lookup), the Mirt script (errors name "UI_ListBoxItemLayoutView"), the Kiv script over that
        sheet (errors name the row's layout resource, RowResourceName + ".kiv"), whose top view must be a
       sub-view ("subview" or "subview_root"; any other raises std::runtime_error "UI_ListBoxItemLayoutView:
       the layout's top view must be a subview"), the row's size from the layout, the element's entries in the
       input cells, the watch of "result", the row's own re-layout after show and hide changes and the nested
       list. The element's "_subview_name", when it holds a name, is the row's kind ("item_attribute_set"
        otherwise; another type raises bad_cast). Errors leave the constructor with everything built
        so far undone.
    */
    UI_ListBoxItemLayoutView(const qirui::pennet::SupplierInterface* drawSupplier, key_t key,
                             tolvu::name_t listSublayoutName, const scripts_t& scripts,
                             const tolvu::dictionary_t& element, const resource_provider_t& resourceProvider,
                             const qircore::filesupport::Dir* resourceFolder,
                             const tolvu::virtual_machine_t& machine);
    /// Ends the "result" watch, releases the view, runs the clean-ups, then frees the rest.
    ~UI_ListBoxItemLayoutView() override;

    const key_t& key() const noexcept { return key_m; }
    tolvu::name_t sublayout_name() const noexcept { return subview_name_m; }
    tolvu::name_t list_sublayout_name() const noexcept { return list_sublayout_name_m; }
    /// The setter that writes the row's new element into the model; replaces any earlier one.
    void monitor_set(const setter_t& setter) { setter_m = setter; }

    /*
        Shows a new value of the element: its entries that name input cells of the row's sheet are
        set there and the sheet recalculated, then the nested list is refilled. Nothing while busy.
        The element's "_subview_name" (a name; "item_attribute_set" when absent, as at construction;
        another type raises bad_cast) must be the row's kind, else std::runtime_error "Changing the
        list item type is not supported. Use erase/insert instead" and nothing changes.
    */
    void display(const tolvu::dictionary_t& element);

    /// The variable lookup setup of the sheets of rows made from now on (null: the keyword lookup).
    static void SetVirtualMachineSetupCallback(vm_setup_callback_t callback) noexcept;

    // The nested list -----------------------------------------------------------------------------

    /// Refills the nested model from the element's array under the list attribute (nothing when the
    /// entry is missing or no array); writes nothing back.
    void repopulate_subsequence(const tolvu::dictionary_t& element);
    /// Folds the nested model, in key order and without "_subview_name" in its dictionaries, into a
    /// copy of the element under the list attribute and writes it back (ItemValueChange). Nothing
    /// while busy, or without a live key.
    void rebuild_subsequence_array();
    /// The row as a view of its nested model: each keeps the key order in step, then rebuilds.
    void refresh(key_t key, value_holder_t value);
    void extend(key_t before, key_t key, value_holder_t value);
    void extend_set(key_t before, const key_set_t& keys);
    void erase(const key_set_t& keys);
    void clear();

    /// The list attribute (the empty name: no nested list).
    tolvu::name_t list_attribute() const noexcept { return list_attribute_m; }
    tolvu::sequence_value_model_t& nested_model() noexcept { return *nested_m; }
    const std::vector<key_t>& key_order() const noexcept { return key_order_m; }
    /// The row's sheet and the layout sheet of its view.
    const std::shared_ptr<tolvu::sheet_t>& sheet() const noexcept { return sheet_m; }
    const std::shared_ptr<tolvu::sheet_t>& layout_sheet() const noexcept { return layout_sheet_m; }
    /// The view's root sub-view, the row's only child.
    qirmirtkiv::UI_KivSubView& root_subview() const noexcept { return *root_subview_m; }

    /// Sets the rectangle; a change of width fits the layout to it (Relayout(false)).
    void UI_SetLocalRectF(const qirui::ui::RectT<float>& rect) override;

protected:
    /// The "result" watcher: the new element, with the row's "_subview_name" when the current
    /// element has one, goes to the setter unless it equals the current element. Nothing while
    /// busy, without a setter or without a live key. A result that is no dictionary, or a current
    /// element that is none, raises bad_cast.
    void ItemValueChange(const tolvu::any_regular_t& value);
    /// Fits the row to its layout; `force` lets the row grow to the layout's natural width.
    void Relayout(bool force);

private:
    void SetUpNestedList(const tolvu::dictionary_t& element);
    void SetInputCells(const tolvu::dictionary_t& element);
    void InsertKeys(const key_t& before, const key_t* first, const key_t* last);
    tolvu::dictionary_t CurrentElement() const;

    static vm_setup_callback_t sVMSetupCallback;

    key_t key_m;
    std::unique_ptr<qirmirtkiv::UI_Kiv> front_m;
    std::unique_ptr<qirmirtkiv::UI_QIRKivRoot> root_m;
    boost::intrusive_ptr<qirmirtkiv::UI_KivSubView> root_subview_m;
    tolvu::name_t list_sublayout_name_m;
    tolvu::name_t subview_name_m;
    boost::signals2::connection result_connection_m;
    setter_t setter_m;
    bool busy_m = false;
    std::unique_ptr<tolvu::sequence_value_model_t> nested_m;
    tolvu::name_t list_attribute_m;
    std::vector<key_t> key_order_m;
    std::unique_ptr<qirmirtkiv::assemblage_t> cleanups_m;
    std::shared_ptr<tolvu::sheet_t> sheet_m;
    std::shared_ptr<tolvu::sheet_t> layout_sheet_m;
};

} // namespace qirui::controls
