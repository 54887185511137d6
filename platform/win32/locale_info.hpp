#pragma once

// Win32 locale information: GetUserDefaultLCID / GetLocaleInfoA.
//
// By default the answers come from the process's locale: the user default locale is the one
// the environment names for numbers (LC_ALL, else LC_NUMERIC, else LANG, read at every call),
// looked up in a small built-in table of Windows locales. "C", "POSIX", an unset environment
// and locales missing from the table count as English_United States (0x0409). Tests and hosts
// can replace both answers with the hooks in `win32_standin`.

#include "win32/base_types.hpp"

#include <functional>
#include <optional>
#include <string>
#include <utility>

using LCID = DWORD;
using LCTYPE = DWORD;

inline constexpr LCID LOCALE_INVARIANT = 0x007F;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

inline constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x0059;
inline constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x005A;
inline constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;
inline constexpr LCTYPE LOCALE_SENGCOUNTRY = 0x1002;
inline constexpr LCTYPE LOCALE_SENGLISHLANGUAGENAME = LOCALE_SENGLANGUAGE;
inline constexpr LCTYPE LOCALE_SENGLISHCOUNTRYNAME = LOCALE_SENGCOUNTRY;
inline constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;

// The user default locale.
LCID GetUserDefaultLCID();

// Writes the value of `LCType` for `Locale` with its terminating zero into `lpLCData` and
// returns the number of characters written, zero included. With `cchData` 0 it writes nothing
// and returns the size needed. Returns 0 for an unknown locale or type, a negative size or a
// buffer that is too small (null, or shorter than the value with its zero).
// LOCALE_USER_DEFAULT and LOCALE_SYSTEM_DEFAULT stand for the user default locale;
// LOCALE_NOUSEROVERRIDE is accepted and ignored.
int GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData);

// Host and test hooks of the stand-in (not part of the Win32 API).
namespace win32_standin {

// Answers GetUserDefaultLCID.
using user_locale_source_t = std::function<LCID()>;
// Answers GetLocaleInfoA for a resolved locale and a type without flags; no value makes the
// query fail (it returns 0).
using locale_info_source_t = std::function<std::optional<std::string>(LCID, LCTYPE)>;

// Install a source; an empty function restores the default. Each returns the previous one.
user_locale_source_t set_user_locale_source(user_locale_source_t source);
locale_info_source_t set_locale_info_source(locale_info_source_t source);

// The default answers, for tests and for sources that change only some of them.
LCID default_user_locale();
std::optional<std::string> default_locale_info(LCID locale, LCTYPE type);

// The locale of the built-in table that a POSIX locale name ("de_DE.UTF-8@euro", "fr_CA", "de")
// stands for; a language alone, or with a country the table lacks, takes its first table
// entry. None for "C", "POSIX" and languages missing from the table.
std::optional<LCID> lcid_from_locale_name(const std::string& name);

// Installs a locale information source for its lifetime, restoring the previous one after.
class scoped_locale_info_source {
public:
    explicit scoped_locale_info_source(locale_info_source_t source)
        : previous_(set_locale_info_source(std::move(source))) {}
    ~scoped_locale_info_source() { set_locale_info_source(std::move(previous_)); }
    scoped_locale_info_source(const scoped_locale_info_source&) = delete;
    scoped_locale_info_source& operator=(const scoped_locale_info_source&) = delete;

private:
    locale_info_source_t previous_;
};

} // namespace win32_standin
