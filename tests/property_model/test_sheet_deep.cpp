// Sheets far larger than a processor stack could nest: recalculation runs on a thread with a
// 1 MB stack, the default of the target platform, and must neither overflow it nor lose the cycle
// error of a long loop.

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "property_model/sheet_fixture.hpp"

namespace {

using namespace sheet_test;

// Runs `work` on a new thread with a stack of `stack_size` bytes and passes on its exception.
void run_with_stack(std::size_t stack_size, const std::function<void()>& work) {
    struct task_t {
        const std::function<void()>* work;
        std::exception_ptr error;
    } task{&work, nullptr};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stack_size), 0);
    pthread_t thread;
    const int started = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            task_t& t = *static_cast<task_t*>(argument);
            try {
                (*t.work)();
            } catch (...) {
                t.error = std::current_exception();
            }
            return nullptr;
        },
        &task);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(started, 0);
    pthread_join(thread, nullptr);
    if (task.error) std::rethrow_exception(task.error);
}

constexpr std::size_t one_megabyte = 1 << 20;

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

// The loop closes over every cell; the error names the position of every expression it passed.
TEST_F(sheet_deep, cycle_through_100000_cells_is_reported_under_a_1_mb_stack) {
    constexpr std::size_t length = 100000;
    logic(cell(0), cell(length - 1) + " + 1");
    for (std::size_t i = 1; i != length; ++i) logic(cell(i), cell(i - 1) + " + 1");
    output("last", cell(length - 1));

    run_with_stack(one_megabyte, [&] {
        try {
            sheet.recalculate();
            ADD_FAILURE() << "no error";
        } catch (const stream_error_t& e) {
            EXPECT_STREQ(e.what(), "cycle detected, consider using a relate { } clause.");
            const std::vector<int> lines = lines_of(e);
            // Lookups nest one deeper than the sheet has cells before the check fires: the
            // expressions of the chain, innermost first, ending with the output's.
            ASSERT_EQ(lines.size(), length + 2);
            EXPECT_EQ(lines.back(), line_of("last"));
            EXPECT_EQ(lines[lines.size() - 2], line_of(cell(length - 1)));
            EXPECT_EQ(lines.front(), line_of(cell(length - 1)));
        }
        // The failed pass leaves the sheet usable.
        EXPECT_THROW(sheet.recalculate(), stream_error_t);
    });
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
