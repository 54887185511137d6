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
//  Then any_regular_t(T), assign(T) and cast<T>() work; the model table is made per held type
//  (in each module that makes such values; the library's own types carry the library's tables).
//
// array_t is vector<any_regular_t> (its record is the library's, as named by type_record<vector<T>>).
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

#include "values/double_conversion.hpp"
#include "values/export.hpp"
#include "values/name.hpp"
#include "values/string.hpp"
#include "values/type_info.hpp"
#include "values/vector.hpp"

namespace tolvu {
namespace version_1 {

class any_regular_t;

/// The type of "no value"; all empty values are equal.
struct QMK_EXPORT empty_t {
    friend constexpr bool operator==(const empty_t&, const empty_t&) noexcept { return true; }
};

/// The array value.
using array_t = vector<any_regular_t>;

template <> struct type_record<empty_t> : library_type_record<library_type_records::empty_t> {};
template <> struct type_record<any_regular_t> : library_type_record<library_type_records::any_regular_t> {};
template <> struct type_record<array_t> : library_type_record<library_type_records::array_t> {};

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

/// The operation table of one held type; static and read-only.
struct QMK_EXPORT regular_model_t {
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
[[noreturn]] QMK_EXPORT void throw_bad_cast(const type_info_t& held, const type_info_t& requested);

/// The table that values of the held type H carry: the one made in this module, or, for the
/// types the library holds itself, the library's (see library_models).
template <typename H> struct model_of {
    static constexpr const regular_model_t& table = regular_model_instance<H>::table;
};
} // namespace implementation

/*
    The tables of the types the library holds itself, defined once in the library and exported:
    the values of every module of a process that links it carry the same table, so that a type
    test is one pointer compare wherever the value was made.
*/
namespace library_models {
extern QMK_EXPORT const regular_model_t empty_t;
extern QMK_EXPORT const regular_model_t double_;
extern QMK_EXPORT const regular_model_t bool_;
extern QMK_EXPORT const regular_model_t name_t;
extern QMK_EXPORT const regular_model_t string_t;
extern QMK_EXPORT const regular_model_t array_t;
/// dictionary_t's (its model_of is in dictionary.hpp).
extern QMK_EXPORT const regular_model_t dictionary_t;
} // namespace library_models

namespace implementation {
template <const regular_model_t& Table> struct library_model {
    static constexpr const regular_model_t& table = Table;
};
template <> struct model_of<empty_t> : library_model<library_models::empty_t> {};
template <> struct model_of<double> : library_model<library_models::double_> {};
template <> struct model_of<bool> : library_model<library_models::bool_> {};
template <> struct model_of<name_t> : library_model<library_models::name_t> {};
template <> struct model_of<string_t> : library_model<library_models::string_t> {};
template <> struct model_of<array_t> : library_model<library_models::array_t> {};
} // namespace implementation

/// A type-erased regular value. Holds exactly one value of its canonical type (see promote):
/// every number as double, every text as string_t; default is empty_t. Never allocates for itself.
/// Moves leave the source valid (an empty string, array or dictionary, or the unchanged scalar).
class QMK_EXPORT any_regular_t {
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

    /// True when the value carries this module's table of the canonical type of T (a fast,
    /// partial form of holds: the library's types have one table in every module that links the
    /// library; a value of another type made elsewhere may give false).
    template <typename T> bool holds_local() const noexcept { return has_model_of<promote_t<T>>(); }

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
        model_m = &implementation::model_of<H>::table;
    }

    template <typename H> H& get() noexcept { return *std::launder(reinterpret_cast<H*>(storage_m)); }
    template <typename H> const H& get() const noexcept {
        return *std::launder(reinterpret_cast<const H*>(storage_m));
    }

    // The table of H that this module gives its values (the library's for the library's types);
    // the same type may have other tables elsewhere.
    template <typename H> bool has_model_of() const noexcept {
        return model_m == &implementation::model_of<H>::table;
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
        d->model_m = &model_of<T>::table;
        return d;
    }
    static any_regular_t* move_clone(any_regular_t& x, any_regular_t* d) noexcept {
        if (!d) return nullptr;
        ::new (static_cast<void*>(d->storage_m)) T(std::move(x.get<T>()));
        d->model_m = &model_of<T>::table;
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

} // namespace version_1

using version_1::any_regular_t;
using version_1::array_t;
using version_1::empty_t;
using version_1::promote;
using version_1::promote_t;
using version_1::regular_model_t;

} // namespace tolvu
