#include "values/any_regular.hpp"

namespace tolvu {
namespace version_1 {

namespace implementation {

void throw_bad_cast(const type_info_t& held, const type_info_t& requested) {
    throw bad_cast(held, requested);
}

} // namespace implementation

void any_regular_t::swap(any_regular_t& x) noexcept {
    if (this == &x) return;
    if (type_info() == x.type_info()) {
        model_m->exchange(*this, x);
        return;
    }
    // Different types trade places through a temporary; every step is a non-throwing move.
    any_regular_t tmp(std::move(*this));
    model_m->destruct(*this);
    x.model_m->move_clone(x, this);
    x.model_m->destruct(x);
    tmp.model_m->move_clone(tmp, &x);
}

} // namespace version_1
} // namespace tolvu
