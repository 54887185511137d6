/*
 * Watches the Windows user locale and turns it into a small dictionary of identifier and number
 * punctuation. A poll joins the English language and country names, compares them with the
 * remembered identifier and, on a difference, looks up a standard-library locale, reads its
 * punctuation, swaps the new dictionary in and emits the signal. Both public entry points start
 * polling first, so a poll has been attempted before the dictionary is read; later polls arrive
 * through the timer. The shared state sits in function-local statics, each built on first use.
 */
#include "expression/locale_monitor_impl.hpp"

#include "values/any_regular.hpp"
#include "win32/locale_info.hpp"

#include <boost/signals2/signal.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace tolvu {

namespace {

using locale_signal_t = boost::signals2::signal<void(const dictionary_t&)>;

// Process-wide state, created on first use and destroyed at exit.
dictionary_t& current_dictionary() {
    static dictionary_t dictionary;
    return dictionary;
}

// Starts empty. A polled identifier holds at least the underscore, so the first poll counts as a
// change.
std::string& remembered_identifier() {
    static std::string identifier;
    return identifier;
}

locale_signal_t& locale_signal() {
    static locale_signal_t signal;
    return signal;
}

std::unique_ptr<locale_poller_t>& locale_poller() {
    static std::unique_ptr<locale_poller_t> poller;
    return poller;
}

std::once_flag& polling_started() {
    static std::once_flag flag;
    return flag;
}

void ensure_polling() {
    // A call that throws leaves the flag unset, so the next caller runs the start again. After
    // "bad locale name" that second run finds the identifier already remembered, returns normally
    // and sets the flag, with the dictionary still empty.
    std::call_once(polling_started(), &start_locale_polling);
}

// The English names of the Windows runtime's locale identifiers and their ISO codes.
struct language_name_t {
    std::string_view english;
    std::string_view iso;
    // Used when the identifier's country is not in `country_names`.
    std::string_view main_country;
};

// Searched from front to back, so the order is free. The size must equal the number of rows: a
// larger one would add empty rows, which an empty language name would match.
constexpr std::array<language_name_t, 37> language_names{{
    {"Arabic", "ar", "SA"},     {"Bulgarian", "bg", "BG"}, {"Catalan", "ca", "ES"},
    {"Chinese", "zh", "CN"},    {"Croatian", "hr", "HR"},  {"Czech", "cs", "CZ"},
    {"Danish", "da", "DK"},     {"Dutch", "nl", "NL"},     {"English", "en", "US"},
    {"Estonian", "et", "EE"},   {"Finnish", "fi", "FI"},   {"French", "fr", "FR"},
    {"German", "de", "DE"},     {"Greek", "el", "GR"},     {"Hebrew", "he", "IL"},
    {"Hindi", "hi", "IN"},      {"Hungarian", "hu", "HU"}, {"Icelandic", "is", "IS"},
    {"Indonesian", "id", "ID"}, {"Italian", "it", "IT"},   {"Japanese", "ja", "JP"},
    {"Korean", "ko", "KR"},     {"Latvian", "lv", "LV"},   {"Lithuanian", "lt", "LT"},
    {"Norwegian", "nb", "NO"},  {"Polish", "pl", "PL"},    {"Portuguese", "pt", "PT"},
    {"Romanian", "ro", "RO"},   {"Russian", "ru", "RU"},   {"Slovak", "sk", "SK"},
    {"Slovenian", "sl", "SI"},  {"Spanish", "es", "ES"},   {"Swedish", "sv", "SE"},
    {"Thai", "th", "TH"},       {"Turkish", "tr", "TR"},   {"Ukrainian", "uk", "UA"},
    {"Vietnamese", "vi", "VN"},
}};

struct country_name_t {
    std::string_view english;
    std::string_view iso;
};

// Several names may share one code, as "Czech Republic" and "Czechia" do.
constexpr std::array<country_name_t, 56> country_names{{
    {"Argentina", "AR"},      {"Australia", "AU"},      {"Austria", "AT"},     {"Belgium", "BE"},
    {"Brazil", "BR"},         {"Bulgaria", "BG"},       {"Canada", "CA"},      {"China", "CN"},
    {"Croatia", "HR"},        {"Czech Republic", "CZ"}, {"Czechia", "CZ"},     {"Denmark", "DK"},
    {"Egypt", "EG"},          {"Estonia", "EE"},        {"Finland", "FI"},     {"France", "FR"},
    {"Germany", "DE"},        {"Greece", "GR"},         {"Hong Kong", "HK"},   {"Hungary", "HU"},
    {"Iceland", "IS"},        {"India", "IN"},          {"Indonesia", "ID"},   {"Ireland", "IE"},
    {"Israel", "IL"},         {"Italy", "IT"},          {"Japan", "JP"},       {"Korea", "KR"},
    {"Latvia", "LV"},         {"Liechtenstein", "LI"},  {"Lithuania", "LT"},   {"Luxembourg", "LU"},
    {"Mexico", "MX"},         {"Netherlands", "NL"},    {"New Zealand", "NZ"}, {"Norway", "NO"},
    {"Poland", "PL"},         {"Portugal", "PT"},       {"Romania", "RO"},     {"Russia", "RU"},
    {"Saudi Arabia", "SA"},   {"Singapore", "SG"},      {"Slovakia", "SK"},    {"Slovenia", "SI"},
    {"South Africa", "ZA"},   {"Spain", "ES"},          {"Sweden", "SE"},      {"Switzerland", "CH"},
    {"Taiwan", "TW"},         {"Thailand", "TH"},       {"Turkey", "TR"},      {"Ukraine", "UA"},
    {"United Kingdom", "GB"}, {"United States", "US"},  {"Uruguay", "UY"},     {"Vietnam", "VN"},
}};

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    // The size test comes first because `std::equal` takes no end for `b` and would read past a
    // shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // `std::tolower` is undefined for negative values, which a plain char above 127 can
               // have.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The language of a Windows identifier ("English_United States"), when this mapping knows it.
const language_name_t* known_language(std::string_view identifier) {
    // "C" has no underscore and gives null; "de_DE.UTF-8" gives "de", which is no English name in
    // the table, so it ends as null too.
    const auto underscore = identifier.find('_');
    if (underscore == std::string_view::npos) return nullptr;
    const std::string_view language = identifier.substr(0, underscore);
    const auto found =
        std::find_if(language_names.begin(), language_names.end(),
                     [&](const language_name_t& l) { return equal_ignoring_case(l.english, language); });
    return found == language_names.end() ? nullptr : &*found;
}

// Needs an identifier that `known_language` accepted, hence one with an underscore.
// "English_Canada" gives "CA"; "English_Jamaica" is not in the table and gives English's main
// country, "US".
std::string_view country_code(std::string_view identifier, const language_name_t& language) {
    const std::string_view country = identifier.substr(identifier.find('_') + 1);
    const auto found = std::find_if(country_names.begin(), country_names.end(), [&](const country_name_t& c) {
        return equal_ignoring_case(c.english, country);
    });
    return found == country_names.end() ? language.main_country : found->iso;
}

dictionary_t make_locale_dictionary(const std::string& identifier, const std::locale& locale) {
    const auto& punctuation = std::use_facet<std::numpunct<char>>(locale);
    dictionary_t dictionary;
    dictionary.insert({key_locale_identifier, any_regular_t(identifier)});
    dictionary.insert({key_locale_decimal_point, any_regular_t(std::string(1, punctuation.decimal_point()))});
    dictionary.insert(
        {key_locale_thousands_separator, any_regular_t(std::string(1, punctuation.thousands_sep()))});
    return dictionary;
}

} // namespace

const dictionary_t& current_locale_dictionary() {
    ensure_polling();
    return current_dictionary();
}

boost::signals2::connection locale_monitor(const locale_callback_t& callback) {
    ensure_polling();
    // Called before connecting, so a callback that throws here is not connected.
    callback(current_dictionary());
    return locale_signal().connect(callback);
}

void start_locale_polling() {
    auto& poller = locale_poller();
    // A start repeated after a failed first poll keeps the existing poller. As the poller is made
    // before that poll, its ticks go on even when the poll throws.
    if (!poller) poller = std::make_unique<locale_poller_t>(&poll_locale, locale_polling_interval);
    poll_locale();
}

void poll_locale() {
    const std::string country = get_locale_info(locale_info_english_country);
    const std::string language = get_locale_info(locale_info_english_language);
    const std::string identifier = language + "_" + country;
    auto& remembered = remembered_identifier();
    if (identifier == remembered) return;
    // Remembered before the lookup, so a name without a locale costs one failed attempt instead of
    // one every second.
    remembered = identifier;
    const std::locale locale = make_platform_locale(identifier);
    publish_locale(make_locale_dictionary(identifier, locale));
}

void publish_locale(const dictionary_t& dictionary) {
    // Copying first means a throwing copy leaves the current dictionary untouched. The swap
    // changes the content in place, so references handed out earlier see the new entries.
    dictionary_t copy(dictionary);
    current_dictionary().swap(copy);
    locale_signal()(current_dictionary());
}

std::string get_locale_info(std::uint32_t type) {
    const LCID locale = GetUserDefaultLCID();
    // With no buffer the call returns the size needed, terminating null included: 8 for "Germany".
    const int size = GetLocaleInfoA(locale, type, nullptr, 0);
    if (size <= 0) throw std::runtime_error("GetLocaleInfoA");
    std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
    if (GetLocaleInfoA(locale, type, buffer.data(), size) == 0) throw std::runtime_error("GetLocaleInfoA");
    // Cuts at the terminating null, so the 8 bytes for "Germany" become a text of 7.
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

std::string iso_locale_identifier() {
    const std::string language = get_locale_info(locale_info_iso_language);
    const std::string country = get_locale_info(locale_info_iso_country);
    // The underscore appears only between two non-empty parts; when both are empty the result is
    // empty.
    if (country.empty()) return language;
    if (language.empty()) return country;
    return language + "_" + country;
}

std::vector<std::string> platform_locale_names(const std::string& identifier) {
    std::vector<std::string> names{identifier};
    // "German_Germany" yields itself, "de_DE.UTF-8", "de_DE.utf8" and "de_DE", in that order.
    if (const language_name_t* language = known_language(identifier)) {
        const std::string base =
            std::string(language->iso) + "_" + std::string(country_code(identifier, *language));
        names.push_back(base + ".UTF-8");
        names.push_back(base + ".utf8");
        names.push_back(base);
    }
    return names;
}

std::locale make_platform_locale(const std::string& identifier) {
    for (const auto& name : platform_locale_names(identifier)) {
        try {
            // The constructor throws `std::runtime_error` for a name the platform lacks, which
            // moves the loop on; other exceptions leave the function.
            return std::locale(name.c_str());
        } catch (const std::runtime_error&) {
            // Not provided under this name; try the next one.
        }
    }
    // Reached only when every name failed. The classic locale brings "." and "," as punctuation,
    // while the dictionary still carries the identifier that was asked for.
    if (known_language(identifier)) return std::locale::classic();
    throw std::runtime_error("bad locale name");
}

// The callback captures `this`, so the object must stay where it was built. The timer is declared
// after the task and is therefore destroyed first.
locale_poller_t::locale_poller_t(const task_t& task, UINT period_milliseconds)
    : task_m(task), timer_m(callback_timer_t::callback_t(), period_milliseconds) {
    // Ticks come from the message loop, so none arrives before the callback is set.
    timer_m.set_callback([this] { tick(); });
}

void locale_poller_t::tick() {
    if (task_m.empty()) return;
    try {
        // The task may also throw from a signal callback; by then the new dictionary is already in
        // place.
        task_m();
    } catch (...) {
        // No one could handle a failed poll here; the dictionary keeps its previous content.
    }
}

} // namespace tolvu
