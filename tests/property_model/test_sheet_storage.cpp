// Sheet storage and the adders: indices, duplicate names, initializers, the cell limit,
// positioned evaluation and update.

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "property_model/sheet_fixture.hpp"

namespace {

using namespace sheet_test;

class sheet_storage : public ::testing::Test, public sheet_fixture_t {};

TEST_F(sheet_storage, new_sheet_has_no_cells) {
    EXPECT_FALSE(sheet.has_input_cell(nm("a")));
    EXPECT_FALSE(sheet.has_monitorable_cell(nm("a")));
    EXPECT_THROW(sheet.contributing_to_cell(nm("a")), std::logic_error);
    EXPECT_EQ(text_of(sheet.contributing_to_outputs()), "{}");
}

TEST_F(sheet_storage, each_kind_enters_its_indices) {
    input("i", "1");
    output("o", "1");
    constant("c", "1");
    logic("l", "1");
    invariant("v", "true");
    interface("x", "1");
    struct row_t {
        const char* name;
        bool settable;
        bool monitorable;
    } const rows[] = {{"i", true, false},  {"o", false, true}, {"c", false, false},
                      {"l", false, false}, {"v", false, true}, {"x", true, true}};
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sheet.has_input_cell(nm(row.name)), row.settable);
        EXPECT_EQ(sheet.has_monitorable_cell(nm(row.name)), row.monitorable);
    }
    // Names with equal text reach the same cell whatever their pointer.
    EXPECT_TRUE(sheet.has_input_cell(name_t("x", tolvu::static_name)));
}

// A second cell with a taken name fails at its own position and leaves the sheet as it was.
TEST_F(sheet_storage, duplicate_name_fails_before_anything_is_added) {
    struct case_t {
        const char* title;
        void (*second)(sheet_fixture_t&);
    } const cases[] = {
        {"output", [](sheet_fixture_t& f) { f.output("a", "2"); }},
        {"invariant", [](sheet_fixture_t& f) { f.invariant("a", "false"); }},
        {"logic", [](sheet_fixture_t& f) { f.logic("a", "2"); }},
        {"constant", [](sheet_fixture_t& f) { f.constant("a", "2"); }},
        {"input", [](sheet_fixture_t& f) { f.input("a", "2"); }},
        {"interface", [](sheet_fixture_t& f) { f.interface("a", "2"); }},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.title);
        sheet_fixture_t f;
        f.input("a", "1");
        f.output("o", "a");
        try {
            c.second(f);
            ADD_FAILURE() << "duplicate accepted";
        } catch (const stream_error_t& e) {
            EXPECT_STREQ(e.what(), "cell named 'a'already exists.");
            EXPECT_EQ(lines_of(e), std::vector<int>{3});
        }
        // Still the input cell: settable, not monitorable, and what outputs read.
        EXPECT_TRUE(f.sheet.has_input_cell(nm("a")));
        EXPECT_FALSE(f.sheet.has_monitorable_cell(nm("a")));
        f.set("a", 7);
        f.sheet.recalculate();
        EXPECT_EQ(f.value("o"), "7");
        EXPECT_EQ(f.value("a"), "7");
    }
}

TEST_F(sheet_storage, duplicate_of_an_interface_keeps_both_halves) {
    interface("x", "1");
    output("o", "x");
    EXPECT_THROW(output("x", "5"), stream_error_t);
    EXPECT_THROW(input("x", "5"), stream_error_t);
    set("x", 4);
    sheet.recalculate();
    EXPECT_EQ(value("o"), "4");
    EXPECT_EQ(value("x"), "4");
}

TEST_F(sheet_storage, ready_value_adders_report_duplicates_without_position) {
    sheet.add_constant(nm("k"), any_regular_t(3.0));
    sheet.add_interface(nm("w"), any_regular_t(5.0));
    for (int i = 0; i != 2; ++i) {
        try {
            if (i == 0)
                sheet.add_constant(nm("w"), any_regular_t(1.0));
            else
                sheet.add_interface(nm("k"), any_regular_t(1.0));
            ADD_FAILURE() << "duplicate accepted";
        } catch (const stream_error_t&) {
            ADD_FAILURE() << "a positioned error for a ready value";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(),
                         i == 0 ? "cell named 'w'already exists." : "cell named 'k'already exists.");
        }
    }
    output("o", "k + w");
    sheet.recalculate();
    EXPECT_EQ(value("o"), "8");
    EXPECT_EQ(value("w"), "5");
    EXPECT_EQ(stamp("w"), 1); // a fresh stamp at add time
}

// A held value whose copy fails, as a failing heap copy would.
struct copy_fails_t {
    int value = 0;
    bool fail = false;
    copy_fails_t(int v, bool f) : value(v), fail(f) {}
    copy_fails_t(const copy_fails_t& x) : value(x.value), fail(x.fail) {
        if (fail) throw std::runtime_error("copy failed");
    }
    copy_fails_t(copy_fails_t&&) noexcept = default;
    copy_fails_t& operator=(const copy_fails_t&) = default;
    friend bool operator==(const copy_fails_t& x, const copy_fails_t& y) { return x.value == y.value; }
};

TEST_F(sheet_storage, a_ready_value_that_cannot_be_copied_adds_no_cell) {
    const any_regular_t failing(copy_fails_t(1, true));
    EXPECT_THROW(sheet.add_constant(nm("k"), failing), std::runtime_error);
    EXPECT_THROW(sheet.add_interface(nm("w"), failing), std::runtime_error);
    EXPECT_FALSE(sheet.has_input_cell(nm("w")));
    EXPECT_FALSE(sheet.has_monitorable_cell(nm("w")));
    // Neither name is taken, and the interface used up no settable position.
    sheet.add_constant(nm("k"), any_regular_t(3.0));
    sheet.add_interface(nm("w"), any_regular_t(5.0));
    output("o", "k + w");
    sheet.recalculate();
    EXPECT_EQ(value("o"), "8");
    EXPECT_EQ(text_of(sheet.contributing_to_cell(nm("o"))), "{w: 5}");
    // Room for settable cells ends at 1024 cells in all; k, both halves of w and o hold four, and
    // the failed adds left no record behind to hold more.
    for (int i = 0; i != 1020; ++i) input("c" + std::to_string(i));
    EXPECT_THROW(input("extra"), std::out_of_range);
}

struct initializer_case_t {
    const char* title;
    const char* initializer;
    const char* value; // expected value of the input, or null for an error
    const char* error;
};

// The cells declared first: constant k: 3; input i: 2; logic l <== 1; output o <== 1;
// interface x: 10; the tested input comes last.
TEST_F(sheet_storage, initializers_see_settable_cells_and_constants_only) {
    const initializer_case_t cases[] = {
        {"empty initializer", "", "empty", nullptr},
        {"constant", "k", "3", nullptr},
        {"input", "i * 2", "4", nullptr},
        {"interface input half", "x + 1", "11", nullptr},
        {"logic cell", "l", nullptr, "Variable l not found."},
        {"output cell", "o + 1", nullptr, "Variable o not found."},
        {"later cell", "later", nullptr, "Variable later not found."},
        {"operand type", "k + true", nullptr, nullptr},
    };
    for (const initializer_case_t& c : cases) {
        SCOPED_TRACE(c.title);
        sheet_fixture_t f;
        f.constant("k", "3");
        f.input("i", "2");
        f.logic("l", "1");
        f.output("o", "1");
        f.interface("x", "10");
        try {
            f.input("t", c.initializer);
            ASSERT_NE(c.value, nullptr) << "no error";
            EXPECT_EQ(f.value("t"), c.value);
            f.input("later", "1");
        } catch (const stream_error_t& e) {
            ASSERT_EQ(c.value, nullptr) << e.what();
            if (c.error) {
                EXPECT_STREQ(e.what(), c.error);
            }
            EXPECT_EQ(lines_of(e), std::vector<int>{6});
            EXPECT_FALSE(f.sheet.has_input_cell(nm("t"))); // not added
            f.input("t", "1");                             // and the name is still free
        }
    }
}

TEST_F(sheet_storage, failing_interface_initializer_adds_nothing) {
    input("a", "1");
    EXPECT_THROW(interface("x", "a + missing"), stream_error_t);
    EXPECT_FALSE(sheet.has_input_cell(nm("x")));
    EXPECT_FALSE(sheet.has_monitorable_cell(nm("x")));
    interface("x", "a + 1");
    output("o", "x");
    sheet.recalculate();
    EXPECT_EQ(value("o"), "2");
}

TEST_F(sheet_storage, interface_initializer_gives_value_and_newest_stamp) {
    input("a", "1");
    input("b", "2");
    set("a", 5); // stamp 1
    set("b", 6); // stamp 2
    interface("x", "a + b");
    interface("y");
    EXPECT_EQ(stamp("x"), 3);
    EXPECT_EQ(stamp("y"), 0); // no initializer, never set
    sheet.recalculate();
    EXPECT_EQ(value("x"), "11");
    EXPECT_EQ(value("y"), "empty");
}

TEST_F(sheet_storage, input_stamp_of_a_missing_cell_is_an_error) {
    output("o", "1");
    for (const char* name : {"missing", "o"}) {
        try {
            stamp(name);
            ADD_FAILURE() << name;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("input cell ") + name + " does not exist.");
        }
    }
}

TEST_F(sheet_storage, settable_cells_stop_at_1024) {
    for (int i = 0; i != 1024; ++i) input("c" + std::to_string(i));
    for (int kind = 0; kind != 2; ++kind) {
        try {
            if (kind == 0)
                input("extra");
            else
                interface("extra", "1");
            ADD_FAILURE() << "cell 1025 accepted";
        } catch (const std::out_of_range& e) {
            // The standard text, then the limit and the cell that passed it.
            EXPECT_STREQ(e.what(), "invalid bitset<N> position: input and interface cells must be among the "
                                   "first 1024 cells of a sheet, and extra would be cell 1025.");
        }
        EXPECT_FALSE(sheet.has_input_cell(nm("extra")));
    }
    logic("extra", "c1023"); // other kinds may go past the limit
    output("o", "extra");
    set("c1023", 9);
    sheet.recalculate();
    EXPECT_EQ(value("o"), "9");
}

TEST_F(sheet_storage, contributing_queries_work_past_1024_cells) {
    interface("x", "1"); // positions 0 and 1
    for (int i = 0; i != 1022; ++i) input("c" + std::to_string(i));
    output("o", "x"); // position 1024
    monitor_recorder_t recorder;
    recorder.watch(sheet, "o");
    sheet.recalculate();
    EXPECT_EQ(text_of(sheet.contributing_to_outputs()), "{x: 1}");
    EXPECT_EQ(text_of(sheet.contributing_to_cell(nm("o"))), "{x: 1}");
    EXPECT_EQ(recorder.take("contributing"), (strings{"contributing o={}", "contributing o={x: 1}"}));
}

TEST_F(sheet_storage, positioned_evaluation_appends_its_position) {
    array_t bogus = parse("1 + 2");
    bogus.push_back(any_regular_t(name_t(".bogus", tolvu::static_name)));
    try {
        sheet.add_constant(nm("k"), line_position_t("sheet", 41), bogus);
        ADD_FAILURE() << "unknown operator accepted";
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "static_table key not found");
        EXPECT_EQ(lines_of(e), std::vector<int>{42});
    }
    sheet.add_output(nm("o"), line_position_t("sheet", 6), bogus);
    try {
        sheet.recalculate();
        ADD_FAILURE() << "unknown operator accepted";
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "static_table key not found");
        EXPECT_EQ(lines_of(e), std::vector<int>{7});
    }
}

TEST_F(sheet_storage, empty_expression_yields_the_empty_value) {
    // o runs while p's operand 1 is on the machine's stack: it must not take that operand.
    sheet.add_logic(nm("o"), line_position_t("sheet", 0), array_t());
    output("p", "1 + o");
    EXPECT_THROW(sheet.recalculate(), stream_error_t);
    EXPECT_EQ(value("o"), "empty");
    EXPECT_EQ(text_of(sheet.evaluate_expression(array_t())), "empty");
}

TEST_F(sheet_storage, update_reinitializes_interfaces_that_read_changed_inputs) {
    input("x", "1");
    input("z", "1");
    interface("w", "x * 2");
    interface("v", "z + 6");
    sheet.recalculate();
    EXPECT_EQ(value("w"), "2");

    set("w", 100);
    set("v", 8);
    sheet.update(); // no input changed yet: user values stay
    sheet.recalculate();
    EXPECT_EQ(value("w"), "100");

    set("x", 5);
    const std::int32_t before = stamp("x");
    sheet.update();
    sheet.recalculate();
    EXPECT_EQ(value("w"), "10"); // follows x
    EXPECT_EQ(value("v"), "8");  // reads only z
    EXPECT_GT(stamp("w"), before);

    sheet.update(); // changed inputs were cleared
    set("w", 1);
    sheet.update();
    sheet.recalculate();
    EXPECT_EQ(value("w"), "1");
}

// Adding a cell never moves the records that indices and clauses point to.
TEST_F(sheet_storage, records_stay_put_while_cells_are_added) {
    interface("a", "1");
    interface("b", "2");
    relate("k", "", {{{"a"}, "b * 2"}, {{"b"}, "a / 2"}});
    for (int i = 0; i != 300; ++i) logic("l" + std::to_string(i), "a + " + std::to_string(i));
    output("o", "l299");
    set("a", 10);
    sheet.recalculate();
    EXPECT_EQ(value("b"), "5");
    EXPECT_EQ(value("o"), "309");
}

} // namespace
