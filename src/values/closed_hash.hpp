#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "values/name.hpp"
#include "values/vector.hpp"

namespace tolvu {
namespace version_1 {

/// Bucket counts of every closed hash table. From 3 on each entry is the smallest prime above twice
/// its predecessor, so doubling a full table advances exactly one entry; the last is 2^32 - 1.
inline constexpr std::array<std::uint64_t, 31> hash_table_primes = {
    3ULL,          7ULL,          17ULL,        37ULL,       79ULL,        163ULL,       331ULL,
    673ULL,        1361ULL,       2729ULL,      5471ULL,     10949ULL,     21911ULL,     43853ULL,
    87719ULL,      175447ULL,     350899ULL,    701819ULL,   1403641ULL,   2807303ULL,   5614657ULL,
    11229331ULL,   22458671ULL,   44917381ULL,  89834777ULL, 179669557ULL, 359339171ULL, 718678369ULL,
    1437356741ULL, 2874713497ULL, 4294967295ULL};

/// The first entry of `hash_table_primes` at or above n.
/// Throws std::length_error when n exceeds the last entry (no table can hold it).
inline std::uint64_t hash_table_capacity(std::uint64_t n) {
    auto i = std::lower_bound(hash_table_primes.begin(), hash_table_primes.end(), n);
    if (i == hash_table_primes.end()) throw std::length_error("closed_hash_map: capacity request too large");
    return *i;
}

/// The home bucket of a hash in a table of `capacity` buckets: hash modulo capacity. The small
/// bucket counts of the table are divided by constants, which the compiler turns into multiplications.
inline std::uint64_t hash_table_bucket(std::uint64_t hash, std::uint64_t capacity) noexcept {
    switch (capacity) {
    case 3:
        return hash % 3;
    case 7:
        return hash % 7;
    case 17:
        return hash % 17;
    case 37:
        return hash % 37;
    case 79:
        return hash % 79;
    case 163:
        return hash % 163;
    case 331:
        return hash % 331;
    case 673:
        return hash % 673;
    default:
        return hash % capacity;
    }
}

/// Keys that a single word identifies without hashing: `of(k)` is that word, and keys with the same
/// word are equal (names: the text pointer). A small table is searched for the key's word before
/// its hash is taken; a key that no entry shares the word with is then looked up as any other.
template <typename Key> struct closed_hash_identity { static constexpr bool enabled = false; };
template <> struct closed_hash_identity<name_t> {
    static constexpr bool enabled = true;
    static const void* of(const name_t& k) noexcept { return k.c_str(); }
};

/// Tables of at most this many buckets are searched by the keys' words first.
inline constexpr std::uint64_t hash_table_identity_scan = 7;

namespace implementation {

/// A node of the free or used list. The two low bits of `link` hold the bucket state; list operations
/// keep them when they rewrite the next pointer.
struct closed_hash_node {
    std::uintptr_t link = 0;          // next node | state
    closed_hash_node* back = nullptr; // previous node

    closed_hash_node* next() const noexcept {
        return reinterpret_cast<closed_hash_node*>(link & ~std::uintptr_t(3));
    }
    unsigned state() const noexcept { return static_cast<unsigned>(link & 3); }
    void set_next(closed_hash_node* n) noexcept { link = reinterpret_cast<std::uintptr_t>(n) | (link & 3); }
    void set_state(unsigned s) noexcept { link = (link & ~std::uintptr_t(3)) | s; }

    /// An empty circular list made of this head alone.
    void make_empty() noexcept {
        link = reinterpret_cast<std::uintptr_t>(this);
        back = this;
    }
    void unlink() noexcept {
        back->set_next(next());
        next()->back = back;
    }
    /// Links n directly after this node.
    void link_after(closed_hash_node* n) noexcept {
        n->set_next(next());
        n->back = this;
        next()->back = n;
        set_next(n);
    }
    /// Puts n at this node's place in its list; this node is left dangling.
    void replace_with(closed_hash_node* n) noexcept {
        n->set_next(next());
        n->back = back;
        back->set_next(n);
        next()->back = n;
    }
};

static_assert(alignof(closed_hash_node) >= 4, "two state bits must fit below the next pointer");

} // namespace implementation

/// Hash map kept in one block: a header (allocator, free list, used list, capacity, size) followed by
/// `capacity` buckets. Each key has a home bucket (hash modulo capacity); collisions are chained through
/// free buckets of the same table, and every stored entry sits on the used list, whose order is the
/// iteration order. The order is fully determined by the sequence of inserts and erases:
///
/// - insert grows the table first when size == capacity (request 2 * size, or 3 when empty), even when
///   the key is already present; growth re-inserts the entries in their old iteration order;
/// - a new chain head goes to the front of the used list; a new chain member goes directly after its
///   head and takes the first free bucket; an entry sitting displaced in another key's home is moved to
///   the first free bucket at the same place in the used list;
/// - erase of a chain head with members moves the next member into the head's bucket.
///
/// The map itself is one pointer (null: empty, default allocator, no block). `Hash` and `Pred` are
/// stateless and default-constructed at each use; the hash is taken as an unsigned 64-bit value.
/// Positions stay valid until their entry is erased or the block is replaced by growth (insert into
/// a full table, reserve). Capacity requests above 4294967295 throw std::length_error; a failed
/// allocation throws std::bad_alloc ("bad allocation") through the allocator or as `bad_allocation_t` and
/// leaves the map as it was.
template <typename Key, typename T, typename Hash = std::hash<Key>, typename Pred = std::equal_to<Key>,
          typename A = capture_allocator<std::pair<Key, T>>>
class closed_hash_map {
public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = std::pair<Key, T>;
    using hasher = Hash;
    using key_equal = Pred;
    using allocator_type = A;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = value_type&;
    using const_reference = const value_type&;

    /// Bucket states, as reported by `bucket_state`.
    enum : unsigned {
        state_free = 0,       // on the free list
        state_chain_head = 1, // holds an entry whose home is this bucket
        state_displaced = 2   // holds an entry whose home is another bucket
    };

private:
    using node_t = implementation::closed_hash_node;

    struct bucket_t : node_t {
        union {
            value_type entry; // constructed only in the states chain head and displaced
        };
        bucket_t() noexcept {}
        /// A free bucket with the given links (state 0).
        bucket_t(std::uintptr_t next, node_t* previous) noexcept : node_t{next, previous} {}
        ~bucket_t() {}
    };

    struct header_t {
        allocator_type allocator; // the allocator that made the block
        node_t free_list;
        node_t used_list;
        size_type capacity;
        size_type size;
    };

public:
    template <bool Const> class iterator_impl {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = closed_hash_map::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;

        iterator_impl() = default;
        template <bool C = Const, typename = std::enable_if_t<C>>
        iterator_impl(const iterator_impl<false>& x) noexcept : node_m(x.node_m) {}

        reference operator*() const noexcept { return static_cast<bucket_t*>(node_m)->entry; }
        pointer operator->() const noexcept { return &**this; }
        iterator_impl& operator++() noexcept {
            node_m = node_m->next();
            return *this;
        }
        iterator_impl operator++(int) noexcept {
            iterator_impl r = *this;
            ++*this;
            return r;
        }
        iterator_impl& operator--() noexcept {
            node_m = node_m->back;
            return *this;
        }
        iterator_impl operator--(int) noexcept {
            iterator_impl r = *this;
            --*this;
            return r;
        }
        template <bool C> friend bool operator==(const iterator_impl& x, const iterator_impl<C>& y) noexcept {
            return x.node_m == y.node_m;
        }

    private:
        friend class closed_hash_map;
        template <bool> friend class iterator_impl;
        explicit iterator_impl(node_t* n) noexcept : node_m(n) {}
        node_t* node_m = nullptr;
    };

    using iterator = iterator_impl<false>;
    using const_iterator = iterator_impl<true>;

    /// Empty map: no block, default allocator.
    closed_hash_map() noexcept = default;

    /// A block of capacity = first table entry >= n through a copy of a; no block when n is 0 and a is
    /// the default allocator.
    explicit closed_hash_map(size_type n, const allocator_type& a = allocator_type()) {
        if (n != 0 || !(a == allocator_type())) header_m = allocate_block(n, a);
    }

    /// Inserts the entries in order (growth and replacement as for insert).
    closed_hash_map(std::initializer_list<value_type> entries) {
        insert_range(entries.begin(), entries.end());
    }

    /// A tight copy: a block through the source's allocator with capacity = first table entry >= the
    /// source's size, filled by inserting copies of the source's entries in its iteration order. An
    /// empty source with the default allocator gives no block.
    closed_hash_map(const closed_hash_map& x) {
        allocator_type a = x.get_allocator();
        if (x.size() == 0 && a == allocator_type()) return;
        header_t* h = allocate_block(x.size(), a);
        try {
            for (const value_type& e : x) insert_new_into(h, e); // the keys of x differ
        } catch (...) {
            destroy_block(h);
            throw;
        }
        header_m = h;
    }

    closed_hash_map(closed_hash_map&& x) noexcept : header_m(std::exchange(x.header_m, nullptr)) {}

    closed_hash_map& operator=(const closed_hash_map& x) {
        closed_hash_map tmp(x);
        swap(tmp);
        return *this;
    }

    closed_hash_map& operator=(closed_hash_map&& x) noexcept {
        closed_hash_map tmp(std::move(x));
        swap(tmp);
        return *this;
    }

    /// Destroys the entries in iteration order, then frees the block through its allocator.
    ~closed_hash_map() {
        if (header_m) destroy_block(header_m);
    }

    void swap(closed_hash_map& x) noexcept { std::swap(header_m, x.header_m); }
    friend void swap(closed_hash_map& x, closed_hash_map& y) noexcept { x.swap(y); }

    allocator_type get_allocator() const { return header_m ? header_m->allocator : allocator_type(); }

    size_type size() const noexcept { return header_m ? header_m->size : 0; }
    bool empty() const noexcept { return size() == 0; }
    /// Number of buckets; 0 without a block.
    size_type capacity() const noexcept { return header_m ? header_m->capacity : 0; }

    /// Iteration follows the used list. Without a block begin() == end() == a null position.
    iterator begin() noexcept { return iterator(header_m ? header_m->used_list.next() : nullptr); }
    iterator end() noexcept { return iterator(header_m ? &header_m->used_list : nullptr); }
    const_iterator begin() const noexcept {
        return const_iterator(header_m ? header_m->used_list.next() : nullptr);
    }
    const_iterator end() const noexcept { return const_iterator(header_m ? &header_m->used_list : nullptr); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    iterator find(const key_type& k) {
        bucket_t* b = find_bucket(k);
        return b ? iterator(b) : end();
    }
    const_iterator find(const key_type& k) const {
        bucket_t* b = find_bucket(k);
        return b ? const_iterator(b) : end();
    }
    size_type count(const key_type& k) const { return find_bucket(k) ? 1 : 0; }

    /// Inserts x, or when an equal key is stored, gives that entry x's key and value. Returns the
    /// entry and whether it is new. Grows first when the table is full, before the key is looked up.
    std::pair<iterator, bool> insert(value_type x) {
        if (size() == capacity()) reserve(size() == 0 ? 3 : 2 * size());
        return insert_into(header_m, std::move(x));
    }

    /// Inserts x, whose key the caller knows is absent: growth and placement exactly as insert,
    /// without comparing keys. Returns the new entry.
    iterator insert_new(value_type x) {
        if (size() == capacity()) reserve(size() == 0 ? 3 : 2 * size());
        assert(!find_bucket(x.first) && "insert_new: the key is present");
        return iterator(insert_new_into(header_m, std::move(x)));
    }

    /// Asks for the home bucket of a key of this `hash` (the value the map's hasher gives), for a
    /// caller that looks it up or enters it soon.
    void prefetch(std::uint64_t hash) const noexcept {
        if (header_m) __builtin_prefetch(buckets(header_m) + hash_table_bucket(hash, header_m->capacity));
    }

    /// insert_new with the key's hash given: `hash` is the value the map's hasher gives x.first.
    iterator insert_new(value_type x, std::uint64_t hash) {
        if (size() == capacity()) reserve(size() == 0 ? 3 : 2 * size());
        assert(hash == hash_of(x.first) && "insert_new: not the key's hash");
        assert(!find_bucket(x.first) && "insert_new: the key is present");
        return iterator(insert_new_at(
            header_m, buckets(header_m) + hash_table_bucket(hash, header_m->capacity), std::move(x)));
    }

    /// Inserts a copy of each entry of [first, last) in order (existing keys take the copied values).
    template <typename InputIterator> void insert_range(InputIterator first, InputIterator last) {
        if constexpr (std::is_same_v<InputIterator, iterator> ||
                      std::is_same_v<InputIterator, const_iterator>) {
            // Growth would invalidate a range of this very map: copy the entries out first.
            if (first != last && owns(first.node_m)) {
                std::vector<value_type> entries(first, last);
                for (value_type& e : entries) insert(std::move(e));
                return;
            }
        }
        for (; first != last; ++first) insert(value_type(*first));
    }
    template <typename InputIterator> void insert(InputIterator first, InputIterator last) {
        insert_range(first, last);
    }

    /// The value of k; an absent key is first inserted with a value-initialised mapped value.
    mapped_type& operator[](const key_type& k) {
        iterator i = find(k);
        if (i == end()) i = insert(value_type(k, mapped_type())).first;
        return i->second;
    }

    /// Removes the entry at pos (which must be a valid entry) and returns the position of the entry
    /// that followed it. Erasing a chain head that has members moves the next member into the head's
    /// bucket, so the returned position is then pos itself.
    iterator erase(const_iterator pos) noexcept {
        header_t* h = header_m;
        bucket_t* b = static_cast<bucket_t*>(pos.node_m);
        node_t* result = b->next();
        if (b->state() == state_chain_head && result->state() == state_displaced) {
            bucket_t* c = static_cast<bucket_t*>(result);
            using std::swap;
            swap(b->entry.first, c->entry.first);
            swap(b->entry.second, c->entry.second);
            result = b;
            b = c;
        }
        b->unlink();
        std::destroy_at(&b->entry);
        b->set_state(state_free);
        h->free_list.link_after(b);
        --h->size;
        return iterator(result);
    }

    /// Removes the entry of k, if any; returns the number removed.
    size_type erase(const key_type& k) {
        bucket_t* b = find_bucket(k);
        if (!b) return 0;
        erase(const_iterator(b));
        return 1;
    }

    /// Erases the first entry until none remain; the block and its capacity stay.
    void clear() noexcept {
        while (!empty()) erase(const_iterator(begin()));
    }

    /// Grows to the first table entry >= n when n exceeds the capacity, re-inserting the entries in
    /// their iteration order. Without a block, allocates one with the default allocator.
    void reserve(size_type n) {
        if (n <= capacity()) return;
        if (!header_m) {
            header_m = allocate_block(n, allocator_type());
            return;
        }
        header_t* fresh = allocate_block(n, header_m->allocator);
        try {
            for (node_t* p = header_m->used_list.next(); p != &header_m->used_list; p = p->next())
                insert_new_into(fresh, std::move_if_noexcept(static_cast<bucket_t*>(p)->entry));
        } catch (...) {
            destroy_block(fresh);
            throw;
        }
        destroy_block(std::exchange(header_m, fresh));
    }

    /// Index of the bucket that holds the entry at pos (for diagnostics and tests).
    size_type bucket_index(const_iterator pos) const noexcept {
        return static_cast<size_type>(static_cast<bucket_t*>(pos.node_m) - buckets(header_m));
    }
    /// State of the bucket that holds the entry at pos: state_chain_head or state_displaced.
    unsigned bucket_state(const_iterator pos) const noexcept { return pos.node_m->state(); }

    /// Equal sizes and every entry of x found in y with an equal value; independent of order and capacity.
    friend bool operator==(const closed_hash_map& x, const closed_hash_map& y) {
        if (x.size() != y.size()) return false;
        for (const value_type& e : x) {
            const_iterator i = y.find(e.first);
            if (i == y.end() || !(i->second == e.second)) return false;
        }
        return true;
    }

private:
    // Nothing at class scope may need a complete mapped type: a map of values may be declared inside
    // the very value type it holds.
    template <typename B> struct unit_of { alignas(B) unsigned char bytes[alignof(B)]; };
    using unit_t = unit_of<bucket_t>;
    using unit_allocator_t = typename std::allocator_traits<allocator_type>::template rebind_alloc<unit_t>;
    using unit_traits = std::allocator_traits<unit_allocator_t>;

    static constexpr size_type bucket_offset() noexcept {
        return (sizeof(header_t) + alignof(bucket_t) - 1) / alignof(bucket_t) * alignof(bucket_t);
    }

    static size_type block_units(size_type capacity) noexcept {
        return (bucket_offset() + capacity * sizeof(bucket_t) + sizeof(unit_t) - 1) / sizeof(unit_t);
    }

    static bucket_t* buckets(header_t* h) noexcept {
        return std::launder(
            reinterpret_cast<bucket_t*>(reinterpret_cast<unsigned char*>(h) + bucket_offset()));
    }

    static std::uint64_t hash_of(const key_type& k) { return static_cast<std::uint64_t>(hasher()(k)); }

    bool owns(const node_t* n) const noexcept {
        if (!header_m || n == &header_m->used_list) return false;
        std::less<const void*> before;
        const void* p = n;
        return !before(p, buckets(header_m)) && before(p, buckets(header_m) + header_m->capacity);
    }

    /// A block of capacity = first table entry >= n, all buckets free in ascending order.
    static header_t* allocate_block(size_type n, const allocator_type& a) {
        size_type capacity = static_cast<size_type>(hash_table_capacity(n));
        unit_allocator_t ua(a);
        unit_t* raw = unit_traits::allocate(ua, block_units(capacity));
        if (!raw) throw_bad_allocation();
        header_t* h;
        try {
            h = ::new (static_cast<void*>(raw)) header_t{a, {}, {}, capacity, 0};
        } catch (...) {
            unit_traits::deallocate(ua, raw, block_units(capacity));
            throw;
        }
        h->used_list.make_empty();
        // The free list is written out directly: head, then every bucket in ascending order, each
        // linked to its neighbours (capacity is at least 3). State 0 is free.
        // Each bucket is made with its links at once: one pass of two stores a bucket.
        bucket_t* b = buckets(h);
        node_t* previous = &h->free_list;
        for (size_type i = 0; i != capacity; ++i) {
            bucket_t* p = ::new (static_cast<void*>(b + i))
                bucket_t(reinterpret_cast<std::uintptr_t>(b + i + 1), previous);
            previous = p;
        }
        b[capacity - 1].link = reinterpret_cast<std::uintptr_t>(&h->free_list);
        h->free_list.link = reinterpret_cast<std::uintptr_t>(b);
        h->free_list.back = b + capacity - 1;
        return h;
    }

    /// Destroys the entries in iteration order and frees the block.
    static void destroy_block(header_t* h) noexcept {
        for (node_t* p = h->used_list.next(); p != &h->used_list;) {
            node_t* next = p->next();
            std::destroy_at(&static_cast<bucket_t*>(p)->entry);
            p = next;
        }
        size_type capacity = h->capacity;
        unit_allocator_t ua(h->allocator);
        bucket_t* b = buckets(h);
        for (size_type i = 0; i != capacity; ++i) std::destroy_at(b + i);
        std::destroy_at(h);
        unit_traits::deallocate(ua, reinterpret_cast<unit_t*>(h), block_units(capacity));
    }

    bucket_t* find_bucket(const key_type& k) const {
        header_t* h = header_m;
        if (!h || h->size == 0) return nullptr;
        if constexpr (closed_hash_identity<Key>::enabled && std::is_same_v<Pred, std::equal_to<Key>>) {
            // Every bucket of a small table costs less to read than the hash of the key: the entry
            // with the key's very word is the one the hash would lead to (the keys differ).
            if (h->capacity <= hash_table_identity_scan) {
                const void* const word = closed_hash_identity<Key>::of(k);
                bucket_t* const b = buckets(h);
                // The counts of such tables (3 and 7) are known here, so the scans are unrolled.
                const auto scan = [b, word](auto count) -> bucket_t* {
                    for (size_type i = 0; i != count(); ++i)
                        if (b[i].state() != state_free &&
                            closed_hash_identity<Key>::of(b[i].entry.first) == word)
                            return b + i;
                    return nullptr;
                };
                static_assert(hash_table_primes[0] == 3 && hash_table_primes[1] == hash_table_identity_scan);
                bucket_t* const found = h->capacity == 3 ? scan(std::integral_constant<size_type, 3>())
                                                         : scan(std::integral_constant<size_type, 7>());
                if (found) return found;
            }
        }
        bucket_t* home = buckets(h) + hash_table_bucket(hash_of(k), h->capacity);
        if (home->state() != state_chain_head) return nullptr;
        node_t* n = home;
        do {
            if (key_equal()(static_cast<bucket_t*>(n)->entry.first, k)) return static_cast<bucket_t*>(n);
            n = n->next();
        } while (n->state() == state_displaced);
        return nullptr;
    }

    static bucket_t* home_of(header_t* h, const key_type& k) {
        return buckets(h) + hash_table_bucket(hash_of(k), h->capacity);
    }

    /// The insertion algorithm without growth; h must have a free bucket.
    template <typename X> static std::pair<iterator, bool> insert_into(header_t* h, X&& x) {
        bucket_t* home = home_of(h, x.first);
        if (home->state() == state_chain_head) {
            node_t* n = home;
            do {
                bucket_t* b = static_cast<bucket_t*>(n);
                if (key_equal()(b->entry.first, x.first)) {
                    b->entry.first = std::forward<X>(x).first;
                    b->entry.second = std::forward<X>(x).second;
                    return {iterator(b), false};
                }
                n = n->next();
            } while (n->state() == state_displaced);
            return {iterator(add_member(h, home, std::forward<X>(x))), true};
        }
        return {iterator(add_head(h, home, std::forward<X>(x))), true};
    }

    /// The insertion algorithm for a key that no entry of h has (growth, copies), so no key is
    /// compared; h must have a free bucket. Places x exactly where insert_into would.
    template <typename X> static bucket_t* insert_new_into(header_t* h, X&& x) {
        return insert_new_at(h, home_of(h, x.first), std::forward<X>(x));
    }
    /// The same with the key's home bucket given.
    template <typename X> static bucket_t* insert_new_at(header_t* h, bucket_t* home, X&& x) {
        if (home->state() == state_chain_head) return add_member(h, home, std::forward<X>(x));
        return add_head(h, home, std::forward<X>(x));
    }

    /// x as a new member of the chain of home: in the first free bucket, directly after home.
    template <typename X> static bucket_t* add_member(header_t* h, bucket_t* home, X&& x) {
        bucket_t* f = static_cast<bucket_t*>(h->free_list.next());
        std::construct_at(&f->entry, std::forward<X>(x));
        f->unlink();
        f->set_state(state_displaced);
        home->link_after(f);
        ++h->size;
        return f;
    }

    /// x as the head of a new chain in home (free or holding a displaced entry).
    template <typename X> static bucket_t* add_head(header_t* h, bucket_t* home, X&& x) {
        if (home->state() == state_displaced) {
            // The home holds a member of another chain: move it to the first free bucket, in place.
            bucket_t* f = static_cast<bucket_t*>(h->free_list.next());
            std::construct_at(&f->entry, std::move_if_noexcept(home->entry));
            f->unlink();
            f->set_state(state_displaced);
            home->replace_with(f);
            std::destroy_at(&home->entry);
            home->set_state(state_free);
            h->free_list.link_after(home);
        }
        std::construct_at(&home->entry, std::forward<X>(x));
        home->unlink();
        home->set_state(state_chain_head);
        h->used_list.link_after(home);
        ++h->size;
        return home;
    }

    header_t* header_m = nullptr;
};

} // namespace version_1

using version_1::closed_hash_map;
using version_1::hash_table_capacity;
using version_1::hash_table_primes;

} // namespace tolvu
