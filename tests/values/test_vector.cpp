/*
 * Pins down the storage rules of strings and vectors: when a block exists, how large it is, who
 * owns it after a move, and what is left after a failure. Strings keep their terminator inside the
 * underlying vector, so a non-empty string stores one element more than its size. The allocator
 * tests route blocks through a record of two functions with static counters, which the fixture
 * resets before each test. They compare the counters only after an inner scope has destroyed the
 * vectors.
 */
#include <cstdint>
#include <cstring>
#include <list>
#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "values/any_regular.hpp"
#include "values/string.hpp"
#include "values/vector.hpp"

namespace {

using tolvu::allocator_record_t;
using tolvu::array_t;
using tolvu::capture_allocator;
using tolvu::string16_t;
using tolvu::string_t;
using tolvu::vector;

// An allocator record that counts its blocks and can be told to fail.
struct counting_allocator_t {
    // The state is static because the record holds plain function pointers, which have no object
    // to carry it.
    static inline int allocations = 0;
    static inline int deallocations = 0;
    static inline bool fail = false;
    static void* allocate(std::size_t n) noexcept {
        // A refused request is not counted, so allocations and deallocations still balance after a
        // failure. The vector is expected to turn the null into std::bad_alloc.
        if (fail) return nullptr;
        ++allocations;
        // The nothrow form is needed because an exception leaving this noexcept function would end
        // the program.
        return ::operator new(n, std::nothrow);
    }
    static void deallocate(void* p) noexcept {
        ++deallocations;
        ::operator delete(p);
    }
    // Static storage keeps the record's address valid for as long as any vector in the tests
    // refers to it.
    static inline const allocator_record_t record{&allocate, &deallocate};
};

class VectorAllocator : public ::testing::Test {
protected:
    void SetUp() override {
        counting_allocator_t::allocations = 0;
        counting_allocator_t::deallocations = 0;
        counting_allocator_t::fail = false;
    }
    // Clears the flag even when a failed ASSERT leaves a test early, before its own reset.
    void TearDown() override { counting_allocator_t::fail = false; }
    static capture_allocator<int> counting() { return capture_allocator<int>(&counting_allocator_t::record); }
};

// Copies throw once a budget is used up; counts live instances.
struct fragile_t {
    static inline int live = 0;
    static inline int copy_budget = 1000;
    int value = 0;
    fragile_t(int v = 0) : value(v) { ++live; }
    // Declaring a copy constructor suppresses the implicit move constructor, so moving a fragile_t
    // also copies it and may throw.
    fragile_t(const fragile_t& x) : value(x.value) {
        // The old value is tested: with a budget of 2 the first two copies pass and the third
        // throws. The throw comes before ++live because no destructor runs for an object whose
        // constructor failed.
        if (copy_budget-- <= 0) throw std::runtime_error("copy failed");
        ++live;
    }
    // Assignment neither creates nor destroys an object, so it leaves live alone.
    fragile_t& operator=(const fragile_t&) = default;
    ~fragile_t() { --live; }
};

TEST(String, EmptyStringsHaveNoBlock) {
    const string_t by_default;
    const string_t from_text("");
    const string_t from_std{std::string()};
    // The cast gives the null a character pointer type, so the const char* constructor is the one
    // tested.
    const string_t from_null(static_cast<const char*>(nullptr));
    for (const string_t* s : {&by_default, &from_text, &from_std, &from_null}) {
        EXPECT_EQ(s->storage().data(), nullptr);
        EXPECT_EQ(s->storage().size(), 0u);
        EXPECT_EQ(s->size(), 0u);
        EXPECT_TRUE(s->empty());
        // Even without a block, c_str() must give a readable, terminated string.
        EXPECT_STREQ(s->c_str(), "");
        EXPECT_EQ(*s, by_default);
    }
}

TEST(String, NulIsCountedInTheVector) {
    string_t s("abc");
    EXPECT_EQ(s.storage().size(), 4u);
    EXPECT_EQ(s.storage().capacity(), 4u);
    EXPECT_EQ(s.size(), 3u);
    EXPECT_EQ(s.storage()[3], '\0');
    // Five elements are needed and four fit, so the capacity becomes max(2 * 4, 5) = 8.
    s.push_back('d');
    EXPECT_STREQ(s.c_str(), "abcd");
    EXPECT_EQ(s.storage().size(), 5u);
    EXPECT_EQ(s.storage().capacity(), 8u);
    EXPECT_EQ(s.size(), 4u);

    string_t pushed;
    pushed.push_back('x');
    // The first push into a string without a block has to store the character and the terminator
    // together.
    EXPECT_EQ(pushed.storage().size(), 2u);
    EXPECT_STREQ(pushed.c_str(), "x");
}

TEST(String, Equality) {
    struct case_t {
        string_t a;
        string_t b;
        bool equal;
    };
    // The rows with an embedded NUL need the explicit length 3. A comparison that stopped at the
    // NUL would call "a\0b" and "a" equal.
    const case_t cases[] = {
        {string_t("a"), string_t(), false},          {string_t("abc"), string_t("abd"), false},
        {string_t("abc"), string_t("abc"), true},    {string_t("ab"), string_t("abc"), false},
        {string_t("a\0b", 3), string_t("a"), false}, {string_t("a\0b", 3), string_t("a\0b", 3), true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.a.str() + " == " + c.b.str());
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(String, ConversionToStdStringKeepsEmbeddedNuls) {
    const string_t s("a\0b", 3);
    const std::string converted = s;
    EXPECT_EQ(converted, std::string("a\0b", 3));
    EXPECT_EQ(std::string(string_t(std::string("xyz"))), "xyz");
}

TEST(String, AppendKeepsOneNul) {
    string_t s("ab");
    s.append("cd", 2);
    s += string_t("ef");
    s += "";
    EXPECT_STREQ(s.c_str(), "abcdef");
    EXPECT_EQ(s.storage().size(), 7u);
    // The source is the string's own storage, which growth may replace, and its terminator must
    // not end up in the middle of the result.
    s.append(s);
    EXPECT_STREQ(s.c_str(), "abcdefabcdef");
    s.resize(2);
    EXPECT_STREQ(s.c_str(), "ab");
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_STREQ(s.c_str(), "");
}

TEST(String16, IsNulTerminated) {
    const std::uint16_t text[] = {0x41, 0x20AC, 0};
    string16_t s(text);
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(s.storage().size(), 3u);
    // The new unit takes the old terminator's place at index 2, and a fresh terminator follows at
    // index 3.
    s.push_back(0x42);
    EXPECT_EQ(s.size(), 3u);
    EXPECT_EQ(s.c_str()[2], 0x42);
    EXPECT_EQ(s.c_str()[3], 0);
    EXPECT_EQ(string16_t().c_str()[0], 0);
}

TEST(Vector, OnePointerAndAlignedElements) {
    // With room for one pointer only, size, capacity and allocator cannot be members of the vector
    // object itself.
    static_assert(sizeof(vector<int>) == sizeof(void*));
    static_assert(sizeof(string_t) == sizeof(void*));
    static_assert(sizeof(array_t) == sizeof(void*));
    // char needs an alignment of just 1, so a multiple of 16 shows that the block's layout
    // provides it and not the element type.
    vector<char> v{'a'};
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % 16, 0u);
}

// When room runs out the new capacity is the larger of twice the old one and the size needed. From
// 5, one more element gives max(10, 6) = 10, while twenty more give max(10, 25) = 25.
TEST(Vector, GrowthIsGeometricWithAFloor) {
    vector<int> v{1, 2, 3, 4, 5};
    EXPECT_EQ(v.capacity(), 5u);
    v.push_back(6);
    EXPECT_EQ(v.capacity(), 10u);

    vector<int> w{1, 2, 3, 4, 5};
    const vector<int> twenty(20, 7);
    w.append(twenty.begin(), twenty.end());
    EXPECT_EQ(w.size(), 25u);
    EXPECT_EQ(w.capacity(), 25u);

    vector<int> x{1, 2, 3};
    const int more[] = {7, 8};
    x.insert(x.begin() + 1, more, more + 2);
    EXPECT_EQ(x, (vector<int>{1, 7, 8, 2, 3}));
    EXPECT_EQ(x.capacity(), 6u); // max(2 * 3, 3 + 2)

    vector<int> y{1, 2, 3, 4, 5};
    // The added elements are value-initialised, so ints become 0. Shrinking afterwards destroys
    // elements but keeps the block.
    y.resize(7);
    EXPECT_EQ(y, (vector<int>{1, 2, 3, 4, 5, 0, 0}));
    EXPECT_EQ(y.capacity(), 10u);
    y.resize(2);
    EXPECT_EQ(y, (vector<int>{1, 2}));
    EXPECT_EQ(y.capacity(), 10u);
}

// A copy gets room for its elements and not for the source's spare capacity: 3 here, though 8 were
// reserved. Copying an empty vector without a block makes no block.
TEST(Vector, CopiesAreTight) {
    vector<int> v;
    v.reserve(8);
    v.push_back(1);
    v.push_back(2);
    v.push_back(3);
    const vector<int> copy = v;
    EXPECT_EQ(copy.capacity(), 3u);
    EXPECT_EQ(copy, v);

    const vector<int> empty;
    const vector<int> empty_copy = empty;
    EXPECT_EQ(empty_copy.data(), nullptr);
    EXPECT_EQ(empty_copy.capacity(), 0u);
}

TEST(Vector, MoveTakesThePointer) {
    vector<int> v{1, 2};
    const int* block = v.data();
    vector<int> w(std::move(v));
    // The same address shows that the block changed owner and no element was copied. The source
    // must let go of it, or both destructors would free it.
    EXPECT_EQ(w.data(), block);
    EXPECT_EQ(v.data(), nullptr);
    EXPECT_TRUE(v.empty());
}

TEST(Vector, EraseMovesTheTailDown) {
    array_t a;
    for (double d : {1.0, 2.0, 3.0, 4.0}) a.push_back(tolvu::any_regular_t(d));
    const std::size_t capacity = a.capacity();
    // Removes indexes 1 and 2, so 4.0 moves from index 3 to index 1. The returned iterator points
    // at the element that followed the removed range.
    const auto result = a.erase(a.begin() + 1, a.begin() + 3);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].cast<double>(), 1.0);
    EXPECT_EQ(a[1].cast<double>(), 4.0);
    EXPECT_EQ(a.capacity(), capacity);
    EXPECT_EQ(result, a.begin() + 1);
    EXPECT_EQ(result->cast<double>(), 4.0);
}

TEST(Vector, AppendRelocatedTakesTheTailAsItIs) {
    array_t from;
    from.push_back(tolvu::any_regular_t(1.0));
    from.push_back(tolvu::any_regular_t(string_t("a text long enough for a block of its own")));
    // The string and the nested array own blocks of their own, so an element that both vectors
    // still held would be destroyed twice.
    from.push_back(tolvu::any_regular_t(array_t(2, tolvu::any_regular_t(3.0))));
    const std::size_t from_capacity = from.capacity();
    array_t to;
    to.push_back(tolvu::any_regular_t(0.0));
    to.append_relocated(from, 1);
    ASSERT_EQ(from.size(), 1u); // the source keeps its head and its room
    EXPECT_EQ(from[0].cast<double>(), 1.0);
    EXPECT_EQ(from.capacity(), from_capacity);
    ASSERT_EQ(to.size(), 3u);
    EXPECT_EQ(to[0].cast<double>(), 0.0);
    EXPECT_EQ(to[1].cast<string_t>(), string_t("a text long enough for a block of its own"));
    EXPECT_EQ(to[2].cast<array_t>(), array_t(2, tolvu::any_regular_t(3.0)));

    to.append_relocated(from, 1); // nothing from the end on: both unchanged
    EXPECT_EQ(to.size(), 3u);
    EXPECT_EQ(from.size(), 1u);

    array_t empty; // into an empty vector: one block of exactly the size taken
    empty.append_relocated(to, 1);
    EXPECT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty.capacity(), 2u);
    EXPECT_EQ(to.size(), 1u);
}

TEST(Vector, PushOfOwnElementWhileGrowing) {
    vector<std::string> v{"first element, long enough to live on the heap"};
    // The vector must be full, so that the push has to replace the very block its argument refers
    // to.
    ASSERT_EQ(v.size(), v.capacity());
    v.push_back(v[0]);
    // Size and capacity are both 2 by now, so this insertion also grows while its source lies in
    // the old block.
    v.insert(v.begin(), v[1]);
    EXPECT_EQ(v.size(), 3u);
    for (const std::string& s : v) EXPECT_EQ(s, "first element, long enough to live on the heap");
}

TEST(Vector, InsertSingleAndCount) {
    vector<int> v{1, 4};
    v.insert(v.begin() + 1, 2);
    // The arguments mean two copies of 3. Both are ints, so an overload taking an iterator pair
    // must not claim this call.
    v.insert(v.begin() + 2, 2, 3);
    v.emplace(v.end(), 5);
    EXPECT_EQ(v, (vector<int>{1, 2, 3, 3, 4, 5}));
    // List iterators cannot be subtracted, so the insertion has to work with less than random
    // access.
    std::list<int> from_list{8, 9};
    v.insert(v.begin(), from_list.begin(), from_list.end());
    EXPECT_EQ(v.front(), 8);
    EXPECT_EQ(v.size(), 8u);
    EXPECT_THROW(v.at(8), std::out_of_range);
}

TEST_F(VectorAllocator, TheRecordedAllocatorIsUsedThroughout) {
    {
        vector<int> v(counting());
        EXPECT_EQ(v.capacity(), 1u); // a block records the allocator
        EXPECT_EQ(counting_allocator_t::allocations, 1);
        // Doubling takes the capacity through 1, 2, 4, 8 and 16, while the copy below needs a
        // single block of exactly 10.
        for (int i = 0; i < 10; ++i) v.push_back(i);
        const int after_growth = counting_allocator_t::allocations;
        EXPECT_GT(after_growth, 1);
        const vector<int> copy = v;
        EXPECT_EQ(counting_allocator_t::allocations, after_growth + 1);
        EXPECT_EQ(copy.get_allocator(), counting());
        EXPECT_EQ(copy.capacity(), 10u);
    }
    EXPECT_EQ(counting_allocator_t::deallocations, counting_allocator_t::allocations);
}

TEST_F(VectorAllocator, ExhaustionThrowsBadAllocationAndKeepsTheVector) {
    // Two elements in a capacity of 2 leave no room, so the next push must ask the allocator.
    vector<int> v({1, 2}, counting());
    ASSERT_EQ(v.capacity(), 2u);
    counting_allocator_t::fail = true;
    try {
        v.push_back(3);
        FAIL() << "no exception";
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "bad allocation");
    }
    // The failed push must leave elements and capacity as they were, which means getting the new
    // block before touching the old one.
    EXPECT_EQ(v, (vector<int>{1, 2}));
    EXPECT_EQ(v.capacity(), 2u);
    EXPECT_THROW({ const vector<int> copy(v); }, std::bad_alloc);
    counting_allocator_t::fail = false;
}

TEST_F(VectorAllocator, ThrowingElementCopyLeavesNothingBehind) {
    // The fixture resets only the allocator's counters, so the element's own are set here.
    fragile_t::live = 0;
    fragile_t::copy_budget = 1000;
    {
        vector<fragile_t, capture_allocator<fragile_t>> v{
            capture_allocator<fragile_t>(&counting_allocator_t::record)};
        for (int i = 0; i < 5; ++i) v.push_back(fragile_t(i));
        ASSERT_EQ(fragile_t::live, 5);
        const std::size_t capacity = v.capacity();

        fragile_t::copy_budget = 2;
        using fragile_vector = vector<fragile_t, capture_allocator<fragile_t>>;
        // The third of five copies throws. The two already built must be destroyed, which brings
        // live back to 5.
        EXPECT_THROW(fragile_vector copy(v), std::runtime_error);
        EXPECT_EQ(fragile_t::live, 5);

        fragile_t::copy_budget = 2;
        // Counts blocks still held, not allocations made: reserve may take a new block as long as
        // it gives it back when a copy throws.
        const int blocks = counting_allocator_t::allocations - counting_allocator_t::deallocations;
        EXPECT_THROW(v.reserve(50), std::runtime_error); // copies, as the move may throw
        EXPECT_EQ(counting_allocator_t::allocations - counting_allocator_t::deallocations, blocks);
        EXPECT_EQ(v.capacity(), capacity);
        ASSERT_EQ(v.size(), 5u);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(v[i].value, i);
        // The budget is static, so it is put back for whatever copies a fragile_t next.
        fragile_t::copy_budget = 1000;
    }
    EXPECT_EQ(fragile_t::live, 0);
    EXPECT_EQ(counting_allocator_t::deallocations, counting_allocator_t::allocations);
}

} // namespace
