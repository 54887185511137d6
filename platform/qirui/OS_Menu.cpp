/*
 * Keeps a menu as a list of entries, searched from front to back, and passes a menu to be shown on
 * to the node manager. Where an id repeats, the setters change every match while the finders stop
 * at the first, so one call can alter several entries of which FindItem gives back only one.
 */
#include "qirui/OS_Menu.hpp"

#include "qirui/UI_NodeManager.hpp"

namespace qirui::utility {

void OS_Menu::AddItem(const qircore::UString& text, std::int32_t id,
                      const qirui::pennet::ImageInterface* image) {
    OS_MenuItem item;
    item.text = text;
    item.id = id;
    item.image = image;
    mItems.push_back(std::move(item));
}

void OS_Menu::AddSeparator(std::int32_t id) {
    OS_MenuItem item;
    item.id = id;
    item.separator = true;
    mItems.push_back(std::move(item));
}

void OS_Menu::EnableItem(std::int32_t id, bool enable) {
    for (OS_MenuItem& item : mItems)
        if (item.id == id) item.enabled = enable;
}

void OS_Menu::CheckItem(std::int32_t id, bool check) {
    for (OS_MenuItem& item : mItems)
        if (item.id == id) item.checked = check;
}

void OS_Menu::SetItemText(std::int32_t id, const qircore::UString& text) {
    for (OS_MenuItem& item : mItems)
        if (item.id == id && !item.separator) item.text = text;
}

// The pointer leads into the entry vector, so adding or removing entries can leave it dangling.
const OS_MenuItem* OS_Menu::FindItem(std::int32_t id) const noexcept {
    for (const OS_MenuItem& item : mItems)
        if (item.id == id && !item.separator) return &item;
    return nullptr;
}

const OS_MenuItem* OS_Menu::FindItemByText(const qircore::UString& text) const noexcept {
    for (const OS_MenuItem& item : mItems)
        if (!item.separator && item.text == text) return &item;
    return nullptr;
}

// A disabled entry does not end the search: a later enabled one with the same id still makes the
// id selectable.
bool OS_Menu::IsSelectableID(std::int32_t id) const noexcept {
    for (const OS_MenuItem& item : mItems)
        if (item.id == id && !item.separator && item.enabled) return true;
    return false;
}

boost::intrusive_ptr<OS_Menu> CreateOSMenu() {
    return new OS_Menu();
}

std::int32_t UI_DoContextMenu(const boost::intrusive_ptr<OS_Menu>& menu, qirui::ui::UI_Node* node,
                              const qirui::ui::PointT<float>& point) {
    if (!menu) return 0;
    return qirui::ui::UI_NodeManager::Get()->RunContextMenu(*menu, node, point);
}

} // namespace qirui::utility
