#include "values/name.hpp"
#include "values/name_pool_impl.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <ostream>

#include "values/vector.hpp"

namespace tolvu {
namespace version_1 {

const char empty_name_text[1] = {'\0'};

int compare_name_text(const char* a, const char* b) noexcept {
    if (!a) a = empty_name_text;
    if (!b) b = empty_name_text;
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    // A proper prefix orders first, even against high bytes (negative as signed values).
    if (*a == *b) return 0;
    if (!*a) return -1;
    if (!*b) return 1;
    return static_cast<signed char>(*a) < static_cast<signed char>(*b) ? -1 : 1;
}

std::ostream& operator<<(std::ostream& out, const name_t& x) {
    return out << x.c_str();
}

name_pool_t::~name_pool_t() = default;

char* name_pool_t::allocate(std::size_t n) {
    if (n == static_cast<std::size_t>(-1)) throw_bad_allocation(); // no room for the NUL
    const std::size_t need = n + 1;
    if (need > static_cast<std::size_t>(end_m - next_m)) {
        const std::size_t size = std::max<std::size_t>(static_cast<std::size_t>(block_size_m), need);
        std::unique_ptr<char[]> block(new (std::nothrow) char[size]);
        if (!block) throw_bad_allocation();
        char* start = block.get();
        blocks_m.push_back(std::move(block)); // frees the block again if the list cannot grow
        next_m = start;
        end_m = start + size;
    }
    char* result = next_m;
    result[n] = '\0';
    next_m += need;
    return result;
}

const char* name_pool_t::intern(const char* text) {
    if (!text || !*text) return empty_name_text;
    const std::string_view key(text);
    auto found = index_m.find(key);
    if (found != index_m.end()) return found->data();
    char* copy = allocate(key.size());
    std::memcpy(copy, text, key.size());
    index_m.emplace(copy, key.size());
    return copy;
}

namespace {

// Both are created on first use and deliberately never destroyed: names are compared and
// hashed by static destructors of other translation units, which may run after any destructor
// of ours. The objects stay reachable through these pointers, so leak checkers ignore them.
std::once_flag pool_lock_flag;
std::mutex* pool_lock = nullptr;
name_pool_t* pool = nullptr; // guarded by *pool_lock

// The texts pooled so far, found without the lock: an open-addressing table whose slots are
// filled once (under the lock, after the text is complete) and never changed again, so a reader
// that finds a text may use it, and one that finds an empty slot takes the locked path, which
// looks again. When the table is half full a table of twice the size replaces it; the old one is
// kept, since readers may still be probing it, and stays reachable from the new one.
struct lookup_table_t {
    explicit lookup_table_t(std::size_t size, const lookup_table_t* older)
        : mask(size - 1), previous(older), slots(new std::atomic<const char*>[size]) {
        for (std::size_t i = 0; i != size; ++i) slots[i].store(nullptr, std::memory_order_relaxed);
    }
    const std::size_t mask;
    const lookup_table_t* const previous;
    std::size_t used = 0; // guarded by *pool_lock
    std::unique_ptr<std::atomic<const char*>[]> slots;
};

std::atomic<lookup_table_t*> lookup_table{nullptr};

/*
    Where a text is looked for: a first slot and a step to the next ones (odd, so that a probe
    meets every slot of the power-of-two table). The first slot is chosen by the text without
    its trailing digits, plus their value: names numbered in turn ("c1", "c2", ...), as large
    sheets have them, are found in neighbouring slots, so that interning them one after another
    reads the table in order rather than at random. The step is chosen by the whole text, so
    texts that share a first slot part after it.
*/
struct probe_t {
    std::uint64_t first;
    std::uint64_t step;
};

inline std::uint64_t mix(std::uint64_t h) noexcept {
    return (h ^ (h >> 29)) * 0x9e3779b97f4a7c15ull;
}

inline probe_t lookup_probe(const char* text) noexcept {
    std::uint64_t h = 0, stem = 0, number = 0;
    for (; *text; ++text) {
        const auto c = static_cast<unsigned char>(*text);
        h = h * 31 + c;
        if (c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
        } else {
            stem = h;
            number = 0;
        }
    }
    return {(mix(stem) >> 32) + number, (mix(h) >> 32) | 1};
}

// The pooled text equal to `text` in the table, or null.
inline const char* find_pooled(const lookup_table_t& table, const char* text, probe_t probe) noexcept {
    for (std::uint64_t i = probe.first & table.mask;; i = (i + probe.step) & table.mask) {
        const char* pooled = table.slots[i].load(std::memory_order_acquire);
        if (!pooled) return nullptr;
        // strcmp, not memcmp over size + 1 bytes: a shorter pooled text may be followed by one
        // that another thread is still writing (or by the end of its block).
        if (pooled[0] == text[0] && std::strcmp(pooled, text) == 0) return pooled;
    }
}

// The free slot that a text not in the table takes.
inline std::uint64_t free_slot(const lookup_table_t& table, probe_t probe) noexcept {
    std::uint64_t i = probe.first & table.mask;
    while (table.slots[i].load(std::memory_order_relaxed)) i = (i + probe.step) & table.mask;
    return i;
}

// Enters a pooled text (not yet in the table); called under the lock.
void add_pooled(const char* pooled, probe_t probe) {
    lookup_table_t* table = lookup_table.load(std::memory_order_relaxed);
    if (!table || 2 * (table->used + 1) > table->mask + 1) {
        auto grown = std::make_unique<lookup_table_t>(table ? 2 * (table->mask + 1) : 1024, table);
        if (table) {
            for (std::size_t i = 0; i <= table->mask; ++i) {
                const char* entry = table->slots[i].load(std::memory_order_relaxed);
                if (!entry) continue;
                grown->slots[free_slot(*grown, lookup_probe(entry))].store(entry, std::memory_order_relaxed);
            }
            grown->used = table->used;
        }
        table = grown.release();
        lookup_table.store(table, std::memory_order_release);
    }
    table->slots[free_slot(*table, probe)].store(pooled, std::memory_order_release);
    ++table->used;
}

} // namespace

const char* intern_name(const char* text) {
    if (!text || !*text) return empty_name_text;
    const probe_t probe = lookup_probe(text);
    if (const lookup_table_t* table = lookup_table.load(std::memory_order_acquire))
        if (const char* pooled = find_pooled(*table, text, probe)) return pooled;

    std::call_once(pool_lock_flag, [] { pool_lock = new std::mutex; });
    std::lock_guard<std::mutex> guard(*pool_lock);
    try {
        if (!pool) pool = new name_pool_t;
        const std::size_t before = pool->size();
        const char* pooled = pool->intern(text);
        if (pool->size() != before) add_pooled(pooled, probe);
        return pooled;
    } catch (const std::bad_alloc&) {
        throw_bad_allocation(); // the platform text differs; keep "bad allocation"
    }
}

} // namespace version_1
} // namespace tolvu
