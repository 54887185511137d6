// What a click on a button does: the state of the held keys sends its action and value to the host,
// or writes its value into a cell; a state bound to a cell carries the cell's value and is disabled
// while the cell's invariants fail.

#include <list>
#include <string>
#include <vector>

#include "button_test_support.hpp"

namespace button_test {
namespace {

const char* const kModel = R"(sheet s {
    interface: a: 1; b: 2;
    input: target: 0;
    output: result <== {a: a, b: b}; echo <== target;
    invariant: positive <== a > 0;
})";

class ButtonActions : public ButtonTest {
protected:
    /// The values a monitor of `cell` saw, as text.
    std::vector<std::string>& Watch(tolvu::sheet_t& sheet, const char* cell) {
        auto& seen = watched.emplace_back();
        connections.push_back(sheet.monitor_cell_value(
            name_t(cell), [&seen](const any_regular_t& v) { seen.push_back(text_of(v)); }));
        return seen;
    }
    ~ButtonActions() override {
        for (auto& c : connections) c.disconnect();
    }

    /// Counts the runs of the views' root behaviour from now on.
    int* CountRootBehaviorRuns(UI_KivViewHolder& view) {
        verb = view.GetRootBehavior().insert_verb([this] { ++root_runs; });
        return &root_runs;
    }

    std::list<std::vector<std::string>> watched;
    std::vector<boost::signals2::connection> connections;
    int root_runs = 0;
    tolvu::behavior_t::verb_position verb;
};

TEST_F(ButtonActions, AClickRunsTheStateOfTheHeldKeys) {
    View("layout l { view dialog() { button(identifier: 'b', action: @go, items: [{name: 'A', value: 1}, "
         "{name: 'B', value: 2, modifiers: @opt}, {name: 'C', value: 3, action: @other, modifiers: @cmd}]); "
         "} }");
    const struct {
        unsigned char flags;
        const char* action;
    } cases[] = {
        {0x00, "go 1"},    {0x10, "go 2"}, // option
        {0x04, "other 3"},                 // command: the element's own action
        {0x02, "go 1"},                    // shift: used by no state
        {0x12, "go 2"},                    // option and shift: shift is ignored
        {0x14, "go 1"},                    // option and command: no single state has both
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        actions.clear();
        EXPECT_TRUE(Control("b")->Press(ui::ModifierFlags(c.flags)));
        EXPECT_EQ(actions, (std::vector<std::string>{c.action}));
    }
}

TEST_F(ButtonActions, WhatAPressSends) {
    auto model = Sheet(kModel);
    const struct {
        const char* button;
        const char* action;
    } cases[] = {
        {"button(identifier: 'b', action: @ok)", "ok empty"},
        {"button(identifier: 'b', action: @ok, value: 'x')", "ok x"},
        {"link_button(identifier: 'b', action: @more, value: 4)", "more 4"},
        {"button(identifier: 'b', value: 4)", " 4"}, // no action: the empty action name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        View(std::string("layout l { view dialog() { ") + c.button + "; } }", model);
        actions.clear();
        Control("b")->Press();
        EXPECT_EQ(actions, (std::vector<std::string>{c.action}));
    }
}

TEST_F(ButtonActions, ABoundStateSendsItsCellWithTheValuesBehindIt) {
    auto model = Sheet(kModel);
    UI_KivViewHolder& view =
        View("layout l { view dialog() { button(identifier: 'b', action: @ok, bind: @result, value: 9); } }",
             model);
    Control("b")->Press();
    ASSERT_EQ(values.size(), 1u);
    const dictionary_t& payload = values[0].cast<dictionary_t>();
    EXPECT_EQ(payload.size(), 3u);
    // The cell's value replaced the state's own.
    EXPECT_EQ(text_of(payload.find(name_t("value"))->second),
              text_of(model->lookup_variable(name_t("result"))));
    EXPECT_TRUE(payload.find(name_t("contributing"))->second.holds<dictionary_t>());
    EXPECT_EQ(payload.find(name_t("layout_state"))->second,
              any_regular_t(view.GetLayoutSheet()->contributing_to_outputs()));

    // The state follows its cell.
    model->set_input_cell(name_t("a"), any_regular_t(3.0));
    model->recalculate();
    Control("b")->Press();
    ASSERT_EQ(values.size(), 2u);
    const dictionary_t& value =
        values[1].cast<dictionary_t>().find(name_t("value"))->second.cast<dictionary_t>();
    EXPECT_EQ(value.find(name_t("a"))->second, any_regular_t(3.0));
}

TEST_F(ButtonActions, BindOutputWritesTheValueAndTellsTheHostNothing) {
    auto model = Sheet(kModel);
    std::vector<std::string>& echo = Watch(*model, "echo");
    UI_KivViewHolder& view =
        View("layout l { interface: picked: 0; view dialog() { "
             "button(identifier: 'm', action: @ok, value: 5, bind_output: @target); "
             "button(identifier: 'l', action: @ok, value: 7, bind_output: @picked); "
             "button(identifier: 'c', action: @ok, bind: @result, bind_output: @target); } }",
             model);
    std::vector<std::string>& picked = Watch(*view.GetLayoutSheet(), "picked");
    int* runs = CountRootBehaviorRuns(view);

    // A model-sheet cell: set, recalculated, and the root behaviour runs.
    Control("m")->Press();
    EXPECT_EQ(echo, (std::vector<std::string>{"0", "5"}));
    EXPECT_EQ(*runs, 1);
    // A layout-sheet cell (input and monitorable there) is written there and shown at once.
    Control("l")->Press();
    EXPECT_EQ(picked, (std::vector<std::string>{"0", "7"}));
    EXPECT_EQ(echo.size(), 2u);
    EXPECT_EQ(*runs, 2);
    // With "bind" too, the bound cell's value is what is written.
    Control("c")->Press();
    EXPECT_EQ(model->lookup_variable(name_t("target")), model->lookup_variable(name_t("result")));
    EXPECT_EQ(*runs, 3);
    EXPECT_TRUE(actions.empty());
    view.GetRootBehavior().erase_verb(verb);
}

TEST_F(ButtonActions, AFailingActionIsReportedNotRaisedThroughTheToolkit) {
    View("layout l { view dialog() { button(identifier: 'b', value: 1, bind_output: @nope); } }");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Control("b")->Press());
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("input cell nope does not exist."), std::string::npos) << reported;
    EXPECT_TRUE(actions.empty());
}

TEST_F(ButtonActions, ABoundButtonIsDisabledWhileItsInvariantsFail) {
    auto model = Sheet(kModel);
    View("layout l { view dialog() { button(identifier: 'b', action: @ok, bind: @result); "
         "button(identifier: 'i', action: @ok, bind: @result, invariant_immune: true); } }",
         model);
    ui::UI_Button* bound = Control("b");
    ui::UI_Button* immune = Control("i");
    EXPECT_TRUE(bound->UI_IsEnabled());
    model->set_input_cell(name_t("a"), any_regular_t(-1.0));
    model->recalculate();
    EXPECT_FALSE(bound->UI_IsEnabled());
    EXPECT_TRUE(immune->UI_IsEnabled());
    EXPECT_FALSE(bound->Press());
    EXPECT_TRUE(actions.empty());
    model->set_input_cell(name_t("a"), any_regular_t(2.0));
    model->recalculate();
    EXPECT_TRUE(bound->UI_IsEnabled());
}

TEST_F(ButtonActions, ABindNamingNoCellFailsTheView) {
    auto model = Sheet(kModel);
    try {
        View("layout l { view dialog() { button(bind: @missing); } }", model);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Attempt to monitor nonexistent cell: missing"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(ButtonActions, TheHostMayEndTheViewFromItsAction) {
    View("layout l { view dialog() { button(identifier: 'b', action: @close); } }");
    boost::intrusive_ptr<ui::UI_Button> button(Control("b"));
    std::unique_ptr<UI_QIRKivRoot> root; // the view's root, the host's to delete once it ended the view
    on_action = [&](name_t) {
        root.reset(UI_KivManager::Instance().GetViewHolder(views.back())->GetQIRKivRoot());
        UI_KivManager::Instance().ReleaseKivResources(views.back());
    };
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(actions, (std::vector<std::string>{"close empty"}));
    EXPECT_EQ(UI_KivManager::Instance().GetViewCount(), 0u);
    // The control outlives its view here: a later click reaches nothing.
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(actions.size(), 1u);
}

} // namespace
} // namespace button_test
