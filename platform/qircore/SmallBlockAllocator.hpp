#pragma once

// The core library's allocator for small blocks and the 8-bit string built on it. Header-only.

#include <compare>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <ios>
#include <new>
#include <string>
#include <type_traits>

namespace qircore {

/// A standard allocator. Stateless: every instance can free what any other allocated.
/// allocate throws std::bad_alloc when memory runs out or n is too large.
template <typename T> class SmallBlockAllocator {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned types are not supported");

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;

    constexpr SmallBlockAllocator() noexcept = default;
    template <typename U> constexpr SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept {}

    [[nodiscard]] T* allocate(size_type n) {
        if (n > static_cast<size_type>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_type) noexcept { ::operator delete(p); }

    template <typename U>
    friend constexpr bool operator==(const SmallBlockAllocator&, const SmallBlockAllocator<U>&) noexcept {
        return true;
    }
};

/// Character traits of unsigned bytes, for standard libraries that define no generic
/// std::char_traits (libc++ dropped it). Bytes compare as unsigned values.
struct UnsignedCharTraits {
    using char_type = unsigned char;
    using int_type = int;
    using off_type = std::streamoff;
    using pos_type = std::streampos;
    using state_type = std::mbstate_t;
    using comparison_category = std::strong_ordering;

    static constexpr void assign(char_type& r, const char_type& a) noexcept { r = a; }
    static constexpr bool eq(char_type a, char_type b) noexcept { return a == b; }
    static constexpr bool lt(char_type a, char_type b) noexcept { return a < b; }
    static constexpr int compare(const char_type* a, const char_type* b, std::size_t n) noexcept {
        for (std::size_t i = 0; i != n; ++i)
            if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        return 0;
    }
    static constexpr std::size_t length(const char_type* s) noexcept {
        std::size_t n = 0;
        while (s[n]) ++n;
        return n;
    }
    static constexpr const char_type* find(const char_type* s, std::size_t n, const char_type& c) noexcept {
        for (std::size_t i = 0; i != n; ++i)
            if (s[i] == c) return s + i;
        return nullptr;
    }
    static char_type* move(char_type* d, const char_type* s, std::size_t n) noexcept {
        return n ? static_cast<char_type*>(std::memmove(d, s, n)) : d;
    }
    static char_type* copy(char_type* d, const char_type* s, std::size_t n) noexcept {
        return n ? static_cast<char_type*>(std::memcpy(d, s, n)) : d;
    }
    static char_type* assign(char_type* d, std::size_t n, char_type c) noexcept {
        return n ? static_cast<char_type*>(std::memset(d, c, n)) : d;
    }
    static constexpr int_type not_eof(int_type c) noexcept { return c == eof() ? 0 : c; }
    static constexpr char_type to_char_type(int_type c) noexcept { return static_cast<char_type>(c); }
    static constexpr int_type to_int_type(char_type c) noexcept { return c; }
    static constexpr bool eq_int_type(int_type a, int_type b) noexcept { return a == b; }
    static constexpr int_type eof() noexcept { return -1; }
};

#if defined(_LIBCPP_VERSION)
using UTF8CharTraits = UnsignedCharTraits;
#else
using UTF8CharTraits = std::char_traits<unsigned char>;
#endif

/// The 8-bit (UTF-8) string of the core library.
using UTF8String = std::basic_string<unsigned char, UTF8CharTraits, SmallBlockAllocator<unsigned char>>;

} // namespace qircore
