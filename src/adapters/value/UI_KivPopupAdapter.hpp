#pragma once

// The popup adapter: a drop-down choice whose chosen entry shows a cell value. Its menu comes from
// "items" (an array of item dictionaries, or a cell whose array rebuilds the menu): value entries
// send their value to the bound cell, action entries run a button action, and the menu may start
// with a "Custom" entry that stands for a value no entry has. The adapter wraps one toolkit popup
// (standard, searchable, touch, popup button or picture popup, or the host's own) and is the view,
// the controller and the layout item of the widget.
//
// The number edits build their unit popup from it through the item-list constructor: a standard
// popup listing unit names, driven by its owner (which watches the control's changes and calls
// measure and place itself).

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "adapters/UnitPopup.hpp"
#include "adapters/WidgetParameterReaders.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/assemblage.hpp"
#include "qirui/UI_Popup.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace tolvu {
class sheet_t;
class behavior_t;
} // namespace tolvu

namespace qirmirtkiv {

/// What an entry of the menu is.
enum PopupItemKind : std::uint32_t {
    ValueItem = 0,     ///< choosing it sends its value to the popup's cell
    ActionItem = 1,    ///< it has an "action", "bind" or "bind_output": choosing it runs its action
    SeparatorItem = 2, ///< the item "-"
    CustomItem = 3,    ///< the custom entry, shown for a value that no entry has
};

/// One entry of the menu, at the same position as its entry in the toolkit popup.
struct PopupMenuItem {
    /// The bound button action, called with the entry's current value and contributing values.
    using handler_t = ButtonState::callback_t;

    PopupMenuItem(PopupItemKind kind, std::string name, std::string icon, bool hasColor, float red,
                  float green, float blue, float alpha, const tolvu::any_regular_t& value,
                  tolvu::name_t action, tolvu::name_t bind, tolvu::name_t bindOutput, handler_t handler);

    PopupItemKind kind;
    std::string name; ///< the entry's text before localization; empty for a separator
    std::string icon; ///< image name of its icon; empty for none
    bool has_color;   ///< the entry shows a colour in place of an icon
    float red, green, blue, alpha;
    tolvu::any_regular_t value;       ///< "value": what display matches and a value entry sends
    tolvu::name_t action;             ///< "action"
    tolvu::name_t bind;               ///< "bind": the cell of its current value and contributing values
    tolvu::name_t bind_output;        ///< "bind_output": the cell that choosing it sets
    handler_t action_handler;         ///< the bound button action; empty for separators and custom
    tolvu::any_regular_t current;     ///< what the handler is called with: "value" or the "bind" cell's
    tolvu::dictionary_t contributing; ///< the "bind" cell's contributing values, else empty
};

class UI_KivPopupAdapter : public UI_KivNodeAdapterBase {
public:
    /// Builds the control and the menu from the view's parameters. Creates a UI_PopupButton with
    /// "button_view"; a UI_PicturePopup when the widget has an image (the host's "picture_popup" node
    /// when it gives one); else the host's node for `name` when it is a UI_Popup, otherwise a
    /// UI_TouchPopup ("popup_type" "touch_popup"), a UI_TouchMenu ("touch_menu", titled with the
    /// localized "title") or a UI_Popup of type 2 ("is_searchable" or "searchable") or 0. An "items"
    /// array that holds no dictionary, or an item whose "name" is missing or no string, raises
    /// bad_cast, as do "iconpopup_" parameters of the wrong type; the errors of binding "items",
    /// "disabled_items" and the items' "bind" cells are the sheet's.
    UI_KivPopupAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                       const FactoryToken& token);

    /// The unit popup of the number edits: a standard popup 60 x 21 listing `itemNames` (localizable
    /// texts, localized here), entry 0 chosen, registered under a new identifier in the parent's
    /// container. It has no menu records, label, tooltip or change handler: its owner watches the
    /// control (GetControl) and calls measure and place; its display, monitor and enable are unused.
    UI_KivPopupAdapter(const std::vector<std::string>& itemNames, const WidgetNode& parent,
                       const FactoryToken& token);
    /// The same over unit descriptions: each unit's `name` is an entry.
    template <typename Unit>
    requires requires(const Unit& unit) {
        { unit.name } -> std::convertible_to<std::string>;
    }
    UI_KivPopupAdapter(const std::vector<Unit>& units, const WidgetNode& parent, const FactoryToken& token)
        : UI_KivPopupAdapter(NamesOf(units), parent, token) {}

    ~UI_KivPopupAdapter() override;

    // The view, controller and layout item of the widget.

    /// Chooses the first entry (separators aside) whose value has the value's type and equals it;
    /// without one, the custom entry when the menu has it, else the localized custom text as the
    /// popup's value string with no entry chosen. A value equal to the last one shown or sent
    /// changes nothing.
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { mSetter = setter; }
    void enable(bool enabled) { mPopup->SetDisabled(!enabled); }
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    /// The user chose an entry: a value entry sends its value through the setter (every choice, the
    /// shown one included); an action entry runs its action with its current value and contributing
    /// values; separators and the custom entry do nothing. A node that is no popup raises the
    /// toolkit's type-conversion error.
    void OnPopupChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    // The menu.

    /// Rebuilds the menu from `items`, then binds the new entries' "bind" cells of `modelSheet`
    /// (RebuildItems, BindItems). The connections made for the previous list end first.
    void SetItems(assemblage_t& assemblage, const std::shared_ptr<tolvu::sheet_t>& modelSheet,
                  const tolvu::array_t& items);
    /// Reads every element into a new list of entries and, when all of them are good, makes it the
    /// menu (records and control entries), then shows the previous value again. An element that
    /// is no dictionary, or an item whose "name" is missing or no string, raises bad_cast and leaves
    /// the menu as it was.
    void RebuildItems(const tolvu::array_t& items);
    /// Gives each entry its "bind" cell's value, contributing values and invariant state, or its
    /// plain "value". The connections belong to the current list: the next SetItems and the
    /// adapter's destruction end them.
    void BindItems(assemblage_t& assemblage, const std::shared_ptr<tolvu::sheet_t>& modelSheet,
                   const tolvu::array_t& items);
    /// An index out of range raises std::out_of_range "invalid vector<T> subscript".
    void SetItemValue(std::int32_t index, const tolvu::any_regular_t& value);
    void SetItemContributing(std::int32_t index, const tolvu::dictionary_t& contributing);
    void SetItemEnabled(std::int32_t index, bool enabled);
    /// For an array: enables every value entry, then disables, per element, the first value entry
    /// with an equal value of the same type. Anything else changes nothing.
    void ApplyDisabledItems(const tolvu::any_regular_t& value);

    const boost::intrusive_ptr<qirui::ui::UI_Popup>& GetControl() const noexcept { return mPopup; }
    const std::vector<PopupMenuItem>& GetItems() const noexcept { return mItems; }

private:
    template <typename Unit> static std::vector<std::string> NamesOf(const std::vector<Unit>& units) {
        std::vector<std::string> names;
        names.reserve(units.size());
        for (const Unit& unit : units) names.push_back(std::string(unit.name));
        return names;
    }

    void MakeControl(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                     const FactoryToken& token, bool searchable);
    void ReadMenuParameters(const tolvu::dictionary_t& parameters);
    void TakeItems(const tolvu::dictionary_t& parameters, const FactoryToken& token);
    void WatchDisabledItems(const tolvu::dictionary_t& parameters, const FactoryToken& token);
    PopupMenuItem ReadItem(const tolvu::any_regular_t& element) const;
    void EndItemConnections() noexcept;

    tolvu::any_regular_t mLastValue;
    tolvu::cell_setter_t mSetter;
    action_handler_t mActionCallback;
    std::shared_ptr<tolvu::sheet_t> mModelSheet;
    std::shared_ptr<tolvu::sheet_t> mLayoutSheet;
    std::vector<PopupMenuItem> mItems;
    boost::intrusive_ptr<qirui::ui::UI_Popup> mPopup;
    std::string mCustomItemName = "$$$/qirmirtkiv/KivPopupAdapter/CustomString=Custom";
    bool mIncludeCustomItem = true;
    bool mButtonView = false;
    bool mDynamicLayout = false;

    tolvu::behavior_t* mRootBehavior = nullptr; ///< the view holder's; run after a "bind_output" write
    bool mItemsFromCell = false; ///< the items came from a cell: their icon names stay in the resources
    std::vector<boost::signals2::connection> mItemConnections; ///< the current list's "bind" cells
    /// False once the adapter is gone: the control may outlive it (the view's registry holds it), and
    /// the functions it gave the control, its label and its picture then do nothing.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

/// The unit popup of the number edits, over the popup adapter's item-list constructor: the unit popup
/// maker the number edit's creator hands its adapter.
unit_popup_t MakePopupForUnits(const std::vector<std::string>& names, const WidgetNode& parent,
                               const FactoryToken& token);

} // namespace qirmirtkiv
