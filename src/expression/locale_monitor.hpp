#pragma once

#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

#include <boost/function.hpp>
#include <boost/signals2/connection.hpp>

namespace tolvu {

/*
    Locale monitor.

    Watches the user locale of Windows and keeps the locale dictionary: three entries, each a
    string_t value, under the keys below. The identifier is "<language>_<country>" with the
    English names Windows reports (such as "English_United States"); the decimal point and the
    thousands separator are the one-character texts of the numeric punctuation of the
    standard-library locale that the identifier names.

    Nothing runs at load. The first `current_locale_dictionary` or `locale_monitor` call creates
    the poller and polls at once; after that a poll runs every second from the message loop of
    the calling thread, and publishes a new dictionary (and emits the locale signal) only when
    the identifier changed. All of it belongs to the host's user-interface thread; nothing here
    takes a lock.
*/

inline constexpr name_t key_locale_identifier{"key_locale_identifier", static_name};
inline constexpr name_t key_locale_decimal_point{"key_locale_decimal_point", static_name};
inline constexpr name_t key_locale_thousands_separator{"key_locale_thousands_separator", static_name};

using locale_callback_t = boost::function<void(const dictionary_t&)>;

/// Starts polling once per process, then returns the current
/// dictionary: empty until a poll has published. The reference stays valid for the process;
/// later publications change the dictionary it refers to. Errors of the first poll pass to the
/// caller; the next call then polls again.
QMK_EXPORT const dictionary_t& current_locale_dictionary();

/// Starts polling like `current_locale_dictionary`, calls `callback` at once with the current
/// dictionary, then connects it to the locale signal; disconnecting the result ends the calls.
/// An empty callback raises boost::bad_function_call and connects nothing.
QMK_EXPORT boost::signals2::connection locale_monitor(const locale_callback_t& callback);

} // namespace tolvu
