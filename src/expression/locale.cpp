#include "expression/locale.hpp"

#include <stdexcept>

namespace tolvu {

namespace {

// First-use static: created empty by the first call of any registry operation.
localization_routine_t& localization_slot() {
    static localization_routine_t slot;
    return slot;
}

} // namespace

void localization_register(const localization_routine_t& routine) {
    // Copy first, so a throwing copy leaves the old routine in place; the old routine dies with
    // the temporary, after the new one is installed.
    localization_routine_t temporary(routine);
    temporary.swap(localization_slot());
}

bool localization_ready() {
    return !localization_slot().empty();
}

std::string localization_invoke(const std::string& text) {
    const localization_routine_t& slot = localization_slot();
    if (slot.empty()) throw std::runtime_error("Attempting to call an unregistered localization routine.");
    return slot(text);
}

} // namespace tolvu
