/*
 * Answers the two Win32 locale queries from replaceable hooks, falling back to the process
 * environment and a fixed table. A query copies its hook under the mutex, then calls the copy or
 * the built-in default with the lock released. The default user locale turns an environment name
 * into a table LCID, and the default information lookup finds the table row with that LCID. The
 * hooks are the only mutable state here; the table is constant.
 */
#include "win32/locale_info.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string_view>

namespace {

// The views point at string literals, so rows own nothing and remain valid for the whole process.
struct locale_record_t {
    LCID lcid;
    std::string_view iso_language;
    std::string_view iso_country;
    std::string_view english_language;
    std::string_view english_country;
};

// A language's first entry is the one a bare language name stands for.
constexpr std::array<locale_record_t, 32> locale_table{{
    {0x0409, "en", "US", "English", "United States"},
    {0x0809, "en", "GB", "English", "United Kingdom"},
    {0x0C09, "en", "AU", "English", "Australia"},
    {0x1009, "en", "CA", "English", "Canada"},
    {0x0407, "de", "DE", "German", "Germany"},
    {0x0C07, "de", "AT", "German", "Austria"},
    {0x0807, "de", "CH", "German", "Switzerland"},
    {0x040C, "fr", "FR", "French", "France"},
    {0x0C0C, "fr", "CA", "French", "Canada"},
    {0x100C, "fr", "CH", "French", "Switzerland"},
    {0x0410, "it", "IT", "Italian", "Italy"},
    {0x0C0A, "es", "ES", "Spanish", "Spain"},
    {0x080A, "es", "MX", "Spanish", "Mexico"},
    {0x0816, "pt", "PT", "Portuguese", "Portugal"},
    {0x0416, "pt", "BR", "Portuguese", "Brazil"},
    {0x0413, "nl", "NL", "Dutch", "Netherlands"},
    {0x041D, "sv", "SE", "Swedish", "Sweden"},
    {0x0406, "da", "DK", "Danish", "Denmark"},
    {0x040B, "fi", "FI", "Finnish", "Finland"},
    {0x040F, "is", "IS", "Icelandic", "Iceland"},
    {0x0415, "pl", "PL", "Polish", "Poland"},
    {0x0405, "cs", "CZ", "Czech", "Czech Republic"},
    {0x0419, "ru", "RU", "Russian", "Russia"},
    {0x0408, "el", "GR", "Greek", "Greece"},
    {0x041F, "tr", "TR", "Turkish", "Turkey"},
    {0x0411, "ja", "JP", "Japanese", "Japan"},
    {0x0412, "ko", "KR", "Korean", "Korea"},
    {0x0804, "zh", "CN", "Chinese", "China"},
    {0x0404, "zh", "TW", "Chinese", "Taiwan"},
    {0x040D, "he", "IL", "Hebrew", "Israel"},
    {0x0401, "ar", "SA", "Arabic", "Saudi Arabia"},
    {LOCALE_INVARIANT, "iv", "IV", "Invariant Language", "Invariant Country"},
}};

// This LCID needs a row in the table; otherwise default information queries for the fallback user
// locale would fail.
constexpr LCID fallback_lcid = 0x0409;

struct hooks_t {
    std::mutex mutex;
    win32_standin::user_locale_source_t user_locale;
    win32_standin::locale_info_source_t locale_info;
};

// Never destroyed: queries may still arrive from other statics during exit.
hooks_t& hooks() {
    static hooks_t* const instance = new hooks_t;
    return *instance;
}

std::string lower(std::string_view text) {
    std::string result(text);
    // The cast to unsigned char matters because std::tolower is undefined for negative values
    // other than EOF, which plain char can produce for non-ASCII bytes.
    for (auto& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string environment_locale_name() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty text counts as unset. The first non-empty one wins even if
        // the table can't resolve it: LC_ALL=C with LANG=de_DE yields "C", hence the fallback
        // locale.
        if (value && *value) return value;
    }
    return {};
}

} // namespace

LCID GetUserDefaultLCID() {
    win32_standin::user_locale_source_t source;
    {
        auto& h = hooks();
        const std::lock_guard<std::mutex> lock(h.mutex);
        // Copying lets the source run unlocked, so it may itself query or replace hooks without
        // deadlocking on this non-recursive mutex.
        source = h.user_locale;
    }
    return source ? source() : win32_standin::default_user_locale();
}

int GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData) {
    if (cchData < 0) return 0;
    // Resolved before the source is called, and without holding the lock, since GetUserDefaultLCID
    // takes the same mutex.
    if (Locale == LOCALE_USER_DEFAULT || Locale == LOCALE_SYSTEM_DEFAULT) Locale = GetUserDefaultLCID();
    const LCTYPE type = LCType & ~LOCALE_NOUSEROVERRIDE;

    win32_standin::locale_info_source_t source;
    {
        auto& h = hooks();
        const std::lock_guard<std::mutex> lock(h.mutex);
        source = h.locale_info;
    }
    const auto value = source ? source(Locale, type) : win32_standin::default_locale_info(Locale, type);
    if (!value) return 0;

    // The count includes the terminating zero: "DE" needs 3, so a size of 2 fails and leaves the
    // buffer untouched.
    const std::size_t needed = value->size() + 1;
    if (needed > static_cast<std::size_t>(std::numeric_limits<int>::max())) return 0;
    if (cchData == 0) return static_cast<int>(needed);
    if (!lpLCData || static_cast<std::size_t>(cchData) < needed) return 0;
    std::memcpy(lpLCData, value->data(), value->size());
    lpLCData[value->size()] = '\0';
    return static_cast<int>(needed);
}

namespace win32_standin {

user_locale_source_t set_user_locale_source(user_locale_source_t source) {
    auto& h = hooks();
    const std::lock_guard<std::mutex> lock(h.mutex);
    // After the swap the parameter holds the previous source, which goes back to the caller
    // instead of being destroyed under the lock.
    std::swap(h.user_locale, source);
    return source;
}

locale_info_source_t set_locale_info_source(locale_info_source_t source) {
    auto& h = hooks();
    const std::lock_guard<std::mutex> lock(h.mutex);
    std::swap(h.locale_info, source);
    return source;
}

LCID default_user_locale() {
    return lcid_from_locale_name(environment_locale_name()).value_or(fallback_lcid);
}

std::optional<std::string> default_locale_info(LCID locale, LCTYPE type) {
    // Matches exact LCIDs only, so the user and system default placeholders must already be
    // resolved, and flags removed from the type, when calling this directly.
    const auto record = std::find_if(locale_table.begin(), locale_table.end(),
                                     [&](const locale_record_t& r) { return r.lcid == locale; });
    if (record == locale_table.end()) return std::nullopt;
    switch (type) {
    case LOCALE_SISO639LANGNAME:
        return std::string(record->iso_language);
    case LOCALE_SISO3166CTRYNAME:
        return std::string(record->iso_country);
    case LOCALE_SENGLANGUAGE:
        return std::string(record->english_language);
    case LOCALE_SENGCOUNTRY:
        return std::string(record->english_country);
    default:
        return std::nullopt;
    }
}

std::optional<LCID> lcid_from_locale_name(const std::string& name) {
    // language[_territory][.codeset][@modifier]
    std::string_view rest(name);
    // Cuts at the first dot or at sign: "de_DE.UTF-8@euro" becomes "de_DE", then "de" and "de",
    // giving 0x0407.
    rest = rest.substr(0, rest.find_first_of(".@"));
    const auto underscore = rest.find('_');
    const std::string language = lower(rest.substr(0, underscore));
    const std::string country =
        underscore == std::string_view::npos ? std::string() : lower(rest.substr(underscore + 1));
    if (language.empty()) return std::nullopt;

    std::optional<LCID> first_of_language;
    for (const auto& r : locale_table) {
        // Skipping the invariant row keeps "iv_IV" from resolving to it.
        if (r.lcid == LOCALE_INVARIANT || lower(r.iso_language) != language) continue;
        if (lower(r.iso_country) == country) return r.lcid;
        // Remembers the earliest row but keeps searching for an exact country: "fr_CA" returns
        // 0x0C0C, while "fr_BE" and "fr" end with 0x040C. Table order therefore decides the
        // result.
        if (!first_of_language) first_of_language = r.lcid;
    }
    return first_of_language;
}

} // namespace win32_standin
