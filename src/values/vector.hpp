#pragma once

// vector: the one-pointer growable array of the value model, over a captured allocator.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "values/allocator.hpp"

namespace tolvu {
namespace version_1 {

/// A growable array that occupies one pointer: null when empty with the default allocator,
/// otherwise a block {allocator record, end, end of storage, elements (16-byte aligned)}.
/// Growth: an insertion that does not fit reserves max(2 * size, size + k). Copies are tight.
/// Allocation failure throws std::bad_alloc ("bad allocation") and leaves the vector unchanged.
/// Elements must be nothrow-movable for the strong guarantee of insert and erase.
template <typename T, typename A = capture_allocator<T>> class vector {
    static_assert(std::is_same_v<A, capture_allocator<T>>, "vector works with capture_allocator only");
    static_assert(alignof(T) <= 16, "elements are placed at a 16-byte boundary");

public:
    using value_type = T;
    using allocator_type = A;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    vector() noexcept = default;

    /// An empty vector that records `a`; a non-default record needs a (one-slot) block for that.
    explicit vector(const allocator_type& a) : header_m(storage_allocate(0, a.record())) {}

    /// n value-initialised elements.
    explicit vector(size_type n, const allocator_type& a = allocator_type())
        : header_m(build(n, a.record(), [n](T* p) { return std::uninitialized_value_construct_n(p, n); })) {}

    vector(size_type n, const T& x, const allocator_type& a = allocator_type())
        : header_m(build(n, a.record(), [n, &x](T* p) { return std::uninitialized_fill_n(p, n, x); })) {}

    template <std::input_iterator I> vector(I first, I last, const allocator_type& a = allocator_type()) {
        if constexpr (std::forward_iterator<I>) {
            header_m = build(count_of(first, last), a.record(),
                             [&](T* p) { return std::uninitialized_copy(first, last, p); });
        } else {
            vector tmp(a);
            for (; first != last; ++first) tmp.emplace_back(*first);
            swap(tmp);
        }
    }

    vector(std::initializer_list<T> init, const allocator_type& a = allocator_type())
        : vector(init.begin(), init.end(), a) {}

    /// Tight copy (capacity = size) through the source's allocator.
    vector(const vector& x)
        : header_m(build(x.size(), x.record(),
                         [&x](T* p) { return std::uninitialized_copy(x.begin(), x.end(), p); })) {}

    vector(vector&& x) noexcept : header_m(std::exchange(x.header_m, nullptr)) {}

    ~vector() { storage_free(header_m); }

    vector& operator=(const vector& x) {
        vector tmp(x);
        swap(tmp);
        return *this;
    }
    vector& operator=(vector&& x) noexcept {
        vector tmp(std::move(x));
        swap(tmp);
        return *this;
    }
    vector& operator=(std::initializer_list<T> init) {
        vector tmp(init, get_allocator());
        swap(tmp);
        return *this;
    }

    allocator_type get_allocator() const noexcept { return allocator_type(record()); }

    iterator begin() noexcept { return header_m ? elements_of(header_m) : nullptr; }
    const_iterator begin() const noexcept { return header_m ? elements_of(header_m) : nullptr; }
    iterator end() noexcept { return header_m ? header_m->end : nullptr; }
    const_iterator end() const noexcept { return header_m ? header_m->end : nullptr; }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

    size_type size() const noexcept { return header_m ? static_cast<size_type>(header_m->end - begin()) : 0; }
    size_type capacity() const noexcept {
        return header_m ? static_cast<size_type>(header_m->end_of_storage - begin()) : 0;
    }
    bool empty() const noexcept { return size() == 0; }
    static constexpr size_type max_size() noexcept {
        return (size_type(-1) - element_offset) / sizeof(T) / 2;
    }

    T* data() noexcept { return begin(); }
    const T* data() const noexcept { return begin(); }

    /// The end of the elements that start at `elements`, the non-null data() of a live vector, read
    /// from their block without the vector object (for a caller that knows where they lie).
    static const T* end_of_elements(const T* elements) noexcept {
        const unsigned char* block = reinterpret_cast<const unsigned char*>(elements) - element_offset;
        return reinterpret_cast<const header_t*>(block)->end;
    }

    T& operator[](size_type i) noexcept { return begin()[i]; }
    const T& operator[](size_type i) const noexcept { return begin()[i]; }
    /// Throws std::out_of_range for i >= size().
    T& at(size_type i) {
        check_index(i);
        return begin()[i];
    }
    const T& at(size_type i) const {
        check_index(i);
        return begin()[i];
    }
    T& front() noexcept { return *begin(); }
    const T& front() const noexcept { return *begin(); }
    T& back() noexcept { return end()[-1]; }
    const T& back() const noexcept { return end()[-1]; }

    /// When capacity() < n: moves the elements into a block of capacity exactly n (same allocator).
    void reserve(size_type n) {
        if (capacity() >= n) return;
        header_t* fresh = storage_allocate(n, record());
        if (header_m) {
            try {
                if constexpr (std::is_nothrow_move_constructible_v<T> || !std::is_copy_constructible_v<T>)
                    fresh->end = std::uninitialized_move(begin(), end(), elements_of(fresh));
                else
                    fresh->end = std::uninitialized_copy(begin(), end(), elements_of(fresh));
            } catch (...) {
                storage_free(fresh);
                throw;
            }
        }
        storage_free(std::exchange(header_m, fresh));
    }

    /// Destroys every element; the block is kept.
    void clear() noexcept {
        if (!header_m) return;
        std::destroy(begin(), end());
        header_m->end = begin();
    }

    void push_back(const T& x) { emplace_back(x); }
    void push_back(T&& x) { emplace_back(std::move(x)); }

    template <typename... Args> T& emplace_back(Args&&... args) {
        if (size() == capacity()) {
            T tmp(std::forward<Args>(args)...); // the arguments may refer into this vector
            grow_for(1);
            ::new (static_cast<void*>(end())) T(std::move(tmp));
        } else {
            ::new (static_cast<void*>(end())) T(std::forward<Args>(args)...);
        }
        return *header_m->end++;
    }

    void pop_back() noexcept {
        --header_m->end;
        std::destroy_at(header_m->end);
    }

    template <typename... Args> iterator emplace(const_iterator position, Args&&... args) {
        const size_type index = index_of(position);
        T tmp(std::forward<Args>(args)...);
        grow_for(1);
        ::new (static_cast<void*>(end())) T(std::move(tmp));
        ++header_m->end;
        std::rotate(begin() + index, end() - 1, end());
        return begin() + index;
    }
    iterator insert(const_iterator position, const T& x) { return emplace(position, x); }
    iterator insert(const_iterator position, T&& x) { return emplace(position, std::move(x)); }

    iterator insert(const_iterator position, size_type n, const T& x) {
        const size_type index = index_of(position);
        if (n == 0) return begin() + index;
        T tmp(x);
        grow_for(n);
        T* old_end = end();
        header_m->end = std::uninitialized_fill_n(old_end, n, tmp);
        std::rotate(begin() + index, old_end, end());
        return begin() + index;
    }

    /// Inserts [first, last) before position; the range must not refer into this vector.
    template <std::input_iterator I> iterator insert(const_iterator position, I first, I last) {
        const size_type index = index_of(position);
        const size_type old_size = size();
        if constexpr (std::forward_iterator<I>) {
            const size_type n = count_of(first, last);
            if (n == 0) return begin() + index;
            grow_for(n);
            header_m->end = std::uninitialized_copy(first, last, end());
        } else {
            for (; first != last; ++first) emplace_back(*first);
        }
        std::rotate(begin() + index, begin() + old_size, end());
        return begin() + index;
    }
    iterator insert(const_iterator position, std::initializer_list<T> init) {
        return insert(position, init.begin(), init.end());
    }

    /// Appends [first, last) at the end.
    template <std::input_iterator I> void append(I first, I last) { insert(end(), first, last); }

    /// Moves the elements of `from` from index `first` on to the end of this vector (growth rule)
    /// by copying their bytes, and drops them from `from` without destroying them: the same as
    /// moving them and destroying the sources, for element objects that may be moved in memory
    /// that way, which the caller vouches for. `from` must be another vector. On failure to
    /// allocate neither vector changes.
    void append_relocated(vector& from, size_type first) {
        T* const tail = from.begin() + first;
        const size_type n = from.size() - first;
        if (n == 0) return;
        grow_for(n);
        std::memcpy(static_cast<void*>(end()), static_cast<const void*>(tail), n * sizeof(T));
        header_m->end += n;
        from.header_m->end = tail;
    }

    iterator erase(const_iterator position) { return erase(position, position + 1); }
    /// Moves the tail down onto first and destroys the surplus; capacity is unchanged.
    iterator erase(const_iterator first, const_iterator last) {
        T* f = begin() + index_of(first);
        T* l = begin() + index_of(last);
        if (f == l) return f;
        T* new_end = std::move(l, end(), f);
        std::destroy(new_end, end());
        header_m->end = new_end;
        return f;
    }

    /// Grows with value-initialised elements (growth rule) or drops the elements from n on.
    void resize(size_type n) {
        const size_type s = size();
        if (n > s) {
            grow_for(n - s);
            std::uninitialized_value_construct(end(), begin() + n);
            header_m->end = begin() + n;
        } else {
            erase(begin() + n, end());
        }
    }
    void resize(size_type n, const T& x) {
        const size_type s = size();
        if (n > s)
            insert(end(), n - s, x);
        else
            erase(begin() + n, end());
    }

    void swap(vector& x) noexcept { std::swap(header_m, x.header_m); }
    friend void swap(vector& x, vector& y) noexcept { x.swap(y); }

    friend bool operator==(const vector& x, const vector& y) {
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
    }
    friend bool operator<(const vector& x, const vector& y) {
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
    }

private:
    struct header_t {
        const allocator_record_t* allocator;
        T* end;
        T* end_of_storage;
    };

    static constexpr std::size_t element_offset = (sizeof(header_t) + 15) / 16 * 16;

    static T* elements_of(header_t* h) noexcept {
        return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(h) + element_offset);
    }

    const allocator_record_t* record() const noexcept {
        return header_m ? header_m->allocator : &default_allocator_record;
    }

    // A block of capacity n through r; no block for 0 with the default record.
    static header_t* storage_allocate(size_type n, const allocator_record_t* r) {
        if (n == 0) {
            if (r == &default_allocator_record) return nullptr;
            n = 1;
        }
        if (n > max_size()) throw_bad_allocation();
        void* p = r->allocate(element_offset + n * sizeof(T));
        if (!p) throw_bad_allocation();
        header_t* h = ::new (p) header_t{r, nullptr, nullptr};
        h->end = elements_of(h);
        h->end_of_storage = h->end + n;
        return h;
    }

    // A block of capacity n whose elements fill constructs; nothing is kept when fill throws.
    template <typename F> static header_t* build(size_type n, const allocator_record_t* r, F fill) {
        header_t* h = storage_allocate(n, r);
        if (!h || n == 0) return h;
        try {
            h->end = fill(elements_of(h));
        } catch (...) {
            storage_free(h);
            throw;
        }
        return h;
    }

    static void storage_free(header_t* h) noexcept {
        if (!h) return;
        std::destroy(elements_of(h), h->end);
        const allocator_record_t* r = h->allocator;
        h->~header_t();
        r->deallocate(h);
    }

    void grow_for(size_type k) {
        const size_type s = size();
        if (capacity() - s >= k) return;
        if (k > max_size() - s) throw_bad_allocation();
        reserve(std::max(2 * s, s + k));
    }

    size_type index_of(const_iterator p) const noexcept { return static_cast<size_type>(p - begin()); }

    template <typename I> static size_type count_of(I first, I last) {
        return static_cast<size_type>(std::distance(first, last));
    }

    void check_index(size_type i) const {
        if (i >= size()) throw std::out_of_range("vector: index out of range");
    }

    header_t* header_m = nullptr;
};

} // namespace version_1

using version_1::vector;

} // namespace tolvu
