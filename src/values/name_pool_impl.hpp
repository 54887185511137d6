#pragma once

// The pool that interned names point into (used by intern_name, one instance per process).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tolvu {
namespace version_1 {

/// The pool of interned texts. One instance serves the process (through intern_name); tests may
/// build their own. Not thread-safe by itself: intern_name locks around it.
class name_pool_t {
public:
    static constexpr std::size_t default_block_size = 4096;

    name_pool_t() = default;
    name_pool_t(const name_pool_t&) = delete;
    name_pool_t& operator=(const name_pool_t&) = delete;
    /// Frees every block; names pointing into this pool must not be used afterwards.
    ~name_pool_t();

    /// The pooled copy of `text`, added when absent; null or empty gives empty_name_text.
    /// Throws std::bad_alloc ("bad allocation").
    const char* intern(const char* text);

    /// Reserves n characters plus a NUL in the newest block (a fresh block of
    /// max(block size, n + 1) characters when they do not fit) and returns their start.
    /// Throws std::bad_alloc ("bad allocation") when they cannot be had (also for n = SIZE_MAX).
    char* allocate(std::size_t n);

    /// Inspection, for tests and diagnostics.
    std::size_t size() const noexcept { return index_m.size(); }
    std::size_t block_count() const noexcept { return blocks_m.size(); }
    /// Characters left in the newest block (end - next).
    std::size_t remaining() const noexcept { return static_cast<std::size_t>(end_m - next_m); }

private:
    // Pooled texts with their lengths, found by a hash of the text.
    std::unordered_set<std::string_view> index_m;
    std::uint64_t block_size_m = default_block_size;
    std::vector<std::unique_ptr<char[]>> blocks_m;
    char* next_m = nullptr;
    char* end_m = nullptr;
};

} // namespace version_1

using version_1::name_pool_t;

} // namespace tolvu
