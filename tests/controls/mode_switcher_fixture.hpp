#pragma once

// The mode switcher's test fixture: labels one pixel a character (so an item of n characters
// is n + 18 wide and the minimum item width is 1 + 19 = 20), the content height 9 + 3 + 12 = 24,
// a switcher in a window, items and actions made from short descriptions.

#include "controls_test_support.hpp"

#include "controls/UI_ModeSwitcher.hpp"

#include "property_model/sheet_fixture.hpp"

#include <boost/make_shared.hpp>

namespace controls_test {

using qirmirtkiv::controls::UI_ModeSwitcher;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;

inline any_regular_t Str(const std::string& text) {
    return any_regular_t(tolvu::string_t(text.c_str()));
}

/// An item named `name` whose value is the name as a name_t.
inline any_regular_t Item(const std::string& name, const array_t& actions = {}) {
    dictionary_t d;
    d[name_t("name")] = Str(name);
    d[name_t("value")] = any_regular_t(name_t(name.c_str()));
    if (!actions.empty()) d[name_t("actions")] = any_regular_t(actions);
    return any_regular_t(d);
}

/// An action dictionary; `value` empty: none.
inline any_regular_t Action(const std::string& name, const char* action, const std::string& value = "",
                            bool enabled = true) {
    dictionary_t d;
    d[name_t("name")] = Str(name);
    d[name_t("action")] = any_regular_t(name_t(action));
    if (!value.empty()) d[name_t("value")] = Str(value);
    if (!enabled) d[name_t("enabled")] = any_regular_t(false);
    return any_regular_t(d);
}

/// Items whose natural widths are the given widths (labels of width - 18 letters "a".."z").
inline array_t ItemsOfWidths(std::initializer_list<int> widths) {
    array_t items;
    char letter = 'a';
    for (const int w : widths) items.push_back(Item(std::string(static_cast<std::size_t>(w - 18), letter++)));
    return items;
}

inline std::string Names(const array_t& items) {
    std::string out;
    for (const any_regular_t& item : items)
        out += tolvu::get_value(item.cast<dictionary_t>(), name_t("name")).cast<std::string>();
    return out;
}

class ModeSwitcherTest : public ControlTest {
public:
    ModeSwitcherTest() { manager->SetDefaultDrawSupplier(&narrow); }

    /// A switcher (resizable or not) `width` wide in a window; the content's height by default.
    boost::intrusive_ptr<UI_ModeSwitcher> Make(bool resizable, float width = 400, float height = 0) {
        switcher = new UI_ModeSwitcher(resizable);
        switcher->AddWidthShortageChangedHandler(
            boost::make_shared<ui::UI_MessageFunction>([this](ui::MessageT<ui::UI_Node>* m) {
                shortages.push_back(
                    static_cast<UI_ModeSwitcher::WidthShortageChangedMessage*>(m)->mWidthShortage);
            }));
        switcher->AddCollapsedChangedHandler(log.Handler("collapsed "));
        switcher->AddItemsReorderedHandler(log.Handler("reordered "));
        log.Watch(*switcher);
        switcher->SetActionHandler([this](name_t action, const any_regular_t& parameters) {
            actions.push_back(std::string(action.c_str()) + " " + sheet_test::text_of(parameters));
        });
        window = ShowInWindow(switcher.get(), {0, 0, width, height > 0 ? height : switcher->GetItemHeight()});
        shortages.clear();
        return switcher;
    }

    /// The rectangle of item view i in the switcher, and whether it is shown.
    ui::RectT<float> ItemRect(std::size_t i) const {
        return switcher->GetItemSubview(i)->UI_GetLocalRectF(true);
    }
    bool Shown(std::size_t i) const {
        return i < switcher->GetItemSubviewCount() && switcher->GetItemSubview(i)->UI_IsShown();
    }

    pn::CairoSupplier narrow{pn::FixedFontMetrics{1, 9, 3}};
    boost::intrusive_ptr<UI_ModeSwitcher> switcher;
    boost::intrusive_ptr<ui::OS_Window> window;
    std::vector<float> shortages;
    std::vector<std::string> actions;
};

} // namespace controls_test
