#pragma once

// Shared by the locale monitor and number formatter tests.

#include "expression/locale_monitor_impl.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "win32/locale_info.hpp"
#include "win32/timers.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace locale_test {

// Runs `body`, then writes its failures to the standard error stream (which the parent of a
// death test shows); true when none failed.
template <typename F> bool passes_reporting_failures(F& body) {
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        body();
    }
    bool passed = true;
    for (int i = 0; i < results.size(); ++i) {
        const auto& r = results.GetTestPartResult(i);
        if (!r.failed()) continue;
        passed = false;
        std::fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(),
                     r.message());
    }
    return passed;
}

// Runs `body` in a new process, where the process-wide locale state is still unused; the
// test fails when an expectation of `body` fails there.
template <typename F> void expect_in_fresh_process(F body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(passes_reporting_failures(body) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// A locale dictionary as the monitor builds it; an empty text leaves its key out.
inline tolvu::dictionary_t locale_dictionary(const std::string& identifier, const std::string& decimal_point,
                                             const std::string& thousands_separator) {
    tolvu::dictionary_t d;
    if (!identifier.empty()) d.insert({tolvu::key_locale_identifier, tolvu::any_regular_t(identifier)});
    if (!decimal_point.empty())
        d.insert({tolvu::key_locale_decimal_point, tolvu::any_regular_t(decimal_point)});
    if (!thousands_separator.empty())
        d.insert({tolvu::key_locale_thousands_separator, tolvu::any_regular_t(thousands_separator)});
    return d;
}

inline std::string text_of(const tolvu::dictionary_t& d, tolvu::name_t key) {
    std::string text;
    tolvu::get_value(d, key, text);
    return text;
}

// The user locale as the Windows stand-in reports it while the object lives: English names,
// ISO names, or a failing query.
class fake_user_locale {
public:
    std::string language = "English";
    std::string country = "United States";
    std::string iso_language = "en";
    std::string iso_country = "US";
    bool failing = false;
    int queries = 0;

    void set(const std::string& new_language, const std::string& new_country) {
        language = new_language;
        country = new_country;
    }

private:
    win32_standin::scoped_locale_info_source source_{[this](LCID, LCTYPE type) -> std::optional<std::string> {
        ++queries;
        if (failing) return std::nullopt;
        switch (type) {
        case LOCALE_SENGLANGUAGE:
            return language;
        case LOCALE_SENGCOUNTRY:
            return country;
        case LOCALE_SISO639LANGNAME:
            return iso_language;
        case LOCALE_SISO3166CTRYNAME:
            return iso_country;
        default:
            return std::nullopt;
        }
    }};
};

// One polling period passes and the message loop dispatches the timers.
inline void next_poll() {
    win32_standin::advance_time(tolvu::locale_polling_interval);
    win32_standin::pump_timers();
}

} // namespace locale_test
