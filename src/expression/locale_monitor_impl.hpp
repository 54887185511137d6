#pragma once

// Internals of the locale monitor: the poller, one poll, publication, the Windows locale queries
// and the mapping of Windows locale identifiers to the platform's locale names.

#include "expression/callback_timer.hpp"
#include "expression/locale_monitor.hpp"
#include "values/dictionary.hpp"
#include "win32/base_types.hpp"

#include <boost/function.hpp>

#include <cstdint>
#include <locale>
#include <string>
#include <vector>

namespace tolvu {

/// Milliseconds between two polls.
inline constexpr UINT locale_polling_interval = 1000;
/// Windows locale-information types (GetLocaleInfoA) used by the monitor.
inline constexpr std::uint32_t locale_info_english_language = 0x1001;
inline constexpr std::uint32_t locale_info_english_country = 0x1002;
inline constexpr std::uint32_t locale_info_iso_language = 0x59;
inline constexpr std::uint32_t locale_info_iso_country = 0x5A;

/// Creates the process-wide poller (polling `poll_locale` every `locale_polling_interval`
/// milliseconds, destroyed at exit) unless it exists, then runs one poll.
void start_locale_polling();

/// One poll: reads the identifier; when it differs from the identifier of the last poll that
/// saw a change, remembers it (before anything can fail), builds the dictionary and publishes
/// it. Throws std::runtime_error "GetLocaleInfoA" when a query fails (the identifier is then
/// not remembered), std::runtime_error "bad locale name" when the identifier names no locale
/// (see `make_platform_locale`; that identifier is not tried again until it changes). Polls from
/// the timer contain their errors: the current dictionary then keeps its content.
void poll_locale();

/// Makes a copy of `dictionary` the current dictionary, then emits the locale signal with it
/// (connected callbacks in connection order). A callback's exception ends the emission and
/// passes to the caller; the dictionary has been replaced already.
void publish_locale(const dictionary_t& dictionary);

/// The value of a Windows locale-information type for the user default locale, read anew at
/// each call. Throws std::runtime_error "GetLocaleInfoA" when the query fails.
std::string get_locale_info(std::uint32_t type);

/// "<ISO 639 language>_<ISO 3166 country>" of the user default locale; just the one that is
/// not empty when the other is. Throws as `get_locale_info`.
std::string iso_locale_identifier();

/// The names under which the standard library of this platform may know the locale of an
/// identifier, in the order they are tried: the identifier itself (a name the Windows runtime
/// accepts, or a native name such as "de_DE.UTF-8" or "C"), then for a Windows identifier
/// with an English language name this mapping knows, "<ll>_<CC>.UTF-8", "<ll>_<CC>.utf8" and
/// "<ll>_<CC>" (a country it does not know takes the language's main country). Language and
/// country names are matched without regard to case.
std::vector<std::string> platform_locale_names(const std::string& identifier);

/// The standard-library locale (all categories) of the first name of `platform_locale_names`
/// that the platform provides. When none is provided but the language is known, the classic
/// locale stands in (its punctuation is the closest common ground). Otherwise throws
/// std::runtime_error "bad locale name". An empty identifier gives the native locale.
std::locale make_platform_locale(const std::string& identifier);

/// Keeps polling alive: calls its task every period from the creating thread's message loop,
/// for as long as it exists. A task's exception is contained (that tick ends, polling goes on).
class locale_poller_t {
public:
    using task_t = boost::function<void()>;

    locale_poller_t(const task_t& task, UINT period_milliseconds);
    /// Stops the timer, then destroys the task.
    ~locale_poller_t() = default;

    locale_poller_t(const locale_poller_t&) = delete;
    locale_poller_t& operator=(const locale_poller_t&) = delete;

private:
    void tick();

    task_t task_m;
    callback_timer_t timer_m;
};

} // namespace tolvu
