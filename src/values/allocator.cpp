/*
 * Defines the default allocator record over global new and delete, and the common throw for failed
 * allocations.
 */
#include "values/allocator.hpp"

namespace tolvu {
namespace version_1 {

namespace {

void* default_allocate(std::size_t n) noexcept {
    // The nothrow form reports exhaustion as null, as the record requires.
    return ::operator new(n, std::nothrow);
}
void default_deallocate(void* p) noexcept {
    ::operator delete(p);
}

} // namespace

constinit const allocator_record_t default_allocator_record{&default_allocate, &default_deallocate};

void throw_bad_allocation() {
    throw bad_allocation_t();
}

} // namespace version_1
} // namespace tolvu
