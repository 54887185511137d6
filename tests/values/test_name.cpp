/*
 * Checks names as values and the pool that keeps their text. A name built from ordinary text is
 * interned, so equal texts share one pointer, while one built with static_name keeps the caller's
 * pointer; equality, order and hash must agree between the two kinds. Most pool tests use a local
 * name_pool_t so that blocks and texts can be counted exactly, and the threaded ones go through
 * name_t to the pool it shares. A static object uses that pool once more during exit.
 */
#include <cstdlib>
#include <cstring>
#include <functional>
#include <latch>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "values/name.hpp"
#include "values/name_pool_impl.hpp"

namespace {

using tolvu::name_pool_t;
using tolvu::name_t;
using tolvu::static_name;
using namespace tolvu::literals;

// Compares and re-interns a pooled name from a static destructor. Constructed at load, before
// the first interning, so it is destroyed after anything the pool could register for exit:
// a pool freed at exit shows up here as a use after free.
struct exit_time_user_t {
    // Starts empty and is filled by the last test. If that test is filtered out, the destructor
    // finds it empty and checks nothing.
    name_t held;
    ~exit_time_user_t() {
        // Tests equality and pointer identity, as re-interning must find the existing text rather
        // than add another. Test results are already reported by this time, so aborting is the way
        // left to make the run fail.
        if (!held.empty() && !(held == name_t(held.c_str()) && held.c_str() == name_t(held.c_str()).c_str()))
            std::abort();
    }
};
exit_time_user_t exit_time_user;

TEST(Name, EmptyNamesShareOneText) {
    const name_t from_null(static_cast<const char*>(nullptr));
    const name_t from_empty("");
    const name_t literal_null(nullptr, static_name);
    const name_t by_default;
    for (const name_t& n : {from_null, from_empty, literal_null, by_default}) {
        // On two const char* values EXPECT_EQ compares addresses, so this requires the very same
        // buffer, not just equal text. The pool tests below depend on the same behaviour.
        EXPECT_EQ(n.c_str(), tolvu::version_1::empty_name_text);
        EXPECT_TRUE(n.empty());
        EXPECT_FALSE(static_cast<bool>(n));
        EXPECT_EQ(n.hash(), 0u);
    }
    EXPECT_EQ(from_null, from_empty);
}

TEST(Name, InterningIsByTextNotByBuffer) {
    char first[] = "interning-is-by-text";
    std::string second = first;
    const name_t a(first);
    const name_t b(second);
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_NE(a.c_str(), first);
    // Overwriting both inputs shows that the pool made its own copy; the name must still read as
    // before.
    first[0] = 'X';
    second[0] = 'Y';
    EXPECT_STREQ(a.c_str(), "interning-is-by-text");
}

TEST(Name, LiteralAndInternedAreInterchangeable) {
    // A static_name keeps this pointer without copying, so the array must live as long as the name
    // does; hence static.
    static const char text[] = "literal-and-interned";
    const name_t literal(text, static_name);
    // The temporary string gives the pool a different buffer, which is freed at the end of this
    // statement.
    const name_t interned(std::string(text).c_str());
    EXPECT_EQ(literal.c_str(), text);
    // Two pointers for one text: differing addresses can't settle inequality, so comparison has to
    // fall back to the characters.
    EXPECT_NE(literal.c_str(), interned.c_str());
    EXPECT_TRUE(literal == interned);
    EXPECT_FALSE(literal != interned);
    EXPECT_FALSE(literal < interned);
    EXPECT_FALSE(interned < literal);
    EXPECT_EQ(literal.hash(), interned.hash());
    EXPECT_EQ(std::hash<name_t>{}(literal), std::hash<name_t>{}(interned));
    EXPECT_EQ("literal-and-interned"_name, interned);
}

TEST(Name, ByteOrderTakesBytesAsSigned) {
    struct case_t {
        const char* a;
        const char* b;
        bool less;
    };
    // As signed bytes \x80 is -128, \xE9 is -23 and \xFF is -1, so all three sort before A, which
    // is 65. A prefix needs its own rule: compared as plain values, the ending NUL of "ab" would
    // be greater than the -1 that follows in "ab\xFF", yet "ab" must come first.
    const case_t cases[] = {
        {"a", "ab", true},       {"ab", "b", true},      {"a", "b", true},        {"b", "a", false},
        {"a", "a", false},       {"", "a", true},        {"a", "", false},        {"", "", false},
        {"\x80", "A", true},     {"A", "\x80", false},   {"\xFF", "\x80", false}, {"\x80", "\xFF", true},
        {"\xE9", "\x7F", true},  {"ab", "ab\xFF", true}, // a proper prefix first, even before a high byte
        {"ab\xFF", "ab", false}, {"Z", "a", true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " < " + c.b);
        // One expectation is put to three routes: static names, interned names and the raw text
        // comparison, whose sign alone is tested.
        EXPECT_EQ(name_t(c.a, static_name) < name_t(c.b, static_name), c.less);
        EXPECT_EQ(name_t(c.a) < name_t(c.b), c.less);
        EXPECT_EQ(tolvu::version_1::compare_name_text(c.a, c.b) < 0, c.less);
    }
}

TEST(Name, HashIsTimesFivePlusSignedByte) {
    struct case_t {
        const char* text;
        std::uint64_t hash;
    };
    // Starting from 0, each byte does hash = hash * 5 + byte. "ab" gives 97 * 5 + 98 = 583. \xE9
    // counts as -23, which wraps to 2^64 - 23. The letter after it is written \x61 because an a
    // would be read as another hex digit of the escape.
    const case_t cases[] = {
        {"", 0},
        {"a", 97},
        {"ab", 97 * 5 + 98},
        {"\xE9", std::uint64_t(0) - 23},
        {"a\xE9", 97 * 5 - 23},
        {"\xE9\x61", (std::uint64_t(0) - 23) * 5 + 97},
        {"abc", (97 * 5 + 98) * 5 + 99},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(name_t(c.text).hash(), c.hash);
        EXPECT_EQ(name_t(c.text, static_name).hash(), c.hash);
        EXPECT_EQ(tolvu::version_1::hash_value(name_t(c.text)), c.hash);
    }
    // Evaluated by the compiler, so the literal and its hash must both stay usable in constant
    // expressions.
    static_assert("ab"_name.hash() == 583);
}

TEST(NamePool, PacksTextsIntoBlocks) {
    name_pool_t pool;
    EXPECT_EQ(pool.block_count(), 0u);
    const std::string t4000(4000, 'a');
    // Takes 4001 characters, the text and its NUL, from a block of 4096.
    const char* p4000 = pool.intern(t4000.c_str());
    EXPECT_EQ(pool.block_count(), 1u);
    EXPECT_EQ(pool.remaining(), 4096u - 4001u); // 95 characters left

    const std::string t200(200, 'b');
    const char* p200 = pool.intern(t200.c_str());
    EXPECT_EQ(pool.block_count(), 2u); // does not fit the 95 left: a fresh block
    EXPECT_EQ(pool.remaining(), 4096u - 201u);
    EXPECT_NE(p200, p4000 + 4001);

    // Its two characters would also fit in the 95 left in the first block, but the pool fills the
    // current block only.
    const char* p_short = pool.intern("c");
    EXPECT_EQ(p_short, p200 + 201); // packed right after, no alignment
    EXPECT_EQ(pool.block_count(), 2u);

    const std::string t5000(5000, 'd');
    // Needs 5001 characters, more than a standard block, so it gets one of its own size. That
    // becomes the current block with nothing left, and the next text opens a fourth although the
    // second still has room.
    pool.intern(t5000.c_str());
    EXPECT_EQ(pool.block_count(), 3u);
    EXPECT_EQ(pool.remaining(), 0u); // a block of exactly 5001 characters

    pool.intern("e");
    EXPECT_EQ(pool.block_count(), 4u);
    EXPECT_EQ(pool.size(), 5u);
    EXPECT_STREQ(p4000, t4000.c_str());
    // A text already present returns its first address and leaves the count at five.
    EXPECT_EQ(pool.intern(t4000.c_str()), p4000);
    EXPECT_EQ(pool.size(), 5u);
}

TEST(NamePool, LongestTextThatFitsAFreshBlock) {
    name_pool_t pool;
    // 4095 characters and the NUL fill a block of 4096 exactly. One more character makes 4097,
    // which takes the path for oversized texts.
    pool.intern(std::string(4095, 'x').c_str());
    EXPECT_EQ(pool.block_count(), 1u);
    EXPECT_EQ(pool.remaining(), 0u);
    pool.intern(std::string(4096, 'y').c_str());
    EXPECT_EQ(pool.block_count(), 2u);
    EXPECT_EQ(pool.remaining(), 0u);
}

TEST(NamePool, CountWithoutRoomForItsNulIsABadAllocation) {
    // n + 1 wraps to 0 for the largest count: nothing can be reserved, and nothing is written.
    name_pool_t pool;
    pool.intern("a");
    const std::size_t left = pool.remaining();
    try {
        pool.allocate(static_cast<std::size_t>(-1));
        ADD_FAILURE() << "no exception";
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "bad allocation");
    }
    // The refused request must leave the current block as it was, with 4096 - 2 = 4094 characters
    // free, and the pool still usable.
    EXPECT_EQ(pool.remaining(), left);
    EXPECT_EQ(pool.block_count(), 1u);
    EXPECT_STREQ(pool.intern("a"), "a");
}

TEST(NamePool, FindsEveryTextAgain) {
    // Texts sharing long prefixes and high bytes at every position of an eight-byte word.
    name_pool_t pool;
    std::vector<std::string> texts;
    const char tails[] = {'a', 'B', '\x7F', '\x80', '\xE9', '\xFF'};
    // Lengths up to 19 move the last byte through positions 0 to 18, crossing the word boundaries
    // at 8 and 16.
    for (int length = 1; length <= 19; ++length)
        for (char tail : tails) {
            // At length 1 the prefix is empty, so this text and the next are the same. That makes
            // 6 repeats among the 342 texts, and the pool size is therefore compared with a set of
            // 336.
            texts.push_back(std::string(length - 1, 'p') + tail);
            texts.push_back(std::string(length - 1, '\xE9') + tail);
            texts.push_back(std::string(length, 'p') + tail + "suffix");
        }
    std::vector<const char*> first;
    for (const std::string& t : texts) first.push_back(pool.intern(t.c_str()));
    EXPECT_EQ(pool.size(), std::set<std::string>(texts.begin(), texts.end()).size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Interned from a fresh copy, so the pool can't recognise the input by its address.
        EXPECT_EQ(pool.intern(std::string(texts[i]).c_str()), first[i]) << i;
        EXPECT_STREQ(first[i], texts[i].c_str());
    }
}

TEST(NamePool, NullAndEmptyGiveTheEmptyText) {
    name_pool_t pool;
    EXPECT_EQ(pool.intern(nullptr), tolvu::version_1::empty_name_text);
    EXPECT_EQ(pool.intern(""), tolvu::version_1::empty_name_text);
    // Empty text costs nothing: no block is reserved and it isn't counted.
    EXPECT_EQ(pool.block_count(), 0u);
    EXPECT_EQ(pool.size(), 0u);
}

TEST(NamePool, ConcurrentInterningGivesOnePointer) {
    constexpr int thread_count = 8;
    constexpr int text_count = 200;
    // Releases the threads together so that their first attempts at the same text overlap.
    std::latch start(thread_count);
    // Sized before the threads start. Each thread then appends to its own inner vector, so the
    // results need no lock.
    std::vector<std::vector<const char*>> results(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        // The thread number is captured by value because the loop changes t while the threads run.
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < text_count; ++i)
                results[t].push_back(name_t(("concurrent-" + std::to_string(i)).c_str()).c_str());
        });
    }
    for (std::thread& t : threads) t.join();
    // The elements are pointers, so equal vectors mean that the threads received identical
    // addresses.
    for (int t = 1; t < thread_count; ++t) EXPECT_EQ(results[t], results[0]) << "thread " << t;
    for (int i = 0; i < text_count; ++i)
        EXPECT_STREQ(results[0][i], ("concurrent-" + std::to_string(i)).c_str());
}

// Enough new texts to replace the table of pooled texts several times while other threads look
// up texts in it, each thread starting at another place.
TEST(NamePool, ConcurrentInterningWhileTheLookupTableGrows) {
    constexpr int thread_count = 4;
    constexpr int text_count = 6000;
    std::latch start(thread_count);
    // The inner vectors are sized up front because a thread starts partway through and writes its
    // slots out of order.
    std::vector<std::vector<const char*>> results(thread_count, std::vector<const char*>(text_count));
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int n = 0; n < 2 * text_count; ++n) { // every text twice: once new, once found
                // The starting points are 0, 1500, 3000 and 4500, wrapping at 6000, so threads
                // insert in one region while others look up in another.
                const int i = (n + t * text_count / thread_count) % text_count;
                // The second round overwrites the pointer of the first, so the comparison below
                // sees what a lookup returned after the text was already in the table.
                results[t][i] = name_t(("growing-" + std::to_string(i)).c_str()).c_str();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int t = 1; t < thread_count; ++t) EXPECT_EQ(results[t], results[0]) << "thread " << t;
    for (int i = 0; i < text_count; ++i)
        EXPECT_STREQ(results[0][i], ("growing-" + std::to_string(i)).c_str());
}

TEST(NamePool, OutlivesStaticUsers) {
    // Hands a pooled name to the static object; the decisive check runs in its destructor, after
    // main has ended.
    exit_time_user.held = name_t("used-during-static-destruction");
    EXPECT_EQ(exit_time_user.held.c_str(), name_t("used-during-static-destruction").c_str());
}

} // namespace
