#pragma once

// scope_exit: runs a function when the scope that holds it ends, however it ends.

#include <utility>

namespace tolvu {

/// Calls its function once, from its destructor. The function must not throw.
template <typename F> class [[nodiscard]] scope_exit {
public:
    explicit scope_exit(F f) noexcept(noexcept(F(std::move(f)))) : f_m(std::move(f)) {}
    ~scope_exit() { f_m(); }

    scope_exit(const scope_exit&) = delete;
    scope_exit& operator=(const scope_exit&) = delete;

private:
    F f_m;
};

} // namespace tolvu
