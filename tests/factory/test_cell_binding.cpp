// The generic layer: attaching views and controllers to cells, the binding sheet of a cell name, and
// the clean-up actions each binding leaves in its list.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "factory/binding_test_support.hpp"
#include "hosting/CellAttachment.hpp"

namespace {

using namespace binding_test;

// Tests the binding functions against two small sheets, a model and a layout, that share some cell
// names but hold different numbers under them. The number a view logs therefore tells which sheet
// it was bound to. Views, adapters and function objects write to one log; Take hands over its
// lines and empties it, so each check sees only what happened since the last one. The clean-up
// actions collect in a list or an assemblage, whose size the tests compare too.
class CellBinding : public BindingTest {
protected:
    CellBinding() {
        // The output gated reads x only while on is true. Switching on is thus the way to change
        // whether x contributes to an output, and with it the enabled state of a controller on x,
        // without touching x.
        Load(*model, "sheet model {\n"
                     " input: on: true; plain: 3;\n"
                     " interface: x: 1; shared: 10; linput: 11; lout: 12; mine: 13; text: \"abc\";\n"
                     " output: gated <== on ? x : 0;\n"
                     "}");
        // Holds one cell of each kind, all under names that the model has as interface cells, so
        // that the choice of sheet can only depend on the kind of cell found here.
        Load(*layout, "sheet layout {\n"
                      " input: linput: 21;\n"
                      " interface: shared: 20;\n"
                      " output: lout <== 22;\n"
                      "}");
        MakeView();
    }

    void SetAndRecalculate(const char* cell, const any_regular_t& value) {
        model->set_input_cell(nm(cell), value);
        model->recalculate();
    }

    /// A heap-free view that logs what it displays.
    tolvu::poly<tolvu::view> LoggingView(const std::string& name) {
        // The lambda keeps a pointer to the fixture's log, so the view must not be used after the
        // fixture is gone.
        strings* out = &log;
        return tolvu::poly<tolvu::view>(tolvu::make_function_as_view<any_regular_t>(
            [out, name](const any_regular_t& v) { out->push_back(name + " " + text_of(v)); }));
    }
};

TEST_F(CellBinding, AViewDisplaysAtOnceAndOnEachChangeUntilItsCleanUpsRun) {
    // Declared outside the block so that it outlives the assemblage: the silence after the block
    // then comes from the clean-ups and not from the view's own end.
    tolvu::poly<tolvu::view> view = LoggingView("view");
    {
        assemblage_t assemblage;
        attach_view_to_cell(assemblage, *model, nm("x"), view);
        EXPECT_EQ(Take(), strings{"view 1"});
        EXPECT_EQ(assemblage.size(), 2u);
        SetAndRecalculate("x", any_regular_t(5.0));
        // A second recalculation without a change must log nothing, which is why exactly one line
        // is expected for the value 5.
        model->recalculate();
        EXPECT_EQ(Take(), strings{"view 5"});
    }
    SetAndRecalculate("x", any_regular_t(6.0));
    EXPECT_TRUE(Take().empty());
}

TEST_F(CellBinding, AControllerGetsItsSetterThenItsEnabledStateAndItsSetterRunsNoBehaviour) {
    fake_adapter<any_regular_t> controller(log, "c");
    stepping_list_t list;
    attach_controller_to_cell(list, *model, nm("x"), controller);
    // At the start gated reads x, so the first enabled state is true.
    EXPECT_EQ(Take(), (strings{"c monitor", "c enable true"}));
    EXPECT_EQ(list.size(), 1u);

    // Plays the user's side by calling the setter the controller was given. That gated turns to 7
    // as well shows that the setter recalculates and does not only store the value.
    controller.Change(any_regular_t(7.0));
    EXPECT_EQ(Value(*model, "x"), "7");
    EXPECT_EQ(Value(*model, "gated"), "7"); // recalculated
    EXPECT_TRUE(Take().empty());            // no "root"

    SetAndRecalculate("on", any_regular_t(false)); // gated no longer reads x
    EXPECT_EQ(Take(), strings{"c enable false"});
}

// Each binding's actions: the deletions of what it made on the heap first, the disconnect last.
// The test runs the last action first and then changes the cell: nothing may reach the bound object
// (had the holder been deleted first while still connected, the change would reach freed memory).
// Then it runs the others in order and records when the bound function object was destroyed.
TEST_F(CellBinding, CleanUpsDeleteTheirHoldersFirstAndDisconnectLast) {
    // Reports its calls and, while armed, its destruction. Copies share both pointers, so it does
    // not matter which copy the binding keeps.
    struct tracked_t {
        strings* log;
        bool* armed;
        tracked_t(strings* l, bool* a) : log(l), armed(a) {}
        tracked_t(const tracked_t&) = default;
        ~tracked_t() {
            if (*armed) log->push_back("function deleted");
        }
        void operator()(const any_regular_t& v) const { log->push_back("function " + text_of(v)); }
    };
    // Says which change would reach the bound object if it were still connected: a new value of x
    // for views, a switch of on for controllers.
    enum probe_t { value_probe, enabled_probe };
    bool armed = false;
    tolvu::poly<tolvu::view> caller_view = LoggingView("caller view");
    fake_adapter<double> adapter(log, "a");
    tolvu::poly<tolvu::controller> caller_controller(&adapter);
    struct case_t {
        const char* name;
        std::function<void(stepping_list_t&)> bind;
        std::size_t actions;
        probe_t probe;
        int function_deleted_by; // index of the action that destroys the bound function, or -1
    } const cases[] = {
        {"attach_view_to_cell",
         [&](stepping_list_t& l) { attach_view_to_cell(l, *model, nm("x"), caller_view); }, 2, value_probe,
         -1},
        {"attach_function_view",
         [&](stepping_list_t& l) {
             attach_function_view<any_regular_t>(l, *model, nm("x"), tracked_t(&log, &armed));
         },
         3, value_probe, 0},
        {"attach_controller_to_cell",
         [&](stepping_list_t& l) { attach_controller_to_cell(l, *model, nm("x"), caller_controller); }, 1,
         enabled_probe, -1},
        {"attach_function_controller",
         [&](stepping_list_t& l) {
             // Both functions carry a tracked object, and the setter's does nothing but that, so
             // the destruction of either one shows up in the log. A single action is expected to
             // delete them.
             attach_function_controller<double>(
                 l, *model, nm("x"), [t = tracked_t(&log, &armed)](const tolvu::typed_setter_t<double>&) {},
                 [t = tracked_t(&log, &armed)](bool enabled) { t(any_regular_t(enabled)); });
         },
         2, enabled_probe, 0},
        {"bind_cell_view", [&](stepping_list_t& l) { bind_cell_view(l, nm("x"), adapter, *model); }, 2,
         value_probe, -1},
        {"bind_cell_enable",
         [&](stepping_list_t& l) { bind_cell_enable(l, nm("x"), &adapter, *model, dictionary_t()); }, 2,
         enabled_probe, -1},
    };
    // Rises with each use, so that x really gets a new value in each case that probes it.
    double next = 100;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left this false. Without the reset the switch to false below
        // would be no change and would prove nothing.
        SetAndRecalculate("on", any_regular_t(true));
        stepping_list_t list;
        c.bind(list);
        ASSERT_EQ(list.size(), c.actions);
        // Set only now because binding itself creates and destroys copies; the Take after it also
        // drops the first display.
        armed = true;
        Take();

        // Runs a single action out of order. The objects behind the binding are still alive at
        // this point, so an empty log can only mean that the connection is cut.
        list.run(c.actions - 1);
        if (c.probe == value_probe)
            SetAndRecalculate("x", any_regular_t(next++));
        else
            SetAndRecalculate("on", any_regular_t(false));
        EXPECT_TRUE(Take().empty());

        int deleted_by = -1;
        // Leaves out the last action, which has already run. For attach_function_view with 3
        // actions it runs 0 and 1, and the deletion appears at 0; with a single action the loop
        // has no round and the result stays -1.
        for (std::size_t i = 0; i + 1 < c.actions; ++i) {
            list.run(i);
            if (!Take().empty()) deleted_by = static_cast<int>(i);
        }
        EXPECT_EQ(deleted_by, c.function_deleted_by);
        armed = false;
    }
}

TEST_F(CellBinding, TheLayoutSheetBindsOnlyTheCellsItHoldsBothWays) {
    const struct {
        const char* cell;
        const char* layout_holds;
        bool on_layout;
        const char* shown;
    } cases[] = {
        {"shared", "an interface cell (the model has one too)", true, "20"},
        {"linput", "an input cell only", false, "11"},
        {"lout", "an output cell only", false, "12"},
        {"mine", "nothing", false, "13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout_holds);
        Take();
        // Compared by address below, since the question is which sheet is chosen and not what it
        // contains. For linput the layout has a cell too, holding 21, yet the model's 11 has to
        // show.
        sheet_t& expected = c.on_layout ? *layout : *model;
        EXPECT_EQ(&binding_sheet(*token, nm(c.cell)), &expected);
        EXPECT_EQ(&holder_binding_sheet(*token, nm(c.cell)), &expected);
        // Declared before the assemblage and so destroyed after it: the connection is cut while
        // the adapter still exists.
        fake_adapter<double> adapter(log, "a");
        assemblage_t assemblage;
        bind_cell_view(assemblage, nm(c.cell), adapter, binding_sheet(*token, nm(c.cell)));
        EXPECT_EQ(Take(),
                  (strings{std::string("a display ") + c.shown, std::string("a control ") + c.shown}));
    }
}

TEST_F(CellBinding, ACellNeitherSheetHoldsFailsInTheModelSheetWithTheHolderRegistered) {
    // Choosing the sheet does not fail for an unknown name; the model is the fallback, and the
    // error comes only when something is attached to the cell.
    EXPECT_EQ(&binding_sheet(*token, nm("nowhere")), model.get());
    const struct {
        const char* name;
        std::function<void(stepping_list_t&)> bind;
        const char* message;
        // The number of clean-ups already in the list when the binding throws. It is one less than
        // after a success, 2 instead of 3 for a function view and 1 instead of 2 for a function
        // controller: the deletions are entered before the attempt, and only the disconnect is
        // absent.
        std::size_t registered;
    } cases[] = {
        {"view on a missing cell",
         [&](stepping_list_t& l) {
             attach_function_view(l, *model, nm("nowhere"), [](const any_regular_t&) {});
         },
         "Attempt to monitor nonexistent cell: nowhere", 2},
        {"view on a plain input",
         [&](stepping_list_t& l) { attach_function_view(l, *model, nm("plain"), [](double) {}); },
         "Attempt to monitor nonexistent cell: plain", 2},
        {"controller on an output",
         [&](stepping_list_t& l) {
             attach_function_controller<double>(
                 l, *model, nm("gated"), [](const tolvu::typed_setter_t<double>&) {}, [](bool) {});
         },
         "Attempt to monitor nonexistent cell: gated", 1},
        {"text function over a number",
         [&](stepping_list_t& l) { attach_function_view(l, *model, nm("x"), [](const std::string&) {}); },
         "bad_cast: double -> string_t:version_1:tolvu", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stands outside the try block so that it survives the exception and can still be counted.
        stepping_list_t list;
        try {
            c.bind(list);
            ADD_FAILURE() << "bound";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(list.size(), c.registered);
    }
}

TEST_F(CellBinding, AFunctionViewByParameterBindsOnlyANameAndUsesTheBindingSheet) {
    const auto filter = nm("min_max_filter");
    dictionary_t literal;
    literal[nm("min_value")] = any_regular_t(0.0);
    // The text literal is spelled like the model's cell x and still binds nothing: the type of the
    // parameter decides, not its spelling. The name shared exists in both sheets, and the expected
    // 20 is the layout's value.
    const struct {
        const char* name;
        std::function<void(dictionary_t&)> fill;
        strings shown;
    } cases[] = {
        {"absent", [](dictionary_t&) {}, {}},
        {"a dictionary literal", [&](dictionary_t& p) { p[filter] = any_regular_t(literal); }, {}},
        {"a text literal", [&](dictionary_t& p) { p[filter] = any_regular_t(std::string("x")); }, {}},
        {"a model cell", [&](dictionary_t& p) { p[filter] = any_regular_t(nm("text")); }, {"filter 'abc'"}},
        {"a layout interface cell",
         [&](dictionary_t& p) { p[filter] = any_regular_t(nm("shared")); },
         {"filter 20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dictionary_t parameters;
        c.fill(parameters);
        // The holder's assemblage goes on growing from case to case, so only the difference
        // counts: 3 actions for a binding, as with attach_function_view, and 0 when the parameter
        // is no name.
        const std::size_t before = holder->GetAssemblage().size();
        bind_function_view_by_parameter(parameters, *token, filter, [this](const any_regular_t& v) {
            log.push_back("filter " + text_of(v));
        });
        EXPECT_EQ(Take(), c.shown);
        EXPECT_EQ(holder->GetAssemblage().size() - before, c.shown.empty() ? 0u : 3u);
    }
    // The empty name is a name that names no cell.
    dictionary_t parameters;
    parameters[filter] = any_regular_t(name_t());
    try {
        bind_function_view_by_parameter(parameters, *token, filter, [](const any_regular_t&) {});
        ADD_FAILURE() << "bound";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Attempt to monitor nonexistent cell: ");
    }
}

} // namespace
