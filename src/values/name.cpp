#include "values/name.hpp"
#include "values/name_pool_impl.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <ostream>

#include "values/vector.hpp"

namespace tolvu {
namespace version_1 {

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

} // namespace

const char* intern_name(const char* text) {
    std::call_once(pool_lock_flag, [] { pool_lock = new std::mutex; });
    std::lock_guard<std::mutex> guard(*pool_lock);
    try {
        if (!pool) pool = new name_pool_t;
        return pool->intern(text);
    } catch (const std::bad_alloc&) {
        throw_bad_allocation(); // the platform text differs; keep "bad allocation"
    }
}

} // namespace version_1
} // namespace tolvu
