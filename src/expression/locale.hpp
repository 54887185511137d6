#pragma once

#include <string>

#include <boost/function.hpp>

#include "values/export.hpp"

namespace tolvu {

/*
    Localization routine registry.

    The process holds at most one localization routine: a function that turns an 8-bit text into
    the user's language. The expression built-in `localize` passes its argument through it when one
    is registered and returns the argument unchanged otherwise. The slot is created empty on first
    use and destroyed at process exit; it takes no lock, so all calls must come from one thread
    (the host's user-interface thread).
*/

/// A localization routine; an empty function object stands for no routine.
using localization_routine_t = boost::function<std::string(const std::string&)>;

/// Puts a copy of `routine` into the slot; the routine held before is destroyed afterwards. An
/// empty function object empties the slot. When copying `routine` throws, the slot keeps its old
/// routine and the exception passes to the caller.
QMK_EXPORT void localization_register(const localization_routine_t& routine);

/// True when the slot holds a routine.
QMK_EXPORT bool localization_ready();

/// Calls the registered routine with `text` and returns its result unchanged (an empty result
/// too). Throws `std::runtime_error` "Attempting to call an unregistered localization routine."
/// when the slot is empty; whatever the routine throws passes unchanged and the routine stays.
QMK_EXPORT std::string localization_invoke(const std::string& text);

} // namespace tolvu
