#pragma once

// Allocator records: the pair of functions that made a block, recorded in the block so that whoever
// copies, grows or frees it uses them again; and the standard allocator over such a record.

#include <cstddef>
#include <new>

namespace tolvu {
namespace version_1 {

/// std::bad_alloc whose text is "bad allocation" on every platform.
class bad_allocation_t : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

/// Throws bad_allocation_t.
[[noreturn]] void throw_bad_allocation();

/// An allocator: two functions, recorded in every block they made so that whoever copies, grows or
/// frees the block uses them again.
struct allocator_record_t {
    /// Returns at least n bytes aligned for any scalar, or null when memory is exhausted; never throws.
    void* (*allocate)(std::size_t n) noexcept;
    /// Frees a block made by allocate.
    void (*deallocate)(void* p) noexcept;
};

/// The non-throwing global operator new and delete.
extern const allocator_record_t default_allocator_record;

/// A standard allocator over an allocator record. Equal when the records are the same.
template <typename T> class capture_allocator {
public:
    using value_type = T;

    constexpr capture_allocator() noexcept : record_m(&default_allocator_record) {}
    /// Null selects the default record.
    constexpr explicit capture_allocator(const allocator_record_t* record) noexcept
        : record_m(record ? record : &default_allocator_record) {}
    template <typename U>
    constexpr capture_allocator(const capture_allocator<U>& x) noexcept : record_m(x.record()) {}

    constexpr const allocator_record_t* record() const noexcept { return record_m; }

    /// Throws std::bad_alloc ("bad allocation").
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw_bad_allocation();
        void* p = record_m->allocate(n * sizeof(T));
        if (!p) throw_bad_allocation();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { record_m->deallocate(p); }

    template <typename U>
    friend constexpr bool operator==(const capture_allocator& x, const capture_allocator<U>& y) noexcept {
        return x.record() == y.record();
    }

private:
    const allocator_record_t* record_m;
};

} // namespace version_1

using version_1::allocator_record_t;
using version_1::bad_allocation_t;
using version_1::capture_allocator;
using version_1::default_allocator_record;
using version_1::throw_bad_allocation;

} // namespace tolvu
