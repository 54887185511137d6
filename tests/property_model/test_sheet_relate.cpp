// Relate clauses: which relation computes which cell, by recency of the cells' stamps.

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "property_model/sheet_fixture.hpp"

namespace {

using namespace sheet_test;

// One step of a scenario: an action on the sheet, then a recalculation, then the expected values.
struct step_t {
    const char* action;
    std::function<void(sheet_fixture_t&)> apply;
    std::vector<std::pair<std::string, std::string>> values;
};

void run_steps(sheet_fixture_t& f, const std::vector<step_t>& steps) {
    for (const step_t& step : steps) {
        SCOPED_TRACE(step.action);
        step.apply(f);
        f.sheet.recalculate();
        for (const auto& [name, expected] : step.values) EXPECT_EQ(f.value(name), expected) << name;
    }
}

const auto nothing = [](sheet_fixture_t&) {};

TEST(sheet_relate, two_cell_clause_follows_the_most_recent_cell) {
    sheet_fixture_t f;
    f.interface("a", "4"); // stamp 1
    f.interface("b", "1"); // stamp 2
    f.relate("k", "", {{{"a"}, "b * 2"}, {{"b"}, "a / 2"}});
    run_steps(f, {
                     {"b initialized last", nothing, {{"a", "2"}, {"b", "1"}}},
                     {"set a", [](sheet_fixture_t& s) { s.set("a", 10); }, {{"a", "10"}, {"b", "5"}}},
                     {"set b", [](sheet_fixture_t& s) { s.set("b", 3); }, {{"a", "6"}, {"b", "3"}}},
                     // Unlinked halves keep what was set: a's half still holds 10.
                     {"touch a", [](sheet_fixture_t& s) { s.touch({"a"}); }, {{"a", "10"}, {"b", "5"}}},
                     {"touch b", [](sheet_fixture_t& s) { s.touch({"b"}); }, {{"a", "6"}, {"b", "3"}}},
                     {"no change", nothing, {{"a", "6"}, {"b", "3"}}},
                 });
}

TEST(sheet_relate, three_cell_triangle_computes_the_oldest_cell) {
    sheet_fixture_t f;
    f.interface("w", "2"); // stamp 1
    f.interface("h", "3"); // stamp 2
    f.interface("r", "1"); // stamp 3
    f.relate("k", "", {{{"w"}, "h * r"}, {{"h"}, "w / r"}, {{"r"}, "w / h"}});
    run_steps(f, {
                     {"w oldest", nothing, {{"w", "3"}, {"h", "3"}, {"r", "1"}}},
                     {"set w: h oldest",
                      [](sheet_fixture_t& s) { s.set("w", 12); },
                      {{"w", "12"}, {"h", "12"}, {"r", "1"}}},
                     {"set r: h oldest",
                      [](sheet_fixture_t& s) { s.set("r", 4); },
                      {{"w", "12"}, {"h", "3"}, {"r", "4"}}},
                     {"set h: w oldest",
                      [](sheet_fixture_t& s) { s.set("h", 6); },
                      {{"w", "24"}, {"h", "6"}, {"r", "4"}}},
                 });
}

TEST(sheet_relate, clause_switched_off_by_its_condition_chooses_nothing) {
    sheet_fixture_t f;
    f.input("on", "false");
    f.interface("a", "4");
    f.interface("b", "1");
    f.relate("k", "on", {{{"a"}, "b * 2"}, {{"b"}, "a / 2"}});
    run_steps(f, {
                     {"off: own values", nothing, {{"a", "4"}, {"b", "1"}}},
                     {"switched on",
                      [](sheet_fixture_t& s) { s.set("on", any_regular_t(true)); },
                      {{"a", "2"}, {"b", "1"}}},
                     {"set a, switched off",
                      [](sheet_fixture_t& s) {
                          s.set("a", 10);
                          s.set("on", any_regular_t(false));
                      },
                      {{"a", "10"}, {"b", "1"}}},
                 });
}

TEST(sheet_relate, clause_with_no_single_candidate_stays_open) {
    sheet_fixture_t f;
    f.interface("a", "1");
    f.interface("b", "2");
    f.relate("k", "", {{{"a", "b"}, "[5, 6]"}, {{"a", "b"}, "[7, 8]"}});
    run_steps(f, {{"never settled", nothing, {{"a", "1"}, {"b", "2"}}}});
}

TEST(sheet_relate, condition_naming_a_cell_of_its_clause_is_an_error) {
    sheet_fixture_t f;
    f.interface("a", "1");
    f.interface("b", "2");
    f.relate("k", "a > 0", {{{"a"}, "b * 2"}, {{"b"}, "a / 2"}});
    try {
        f.sheet.recalculate();
        ADD_FAILURE() << "recalculation succeeded";
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "cell a is attached to an unresolved relate clause.");
        EXPECT_EQ(lines_of(e), std::vector<int>{f.line_of("k")});
    }
}

TEST(sheet_relate, condition_may_name_a_cell_whose_clauses_are_all_off) {
    sheet_fixture_t f;
    f.input("off", "false");
    f.interface("a", "1");
    f.interface("b", "2");
    f.interface("c", "3");
    f.interface("d", "4");
    f.relate("k1", "off", {{{"a"}, "b"}, {{"b"}, "a"}});
    f.relate("k2", "a > 0", {{{"c"}, "d * 10"}, {{"d"}, "c"}});
    run_steps(f, {{"a is free", nothing, {{"a", "1"}, {"c", "40"}, {"d", "4"}}}});
}

TEST(sheet_relate, relation_naming_two_cells_splits_its_array) {
    sheet_fixture_t f;
    f.interface("a", "0");
    f.interface("b", "0");
    f.interface("c", "1");
    f.relate("k", "", {{{"a", "b"}, "[c * 2, c * 3]"}, {{"c"}, "a + b"}});
    run_steps(f,
              {
                  {"c newest", nothing, {{"a", "2"}, {"b", "3"}, {"c", "1"}}},
                  {"set c", [](sheet_fixture_t& s) { s.set("c", 5); }, {{"a", "10"}, {"b", "15"}}},
                  // b is not a source but no term computes it: it keeps its own half's value.
                  {"set a", [](sheet_fixture_t& s) { s.set("a", 1); }, {{"a", "1"}, {"b", "0"}, {"c", "1"}}},
              });
}

TEST(sheet_relate, relation_array_shorter_than_its_names_is_an_error) {
    sheet_fixture_t f;
    f.interface("a", "0");
    f.interface("b", "0");
    f.interface("c", "1");
    f.relate("k", "", {{{"a", "b"}, "[c]"}, {{"c"}, "a + b"}});
    try {
        f.sheet.recalculate();
        ADD_FAILURE() << "recalculation succeeded";
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "relate expression yields fewer values than the cells it names.");
        EXPECT_EQ(lines_of(e), std::vector<int>{f.line_of("k:[c]")});
    }
    // Not an array at all: the typed access fails.
    sheet_fixture_t g;
    g.interface("a", "0");
    g.interface("b", "0");
    g.interface("c", "1");
    g.relate("k", "", {{{"a", "b"}, "c"}, {{"c"}, "a + b"}});
    EXPECT_THROW(g.sheet.recalculate(), std::bad_cast);
}

TEST(sheet_relate, cell_named_twice_in_a_clause_is_linked_once) {
    sheet_fixture_t f;
    f.interface("a", "0");
    f.interface("b", "0");
    f.relate("k", "", {{{"a"}, "b * 2"}, {{"b"}, "a / 2"}, {{"a", "b"}, "[1, 2]"}});
    run_steps(f, {{"set a", [](sheet_fixture_t& s) { s.set("a", 10); }, {{"a", "10"}, {"b", "5"}}}});
}

// Each clause counts a cell's pending clauses down once: a relation that names a cell twice, or a
// cell that the chosen relation computes and another relation of the clause names too, must not
// leave the cell counted below zero (that showed as an unresolved-clause error).
TEST(sheet_relate, each_clause_settles_a_cell_once) {
    {
        SCOPED_TRACE("relation naming a twice: the later element wins");
        sheet_fixture_t f;
        f.interface("a", "0");
        f.interface("b", "0");
        f.relate("k", "", {{{"a", "a"}, "[1, 2]"}, {{"b"}, "a * 10"}});
        run_steps(f, {
                         {"set b", [](sheet_fixture_t& s) { s.set("b", 5); }, {{"a", "2"}, {"b", "5"}}},
                         {"set a", [](sheet_fixture_t& s) { s.set("a", 3); }, {{"a", "3"}, {"b", "30"}}},
                     });
    }
    {
        SCOPED_TRACE("computed cell named by another relation drives the next clause");
        sheet_fixture_t f;
        f.interface("a", "0");
        f.interface("x", "0");
        f.interface("b", "0");
        f.relate("k1", "", {{{"a"}, "x + 1"}, {{"x", "a"}, "[7, 8]"}});
        f.relate("k2", "", {{{"a"}, "b + 100"}, {{"b"}, "a + 1000"}});
        run_steps(
            f,
            {{"set x", [](sheet_fixture_t& s) { s.set("x", 5); }, {{"x", "5"}, {"a", "6"}, {"b", "1006"}}}});
    }
}

TEST(sheet_relate, clause_naming_a_cell_that_is_not_an_interface_is_refused) {
    struct case_t {
        const char* title;
        const char* other;
        const char* message;
    } const cases[] = {
        {"output", "o", "interface cell o does not exist."},
        {"unknown name", "zz", "interface cell zz does not exist."},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.title);
        sheet_fixture_t f;
        f.interface("a", "1");
        f.output("o", "a");
        try {
            f.relate("k", "", {{{"a"}, std::string(c.other)}, {{c.other}, "a"}});
            ADD_FAILURE() << "clause accepted";
        } catch (const stream_error_t& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(lines_of(e), std::vector<int>{f.line_of("k")});
        }
        // No half-linked clause is left behind.
        run_steps(f, {{"after the failed clause",
                       [](sheet_fixture_t& s) { s.set("a", 3); },
                       {{"a", "3"}, {"o", "3"}}}});
    }
}

TEST(sheet_relate, linked_cell_computed_by_a_relation_gets_negative_stamps) {
    sheet_fixture_t f;
    f.linked_interface("a", "4"); // stamp 1
    f.linked_interface("b", "1"); // stamp 2
    f.relate("k", "", {{{"a"}, "b * 2"}, {{"b"}, "a / 2"}});
    f.sheet.recalculate();
    EXPECT_EQ(f.value("a"), "2");
    EXPECT_EQ(f.stamp("a"), -1);
    EXPECT_EQ(f.stamp("b"), 2);
    f.sheet.recalculate();
    EXPECT_EQ(f.stamp("a"), -2);
    // The linked half took the computed value 2, not its initial 4.
    f.touch({"a"});
    f.sheet.recalculate();
    EXPECT_EQ(f.stamp("a"), 3);
    EXPECT_EQ(f.stamp("b"), -3);
    EXPECT_EQ(f.value("b"), "1");
}

// A chain of two clauses: c is computed from p by k1 and then drives r through k2. Once k1 is
// switched off, c's negative stamp still makes it newer than r, which was computed after it.
TEST(sheet_relate, negative_stamps_order_the_next_resolution) {
    sheet_fixture_t f;
    f.input("on", "true");
    f.linked_interface("p", "1"); // stamp 1
    f.linked_interface("c", "1"); // stamp 2
    f.linked_interface("r", "1"); // stamp 3
    f.relate("k1", "on", {{{"p"}, "c"}, {{"c"}, "p"}});
    f.relate("k2", "", {{{"c"}, "r + 1"}, {{"r"}, "c + 100"}});
    run_steps(
        f, {
               {"set p", [](sheet_fixture_t& s) { s.set("p", 7); }, {{"p", "7"}, {"c", "7"}, {"r", "107"}}},
               {"k1 off",
                [](sheet_fixture_t& s) { s.set("on", any_regular_t(false)); },
                {{"p", "7"}, {"c", "7"}, {"r", "107"}}},
           });
    EXPECT_EQ(f.stamp("c"), -1);
    EXPECT_EQ(f.stamp("r"), -3);
}

} // namespace

namespace {

// A relate term that fails names its own position only, whether the cell it reads was computed
// before it or has to be computed by its lookup, and the sheet computes again once the value
// that failed is mended.
TEST(sheet_relate, failing_term_names_its_position_and_leaves_the_sheet_usable) {
    // The message of the failing operation, as an output cell's expression gives it.
    sheet_fixture_t reference;
    reference.interface("s", "'text'");
    reference.output("o", "s * 2");
    std::string message;
    try {
        reference.sheet.recalculate();
        ADD_FAILURE() << "recalculation succeeded";
    } catch (const stream_error_t& e) {
        message = e.what();
    }
    ASSERT_FALSE(message.empty());

    for (const bool read_first : {false, true}) {
        SCOPED_TRACE(read_first ? "the cell read comes first" : "the cell read comes later");
        sheet_fixture_t f;
        if (read_first) f.interface("b", "'text'");
        f.interface("a", "1");
        if (!read_first) f.interface("b", "'text'");
        f.touch({"b"}); // b most recent: a's relation computes a
        f.relate("k", "", {{{"a"}, "b * 2"}, {{"b"}, "a / 2"}});
        try {
            f.sheet.recalculate();
            ADD_FAILURE() << "recalculation succeeded";
        } catch (const stream_error_t& e) {
            EXPECT_EQ(e.what(), message);
            EXPECT_EQ(lines_of(e), std::vector<int>{f.line_of("k:b * 2")});
        }
        f.set("b", 3);
        f.sheet.recalculate();
        EXPECT_EQ(f.value("a"), "6");
        EXPECT_EQ(f.value("b"), "3");
    }
}

} // namespace
