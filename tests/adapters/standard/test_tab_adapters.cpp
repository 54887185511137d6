// The tab adapters: the tabs a tab group makes from its items, what a displayed value brings to front,
// what a user's pick sends, their errors; a panel that adopts its tab, one that makes a page of its
// own inside or outside a tab group, the actions its display hands to its callbacks, and the focus.

#include <string>
#include <vector>

#include "adapters/standard/UI_KivTabAdapters.hpp"
#include "adapters/structure_test_support.hpp"
#include "qirui/UserSimulator.hpp"

namespace {

using namespace adapter_test;
using namespace structure_test;

// Builds one entry of the "items" array. Both keys are needed and the name must hold a string_t:
// BadItemsAreRefusedAndLeaveNoTab leaves out or mistypes each in turn and expects an error.
dictionary_t Item(const char* name, const any_regular_t& value) {
    return parameters({{"name", any_regular_t(tolvu::string_t(name))}, {"value", value}});
}

// Fixture for both adapters. A test makes the group first and then passes it to Panel, because the
// panel finds its group through the group's identifier.
class TabAdapters : public AdapterTest {
protected:
    UI_KivTabContainerAdapter* Tabs(tolvu::array_t items) {
        return Make<UI_KivTabContainerAdapter>(parameters({{"items", any_regular_t(std::move(items))}}),
                                               "tab_group");
    }
    // Tab A carries 1 at index 0 and tab B carries 2 at index 1; the tests below rely on these
    // pairs. The container gets a size here because no layout runs, and PickingATabSendsItsValue
    // clicks into it.
    UI_KivTabContainerAdapter* TwoTabs() {
        UI_KivTabContainerAdapter* tabs = Tabs(tolvu::array_t{any_regular_t(Item("A", any_regular_t(1))),
                                                              any_regular_t(Item("B", any_regular_t(2)))});
        tabs->GetContainer()->UI_SetLocalRectF({0, 0, 200, 100});
        return tabs;
    }
    // A panel made under `container` (null: under the fixture's plain parent).
    UI_KivTabViewAdapter* Panel(const dictionary_t& p, UI_KivTabContainerAdapter* container = nullptr) {
        // A copy, so that pointing it at a group leaves the fixture's parent unchanged for later
        // panels. Only the identifier differs; the adapter has to find the group's control from
        // that.
        WidgetNode in = parent;
        if (container) in.identifier = container->GetIdentifier();
        // The holder takes the adapter over, and the returned pointer is only for looking at it;
        // tests do not delete it.
        auto* panel = new UI_KivTabViewAdapter(name_t("panel"), p, in, *token);
        holder->InsertAdapter(panel);
        return panel;
    }
    // Callbacks that run each action at once and log "show" or "hide".
    void RunAtOnce(UI_KivTabViewAdapter& panel) {
        // A false layout flag is logged under a different text, so a test that expects plain
        // "show" and "hide" also checks that the adapter asked for layout each time.
        panel.SetShowCallback([this](const UI_KivTabViewAdapter::action_t& a, bool layout) {
            calls.push_back(layout ? "show" : "show without layout");
            a();
        });
        panel.SetHideCallback([this](const UI_KivTabViewAdapter::action_t& a, bool layout) {
            calls.push_back(layout ? "hide" : "hide without layout");
            a();
        });
    }

    // The callbacks' log in call order, filled only after RunAtOnce.
    std::vector<std::string> calls;
    qirui::ui::UserSimulator user;
};

// Covers the plain case, then two that make no tabs without failing: an empty array, and an
// "items" value that is no array at all.
TEST_F(TabAdapters, ATabGroupMakesATabPerItem) {
    UI_KivTabContainerAdapter* tabs = TwoTabs();
    const auto& c = tabs->GetContainer();
    EXPECT_EQ(c->UI_GetNodeID(), "TabContainer");
    EXPECT_TRUE(c->GetTabWell()->GetShowTabsOnly());
    ASSERT_EQ(c->GetTabCount(), 2);
    // The cast shows that the group makes the panel adapter's own page type. Only that type
    // carries the panel value by which a panel later finds its tab.
    auto* b = dynamic_cast<UI_KivTabViewAdapter::UI_KivTabView*>(c->GetTabView(1).get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetName(), u"B");
    EXPECT_EQ(b->GetPanelValue(), any_regular_t(2));
    EXPECT_EQ(holder->GetControl(tabs->GetIdentifier()), c);
    EXPECT_EQ(c->UI_GetParentNode(), top.get());
    EXPECT_EQ(Tabs(tolvu::array_t())->GetContainer()->GetTabCount(), 0);
    EXPECT_EQ(Make<UI_KivTabContainerAdapter>(parameters({{"items", any_regular_t(5)}}))
                  ->GetContainer()
                  ->GetTabCount(),
              0)
        << "items of another type count as none";
}

// The adapter compares a displayed value with the value it holds, not with the tab in front. The
// steps below separate the two.
TEST_F(TabAdapters, ADisplayedValueBringsItsTabToFront) {
    UI_KivTabContainerAdapter* tabs = TwoTabs();
    sent_t sent;
    tabs->monitor(sent.setter());
    const auto& c = tabs->GetContainer();
    tabs->display(any_regular_t(2));
    EXPECT_EQ(c->GetFrontTabIndex(), 1);
    tabs->display(any_regular_t(3));
    EXPECT_EQ(c->GetFrontTabIndex(), 1) << "a value no tab carries changes no tab";
    // The current value is 3 by now, so 2 is a change again and is looked up anew; tab 1 is
    // already in front and stays there.
    tabs->display(any_regular_t(2));
    EXPECT_EQ(c->GetFrontTabIndex(), 1);
    // Moves the front tab behind the adapter's back: its current value stays 2 and nothing is
    // sent. That is why the next display of 2 counts as no change and leaves tab 0 in front.
    c->GetTabWell()->SetFrontmost(0);
    tabs->display(any_regular_t(2));
    EXPECT_EQ(c->GetFrontTabIndex(), 0) << "the current value again does nothing";
    EXPECT_TRUE(sent.values.empty()) << "a display sends nothing";
}

TEST_F(TabAdapters, PickingATabSendsItsValue) {
    UI_KivTabContainerAdapter* tabs = TwoTabs();
    sent_t sent;
    tabs->monitor(sent.setter());
    const auto& c = tabs->GetContainer();
    // Brings tab 1 to front first, so that the click on tab 0 is a real change.
    tabs->display(any_regular_t(2));
    qirui::ui::UI_TabWell* well = c->GetTabWell();
    // The point (5, 5) lies on the first tab, whose item carries 1.
    user.ClickAt(well, {5, 5});
    EXPECT_EQ(sent.values, (std::vector<any_regular_t>{any_regular_t(1)}));
    EXPECT_EQ(tabs->GetCurrentValue(), any_regular_t(1));
    tabs->display(any_regular_t(1));
    EXPECT_EQ(c->GetFrontTabIndex(), 0) << "the echo";

    // A tab added by other means lies beyond the items: its value is the empty value.
    c->AddTab(new qirui::ui::UI_TabView());
    // Index 2 lies past the two items (0 and 1), so the lookup must not read beyond the array.
    // Going through the container sends a value, unlike SetFrontmost on the well in the test
    // above.
    c->BringTabToFront(2);
    EXPECT_EQ(sent.values.back(), any_regular_t());
    tabs->enable(false);
    EXPECT_TRUE(c->IsDisabled());
}

// Each case must throw while the adapter is being made. In the case "no value" the first item is
// good, yet its tab must not remain either.
TEST_F(TabAdapters, BadItemsAreRefusedAndLeaveNoTab) {
    const struct {
        const char* name;
        tolvu::array_t items;
        const char* error;
    } cases[] = {
        {"no dictionary", tolvu::array_t{any_regular_t(1)}, "bad_cast"},
        {"a name that is no string",
         tolvu::array_t{any_regular_t(parameters({{"name", any_regular_t(1)}, {"value", any_regular_t(1)}}))},
         "bad_cast"},
        {"no value",
         tolvu::array_t{any_regular_t(Item("A", any_regular_t(1))),
                        any_regular_t(parameters({{"name", any_regular_t(tolvu::string_t("B"))}}))},
         "dictionary_t: key 'value' not found"},
        {"no name", tolvu::array_t{any_regular_t(parameters({{"value", any_regular_t(1)}}))},
         "dictionary_t: key 'name' not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused group leaves its empty container under `top`, so the count grows by one per
        // case. The count taken before is therefore the index of the new container.
        const std::size_t children = top->GetChildCount();
        try {
            Tabs(c.items);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            // Looks for a part of the message only, since the text around "bad_cast" depends on
            // the standard library.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        // Fatal on purpose: the next line reads the child at this index.
        ASSERT_EQ(top->GetChildCount(), children + 1);
        auto* container = dynamic_cast<qirui::ui::UI_TabContainer*>(top->GetChild(children).get());
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->GetTabCount(), 0);
    }
}

// An adopted tab belongs to the group, which alone decides when it shows and where it lies. The
// panel's callbacks stay unset as a check: a panel with its own page throws
// boost::bad_function_call when displayed that way, so a display that returns quietly proves that
// the adapter did nothing.
TEST_F(TabAdapters, APanelInsideATabGroupAdoptsTheTabOfItsValue) {
    UI_KivTabContainerAdapter* tabs = TwoTabs();
    const auto& c = tabs->GetContainer();
    // Counted before the panel is made, so that an extra page would show up as a difference.
    const std::size_t children = c->GetChildCount();
    UI_KivTabViewAdapter* panel = Panel(
        parameters({{"value", any_regular_t(2)}, {"identifier", any_regular_t(tolvu::string_t("b"))}}), tabs);
    EXPECT_TRUE(panel->IsAdopted());
    EXPECT_EQ(panel->GetPanel(), c->GetTabView(1));
    EXPECT_EQ(c->GetChildCount(), children) << "no page of its own";
    EXPECT_EQ(holder->GetControl(u"b"), c->GetTabView(1));
    EXPECT_FALSE(panel->GetPanel()->UI_IsShown()) << "not shown by its adapter: tab 0 is in front";
    // Neither displayed, nor hidden, nor placed by its adapter (its callbacks are never set).
    panel->display(any_regular_t(1));
    const qirui::ui::RectT<float> before = panel->GetPanel()->UI_GetLocalRectF(true);
    tolvu::place_data_t place;
    place.horizontal.length = 10;
    place.vertical.length = 10;
    panel->place(place);
    EXPECT_EQ(panel->GetPanel()->UI_GetLocalRectF(true), before);
    // A value of another type does not adopt a tab whose value is equal in number.
    UI_KivTabViewAdapter* other = Panel(parameters({{"value", any_regular_t(true)}}), tabs);
    // Tab A carries the number 1 and the panel the value true. Equality of any_regular_t includes
    // the type, so no tab fits and the panel makes its own page.
    EXPECT_FALSE(other->IsAdopted());
}

// No tab carries 3, so the panel falls back to its own page. Unlike an adopted tab, this page is
// shown, hidden and placed by its adapter.
TEST_F(TabAdapters, APanelWithoutItsTabMakesAPageOfItsOwnInTheGroupsControl) {
    UI_KivTabContainerAdapter* tabs = TwoTabs();
    const auto& c = tabs->GetContainer();
    UI_KivTabViewAdapter* panel = Panel(
        parameters({{"value", any_regular_t(3)}, {"identifier", any_regular_t(tolvu::string_t("c"))}}), tabs);
    EXPECT_FALSE(panel->IsAdopted());
    EXPECT_EQ(panel->GetPanel()->UI_GetParentNode(), c.get());
    EXPECT_EQ(c->GetTabCount(), 2) << "a child, not a tab";
    EXPECT_EQ(panel->GetPanel()->UI_GetNodeID(), "c");
    EXPECT_TRUE(panel->GetPanel()->UI_IsShown());
    // Must come before the first display, which calls one of the callbacks.
    RunAtOnce(*panel);
    // The page shows while the displayed value equals the panel's own: 1 is not 3 and hides it, 3
    // shows it again.
    panel->display(any_regular_t(1));
    EXPECT_FALSE(panel->GetPanel()->UI_IsShown());
    panel->display(any_regular_t(3));
    EXPECT_TRUE(panel->GetPanel()->UI_IsShown());
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "show"}));
    tolvu::place_data_t place;
    // Length comes first, then position: {50, 10} across and {40, 20} down become x 10, y 20,
    // width 50, height 40.
    place.horizontal = {50, 10, {}, {}};
    place.vertical = {40, 20, {}, {}};
    panel->place(place);
    EXPECT_EQ(panel->GetPanel()->UI_GetLocalRectF(true), (qirui::ui::RectT<float>{10, 20, 50, 40}));
}

// Without a "value" parameter the panel's value is true, so a boolean cell can drive it directly.
TEST_F(TabAdapters, APanelOutsideATabGroupShowsWhileItsCellIsTrue) {
    UI_KivTabViewAdapter* panel = Panel(parameters({}));
    EXPECT_FALSE(panel->IsAdopted());
    EXPECT_EQ(panel->GetValue(), any_regular_t(true));
    EXPECT_FALSE(panel->GetPanel()->UI_WantsKeyboardFocus());
    EXPECT_THROW(panel->display(any_regular_t(true)), boost::bad_function_call) << "no callbacks yet";
    RunAtOnce(*panel);
    const struct {
        any_regular_t value;
        bool shown;
    } cases[] = {{any_regular_t(false), false},
                 {any_regular_t(true), true},
                 {any_regular_t(1), false},
                 {any_regular_t(true), true}};
    // The cases alternate so that each display flips the page and logs one call. The number 1
    // hides it, because it differs in type from the panel's true.
    for (const auto& c : cases) {
        panel->display(c.value);
        EXPECT_EQ(panel->GetPanel()->UI_IsShown(), c.shown);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "show", "hide", "show"}));
}

// Hiding has two parts: the adapter drops the focus itself during display, and the hiding waits in
// the action given to the callback. Were both in the action, a page about to vanish would keep the
// keyboard until the queue ran.
TEST_F(TabAdapters, HidingAPanelThatHoldsTheFocusTakesTheFocusAway) {
    UI_KivTabViewAdapter* panel = Panel(parameters({}));
    // Callbacks that keep the action for later, as the visible-change queue does.
    UI_KivTabViewAdapter::action_t later;
    // Copies the action, since the reference is only good for the length of the call.
    panel->SetHideCallback([&](const UI_KivTabViewAdapter::action_t& a, bool) { later = a; });
    auto* page = dynamic_cast<UI_KivTabViewAdapter::UI_KivTabView*>(panel->GetPanel().get());
    // A panel's page refuses the focus by default, as the test above checks, so it has to be
    // switched on here.
    page->SetWantsFocus(true);
    page->UI_SetLocalRectF({0, 0, 50, 50});
    // Fatal, because without the focus the check after display would pass without proving
    // anything.
    ASSERT_TRUE(page->UI_GainKeyboardFocus(qirui::ui::kFocusReasonProgram));
    panel->display(any_regular_t(false));
    EXPECT_FALSE(page->UI_HasKeyboardFocus()) << "at once, before the queued action hides it";
    EXPECT_TRUE(page->UI_IsShown());
    later();
    EXPECT_FALSE(page->UI_IsShown());
}

TEST_F(TabAdapters, Measures) {
    UI_KivTabContainerAdapter* tabs = TwoTabs();
    // The edges are rounded outwards. Across, 10.5 to 110.5 becomes 10 to 111, which is 101. Down,
    // 3 to 43.2 becomes 3 to 44, which is 41.
    tabs->GetContainer()->UI_SetLocalRectF({10.5f, 3, 100, 40.2f});
    tolvu::extents_t extents;
    extents.horizontal.length = 50;
    extents.vertical.length = 80;
    // The result is the larger of the incoming length and the control's: 101 replaces 50, while 80
    // stays over 41.
    tabs->measure(extents);
    EXPECT_EQ(extents.horizontal.length, 101) << "ceil(110.5) - floor(10.5)";
    EXPECT_EQ(extents.vertical.length, 80) << "ceil(43.2) - 3 is less";

    tolvu::extents_t panel_extents;
    panel_extents.horizontal.length = 7;
    panel_extents.vertical.length = 9;
    // A "width" parameter replaces the incoming 7; with no "height" given, the incoming 9 passes
    // through.
    Panel(parameters({{"width", any_regular_t(120)}}))->measure(panel_extents);
    EXPECT_EQ(panel_extents.horizontal.length, 120);
    EXPECT_EQ(panel_extents.vertical.length, 9);
}

} // namespace
