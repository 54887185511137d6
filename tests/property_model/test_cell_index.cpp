// The name index of the sheet's cells: lookups by text, one probe for a check and an insert,
// growth, erasing inside runs of collisions, and a failing allocation.

#include <cstddef>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "property_model/cell_index.hpp"
#include "values/name.hpp"

namespace {

using namespace tolvu;
using namespace tolvu::literals;

using index_t = sheet_detail::name_index_t<int>;

// An index without names has no slots at all, so find must answer before it probes anything.
TEST(cell_index, an_empty_index_finds_nothing) {
    const index_t index;
    EXPECT_EQ(index.find("a"_name), nullptr);
    EXPECT_EQ(index.size(), 0u);
    EXPECT_EQ(index.capacity(), 0u);
}

// Keys compare by text and full length: equal text at another address matches, while one letter
// fewer or more does not.
TEST(cell_index, a_literal_name_and_its_interned_twin_are_one_key) {
    // The index holds pointers to records, so the tests compare addresses; the numbers themselves
    // are not read.
    int a = 1, b = 2;
    index_t index;
    index.insert(name_t("alpha"), &a);
    index.insert("beta"_name, &b);
    EXPECT_EQ(index.find("alpha"_name), &a); // another pointer, the same text
    EXPECT_EQ(index.find(name_t("beta")), &b);
    EXPECT_EQ(index.find("alph"_name), nullptr);
    EXPECT_EQ(index.find("alphaa"_name), nullptr);
    EXPECT_EQ(index.find(name_t()), nullptr);
}

TEST(cell_index, place_finds_a_name_or_the_slot_it_takes) {
    int a = 1, b = 2;
    index_t index;
    auto at = index.place("x"_name);
    EXPECT_EQ(at.found, nullptr);
    // The slot in `at` comes from the call to place just above, with no change to the index in
    // between that could move it.
    index.fill(at, "x"_name, &a);
    EXPECT_EQ(index.size(), 1u);
    at = index.place(name_t("x"));
    EXPECT_EQ(at.found, &a);
    index.fill(at, "x"_name, &b); // a name already there takes the new record
    EXPECT_EQ(index.size(), 1u);
    EXPECT_EQ(index.find("x"_name), &b);
}

// The check inside the loop watches the limit at every size, not just at the end. Short runs of
// collisions depend on at least half of the slots being free.
TEST(cell_index, it_grows_by_doubling_and_stays_at_most_half_full) {
    std::vector<int> records(3000);
    index_t index;
    for (std::size_t i = 0; i != records.size(); ++i) {
        index.insert(name_t("c" + std::to_string(i)), &records[i]);
        ASSERT_LE(2 * index.size(), index.capacity());
    }
    EXPECT_EQ(index.size(), 3000u);
    // 3000 names need at least 6000 slots; 4096 is too few, so the next doubling gives 8192.
    EXPECT_EQ(index.capacity(), 8192u); // 16 doubled until 3000 names fit in half
    for (std::size_t i = 0; i != records.size(); ++i)
        ASSERT_EQ(index.find(name_t("c" + std::to_string(i))), &records[i]) << i;
    EXPECT_EQ(index.find("c3000"_name), nullptr);
}

// Random inserts and erases against std::map: the runs of collisions that erase closes up must
// still lead every probe to its name.
TEST(cell_index, erasing_keeps_every_other_name_found) {
    std::vector<int> records(64);
    std::map<std::string, int*> reference;
    index_t index;
    // A fixed seed makes the walk the same each time, so a failure can be repeated.
    std::mt19937 random(7);
    for (int step = 0; step != 20000; ++step) {
        // With 200 possible keys the same names come back often, so the walk also replaces records
        // and erases names that are absent.
        const std::string key = "n" + std::to_string(random() % 200);
        if (random() % 3 == 0) {
            index.erase(name_t(key));
            reference.erase(key);
        } else {
            int* record = &records[random() % records.size()];
            index.insert(name_t(key), record);
            reference[key] = record;
        }
        ASSERT_EQ(index.size(), reference.size());
    }
    // Goes over the whole key range, so names that were erased or never inserted are checked to
    // give null.
    for (int k = 0; k != 200; ++k) {
        const std::string key = "n" + std::to_string(k);
        const auto i = reference.find(key);
        ASSERT_EQ(index.find(name_t(key)), i == reference.end() ? nullptr : i->second) << key;
    }
}

TEST(cell_index, erasing_an_absent_name_changes_nothing) {
    int a = 1;
    index_t index;
    // The index has no slots yet here; the erase of "b" below repeats the check with slots
    // present.
    index.erase("a"_name);
    index.insert("a"_name, &a);
    index.erase("b"_name);
    EXPECT_EQ(index.size(), 1u);
    EXPECT_EQ(index.find("a"_name), &a);
}

// Fails once its budget of allocations is spent.
template <typename T> struct failing_allocator_t {
    using value_type = T;
    // A pointer, so copies of the allocator and those for other types draw on the same count.
    int* budget;
    explicit failing_allocator_t(int* b) noexcept : budget(b) {}
    template <typename U> failing_allocator_t(const failing_allocator_t<U>& x) noexcept : budget(x.budget) {}
    T* allocate(std::size_t n) {
        // The check comes before the count goes down, so a spent budget stays at 0 and further
        // calls fail too.
        if (*budget == 0) throw std::bad_alloc();
        --*budget;
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    // Equal when both draw on the same budget; storage comes from std::allocator either way, so
    // one may free what the other allocated.
    template <typename U> bool operator==(const failing_allocator_t<U>& x) const noexcept {
        return budget == x.budget;
    }
};

// Growth must get its new slots before it touches the old ones; otherwise the exception would lose
// names.
TEST(cell_index, a_failing_growth_leaves_the_index_as_it_was) {
    int budget = 1;
    std::vector<int> records(9);
    sheet_detail::name_index_t<int, failing_allocator_t<int*>> index{failing_allocator_t<int*>(&budget)};
    // Eight names fill exactly half of 16 slots, so the single allocation in the budget is enough.
    for (int i = 0; i != 8; ++i) index.insert(name_t("k" + std::to_string(i)), &records[std::size_t(i)]);
    EXPECT_EQ(index.capacity(), 16u);
    EXPECT_THROW(index.place("k8"_name), std::bad_alloc); // a ninth name needs 32 slots
    EXPECT_EQ(index.size(), 8u);
    EXPECT_EQ(index.capacity(), 16u);
    for (int i = 0; i != 8; ++i)
        EXPECT_EQ(index.find(name_t("k" + std::to_string(i))), &records[std::size_t(i)]);
    // Allows one more allocation, with which the insertion that could not grow before now
    // succeeds.
    budget = 1;
    index.insert("k8"_name, &records[8]);
    EXPECT_EQ(index.capacity(), 32u);
    EXPECT_EQ(index.find("k8"_name), &records[8]);
}

} // namespace
