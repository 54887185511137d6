// Translations kept in the blocks of a pool: each record is its own (but for a lone number, whose
// record is shared), records of one block lie side by side, and a record outlives the pool and
// its neighbours while it is held.

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expression/compiled_expression.hpp"
#include "expression/compiled_expression_impl.hpp"
#include "expression/virtual_machine.hpp"
#include "values/any_regular.hpp"
#include "values/name.hpp"

namespace {

using namespace tolvu;
using namespace tolvu::literals;

// "x" + n as tokens: x .variable n .add
array_t x_plus(double n) {
    array_t tokens;
    tokens.push_back(any_regular_t("x"_name));
    tokens.push_back(any_regular_t(".variable"_name));
    tokens.push_back(any_regular_t(n));
    tokens.push_back(any_regular_t(".add"_name));
    return tokens;
}

double run(const compiled_expression_t& expression, double x) {
    virtual_machine_t machine;
    machine.set_variable_lookup([x](name_t) { return any_regular_t(x); });
    machine.evaluate(expression);
    const double result = machine.back().cast<double>();
    machine.pop_back();
    return result;
}

TEST(program_pool, records_are_made_in_blocks_of_4_8_16_then_32) {
    vm_detail::program_pool_t pool;
    std::vector<std::shared_ptr<vm_detail::program_t>> records;
    for (int i = 0; i != 4 + 8 + 16 + 32 + 32 + 1; ++i) records.push_back(pool.make());
    // Where each block starts: the record is not right after the one before.
    std::vector<std::size_t> starts;
    for (std::size_t i = 1; i != records.size(); ++i)
        if (records[i].get() != records[i - 1].get() + 1) starts.push_back(i);
    EXPECT_EQ(starts, (std::vector<std::size_t>{4, 12, 28, 60, 92}));
    for (const auto& record : records) {
        EXPECT_EQ(record->code_size, 0u);
        EXPECT_FALSE(record->translated);
        EXPECT_TRUE(record->tokens.empty());
    }
}

TEST(program_pool, translations_in_a_pool_run_as_their_own) {
    vm_detail::program_pool_t pool;
    std::vector<compiled_expression_t> expressions;
    for (int i = 0; i != 20; ++i) expressions.emplace_back(x_plus(i), pool);
    expressions.emplace_back(array_t(), pool); // empty: no record
    for (int i = 0; i != 20; ++i) {
        EXPECT_TRUE(expressions[std::size_t(i)].translated());
        EXPECT_EQ(expressions[std::size_t(i)].tokens(), x_plus(i));
        EXPECT_EQ(run(expressions[std::size_t(i)], 10), 10 + i);
    }
    EXPECT_TRUE(expressions.back().empty());
}

TEST(program_pool, expressions_of_one_lone_number_share_its_record) {
    const auto lone = [](double n) {
        array_t tokens;
        tokens.push_back(any_regular_t(n));
        return tokens;
    };
    vm_detail::program_pool_t pool;
    std::vector<compiled_expression_t> expressions;
    // 0 and -0 differ in their bits: records of their own.
    const double numbers[] = {1, 2, 1, 0.0, -0.0, 2, 1, 0.5, 0.0};
    for (double n : numbers) expressions.emplace_back(lone(n), pool);
    for (std::size_t i = 0; i != expressions.size(); ++i) {
        EXPECT_TRUE(expressions[i].translated());
        EXPECT_EQ(expressions[i].tokens(), lone(numbers[i]));
        EXPECT_EQ(run(expressions[i], 0), numbers[i]);
        EXPECT_EQ(std::signbit(run(expressions[i], 0)), std::signbit(numbers[i]));
    }
    EXPECT_EQ(expressions[0].program(), expressions[2].program());
    EXPECT_EQ(expressions[0].program(), expressions[6].program());
    EXPECT_EQ(expressions[1].program(), expressions[5].program());
    EXPECT_NE(expressions[0].program(), expressions[1].program());
    EXPECT_NE(expressions[3].program(), expressions[4].program());
}

// A record made without tokens (translate_only) is shared only by expressions made the same way:
// an expression whose tokens() may be asked for gets a record of its own.
TEST(program_pool, a_lone_number_without_tokens_is_not_shared_with_one_that_keeps_them) {
    const array_t one{any_regular_t(1.0)};
    vm_detail::program_pool_t pool;
    const compiled_expression_t first = compiled_expression_t::translate_only(one, pool);
    const compiled_expression_t second = compiled_expression_t::translate_only(one, pool);
    const compiled_expression_t kept(one, pool);
    const compiled_expression_t third = compiled_expression_t::translate_only(one, pool);
    EXPECT_TRUE(first.tokens().empty());
    EXPECT_EQ(first.program(), second.program());
    EXPECT_NE(kept.program(), first.program());
    EXPECT_EQ(kept.tokens(), one);
    EXPECT_EQ(third.program(), kept.program()); // a record with tokens serves either kind
    for (const compiled_expression_t* e : {&first, &second, &kept, &third}) {
        EXPECT_TRUE(e->translated());
        EXPECT_EQ(run(*e, 0), 1.0);
    }
}

TEST(program_pool, a_held_record_outlives_the_pool_and_its_neighbours) {
    compiled_expression_t kept;
    {
        vm_detail::program_pool_t pool;
        std::vector<compiled_expression_t> others;
        for (int i = 0; i != 6; ++i) others.emplace_back(x_plus(i), pool);
        kept = others[5];
    }
    EXPECT_EQ(kept.tokens(), x_plus(5));
    EXPECT_EQ(run(kept, 1), 6);
}

} // namespace
