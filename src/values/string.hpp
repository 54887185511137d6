#pragma once

// string_t: the 8-bit string of scripts and sheets, one pointer to a block over vector<char>.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include "values/vector.hpp"

#include "values/export.hpp"

namespace tolvu {
namespace version_1 {

/// A NUL-terminated string over a `vector<C>` whose size counts the terminating NUL; the empty
/// string has no block. size() is the character count (vector size - 1, or 0).
template <typename C> class basic_string_t {
public:
    using value_type = C;
    using size_type = std::size_t;
    using iterator = C*;
    using const_iterator = const C*;
    using storage_type = vector<C>;

    basic_string_t() noexcept = default;
    /// Null or empty text gives the empty string.
    basic_string_t(const C* text) : basic_string_t(text, text ? length_of(text) : 0) {}
    /// Exactly n characters (they may include NULs); capacity n + 1.
    basic_string_t(const C* text, size_type n) {
        if (n == 0) return;
        storage_m.reserve(n + 1);
        storage_m.append(text, text + n);
        storage_m.push_back(C());
    }
    template <std::input_iterator I> basic_string_t(I first, I last) {
        if constexpr (std::forward_iterator<I>) reserve(static_cast<size_type>(std::distance(first, last)));
        append(first, last);
    }
    basic_string_t(const std::string& text) requires std::same_as<C, char>
        : basic_string_t(text.data(), text.size()) {}
    explicit basic_string_t(std::string_view text) requires std::same_as<C, char>
        : basic_string_t(text.data(), text.size()) {}

    /// The characters, NUL-terminated; a static empty text for the empty string.
    const C* c_str() const noexcept { return storage_m.empty() ? empty_text : storage_m.begin(); }
    const C* data() const noexcept { return c_str(); }

    size_type size() const noexcept { return storage_m.empty() ? 0 : storage_m.size() - 1; }
    size_type length() const noexcept { return size(); }
    bool empty() const noexcept { return storage_m.empty(); }
    /// Characters that fit without reallocating.
    size_type capacity() const noexcept { return storage_m.capacity() ? storage_m.capacity() - 1 : 0; }
    /// The underlying vector, terminating NUL included.
    const storage_type& storage() const noexcept { return storage_m; }

    iterator begin() noexcept { return storage_m.begin(); }
    const_iterator begin() const noexcept { return storage_m.begin(); }
    iterator end() noexcept { return storage_m.empty() ? storage_m.end() : storage_m.end() - 1; }
    const_iterator end() const noexcept { return storage_m.empty() ? storage_m.end() : storage_m.end() - 1; }

    C& operator[](size_type i) noexcept { return storage_m[i]; }
    const C& operator[](size_type i) const noexcept { return storage_m[i]; }

    /// Room for n characters and the NUL.
    void reserve(size_type n) {
        if (n) storage_m.reserve(n + 1);
    }

    void push_back(C c) {
        if (!storage_m.empty()) storage_m.pop_back();
        storage_m.push_back(c);
        storage_m.push_back(C());
    }

    basic_string_t& append(const C* text, size_type n) {
        if (n == 0) return *this;
        if (!storage_m.empty()) storage_m.pop_back();
        storage_m.append(text, text + n);
        storage_m.push_back(C());
        return *this;
    }
    basic_string_t& append(const C* text) { return append(text, text ? length_of(text) : 0); }
    basic_string_t& append(const basic_string_t& x) {
        if (&x == this) return append(basic_string_t(x));
        return append(x.data(), x.size());
    }
    /// The range must not refer into this string.
    template <std::input_iterator I> basic_string_t& append(I first, I last) {
        if (first == last) return *this;
        if (!storage_m.empty()) storage_m.pop_back();
        storage_m.append(first, last);
        storage_m.push_back(C());
        return *this;
    }

    /// Inserts [first, last) before position; the range must not refer into this string.
    template <std::input_iterator I> iterator insert(const_iterator position, I first, I last) {
        const size_type index = static_cast<size_type>(position - begin());
        if (first == last) return begin() + index;
        if (storage_m.empty()) {
            append(first, last);
            return begin();
        }
        return storage_m.insert(storage_m.begin() + index, first, last);
    }

    basic_string_t& assign(const C* text, size_type n) {
        basic_string_t tmp(text, n);
        swap(tmp);
        return *this;
    }
    template <std::input_iterator I> basic_string_t& assign(I first, I last) {
        basic_string_t tmp(first, last);
        swap(tmp);
        return *this;
    }

    basic_string_t& operator+=(C c) {
        push_back(c);
        return *this;
    }
    basic_string_t& operator+=(const C* text) { return append(text); }
    basic_string_t& operator+=(const basic_string_t& x) { return append(x); }

    /// Keeps the block; the string becomes empty.
    void clear() noexcept { storage_m.clear(); }

    /// n characters; new ones are NUL.
    void resize(size_type n) {
        if (n == 0) {
            clear();
            return;
        }
        if (!storage_m.empty()) storage_m.pop_back();
        storage_m.resize(n);
        storage_m.push_back(C());
    }

    void swap(basic_string_t& x) noexcept { storage_m.swap(x.storage_m); }
    friend void swap(basic_string_t& x, basic_string_t& y) noexcept { x.swap(y); }

    /// The characters before the string's own NUL (embedded NULs included).
    std::string str() const requires std::same_as<C, char> { return std::string(data(), size()); }
    operator std::string() const requires std::same_as<C, char> { return str(); }
    std::string_view view() const noexcept requires std::same_as<C, char> {
        return std::string_view(data(), size());
    }

    /// Equal vector sizes and equal bytes.
    friend bool operator==(const basic_string_t& x, const basic_string_t& y) noexcept {
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
    }
    /// Lexicographic by unsigned code unit.
    friend bool operator<(const basic_string_t& x, const basic_string_t& y) noexcept {
        using U = std::make_unsigned_t<C>;
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                            [](C a, C b) { return static_cast<U>(a) < static_cast<U>(b); });
    }
    friend bool operator>(const basic_string_t& x, const basic_string_t& y) noexcept { return y < x; }
    friend bool operator<=(const basic_string_t& x, const basic_string_t& y) noexcept { return !(y < x); }
    friend bool operator>=(const basic_string_t& x, const basic_string_t& y) noexcept { return !(x < y); }

private:
    static constexpr C empty_text[1] = {C()};

    static size_type length_of(const C* text) noexcept {
        size_type n = 0;
        while (text[n] != C()) ++n;
        return n;
    }

    storage_type storage_m;
};

/// The string value of scripts and sheets.
using string_t = basic_string_t<char>;
/// A 16-bit string of code units; the library carries it, nothing in the core uses it.
using string16_t = basic_string_t<std::uint16_t>;

/// Writes the characters (embedded NULs included).
QMK_EXPORT std::ostream& operator<<(std::ostream& out, const string_t& x);

} // namespace version_1

using version_1::basic_string_t;
using version_1::string16_t;
using version_1::string_t;

} // namespace tolvu
