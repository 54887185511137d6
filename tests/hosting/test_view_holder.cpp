/*
 * Builds view holders directly, without a layout script, and checks them from construction to
 * destruction. The holders of a test share one behaviour, and each run() of it is one turn in
 * which a holder with pending work does its hide actions, a relayout and then its show actions.
 * Adapters, clean-ups and theme notifications are followed through counters and string logs. Those
 * are captured by reference, so they have to outlive the holders that write to them.
 */
#include <memory>
#include <string>
#include <vector>

#include "hosting_test_support.hpp"
#include "qirui/Theme.hpp"

namespace {

using namespace hosting_test;

// Supplies holders that share one behaviour, so that a single run reaches every holder a test has
// made.
class ViewHolder : public HostingTest {
protected:
    std::unique_ptr<UI_KivViewHolder> Make(ui::UI_Node* parent = nullptr) {
        // Each holder gets two new sheets of its own but the common behaviour. The identifier is
        // "view" for all of them, which does no harm because the tests here reach the holders by
        // pointer and not by name.
        return std::make_unique<UI_KivViewHolder>(u"view", std::make_shared<tolvu::sheet_t>(),
                                                  std::make_shared<tolvu::sheet_t>(), &supplier, u"",
                                                  behavior, parent, nullptr, qircore::ImmutableString());
    }
    /// A fixed-size layout item that counts its measurements, deleted with the holder's clean-ups.
    void AddItem(UI_KivViewHolder& holder, int* measured) {
        // The item keeps the pointer to the counter, so the integer has to live at least as long
        // as the holder.
        auto* item = new tolvu::poly<tolvu::placeable>(box_t{40, 20, measured, {}});
        tolvu::assemblage_cleanup_ptr(holder.GetAssemblage(), item);
        holder.GetKivEngine().insert_item({}, tolvu::layout_attributes_t(), false, *item, false);
    }

    std::shared_ptr<tolvu::behavior_t> behavior = std::make_shared<tolvu::behavior_t>(false);
    // Lets a host verb reach a view that is made after the verb. It is null until the test sets
    // it, so the behaviour must not run before then.
    visible_change_queue_t* c_queue = nullptr;
};

// Records its own deletion, which makes the order of a holder's destruction visible. The log is
// held by reference and must outlive the adapter.
struct logging_adapter_t : UI_KivOwnedAdapter {
    logging_adapter_t(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    ~logging_adapter_t() override { log.push_back("delete " + name); }
    std::vector<std::string>& log;
    std::string name;
};

// Queues into its holder's visible-change queue when it is deleted.
struct queueing_adapter_t : UI_KivOwnedAdapter {
    explicit queueing_adapter_t(visible_change_queue_t& queue) : queue(queue) {}
    ~queueing_adapter_t() override {
        // This runs while the holder is being destroyed. The verb added here must be dropped with
        // the queue, and the forced relayout below must not happen either.
        queue.hide->insert_verb([] { ADD_FAILURE() << "a released view's queue ran"; });
        queue.force = true;
    }
    visible_change_queue_t& queue;
};

TEST_F(ViewHolder, FocusProposalsLetTheFirstTextFieldWinOverTheDefaultButton) {
    struct step {
        const char* node;
        int kind; // 0: replaceable proposal (button), 1: proposal (text field), 2: explicit choice
    };
    // A proposal is taken when nothing is focused yet or when the replaceable flag is set. In the
    // first case button sets the flag, text1 takes its place and clears it, and text2 comes too
    // late.
    const struct {
        const char* name;
        std::vector<step> steps;
        const char* focused;
    } cases[] = {
        {"button, text, text", {{"button", 0}, {"text1", 1}, {"text2", 1}}, "text1"},
        {"text, button", {{"text1", 1}, {"button", 0}}, "text1"},
        {"button alone", {{"button", 0}}, "button"},
        {"explicit twice", {{"a", 2}, {"b", 2}}, "a"},
        {"explicit, proposal", {{"a", 2}, {"text1", 1}}, "a"},
        // The replaceable flag survives an explicit choice.
        {"button, explicit, text", {{"button", 0}, {"a", 2}, {"text1", 1}}, "text1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new holder for each case, since both the focused node and the replaceable flag persist
        // from step to step.
        auto holder = Make();
        for (const step& s : c.steps) {
            boost::intrusive_ptr<ui::UI_Node> node = qirui_test::MakeNode(s.node, nullptr);
            if (s.kind == 2)
                holder->SetFocusedNode(node);
            else
                holder->SetFocusedNodeDefault(node, s.kind == 0);
        }
        ASSERT_TRUE(holder->GetFocusedNode());
        EXPECT_EQ(holder->GetFocusedNode()->UI_GetNodeID(), c.focused);
    }
}

TEST_F(ViewHolder, VisibleChangesRelayoutOnlyWhenQueuedOrForced) {
    auto holder = Make();
    int measured = 0;
    AddItem(*holder, &measured);
    visible_change_queue_t& queue = holder->GetVisibleChangeQueue();

    // Having an item in the layout is no reason to lay out: with empty queues and no force, the
    // turn measures nothing.
    behavior->run();
    EXPECT_EQ(measured, 0);

    std::vector<std::string> order;
    queue.hide->insert_verb([&] { order.push_back("hide"); });
    // The text is built when the verb runs, not when it is queued, so "show 1" proves that the
    // relayout took place before the show actions.
    queue.show->insert_verb([&] { order.push_back("show " + std::to_string(measured)); });
    behavior->run();
    EXPECT_EQ(order, (std::vector<std::string>{"hide", "show 1"})); // hide, relayout, show
    EXPECT_TRUE(queue.hide->empty());
    EXPECT_TRUE(queue.show->empty());

    // Force asks for a relayout with both queues empty. The turn clears it, so the run after that
    // leaves the count at 2.
    queue.force = true;
    behavior->run();
    EXPECT_EQ(measured, 2);
    EXPECT_FALSE(queue.force);
    behavior->run();
    EXPECT_EQ(measured, 2);
}

// Logs the relayouts of a holder's queue by name.
void LogRelayouts(UI_KivViewHolder& holder, std::vector<std::string>& order, const std::string& name) {
    visible_change_queue_t& queue = holder.GetVisibleChangeQueue();
    // Replaces the verb that would lay the view out, so no real layout takes place for this
    // holder. The name is copied because the argument may be a temporary that ends with this call,
    // while order is kept by reference.
    queue.behavior.set_verb(queue.update, [&order, name] { order.push_back(name + " relayout"); });
}

TEST_F(ViewHolder, ViewsRunTheirQueuesInCreationOrderAmongOtherVerbs) {
    std::vector<std::string> order;
    // A holder puts its verb into the behaviour when it is constructed, so making holders and host
    // verbs alternately fixes the order a, host 1, b, host 2, c, idle.
    auto a = Make();
    behavior->insert_verb([&] { order.push_back("host 1"); });
    auto b = Make();
    behavior->insert_verb([&] { order.push_back("host 2"); });
    auto c = Make();
    auto idle = Make();
    LogRelayouts(*a, order, "a");
    LogRelayouts(*b, order, "b");
    LogRelayouts(*c, order, "c");
    LogRelayouts(*idle, order, "idle");

    // Work is given to c first, then b, then a, the reverse of their creation, so the expected log
    // shows that the order of queuing does not matter. idle gets none and must not appear.
    c->GetVisibleChangeQueue().hide->insert_verb([&] { order.push_back("c hide"); });
    tolvu::behavior_t filled(true);
    filled.insert_verb([&] { order.push_back("b show"); });
    *b->GetVisibleChangeQueue().show = filled; // assigned, not inserted: it still counts
    a->GetVisibleChangeQueue().force = true;
    behavior->run();
    EXPECT_EQ(order, (std::vector<std::string>{"a relayout", "host 1", "b relayout", "b show", "host 2",
                                               "c hide", "c relayout"}));
    order.clear();
    // The first run used up the queues and the force flag, so only the host's own verbs are left.
    behavior->run();
    EXPECT_EQ(order, (std::vector<std::string>{"host 1", "host 2"}));
}

TEST_F(ViewHolder, ActionsQueuedDuringATurnRunInItOnlyWhenTheirViewIsStillAhead) {
    std::vector<std::string> order;
    auto a = Make();
    visible_change_queue_t& qa = a->GetVisibleChangeQueue();
    bool queued = false;
    // Inserted between a and c, so when it runs a has had its place in the turn and c has not.
    behavior->insert_verb([&] {
        order.push_back("host");
        // Only the first turn queues anything; the later ones show how that work drains.
        if (queued) return;
        queued = true;
        qa.show->insert_verb([&] {
            order.push_back("a show");
            qa.hide->insert_verb([&] { order.push_back("a hide"); }); // for the next turn
        });
        c_queue->show->insert_verb([&] { order.push_back("c show"); });
    });
    auto c = Make();
    c_queue = &c->GetVisibleChangeQueue();
    LogRelayouts(*a, order, "a");
    LogRelayouts(*c, order, "c");

    // In turn 1 the action for c still runs, while the one for a waits. Turn 2 runs "a show",
    // which queues "a hide" after the hide step of that turn has passed. Turn 3 runs it, with a
    // relayout, and turn 4 finds nothing left.
    const std::vector<std::vector<std::string>> turns = {
        {"host", "c relayout", "c show"}, // a was passed already
        {"a relayout", "a show", "host"},
        {"a hide", "a relayout", "host"},
        {"host"},
    };
    for (const auto& expected : turns) {
        order.clear();
        behavior->run();
        EXPECT_EQ(order, expected);
    }
}

TEST_F(ViewHolder, AViewReleasedDuringATurnIsSkippedAndLeavesNothingBehind) {
    std::vector<std::string> order;
    auto a = Make();
    std::unique_ptr<UI_KivViewHolder> c;
    // Inserted while c is still empty and capturing it by reference, so this verb comes before
    // that of c in the turn and destroys c while the behaviour is running.
    const auto release = behavior->insert_verb([&] {
        order.push_back("release c");
        c.reset();
    });
    c = Make();
    LogRelayouts(*a, order, "a");
    c->GetVisibleChangeQueue().show->insert_verb([] { ADD_FAILURE() << "a released view's queue ran"; });
    // Pending work exists in two forms: the verb queued above and the one this adapter adds while
    // c is being destroyed. Neither may run.
    c->InsertAdapter(new queueing_adapter_t(c->GetVisibleChangeQueue()));
    a->GetVisibleChangeQueue().force = true;
    behavior->run();
    EXPECT_EQ(order, (std::vector<std::string>{"a relayout", "release c"}));
    // The test's own verb is removed first, so that an empty behaviour afterwards proves that both
    // holders took theirs out.
    behavior->erase_verb(release);
    a.reset();
    EXPECT_TRUE(behavior->empty());
    behavior->run();
}

TEST_F(ViewHolder, ThemeChangesRelayoutOnlyWhenTheFontChanged) {
    auto holder = Make();
    int measured = 0;
    AddItem(*holder, &measured);

    ui::Theme::NotifyThemeChanged(); // no root yet
    // Adding one to the current size guarantees a change whatever size was set before.
    ui::Theme::SetFontSize(0, ui::GetFontSize(0) + 1);
    ui::Theme::NotifyThemeChanged();
    EXPECT_EQ(measured, 0);

    boost::intrusive_ptr<ui::UI_Node> node = qirui_test::MakeNode("top", nullptr, {0, 0, 200, 120.7f});
    FactoryToken token(holder->GetModelSheet(), holder->GetLayoutSheet(), *holder, u"");
    SubViewQIRKivRoot root(node.get(), "subview", token);
    holder->SetQIRKivRoot(&root);

    // The holder still compares with the font from its construction, because the notifications
    // sent without a root did not update it. The change made above is therefore noticed only now.
    ui::Theme::NotifyThemeChanged(); // the font seen at construction changed: relayout
    EXPECT_EQ(measured, 1);
    ui::Theme::NotifyThemeChanged(); // same font again
    EXPECT_EQ(measured, 1);
    // A change of name counts as a change of font too, even with the size left as it is.
    ui::Theme::SetFontName(0, u"Serif");
    ui::Theme::NotifyThemeChanged();
    EXPECT_EQ(measured, 2);
}

TEST_F(ViewHolder, DestructionDeletesAdaptersBeforeTheCleanUpsAndLeavesNothingBehind) {
    // Declared outside the block because the adapters and clean-ups write to it while the holder
    // is destroyed at the closing brace.
    std::vector<std::string> log;
    {
        auto holder = Make();
        auto* a = new logging_adapter_t(log, "a");
        holder->InsertAdapter(a);
        // The second insert is ignored. Without that the adapter would be deleted twice, and the
        // count below would be 4 instead of 3.
        holder->InsertAdapter(a); // once only
        holder->InsertAdapter(new logging_adapter_t(log, "b"));
        holder->InsertAdapter(new queueing_adapter_t(holder->GetVisibleChangeQueue()));
        holder->GetAssemblage().push_back([&] { log.push_back("clean up 1"); });
        // The exception must be held back inside the holder: the clean-up after it still has to
        // run, and an exception that left the destructor would end the program.
        holder->GetAssemblage().push_back([&] { throw std::runtime_error("a failing clean-up"); });
        holder->GetAssemblage().push_back([&] { log.push_back("clean up 2"); });
        EXPECT_EQ(holder->AdapterCount(), 3u);
        EXPECT_FALSE(behavior->empty());
    }
    // Adapters go in the order they were inserted, followed by the clean-ups in theirs. The
    // throwing one leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"delete a", "delete b", "clean up 1", "clean up 2"}));
    EXPECT_TRUE(behavior->empty()); // its verb is gone
    behavior->run();
    ui::Theme::SetFontSize(0, 30);
    ui::Theme::NotifyThemeChanged(); // reaches an emptied function
}

TEST_F(ViewHolder, ControlsRegisterOnceAndJoinTheNearestCreatingAncestor) {
    boost::intrusive_ptr<ui::UI_Node> top = qirui_test::MakeNode("top", nullptr);
    auto holder = Make(top.get());
    EXPECT_EQ(holder->GetControl(u"view"), top); // the parent under the view's identifier

    boost::intrusive_ptr<ui::UI_Node> group = qirui_test::MakeNode("group", nullptr);
    holder->InsertControl(u"group", group);
    // The first node registered under an identifier stays, and the later one is ignored.
    holder->InsertControl(u"group", qirui_test::MakeNode("other", nullptr));
    EXPECT_EQ(holder->GetControl(u"group"), group);
    EXPECT_FALSE(holder->GetControl(u"Group"));

    WidgetNode group_node;
    group_node.create = true;
    group_node.identifier = u"group";
    WidgetNode column; // creates nothing: its children go to the group
    column.parent = &group_node;

    boost::intrusive_ptr<ui::UI_Node> box = qirui_test::MakeNode("box", nullptr);
    top->ChildPushBack(box);
    // The search goes up from column, which creates nothing, to group_node and finds the parent by
    // its identifier "group". The box then leaves its old parent, so it is not a child of both.
    holder->AddToParent(column, box); // moved from the top node into the group
    EXPECT_EQ(group->GetChildCount(), 1u);
    EXPECT_EQ(top->GetChildCount(), 0u);

    WidgetNode lost; // no creating ancestor: added nowhere
    boost::intrusive_ptr<ui::UI_Node> orphan = qirui_test::MakeNode("orphan", nullptr);
    holder->AddToParent(lost, orphan);
    EXPECT_EQ(orphan->UI_GetParentContainer(), nullptr);
}

TEST_F(ViewHolder, TheRootGivesItsLayoutThemeOnlyWhenNoneWasSet) {
    auto holder = Make();
    FactoryToken token(holder->GetModelSheet(), holder->GetLayoutSheet(), *holder, u"");
    boost::intrusive_ptr<ui::UI_Node> node = qirui_test::MakeNode("top", nullptr);
    SubViewQIRKivRoot root(node.get(), "subview", token);
    holder->SetQIRKivRoot(&root);
    // No theme was set on this holder, so it takes "panel" from a root named "subview".
    EXPECT_EQ(holder->GetLayoutTheme(), name_t("panel"));

    auto themed = Make();
    // Set before the root arrives, so the root finds a theme in place and leaves it alone.
    themed->SetLayoutTheme(name_t("toolbar"));
    FactoryToken token2(themed->GetModelSheet(), themed->GetLayoutSheet(), *themed, u"");
    SubViewQIRKivRoot root2(node.get(), "subview", token2);
    themed->SetQIRKivRoot(&root2);
    EXPECT_EQ(themed->GetLayoutTheme(), name_t("toolbar"));
}

TEST_F(ViewHolder, SharedFunctionListsEmptyWhatTheyGaveAway) {
    // Declared outside the block so that it outlives the list which handed it out.
    boost::shared_ptr<shared_function_list_t::function_t> given;
    int calls = 0;
    {
        shared_function_list_t list(true);
        given = list.Add([&] { ++calls; });
        (*given)();
        *list.Add([] {}) = shared_function_list_t::function_t(); // an emptied one is dropped at the next add
        list.Add([] {});
        // Three functions were added, but the emptied second one was dropped when the third came,
        // which leaves 2.
        EXPECT_EQ(list.size(), 2u);
    }
    EXPECT_EQ(calls, 1);
    // The list emptied the function when it was destroyed. Whoever still holds the pointer finds
    // nothing to call, instead of a call into objects that are gone.
    EXPECT_TRUE(given->empty());
}

} // namespace
