/*
 * Gives three families of type-erased holders with one build: an abstract interface, an instance
 * template that overrides it by calling the held object, and a holder struct whose members go
 * through interface_ref() to that instance. Edits travel from a controller to the model holder it
 * got through monitor, and the model then reports each change through view holders. Keys and value
 * holders passed by value are moved at each hop, while key and value vectors and the model holder
 * go by reference. Nothing here checks keys or stores elements; that is left to the held object.
 */
#pragma once

// Sequence holders: what the list views and their binding drive, for elements of value type V
// known by keys of type Key (one word, passed by value; the empty key stands for the end).
//
//   poly<sequence_model_base<V>>  push_back, set, insert_set, insert, erase, clear
//   poly<sequence_view<V>>        refresh, extend, extend_set, erase, clear
//   poly<sequence_controller<V>>  monitor (given the model holder to call)
//
// The held objects (multiplexers, demultiplexers, list views) are held by reference wrapper and must
// offer members of the same names and arguments.

#include "values/any_regular.hpp"
#include "values/copy_on_write.hpp"
#include "values/poly.hpp"
#include "values/vector.hpp"

#include <utility>

namespace tolvu {

namespace version_0 {
// The key of one sequence element; defined with the sequence models.
template <typename T> class sequence_key;
} // namespace version_0

using version_0::sequence_key;

/**************************************************************************************************/

template <typename V, typename Key = sequence_key<V>>
struct poly_sequence_model_interface : poly_copyable_interface {
    using value_type = V;
    using key_type = Key;

    // The order of declaration fixes the slot numbers noted here, so a function added in the
    // middle or moved shifts those after it.
    virtual void push_back(const V& value) = 0;                       // slot 8
    // With sequence_model behind the holder, a null key or one from another model makes this a
    // silent no-op, so a caller gets no sign that nothing was set.
    virtual void set(Key key, const V& value) = 0;                    // slot 9
    // The values keep their order: with elements a, b and before naming b, inserting x, y gives a,
    // x, y, b; with the null key it gives a, b, x, y.
    virtual void insert_set(Key before, const vector<V>& values) = 0; // slot 10
    virtual void insert(Key before, const V& value) = 0;              // slot 11
    // A key listed twice does no harm in sequence_model: the first pass clears the slot's owner,
    // so the second lookup finds no element and skips it.
    virtual void erase(const vector<Key>& keys) = 0;                  // slot 12
    virtual void clear() = 0;                                         // slot 13
};

// The poly_base template takes an instance template with one parameter, the held type T. The outer
// struct therefore binds V and Key first and leaves the nested type as that one-parameter
// template.
template <typename V, typename Key = sequence_key<V>> struct poly_sequence_model_instance {
    template <typename T> struct type : poly_state_t<T, poly_sequence_model_interface<V, Key>> {
        using poly_state_t<T, poly_sequence_model_interface<V, Key>>::poly_state_t;

        void push_back(const V& value) override { object().push_back(value); }
        void set(Key key, const V& value) override { object().set(std::move(key), value); }
        void insert_set(Key before, const vector<V>& values) override {
            object().insert_set(std::move(before), values);
        }
        void insert(Key before, const V& value) override { object().insert(std::move(before), value); }
        void erase(const vector<Key>& keys) override { object().erase(keys); }
        void clear() override { object().clear(); }

    private:
        // decltype(auto) passes on a reference as a reference; plain auto would copy the held
        // object, and edits would land on the copy.
        decltype(auto) object() { return poly_held_object(this->get()); }
    };
};

template <typename V, typename Key = sequence_key<V>>
struct sequence_model_base
    : poly_base<poly_sequence_model_interface<V, Key>, poly_sequence_model_instance<V, Key>::template type> {
    using poly_base<poly_sequence_model_interface<V, Key>,
                    poly_sequence_model_instance<V, Key>::template type>::poly_base;

    void push_back(const V& value) { this->interface_ref().push_back(value); }
    void set(Key key, const V& value) { this->interface_ref().set(std::move(key), value); }
    void insert_set(Key before, const vector<V>& values) {
        this->interface_ref().insert_set(std::move(before), values);
    }
    void insert(Key before, const V& value) { this->interface_ref().insert(std::move(before), value); }
    void erase(const vector<Key>& keys) { this->interface_ref().erase(keys); }
    void clear() { this->interface_ref().clear(); }
};

/// Calls set with a copy of the key (the demultiplexer binds this to a model held by reference).
template <typename V, typename Key>
void poly_sequence_model_set(poly<sequence_model_base<V, Key>>& model, const Key& key, const V& value) {
    // The parameter of set is taken by value and moved onward, so the explicit copy leaves the
    // caller's key intact. For a sequence_key whose slot count is 2 (the model and the caller),
    // the count is 3 during the call and drops back to 2 unless a view keeps a copy.
    model.set(Key(key), value);
}

/**************************************************************************************************/

template <typename V, typename Key = sequence_key<V>>
struct poly_sequence_view_interface : poly_copyable_interface {
    using value_type = V;
    using key_type = Key;

    // The value is a shared holder, so a view can keep it without copying the V inside.
    virtual void refresh(Key key, copy_on_write<V> value) = 0;            // slot 8
    // Both keys have the same type, so swapping them still compiles: the position comes first, the
    // new element second. sequence_model passes before unchanged even when it names no element, in
    // which case the new element went to the end.
    virtual void extend(Key before, Key key, copy_on_write<V> value) = 0; // slot 9
    // Only keys are sent; a view reads each value through its key, which must still be live at
    // that moment.
    virtual void extend_set(Key before, const vector<Key>& keys) = 0;     // slot 10
    // sequence_model unlinks the elements before telling views, so these keys can be compared with
    // stored ones, but calling value() on them raises std::logic_error.
    virtual void erase(const vector<Key>& keys) = 0;                      // slot 11
    virtual void clear() = 0;                                             // slot 12
};

template <typename V, typename Key = sequence_key<V>> struct poly_sequence_view_instance {
    template <typename T> struct type : poly_state_t<T, poly_sequence_view_interface<V, Key>> {
        using poly_state_t<T, poly_sequence_view_interface<V, Key>>::poly_state_t;

        void refresh(Key key, copy_on_write<V> value) override {
            object().refresh(std::move(key), std::move(value));
        }
        void extend(Key before, Key key, copy_on_write<V> value) override {
            object().extend(std::move(before), std::move(key), std::move(value));
        }
        void extend_set(Key before, const vector<Key>& keys) override {
            object().extend_set(std::move(before), keys);
        }
        void erase(const vector<Key>& keys) override { object().erase(keys); }
        void clear() override { object().clear(); }

    private:
        decltype(auto) object() { return poly_held_object(this->get()); }
    };
};

template <typename V, typename Key = sequence_key<V>>
struct sequence_view
    : poly_base<poly_sequence_view_interface<V, Key>, poly_sequence_view_instance<V, Key>::template type> {
    using poly_base<poly_sequence_view_interface<V, Key>,
                    poly_sequence_view_instance<V, Key>::template type>::poly_base;

    void refresh(Key key, copy_on_write<V> value) {
        this->interface_ref().refresh(std::move(key), std::move(value));
    }
    void extend(Key before, Key key, copy_on_write<V> value) {
        this->interface_ref().extend(std::move(before), std::move(key), std::move(value));
    }
    void extend_set(Key before, const vector<Key>& keys) {
        this->interface_ref().extend_set(std::move(before), keys);
    }
    void erase(const vector<Key>& keys) { this->interface_ref().erase(keys); }
    void clear() { this->interface_ref().clear(); }
};

/**************************************************************************************************/

template <typename V, typename Key = sequence_key<V>>
struct poly_sequence_controller_interface : poly_copyable_interface {
    using value_type = V;
    using key_type = Key;

    // The holder is passed by reference and belongs to the model, which makes it once and destroys
    // it with itself. A controller that keeps its address must not use it after that, and
    // detaching a controller sends it no notice.
    virtual void monitor(poly<sequence_model_base<V, Key>>& model) = 0; // slot 8
};

template <typename V, typename Key = sequence_key<V>> struct poly_sequence_controller_instance {
    template <typename T> struct type : poly_state_t<T, poly_sequence_controller_interface<V, Key>> {
        using poly_state_t<T, poly_sequence_controller_interface<V, Key>>::poly_state_t;

        void monitor(poly<sequence_model_base<V, Key>>& model) override {
            poly_held_object(this->get()).monitor(model);
        }
    };
};

template <typename V, typename Key = sequence_key<V>>
struct sequence_controller : poly_base<poly_sequence_controller_interface<V, Key>,
                                       poly_sequence_controller_instance<V, Key>::template type> {
    using poly_base<poly_sequence_controller_interface<V, Key>,
                    poly_sequence_controller_instance<V, Key>::template type>::poly_base;

    void monitor(poly<sequence_model_base<V, Key>>& model) { this->interface_ref().monitor(model); }
};

} // namespace tolvu
