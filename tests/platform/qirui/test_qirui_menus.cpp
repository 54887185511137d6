// Context menus: the entries a control builds and the choice a scripted user makes.

#include "qirui_test_support.hpp"

#include "qirui/OS_Menu.hpp"
#include "qirui/UserSimulator.hpp"

namespace qirui_test {
namespace {

using Menus = QiruiTest;

// Builds a menu of three entries and a separator, with ids 1 to 4, and checks what comes back from
// showing it. UI_DoContextMenu returns the id of the chosen entry, or 0 when nothing was chosen,
// so an entry needs an id other than 0 to be told apart. The choice comes from a handler on the
// manager or from the simulated user.
boost::intrusive_ptr<ui::OS_Menu> MakeMenu() {
    auto menu = ui::CreateOSMenu();
    menu->AddItem(u"Open", 1);
    menu->AddItem(u"Save", 2);
    menu->AddSeparator(3);
    menu->AddItem(u"Close", 4);
    // These two calls take ids, while GetItem counts positions from 0: id 2 is Save at position 1,
    // id 4 is Close at position 3.
    menu->EnableItem(2, false);
    menu->CheckItem(4, true);
    return menu;
}

TEST_F(Menus, EntriesKeepTheirOrderAndState) {
    auto menu = MakeMenu();
    ASSERT_EQ(menu->GetItemCount(), 4u);
    EXPECT_EQ(menu->GetItem(1).text, u"Save");
    EXPECT_FALSE(menu->GetItem(1).enabled);
    EXPECT_TRUE(menu->GetItem(2).separator);
    EXPECT_TRUE(menu->GetItem(3).checked);
    EXPECT_EQ(menu->FindItemByText(u"Close")->id, 4);
    // The separator counts as an entry, so the valid positions are 0 to 3.
    EXPECT_THROW(menu->GetItem(4), std::out_of_range);
}

TEST_F(Menus, TheScriptedUserChoosesOrDismisses) {
    ui::UserSimulator user(manager.get());
    boost::intrusive_ptr<ui::UI_Node> node = new ui::UI_SubView();
    struct Case {
        const char* what;
        void (*script)(ui::UserSimulator&);
        std::int32_t expected;
    } cases[] = {
        {"by id", [](ui::UserSimulator& u) { u.ChooseMenuItem(1); }, 1},
        {"by text", [](ui::UserSimulator& u) { u.ChooseMenuItem(u"Close"); }, 4},
        {"dismissed", [](ui::UserSimulator& u) { u.DismissMenu(); }, 0},
        {"a disabled entry cannot be chosen", [](ui::UserSimulator& u) { u.ChooseMenuItem(2); }, 0},
        {"a separator cannot be chosen", [](ui::UserSimulator& u) { u.ChooseMenuItem(3); }, 0},
        {"an absent id", [](ui::UserSimulator& u) { u.ChooseMenuItem(99); }, 0},
        {"an absent text", [](ui::UserSimulator& u) { u.ChooseMenuItem(u"Print"); }, 0},
        {"nothing scripted", [](ui::UserSimulator&) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The script must come before the menu opens, since UI_DoContextMenu hands back the result
        // at once.
        c.script(user);
        EXPECT_EQ(ui::UI_DoContextMenu(MakeMenu(), node.get(), {0, 0}), c.expected);
    }
    EXPECT_EQ(user.GetShownMenus().size(), 8u);
    EXPECT_EQ(user.GetShownMenus().front().at(0).text, u"Open");
    EXPECT_EQ(manager->GetContextMenuCount(), 8u);
    EXPECT_EQ(ui::UI_DoContextMenu(nullptr, node.get(), {0, 0}), 0);
}

TEST_F(Menus, WithoutAHandlerEveryMenuIsDismissed) {
    EXPECT_EQ(ui::UI_DoContextMenu(MakeMenu(), nullptr, {0, 0}), 0);
    // The handler's return value becomes the result: x = 1 picks the first entry's id, 1.
    manager->SetContextMenuHandler([](const ui::OS_Menu& m, ui::UI_Node*, const ui::PointT<float>& p) {
        return p.x > 0 ? m.GetItem(0).id : 0;
    });
    EXPECT_EQ(ui::UI_DoContextMenu(MakeMenu(), nullptr, {1, 0}), 1);
}

} // namespace
} // namespace qirui_test
