#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "values/export.hpp"

namespace tolvu {
namespace version_1 {

/// The one empty text shared by every empty name: defined once in the library and exported, so
/// that every module of a process that links it gives the empty name the same pointer. (Names
/// made by another copy of the library's objects compare equal by their texts.)
extern QMK_EXPORT const char empty_name_text[1];

/// Marker selecting the literal constructor of `name_t` (no copy, no pool).
struct QMK_EXPORT static_name_t {
    explicit constexpr static_name_t() = default;
};
inline constexpr static_name_t static_name{};

/// Byte order of NUL-terminated texts: bytes compared as signed 8-bit values, a proper prefix first.
/// Null is treated as the empty text. Every sorted table of names uses this order.
QMK_EXPORT int compare_name_text(const char* a, const char* b) noexcept;
inline bool name_text_less(const char* a, const char* b) noexcept {
    return compare_name_text(a, b) < 0;
}

/// One byte of name_text_hash: h * 5 + c, c taken as a signed 8-bit value sign-extended, modulo 2^64.
constexpr std::uint64_t name_hash_step(std::uint64_t h, char c) noexcept {
    return h * 5 + static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(c)));
}

/// Hash of a NUL-terminated text: name_hash_step over its bytes from 0. The empty text (and null)
/// hashes to 0.
constexpr std::uint64_t name_text_hash(const char* s) noexcept {
    std::uint64_t h = 0;
    if (!s) return 0;
    for (; *s; ++s) h = name_hash_step(h, *s);
    return h;
}

/// Returns the pooled copy of `text` from the process-wide pool, adding it when absent.
/// `text` must be non-null and non-empty. Thread-safe. Throws std::bad_alloc ("bad allocation")
/// when memory runs out; texts pooled before stay valid. The pool is never freed, so pooled texts
/// stay valid until the process ends (also during static destruction).
QMK_EXPORT const char* intern_name(const char* text);

/// An identifier: one pointer to NUL-terminated text that the name never owns.
/// Literal names keep the caller's pointer (the text must outlive every use); interned names
/// point into the process-wide pool. Equality compares pointers first, then texts.
class QMK_EXPORT name_t {
public:
    /// The empty name.
    constexpr name_t() noexcept = default;

    /// A literal name over a text that lives for the whole process. At run time null gives the
    /// empty name; in a constant expression the text must not be null (the pointer is not tested
    /// there, since some compilers cannot compare the address of an extern array with null).
    constexpr name_t(const char* text, static_name_t) noexcept : text_m(text) {
        if (!std::is_constant_evaluated() && !text) text_m = empty_name_text;
    }

    /// An interned name; null or empty text gives the empty name. May throw std::bad_alloc.
    explicit name_t(const char* text) : text_m(text && *text ? intern_name(text) : empty_name_text) {}

    /// Interns the characters of `text` up to its first NUL.
    explicit name_t(const std::string& text) : name_t(text.c_str()) {}

    constexpr const char* c_str() const noexcept { return text_m; }
    constexpr bool empty() const noexcept { return *text_m == '\0'; }
    constexpr explicit operator bool() const noexcept { return !empty(); }

    /// Hash of the text (see name_text_hash); equal names hash equally.
    constexpr std::uint64_t hash() const noexcept { return name_text_hash(text_m); }

    // The text is never null; texts that differ in their first byte are told apart here.
    friend bool operator==(const name_t& x, const name_t& y) noexcept {
        return x.text_m == y.text_m || (*x.text_m == *y.text_m && compare_name_text(x.text_m, y.text_m) == 0);
    }
    friend bool operator<(const name_t& x, const name_t& y) noexcept {
        return x.text_m != y.text_m && compare_name_text(x.text_m, y.text_m) < 0;
    }
    friend bool operator>(const name_t& x, const name_t& y) noexcept { return y < x; }
    friend bool operator<=(const name_t& x, const name_t& y) noexcept { return !(y < x); }
    friend bool operator>=(const name_t& x, const name_t& y) noexcept { return !(x < y); }

private:
    const char* text_m = empty_name_text;
};

inline std::uint64_t hash_value(const name_t& x) noexcept {
    return x.hash();
}

/// Writes the name's text.
QMK_EXPORT std::ostream& operator<<(std::ostream& out, const name_t& x);

namespace literals {
/// "text"_name: a literal name over a string literal.
constexpr name_t operator""_name(const char* text, std::size_t) noexcept {
    return name_t(text, static_name);
}
} // namespace literals

} // namespace version_1

using version_1::intern_name;
using version_1::name_hash_step;
using version_1::name_t;
using version_1::static_name;
using version_1::static_name_t;
namespace literals = version_1::literals;

} // namespace tolvu

template <> struct std::hash<tolvu::version_1::name_t> {
    std::size_t operator()(const tolvu::version_1::name_t& x) const noexcept {
        return static_cast<std::size_t>(x.hash());
    }
};
