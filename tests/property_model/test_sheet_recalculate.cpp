// Setting, touching and recalculating: what is computed, which monitors are called, and how
// failures and nested calls leave the sheet.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "property_model/sheet_fixture.hpp"

namespace {

using namespace sheet_test;

// Checks what a recalculation computes, in which order monitors hear of it, and what is left of
// the sheet when a pass fails or a monitor asks for another one. Tests set or touch cells,
// recalculate, and compare values, stamps and the recorder's log, which each take() empties. Input
// changes become visible in computed cells through the next pass, so the order of set, recalculate
// and take matters throughout. The tests at the end use sheets of their own for long chains, a
// replaced variable lookup and a sheet without cells.
class sheet_recalculate : public ::testing::Test, public sheet_fixture_t {
protected:
    monitor_recorder_t recorder;

    // Returns log.size() for an entry that is not there. A comparison of two positions can
    // therefore hold while the later entry is missing, so callers also check that the last
    // position is below log.size().
    std::size_t position_of(const std::vector<std::string>& log, const std::string& entry) {
        return static_cast<std::size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
    }
};

// Both outputs read y but only s reads x, so setting x must leave t's value monitor silent.
TEST_F(sheet_recalculate, value_monitors_hear_only_changed_cells) {
    input("x", "1");
    input("y", "2");
    output("s", "x + y");
    output("t", "y * 2");
    recorder.watch(sheet, "s");
    recorder.watch(sheet, "t");
    // Taking the six connect calls here keeps them out of the first row of the table.
    EXPECT_EQ(recorder.take(), (strings{"value s=empty", "state s=false", "contributing s={}",
                                        "value t=empty", "state t=false", "contributing t={}"}));

    struct step_t {
        const char* title;
        double x; // new value of x, or < 0 for no set
        strings values;
        strings states;
    } const steps[] = {
        {"first recalculation", -1, {"value s=3", "value t=4"}, {"state s=true", "state t=true"}},
        {"x changed", 5, {"value s=7"}, {}},
        {"nothing changed", -1, {}, {}},
        {"same value set again", 5, {}, {}},
    };
    for (const step_t& step : steps) {
        SCOPED_TRACE(step.title);
        if (step.x >= 0) set("x", step.x);
        sheet.recalculate();
        const strings log = recorder.take();
        strings values, states, contributing;
        for (const std::string& entry : log) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            if (entry.rfind("value ", 0) == 0) values.push_back(entry);
            if (entry.rfind("state ", 0) == 0) states.push_back(entry);
            if (entry.rfind("contributing ", 0) == 0) contributing.push_back(entry);
        }
        // The order between the cells s and t is not part of what is checked, so each group is
        // sorted before it is compared.
        std::sort(values.begin(), values.end());
        std::sort(states.begin(), states.end());
        std::sort(contributing.begin(), contributing.end());
        EXPECT_EQ(values, step.values);
        EXPECT_EQ(states, step.states);
        // Contributing monitors are called at every recalculation.
        EXPECT_EQ(contributing, (strings{"contributing s={}", "contributing t={}"}));
    }
}

TEST_F(sheet_recalculate, each_cell_reports_state_value_contributing_and_enablement_comes_last) {
    interface("z", "1");
    output("u", "z");
    output("w", "z + 1");
    recorder.watch(sheet, "u");
    recorder.watch(sheet, "w");
    recorder.watch_enabled(sheet, "z");
    recorder.take();
    sheet.recalculate();
    const strings log = recorder.take();
    // Three entries for each of the two outputs plus one for the enablement of z. The fatal form
    // is needed because log.back() below requires a log that is not empty.
    ASSERT_EQ(log.size(), 7u);
    for (const char* cell : {"u", "w"}) {
        SCOPED_TRACE(cell);
        const std::string c = cell;
        const std::size_t state = position_of(log, "state " + c + "=true");
        const std::size_t value = position_of(log, "value " + c + "=" + (c == "u" ? "1" : "2"));
        const std::size_t contributing = position_of(log, "contributing " + c + "={z: 1}");
        EXPECT_LT(state, value);
        EXPECT_LT(value, contributing);
        // Together with the two comparisons above, this proves that all three entries exist: the
        // largest position is a real index, so the smaller ones are too.
        EXPECT_LT(contributing, log.size());
    }
    EXPECT_EQ(log.back(), "enabled z=true");
}

TEST_F(sheet_recalculate, monitors_see_every_cell_computed) {
    input("x", "1");
    output("o", "x");
    output("p", "x * 2");
    strings seen;
    // The callback reads p while o is being reported. For x = 3 it must see 6; seeing 2 would mean
    // that monitors run before the remaining cells are computed.
    recorder.keep(sheet.monitor_cell_value(
        nm("o"), [&](const any_regular_t& v) { seen.push_back(text_of(v) + "/" + value("p")); }));
    set("x", 3);
    sheet.recalculate();
    // At connect time p is computed on demand from the current x.
    EXPECT_EQ(seen, (strings{"empty/2", "3/6"}));
}

// A failing invariant turns the state of an output false when both depend on the same cell. Here
// valid and ox read x while oy reads y, so oy appears only in the first row, when its state leaves
// the initial false.
TEST_F(sheet_recalculate, invariant_state_follows_the_cells_a_failing_invariant_reads) {
    interface("x", "1");
    interface("y", "1");
    output("ox", "x");
    output("oy", "y");
    invariant("valid", "x < 10");
    for (const char* cell : {"ox", "oy", "valid"}) recorder.watch(sheet, cell);
    recorder.take();

    struct step_t {
        const char* title;
        double x;
        strings states;
    } const steps[] = {
        {"all valid", 1, {"state ox=true", "state oy=true", "state valid=true"}},
        {"x too large", 20, {"state ox=false", "state valid=false"}},
        {"still too large", 30, {}},
        {"valid again", 3, {"state ox=true", "state valid=true"}},
    };
    for (const step_t& step : steps) {
        SCOPED_TRACE(step.title);
        set("x", step.x);
        sheet.recalculate();
        EXPECT_EQ(recorder.take_sorted("state "), step.states);
    }
}

TEST_F(sheet_recalculate, interface_without_define_takes_its_input_half) {
    interface("x", "3");
    sheet.recalculate();
    EXPECT_EQ(value("x"), "3");
    set("x", 8);
    EXPECT_EQ(value("x"), "3"); // visible only after the next recalculation
    sheet.recalculate();
    EXPECT_EQ(value("x"), "8");
}

// With two cells the nesting goes from a to b and back to a before the check stops it, which gives
// three positions, one more than the sheet has cells.
TEST_F(sheet_recalculate, cycle_is_reported_with_the_positions_it_ran_through) {
    output("a", "b + 1"); // line 1
    logic("b", "a");      // line 2
    recorder.watch(sheet, "a");
    recorder.take();
    // The second attempt would report fewer positions if the first failure had left the nesting
    // depth raised.
    for (int attempt = 0; attempt != 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            sheet.recalculate();
            ADD_FAILURE() << "cycle accepted";
        } catch (const stream_error_t& e) {
            EXPECT_STREQ(e.what(), "cycle detected, consider using a relate { } clause.");
            // Innermost first; the same again next time, so the nesting depth was restored.
            EXPECT_EQ(lines_of(e), (std::vector<int>{1, 2, 1}));
        }
        EXPECT_TRUE(recorder.take().empty());
    }
}

TEST_F(sheet_recalculate, failed_recalculation_calls_no_monitor_and_keeps_the_last_sets) {
    input("sel", "true");
    interface("x", "5");
    // The name missing is looked up only when sel is false, so the same sheet can complete one
    // pass and fail the next.
    output("o", "sel ? 1 : missing");
    output("p", "x");
    recorder.watch(sheet, "o");
    recorder.watch_enabled(sheet, "x");
    recorder.take();

    sheet.recalculate();
    EXPECT_EQ(recorder.take_sorted(),
              (strings{"contributing o={}", "enabled x=true", "state o=true", "value o=1"}));

    set("sel", any_regular_t(false));
    try {
        sheet.recalculate();
        ADD_FAILURE() << "missing variable accepted";
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "variable missing not found.");
        EXPECT_EQ(lines_of(e), std::vector<int>{line_of("o")});
    }
    EXPECT_TRUE(recorder.take().empty());
    // The query still answers from the last completed pass, in which p read x.
    EXPECT_EQ(text_of(sheet.contributing_to_outputs()), "{x: 5}");

    // x still enables: the enablement monitor sees no change against the last good pass.
    set("sel", any_regular_t(true));
    sheet.recalculate();
    // The value 1 and the state true match the last completed pass, so only the contributing
    // monitor, which is called on every pass, has an entry.
    EXPECT_EQ(recorder.take_sorted(), (strings{"contributing o={}"}));
}

// Invariants and relate conditions are accessed as bool with no conversion from numbers: neither 1
// nor 2 is taken as true. Each case has its own sheet, so the first failure cannot influence the
// second.
TEST_F(sheet_recalculate, non_bool_invariants_and_conditions_are_cast_errors) {
    {
        sheet_fixture_t f;
        f.invariant("v", "1");
        EXPECT_THROW(f.sheet.recalculate(), std::bad_cast);
    }
    {
        sheet_fixture_t f;
        f.interface("a", "1");
        f.interface("b", "1");
        f.relate("k", "2", {{{"a"}, "b"}, {{"b"}, "a"}});
        EXPECT_THROW(f.sheet.recalculate(), std::bad_cast);
    }
}

TEST_F(sheet_recalculate, set_input_cell_needs_a_settable_cell) {
    input("i");
    output("o", "1");
    // The output o exists but has no input half to set, and it gets the same message as an unknown
    // name.
    for (const char* name : {"missing", "o"}) {
        try {
            set(name, 1);
            ADD_FAILURE() << name;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("input cell ") + name + " does not exist.");
        }
    }
    // An input declared without an initial value starts at stamp 0.
    EXPECT_EQ(stamp("i"), 0); // the failed sets handed out no stamp
}

// There is no rollback: cells set before the failing name keep their new stamps, and those after
// it stay at 0.
TEST_F(sheet_recalculate, set_input_cells_follows_the_dictionary_order_and_stops_at_a_failure) {
    for (const char* name : {"a", "b", "c", "d"}) input(name);
    dictionary_t values;
    for (const char* name : {"a", "b", "zz", "c", "d"}) values.insert({nm(name), any_regular_t(1.0)});
    // Which cells precede the failing name depends on the dictionary's own order.
    strings before;
    // Walking the same dictionary gives the order that set_input_cells uses, so the expectation
    // holds for whatever order that is.
    for (const auto& entry : values) {
        if (entry.first == nm("zz")) break;
        before.push_back(entry.first.c_str());
    }
    EXPECT_THROW(sheet.set_input_cells(values), std::logic_error);
    std::int32_t expected = 0;
    for (const char* name : {"a", "b", "c", "d"}) {
        SCOPED_TRACE(name);
        const auto at = std::find(before.begin(), before.end(), name);
        // Stamps count from 1 in the order of setting. If a and c came before zz, a would have 1,
        // c would have 2, and b and d would stay at 0.
        EXPECT_EQ(stamp(name), at == before.end() ? 0 : static_cast<std::int32_t>(at - before.begin()) + 1);
        if (at != before.end()) ++expected;
    }
    // Confirms that each name in front of zz was matched to one of the four inputs, so the loop
    // did not skip a cell that was set.
    EXPECT_EQ(static_cast<std::size_t>(expected), before.size());
}

// Touching gives new stamps but ranks the touched cells by their old ones, so their relative
// recency survives whatever order the names are passed in.
TEST_F(sheet_recalculate, touch_cells_keeps_the_order_of_the_old_stamps) {
    input("a");
    input("b");
    input("c");
    interface("x");
    output("o", "1");
    struct step_t {
        const char* title;
        void (*apply)(sheet_fixture_t&);
        // Expected stamps after the step. The rows share one sheet, so each starts from the stamps
        // of the row before.
        std::int32_t a, b, c, x;
    } const steps[] = {
        {"set b then a",
         [](sheet_fixture_t& f) {
             f.set("b", 1);
             f.set("a", 1);
         },
         2, 1, 0, 0},
        {"touch a, b: b keeps the smaller stamp",
         [](sheet_fixture_t& f) {
             // The old stamps are b = 1 and a = 2, so b gets 3 and a gets 4 although a is named
             // first.
             f.touch({"a", "b"});
         },
         4, 3, 0, 0},
        {"unknown and unsettable names are skipped",
         [](sheet_fixture_t& f) {
             // Skipped names use up no stamp: c receives 5, directly after the 4 handed out last.
             f.touch({"zz", "o", "c"});
         },
         4, 3, 5, 0},
        {"sorted by the old stamps: x, b, c",
         [](sheet_fixture_t& f) {
             // The old stamps are x = 0, b = 3 and c = 5, which become 6, 7 and 8; a is not named
             // and keeps 4.
             f.touch({"x", "c", "b"});
         },
         4, 7, 8, 6},
        {"nothing to touch", [](sheet_fixture_t& f) { f.touch({}); }, 4, 7, 8, 6},
        {"the next set follows", [](sheet_fixture_t& f) { f.set("a", 2); }, 9, 7, 8, 6},
    };
    for (const step_t& step : steps) {
        SCOPED_TRACE(step.title);
        step.apply(*this);
        EXPECT_EQ(stamp("a"), step.a);
        EXPECT_EQ(stamp("b"), step.b);
        EXPECT_EQ(stamp("c"), step.c);
        EXPECT_EQ(stamp("x"), step.x);
    }
}

// A monitor that sets a cell and recalculates: the nested call runs as a pass of its own after
// the running one has called all its monitors.
TEST_F(sheet_recalculate, nested_recalculate_runs_after_the_running_pass) {
    input("x", "0");
    input("y", "0");
    output("o", "x");
    output("p", "y");
    // Settles o at 0 before the monitor is connected, so the connect call sees 0 and returns at
    // the guard.
    sheet.recalculate();
    strings inside;
    recorder.keep(sheet.monitor_cell_value(nm("o"), [&](const any_regular_t& v) {
        // Limits the nested request to the one pass in which o becomes 5; later passes do not
        // report o again, so the set of y is not repeated.
        if (text_of(v) != "5") return;
        set("y", 50);
        sheet.recalculate();
        inside.push_back("p=" + value("p"));
    }));
    recorder.watch(sheet, "o");
    recorder.watch(sheet, "p");
    recorder.take();

    set("x", 5);
    sheet.recalculate();
    EXPECT_EQ(inside, strings{"p=0"}); // the nested call returned at once
    // The second pass has finished by the time the outer call returns, so the caller sees p
    // computed from the new y.
    EXPECT_EQ(value("p"), "50");
    const strings log = recorder.take();
    // Two passes with two watched outputs each give four contributing calls.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& e) { return e.rfind("contributing", 0) == 0; }),
              4);
    // Both contributing calls of the first pass come before the second pass's value call.
    const std::size_t value_p = position_of(log, "value p=50");
    std::size_t first_pass_contributing = 0, seen = 0;
    // Stops at the second contributing entry, which is the last one of the first pass because each
    // pass logs two.
    for (std::size_t i = 0; i != log.size() && seen != 2; ++i)
        if (log[i].rfind("contributing", 0) == 0) {
            first_pass_contributing = i;
            ++seen;
        }
    EXPECT_LT(position_of(log, "value o=5"), value_p);
    EXPECT_LT(first_pass_contributing, value_p);
    // A missing entry would have position log.size() and satisfy the two comparisons above, so its
    // presence is checked separately.
    EXPECT_LT(value_p, log.size());

    // Later rounds are ordinary.
    set("y", 1);
    sheet.recalculate();
    EXPECT_EQ(recorder.take_sorted("value "), strings{"value p=1"});
}

TEST_F(sheet_recalculate, nested_request_is_dropped_when_the_pass_fails) {
    input("x", "0");
    input("y", "0");
    output("o", "x");
    output("p", "y");
    sheet.recalculate();
    // The scoped connection disconnects at the end of the test at the latest, so the callback
    // cannot outlive the locals it refers to.
    boost::signals2::scoped_connection thrower =
        sheet.monitor_cell_value(nm("o"), [&](const any_regular_t& v) {
            if (text_of(v) != "5") return;
            set("y", 7);
            // Only records a request, since a pass is running; the throw on the next line then
            // ends that pass before the request is served.
            sheet.recalculate();
            throw std::runtime_error("monitor failed");
        });
    set("x", 5);
    EXPECT_THROW(sheet.recalculate(), std::runtime_error);
    // No second pass ran: y already holds 7, but p still shows the earlier result.
    EXPECT_EQ(value("p"), "0");
    thrower.disconnect();
    sheet.recalculate();
    // Dropping the request does not undo the set, so an ordinary recalculation picks up the 7.
    EXPECT_EQ(value("p"), "7");
}

TEST_F(sheet_recalculate, monitors_that_always_recalculate_are_stopped) {
    input("x", "0");
    output("o", "x");
    int calls = 0;
    // A contributing monitor suits this test because it is called on every pass, changed or not,
    // so each pass asks for the next.
    boost::signals2::scoped_connection runaway =
        sheet.monitor_contributing_values(nm("o"), dictionary_t(), [&](const dictionary_t&) {
            ++calls;
            sheet.recalculate();
        });
    // The connect call already ran the callback, and with it a recalculation, so the count starts
    // afresh for the call under test.
    calls = 0;
    try {
        sheet.recalculate();
        ADD_FAILURE() << "no end";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "recalculate: monitors keep requesting recalculation.");
    }
    // One call per pass, so the limit is 1000 passes within a single outer recalculate.
    EXPECT_EQ(calls, 1000);
    runaway.disconnect();
    set("x", 2);
    // The limit must not leave the sheet marked as running; otherwise this call would be taken as
    // a nested request and o would not change.
    sheet.recalculate();
    EXPECT_EQ(value("o"), "2");
}

} // namespace

namespace {

using namespace sheet_test;

// Lookups nest as deep as the chain; the cycle check allows as many levels as the sheet has cells.
TEST(sheet_recalculate_depth, long_chain_computes_and_long_cycle_is_detected) {
    constexpr int length = 1000;
    sheet_fixture_t f;
    f.input("x", "1");
    f.logic("l0", "x + 1");
    // Each link adds 1: l0 is 2, l1 is 3, and l999 is 1001, which is length + 1.
    for (int i = 1; i != length; ++i) f.logic("l" + std::to_string(i), "l" + std::to_string(i - 1) + " + 1");
    f.output("o", "l" + std::to_string(length - 1));
    f.sheet.recalculate();
    EXPECT_EQ(f.value("o"), std::to_string(length + 1));

    sheet_fixture_t g;
    g.output("o", "l0");
    // The modulo closes the ring: l999 reads l0 again, and o enters the ring at l0.
    for (int i = 0; i != length; ++i)
        g.logic("l" + std::to_string(i), "l" + std::to_string((i + 1) % length) + " + 1");
    try {
        g.sheet.recalculate();
        ADD_FAILURE() << "cycle accepted";
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "cycle detected, consider using a relate { } clause.");
        // The sheet has 1001 cells, the ring plus o, and the error carries one position more than
        // that, 1002.
        EXPECT_EQ(e.line_position_set().size(), std::size_t(length + 2));
    }
}

} // namespace

namespace {

// A host's answer that is not a number, for a cell that an expression of numbers and arithmetic
// names: a lone variable takes it as its value, arithmetic on it fails as the machine fails, and
// a pass that computes the cells ahead (the second) asks what the first asked, in that order.
TEST(sheet_recalculate_host, an_answer_that_is_no_number_is_taken_as_the_machine_takes_it) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "arithmetic on the answer" : "the answer alone");
        sheet_test::sheet_fixture_t f;
        std::vector<std::string> asked;
        // Replaces the lookup that the fixture relies on. It records each name asked for, answers
        // s with a string and passes other names on to the sheet, so the constant 0 declared for s
        // does not reach an expression.
        f.sheet.machine.set_variable_lookup([&](name_t name) {
            asked.push_back(name.c_str());
            return name == name_t("s") ? any_regular_t(std::string("w")) : f.sheet.lookup_variable(name);
        });
        f.input("x", "1");
        f.constant("s", "0");
        f.output("n", "x + 1");
        f.output("m", "n * 2 + x");
        f.output("b", failing ? "x + n * s" : "s");
        std::vector<std::string> passes[2];
        std::string errors[2];
        for (int pass = 0; pass != 2; ++pass) {
            // Both passes get a changed x, so the second has to compute the cells again and its
            // questions can be compared with the first.
            f.set("x", pass + 1);
            asked.clear();
            try {
                f.sheet.recalculate();
            } catch (const std::exception& e) {
                errors[pass] = e.what();
            }
            // Copied before the checks below read values, and also after a failed pass, so that
            // the questions asked up to the failure are compared too.
            passes[pass] = asked;
            if (failing) continue;
            EXPECT_EQ(f.sheet.lookup_variable(name_t("b")).cast<std::string>(), "w");
            // With x = 1, n is 2 and m is 2 * 2 + 1 = 5; with x = 2, n is 3 and m is 3 * 2 + 2 =
            // 8.
            EXPECT_EQ(f.value("m"), std::to_string(3 * pass + 5));
        }
        EXPECT_EQ(passes[0], passes[1]);
        EXPECT_EQ(errors[0], errors[1]);
        EXPECT_EQ(errors[0].empty(), !failing);
        // The host is asked for s exactly once in a pass, so a failed attempt at numeric
        // evaluation must not repeat the question.
        EXPECT_EQ(std::count(passes[0].begin(), passes[0].end(), "s"), 1);
    }
}

// The cycle check allows as many nested lookups as there are cells, which is none here. An unknown
// name must still be reported as not found and not run into that limit.
TEST(sheet_without_cells, unknown_variable_is_not_found_rather_than_a_cycle) {
    tolvu::sheet_t sheet;
    install_sheet_lookup(sheet);
    try {
        sheet.evaluate_expression(sheet_test::parse("missing + 1"));
        ADD_FAILURE() << "missing variable accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "variable missing not found.");
    }
}

} // namespace
