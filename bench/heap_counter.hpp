/*
 * Each block gets a header in front of the pointer handed out, and the header starts with the size
 * the caller asked for. Delete steps back over the header, takes that size off the live total and
 * frees the block. The other forms shown forward to the plain or the aligned pair, so a block is
 * counted once. A block must be freed through the pair that made it, because the two headers can
 * differ in length.
 */
#pragma once

// Counts every allocation of the process, so that a built structure's heap can be read off.
// Include it in one source file of a program: it replaces the global operator new and delete.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace heap {
std::atomic<std::int64_t> live_bytes{0};
// Only ever rises; delete lowers live_bytes but not this.
std::atomic<std::int64_t> allocations{0};
} // namespace heap

void* operator new(std::size_t size) {
    void* p = std::malloc(size + 16);
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = size;
    heap::live_bytes += std::int64_t(size);
    ++heap::allocations;
    return static_cast<char*>(p) + 16;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        // Goes through the throwing form to be counted there, and turns its exception into a null
        // pointer.
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
// Over-aligned records (a sheet's cells) come here: counted alike, kept by aligned_alloc.
void* operator new(std::size_t size, std::align_val_t align) {
    const std::size_t a = std::size_t(align) < 16 ? 16 : std::size_t(align);
    // aligned_alloc is given a multiple of the alignment, so header plus size is rounded up: 100
    // bytes at alignment 64 give 227 / 64 * 64 = 192.
    void* p = std::aligned_alloc(a, (size + a + a - 1) / a * a);
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = size;
    *(static_cast<std::size_t*>(p) + 1) = a;
    heap::live_bytes += std::int64_t(size);
    ++heap::allocations;
    return static_cast<char*>(p) + a;
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    if (!p) return;
    char* block = static_cast<char*>(p) - 16;
    heap::live_bytes -= std::int64_t(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    operator delete(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::align_val_t align) noexcept {
    if (!p) return;
    // Must repeat the calculation in the aligned new, since it gives the length of the header to
    // step back over.
    const std::size_t a = std::size_t(align) < 16 ? 16 : std::size_t(align);
    char* block = static_cast<char*>(p) - a;
    heap::live_bytes -= std::int64_t(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}
void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
    operator delete(p, align);
}
void operator delete[](void* p, std::align_val_t align) noexcept {
    operator delete(p, align);
}
void operator delete[](void* p, std::size_t, std::align_val_t align) noexcept {
    operator delete(p, align);
}
