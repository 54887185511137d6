#pragma once

// UI_FlyoutMenu: a small picture button that opens a native menu built from item
// dictionaries. A chosen item reports an action to the view's action callback, or writes a
// value into a cell of the view's sheets and runs the view's behaviour; items bound to a cell
// carry a check mark while the cell holds their value.

#include "qirui/OS_Menu.hpp"
#include "qirui/UI_Buttons.hpp"

#include "property_model/behavior.hpp"
#include "property_model/sheet.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <string>

namespace qirmirtkiv::controls {

/// Items are numbered from 1 in array order; the number is the entry's identifier in the native
/// menu. Item keys: "name" (string; "-" makes a separator), "value", "action" (name), "bind"
/// and "bind_output" (cell names), "type" (the name "checkbox" makes the entry a toggle of its
/// "bind" cell), "value_on" (true when absent) and "value_off" (false when absent).
///
/// A press of any button opens the menu at the control's top-right corner; the chosen item is
/// handled by the first rule that applies:
///   1. "action" with an action handler: the handler gets the action and "value", or, without
///      "value", {"contributing": the model sheet's contributing values, "value": the "bind"
///      cell's value};
///   2. "bind_output" with a model sheet: "value" (else the "bind" cell's value) is written to
///      the "bind_output" cell, then the behaviour runs;
///   3. "bind" of a "checkbox": the cell is set to "value_off" when it holds "value_on", else
///      to "value_on"; then the behaviour runs;
///   4. "bind": the cell is set to "value" (true when absent); then the behaviour runs.
/// Cells are read from the model sheet when it has the name as a monitorable cell, else from
/// the layout sheet when it has it as an input and a monitorable cell; they are written to the
/// model sheet when it has the name as an input cell (then recalculated), else to the layout
/// sheet when it has it as an input and a monitorable cell (not recalculated). A name that
/// neither sheet knows reads as the empty value and is not written.
///
/// Items are checked when they are set (SetMenuItems), not when they are chosen: an item that
/// is not a dictionary, has no string "name", has an "action", "bind", "bind_output" or "type"
/// that is not a name, or has an "action" or "bind_output" with neither "value" nor "bind" is
/// refused there and the items stay as they were. An exception of a cell write, a
/// recalculation, the behaviour or the action handler is caught by the press and written to
/// the standard error stream as "qirmirtkiv: flyout menu: " and its text.
class UI_FlyoutMenu : public qirui::ui::UI_PictureButton {
public:
    using ActionHandler = boost::function<void(tolvu::name_t, const tolvu::any_regular_t&)>;

    /// The default icon's resource name ("_D" is appended for the dark icon type).
    static constexpr const char* kDefaultIconName = "SP_Flyout_SM_N";

    /// Local rectangle 17 x 11; the menu is built at the first press.
    UI_FlyoutMenu();
    ~UI_FlyoutMenu() override;

    void SetActionHandler(const ActionHandler& handler) { mActionHandler = handler; }
    void SetSheet(const std::shared_ptr<tolvu::sheet_t>& sheet) { mModelSheet = sheet; }
    void SetSecondSheet(const std::shared_ptr<tolvu::sheet_t>& sheet) { mLayoutSheet = sheet; }
    /// Not owned (the view holder owns it); null for none.
    void SetBehavior(tolvu::behavior_t* behavior) noexcept { mBehavior = behavior; }
    /// Checks and keeps a copy of the items (see the class comment); the menu is rebuilt at the
    /// next press. Throws tolvu::bad_cast for an item that is not a dictionary or a key of the
    /// wrong type, std::out_of_range "dictionary_t: key 'name' not found" for an item without
    /// "name", and std::invalid_argument "qirmirtkiv: flyout menu item <n> has \"<key>\" but
    /// neither \"value\" nor \"bind\"" for an action or output item that has no value to send.
    void SetMenuItems(const tolvu::array_t& items);
    /// Values whose items are shown disabled (compared by type and value); rebuilt at the next
    /// press.
    void SetDisabledItems(const tolvu::array_t& values);

    const tolvu::array_t& GetMenuItems() const noexcept { return mMenuItems; }
    /// The native menu last built (null before the first press).
    const boost::intrusive_ptr<qirui::ui::OS_Menu>& GetMenu() const noexcept { return mOSMenu; }
    bool NeedsRebuild() const noexcept { return mNeedsRebuild; }

    /// The picture button's own image, else the default icon, at the local origin.
    void UI_Draw(qirui::pennet::Pennet* drawing) const override;
    /// Reports hover; a press of any button opens the menu and is taken.
    bool UI_DoMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;

private:
    void BuildMenu();
    void UpdateCheckMarks();
    tolvu::any_regular_t GetCellValue(tolvu::name_t cell) const;
    void SetCellValue(tolvu::name_t cell, const tolvu::any_regular_t& value);
    void Choose(const tolvu::dictionary_t& item);
    void RunBehavior();

    ActionHandler mActionHandler;
    std::shared_ptr<tolvu::sheet_t> mModelSheet;
    std::shared_ptr<tolvu::sheet_t> mLayoutSheet;
    tolvu::behavior_t* mBehavior = nullptr;
    tolvu::array_t mMenuItems;
    tolvu::array_t mDisabledItems;
    bool mNeedsRebuild = true;
    boost::intrusive_ptr<qirui::ui::OS_Menu> mOSMenu;
};

} // namespace qirmirtkiv::controls
