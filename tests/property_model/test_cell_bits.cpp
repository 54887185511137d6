// The sets of settable cells: one word in place at any offset or words on the heap, and every
// operation across the forms agreeing with a plain set of numbers.

#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "property_model/sheet_impl.hpp"

namespace {

using tolvu::sheet_detail::cell_bits_t;
using model_t = std::set<std::size_t>;

cell_bits_t make(const model_t& bits) {
    cell_bits_t set;
    for (std::size_t i : bits) set.set(i);
    return set;
}

model_t members(const cell_bits_t& set) {
    model_t out;
    set.for_each([&](std::size_t i) { out.insert(i); });
    return out;
}

bool intersect(const model_t& a, const model_t& b) {
    for (std::size_t i : a)
        if (b.count(i)) return true;
    return false;
}

TEST(cell_bits, one_word_stays_in_place_at_its_offset) {
    // A cell's own bit far past the first word, then neighbours in that word: no heap.
    cell_bits_t set;
    set.set(4000);
    set.set(4001);
    EXPECT_EQ(set.words(), 1u);
    EXPECT_EQ(set.first_word(), 4000u / 64);
    EXPECT_FALSE(set.narrow());
    EXPECT_TRUE(set.test(4000));
    EXPECT_TRUE(set.test(4001));
    EXPECT_FALSE(set.test(4000 - 64));
    EXPECT_FALSE(set.test(1));
    EXPECT_EQ(members(set), (model_t{4000, 4001}));
    EXPECT_EQ(set.word(4000 / 64), std::uint64_t(3) << (4000 % 64));
    EXPECT_EQ(set.word(0), 0u);
}

TEST(cell_bits, a_second_word_moves_the_set_to_the_heap_from_word_zero) {
    // Growth both below and above the word in place keeps every bit.
    for (const model_t& bits : {model_t{700, 5}, model_t{5, 700}, model_t{130, 64, 63}}) {
        const cell_bits_t set = make(bits);
        EXPECT_EQ(members(set), bits);
        EXPECT_GT(set.words(), 1u);
        EXPECT_EQ(set.first_word(), 0u);
        EXPECT_EQ(set.words(), *bits.rbegin() / 64 + 1);
    }
}

TEST(cell_bits, an_emptied_set_may_take_any_offset_again) {
    cell_bits_t set = make({200});
    set.reset();
    EXPECT_TRUE(set.none());
    EXPECT_TRUE(set.narrow());
    set.set(900);
    EXPECT_EQ(set.words(), 1u);
    EXPECT_EQ(members(set), (model_t{900}));
}

TEST(cell_bits, a_copy_takes_the_smallest_form) {
    // A heap set with one word in use, as an accumulator that once spanned several.
    cell_bits_t wide = make({3, 600});
    wide.reset();
    wide.set(390);
    ASSERT_GT(wide.words(), 1u);
    const cell_bits_t copy(wide);
    EXPECT_EQ(copy.words(), 1u);
    EXPECT_EQ(members(copy), (model_t{390}));

    cell_bits_t empty_wide = make({3, 600});
    empty_wide.reset();
    const cell_bits_t empty_copy(empty_wide);
    EXPECT_TRUE(empty_copy.narrow());
    EXPECT_TRUE(empty_copy.none());

    // Into a heap set: the bits are replaced whatever the forms.
    cell_bits_t target = make({1, 300});
    target = make({450});
    EXPECT_EQ(members(target), (model_t{450}));
    target = make({65});
    EXPECT_EQ(members(target), (model_t{65}));
    target = make({0, 129});
    EXPECT_EQ(members(target), (model_t{0, 129}));
    target = target;
    EXPECT_EQ(members(target), (model_t{0, 129}));
}

TEST(cell_bits, words_given_with_an_offset_are_assigned_and_joined) {
    const std::uint64_t word = 0b101;
    cell_bits_t set = make({10});
    set.assign(&word, 1, 7);
    EXPECT_EQ(members(set), (model_t{7 * 64, 7 * 64 + 2}));
    set.join(&word, 1, 2);
    EXPECT_EQ(members(set), (model_t{128, 130, 448, 450}));
    const std::uint64_t two[2] = {1, 2};
    set.join(two, 2);
    EXPECT_EQ(members(set), (model_t{0, 65, 128, 130, 448, 450}));
    set.join(two, 0, 9); // nothing given: nothing changes, no growth
    EXPECT_EQ(set.words(), 8u);
    set.assign(&word, 1, 3);
    EXPECT_EQ(members(set), (model_t{192, 194}));
}

// Every pair of forms: join, intersection, equality under a mask, as the plain sets say.
TEST(cell_bits, operations_across_forms_agree_with_plain_sets) {
    const std::vector<model_t> sets = {
        {},         {0},       {63},      {64},          {70, 71}, {5, 70},
        {200},      {200, 10}, {511},     {0, 511},      {130},    {64, 130, 200},
        {130, 131}, {1, 2, 3}, {65, 127}, {260, 300, 1}, {4000},   {3999, 4001},
    };
    for (const model_t& a : sets) {
        for (const model_t& b : sets) {
            const cell_bits_t x = make(a), y = make(b);
            model_t joined = a;
            joined.insert(b.begin(), b.end());
            cell_bits_t z = x;
            z.join(y);
            EXPECT_EQ(members(z), joined);
            EXPECT_EQ(x.intersects(y), intersect(a, b));
            for (const model_t& m : sets) {
                model_t am, bm;
                for (std::size_t i : a)
                    if (m.count(i)) am.insert(i);
                for (std::size_t i : b)
                    if (m.count(i)) bm.insert(i);
                EXPECT_EQ(cell_bits_t::equal_under(make(m), x, y), am == bm);
            }
        }
    }
}

TEST(cell_bits, a_random_walk_matches_a_plain_set) {
    std::mt19937 random(29);
    for (int round = 0; round != 200; ++round) {
        cell_bits_t set, other;
        model_t model, other_model;
        for (int step = 0; step != 30; ++step) {
            // Ordinals crowd a few words, so one-word sets at offsets and joins of them are common.
            const std::size_t base = 64 * (random() % 10);
            const std::size_t i = base + random() % 70;
            switch (random() % 6) {
            case 0:
            case 1:
                set.set(i);
                model.insert(i);
                break;
            case 2:
                other.set(i);
                other_model.insert(i);
                break;
            case 3:
                set.join(other);
                model.insert(other_model.begin(), other_model.end());
                break;
            case 4:
                other = set;
                other_model = model;
                break;
            default:
                if (random() % 3 == 0) {
                    set.reset();
                    model.clear();
                }
                break;
            }
            ASSERT_EQ(members(set), model);
            ASSERT_EQ(members(other), other_model);
            ASSERT_EQ(set.test(i), model.count(i) == 1);
            ASSERT_EQ(set.any(), !model.empty());
            ASSERT_EQ(set.intersects(other), intersect(model, other_model));
        }
    }
}

} // namespace
