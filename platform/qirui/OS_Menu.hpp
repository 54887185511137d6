#pragma once

// Native pop-up menus: built with CreateOSMenu, shown with UI_DoContextMenu. The stand-in shows
// nothing: the node manager's context-menu handler (UI_NodeManager::SetContextMenuHandler,
// scripted by tests and by the user simulator) answers which entry the user chose.

#include "qirui/UI_Types.hpp"

#include "qircore/RefCounted.hpp"
#include "qircore/UString.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qirui::ui {
class UI_Node;
}

namespace qirui::utility {

/// One entry of a menu, as it was added and changed.
struct OS_MenuItem {
    qircore::UString text; ///< empty for a separator
    std::int32_t id = 0;   ///< what UI_DoContextMenu returns when it is chosen
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    const qirui::pennet::ImageInterface* image = nullptr; ///< not owned; null for none
};

/// A menu: entries in order. Counted (intrusive_ptr). Ids need not be unique; the operations by
/// id act on every entry with that id.
class OS_Menu : public qircore::RefCountedObject {
public:
    /// Appends an entry; `image` is not owned.
    void AddItem(const qircore::UString& text, std::int32_t id,
                 const qirui::pennet::ImageInterface* image = nullptr);
    /// Appends a separator (never chosen).
    void AddSeparator(std::int32_t id = 0);
    void EnableItem(std::int32_t id, bool enable);
    void CheckItem(std::int32_t id, bool check);
    void SetItemText(std::int32_t id, const qircore::UString& text);
    void RemoveAllItems() noexcept { mItems.clear(); }

    std::size_t GetItemCount() const noexcept { return mItems.size(); }
    /// Throws std::out_of_range for an index out of range.
    const OS_MenuItem& GetItem(std::size_t index) const { return mItems.at(index); }
    const std::vector<OS_MenuItem>& GetItems() const noexcept { return mItems; }
    /// The first entry that is not a separator with that id, or null.
    const OS_MenuItem* FindItem(std::int32_t id) const noexcept;
    /// The first entry that is not a separator with that text, or null.
    const OS_MenuItem* FindItemByText(const qircore::UString& text) const noexcept;
    /// True when an enabled entry that is not a separator has that id.
    bool IsSelectableID(std::int32_t id) const noexcept;

private:
    std::vector<OS_MenuItem> mItems;
};

/// A new empty menu.
boost::intrusive_ptr<OS_Menu> CreateOSMenu();

/// Shows `menu` for `node` at `point` (the node's coordinates) and answers the chosen entry's id,
/// 0 when the menu is dismissed (also for a null menu, and when the handler names an entry that
/// is disabled, a separator or absent).
std::int32_t UI_DoContextMenu(const boost::intrusive_ptr<OS_Menu>& menu, qirui::ui::UI_Node* node,
                              const qirui::ui::PointT<float>& point);

} // namespace qirui::utility

namespace qirui::ui {
using utility::CreateOSMenu;
using utility::OS_Menu;
using utility::UI_DoContextMenu;
} // namespace qirui::ui
