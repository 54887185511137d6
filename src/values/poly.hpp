#pragma once

// poly<W>: a regular (copyable, movable, destructible) holder of one object of any type that offers
// the operations of the wrapper class W (view, controller, placeable, ...).
//
// A holder is exactly one instance object: an operation table and one storage word. Its address is
// the address of its instance object and of its interface object. A plain pointer is stored in the
// word itself (local state); every other held type lives in a heap copy that the word owns (remote
// state). A holder never owns what a held pointer or reference wrapper designates.
//
// The instance class of a held type T is built in five layers:
//   poly_copyable_interface -> interface class -> poly_state_local/remote<T, I>
//     -> interface instance (forwards the interface's operations) -> implementation::poly_instance.

#include "values/type_info.hpp"

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <boost/ref.hpp>

namespace tolvu {

/**************************************************************************************************/

// The operations of every holder, whatever its interface.
struct poly_copyable_interface {
    // Builds a copy of this instance in `storage` (two words) and returns its interface object.
    // Remote state: allocates and copy-constructs the held value; may throw, leaving no object.
    virtual poly_copyable_interface* clone(void* storage) const = 0;
    // Builds in `storage` an instance that takes over this one's value. Remote state: the heap copy
    // changes hands and this instance is left empty (it may only be destroyed, copied or assigned).
    virtual poly_copyable_interface* move_clone(void* storage) noexcept = 0;
    // Address of the held value; null for an emptied remote instance.
    virtual void* cast() noexcept = 0;
    virtual const void* cast() const noexcept = 0;
    // Platform identity of the held type (the pointer type for local state).
    virtual const std::type_info& type_info() const noexcept = 0;
    // Both require that the two instances hold the same type; neither checks it.
    virtual void assign(const poly_copyable_interface& x) = 0;
    virtual void exchange(poly_copyable_interface& x) noexcept = 0;
    virtual ~poly_copyable_interface() = default;

    poly_copyable_interface(const poly_copyable_interface&) = delete;
    poly_copyable_interface& operator=(const poly_copyable_interface&) = delete;

protected:
    poly_copyable_interface() = default;
};

/**************************************************************************************************/

// Local state: the held pointer itself sits in the storage word.
template <typename T, typename I> class poly_state_local : public I {
    static_assert(std::is_pointer_v<T>, "only plain pointers are held locally");

public:
    using value_type = T;

    void* cast() noexcept override { return &value_m; }
    const void* cast() const noexcept override { return &value_m; }
    const std::type_info& type_info() const noexcept override { return typeid(T); }
    void assign(const poly_copyable_interface& x) override {
        value_m = static_cast<const poly_state_local&>(x).value_m;
    }
    void exchange(poly_copyable_interface& x) noexcept override {
        std::swap(value_m, static_cast<poly_state_local&>(x).value_m);
    }

protected:
    poly_state_local(std::in_place_t, T x) noexcept : value_m(x) {}
    poly_state_local(const poly_state_local& x) noexcept : I(), value_m(x.value_m) {}

    T& get() noexcept { return value_m; }
    const T& get() const noexcept { return value_m; }

private:
    T value_m;
};

/**************************************************************************************************/

// Remote state: the storage word owns a heap copy of the held value, null once it was moved away.
template <typename T, typename I> class poly_state_remote : public I {
public:
    using value_type = T;

    ~poly_state_remote() override { ::delete value_ptr_m; }

    void* cast() noexcept override { return value_ptr_m; }
    const void* cast() const noexcept override { return value_ptr_m; }
    const std::type_info& type_info() const noexcept override { return typeid(T); }
    void assign(const poly_copyable_interface& x) override {
        const T* source = static_cast<const poly_state_remote&>(x).value_ptr_m;
        if (source == value_ptr_m) return;
        // An emptied side must not be dereferenced: rebuild or release instead.
        if (!source) {
            ::delete std::exchange(value_ptr_m, nullptr);
        } else if (!value_ptr_m) {
            value_ptr_m = ::new T(*source);
        } else if constexpr (std::is_copy_assignable_v<T>) {
            *value_ptr_m = *source;
        } else {
            // A type without assignment (a lambda) gets a fresh copy instead.
            ::delete std::exchange(value_ptr_m, ::new T(*source));
        }
    }
    void exchange(poly_copyable_interface& x) noexcept override {
        std::swap(value_ptr_m, static_cast<poly_state_remote&>(x).value_ptr_m);
    }

protected:
    template <typename U>
    explicit poly_state_remote(std::in_place_t, U&& x) : value_ptr_m(::new T(std::forward<U>(x))) {}
    poly_state_remote(const poly_state_remote& x)
        : I(), value_ptr_m(x.value_ptr_m ? ::new T(*x.value_ptr_m) : nullptr) {}
    poly_state_remote(poly_state_remote&& x) noexcept
        : I(), value_ptr_m(std::exchange(x.value_ptr_m, nullptr)) {}

    T& get() noexcept { return *value_ptr_m; }
    const T& get() const noexcept { return *value_ptr_m; }

private:
    T* value_ptr_m;
};

/**************************************************************************************************/

namespace implementation {

template <typename T, typename I> struct poly_state_select { using type = poly_state_remote<T, I>; };
template <typename T, typename I> struct poly_state_select<T*, I> { using type = poly_state_local<T*, I>; };

} // namespace implementation

// The state an interface instance of T builds on.
template <typename T, typename I> using poly_state_t = typename implementation::poly_state_select<T, I>::type;

/**************************************************************************************************/

namespace implementation {

template <typename T> struct is_reference_wrapper : std::false_type {};
template <typename T> struct is_reference_wrapper<boost::reference_wrapper<T>> : std::true_type {};
template <typename T> struct is_reference_wrapper<std::reference_wrapper<T>> : std::true_type {};

// The most derived instance class; only it can build copies of itself.
template <typename X> class poly_instance final : public X {
public:
    template <typename U>
    explicit poly_instance(std::in_place_t, U&& x) : X(std::in_place, std::forward<U>(x)) {}
    poly_instance(const poly_instance&) = default;
    poly_instance(poly_instance&&) noexcept = default;

    poly_copyable_interface* clone(void* storage) const override {
        return ::new (storage) poly_instance(*this);
    }
    poly_copyable_interface* move_clone(void* storage) noexcept override {
        return ::new (storage) poly_instance(std::move(*this));
    }
};

} // namespace implementation

// The object an instance forwards to: the pointee of a held pointer, the referred object of a held
// reference wrapper, otherwise the held value itself.
template <typename T> decltype(auto) poly_held_object(T& x) noexcept {
    if constexpr (std::is_pointer_v<std::remove_const_t<T>>) {
        return (*x);
    } else if constexpr (implementation::is_reference_wrapper<std::remove_const_t<T>>::value) {
        return (x.get());
    } else {
        return (x);
    }
}

/**************************************************************************************************/

struct poly_base_tag {};

// Storage and regular operations of a holder whose interface class is I and whose interface instance
// template is Instance. Wrapper classes derive from it and add the forwarding members.
template <typename I, template <typename> class Instance> class poly_base : public poly_base_tag {
public:
    using interface_type = I;

    // Holds a copy of x (moved in when x is an rvalue). Throws what the allocation or T's
    // constructor throws; then no holder exists.
    template <typename T>
    requires(!std::is_base_of_v<poly_base_tag, std::remove_cvref_t<T>>) explicit poly_base(T&& x) {
        using instance_t = implementation::poly_instance<Instance<std::remove_cvref_t<T>>>;
        static_assert(sizeof(instance_t) == sizeof(storage_m) && alignof(instance_t) <= alignof(void*),
                      "an instance is one table and one word");
        static_assert(std::is_base_of_v<I, instance_t>);
        ::new (static_cast<void*>(storage_m)) instance_t(std::in_place, std::forward<T>(x));
    }
    poly_base(const poly_base& x) { x.copyable_ref().clone(storage_m); }
    poly_base(poly_base&& x) noexcept { x.copyable_ref().move_clone(storage_m); }
    ~poly_base() { copyable_ref().~poly_copyable_interface(); }

    // Same held type: the held type's assignment in place; otherwise copy first, then replace.
    poly_base& operator=(const poly_base& x) {
        if (this == &x) return *this;
        if (type_info() == x.type_info()) {
            copyable_ref().assign(x.copyable_ref());
        } else {
            poly_base tmp(x);
            replace_with(tmp);
        }
        return *this;
    }
    poly_base& operator=(poly_base&& x) noexcept {
        if (this == &x) return *this;
        if (type_info() == x.type_info()) {
            copyable_ref().exchange(x.copyable_ref());
        } else {
            replace_with(x);
        }
        return *this;
    }

    friend void swap(poly_base& x, poly_base& y) noexcept {
        if (&x == &y) return;
        if (x.type_info() == y.type_info()) {
            x.copyable_ref().exchange(y.copyable_ref());
            return;
        }
        poly_base tmp(std::move(x));
        x.replace_with(y);
        y.replace_with(tmp);
    }

    // The holder viewed as its interface object (same address as the holder).
    I& interface_ref() noexcept { return static_cast<I&>(copyable_ref()); }
    const I& interface_ref() const noexcept { return static_cast<const I&>(copyable_ref()); }

    poly_copyable_interface& copyable_ref() noexcept {
        return *std::launder(reinterpret_cast<poly_copyable_interface*>(storage_m));
    }
    const poly_copyable_interface& copyable_ref() const noexcept {
        return *std::launder(reinterpret_cast<const poly_copyable_interface*>(storage_m));
    }

    const std::type_info& type_info() const noexcept { return copyable_ref().type_info(); }

    // Typed access to the held value; raises bad_cast (held type -> T) when T is not the held type.
    template <typename T> T& cast() {
        check_type<T>();
        return *static_cast<T*>(copyable_ref().cast());
    }
    template <typename T> const T& cast() const {
        check_type<T>();
        return *static_cast<const T*>(copyable_ref().cast());
    }

private:
    template <typename T> void check_type() const {
        if (type_info() != typeid(T)) throw bad_cast(type_info(), typeid(T));
    }
    // Destroys this instance and takes over x's value (x is left as move_clone leaves it).
    void replace_with(poly_base& x) noexcept {
        copyable_ref().~poly_copyable_interface();
        x.copyable_ref().move_clone(storage_m);
    }

    alignas(void*) std::byte storage_m[2 * sizeof(void*)];
};

/**************************************************************************************************/

// The holder of wrapper class W; W supplies the interface's forwarding members.
template <typename W> class poly : public W {
public:
    using W::W;
    poly(const poly&) = default;
    poly(poly&&) noexcept = default;
    poly& operator=(const poly&) = default;
    poly& operator=(poly&&) noexcept = default;
    ~poly() = default;
};

// Views holder x through another interface: the same object, typed as Target (a poly<...>), after a
// dynamic test that x's instance implements Target's interface. On failure raises bad_cast naming the
// source holder type and Target.
template <typename Target, typename Source>
requires std::is_base_of_v<poly_base_tag, Target> && std::is_base_of_v<poly_base_tag, Source> Target&
poly_cast(Source& x) {
    static_assert(sizeof(Target) == sizeof(Source), "every holder has the same layout");
    if (!dynamic_cast<typename Target::interface_type*>(&x.copyable_ref())) {
        throw bad_cast(typeid(Source), typeid(Target));
    }
    return reinterpret_cast<Target&>(x);
}

} // namespace tolvu
