#pragma once

// any_regular_t: the type-erased regular value (16 bytes: model table pointer + 8 bytes storage).
//
// Registering a new held type T:
//  1. T fits the storage: sizeof(T) <= 8, alignof(T) <= 8; it is copy constructible, nothrow move
//     constructible and equality comparable (operator==). A move must leave a valid value.
//  2. Type record: specialise tolvu::version_1::type_record<T>, normally as
//         template <> struct type_record<T> : named_type_record<my_name_text> {};
//     (with `inline constexpr char my_name_text[] = "t:version_1:tolvu";`, parameter types after
//     the name). Without one, T is identified by the platform (typeid(T*)).
//  3. Canonical storage (only when other types must be held as T): specialise
//     tolvu::version_1::promote<U> { using type = T; } for each such U. By default a type is held
//     as itself; arithmetic types are held as double, text types as string_t.
//  Then any_regular_t(T), assign(T) and cast<T>() work; the model table is made per held type.
//
// array_t is vector<any_regular_t> (its record comes from type_record<vector<T>>).
// dictionary.hpp defines closed_hash_map and dictionary_t and specialises
// type_record<closed_hash_map<K, V>> as named_type_record<type_names::closed_hash_map, K, V>.

#include <atomic>
#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "values/name.hpp"
#include "values/type_info.hpp"
#include "values/vector.hpp"

namespace tolvu {
namespace version_1 {

class any_regular_t;

/// The type of "no value"; all empty values are equal.
struct empty_t {
    friend constexpr bool operator==(const empty_t&, const empty_t&) noexcept { return true; }
};

/// The array value.
using array_t = vector<any_regular_t>;

template <> struct type_record<empty_t> : named_type_record<type_names::empty_t> {};
template <> struct type_record<any_regular_t> : named_type_record<type_names::any_regular_t> {};

/// The canonical held type of values given as T (after decay).
template <typename T, typename = void> struct promote { using type = T; };
template <typename T>
struct promote<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    using type = double;
};
template <> struct promote<const char*> { using type = string_t; };
template <> struct promote<char*> { using type = string_t; };
template <> struct promote<std::string> { using type = string_t; };
template <> struct promote<std::string_view> { using type = string_t; };
template <typename T> using promote_t = typename promote<std::decay_t<T>>::type;

// Range-checked double conversions, free of undefined behaviour for every input.

/// Truncated toward zero; outside the 32-bit range or NaN gives -2147483648.
constexpr std::int32_t double_to_int32(double d) noexcept {
    return d > -2147483649.0 && d < 2147483648.0 ? static_cast<std::int32_t>(d)
                                                 : std::numeric_limits<std::int32_t>::min();
}
/// Truncated toward zero; outside the 64-bit range or NaN gives -2^63.
constexpr std::int64_t double_to_int64(double d) noexcept {
    return d >= -9223372036854775808.0 && d < 9223372036854775808.0
               ? static_cast<std::int64_t>(d)
               : std::numeric_limits<std::int64_t>::min();
}
/// Low 32 bits of the 64-bit truncation (-1.0 gives 4294967295); outside the 64-bit range or NaN gives 0.
constexpr std::uint32_t double_to_uint32(double d) noexcept {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(double_to_int64(d)));
}
/// Low 16 bits of the 64-bit truncation (65537.0 gives 1); outside the 64-bit range or NaN gives 0.
constexpr std::uint16_t double_to_uint16(double d) noexcept {
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(double_to_int64(d)));
}
/// Truncated in [0, 2^64); in [-2^63, 0) the 64-bit truncation taken modulo 2^64; otherwise 0.
constexpr std::uint64_t double_to_uint64(double d) noexcept {
    if (d >= 0.0 && d < 18446744073709551616.0) return static_cast<std::uint64_t>(d);
    return static_cast<std::uint64_t>(double_to_int64(d));
}
/// Nearest float; beyond the float range it saturates to the largest float until the halfway
/// point to 2^128, then to infinity (IEEE round to nearest). NaN stays NaN.
inline float double_to_float(double d) noexcept {
    const double magnitude = std::fabs(d);
    if (!(magnitude > static_cast<double>(FLT_MAX))) return static_cast<float>(d);
    const float r = magnitude < 0x1.ffffffp127 ? FLT_MAX : std::numeric_limits<float>::infinity();
    return std::signbit(d) ? -r : r;
}

/// A double converted to the arithmetic type T by the rules above. Signed 32-bit types and long
/// (of any width) follow the 32-bit signed rule, unsigned 32-bit types and unsigned long the
/// 32-bit unsigned rule, 16- and 8-bit types take the low bits of the 64-bit truncation.
template <typename T>
requires std::is_arithmetic_v<T> &&(!std::is_same_v<T, bool>)constexpr T convert_double(double d) noexcept {
    if constexpr (std::is_same_v<T, float>) {
        return double_to_float(d);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, long>) {
        return static_cast<long>(double_to_int32(d));
    } else if constexpr (std::is_same_v<T, unsigned long>) {
        return static_cast<unsigned long>(double_to_uint32(d));
    } else if constexpr (sizeof(T) == 8) {
        if constexpr (std::is_signed_v<T>)
            return static_cast<T>(double_to_int64(d));
        else
            return static_cast<T>(double_to_uint64(d));
    } else if constexpr (sizeof(T) == 4) {
        if constexpr (std::is_signed_v<T>)
            return static_cast<T>(double_to_int32(d));
        else
            return static_cast<T>(double_to_uint32(d));
    } else {
        // Conversions to narrower types are modular since C++20.
        return static_cast<T>(static_cast<std::uint64_t>(double_to_int64(d)));
    }
}

/// The operation table of one held type; static and read-only.
struct regular_model_t {
    /// Always 1.
    std::uint64_t format;
    /// Destroys the held value in place.
    void (*destruct)(any_regular_t& value) noexcept;
    /// The held type's identity.
    type_info_t (*type_info)(const any_regular_t& value) noexcept;
    /// Copy-constructs the value into the raw destination (model and storage); null gives null.
    any_regular_t* (*clone)(const any_regular_t& value, any_regular_t* destination);
    /// As clone, but moves (strings, arrays, dictionaries are left empty).
    any_regular_t* (*move_clone)(any_regular_t& value, any_regular_t* destination) noexcept;
    /// Replaces the held value with a copy of other's (same type).
    void (*assign)(any_regular_t& value, const any_regular_t& other);
    /// Value equality with other (same type).
    bool (*equals)(const any_regular_t& value, const any_regular_t& other);
    /// Swaps the two held values (same type).
    void (*exchange)(any_regular_t& value, any_regular_t& other) noexcept;
};

namespace implementation {
template <typename T> struct regular_model_instance;
[[noreturn]] void throw_bad_cast(const type_info_t& held, const type_info_t& requested);
} // namespace implementation

/// A type-erased regular value. Holds exactly one value of its canonical type (see promote):
/// every number as double, every text as string_t; default is empty_t. Never allocates for itself.
/// Moves leave the source valid (an empty string, array or dictionary, or the unchanged scalar).
class any_regular_t {
public:
    /// Holds empty_t.
    any_regular_t() noexcept;

    /// Holds x converted to its canonical type (an rvalue std::string is left empty).
    /// May throw std::bad_alloc for texts.
    template <typename T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, any_regular_t>) explicit any_regular_t(T&& x) {
        if constexpr (std::is_same_v<T, std::string>) {
            construct<string_t>(x);
            x.clear(); // an rvalue std::string is left empty, as if moved from
        } else {
            construct<promote_t<T>>(std::forward<T>(x));
        }
    }

    /// Copies through the source's model. May throw std::bad_alloc.
    any_regular_t(const any_regular_t& x) { x.model_m->clone(x, this); }
    any_regular_t(any_regular_t&& x) noexcept { x.model_m->move_clone(x, this); }

    /// Takes x by value, so a failing copy leaves this value unchanged.
    any_regular_t& operator=(any_regular_t x) noexcept {
        model_m->destruct(*this);
        x.model_m->move_clone(x, this);
        return *this;
    }

    ~any_regular_t() { model_m->destruct(*this); }

    /// Replaces the held value with x converted to its canonical type. The new value is built
    /// before the old one is destroyed, so a failure leaves this value unchanged.
    template <typename T> any_regular_t& assign(T&& x) {
        if constexpr (std::is_same_v<std::remove_cvref_t<T>, any_regular_t>) {
            return *this = std::forward<T>(x);
        } else {
            using held = promote_t<T>;
            held tmp(make_held(std::forward<T>(x)));
            model_m->destruct(*this);
            construct<held>(std::move(tmp));
            return *this;
        }
    }

    /// Same held types: the model's exchange; otherwise the two values trade places by moves.
    void swap(any_regular_t& x) noexcept;
    friend void swap(any_regular_t& x, any_regular_t& y) noexcept { x.swap(y); }

    type_info_t type_info() const noexcept { return model_m->type_info(*this); }

    /// True when the held type is the canonical type of T.
    template <typename T> bool holds() const noexcept {
        using held = promote_t<T>;
        return has_model_of<held>() || type_info() == tolvu::version_1::type_info<held>();
    }

    /// The held value as T. Arithmetic T requires a held double and returns it converted
    /// (convert_double); std::string requires a string_t and returns a copy of its characters;
    /// any other T must be the held type and is returned by reference.
    /// Throws bad_cast("bad_cast: <held> -> <canonical type of T>") otherwise; the value is unchanged.
    template <typename T> decltype(auto) cast() const {
        using held = promote_t<T>;
        const held& h = get_checked<held>();
        if constexpr (std::is_same_v<T, held>) {
            return h;
        } else if constexpr (std::is_arithmetic_v<T>) {
            return convert_double<T>(h);
        } else {
            static_assert(std::is_same_v<T, std::string>, "cast to a type that is never held");
            return h.str();
        }
    }
    template <typename T> decltype(auto) cast() {
        using held = promote_t<T>;
        if constexpr (std::is_same_v<T, held>) {
            held& h = const_cast<held&>(get_checked<held>());
            return h;
        } else {
            return std::as_const(*this).template cast<T>();
        }
    }

    /// Non-throwing form: stores the value (converted as above) into out and returns true, or
    /// returns false and leaves out untouched when the held type differs.
    template <typename T> bool cast(T& out) const {
        using held = promote_t<T>;
        if (!holds<held>()) return false;
        out = cast<T>();
        return true;
    }

    /// Same type identity and equal values (NaN equals nothing, 0 equals -0).
    friend bool operator==(const any_regular_t& x, const any_regular_t& y) {
        return (x.model_m == y.model_m || x.type_info() == y.type_info()) && x.model_m->equals(x, y);
    }

private:
    template <typename T> friend struct implementation::regular_model_instance;

    // The canonical value of x; an rvalue std::string is left empty.
    template <typename U> static promote_t<U> make_held(U&& x) {
        using held = promote_t<U>;
        if constexpr (std::is_same_v<U, std::string>) {
            held result(x);
            x.clear();
            return result;
        } else {
            return held(std::forward<U>(x));
        }
    }

    template <typename H, typename U> void construct(U&& x) {
        static_assert(sizeof(H) <= sizeof(storage_m) && alignof(H) <= alignof(std::max_align_t) &&
                          alignof(H) <= 8,
                      "a held type must fit eight bytes");
        static_assert(std::is_nothrow_move_constructible_v<H>, "a held type must move without throwing");
        static_assert(std::is_copy_constructible_v<H> && std::equality_comparable<H>,
                      "a held type must be regular");
        ::new (static_cast<void*>(storage_m)) H(std::forward<U>(x));
        model_m = &implementation::regular_model_instance<H>::table;
    }

    template <typename H> H& get() noexcept { return *std::launder(reinterpret_cast<H*>(storage_m)); }
    template <typename H> const H& get() const noexcept {
        return *std::launder(reinterpret_cast<const H*>(storage_m));
    }

    // The table of H made in this module; the same type may have other tables elsewhere.
    template <typename H> bool has_model_of() const noexcept {
        return model_m == &implementation::regular_model_instance<H>::table;
    }

    template <typename H> const H& get_checked() const {
        if (has_model_of<H>()) return get<H>();
        const type_info_t requested = tolvu::version_1::type_info<H>();
        const type_info_t held = type_info();
        if (!(held == requested)) implementation::throw_bad_cast(held, requested);
        return get<H>();
    }

    const regular_model_t* model_m;
    alignas(8) unsigned char storage_m[8];
};

static_assert(sizeof(any_regular_t) == 16);

namespace implementation {

template <typename T> struct regular_model_instance {
    static void destruct(any_regular_t& x) noexcept { std::destroy_at(&x.get<T>()); }
    static type_info_t type_info(const any_regular_t&) noexcept { return tolvu::version_1::type_info<T>(); }
    static any_regular_t* clone(const any_regular_t& x, any_regular_t* d) {
        if (!d) return nullptr;
        ::new (static_cast<void*>(d->storage_m)) T(x.get<T>());
        d->model_m = &table;
        return d;
    }
    static any_regular_t* move_clone(any_regular_t& x, any_regular_t* d) noexcept {
        if (!d) return nullptr;
        ::new (static_cast<void*>(d->storage_m)) T(std::move(x.get<T>()));
        d->model_m = &table;
        return d;
    }
    static void assign(any_regular_t& x, const any_regular_t& y) { x.get<T>() = y.get<T>(); }
    static bool equals(const any_regular_t& x, const any_regular_t& y) {
        return static_cast<bool>(x.get<T>() == y.get<T>());
    }
    static void exchange(any_regular_t& x, any_regular_t& y) noexcept {
        using std::swap;
        swap(x.get<T>(), y.get<T>());
    }

    static constexpr regular_model_t table{1,           &destruct, &type_info, &clone,
                                           &move_clone, &assign,   &equals,    &exchange};
};

} // namespace implementation

inline any_regular_t::any_regular_t() noexcept {
    construct<empty_t>(empty_t());
}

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

using version_1::any_regular_t;
using version_1::array_t;
using version_1::convert_double;
using version_1::copy_on_write;
using version_1::double_to_float;
using version_1::double_to_int32;
using version_1::double_to_int64;
using version_1::double_to_uint16;
using version_1::double_to_uint32;
using version_1::double_to_uint64;
using version_1::empty_t;
using version_1::promote;
using version_1::promote_t;
using version_1::regular_model_t;

} // namespace tolvu
