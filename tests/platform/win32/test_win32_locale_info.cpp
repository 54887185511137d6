/*
 * Checks locale answers at two levels: the win32_standin lookups that turn a locale and type into
 * text or a POSIX name into a locale, and the GetUserDefaultLCID and GetLocaleInfoA calls. The
 * table-driven tests put each case in a SCOPED_TRACE, so a failure names its row. Environment
 * variables and replaced sources would outlast a test, so a test that changes them puts them back,
 * through a scope object or by reinstalling the source it got back.
 */
#include "win32/windows.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(Win32LocaleInfo, DefaultAnswersComeFromTheLocaleTable) {
    struct case_t {
        LCID lcid;
        LCTYPE type;
        std::optional<std::string> expected;
    };
    const std::vector<case_t> cases{
        {0x0409, LOCALE_SENGLANGUAGE, "English"}, {0x0409, LOCALE_SENGCOUNTRY, "United States"},
        {0x0409, LOCALE_SISO639LANGNAME, "en"},   {0x0409, LOCALE_SISO3166CTRYNAME, "US"},
        {0x0407, LOCALE_SENGLANGUAGE, "German"},  {0x0407, LOCALE_SENGCOUNTRY, "Germany"},
        {0x0C0C, LOCALE_SISO3166CTRYNAME, "CA"},  {0x1234, LOCALE_SENGLANGUAGE, std::nullopt},
        {0x0409, 0x000E, std::nullopt}, // a type the stand-in does not know
    };
    // The trace prints in hexadecimal so that it can be matched with the rows above.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.lcid << " " << c.type);
        EXPECT_EQ(win32_standin::default_locale_info(c.lcid, c.type), c.expected);
    }
}

TEST(Win32LocaleInfo, PosixLocaleNamesMapToWindowsLocales) {
    struct case_t {
        std::string name;
        std::optional<LCID> expected;
    };
    // Encoding and modifier are cut off, and a region without an entry falls back to its language:
    // "de_LU.UTF-8" gives the same 0x0407 as "de". "fr_CA" keeps a value of its own, 0x0C0C, whose
    // low ten bits (0x0C) are the language that 0x040C also carries. Names that can't be mapped
    // give no value here; the default is chosen by the caller.
    const std::vector<case_t> cases{
        {"de_DE.UTF-8@euro", 0x0407}, {"fr_CA", 0x0C0C},  {"en_GB.utf8", 0x0809},  {"de", 0x0407},
        {"de_LU.UTF-8", 0x0407},      {"pt_BR", 0x0416},  {"C", std::nullopt},     {"POSIX", std::nullopt},
        {"C.UTF-8", std::nullopt},    {"", std::nullopt}, {"xx_YY", std::nullopt}, {"iv_IV", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(win32_standin::lcid_from_locale_name(c.name), c.expected);
    }
}

// Sets the three locale variables for its lifetime.
class scoped_environment {
public:
    // A null argument unsets the variable, whereas "" sets it to an empty text; the cases below
    // need both.
    scoped_environment(const char* all, const char* numeric, const char* lang) {
        const char* values[] = {all, numeric, lang};
        for (int i = 0; i < 3; ++i) {
            const char* old = std::getenv(names_[i]);
            // Copied, because the pointer from getenv may no longer be valid once setenv changes
            // the variable.
            saved_[i] = old ? std::optional<std::string>(old) : std::nullopt;
            if (values[i])
                setenv(names_[i], values[i], 1);
            else
                unsetenv(names_[i]);
        }
    }
    // A variable that was missing before is unset again and not left empty.
    ~scoped_environment() {
        for (int i = 0; i < 3; ++i) {
            if (saved_[i])
                setenv(names_[i], saved_[i]->c_str(), 1);
            else
                unsetenv(names_[i]);
        }
    }

private:
    // Same order as the constructor's parameters, since values, names and saved texts share one
    // index.
    const char* names_[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::optional<std::string> saved_[3];
};

TEST(Win32LocaleInfo, TheUserDefaultLocaleFollowsTheEnvironmentForNumbers) {
    struct case_t {
        const char* all;
        const char* numeric;
        const char* lang;
        LCID expected;
    };
    // LC_ALL goes before LC_NUMERIC, and that before LANG; an empty value counts as unset. The
    // first value that is set decides even when it maps to nothing: "C" in LC_ALL gives 0x0409
    // although LANG says de_DE.
    const std::vector<case_t> cases{
        {"de_DE.UTF-8", "fr_FR", "it_IT", 0x0407}, {nullptr, "fr_FR.UTF-8", "it_IT", 0x040C},
        {"", "", "it_IT.UTF-8", 0x0410},           {nullptr, nullptr, nullptr, 0x0409},
        {"C", nullptr, "de_DE", 0x0409},           {"xx_YY", nullptr, nullptr, 0x0409},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.all ? c.all : "-") << " " << (c.numeric ? c.numeric : "-")
                                        << " " << (c.lang ? c.lang : "-"));
        // Needs a name: a temporary would restore the variables before the next line reads them.
        const scoped_environment environment(c.all, c.numeric, c.lang);
        EXPECT_EQ(GetUserDefaultLCID(), c.expected);
    }
}

TEST(Win32LocaleInfo, GetLocaleInfoAReportsTheSizeThenFillsABufferThatFits) {
    // Sizes include the terminating zero: "English" has 7 letters, so 8.
    EXPECT_EQ(GetLocaleInfoA(0x0409, LOCALE_SENGLANGUAGE, nullptr, 0), 8);
    char buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(GetLocaleInfoA(0x0409, LOCALE_SENGLANGUAGE, buffer, 8), 8);
    EXPECT_STREQ(buffer, "English");
    // The filler after the zero is untouched, so nothing was written past the given size.
    EXPECT_EQ(buffer[8], 'x');
    EXPECT_EQ(GetLocaleInfoA(0x0409, LOCALE_SENGLANGUAGE | LOCALE_NOUSEROVERRIDE, buffer, 16), 8);

    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(GetLocaleInfoA(0x0409, LOCALE_SENGLANGUAGE, buffer, 7), 0); // no room for the zero
    // A buffer that is too small is refused as a whole, with no partial text.
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(GetLocaleInfoA(0x0409, LOCALE_SENGLANGUAGE, nullptr, 8), 0);
    EXPECT_EQ(GetLocaleInfoA(0x0409, LOCALE_SENGLANGUAGE, buffer, -1), 0);
    EXPECT_EQ(GetLocaleInfoA(0x1234, LOCALE_SENGLANGUAGE, nullptr, 0), 0);
}

TEST(Win32LocaleInfo, HooksReplaceTheAnswersAndRestoreTheDefaults) {
    // The call returns the source it replaces, which the end of the test needs for putting it
    // back.
    const auto previous_user = win32_standin::set_user_locale_source([] { return LCID{0x0407}; });
    EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
    char buffer[16] = {};
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, buffer, 16), 8);
    EXPECT_STREQ(buffer, "Germany");
    {
        // Declared before the source, whose lambda refers to it, so it is destroyed after the
        // source is gone.
        std::vector<std::pair<LCID, LCTYPE>> asked;
        const win32_standin::scoped_locale_info_source source(
            [&](LCID lcid, LCTYPE type) -> std::optional<std::string> {
                asked.emplace_back(lcid, type);
                if (type == LOCALE_SENGCOUNTRY) return std::nullopt;
                return std::string("Klingon");
            });
        EXPECT_EQ(
            GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE | LOCALE_NOUSEROVERRIDE, buffer, 16), 8);
        EXPECT_STREQ(buffer, "Klingon");
        EXPECT_EQ(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGCOUNTRY, nullptr, 0), 0);
        // The source sees resolved requests: both default locales arrive as 0x0407 from the user
        // locale hook, and LOCALE_NOUSEROVERRIDE has been stripped from the type.
        EXPECT_EQ(asked, (std::vector<std::pair<LCID, LCTYPE>>{{0x0407, LOCALE_SENGLANGUAGE},
                                                               {0x0407, LOCALE_SENGCOUNTRY}}));
    }
    // The scope has ended, so the table answers again: "German" and its zero make 7.
    EXPECT_EQ(GetLocaleInfoA(0x0407, LOCALE_SENGLANGUAGE, buffer, 16), 7);
    EXPECT_STREQ(buffer, "German");
    win32_standin::set_user_locale_source(previous_user);
    EXPECT_EQ(GetUserDefaultLCID(), win32_standin::default_user_locale());
}

} // namespace
