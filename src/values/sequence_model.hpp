#pragma once

// sequence_model<T>: the ordered collection of values behind a list whose rows come and go, the key
// that names one of its elements (sequence_key<T>), and the model's attached views and controllers.
//
// Keys. A key is one word: the address of the element's slot. Reading through a key gives the
// element's current holder without the model. A slot stays allocated while any key names it (the
// keys count their slot), and an erased slot is marked dead, so a key that outlived its element
// never reads freed memory and never names a later element: `live()` tells, and `value()` of a dead
// key raises std::logic_error instead of reading. The null key (word zero) names no element; as a
// position it means "at the end".
//
// Values are held in copy_on_write holders: the model makes a fresh holder (a copy of the caller's
// value) for each value it stores, and views receive that holder itself, so handing a value to the
// views copies nothing.
//
// Views and controllers are held by the caller (poly holders, not owned) and must be detached, or
// outlive nothing of the model, before the model is destroyed. Views are told of every change
// synchronously, in the order of attachment, after the model has changed; a view detached while the
// others are told is not told any more. An exception of a view leaves the model changed, and the
// views after it are not told. User-interface thread only.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include <boost/ref.hpp>

#include "values/any_regular.hpp"
#include "values/copy_on_write.hpp"
#include "values/poly.hpp"
#include "values/poly_sequence.hpp"
#include "values/type_info.hpp"
#include "values/vector.hpp"

namespace tolvu {

template <typename T> class sequence_model;

namespace version_0 {

namespace implementation {

// One element's slot: its place in the model's list, its holder, and whether it is still an element.
template <typename T> struct sequence_slot_t {
    sequence_slot_t* prev = nullptr;
    sequence_slot_t* next = nullptr;
    const void* owner = nullptr;         // the model while the slot is an element, else null
    std::atomic<std::uint64_t> count{1}; // the model's reference (while an element) and every key's
    copy_on_write<T> value;

    static void retain(sequence_slot_t* s) noexcept {
        if (s) s->count.fetch_add(1, std::memory_order_relaxed);
    }
    static void release(sequence_slot_t* s) noexcept {
        if (s && s->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete s;
    }
};

} // namespace implementation

/// The key of one element of a sequence model (see the header comment).
template <typename T> class sequence_key {
public:
    using value_type = T;

    /// The null key.
    sequence_key() noexcept = default;
    sequence_key(const sequence_key& x) noexcept : slot_m(x.slot_m) { slot_t::retain(slot_m); }
    sequence_key(sequence_key&& x) noexcept : slot_m(std::exchange(x.slot_m, nullptr)) {}
    sequence_key& operator=(sequence_key x) noexcept {
        std::swap(slot_m, x.slot_m);
        return *this;
    }
    ~sequence_key() { slot_t::release(slot_m); }

    /// Whether this is the null key.
    bool null() const noexcept { return slot_m == nullptr; }
    /// Whether the key names an element that is still in its model.
    bool live() const noexcept { return slot_m && slot_m->owner; }
    /// The element's current holder (a shared copy). A null key or the key of an erased element
    /// raises std::logic_error "sequence_key: no element".
    copy_on_write<T> value() const {
        if (!live()) throw std::logic_error("sequence_key: no element");
        return slot_m->value;
    }

    /// The same slot.
    friend bool operator==(const sequence_key& x, const sequence_key& y) noexcept {
        return x.slot_m == y.slot_m;
    }

    /// The key word.
    std::uintptr_t word() const noexcept { return reinterpret_cast<std::uintptr_t>(slot_m); }

private:
    friend class tolvu::sequence_model<T>;
    using slot_t = implementation::sequence_slot_t<T>;

    // Takes a reference of its own.
    explicit sequence_key(slot_t* slot) noexcept : slot_m(slot) { slot_t::retain(slot_m); }

    slot_t* slot_m = nullptr;
};

} // namespace version_0

using version_0::sequence_key;

namespace version_1 {
namespace type_names {
inline constexpr char sequence_key[] = "sequence_key:version_0:tolvu";
}
/// "sequence_key:version_0:tolvu<T>"; a key set is a vector of keys ("vector:version_1:tolvu<...>").
template <typename T>
struct type_record<version_0::sequence_key<T>> : named_type_record<type_names::sequence_key, T> {};
} // namespace version_1

/**************************************************************************************************/

template <typename T> class sequence_model {
public:
    using value_type = T;
    using key_type = sequence_key<T>;
    using key_set_t = vector<key_type>;
    using view_holder_t = poly<sequence_view<T, key_type>>;
    using controller_holder_t = poly<sequence_controller<T, key_type>>;
    using model_holder_t = poly<sequence_model_base<T, key_type>>;

    sequence_model() = default;
    sequence_model(const sequence_model&) = delete;
    sequence_model& operator=(const sequence_model&) = delete;
    /// Deletes its own holder, forgets views and controllers without telling them, releases every
    /// element (their keys become dead).
    ~sequence_model() { release_all(); }

    /// Appends one element; views hear extend(null key, new key, holder).
    void push_back(const T& value) {
        slot_t* s = make_slot(value);
        link_before(nullptr, s);
        const key_type key(s);
        const copy_on_write<T> holder = s->value;
        notify([&](view_holder_t& v) { v.extend(key_type(), key, holder); });
    }

    /// Replaces the value of the element named by key with a fresh holder; views hear
    /// refresh(key, holder). The null key, and a key that names no element of this model, change
    /// nothing and tell no view.
    void set(key_type key, const T& value) {
        slot_t* s = find(key);
        if (!s) return;
        copy_on_write<T> holder(value);
        s->value = holder;
        notify([&](view_holder_t& v) { v.refresh(key, holder); });
    }

    /// Inserts one element before the element named by before (at the end for the null key or a
    /// key that names no element); views hear extend(before as passed, new key, holder).
    void insert(key_type before, const T& value) {
        slot_t* s = make_slot(value);
        link_before(find(before), s);
        const key_type key(s);
        const copy_on_write<T> holder = s->value;
        notify([&](view_holder_t& v) { v.extend(before, key, holder); });
    }

    /// Inserts the values, in order, before the element named by before (as insert); views hear one
    /// extend_set(before as passed, new keys), also for an empty array.
    void insert_set(key_type before, const vector<T>& values) {
        // Every slot is made before the list changes, so a failed allocation changes nothing.
        std::vector<slot_t*> made;
        key_set_t keys;
        try {
            made.reserve(values.size());
            keys.reserve(values.size());
            for (const T& value : values) {
                made.push_back(make_slot(value));
                keys.push_back(key_type(made.back()));
            }
        } catch (...) {
            keys.clear();
            for (slot_t* s : made) discard(s);
            throw;
        }
        slot_t* position = find(before);
        for (slot_t* s : made) link_before(position, s);
        notify([&](view_holder_t& v) { v.extend_set(before, keys); });
    }

    /// Removes the elements named by keys (null keys and keys naming no element are skipped); views
    /// hear erase with the whole key set as passed.
    void erase(const key_set_t& keys) {
        for (const key_type& key : keys) {
            if (slot_t* s = find(key)) unlink_and_release(s);
        }
        notify([&](view_holder_t& v) { v.erase(keys); });
    }

    /// Removes every element; views hear clear, also when the model was empty.
    void clear() {
        while (first_m) unlink_and_release(first_m);
        notify([](view_holder_t& v) { v.clear(); });
    }

    /// Adds a view and brings it up to date: clear, then (with elements) extend_set(null key, every
    /// key in model order). A view already attached is not told anything.
    void attach_view(view_holder_t& view) {
        if (std::find(views_m.begin(), views_m.end(), &view) != views_m.end()) return;
        views_m.push_back(&view);
        view.clear();
        if (count_m != 0) view.extend_set(key_type(), keys());
    }
    /// Removes the first entry of this view; it is told nothing.
    void detach_view(view_holder_t& view) noexcept {
        auto i = std::find(views_m.begin(), views_m.end(), &view);
        if (i != views_m.end()) views_m.erase(i);
    }

    /// Adds a controller and hands it the model's own holder (the same one for every controller).
    void attach_controller(controller_holder_t& controller) {
        if (std::find(controllers_m.begin(), controllers_m.end(), &controller) != controllers_m.end()) return;
        controllers_m.push_back(&controller);
        if (!self_m) self_m = std::make_unique<model_holder_t>(boost::ref(*this));
        controller.monitor(*self_m);
    }
    void detach_controller(controller_holder_t& controller) noexcept {
        auto i = std::find(controllers_m.begin(), controllers_m.end(), &controller);
        if (i != controllers_m.end()) controllers_m.erase(i);
    }

    std::size_t size() const noexcept { return count_m; }
    bool empty() const noexcept { return count_m == 0; }
    /// The keys of every element, in model order.
    key_set_t keys() const {
        key_set_t result;
        result.reserve(count_m);
        for (slot_t* s = first_m; s; s = s->next) result.push_back(key_type(s));
        return result;
    }
    /// Whether key names an element of this model.
    bool contains(const key_type& key) const noexcept { return key.slot_m && key.slot_m->owner == this; }
    std::size_t view_count() const noexcept { return views_m.size(); }
    std::size_t controller_count() const noexcept { return controllers_m.size(); }

private:
    using slot_t = version_0::implementation::sequence_slot_t<T>;

    slot_t* make_slot(const T& value) {
        auto slot = std::make_unique<slot_t>();
        slot->value = copy_on_write<T>(value);
        return slot.release();
    }
    // A slot that never became an element.
    static void discard(slot_t* s) noexcept { slot_t::release(s); }

    slot_t* find(const key_type& key) const noexcept { return contains(key) ? key.slot_m : nullptr; }

    // Links s in front of position (null: at the end).
    void link_before(slot_t* position, slot_t* s) noexcept {
        s->owner = this;
        s->next = position;
        s->prev = position ? position->prev : last_m;
        (s->prev ? s->prev->next : first_m) = s;
        (position ? position->prev : last_m) = s;
        ++count_m;
    }

    void unlink_and_release(slot_t* s) noexcept {
        (s->prev ? s->prev->next : first_m) = s->next;
        (s->next ? s->next->prev : last_m) = s->prev;
        s->prev = s->next = nullptr;
        s->owner = nullptr;
        s->value = copy_on_write<T>();
        --count_m;
        slot_t::release(s);
    }

    void release_all() noexcept {
        while (first_m) unlink_and_release(first_m);
    }

    // Tells each view attached when the change happened that is still attached when its turn comes.
    template <typename F> void notify(F tell) {
        if (views_m.empty()) return;
        const std::vector<view_holder_t*> snapshot = views_m;
        for (view_holder_t* v : snapshot) {
            if (std::find(views_m.begin(), views_m.end(), v) == views_m.end()) continue;
            tell(*v);
        }
    }

    slot_t* first_m = nullptr;
    slot_t* last_m = nullptr;
    std::size_t count_m = 0;
    std::vector<view_holder_t*> views_m;
    std::vector<controller_holder_t*> controllers_m;
    std::unique_ptr<model_holder_t> self_m;
};

} // namespace tolvu
