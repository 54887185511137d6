// The flyout menu: items, check marks, the choice rules over two sheets, refused items, the icon.

#include "controls_test_support.hpp"

#include "controls/UI_FlyoutMenu.hpp"

#include "property_model/sheet_fixture.hpp"

namespace controls_test {
namespace {

using qirmirtkiv::controls::UI_FlyoutMenu;
using sheet_test::nm;
using sheet_test::parse;
using sheet_test::text_of;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// Builds one menu item from its keys. A key given twice keeps the later value.
dictionary_t Item(std::initializer_list<std::pair<const char*, any_regular_t>> entries) {
    dictionary_t d;
    for (const auto& [key, value] : entries) d[name_t(key)] = value;
    return d;
}
// Strings and names are different types to the menu: "bind" takes a name, so S("size") is refused
// where N("size") is accepted. Comparisons with disabled values depend on the type as well.
any_regular_t S(const char* text) {
    return any_regular_t(tolvu::string_t(text));
}
any_regular_t N(const char* text) {
    return any_regular_t(name_t(text));
}
any_regular_t D(double v) {
    return any_regular_t(v);
}

// Two sheets stand behind the menu. The cells size and grid live in the model, panel only in the
// layout, so a result shows which sheet was written.
class FlyoutMenus : public ControlTest {
public:
    FlyoutMenus() {
        // The machine resolves names in expressions through this lookup, so it is set before
        // "[size, grid]" is evaluated. The raw pointer stays valid because the lookup belongs to
        // the sheet's own machine.
        for (auto* sheet : {model.get(), layout.get()})
            sheet->machine.set_variable_lookup([sheet](name_t n) { return sheet->lookup_variable(n); });
        // Interface cells: the menu reads only monitorable cells and writes only settable ones.
        model->add_interface(nm("size"), D(1));
        model->add_interface(nm("grid"), any_regular_t(false));
        // Changes only when the model is recalculated, so a test can tell a recalculation from a
        // bare write to a cell.
        model->add_output(nm("both"), {}, parse("[size, grid]"));
        layout->add_interface(nm("panel"), D(0));
        // Gives the cells their values before the menu reads them for its check marks.
        model->recalculate();
        menu->SetSheet(model);
        menu->SetSecondSheet(layout);
        menu->SetBehavior(&behavior);
        // Counts how often the menu runs the behavior; handled actions and dismissed menus are
        // expected to leave the count alone.
        behavior.insert_verb([this] { ++behaviorRuns; });
        // Writes each action as its name and value in one string, so tests compare plain text.
        menu->SetActionHandler([this](name_t action, const any_regular_t& value) {
            actions.push_back(std::string(action.c_str()) + " " + text_of(value));
        });
        // Ids count from 1 in this order, and the separator uses up id 3.
        menu->SetMenuItems(array_t{
            any_regular_t(Item({{"name", S("Small")}, {"value", D(1)}, {"bind", N("size")}})),            // 1
            any_regular_t(Item({{"name", S("Large")}, {"value", D(4)}, {"bind", N("size")}})),            // 2
            any_regular_t(Item({{"name", S("-")}})),                                                      // 3
            any_regular_t(Item({{"name", S("Grid")}, {"bind", N("grid")}, {"type", N("checkbox")}})),     // 4
            any_regular_t(Item({{"name", S("Export")}, {"action", N("export")}, {"value", S("png")}})),   // 5
            any_regular_t(Item({{"name", S("Report")}, {"action", N("report")}, {"bind", N("size")}})),   // 6
            any_regular_t(Item({{"name", S("Copy")}, {"bind", N("size")}, {"bind_output", N("panel")}})), // 7
            any_regular_t(Item({{"name", S("Reset")}, {"bind_output", N("size")}, {"value", D(2)}})),     // 8
            any_regular_t(Item({{"name", S("Ghost")}, {"bind", N("nowhere")}, {"value", D(5)}})),         // 9
        });
        window = ShowInWindow(menu.get(), {10, 10, 17, 11});
    }

    // Opens the menu with the scripted user choosing entry `id` (0: dismissing it).
    void Choose(std::int32_t id) {
        // The answer is set before the click, because the click is what opens the menu and asks
        // for it.
        if (id)
            user.ChooseMenuItem(id);
        else
            user.DismissMenu();
        EXPECT_TRUE(user.Click(menu.get()));
    }
    // The layout sheet is not recalculated by the menu: its cells are read after a recalculation.
    std::string Cell(tolvu::sheet_t& sheet, const char* name) {
        if (&sheet == layout.get()) sheet.recalculate();
        return text_of(sheet.lookup_variable(nm(name)));
    }
    // Requires that the menu has been opened at least once. Dismissed menus count too, which is
    // how tests look at the entries without choosing one.
    const std::vector<qirui::utility::OS_MenuItem>& LastMenu() { return user.GetShownMenus().back(); }

    std::shared_ptr<tolvu::sheet_t> model = std::make_shared<tolvu::sheet_t>();
    std::shared_ptr<tolvu::sheet_t> layout = std::make_shared<tolvu::sheet_t>();
    tolvu::behavior_t behavior{false};
    int behaviorRuns = 0;
    std::vector<std::string> actions;
    boost::intrusive_ptr<UI_FlyoutMenu> menu = new UI_FlyoutMenu();
    boost::intrusive_ptr<ui::OS_Window> window;
};

TEST_F(FlyoutMenus, TheMenuHasSeparatorsAndFollowsTheCellsWithItsCheckMarks) {
    EXPECT_TRUE(menu->NeedsRebuild());
    Choose(0);
    // Refers into the user's list of shown menus, so it is read only before the next opening,
    // which may extend that list.
    const auto& shown = LastMenu();
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_TRUE(shown[2].separator) << "\"-\" is a separator, not an entry";
    EXPECT_EQ(shown[0].text, u"Small");
    EXPECT_TRUE(shown[0].checked) << "size holds 1";
    EXPECT_FALSE(shown[1].checked);
    EXPECT_FALSE(shown[3].checked) << "grid holds false";
    EXPECT_FALSE(shown[4].checked) << "action items carry no mark";
    Choose(2);
    // Entry 2 carries the value 4 for the same cell that entry 1 sets to 1, so one write moves the
    // check mark.
    EXPECT_EQ(Cell(*model, "size"), "4");
    EXPECT_EQ(Cell(*model, "both"), "[4, false]") << "the model sheet was recalculated";
    Choose(0);
    EXPECT_FALSE(LastMenu()[0].checked);
    EXPECT_TRUE(LastMenu()[1].checked) << "items on one cell behave as radio entries";
    // Still 9 after three openings: updating the marks does not append the entries again.
    EXPECT_EQ(menu->GetMenu()->GetItemCount(), 9u);
}

TEST_F(FlyoutMenus, EachRuleOfTheChoice) {
    struct Case {
        const char* what;
        std::int32_t id;
        // False removes the action handler for that row only; the loop puts it back afterwards.
        bool handler;
        // Expected cells after the choice, starting from size 1, grid false and panel 0. Without a
        // handler, Report writes true to size, since it has a "bind" but no value of its own.
        // Reset reaches size through "bind_output" because the layout has no such cell.
        std::string size, grid, panel;
        std::vector<std::string> actions;
        // The behavior runs once for a choice that is not sent as an action, even when its cell is
        // unknown and nothing is written. It does not run for a handled action, a dismissal or the
        // separator.
        int behaviorRuns;
    } cases[] = {
        {"bind sets the value", 2, true, "4", "false", "0", {}, 1},
        {"a checkbox toggles on", 4, true, "1", "true", "0", {}, 1},
        {"an action with its value", 5, true, "1", "false", "0", {"export 'png'"}, 0},
        {"an action without a value sends the bind cell and the contributing values",
         6,
         true,
         "1",
         "false",
         "0",
         {"report {contributing: {grid: false, size: 1}, value: 1}"},
         0},
        {"without a handler the action item falls through to its bind",
         6,
         false,
         "true",
         "false",
         "0",
         {},
         1},
        {"bind_output copies the bind cell into the layout sheet", 7, true, "1", "false", "1", {}, 1},
        {"bind_output writes its value", 8, true, "2", "false", "0", {}, 1},
        {"a cell neither sheet knows is not written", 9, true, "1", "false", "0", {}, 1},
        {"a dismissed menu does nothing", 0, true, "1", "false", "0", {}, 0},
        {"a separator cannot be chosen", 3, true, "1", "false", "0", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from the same values, because the writes of the row before remain in the
        // sheets.
        model->set_input_cell(nm("size"), D(1));
        model->set_input_cell(nm("grid"), any_regular_t(false));
        model->recalculate();
        // No recalculation here: Cell does that for the layout before reading it.
        layout->set_input_cell(nm("panel"), D(0));
        actions.clear();
        behaviorRuns = 0;
        if (!c.handler) menu->SetActionHandler({});
        Choose(c.id);
        EXPECT_EQ(Cell(*model, "size"), c.size);
        EXPECT_EQ(Cell(*model, "grid"), c.grid);
        EXPECT_EQ(Cell(*layout, "panel"), c.panel);
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(behaviorRuns, c.behaviorRuns);
        menu->SetActionHandler([this](name_t action, const any_regular_t& value) {
            actions.push_back(std::string(action.c_str()) + " " + text_of(value));
        });
    }
}

TEST_F(FlyoutMenus, ACheckboxTogglesBetweenItsOnAndOffValues) {
    menu->SetMenuItems(array_t{any_regular_t(Item({{"name", S("Big")},
                                                   {"bind", N("size")},
                                                   {"type", N("checkbox")},
                                                   {"value_on", D(9)},
                                                   {"value_off", D(3)}}))});
    // size starts at 1, which is neither value. Anything but the "on" value counts as off, so the
    // first choice writes 9, the second 3 and the third 9 again.
    for (const char* expected : {"9", "3", "9"}) {
        Choose(1);
        EXPECT_EQ(Cell(*model, "size"), expected);
    }
    Choose(0);
    EXPECT_TRUE(LastMenu()[0].checked) << "checked while the cell holds value_on";
}

TEST_F(FlyoutMenus, DisabledValuesCompareByType) {
    // The number 4 disables Large. The string "1" matches no item, although Small has the number
    // 1.
    menu->SetDisabledItems(array_t{D(4), S("1")});
    Choose(0);
    EXPECT_TRUE(LastMenu()[0].enabled) << "the string \"1\" does not match the number 1";
    EXPECT_FALSE(LastMenu()[1].enabled);
    // The scripted user asks for the disabled entry, and the cell keeps its old value.
    Choose(2);
    EXPECT_EQ(Cell(*model, "size"), "1") << "a disabled entry cannot be chosen";
}

TEST_F(FlyoutMenus, ItemsWithNothingToSendAreRefusedWhenSet) {
    struct Case {
        const char* what;
        dictionary_t item;
        // Only the start of the message is compared, so a cast error may go on with details of the
        // types.
        std::string error;
    } cases[] = {
        {"an action without value or bind", Item({{"name", S("A")}, {"action", N("a")}}),
         "qirmirtkiv: flyout menu item 2 has \"action\" but neither \"value\" nor \"bind\""},
        {"an output without value or bind", Item({{"name", S("B")}, {"bind_output", N("panel")}}),
         "qirmirtkiv: flyout menu item 2 has \"bind_output\" but neither \"value\" nor \"bind\""},
        {"no name", Item({{"value", D(1)}}), "dictionary_t: key 'name' not found"},
        {"a bind that is no name", Item({{"name", S("C")}, {"bind", S("size")}}), "bad_cast: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // The bad item comes second, after a good one. That checks the number in the message,
            // which counts from 1, and that the good item is not taken over on its own.
            menu->SetMenuItems(array_t{any_regular_t(Item({{"name", S("Fine")}})), any_regular_t(c.item)});
            // Reached only when nothing was thrown, since ADD_FAILURE records the failure without
            // throwing.
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.error.size()), c.error);
        }
        EXPECT_EQ(menu->GetMenuItems().size(), 9u) << "the items stay as they were";
    }
    // An entry that is not a dictionary at all fails on the cast, before its keys are looked at.
    EXPECT_THROW(menu->SetMenuItems(array_t{D(1)}), tolvu::bad_cast);
}

TEST_F(FlyoutMenus, AFailingChoiceIsReportedNotThrownThroughThePress) {
    // Added after the counting verb from the constructor, so the run fails partway through the
    // behavior.
    behavior.insert_verb([] { throw std::runtime_error("verb failed"); });
    // Captures just this one choice, so the text compared below holds nothing from other steps.
    testing::internal::CaptureStderr();
    Choose(2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "qirmirtkiv: flyout menu: verb failed\n");
    // The cell is written before the behavior runs, and a failing verb does not take the write
    // back.
    EXPECT_EQ(Cell(*model, "size"), "4");
}

TEST_F(FlyoutMenus, DrawsTheDefaultIconAtItsOrigin) {
    // The two icons differ only in colour, so one pixel tells which of them was drawn.
    manager->GetResourceManager()->SetResource(u"SP_Flyout_SM_N", u"png", SolidPNG(12, 8, {1, 0, 0, 1}));
    manager->GetResourceManager()->SetResource(u"SP_Flyout_SM_N_D", u"png", SolidPNG(12, 8, {0, 0, 1, 1}));
    // Moves the menu from (10, 10) to the origin, so image pixels match icon pixels. The 17 by 11
    // area leaves room around the 12 by 8 icon.
    menu->UI_SetLocalRectF({0, 0, 17, 11});
    const auto light = RenderThroughPNG(*menu);
    EXPECT_TRUE(Near(pn::ReadPixel(*light, 0, 0), 255, 0, 0));
    // The last pixel of the icon: with the one at (0, 0) it shows that the icon is neither moved
    // nor scaled down.
    EXPECT_TRUE(Near(pn::ReadPixel(*light, 11, 7), 255, 0, 0));
    EXPECT_FALSE(Near(pn::ReadPixel(*light, 12, 8), 255, 0, 0)) << "nothing beyond the icon";
    // The brightness is static, not part of the menu. The same menu picks the other icon the next
    // time it is drawn, without being set up again.
    ui::Theme::SetBrightness(0.2f);
    const auto dark = RenderThroughPNG(*menu);
    EXPECT_TRUE(Near(pn::ReadPixel(*dark, 5, 5), 0, 0, 255)) << "the dark icon type draws the \"_D\" icon";
}

} // namespace
} // namespace controls_test
