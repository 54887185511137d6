/*
 * Checks that the user's locale is published as a small dictionary, kept current by a timer poll
 * and delivered to subscribers. A test edits a fake user locale, lets the next poll run or calls
 * poll_locale directly, then compares the dictionary and the identifiers its subscribers recorded.
 * Dictionary, subscribers and timer belong to the process, so the fixture first publishes a locale
 * of its own, while tests of the very first read run in a fresh process. The remaining tests cover
 * the Windows queries and the mapping from Windows identifiers to names the platform can load.
 */
#include "expression/locale_monitor_impl.hpp"

#include "expression/locale_format.hpp"
#include "locale_test_support.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "win32/timers.hpp"

#include <boost/function/function_base.hpp>
#include <gtest/gtest.h>

#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using locale_test::fake_user_locale;
using locale_test::next_poll;
using locale_test::text_of;
using tolvu::dictionary_t;
using tolvu::key_locale_decimal_point;
using tolvu::key_locale_identifier;
using tolvu::key_locale_thousands_separator;

// Reading goes through current_locale_dictionary, so in a process that has not polled yet this
// call itself runs the first poll and can throw.
std::string current_identifier() {
    return text_of(tolvu::current_locale_dictionary(), key_locale_identifier);
}

// Folds the outcome of a call into one string, so a single comparison checks both that it threw
// and with what text. Exceptions not derived from std::exception pass through.
template <typename F> std::string error_text(F f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no exception";
}

// The monitor's state is process-wide: each test starts from a user locale of its own, which
// the fixture has seen published.
class LocaleMonitor : public ::testing::Test {
protected:
    void SetUp() override {
        change_locale();
        tolvu::current_locale_dictionary(); // the first read in this process polls at once
        next_poll();                        // otherwise the timer's poll sees the change
        ASSERT_EQ(current_identifier(), identifier());
    }

    // A user locale no test has seen yet.
    void change_locale() {
        // Static, so the count runs on across the fixture objects: a name equal to the last one
        // polled would not be published. The invented country is accepted because the language,
        // English, is known.
        static int serial = 0;
        fake.set("English", "Testland " + std::to_string(++serial));
    }
    // Follows the fake, so after change_locale() it gives the new name; a test that needs the old
    // one must save it first.
    std::string identifier() const { return fake.language + "_" + fake.country; }

    // A subscriber that records the identifiers it receives.
    boost::signals2::scoped_connection subscribe(std::vector<std::string>& seen) {
        // The callback keeps a reference to the vector, so the vector must be declared before the
        // connection; the connection is then destroyed, and the callback disconnected, first.
        return tolvu::locale_monitor(
            [&seen](const dictionary_t& d) { seen.push_back(text_of(d, key_locale_identifier)); });
    }

    fake_user_locale fake;
};

TEST_F(LocaleMonitor, ASubscriberIsCalledAtOnceWithTheCurrentDictionary) {
    std::vector<dictionary_t> seen;
    const boost::signals2::scoped_connection connection =
        tolvu::locale_monitor([&](const dictionary_t& d) { seen.push_back(d); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], tolvu::current_locale_dictionary());
    EXPECT_EQ(seen[0].size(), 3u);
    EXPECT_EQ(text_of(seen[0], key_locale_identifier), identifier());
    EXPECT_EQ(text_of(seen[0], key_locale_decimal_point), ".");
    EXPECT_EQ(text_of(seen[0], key_locale_thousands_separator), ",");
}

TEST_F(LocaleMonitor, AChangedIdentifierIsRepublishedToEverySubscriberOnce) {
    std::vector<std::string> first, second;
    const auto c1 = subscribe(first);
    const auto c2 = subscribe(second);
    const std::string before = identifier();
    change_locale();
    next_poll();
    EXPECT_EQ(current_identifier(), identifier());
    // The first entry comes from subscribing, the second from the poll after the change.
    EXPECT_EQ(first, (std::vector<std::string>{before, identifier()}));
    EXPECT_EQ(second, first);
    next_poll();
    next_poll();
    EXPECT_EQ(first.size(), 2u);
}

TEST_F(LocaleMonitor, TheSameIdentifierIsNotRepublished) {
    std::vector<std::string> seen;
    const auto connection = subscribe(seen);
    // Comparing addresses shows more than equal contents: the published object itself stays in
    // place.
    const dictionary_t* address = &tolvu::current_locale_dictionary();
    for (int i = 0; i < 3; ++i) next_poll();
    tolvu::poll_locale();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(&tolvu::current_locale_dictionary(), address);
}

TEST_F(LocaleMonitor, APollRunsEverySecondWithTwoQueriesOfTwoCallsEach) {
    fake.queries = 0;
    // SetUp ends just after a timer poll, so a full interval lies ahead: one unit short of it
    // nothing runs, and the last unit makes the poll due.
    win32_standin::advance_time(tolvu::locale_polling_interval - 1);
    win32_standin::pump_timers();
    EXPECT_EQ(fake.queries, 0);
    win32_standin::advance_time(1);
    win32_standin::pump_timers();
    EXPECT_EQ(fake.queries, 4); // language and country, each asked for its size and its text
}

TEST_F(LocaleMonitor, AFailingPollInTheTimerKeepsTheDictionary) {
    std::vector<std::string> seen;
    const auto connection = subscribe(seen);
    // A copy, since a reference would follow the published dictionary and compare equal to itself.
    const dictionary_t before = tolvu::current_locale_dictionary();
    fake.failing = true;
    next_poll(); // contained: the message loop sees nothing
    EXPECT_EQ(tolvu::current_locale_dictionary(), before);
    // Called directly, the same poll lets the exception out; only the timer path holds it back.
    EXPECT_EQ(error_text([] { tolvu::poll_locale(); }), "GetLocaleInfoA");

    // The failure came before the identifier was read, so polling goes on as before.
    fake.failing = false;
    change_locale();
    next_poll();
    EXPECT_EQ(current_identifier(), identifier());
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(LocaleMonitor, AnIdentifierWithoutLocaleIsReportedOnceAndNotRetried) {
    std::vector<std::string> seen;
    const auto connection = subscribe(seen);
    const dictionary_t before = tolvu::current_locale_dictionary();
    fake.set("Klingon", "Qo'noS");
    // The language is unknown, so no locale can be made. The identifier is remembered before that
    // failure, so the second call sees it as unchanged and returns without an error.
    EXPECT_EQ(error_text([] { tolvu::poll_locale(); }), "bad locale name");
    EXPECT_EQ(error_text([] { tolvu::poll_locale(); }), "no exception");
    next_poll();
    EXPECT_EQ(tolvu::current_locale_dictionary(), before);
    EXPECT_EQ(seen.size(), 1u);

    change_locale();
    next_poll();
    EXPECT_EQ(current_identifier(), identifier());
}

TEST_F(LocaleMonitor, AFailingTickIsContainedAndPollingGoesOn) {
    // Timer polls: the second subscriber throws at the first change, which ends that emission.
    std::vector<std::string> first, third;
    bool thrown = false;
    const auto c1 = subscribe(first);
    const boost::signals2::scoped_connection c2 = tolvu::locale_monitor([&](const dictionary_t&) {
        // Subscribers run in the order they connected. On subscribing, first holds one entry and
        // nothing is thrown; at the first change its own callback has just made it two. The flag
        // limits the throw to once.
        if (first.size() == 2 && !thrown) {
            thrown = true;
            throw std::runtime_error("subscriber failed");
        }
    });
    const auto c3 = subscribe(third);

    change_locale();
    next_poll();
    EXPECT_TRUE(thrown);
    EXPECT_EQ(current_identifier(), identifier()); // replaced before the emission
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(third.size(), 1u);

    change_locale();
    next_poll();
    EXPECT_EQ(first.size(), 3u);
    // The identifier missed in the broken emission is not sent later: third goes from its starting
    // one straight to the newest, while first has all three.
    EXPECT_EQ(third, (std::vector<std::string>{third[0], identifier()}));
}

TEST_F(LocaleMonitor, PublishLocalePassesASubscriberErrorToItsCaller) {
    const boost::signals2::scoped_connection connection = tolvu::locale_monitor([](const dictionary_t& d) {
        // The current identifier is a Testland one, so the call made on subscribing does not
        // throw.
        if (text_of(d, key_locale_identifier) == "Thrown_Here") throw std::runtime_error("subscriber failed");
    });
    const dictionary_t before = tolvu::current_locale_dictionary();
    EXPECT_EQ(
        error_text([] { tolvu::publish_locale(locale_test::locale_dictionary("Thrown_Here", ".", ",")); }),
        "subscriber failed");
    EXPECT_EQ(current_identifier(), "Thrown_Here");
    // Puts the process-wide dictionary back, so that the made-up one does not outlive this test.
    tolvu::publish_locale(before);
}

TEST_F(LocaleMonitor, AnEmptyCallbackIsRefusedBeforeConnecting) {
    EXPECT_THROW(tolvu::locale_monitor(tolvu::locale_callback_t()), boost::bad_function_call);
    // Connected, the empty slot would end every emission before the subscriber after it.
    std::vector<std::string> seen;
    const auto connection = subscribe(seen);
    change_locale();
    next_poll();
    // One call on subscribing and one after the change: the refused callback left nothing behind
    // to interrupt the emission.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(LocaleMonitor, DisconnectingEndsTheCalls) {
    std::vector<std::string> seen;
    auto connection = tolvu::locale_monitor(
        [&seen](const dictionary_t& d) { seen.push_back(text_of(d, key_locale_identifier)); });
    connection.disconnect();
    change_locale();
    next_poll();
    EXPECT_EQ(seen.size(), 1u);
}

TEST(LocaleInfo, GetLocaleInfoReadsTheUserLocale) {
    fake_user_locale fake;
    fake.set("German", "Germany");
    EXPECT_EQ(tolvu::get_locale_info(tolvu::locale_info_english_language), "German");
    EXPECT_EQ(tolvu::get_locale_info(tolvu::locale_info_english_country), "Germany");
    fake.failing = true;
    EXPECT_EQ(error_text([] { tolvu::get_locale_info(tolvu::locale_info_english_language); }),
              "GetLocaleInfoA");
}

TEST(LocaleInfo, IsoIdentifierJoinsTheNamesThatAreThere) {
    struct case_t {
        std::string language;
        std::string country;
        std::string expected;
    };
    // The underscore appears only when both names are present, and two empty names give an empty
    // string.
    const std::vector<case_t> cases{{"en", "US", "en_US"}, {"", "US", "US"}, {"en", "", "en"}, {"", "", ""}};
    fake_user_locale fake;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language + "/" + c.country);
        fake.iso_language = c.language;
        fake.iso_country = c.country;
        EXPECT_EQ(tolvu::iso_locale_identifier(), c.expected);
    }
}

TEST(PlatformLocale, WindowsIdentifiersMapToPlatformNames) {
    struct case_t {
        std::string identifier;
        std::vector<std::string> expected;
    };
    // The given identifier comes first, in its own spelling, although the lookup ignores case, as
    // german_GERMANY shows. An unknown country falls back to the language's usual one, so Atlantis
    // becomes US. Names with nothing to translate stay alone in the list, even the empty one.
    const std::vector<case_t> cases{
        {"English_United States", {"English_United States", "en_US.UTF-8", "en_US.utf8", "en_US"}},
        {"german_GERMANY", {"german_GERMANY", "de_DE.UTF-8", "de_DE.utf8", "de_DE"}},
        {"French_Canada", {"French_Canada", "fr_CA.UTF-8", "fr_CA.utf8", "fr_CA"}},
        {"English_Atlantis", {"English_Atlantis", "en_US.UTF-8", "en_US.utf8", "en_US"}},
        {"de_DE.UTF-8", {"de_DE.UTF-8"}},
        {"C", {"C"}},
        {"Klingon_Qo'noS", {"Klingon_Qo'noS"}},
        {"", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(tolvu::platform_locale_names(c.identifier), c.expected);
    }
}

bool platform_has(const std::string& name) {
    try {
        // The std::locale constructor throws std::runtime_error for a name the platform does not
        // have, so building one answers the question.
        std::locale locale(name.c_str());
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

TEST(PlatformLocale, TheFirstProvidedNameWinsAndAKnownLanguageFallsBackToClassic) {
    EXPECT_EQ(tolvu::make_platform_locale("C").name(), "C");
    EXPECT_EQ(error_text([] { tolvu::make_platform_locale("Klingon_Qo'noS"); }), "bad locale name");
    for (const std::string identifier : {"English_United States", "German_Germany", "French_Atlantis"}) {
        SCOPED_TRACE(identifier);
        // Installed locales differ between machines, so the expected name is worked out here: the
        // first candidate that loads, or C if none does.
        std::string expected = "C";
        for (const auto& name : tolvu::platform_locale_names(identifier)) {
            if (platform_has(name)) {
                expected = std::locale(name.c_str()).name();
                break;
            }
        }
        EXPECT_EQ(tolvu::make_platform_locale(identifier).name(), expected);
    }
}

TEST(LocaleMonitorStart, TheFirstReadStartsPollingAndPublishesTheThreeKeys) {
    locale_test::expect_in_fresh_process([] {
        fake_user_locale fake;
        const std::size_t timers = win32_standin::timer_count();
        const dictionary_t& d = tolvu::current_locale_dictionary();
        EXPECT_EQ(d.size(), 3u);
        EXPECT_EQ(text_of(d, key_locale_identifier), "English_United States");
        EXPECT_EQ(text_of(d, key_locale_decimal_point), ".");
        EXPECT_EQ(text_of(d, key_locale_thousands_separator), ",");
        EXPECT_EQ(win32_standin::timer_count(), timers + 1);
        EXPECT_EQ(fake.queries, 4);
        // Later reads neither poll nor start another timer.
        EXPECT_EQ(&tolvu::current_locale_dictionary(), &d);
        EXPECT_EQ(fake.queries, 4);
        EXPECT_EQ(win32_standin::timer_count(), timers + 1);
    });
}

TEST(LocaleMonitorStart, AFailedFirstQueryReachesTheCallerAndTheNextReadPollsAgain) {
    locale_test::expect_in_fresh_process([] {
        fake_user_locale fake;
        const std::size_t timers = win32_standin::timer_count();
        fake.failing = true;
        EXPECT_EQ(error_text([] { tolvu::current_locale_dictionary(); }), "GetLocaleInfoA");
        fake.failing = false;
        // This read polls again, since the failed one published nothing.
        EXPECT_EQ(current_identifier(), "English_United States");
        EXPECT_EQ(win32_standin::timer_count(), timers + 1); // one poller only
    });
}

TEST(LocaleMonitorStart, AFirstIdentifierWithoutLocaleLeavesTheDictionaryEmpty) {
    locale_test::expect_in_fresh_process([] {
        fake_user_locale fake;
        fake.set("Klingon", "Qo'noS");
        int calls = 0;
        EXPECT_EQ(error_text([&] { tolvu::locale_monitor([&](const dictionary_t&) { ++calls; }); }),
                  "bad locale name");
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(tolvu::current_locale_dictionary().empty()); // polled again, not retried
        // Two polls of four queries each: one from the failed subscription, one from the read
        // above, which finds the identifier already remembered and does not throw.
        EXPECT_EQ(fake.queries, 8);

        // The formatter still shows the pattern's digits and reads numbers.
        tolvu::number_formatter_t formatter;
        formatter.pattern_m = "0.00";
        EXPECT_EQ(formatter.format_number(tolvu::any_regular_t(3.14159)), "3.14");
        EXPECT_TRUE(formatter.is_number("12"));
    });
}

} // namespace
