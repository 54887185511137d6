// The closed hash container with plain key types: exact bucket placement, iteration order, growth,
// copies, equality and allocation.

#include "values/closed_hash.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <new>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tolvu::bad_allocation_t;
using tolvu::closed_hash_map;
using tolvu::version_1::hash_table_capacity;

// The name hash over std::string: h = h * 5 + signed byte.
struct text_hash {
    std::uint64_t operator()(const std::string& s) const {
        std::uint64_t h = 0;
        for (char c : s)
            h = h * 5 + static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(c)));
        return h;
    }
};

// Homes of small integers are the integers themselves modulo the capacity.
struct identity_hash {
    std::uint64_t operator()(int k) const { return static_cast<std::uint64_t>(k); }
};

using text_map = closed_hash_map<std::string, int, text_hash>;
using int_map = closed_hash_map<int, std::string, identity_hash>;

// "key@bucket:state" for each entry in iteration order.
template <typename Map> std::string layout(const Map& m) {
    std::ostringstream out;
    for (auto i = m.begin(); i != m.end(); ++i) {
        if (i != m.begin()) out << ' ';
        out << i->first << '@' << m.bucket_index(i) << ':' << m.bucket_state(i);
    }
    return out.str();
}

enum class op { insert, erase, reserve, clear };

template <typename Key> struct step {
    op what;
    Key key;       // insert, erase
    std::size_t n; // reserve
    std::size_t capacity;
    const char* expected;
};

template <typename Map, typename Key> void run(const char* title, const std::vector<step<Key>>& steps) {
    SCOPED_TRACE(title);
    Map m;
    int line = 0;
    for (const step<Key>& s : steps) {
        SCOPED_TRACE(::testing::Message() << "step " << line++);
        switch (s.what) {
        case op::insert:
            m.insert({s.key, {}});
            break;
        case op::erase:
            EXPECT_EQ(m.erase(s.key), 1u);
            break;
        case op::reserve:
            m.reserve(s.n);
            break;
        case op::clear:
            m.clear();
            break;
        }
        EXPECT_EQ(m.capacity(), s.capacity);
        EXPECT_EQ(layout(m), s.expected);
        for (const auto& e : m) EXPECT_EQ(m.find(e.first)->first, e.first);
    }
}

TEST(closed_hash, text_key_placement) {
    run<text_map, std::string>("a b c then d grows to 7",
                               {
                                   {op::insert, "a", 0, 3, "a@1:1"},
                                   {op::insert, "b", 0, 3, "b@2:1 a@1:1"},
                                   {op::insert, "c", 0, 3, "c@0:1 b@2:1 a@1:1"},
                                   {op::insert, "d", 0, 7, "d@2:1 a@6:1 b@0:1 c@1:1"},
                               });
    run<text_map, std::string>("collision, displacement, erase of a chain head",
                               {
                                   {op::insert, "a", 0, 3, "a@1:1"},
                                   {op::insert, "d", 0, 3, "a@1:1 d@0:2"},
                                   {op::insert, "c", 0, 3, "c@0:1 a@1:1 d@2:2"},
                                   {op::erase, "a", 0, 3, "c@0:1 d@1:1"},
                                   // Bucket 2 was freed last, so it is the first free bucket.
                                   {op::insert, "a", 0, 3, "c@0:1 d@1:1 a@2:2"},
                               });
    run<text_map, std::string>("clear keeps the table; freed buckets are reused last-freed first",
                               {
                                   {op::insert, "a", 0, 3, "a@1:1"},
                                   {op::insert, "b", 0, 3, "b@2:1 a@1:1"},
                                   {op::insert, "c", 0, 3, "c@0:1 b@2:1 a@1:1"},
                                   {op::clear, "", 0, 3, ""},
                                   {op::insert, "a", 0, 3, "a@1:1"},
                                   // Free list after the clear: 1, 2, 0; bucket 1 went to "a".
                                   {op::insert, "d", 0, 3, "a@1:1 d@2:2"},
                                   {op::insert, "c", 0, 3, "c@0:1 a@1:1 d@2:2"},
                               });
}

TEST(closed_hash, chains_of_three) {
    run<int_map, int>("chain 0, 7, 14 at capacity 7",
                      {
                          {op::reserve, 0, 7, 7, ""},
                          {op::insert, 0, 0, 7, "0@0:1"},
                          {op::insert, 7, 0, 7, "0@0:1 7@1:2"},
                          // A new member goes directly after its head.
                          {op::insert, 14, 0, 7, "0@0:1 14@2:2 7@1:2"},
                          // Home 1 holds the displaced 7: it moves to the first free bucket, in place.
                          {op::insert, 1, 0, 7, "1@1:1 0@0:1 14@2:2 7@3:2"},
                          // Erasing a head moves the next member into the head's bucket.
                          {op::erase, 0, 0, 7, "1@1:1 14@0:1 7@3:2"},
                          {op::insert, 21, 0, 7, "1@1:1 14@0:1 21@2:2 7@3:2"},
                          // Erasing a member in the middle of a chain just unlinks it.
                          {op::erase, 21, 0, 7, "1@1:1 14@0:1 7@3:2"},
                          {op::erase, 14, 0, 7, "1@1:1 7@0:1"},
                          {op::erase, 1, 0, 7, "7@0:1"},
                          {op::erase, 7, 0, 7, ""},
                      });
}

TEST(closed_hash, find_and_count) {
    int_map m;
    m.reserve(7);
    for (int k : {0, 7, 14, 1}) m.insert({k, std::to_string(k)});
    struct {
        int key;
        bool found;
    } const cases[] = {{0, true}, {7, true}, {14, true}, {1, true}, {21, false}, {2, false}, {8, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(m.count(c.key), c.found ? 1u : 0u);
        auto i = m.find(c.key);
        if (c.found) {
            ASSERT_NE(i, m.end());
            EXPECT_EQ(i->second, std::to_string(c.key));
        } else {
            EXPECT_EQ(i, m.end());
        }
    }
    const int_map none;
    EXPECT_EQ(none.find(3), none.end());
    EXPECT_EQ(none.begin(), none.end());
    EXPECT_EQ(none.count(3), 0u);
}

TEST(closed_hash, insert_existing_key) {
    // Not full: the value is replaced, nothing else changes.
    text_map m;
    m.insert({"a", 1});
    m.insert({"b", 2});
    auto r = m.insert({"a", 10});
    EXPECT_FALSE(r.second);
    EXPECT_EQ(r.first->second, 10);
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m.capacity(), 3u);
    EXPECT_EQ(layout(m), "b@2:1 a@1:1");

    // Full: growth comes first, so the order becomes that of the rehash (c, b, a re-inserted).
    m.insert({"c", 3});
    EXPECT_EQ(layout(m), "c@0:1 b@2:1 a@1:1");
    r = m.insert({"b", 20});
    EXPECT_FALSE(r.second);
    EXPECT_EQ(m.capacity(), 7u);
    EXPECT_EQ(m.size(), 3u);
    EXPECT_EQ(layout(m), "a@6:1 b@0:1 c@1:1");
    EXPECT_EQ(m.find("b")->second, 20);
}

TEST(closed_hash, subscript) {
    text_map m;
    m["a"] = 1;
    m["b"] = 2;
    m["c"] = 3;
    // An existing key in a full table is only looked up.
    EXPECT_EQ(m["b"], 2);
    EXPECT_EQ(m.capacity(), 3u);
    EXPECT_EQ(m["d"], 0);
    EXPECT_EQ(m.capacity(), 7u);
    EXPECT_EQ(m.size(), 4u);
}

TEST(closed_hash, erase_returns_following_position) {
    text_map m;
    for (const char* k : {"a", "d", "c"}) m.insert({k, 0});
    ASSERT_EQ(layout(m), "c@0:1 a@1:1 d@2:2");
    // Erasing the head "a" of the chain a, d: "d" moves into bucket 1, which is the result.
    auto i = m.erase(m.find("a"));
    EXPECT_EQ(i->first, "d");
    EXPECT_EQ(m.bucket_index(i), 1u);
    // Erasing the first entry returns the next one; the last returns end.
    i = m.erase(m.begin());
    EXPECT_EQ(i->first, "d");
    i = m.erase(i);
    EXPECT_EQ(i, m.end());
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.erase(std::string("x")), 0u);
}

TEST(closed_hash, copies) {
    text_map m;
    for (const char* k : {"a", "b", "c", "d"}) m.insert({k, k[0]});
    ASSERT_EQ(layout(m), "d@2:1 a@6:1 b@0:1 c@1:1");
    // Tight copy by re-inserting d, a, b, c at capacity 7.
    text_map copy(m);
    EXPECT_EQ(copy.capacity(), 7u);
    EXPECT_EQ(layout(copy), "c@1:1 b@0:1 a@6:1 d@2:1");
    EXPECT_EQ(copy, m);

    // A copy holds its own entries.
    copy["a"] = 100;
    copy.erase(std::string("b"));
    EXPECT_EQ(m.find("a")->second, 'a');
    EXPECT_EQ(m.count("b"), 1u);
    EXPECT_NE(copy, m);

    // The copy's capacity follows the size, not the source's capacity.
    text_map big;
    big.reserve(100);
    big.insert({"x", 1});
    big.insert({"y", 2});
    text_map small(big);
    EXPECT_EQ(big.capacity(), 163u);
    EXPECT_EQ(small.capacity(), 3u);
    EXPECT_EQ(small, big);

    // An empty source with the default allocator gives no block, even when it has one.
    text_map cleared(m);
    cleared.clear();
    EXPECT_EQ(text_map(cleared).capacity(), 0u);
    EXPECT_EQ(text_map(text_map()).capacity(), 0u);

    // Assignment replaces the contents; a move leaves the source empty.
    text_map assigned;
    assigned.insert({"z", 26});
    assigned = m;
    EXPECT_EQ(assigned, m);
    EXPECT_EQ(assigned.count("z"), 0u);
    text_map moved(std::move(assigned));
    EXPECT_EQ(moved, m);
    EXPECT_EQ(assigned.capacity(), 0u);
    EXPECT_TRUE(assigned.empty());
}

TEST(closed_hash, equality_ignores_order_and_capacity) {
    text_map x{{"a", 1}, {"b", 2}, {"c", 3}};
    text_map y{{"c", 3}, {"a", 1}, {"b", 2}};
    text_map z;
    z.reserve(1000);
    for (const char* k : {"b", "c", "a"}) z.insert({k, k[0] - 'a' + 1});
    ASSERT_NE(layout(x), layout(z));
    struct {
        const char* title;
        const text_map& left;
        text_map right;
        bool equal;
    } const cases[] = {
        {"other order", x, y, true},
        {"other capacity", x, z, true},
        {"other value", x, {{"a", 1}, {"b", 2}, {"c", 4}}, false},
        {"other key", x, {{"a", 1}, {"b", 2}, {"d", 3}}, false},
        {"fewer", x, {{"a", 1}, {"b", 2}}, false},
        {"both empty, one with a block", text_map(), text_map(17), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.left == c.right, c.equal);
        EXPECT_EQ(c.right == c.left, c.equal);
    }
}

TEST(closed_hash, insert_range) {
    text_map source{{"a", 1}, {"b", 2}};
    text_map target{{"b", 20}, {"c", 30}};
    target.insert_range(source.begin(), source.end());
    EXPECT_EQ(target, (text_map{{"a", 1}, {"b", 2}, {"c", 30}}));

    // A full map inserting its own entries grows while reading them.
    text_map self{{"a", 1}, {"b", 2}, {"c", 3}};
    self.insert_range(self.begin(), self.end());
    EXPECT_EQ(self, (text_map{{"a", 1}, {"b", 2}, {"c", 3}}));
    EXPECT_EQ(self.capacity(), 7u);
}

TEST(closed_hash, capacity_table) {
    struct {
        std::uint64_t request, capacity;
    } const cases[] = {{0, 3},
                       {1, 3},
                       {3, 3},
                       {4, 7},
                       {6, 7},
                       {8, 17},
                       {163, 163},
                       {164, 331},
                       {2874713498ULL, 4294967295ULL},
                       {4294967295ULL, 4294967295ULL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(hash_table_capacity(c.request), c.capacity);
    }
    EXPECT_THROW(hash_table_capacity(4294967296ULL), std::length_error);

    text_map m(4);
    EXPECT_EQ(m.capacity(), 7u);
    EXPECT_EQ(text_map(0).capacity(), 0u);
}

bool is_prime(std::uint64_t n) {
    if (n < 2) return false;
    for (std::uint64_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

TEST(closed_hash, primes_double_each_step) {
    const auto& p = tolvu::hash_table_primes;
    ASSERT_EQ(p.size(), 31u);
    EXPECT_EQ(p.front(), 3u);
    EXPECT_EQ(p.back(), 4294967295ULL);
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        SCOPED_TRACE(p[i]);
        EXPECT_TRUE(is_prime(p[i]));
        for (std::uint64_t n = 2 * p[i - 1] + 1; n < p[i]; ++n) EXPECT_FALSE(is_prime(n)) << n;
    }
}

// An allocator that counts, can fail after a budget and can return null.
struct alloc_log {
    int allocations = 0;
    int deallocations = 0;
    int budget = -1; // allocations left before a std::bad_alloc; -1: unlimited
    bool give_null = false;
};

template <typename T> struct logging_allocator {
    using value_type = T;
    alloc_log* log = nullptr; // null: the default allocator

    logging_allocator() = default;
    explicit logging_allocator(alloc_log* l) : log(l) {}
    template <typename U> logging_allocator(const logging_allocator<U>& x) : log(x.log) {}

    T* allocate(std::size_t n) {
        if (log) {
            if (log->give_null) return nullptr;
            if (log->budget == 0) throw std::bad_alloc();
            if (log->budget > 0) --log->budget;
            ++log->allocations;
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) {
        if (log) ++log->deallocations;
        ::operator delete(p);
    }
    template <typename U> friend bool operator==(const logging_allocator& x, const logging_allocator<U>& y) {
        return x.log == y.log;
    }
};

using logged_map = closed_hash_map<std::string, int, text_hash, std::equal_to<std::string>,
                                   logging_allocator<std::pair<std::string, int>>>;

TEST(closed_hash, blocks_keep_their_allocator) {
    alloc_log log;
    {
        logged_map m(0, logging_allocator<std::pair<std::string, int>>(&log));
        EXPECT_EQ(m.capacity(), 3u); // a non-default allocator always gets a block
        EXPECT_EQ(log.allocations, 1);
        for (const char* k : {"a", "b", "c", "d"}) m.insert({k, 1});
        EXPECT_EQ(log.allocations, 2); // growth through the old block's allocator
        EXPECT_EQ(log.deallocations, 1);

        logged_map copy(m);
        EXPECT_EQ(log.allocations, 3);
        EXPECT_EQ(copy.get_allocator().log, &log);

        logged_map empty_copy(logged_map(0, logging_allocator<std::pair<std::string, int>>(&log)));
        EXPECT_EQ(empty_copy.capacity(), 3u);

        // A map without a block grows through the default allocator.
        logged_map plain;
        plain.insert({"a", 1});
        EXPECT_EQ(plain.get_allocator().log, nullptr);
    }
    EXPECT_EQ(log.allocations, log.deallocations);
}

TEST(closed_hash, failed_growth_keeps_the_old_table) {
    alloc_log log;
    logged_map m(0, logging_allocator<std::pair<std::string, int>>(&log));
    for (const char* k : {"a", "b", "c"}) m.insert({k, k[0]});
    const std::string before = layout(m);
    log.budget = 0;
    EXPECT_THROW(m.insert({"d", 4}), std::bad_alloc);
    EXPECT_EQ(m.capacity(), 3u);
    EXPECT_EQ(layout(m), before);
    EXPECT_EQ(m.find("b")->second, 'b');

    log.budget = -1;
    log.give_null = true;
    try {
        m.insert({"d", 4});
        FAIL() << "no exception";
    } catch (const bad_allocation_t& e) {
        EXPECT_STREQ(e.what(), "bad allocation");
    }
    EXPECT_EQ(layout(m), before);
    log.give_null = false;
}

// A map of values declared inside the value type itself.
struct tree {
    closed_hash_map<int, tree, identity_hash> children;
    int leaf = 0;
};

TEST(closed_hash, recursive_value_type) {
    tree t;
    t.children[1].leaf = 5;
    t.children[1].children[2].leaf = 7;
    tree copy = t;
    EXPECT_EQ(copy.children.find(1)->second.children.find(2)->second.leaf, 7);
}

// A plain model of the placement rules, kept with index lists: the used list (iteration order),
// the free list (first free bucket in front, a fresh table's buckets ascending) and each bucket's
// state and entry.
template <typename Hash> struct reference_map {
    struct bucket {
        unsigned state = 0;
        int key = 0;
        int value = 0;
    };
    std::size_t capacity = 0;
    std::vector<bucket> buckets;
    std::list<std::size_t> used;
    std::list<std::size_t> free;

    std::size_t home_of(int key) const { return static_cast<std::size_t>(Hash()(key) % capacity); }
    std::list<std::size_t>::iterator in_used(std::size_t b) { return std::find(used.begin(), used.end(), b); }

    // The bucket of key, or capacity when absent.
    std::size_t find(int key) {
        if (capacity == 0) return capacity;
        std::size_t home = home_of(key);
        if (buckets[home].state != 1) return capacity;
        auto i = in_used(home);
        do {
            if (buckets[*i].key == key) return *i;
            ++i;
        } while (i != used.end() && buckets[*i].state == 2);
        return capacity;
    }

    void grow(std::size_t n) {
        reference_map fresh;
        fresh.capacity = hash_table_capacity(n);
        fresh.buckets.resize(fresh.capacity);
        for (std::size_t b = 0; b != fresh.capacity; ++b) fresh.free.push_back(b);
        for (std::size_t b : used) fresh.place(buckets[b].key, buckets[b].value);
        *this = std::move(fresh);
    }

    void insert(int key, int value) {
        if (used.size() == capacity) grow(used.empty() ? 3 : 2 * used.size());
        place(key, value);
    }

    void place(int key, int value) {
        const std::size_t home = home_of(key);
        if (buckets[home].state == 1) {
            auto i = in_used(home);
            do {
                if (buckets[*i].key == key) {
                    buckets[*i].value = value;
                    return;
                }
                ++i;
            } while (i != used.end() && buckets[*i].state == 2);
            const std::size_t f = free.front();
            free.pop_front();
            buckets[f] = {2, key, value};
            used.insert(std::next(in_used(home)), f);
            return;
        }
        if (buckets[home].state == 2) {
            const std::size_t f = free.front();
            free.pop_front();
            buckets[f] = buckets[home];
            *in_used(home) = f;
        } else {
            free.remove(home);
        }
        buckets[home] = {1, key, value};
        used.push_front(home);
    }

    void erase(int key) {
        std::size_t b = find(key);
        if (b == capacity) return;
        auto i = in_used(b);
        auto next = std::next(i);
        if (buckets[b].state == 1 && next != used.end() && buckets[*next].state == 2) {
            std::swap(buckets[b].key, buckets[*next].key);
            std::swap(buckets[b].value, buckets[*next].value);
            i = next;
        }
        buckets[*i].state = 0;
        free.push_front(*i);
        used.erase(i);
    }
};

// Few distinct hashes: long chains of equal hashes besides the collisions modulo the capacity.
struct coarse_hash {
    std::uint64_t operator()(int k) const { return static_cast<std::uint64_t>(k / 4) * 7919u; }
};

template <typename Hash> void compare_with_reference(unsigned seed, int keys, int erase_percent) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    closed_hash_map<int, int, Hash> m;
    reference_map<Hash> r;
    for (int n = 0; n != 1500; ++n) {
        const int key = static_cast<int>(random() % static_cast<unsigned>(keys));
        if (static_cast<int>(random() % 100) < erase_percent) {
            const std::size_t b = r.find(key);
            EXPECT_EQ(m.erase(key), b != r.capacity ? 1u : 0u);
            r.erase(key);
        } else {
            // A key known to be absent may go through insert_new, with its hash given or not:
            // the same placement.
            if (r.find(key) == r.capacity && n % 4 == 0)
                m.insert_new({key, n}, Hash()(key));
            else if (r.find(key) == r.capacity && n % 2 == 0)
                m.insert_new({key, n});
            else
                m.insert({key, n});
            r.insert(key, n);
        }
        ASSERT_EQ(m.capacity(), r.capacity);
        ASSERT_EQ(m.size(), r.used.size());
        auto i = m.begin();
        for (std::size_t b : r.used) {
            ASSERT_EQ(m.bucket_index(i), b);
            ASSERT_EQ(m.bucket_state(i), r.buckets[b].state);
            ASSERT_EQ(i->first, r.buckets[b].key);
            ASSERT_EQ(i->second, r.buckets[b].value);
            ++i;
        }
        ASSERT_TRUE(i == m.end());
    }
    // A copy is tight and holds the entries as inserting them in order into a fresh table would.
    closed_hash_map<int, int, Hash> copy(m);
    reference_map<Hash> tight;
    if (!r.used.empty()) tight.grow(r.used.size());
    for (std::size_t b : r.used) tight.place(r.buckets[b].key, r.buckets[b].value);
    ASSERT_EQ(copy.capacity(), tight.capacity);
    auto i = copy.begin();
    for (std::size_t b : tight.used) {
        ASSERT_EQ(copy.bucket_index(i), b);
        ASSERT_EQ(copy.bucket_state(i), tight.buckets[b].state);
        ASSERT_EQ(i->first, tight.buckets[b].key);
        ++i;
    }
}

TEST(closed_hash, random_sequences_follow_the_reference) {
    struct shape {
        int keys;
        int erase_percent;
    };
    for (const shape& s : {shape{40, 30}, shape{400, 10}, shape{2000, 0}, shape{120, 50}})
        for (unsigned seed = 1; seed != 6; ++seed) {
            compare_with_reference<identity_hash>(seed, s.keys, s.erase_percent);
            compare_with_reference<coarse_hash>(seed, s.keys, s.erase_percent);
        }
}

} // namespace
