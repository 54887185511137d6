// The block list that keeps a sheet's cells in place: block boundaries, destruction order, a
// failing construction.

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "property_model/sheet_impl.hpp"

namespace {

using tolvu::sheet_detail::stable_list_t;

// Records which elements were destroyed, in order, and can be made to fail on construction.
struct tracked_t {
    tracked_t(int id, std::vector<int>& log, bool fail = false) : id(id), log(&log) {
        if (fail) throw std::runtime_error("construction failed");
    }
    tracked_t(const tracked_t&) = delete;
    ~tracked_t() { log->push_back(id); }
    int id;
    std::vector<int>* log;
};

// A walk block by block meets every element once, in order, and is shown the element a given
// number of places on only while that one is in the same block.
TEST(stable_list, walk_in_blocks_meets_every_element_in_order) {
    // The blocks start at 0, 4, 12, 28, 60, 92, ...
    const auto block_of = [](std::size_t i) {
        return i < 4 ? 0 : i < 12 ? 1 : i < 28 ? 2 : 3 + (i - 28) / 32;
    };
    for (const int n : {0, 1, 4, 5, 12, 13, 28, 29, 60, 61, 100}) {
        stable_list_t<int> list;
        for (int i = 0; i != n; ++i) list.emplace_back(i);
        std::vector<int> met;
        list.for_each_in_blocks(3, [&](int& e, const int* next) {
            const std::size_t i = met.size();
            met.push_back(e);
            EXPECT_EQ(&e, &list[i]);
            const bool ahead_here = i + 3 < std::size_t(n) && block_of(i + 3) == block_of(i);
            EXPECT_EQ(next, ahead_here ? &list[i + 3] : nullptr) << "n " << n << " at " << i;
        });
        ASSERT_EQ(met.size(), std::size_t(n));
        for (int i = 0; i != n; ++i) EXPECT_EQ(met[std::size_t(i)], i);
    }
}

// The block boundaries (4, 12, 28, then every 32) and the ends of the list around them: each
// element keeps its value and its address while the list grows past it.
TEST(stable_list, elements_keep_their_place_across_blocks) {
    for (const int n : {0, 1, 4, 5, 12, 13, 28, 29, 60, 61, 1000}) {
        stable_list_t<std::string> list;
        std::vector<const std::string*> places;
        for (int i = 0; i != n; ++i) {
            places.push_back(&list.emplace_back(std::to_string(i)));
            ASSERT_EQ(&list.back(), places.back());
        }
        ASSERT_EQ(list.size(), std::size_t(n));
        EXPECT_EQ(list.empty(), n == 0);
        int i = 0;
        for (const std::string& e : list) {
            EXPECT_EQ(&e, places[std::size_t(i)]) << n << ' ' << i;
            EXPECT_EQ(e, std::to_string(i)) << n << ' ' << i;
            ++i;
        }
        EXPECT_EQ(i, n);
    }
}

TEST(stable_list, destroys_front_to_back_and_pop_back_destroys_the_last) {
    std::vector<int> log;
    {
        stable_list_t<tracked_t> list;
        for (int i = 0; i != 40; ++i) list.emplace_back(i, log);
        list.pop_back();
        list.pop_back();
        EXPECT_EQ(log, (std::vector<int>{39, 38}));
        list.emplace_back(100, log); // into the room the popped ones left
        EXPECT_EQ(list[38].id, 100);
        log.clear();
    }
    std::vector<int> expected;
    for (int i = 0; i != 38; ++i) expected.push_back(i);
    expected.push_back(100);
    EXPECT_EQ(log, expected);
}

TEST(stable_list, a_failing_construction_leaves_the_list_as_it_was) {
    std::vector<int> log;
    stable_list_t<tracked_t> list;
    for (int i = 0; i != 4; ++i) list.emplace_back(i, log);
    EXPECT_THROW(list.emplace_back(4, log, true), std::runtime_error); // the first of a new block
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list.emplace_back(5, log).id, 5);
    EXPECT_EQ(list[4].id, 5);
    EXPECT_TRUE(log.empty());
}

} // namespace
