#pragma once

// Small function objects used to build clean-up actions and typed setters.

#include <utility>

namespace tolvu {

// Deletes the object a pointer designates; a null pointer does nothing. Bound to a heap-held
// holder, it is the clean-up action that frees that holder.
struct delete_ptr {
    using result_type = void;

    template <typename T> void operator()(T* p) const { delete p; }
};

// Constructs a T from its arguments, so a construction can be composed with bind.
template <typename T> struct constructor {
    using result_type = T;

    template <typename... Args> T operator()(Args&&... args) const { return T(std::forward<Args>(args)...); }
};

} // namespace tolvu
