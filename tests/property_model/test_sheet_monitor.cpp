// Monitors and queries: first calls at connect, enablement transitions, contributing values.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "property_model/sheet_fixture.hpp"

namespace {

using namespace sheet_test;

// Checks when the monitors of a sheet are called and with what, and the queries that report the
// same facts without connecting anything. A test builds its cells through the fixture, connects
// monitors through the recorder, then alternates sets and recalculations with recorder.take(),
// which hands over the logged entries and leaves the log empty. An assertion therefore covers the
// calls since the previous take, including those made while connecting. The derived fixture
// further down adds a ready, already recalculated sheet for the tests of contributing values.
class sheet_monitor : public ::testing::Test, public sheet_fixture_t {
protected:
    monitor_recorder_t recorder;
};

// A failing connect is judged twice: by the exact text of the exception and by the recorder's log,
// which must hold no first call. Inputs and logic cells exist in this sheet, yet monitoring their
// value is refused with the same message as a missing cell.
TEST_F(sheet_monitor, unknown_names_are_refused_and_nothing_is_connected) {
    input("i");
    logic("l", "1");
    output("o", "1");
    struct case_t {
        const char* title;
        // A plain function pointer is enough because the lambdas in the table capture nothing; the
        // sheet and the recorder reach them as arguments.
        void (*connect)(sheet_t&, monitor_recorder_t&);
        const char* message;
    } const cases[] = {
        {"value of an input", [](sheet_t& s, monitor_recorder_t& r) { r.watch(s, "i"); },
         "Attempt to monitor nonexistent cell: i"},
        {"value of a logic cell", [](sheet_t& s, monitor_recorder_t& r) { r.watch(s, "l"); },
         "Attempt to monitor nonexistent cell: l"},
        {"invariant state of a missing cell",
         [](sheet_t& s, monitor_recorder_t& r) { r.keep(s.monitor_invariant_state(nm("q"), [](bool) {})); },
         "Attempt to monitor nonexistent cell: q"},
        {"contributing values of a missing cell",
         [](sheet_t& s, monitor_recorder_t& r) {
             r.keep(s.monitor_contributing_values(nm("q"), dictionary_t(), [](const dictionary_t&) {}));
         },
         "Attempt to monitor nonexistent cell: q"},
        {"enablement of an output", [](sheet_t& s, monitor_recorder_t& r) { r.watch_enabled(s, "o"); },
         "Attempt to monitor nonexistent cell: o"},
        {"enablement with a missing touch name",
         [](sheet_t& s, monitor_recorder_t& r) {
             // The cell i exists and may be monitored for enablement, so the message naming t
             // shows that the touch names are checked as well.
             r.watch_enabled(s, "i", {"i", "t"});
         },
         "Attempt to monitor nonexistent cell: t"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.title);
        try {
            c.connect(sheet, recorder);
            // Reached only when connect did not throw, so an accepted name fails the test instead
            // of passing unnoticed.
            ADD_FAILURE() << "connected";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_TRUE(recorder.take().empty());
    }
}

// The first call happens inside monitor_cell_value, so an exception from the callback leaves
// through the connecting call itself.
TEST_F(sheet_monitor, callback_failing_at_connect_is_not_connected) {
    output("o", "1");
    int calls = 0;
    EXPECT_THROW(sheet.monitor_cell_value(nm("o"),
                                          [&](const any_regular_t&) {
                                              ++calls;
                                              throw std::runtime_error("no");
                                          }),
                 std::runtime_error);
    // An empty function object fails in the same place: calling it for the first report throws
    // boost::bad_function_call.
    EXPECT_THROW(sheet.monitor_cell_value(nm("o"), sheet_t::value_monitor_t()), boost::bad_function_call);
    // This pass moves o from empty to 1, a change that a connected value monitor would hear. The
    // count staying at 1 shows that the throwing callback was not kept.
    sheet.recalculate();
    EXPECT_EQ(calls, 1);
}

TEST_F(sheet_monitor, first_call_reports_the_current_state) {
    input("x", "4");
    output("o", "x");
    recorder.watch(sheet, "o");
    // Before the first recalculation an output has no value and its state is false. The list
    // stands in parentheses because the macro would otherwise split its arguments at the commas
    // inside the braces.
    EXPECT_EQ(recorder.take(), (strings{"value o=empty", "state o=false", "contributing o={}"}));
    sheet.recalculate();
    recorder.take();
    recorder.watch(sheet, "o");
    // A monitor connected after a pass starts from that pass's results. The contributing set stays
    // empty although o reads x, since x is an input and not an interface cell.
    EXPECT_EQ(recorder.take(), (strings{"value o=4", "state o=true", "contributing o={}"}));
}

TEST_F(sheet_monitor, disconnected_and_destroyed_monitors_stay_silent) {
    input("x", "1");
    output("o", "x");
    int calls = 0;
    sheet_t::connection_t connection =
        sheet.monitor_cell_value(nm("o"), [&](const any_regular_t&) { ++calls; });
    connection.disconnect();
    sheet.recalculate();
    // The single call is the one made at connect; the recalculation gave o a value for the first
    // time but found no listener.
    EXPECT_EQ(calls, 1);

    // The second sheet lives on the heap so that it can be destroyed while its connection object
    // is still in scope.
    auto other = std::make_unique<sheet_fixture_t>();
    other->output("o", "1");
    sheet_t::connection_t kept = other->sheet.monitor_cell_value(nm("o"), [](const any_regular_t&) {});
    EXPECT_TRUE(kept.connected());
    other.reset();
    EXPECT_FALSE(kept.connected());
}

// The entries read false throughout, so the number of calls is what matters here: a call comes
// when a enters or leaves an active clause, even though the reported value stays the same.
TEST_F(sheet_monitor, plain_input_is_reported_only_when_its_touch_set_changes_involvement) {
    input("i");
    input("on", "true");
    interface("a", "1");
    interface("b", "2");
    relate("k", "on", {{{"a"}, "b"}, {{"b"}, "a"}});
    output("o", "i");
    recorder.watch_enabled(sheet, "i", {"a"});
    struct step_t {
        const char* title;
        const char* on; // new value of on, or null
        strings calls;
    } const steps[] = {
        {"connect", nullptr, {"enabled i=false"}},
        {"a joins an active clause", nullptr, {"enabled i=false"}},
        {"no change", nullptr, {}},
        {"clause switched off", "false", {"enabled i=false"}},
        {"still off", "false", {}},
    };
    bool first = true;
    for (const step_t& step : steps) {
        SCOPED_TRACE(step.title);
        // A null entry leaves the cell on alone; otherwise the text is turned into a bool, because
        // the clause condition needs a bool and not a string.
        if (step.on) set("on", any_regular_t(std::string(step.on) == "true"));
        // The first row checks what connecting reported, so it must run without a recalculation.
        // The second row is then the first pass, in which the clause becomes active.
        if (!first) sheet.recalculate();
        first = false;
        EXPECT_EQ(recorder.take(), step.calls);
    }
}

TEST_F(sheet_monitor, interface_is_enabled_while_an_output_reads_it) {
    input("sel", "true");
    interface("x", "1");
    // Only the branch taken counts as a read: with sel true the expression reaches x, with sel
    // false it yields 0 without looking at x.
    output("o", "sel ? x : 0");
    recorder.watch_enabled(sheet, "x");
    EXPECT_EQ(recorder.take(), strings{"enabled x=false"});
    sheet.recalculate();
    EXPECT_EQ(recorder.take(), strings{"enabled x=true"});
    sheet.recalculate();
    // The second pass reads x again, but enablement is unchanged, so nothing is reported.
    EXPECT_TRUE(recorder.take().empty());
    set("sel", any_regular_t(false));
    sheet.recalculate();
    EXPECT_EQ(recorder.take(), strings{"enabled x=false"});
    sheet.recalculate();
    EXPECT_TRUE(recorder.take().empty());
}

// q's define expression reads q itself; it is enabled while a cell of its touch set takes part
// in an active relate clause.
TEST_F(sheet_monitor, self_reading_interface_follows_its_touch_set) {
    input("on", "true");
    interface("q", "1", "q + 0");
    interface("m", "1");
    interface("n", "2");
    relate("k", "on", {{{"m"}, "n"}, {{"n"}, "m"}});
    output("z", "1");
    // A second recorder watches the same cell without touch names, which separates the effect of
    // the touch set from that of q itself.
    monitor_recorder_t untouched;
    recorder.watch_enabled(sheet, "q", {"m"});
    untouched.watch_enabled(sheet, "q");
    EXPECT_EQ(recorder.take(), strings{"enabled q=false"});
    EXPECT_EQ(untouched.take(), strings{"enabled q=false"});

    sheet.recalculate();
    EXPECT_EQ(recorder.take(), strings{"enabled q=true"});
    set("on", any_regular_t(false));
    sheet.recalculate();
    EXPECT_EQ(recorder.take(), strings{"enabled q=false"});
    // This covers both recalculations since the take above: without m in its touch set, q stays
    // disabled whether the clause is on or off.
    EXPECT_TRUE(untouched.take().empty());
}

// x, y feed o; a and b are related, b set last, and o2 reads a (computed from b).
class contributing_values : public sheet_monitor {
protected:
    // Since b has the newer stamp, the clause computes a as 1 * 2 = 2 and b is the source. The
    // recalculation belongs to the setup because the queries below report the results of a
    // finished pass.
    void SetUp() override {
        interface("x", "1");
        interface("y", "2");
        interface("a", "4");
        interface("b", "1");
        relate("k", "", {{{"a"}, "b * 2"}, {{"b"}, "a / 2"}});
        output("o", "x + y");
        output("o2", "a");
        sheet.recalculate();
    }
};

dictionary_t dict(std::initializer_list<std::pair<const char*, any_regular_t>> entries) {
    dictionary_t result;
    for (const auto& [key, value] : entries) result.insert({nm(key), value});
    return result;
}

// The reference holds values the caller already knows, and the result is what it lacks or holds
// differently. A key missing from the reference has a wider effect than a differing one: without
// y, b is returned although its value matches, while with y present as 3 only y comes back.
TEST_F(contributing_values, of_the_outputs_relative_to_a_reference) {
    // Numbers in the sheet are doubles, so the reference needs doubles to compare equal; the row
    // with the string "1" shows that a matching text of another type counts as different.
    const any_regular_t one(1.0), two(2.0), three(3.0);
    struct case_t {
        const char* title;
        dictionary_t reference;
        const char* result;
    } const cases[] = {
        {"empty reference", dictionary_t(), "{b: 1, x: 1, y: 2}"},
        {"complete and equal", dict({{"x", one}, {"y", two}, {"b", one}}), "{}"},
        {"extra keys", dict({{"x", one}, {"y", two}, {"b", one}, {"zz", three}}), "{}"},
        {"y missing: relate values join", dict({{"x", one}, {"b", one}}), "{b: 1, y: 2}"},
        {"y differs: complete reference", dict({{"x", one}, {"y", three}, {"b", one}}), "{y: 2}"},
        {"x of another type", dict({{"x", any_regular_t(std::string("1"))}, {"y", two}, {"b", one}}),
         "{x: 1}"},
        {"b missing", dict({{"x", one}, {"y", two}}), "{b: 1}"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(text_of(sheet.contributing_to_outputs(c.reference)), c.result);
    }
    EXPECT_EQ(text_of(sheet.contributing_to_outputs()), "{b: 1, x: 1, y: 2}");
}

TEST_F(contributing_values, of_one_cell) {
    EXPECT_EQ(text_of(sheet.contributing_to_cell(nm("o"))), "{x: 1, y: 2}");
    // The computed cell a does not appear itself; the query goes back through the relation to its
    // source b.
    EXPECT_EQ(text_of(sheet.contributing_to_cell(nm("o2"))), "{b: 1}");
    // An interface cell that nothing computes is its own contributor.
    EXPECT_EQ(text_of(sheet.contributing_to_cell(nm("x"))), "{x: 1}");
    try {
        sheet.contributing_to_cell(nm("q"));
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "No monitorable cell: q");
    }
}

TEST_F(contributing_values, monitor_keeps_its_reference_and_hears_every_recalculation) {
    dictionary_t reference = dict({{"x", any_regular_t(1.0)}});
    // With x at 1 in the reference and in the sheet, only y is left to report.
    recorder.watch(sheet, "o", reference);
    reference.insert({nm("y"), any_regular_t(2.0)}); // the monitor kept its own copy
    EXPECT_EQ(recorder.take("contributing"), strings{"contributing o={y: 2}"});
    sheet.recalculate();
    sheet.recalculate();
    // Two passes with identical results give two entries, so this kind of monitor does not wait
    // for a change.
    EXPECT_EQ(recorder.take("contributing"), (strings{"contributing o={y: 2}", "contributing o={y: 2}"}));
    set("x", 5);
    sheet.recalculate();
    // The value 5 no longer equals the 1 kept as reference, so x joins the result.
    EXPECT_EQ(recorder.take("contributing"), strings{"contributing o={x: 5, y: 2}"});
}

// With no output to start from, the interface cells take that role: x and y contribute their
// values, and x is enabled because s reads it. The computed cell s is not listed.
TEST_F(sheet_monitor, sheet_without_outputs_uses_its_interface_cells) {
    interface("x", "1");
    interface("y", "2");
    interface("s", "", "x + 1");
    recorder.watch_enabled(sheet, "x");
    recorder.watch_enabled(sheet, "s");
    recorder.take();
    sheet.recalculate();
    EXPECT_EQ(text_of(sheet.contributing_to_outputs()), "{x: 1, y: 2}");
    EXPECT_EQ(recorder.take(), strings{"enabled x=true"}); // s's own half feeds nothing
}

TEST_F(sheet_monitor, evaluate_expression_passes_errors_unchanged) {
    input("x", "2");
    // No recalculation has run; the expression reads the input directly and gives 2 * 3 = 6.
    EXPECT_EQ(text_of(sheet.evaluate_expression(parse("x * 3"))), "6");
    try {
        sheet.evaluate_expression(parse("q"));
        // The handler for positioned errors comes first, so that a wrapped error is told apart
        // from the plain std::logic_error expected below.
        ADD_FAILURE() << "no error";
    } catch (const stream_error_t&) {
        ADD_FAILURE() << "wrapped in a positioned error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "variable q not found.");
    }
}

} // namespace
