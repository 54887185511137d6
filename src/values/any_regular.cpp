/*
 * Defines the operation tables for the library's own held types, the out-of-line bad_cast throw,
 * and the swap that works through those tables.
 */
#include "values/any_regular.hpp"

namespace tolvu {
namespace version_1 {

namespace library_models {
// Read from regular_model_instance, because model_of would lead back to the object being defined
// here. Constant initialization makes the tables usable by values built during static
// initialization.
constinit const regular_model_t empty_t = implementation::regular_model_instance<version_1::empty_t>::table;
constinit const regular_model_t double_ = implementation::regular_model_instance<double>::table;
constinit const regular_model_t bool_ = implementation::regular_model_instance<bool>::table;
constinit const regular_model_t name_t = implementation::regular_model_instance<version_1::name_t>::table;
constinit const regular_model_t string_t = implementation::regular_model_instance<version_1::string_t>::table;
constinit const regular_model_t array_t = implementation::regular_model_instance<version_1::array_t>::table;
} // namespace library_models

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
    // A moved-from value still needs destroying, since move_clone constructs into raw storage and
    // would otherwise overwrite a live object.
    model_m->destruct(*this);
    x.model_m->move_clone(x, this);
    x.model_m->destruct(x);
    tmp.model_m->move_clone(tmp, &x);
}

} // namespace version_1
} // namespace tolvu
