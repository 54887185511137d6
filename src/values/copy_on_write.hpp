#pragma once

// copy_on_write<T>: a shared, reference-counted holder of a value that is copied on write.

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

#include "values/allocator.hpp"
#include "values/type_info.hpp"

namespace tolvu {
namespace version_1 {

/// A shared, reference-counted value that is copied when written while shared. One pointer to
/// a node {atomic count, allocator record, value}; null holds no value.
template <typename T> class copy_on_write {
public:
    using value_type = T;

    /// No value.
    copy_on_write() noexcept = default;
    /// A new node (through the default allocator) holding a copy of x. Throws std::bad_alloc.
    explicit copy_on_write(const T& x) : node_m(make_node(x)) {}
    explicit copy_on_write(T&& x) : node_m(make_node(std::move(x))) {}

    copy_on_write(const copy_on_write& x) noexcept : node_m(x.node_m) {
        if (node_m) node_m->count.fetch_add(1, std::memory_order_relaxed);
    }
    copy_on_write(copy_on_write&& x) noexcept : node_m(std::exchange(x.node_m, nullptr)) {}
    ~copy_on_write() { release(node_m); }

    copy_on_write& operator=(copy_on_write x) noexcept {
        swap(x);
        return *this;
    }
    /// Replaces the value: in place when this holder is the only owner, else in a new node.
    copy_on_write& operator=(T x) {
        if (unique())
            node_m->value = std::move(x);
        else
            copy_on_write(std::move(x)).swap(*this);
        return *this;
    }

    /// The value; a default-constructed T when there is no node.
    const T& read() const noexcept { return node_m ? node_m->value : default_value(); }
    const T& operator*() const noexcept { return read(); }
    const T* operator->() const noexcept { return &read(); }

    /// The value for writing: a shared node (or no node) is first replaced by an own copy.
    T& write() {
        if (!unique()) copy_on_write(read()).swap(*this);
        return node_m->value;
    }

    explicit operator bool() const noexcept { return node_m != nullptr; }
    bool unique() const noexcept { return node_m && node_m->count.load(std::memory_order_acquire) == 1; }
    /// Owners of the node (0 without one).
    std::uint64_t use_count() const noexcept {
        return node_m ? node_m->count.load(std::memory_order_acquire) : 0;
    }
    /// Whether both share one node.
    bool identity(const copy_on_write& x) const noexcept { return node_m == x.node_m; }

    void swap(copy_on_write& x) noexcept { std::swap(node_m, x.node_m); }
    friend void swap(copy_on_write& x, copy_on_write& y) noexcept { x.swap(y); }

    /// The same node, or both nodes present with equal values.
    friend bool operator==(const copy_on_write& x, const copy_on_write& y) {
        return x.node_m == y.node_m || (x.node_m && y.node_m && x.node_m->value == y.node_m->value);
    }

private:
    struct node_t {
        std::atomic<std::uint64_t> count;
        const allocator_record_t* allocator;
        T value;
    };

    template <typename U> static node_t* make_node(U&& x) {
        const allocator_record_t* r = &default_allocator_record;
        void* p = r->allocate(sizeof(node_t));
        if (!p) throw_bad_allocation();
        try {
            return ::new (p) node_t{{1}, r, T(std::forward<U>(x))};
        } catch (...) {
            r->deallocate(p);
            throw;
        }
    }

    static void release(node_t* n) noexcept {
        if (!n || n->count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        const allocator_record_t* r = n->allocator;
        n->~node_t();
        r->deallocate(n);
    }

    static const T& default_value() noexcept {
        static const T value{};
        return value;
    }

    node_t* node_m = nullptr;
};

template <typename T>
struct type_record<copy_on_write<T>> : named_type_record<type_names::copy_on_write, T> {};

} // namespace version_1

using version_1::copy_on_write;

} // namespace tolvu
