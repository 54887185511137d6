// Sheets far larger than a processor stack could nest: recalculation runs on a thread with a
// 1 MB stack, the default of the target platform, and must neither overflow it nor lose the cycle
// error of a long loop, under the sheet's own lookup and under lookups a host writes.

#include <cstddef>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "property_model/sheet_fixture.hpp"
#include "property_model/stack_thread.hpp"

namespace {

using namespace sheet_test;

using stack_test::one_megabyte;
using stack_test::run_with_stack;

std::string cell(std::size_t i) {
    return "c" + std::to_string(i);
}

class sheet_deep : public ::testing::Test, public sheet_fixture_t {};

TEST_F(sheet_deep, chain_of_100000_cells_recalculates_under_a_1_mb_stack) {
    constexpr std::size_t length = 100000;
    input("x", "1");
    logic(cell(0), "x + 1");
    for (std::size_t i = 1; i != length; ++i) logic(cell(i), cell(i - 1) + " + 1");
    output("last", cell(length - 1) + " * 2");

    run_with_stack(one_megabyte, [&] {
        sheet.recalculate();
        EXPECT_EQ(value("last"), "200002");
        set("x", 3);
        sheet.recalculate();
        EXPECT_EQ(value("last"), "200006");
    });
}

// Lookups a host writes instead of the sheet's own, each asked for every variable: one that forwards
// every name to lookup_variable, one that answers a name of its own and forwards the rest (as the
// modal runner asks a host's lookup), and one that answers names that are no cells by reading
// another cell (each time a cell is still to compute, the sheet computes it and asks again, so
// that chain is shorter). The chain's cells read c<i-1> + 1, written through those names.
struct foreign_lookup_t {
    const char* label;
    std::size_t length;                     // cells in the chain
    std::string (*previous)(std::size_t i); // how cell i names cell i - 1
    std::string first;                      // the expression of c0
    any_regular_t (*lookup)(sheet_t& sheet, name_t name);
};

const foreign_lookup_t foreign_lookups[] = {
    {"forwarding", 100000, [](std::size_t i) { return cell(i - 1) + " + 1"; }, "x + 1",
     [](sheet_t& sheet, name_t name) { return sheet.lookup_variable(name); }},
    {"host answering one name", 100000, [](std::size_t i) { return cell(i - 1) + " + step"; }, "x + step",
     [](sheet_t& sheet, name_t name) {
         return name == name_t("step") ? any_regular_t(1) : sheet.lookup_variable(name);
     }},
    {"host reading another cell", 20000, [](std::size_t i) { return "p" + std::to_string(i - 1) + " + 1"; },
     "x + 1",
     [](sheet_t& sheet, name_t name) {
         const std::string text = name.c_str();
         return sheet.lookup_variable(text[0] == 'p' ? name_t("c" + text.substr(1)) : name);
     }},
};

TEST_F(sheet_deep, long_chains_under_a_hosts_lookup_recalculate_under_a_1_mb_stack) {
    for (const foreign_lookup_t& lookup : foreign_lookups) {
        SCOPED_TRACE(lookup.label);
        const std::size_t length = lookup.length;
        sheet_fixture_t f;
        f.sheet.machine.set_variable_lookup([&](name_t name) { return lookup.lookup(f.sheet, name); });
        f.input("x", "1");
        f.logic(cell(0), lookup.first);
        for (std::size_t i = 1; i != length; ++i) f.logic(cell(i), lookup.previous(i));
        f.output("last", cell(length - 1) + " * 2");

        run_with_stack(one_megabyte, [&] {
            // last = (x + length) * 2
            f.sheet.recalculate();
            EXPECT_EQ(f.value("last"), std::to_string(2 * length + 2));
            f.set("x", 3);
            f.sheet.recalculate();
            EXPECT_EQ(f.value("last"), std::to_string(2 * length + 6));
        });
    }
}

// The loop closes over every cell; the error names the position of every expression it passed.
TEST_F(sheet_deep, cycle_through_100000_cells_is_reported_under_a_1_mb_stack) {
    constexpr std::size_t length = 100000;
    // Under the sheet's own lookup and under one that forwards every name: the same report.
    for (const bool forwarding : {false, true}) {
        SCOPED_TRACE(forwarding ? "forwarding" : "own");
        sheet_fixture_t f;
        if (forwarding)
            f.sheet.machine.set_variable_lookup([&f](name_t name) { return f.sheet.lookup_variable(name); });
        f.logic(cell(0), cell(length - 1) + " + 1");
        for (std::size_t i = 1; i != length; ++i) f.logic(cell(i), cell(i - 1) + " + 1");
        f.output("last", cell(length - 1));

        run_with_stack(one_megabyte, [&] {
            try {
                f.sheet.recalculate();
                ADD_FAILURE() << "no error";
            } catch (const stream_error_t& e) {
                EXPECT_STREQ(e.what(), "cycle detected, consider using a relate { } clause.");
                const std::vector<int> lines = lines_of(e);
                // Lookups nest one deeper than the sheet has cells before the check fires: the
                // expressions of the chain, innermost first, ending with the output's.
                ASSERT_EQ(lines.size(), length + 2);
                EXPECT_EQ(lines.back(), f.line_of("last"));
                EXPECT_EQ(lines[lines.size() - 2], f.line_of(cell(length - 1)));
                EXPECT_EQ(lines.front(), f.line_of(cell(length - 1)));
            }
            // The failed pass leaves the sheet usable.
            EXPECT_THROW(f.sheet.recalculate(), stream_error_t);
        });
    }
}

TEST_F(sheet_deep, two_cell_cycle_in_a_large_sheet_is_reported_under_a_1_mb_stack) {
    input("x", "1");
    for (std::size_t i = 0; i != 2000; ++i) output(cell(i), "x + " + std::to_string(i));
    logic("a", "b + 1");
    logic("b", "a + 1");
    output("loop", "a");

    run_with_stack(one_megabyte, [&] {
        try {
            sheet.recalculate();
            ADD_FAILURE() << "no error";
        } catch (const stream_error_t& e) {
            EXPECT_STREQ(e.what(), "cycle detected, consider using a relate { } clause.");
            const std::vector<int> lines = lines_of(e);
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), line_of("loop"));
            for (std::size_t i = 0; i + 1 < lines.size(); ++i)
                EXPECT_TRUE(lines[i] == line_of("a") || lines[i] == line_of("b")) << i;
        }
    });
}

} // namespace
