#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "values/name.hpp"

namespace tolvu {
namespace sheet_detail {

/*
    A map from names to records for lookups only (it has no iteration): open addressing with
    linear probing in a table of a power of two of slots, never more than half full, so that a
    miss ends after a slot or two. Two names are the same key when their texts are equal (a
    literal name and its interned twin find the same record): a slot keeps the name's text, its
    hash and the record, and texts are compared only when the hashes agree and the pointers differ.

    Looking up and inserting a new name can share one probe: `place` finds the name's slot or the
    free slot it would take, growing the table first, and `fill` then enters the name there
    without failing. The place stays good until the index next changes.
*/
template <typename T, typename Allocator = std::allocator<T*>> class name_index_t {
public:
    struct place_t {
        std::size_t slot;
        std::uint64_t hash; // the name's hash (see hash)
        T* found;           // the name's record, or null when absent
    };

    name_index_t() noexcept = default;
    explicit name_index_t(const Allocator& allocator) noexcept : allocator_m(allocator) {}
    name_index_t(const name_index_t&) = delete;
    name_index_t& operator=(const name_index_t&) = delete;
    ~name_index_t() {
        if (slots_m) slot_traits::deallocate(allocator_m, slots_m, capacity());
    }

    std::size_t size() const noexcept { return size_m; }
    std::size_t capacity() const noexcept { return mask_m ? mask_m + 1 : 0; }

    /// The hash this index gives `name`: the same in every index, so that a name placed in
    /// several of them is hashed once.
    static std::uint64_t hash(name_t name) noexcept {
        // A hash of the text of its own: the names' hash (h * 5 + c) gives one value to many
        // short names ("c15" and "c20"), which would share a run and need their texts compared.
        // This one takes each byte through a multiplication (FNV-1a) and spreads the result over
        // all bits, so that the top bits choose the home slot.
        std::uint64_t h = fnv_basis;
        for (const char* p = name.c_str(); *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * fnv_prime;
        return spread(h);
    }

    struct hashes_t {
        std::uint64_t index; // hash(name)
        std::uint64_t text;  // name.hash(), the names' own hash (name_text_hash)
    };
    /// Both hashes of `name` in one pass over its text, for a name entered here and in a map
    /// hashed the names' own way.
    static hashes_t hashes(name_t name) noexcept {
        std::uint64_t h = fnv_basis, text = 0;
        for (const char* p = name.c_str(); *p; ++p) {
            h = (h ^ static_cast<unsigned char>(*p)) * fnv_prime;
            text = name_hash_step(text, *p);
        }
        return {spread(h), text};
    }

    /// The record of `name`, or null.
    T* find(name_t name) const noexcept {
        if (!size_m) return nullptr;
        const std::uint64_t hash = name_index_t::hash(name);
        for (std::size_t i = home(hash);; i = (i + 1) & mask_m) {
            const slot_t& s = slots_m[i];
            if (!s.text) return nullptr;
            if (s.hash == hash && same_text(s.text, name.c_str())) return s.value;
        }
    }

    /// Asks for the home slot of a name of this `hash`, for a caller that looks it up soon.
    void prefetch(std::uint64_t hash) const noexcept {
        if (slots_m) __builtin_prefetch(slots_m + home(hash));
    }

    /// Where `name` is, or where it goes, with room for one more name made first. Throws
    /// std::bad_alloc when growing fails; the index is then as it was.
    place_t place(name_t name) { return place(name, hash(name)); }
    /// The same with the name's `hash` given.
    place_t place(name_t name, std::uint64_t hash) {
        if (2 * (size_m + 1) > capacity()) grow();
        std::size_t i = home(hash);
        for (;; i = (i + 1) & mask_m) {
            const slot_t& s = slots_m[i];
            if (!s.text) return {i, hash, nullptr};
            if (s.hash == hash && same_text(s.text, name.c_str())) return {i, hash, s.value};
        }
    }

    /// Enters `name` with its record at `at`, which comes from `place` with no change since (a
    /// name already there takes the new record).
    void fill(const place_t& at, name_t name, T* value) noexcept {
        slot_t& s = slots_m[at.slot];
        if (!at.found) {
            s.text = name.c_str();
            s.hash = at.hash;
            ++size_m;
        }
        s.value = value;
    }

    /// Enters `name` with its record, replacing the record of a name already there.
    void insert(name_t name, T* value) { fill(place(name), name, value); }

    /// Removes `name` if present. The names after it in its run move back into the gap, so that
    /// every probe still meets its name before a free slot.
    void erase(name_t name) noexcept {
        if (!size_m) return;
        const std::uint64_t hash = name_index_t::hash(name);
        std::size_t gap = home(hash);
        for (;; gap = (gap + 1) & mask_m) {
            const slot_t& s = slots_m[gap];
            if (!s.text) return;
            if (s.hash == hash && same_text(s.text, name.c_str())) break;
        }
        for (std::size_t i = (gap + 1) & mask_m; slots_m[i].text; i = (i + 1) & mask_m) {
            // A name may fill the gap when its home does not lie in (gap, i].
            const std::size_t at_home = home(slots_m[i].hash);
            if (((i - at_home) & mask_m) >= ((i - gap) & mask_m)) {
                slots_m[gap] = slots_m[i];
                gap = i;
            }
        }
        slots_m[gap] = slot_t{};
        --size_m;
    }

private:
    static constexpr std::uint64_t fnv_basis = 0xcbf29ce484222325ull, fnv_prime = 0x100000001b3ull;
    static std::uint64_t spread(std::uint64_t h) noexcept { return (h ^ (h >> 29)) * 0x9e3779b97f4a7c15ull; }

    struct slot_t {
        const char* text = nullptr; // null: free
        std::uint64_t hash = 0;     // the name's hash: its top bits choose the home slot
        T* value = nullptr;
    };

    static bool same_text(const char* a, const char* b) noexcept { return a == b || std::strcmp(a, b) == 0; }
    static std::size_t home(std::uint64_t hash, unsigned bits) noexcept {
        return static_cast<std::size_t>(hash >> (64 - bits));
    }
    std::size_t home(std::uint64_t hash) const noexcept { return home(hash, bits_m); }

    using slot_allocator_t = typename std::allocator_traits<Allocator>::template rebind_alloc<slot_t>;
    using slot_traits = std::allocator_traits<slot_allocator_t>;

    // Twice the slots (16 at first), every name entered again; nothing changes when that fails.
    void grow() {
        const unsigned bits = bits_m ? bits_m + 1 : 4;
        const std::size_t mask = (std::size_t(1) << bits) - 1;
        slot_t* const slots = slot_traits::allocate(allocator_m, mask + 1);
        std::uninitialized_fill_n(slots, mask + 1, slot_t{});
        for (std::size_t i = 0, old = capacity(); i != old; ++i) {
            const slot_t& s = slots_m[i];
            if (!s.text) continue;
            std::size_t j = home(s.hash, bits);
            while (slots[j].text) j = (j + 1) & mask;
            slots[j] = s;
        }
        if (slots_m) slot_traits::deallocate(allocator_m, slots_m, capacity());
        slots_m = slots;
        mask_m = mask;
        bits_m = bits;
    }

    [[no_unique_address]] slot_allocator_t allocator_m;
    slot_t* slots_m = nullptr;
    std::size_t mask_m = 0; // capacity - 1; 0 without a table
    std::size_t size_m = 0;
    unsigned bits_m = 0; // capacity is 2^bits_m
};

} // namespace sheet_detail
} // namespace tolvu
