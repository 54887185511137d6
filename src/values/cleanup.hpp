#pragma once

// Clean-up lists: the per-view list of actions (disconnects and deletes) that ends every binding
// with its view, and the helper that hands a heap-held holder to such a list.

#include "values/poly.hpp"
#include "values/poly_functional.hpp"

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>

namespace tolvu {

/// A list of clean-up actions that appends with push_back (the view's assemblage_t).
template <typename A>
concept cleanup_list = requires(A& a, boost::function<void()> action) {
    a.push_back(action);
};

/// Appends to the assemblage an action that deletes the heap-held holder x (null: the action does
/// nothing). The assemblage owns x from then on. Should appending fail, x is deleted at once and the
/// exception propagates, so the holder never leaks.
template <typename T, cleanup_list A> void assemblage_cleanup_ptr(A& assemblage, poly<T>* x) {
    try {
        assemblage.push_back(boost::function<void()>(boost::bind(delete_ptr(), x)));
    } catch (...) {
        delete x;
        throw;
    }
}

} // namespace tolvu
