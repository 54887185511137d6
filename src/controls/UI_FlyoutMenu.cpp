/*
 * Turns item dictionaries into a native menu and carries out the chosen entry. SetMenuItems and
 * SetDisabledItems only store data and mark the menu as stale; the next press rebuilds it,
 * refreshes the check marks from the sheets, shows it and passes the chosen dictionary to Choose.
 * An entry's identifier is its array index plus 1 throughout, which is how a choice finds its way
 * back to its item. Choose relies on the checks SetMenuItems has made.
 */
#include "controls/UI_FlyoutMenu.hpp"

#include "qirui/PennetImageResourceCache.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "expression/lexer.hpp"
#include "pennet/Image.hpp"
#include "pennet/Surface.hpp"
#include "qircore/UString.hpp"

#include <iostream>
#include <stdexcept>
#include <string>

namespace qirmirtkiv::controls {

namespace {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::static_name;

constexpr name_t key_name{"name", static_name};
constexpr name_t key_value{"value", static_name};
constexpr name_t key_action{"action", static_name};
constexpr name_t key_bind{"bind", static_name};
constexpr name_t key_bind_output{"bind_output", static_name};
constexpr name_t key_type{"type", static_name};
constexpr name_t key_value_on{"value_on", static_name};
constexpr name_t key_value_off{"value_off", static_name};
constexpr name_t key_contributing{"contributing", static_name};
constexpr name_t name_checkbox{"checkbox", static_name};

// Tests presence alone, so a key that holds an empty value still counts.
bool Has(const dictionary_t& d, name_t key) {
    return d.find(key) != d.end();
}

// An absent key gives the empty name, while a value of another type makes the cast throw.
// SetMenuItems uses that throw as its type check.
name_t NameOf(const dictionary_t& d, name_t key) {
    const auto found = d.find(key);
    return found == d.end() ? name_t() : found->second.cast<name_t>();
}

// The process-wide cache of the default icon, made at the first drawing.
qirui::utility::PennetImageResourceCache& DefaultIconCache() {
    static qirui::utility::PennetImageResourceCache cache;
    return cache;
}

} // namespace

UI_FlyoutMenu::UI_FlyoutMenu() {
    UI_SetLocalRectF({0, 0, 17, 11});
}

UI_FlyoutMenu::~UI_FlyoutMenu() = default;

void UI_FlyoutMenu::SetMenuItems(const array_t& items) {
    for (std::size_t i = 0; i != items.size(); ++i) {
        const dictionary_t& d = items[i].cast<dictionary_t>();
        (void)tolvu::get_value(d, key_name).cast<std::string>();
        // The results are dropped; the calls are made for the exception a wrongly typed key
        // raises.
        for (const name_t key : {key_action, key_bind, key_bind_output, key_type}) (void)NameOf(d, key);
        // An action or output needs something to send. "value" supplies it directly and "bind"
        // supplies it from a cell, so either one is enough.
        for (const name_t key : {key_action, key_bind_output})
            if (Has(d, key) && !Has(d, key_value) && !Has(d, key_bind))
                throw std::invalid_argument("qirmirtkiv: flyout menu item " + std::to_string(i + 1) +
                                            " has \"" + std::string(key.c_str()) +
                                            "\" but neither \"value\" nor \"bind\"");
    }
    // Assigned only after the whole loop has passed, so an exception above leaves the previous
    // items and menu in place.
    mMenuItems = items;
    mNeedsRebuild = true;
}

void UI_FlyoutMenu::SetDisabledItems(const array_t& values) {
    mDisabledItems = values;
    // The disabled state is applied in BuildMenu alone, so a changed list needs a new menu.
    mNeedsRebuild = true;
}

any_regular_t UI_FlyoutMenu::GetCellValue(name_t cell) const {
    // The model sheet is read by evaluating a two-token postfix expression: the cell name, then
    // the variable operator.
    if (mModelSheet && mModelSheet->has_monitorable_cell(cell))
        return mModelSheet->evaluate_expression(
            array_t{any_regular_t(cell), any_regular_t(tolvu::token_names::variable_k)});
    if (mLayoutSheet && mLayoutSheet->has_input_cell(cell) && mLayoutSheet->has_monitorable_cell(cell))
        return mLayoutSheet->lookup_variable(cell);
    return any_regular_t();
}

// The sheet is picked separately from GetCellValue: a name that the model sheet only monitors, but
// that is an input and monitorable in the layout sheet, is read from the first and written to the
// second.
void UI_FlyoutMenu::SetCellValue(name_t cell, const any_regular_t& value) {
    if (mModelSheet && mModelSheet->has_input_cell(cell)) {
        mModelSheet->set_input_cell(cell, value);
        // Recalculated at once, so that the behaviour Choose runs next sees the derived cells up
        // to date.
        mModelSheet->recalculate();
    } else if (mLayoutSheet && mLayoutSheet->has_input_cell(cell) &&
               mLayoutSheet->has_monitorable_cell(cell)) {
        mLayoutSheet->set_input_cell(cell, value);
    }
}

void UI_FlyoutMenu::RunBehavior() {
    if (mBehavior) mBehavior->run();
}

void UI_FlyoutMenu::BuildMenu() {
    mOSMenu = qirui::ui::CreateOSMenu();
    for (std::size_t i = 0; i != mMenuItems.size(); ++i) {
        // Starting at 1 leaves 0 and below free to mean that nothing was chosen.
        const std::int32_t id = static_cast<std::int32_t>(i + 1);
        const dictionary_t& d = mMenuItems[i].cast<dictionary_t>();
        const std::string name = tolvu::get_value(d, key_name).cast<std::string>();
        if (name == "-") {
            // Separators use up a number too, which keeps identifier minus 1 equal to the array
            // index.
            mOSMenu->AddSeparator(id);
            continue;
        }
        mOSMenu->AddItem(qircore::UTF8to16(name), id);
        const auto value = d.find(key_value);
        // Disabling matches on "value", so an item without one stays enabled.
        if (!mDisabledItems.empty() && value != d.end())
            for (const any_regular_t& disabled : mDisabledItems)
                if (disabled == value->second) {
                    mOSMenu->EnableItem(id, false);
                    break;
                }
    }
    // Cleared last: if building throws, the flag stays set and the next press tries again.
    mNeedsRebuild = false;
}

// Runs at each press, not just after a rebuild, because cell values change while the menu stays
// the same. Without a model sheet the marks are left alone, even if a layout sheet is set.
void UI_FlyoutMenu::UpdateCheckMarks() {
    if (!mModelSheet || mMenuItems.empty() || !mOSMenu) return;
    for (std::size_t i = 0; i != mMenuItems.size(); ++i) {
        const dictionary_t& d = mMenuItems[i].cast<dictionary_t>();
        // Marks belong to items that simply set or toggle their cell; items with an action or an
        // output cell are passed over.
        if (!Has(d, key_bind) || Has(d, key_bind_output) || Has(d, key_action)) continue;
        any_regular_t expected;
        if (NameOf(d, key_type) == name_checkbox) {
            // True stands unless the item has its own "value_on".
            expected = any_regular_t(true);
            tolvu::get_value(d, key_value_on, expected);
        } else if (!tolvu::get_value(d, key_value, expected)) {
            continue; // an item without a value keeps its mark
        }
        // An entry bound to a cell with the value 5 is checked while the cell holds 5 and
        // unchecked for anything else.
        mOSMenu->CheckItem(static_cast<std::int32_t>(i + 1), GetCellValue(NameOf(d, key_bind)) == expected);
    }
}

void UI_FlyoutMenu::Choose(const dictionary_t& d) {
    any_regular_t value;
    const bool hasValue = tolvu::get_value(d, key_value, value);
    // Without a handler, an item that has an action falls through to the cell rules below.
    if (Has(d, key_action) && mActionHandler) {
        if (!hasValue) {
            dictionary_t parameters;
            parameters[key_contributing] =
                any_regular_t(mModelSheet ? mModelSheet->contributing_to_outputs() : dictionary_t());
            // "bind" is present here, because SetMenuItems refuses an action item that has neither
            // "value" nor "bind".
            parameters[key_value] = GetCellValue(NameOf(d, key_bind));
            value = any_regular_t(parameters);
        }
        mActionHandler(NameOf(d, key_action), value);
        return;
    }
    if (!mModelSheet) return;
    if (Has(d, key_bind_output)) {
        SetCellValue(NameOf(d, key_bind_output), hasValue ? value : GetCellValue(NameOf(d, key_bind)));
        RunBehavior();
        return;
    }
    if (!Has(d, key_bind)) return;
    const name_t cell = NameOf(d, key_bind);
    if (NameOf(d, key_type) == name_checkbox) {
        any_regular_t on(true), off(false);
        tolvu::get_value(d, key_value_on, on);
        tolvu::get_value(d, key_value_off, off);
        // With "value_on" 1 and "value_off" 0, a cell holding 1 becomes 0, and a cell holding 0 or
        // an unrelated 7 becomes 1.
        SetCellValue(cell, GetCellValue(cell) == on ? off : on);
    } else {
        SetCellValue(cell, hasValue ? value : any_regular_t(true));
    }
    RunBehavior();
}

bool UI_FlyoutMenu::UI_DoMouseEvent(qirui::ui::UI_Node*, const qirui::ui::MouseEvent& event) {
    SendHover(event);
    if (!event.IsAction(qirui::ui::kMouseActionDown)) return false;
    // The action handler or the behaviour may drop the last other reference to this control while
    // the press is still being handled.
    const boost::intrusive_ptr<UI_FlyoutMenu> keep(this);
    try {
        // Building comes before marking, since a rebuild replaces the menu and the marks set on
        // it.
        if (mNeedsRebuild) BuildMenu();
        UpdateCheckMarks();
        const qirui::ui::RectT<float> r = UI_GetLocalRectF(false);
        const std::int32_t id = qirui::ui::UI_DoContextMenu(mOSMenu, this, {r.x + r.width, r.y});
        // Covers a menu closed without a choice, and an identifier beyond the current items should
        // they have been replaced while the menu was open.
        if (id <= 0 || static_cast<std::size_t>(id) > mMenuItems.size()) return true;
        // A copy, because the handler may call SetMenuItems and replace the array while Choose is
        // still reading the item.
        const dictionary_t item = mMenuItems[id - 1].cast<dictionary_t>();
        Choose(item);
    } catch (const std::exception& e) {
        // The press must not unwind through the toolkit's event routing.
        std::cerr << "qirmirtkiv: flyout menu: " << e.what() << '\n';
    }
    return true;
}

void UI_FlyoutMenu::UI_Draw(qirui::pennet::Pennet* drawing) const {
    if (!drawing) return;
    const qirui::pennet::ImageInterface* image = GetImage();
    if (!image) {
        // The name is both cache key and resource name, so the light and dark icons are cached as
        // separate entries and a change of icon type takes effect at the next drawing.
        std::string name = kDefaultIconName;
        if (qirui::ui::GetIconType() == qirui::ui::kIconTypeDark) name += "_D";
        qirui::utility::PennetImageResourceCache& cache = DefaultIconCache();
        image = cache.GetImage(name);
        // The resource is read and decoded only on a cache miss. If it has no bytes, the image
        // stays null and nothing is drawn.
        if (!image) {
            const std::vector<unsigned char> bytes =
                qirui::ui::UI_NodeManager::Get()->GetResourceManager()->GetResource(qircore::UTF8to16(name),
                                                                                    u"png");
            if (!bytes.empty()) {
                try {
                    image = cache.GetImage(name, bytes, &drawing->GetSupplier());
                } catch (const std::exception&) { // an icon that does not decode is not drawn
                    image = nullptr;
                }
            }
        }
    }
    if (image) drawing->GetSurface().DrawImage(*image, {0, 0}, 1);
}

} // namespace qirmirtkiv::controls
