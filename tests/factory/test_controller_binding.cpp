// The controller half of a binding: the enabled state, the touch setter of each value type (touch,
// set, recalculate, root behaviour), the echo of a user change and the setter's errors.

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/function.hpp>

#include "factory/ControllerBinding.hpp"
#include "factory/ParameterBinding.hpp"
#include "factory/binding_test_support.hpp"

namespace {

using namespace binding_test;

class ControllerBinding : public BindingTest {
protected:
    ControllerBinding() {
        Load(*model,
             "sheet model {\n"
             " input: t3: 0;\n"
             " interface: n; s; d; p; b; a; x: 1; t1: 0; t2: 0;\n"
             " output: mirror_n <== n; mirror_s <== s; mirror_d <== d; mirror_p <== p; mirror_b <== b;\n"
             "   mirror_a <== a; mirror_x <== x; boom <== x > 100 ? missing : 0;\n"
             "}");
        MakeView();
    }

    static dictionary_t Parameters(const char* key, const char* cell, std::vector<any_regular_t> touch = {}) {
        dictionary_t parameters;
        parameters[nm(key)] = any_regular_t(nm(cell));
        if (!touch.empty()) parameters[nm("touch")] = any_regular_t(array_t(touch.begin(), touch.end()));
        return parameters;
    }
    std::int32_t Stamp(const char* cell) const { return model->input_stamp(nm(cell)); }

    /// Binds an adapter of V through "bind" with the touch set [t1, t2] and a view on the cell's
    /// mirror output, changes the control and checks the whole update.
    template <typename V>
    void ExpectTouchSetter(const char* cell, const V& initial, const V& changed, const char* kind) {
        model->set_input_cell(nm(cell), wrap_cell_value(initial));
        model->recalculate();
        fake_adapter<V>& adapter = Adapter<V>("c");
        bind_view_and_controller(
            adapter, Parameters("bind", cell, {any_regular_t(nm("t1")), any_regular_t(nm("t2"))}), *token);
        EXPECT_EQ(Take(), (strings{"c enable true", "c monitor", "c display " + text_of(initial),
                                   "c control " + text_of(initial)}));

        std::int32_t before = 0;
        const std::string mirror = std::string("mirror_") + cell;
        bind_function_view_by_name(*token, nm(mirror.c_str()), [this, &before, cell](const any_regular_t& v) {
            const bool touched_then_set = Stamp("t1") > before && Stamp("t2") > before &&
                                          Stamp(cell) > std::max(Stamp("t1"), Stamp("t2"));
            log.push_back("mirror " + text_of(v) +
                          (touched_then_set ? " after touch and set" : " out of order"));
        });
        Take();

        before = std::max({Stamp("t1"), Stamp("t2"), Stamp(cell)});
        adapter.Change(changed);
        // The recalculation calls both monitors (in the sheet's order), then the root behaviour runs.
        // The echo reaches the adapter's display, which leaves the control alone.
        strings calls = Take();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls.back(), "root");
        std::sort(calls.begin(), calls.end() - 1);
        EXPECT_EQ(calls, (strings{"c display " + text_of(changed),
                                  "mirror " + text_of(changed) + " after touch and set", "root"}));
        const any_regular_t stored = model->lookup_variable(nm(cell));
        EXPECT_EQ(kind_of(stored), kind);
        EXPECT_EQ(stored, wrap_cell_value(changed));
    }
};

TEST_F(ControllerBinding, EachValueTypeTouchesSetsRecalculatesAndRunsTheRootBehaviour) {
    dictionary_t small, large;
    small[nm("k")] = any_regular_t(1.0);
    large[nm("k")] = any_regular_t(2.0);
    const struct {
        const char* type;
        std::function<void()> run;
    } cases[] = {
        {"double", [this] { ExpectTouchSetter<double>("n", 1.5, 2.5, "number"); }},
        {"8-bit text", [this] { ExpectTouchSetter<std::string>("s", "a", "bc", "text"); }},
        {"dictionary", [&] { ExpectTouchSetter<dictionary_t>("d", small, large, "dictionary"); }},
        {"float pair",
         [this] {
             ExpectTouchSetter<float_pair_t>("p", {0.0f, 1.0f}, {0.25f, 0.75f}, "float pair");
         }},
        {"button value",
         [this] { ExpectTouchSetter<test_button_value_t>("b", button_off, button_on, "button"); }},
        {"any_regular_t",
         [this] {
             ExpectTouchSetter<any_regular_t>("a", any_regular_t(nm("off")), any_regular_t(nm("on")), "name");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        c.run();
    }
}

TEST_F(ControllerBinding, AUserChangeReachesTheOtherViewsOnceAndNeverComesBack) {
    fake_adapter<double>& edit = Adapter<double>("edit");
    fake_adapter<double>& other = Adapter<double>("other");
    bind_view_and_controller(edit, Parameters("bind", "x"), *token);
    bind_view_and_controller(other, Parameters("bind_view", "x"), *token);
    Take();

    edit.Change(5);
    EXPECT_EQ(Take(), (strings{"edit display 5", "other display 5", "other control 5", "root"}));

    // An adapter that writes back whatever it is shown: the write-back made while its own change is
    // running is dropped, so the change is set once and the sheet settles.
    fake_adapter<double>& faulty = Adapter<double>("faulty");
    bind_view_and_controller(faulty, Parameters("bind", "x"), *token);
    faulty.write_back = [](double v) { return v + 1; };
    Take();
    faulty.Change(8);
    EXPECT_EQ(Take(), (strings{"edit display 8", "edit control 8", "other display 8", "other control 8",
                               "faulty display 8", "root"}));
    EXPECT_EQ(Value(*model, "x"), "8");
    faulty.write_back.clear();
    faulty.Change(9); // the setter works again once the change has ended
    EXPECT_EQ(Value(*model, "x"), "9");
}

TEST_F(ControllerBinding, SetterErrorsReachTheChangeHandlerAfterTheTouch) {
    fake_adapter<double>& edit = Adapter<double>("edit");
    bind_view_and_controller(edit, Parameters("bind_controller", "x", {any_regular_t(nm("t3"))}), *token);
    Take();

    const std::int32_t before = Stamp("t3");
    edit.Change(200); // the recalculation fails: boom reads a missing variable
    EXPECT_EQ(Take(), strings{"edit error while setting cell x: variable missing not found."})
        << "the error names the cell the change set";
    EXPECT_GT(Stamp("t3"), before);

    edit.Change(3); // the failure left the setter usable
    EXPECT_EQ(Take(), strings{"root"});
    EXPECT_EQ(Value(*model, "x"), "3");

    // An empty cell setter fails after the touch step, before the root behaviour.
    const std::int32_t touched = Stamp("t3");
    try {
        touch_set_and_run<double>(*model, tolvu::cell_setter_t(), 1.0, {nm("t3")}, *root);
        ADD_FAILURE() << "ran";
    } catch (const boost::bad_function_call& e) {
        EXPECT_STREQ(e.what(), "call to empty boost::function");
    }
    EXPECT_GT(Stamp("t3"), touched);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ControllerBinding, TheTouchSetIsTouchedBeforeEverySetAndMustNameInputCells) {
    const struct {
        const char* name;
        any_regular_t touch;
        const char* error; // null: binds
    } cases[] = {
        {"two input cells", any_regular_t(array_t{any_regular_t(nm("t1")), any_regular_t(nm("t3"))}),
         nullptr},
        {"not an array (no touch set)", any_regular_t(nm("t1")), nullptr},
        {"a missing cell", any_regular_t(array_t{any_regular_t(nm("t1")), any_regular_t(nm("nowhere"))}),
         "Attempt to monitor nonexistent cell: nowhere"},
        {"an output cell", any_regular_t(array_t{any_regular_t(nm("mirror_x"))}),
         "Attempt to monitor nonexistent cell: mirror_x"},
        {"a text element", any_regular_t(array_t{any_regular_t(std::string("t1"))}),
         "bad_cast: string_t:version_1:tolvu -> name_t:version_1:tolvu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dictionary_t parameters = Parameters("bind_controller", "x");
        parameters[nm("touch")] = c.touch;
        fake_adapter<double>& edit = Adapter<double>("edit");
        const std::size_t before = holder->GetAssemblage().size();
        try {
            bind_view_and_controller(edit, parameters, *token);
            EXPECT_EQ(c.error, nullptr);
        } catch (const std::exception& e) {
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_STREQ(e.what(), c.error);
            // Only the controller holder's deletion is registered; the adapter got nothing.
            EXPECT_EQ(holder->GetAssemblage().size() - before, 1u);
            EXPECT_TRUE(Take().empty());
            continue;
        }
        EXPECT_EQ(Take(), (strings{"edit enable true", "edit monitor"}));
        const std::int32_t t1 = Stamp("t1");
        edit.Change(4);
        EXPECT_EQ(Stamp("t1") > t1, c.touch.holds<array_t>());
        Take();
    }
}

TEST_F(ControllerBinding, AViewClosedByTheRootBehaviourDuringAChangeIsLeftSafely) {
    fake_adapter<double>& edit = Adapter<double>("edit");
    bind_view_and_controller(edit, Parameters("bind", "x", {any_regular_t(nm("t1"))}), *token);
    root->insert_verb([this] {
        if (holder) Release(); // deletes the adapter whose setter is running
    });
    Take();
    edit.Change(6);
    EXPECT_EQ(Take(), (strings{"edit display 6", "root", "edit delete"}));
    EXPECT_EQ(Value(*model, "x"), "6");
    model->set_input_cell(nm("x"), any_regular_t(7.0));
    model->recalculate();
    EXPECT_TRUE(Take().empty());
}

} // namespace
