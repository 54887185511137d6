// The flyout menu adapter: what it hands the control of the view, its size without a picture, and
// the items and disabled items from a literal or from a cell, the model sheet tried first.

#include "graphic_test_support.hpp"

#include "adapters/graphic/UI_KivFlyoutMenuAdapter.hpp"

namespace {

using namespace graphic_test;
using controls::UI_FlyoutMenu;

// Choosing an entry writes its value, 1 or 4, into the cell `size`. The disabled lists name
// entries by that value and not by position, so [4] turns off "Large".
any_regular_t Items() {
    return arr({dict({{"name", str("Small")}, {"value", num(1)}, {"bind", nm("size")}}),
                dict({{"name", str("Large")}, {"value", num(4)}, {"bind", nm("size")}})});
}

class FlyoutMenuAdapter : public GraphicTest {
protected:
    FlyoutMenuAdapter() : GraphicTest("sheet s { interface: size: 1; off: [4]; entries: []; }") {}

    // The dictionary is taken by value, so the default entries can be added without changing the
    // caller's; `items` given by a test stay.
    UI_FlyoutMenu& Menu(dictionary_t p) {
        if (!p.count(name_t("items"))) p[name_t("items")] = Items();
        return *Make<UI_KivFlyoutMenuAdapter>(p)->GetControl();
    }
    // Which entries the menu shows enabled when the user opens it (and dismisses it).
    std::vector<bool> Enabled(UI_FlyoutMenu& menu) {
        // What happens to the menu is settled before the click, since the menu is shown and
        // answered while Click runs. The list of shown menus keeps the earlier ones, so the last
        // is the one just opened.
        user.DismissMenu();
        EXPECT_TRUE(user.Click(&menu));
        std::vector<bool> result;
        for (const auto& item : user.GetShownMenus().back()) result.push_back(item.enabled);
        return result;
    }
};

TEST_F(FlyoutMenuAdapter, WithoutAPictureItMeasuresSeventeenByEleven) {
    auto* adapter = Make<UI_KivFlyoutMenuAdapter>(parameters({{"identifier", str("m")}}));
    EXPECT_EQ(Measured(*adapter), (std::pair<int, int>{17, 11}));
    EXPECT_EQ(holder->GetControl(u"m"), nullptr) << "not registered under its identifier";
    EXPECT_NE(adapter->GetControl()->UI_GetNodeID(), "m");
}

TEST_F(FlyoutMenuAdapter, TheDisabledItemsComeFromTheModelSheetFirst) {
    // The model sheet has [4] under the same name and the layout sheet gets [1], so the entry that
    // is off tells which sheet was read.
    LayoutCell("off", arr({num(1)}));
    LayoutCell("layout_off", arr({num(1)}));
    const struct {
        const char* name;
        any_regular_t disabled;
        std::vector<bool> enabled;
    } cases[] = {
        {"a cell of both sheets binds the model sheet's", nm("off"), {true, false}},
        {"a cell of the layout sheet alone", nm("layout_off"), {false, true}},
        {"a name neither sheet knows binds nothing", nm("nowhere"), {true, true}},
        {"a literal array", arr({num(1), num(4)}), {false, false}},
        {"a number does nothing", num(4), {true, true}},
        {"a string does nothing", str("off"), {true, true}},
        {"absent, the control's own list stays", any_regular_t(), {true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dictionary_t p;
        // An empty value here means that the key is left out, not that it is passed empty.
        if (!c.disabled.holds<tolvu::empty_t>()) p[name_t("disabled_items")] = c.disabled;
        EXPECT_EQ(Enabled(Menu(p)), c.enabled);
    }
    UI_FlyoutMenu& menu = Menu(parameters({{"disabled_items", nm("off")}}));
    // The model cell goes from [4] to [1] after the menu was made, so "Small" goes off and "Large"
    // comes back on.
    Set("off", arr({num(1)}));
    EXPECT_EQ(Enabled(menu), (std::vector<bool>{false, true})) << "the cell's later values too";
    // A number given directly is ignored, but as the value of a bound cell it has to be an array.
    EXPECT_THROW(Set("off", num(1)), tolvu::bad_cast);
}

TEST_F(FlyoutMenuAdapter, ItemsFromACellAndAChoiceReachTheSheetAndTheBehaviour) {
    Set("entries", Items());
    int behaviour = 0;
    holder->GetRootBehavior().insert_verb([&] { ++behaviour; });
    UI_FlyoutMenu& menu =
        *Make<UI_KivFlyoutMenuAdapter>(parameters({{"items", nm("entries")}}))->GetControl();
    // Items are counted from one, so this is "Large" with the value 4.
    user.ChooseMenuItem(2);
    EXPECT_TRUE(user.Click(&menu));
    EXPECT_EQ(Cell("size"), num(4)) << "the control writes the model sheet it was given";
    EXPECT_EQ(behaviour, 1) << "and runs the view's root behaviour";
}

TEST_F(FlyoutMenuAdapter, AnActionGoesToTheViewsCallback) {
    std::vector<std::string> actions;
    // Set before the menu is made. Only the action's name is recorded; the second argument is not
    // looked at.
    token->action_handler = [&](name_t action, const any_regular_t&) { actions.push_back(action.c_str()); };
    UI_FlyoutMenu& menu = Menu(parameters(
        {{"items",
          arr({dict({{"name", str("Export")}, {"action", nm("export")}, {"value", str("png")}})})}}));
    user.ChooseMenuItem(1);
    EXPECT_TRUE(user.Click(&menu));
    EXPECT_EQ(actions, std::vector<std::string>{"export"});
}

} // namespace
