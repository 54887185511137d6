/*
 * Checks how number_formatter_t turns doubles into text and back when two sources of locale data
 * meet: the std::locale set on the formatter, and the published locale dictionary with its decimal
 * point and thousands separator. The dictionary is shared by the whole process, so the fixture
 * saves it, publishes a known one before each test and puts the old one back afterwards. Many
 * tests walk a table of cases through one formatter. The last test changes the global C++ locale
 * and therefore runs in a process of its own.
 */
#include "expression/locale_format.hpp"

#include "expression/locale_monitor_impl.hpp"
#include "locale_test_support.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

#include <gtest/gtest.h>

#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using locale_test::locale_dictionary;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::number_formatter_t;

// The formatter locale is the classic one; the locale dictionary is injected per test.
class NumberFormatter : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = tolvu::current_locale_dictionary(); // starts the monitor before injecting
        formatter.set_locale(locale_dictionary("C", "", ""));
        use_dictionary(".", ",");
    }
    // Without this the last dictionary injected by a test would stay published for whatever runs
    // next in the same process.
    void TearDown() override { tolvu::publish_locale(saved_); }

    static void use_dictionary(const std::string& decimal_point, const std::string& thousands_separator) {
        tolvu::publish_locale(locale_dictionary("Test_Dictionary", decimal_point, thousands_separator));
    }

    number_formatter_t formatter;

private:
    dictionary_t saved_;
};

struct format_case_t {
    std::string pattern;
    double value;
    std::string expected;
};

void check_format(number_formatter_t& formatter, const std::vector<format_case_t>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE("pattern \"" + c.pattern + "\" value " + std::to_string(c.value));
        formatter.pattern_m = c.pattern;
        EXPECT_EQ(formatter.format_number(any_regular_t(c.value)), c.expected);
    }
}

TEST_F(NumberFormatter, ThePatternGivesTheNumberOfFractionDigits) {
    // The digit count is the number of characters after the first decimal point, whatever they
    // are: "0.0.0" has three, so 1.25 becomes "1.250", while an empty pattern has none, so 2.7 is
    // rounded to "3". A negative value that rounds to zero keeps its sign.
    check_format(formatter, {
                                {"0.00", 3.14159, "3.14"},
                                {"0", 3.14159, "3"},
                                {"0.", 3.14159, "3"},
                                {"0.000", -2.5, "-2.500"},
                                {"ab.cd", 3.14159, "3.14"}, // not otherwise interpreted
                                {"#,##0.0", 1234567.26, "1234567.3"},
                                {"0.0.0", 1.25, "1.250"}, // the first decimal point counts
                                {"", 2.7, "3"},
                                {"0.00", 1e20, "100000000000000000000.00"},
                                {"0.00", -0.001, "-0.00"},
                            });
}

TEST_F(NumberFormatter, AValueThatIsNotADoubleGivesTheErrorText) {
    formatter.pattern_m = "0.00";
    // The stored type decides: a string that reads like a number is not converted, and neither is
    // a bool.
    const std::vector<any_regular_t> values{
        any_regular_t(std::string("3.14")),
        any_regular_t(true),
        any_regular_t(),
        any_regular_t(tolvu::name_t("three")),
    };
    for (const auto& v : values) EXPECT_EQ(formatter.format_number(v), "formatter_format_number error");
}

TEST_F(NumberFormatter, ADictionaryWithoutDecimalPointMeasuresWithAFullStop) {
    // An empty dictionary has no decimal point entry, so patterns are measured with a full stop;
    // "0,00" contains none and asks for no fraction digits.
    tolvu::publish_locale(dictionary_t());
    // Not one digit per pattern character: "0.00" would otherwise show three decimals.
    check_format(formatter, {{"0.00", 3.14159, "3.14"}, {"0", 3.14159, "3"}, {"0,00", 3.14159, "3"}});
}

TEST_F(NumberFormatter, TheDictionaryDecimalPointMeasuresThePattern) {
    // The classic formatter locale still writes a full stop; the dictionary's separator (here
    // the full stop) must not eat it.
    use_dictionary(",", ".");
    check_format(formatter, {{"0,00", 3.14159, "3.14"}, {"0.00", 3.14159, "3"}});
    // If the dictionary's full stop were stripped as a thousands separator here, "3.5" would be
    // read as 35.
    EXPECT_DOUBLE_EQ(formatter.parse_number("3.5"), 3.5);
}

TEST_F(NumberFormatter, StripThousandsSeparatorsRemovesTheDictionarySeparator) {
    struct case_t {
        std::string separator;
        std::string text;
        std::string expected;
    };
    const std::vector<case_t> cases{
        {",", "1,234,567.5", "1234567.5"}, {",", "", ""},           {",", "abc", "abc"},
        {"'", "1'234'567", "1234567"},     {"'", "1,234", "1,234"}, {"", "1,234", "1,234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("separator \"" + c.separator + "\" text \"" + c.text + "\"");
        // The same formatter serves all rows, so the separator has to be taken from the dictionary
        // that is published at the time of the call.
        use_dictionary(".", c.separator);
        EXPECT_EQ(formatter.strip_thousands_separators(c.text), c.expected);
    }
}

TEST_F(NumberFormatter, ReplaceAllResumesAfterEachReplacement) {
    struct case_t {
        std::string target;
        std::string search;
        std::string replacement;
        std::string expected;
    };
    // The search goes on behind the inserted text, so replacing "a" by "aa" in "aaa" ends with six
    // letters instead of running on. Matches do not overlap: in "banana" the first "ana" is used
    // up and the remaining "na" no longer matches. An empty search string leaves the target as it
    // is.
    const std::vector<case_t> cases{
        {"aaa", "a", "b", "bbb"},   {"aaa", "a", "aa", "aaaaaa"},
        {"abcabc", "bc", "", "aa"}, {"banana", "ana", "A", "bAna"},
        {"x", "", "y", "x"},        {"aXa", "X", "X", "aXa"},
        {"", "a", "b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + " / " + c.search + " / " + c.replacement);
        std::string target = c.target;
        number_formatter_t::replace_all(target, c.search, c.replacement);
        EXPECT_EQ(target, c.expected);
    }
}

TEST_F(NumberFormatter, ParseNumberReadsTheLeadingNumber) {
    struct case_t {
        std::string text;
        double expected;
    };
    // Separators are dropped wherever they stand, so "1,2,3" reads as 123, and text without a
    // leading number gives 0.
    const std::vector<case_t> cases{
        {"12abc", 12.0}, {"abc", 0.0}, {"1,234.5", 1234.5}, {"", 0.0},
        {"-2.5", -2.5},  {"  7", 7.0}, {"1e3", 1000.0},     {"1,2,3", 123.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(formatter.parse_number(c.text), c.expected);
    }
}

TEST_F(NumberFormatter, ParseValueKeepsTheKindOfTheOldValue) {
    EXPECT_EQ(formatter.parse_value("1,234.5", any_regular_t(0.0)), any_regular_t(1234.5));
    // The old value only selects the result's type; for anything but a double the result is the
    // error text, held as a string.
    const any_regular_t error(std::string("formatter_format_number error"));
    EXPECT_EQ(formatter.parse_value("1,234.5", any_regular_t(std::string("old"))), error);
    EXPECT_EQ(formatter.parse_value("1,234.5", any_regular_t()), error);
    EXPECT_EQ(formatter.parse_value("1,234.5", any_regular_t(false)), error);
}

TEST_F(NumberFormatter, IsNumberWantsOneWholeNumberWithoutSeparators) {
    struct case_t {
        std::string text;
        bool expected;
    };
    // Stricter than parse_number: "12abc" gives 12 there but is no number here, because text is
    // left over. Leading blanks are skipped while trailing ones count as leftover, so " 12" passes
    // and "12 " fails.
    const std::vector<case_t> cases{
        {"12", true},     {"12 ", false}, {"1,234", false}, {"2.2250738585072014e-308", false},
        {"-3.5", true},   {"1e3", true},  {" 12", true},    {"abc", false},
        {"12abc", false}, {"", false},    {"-", false},     {"0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(formatter.is_number(c.text), c.expected);
    }
}

TEST_F(NumberFormatter, IsNumberWithoutADictionarySeparatorStillReadsNumbers) {
    tolvu::publish_locale(dictionary_t());
    EXPECT_TRUE(formatter.is_number("12"));
    EXPECT_TRUE(formatter.is_number("1.5"));
    EXPECT_FALSE(formatter.is_number("1,234"));
}

TEST_F(NumberFormatter, SetLocaleRejectsAnUnknownNameAndKeepsTheLocale) {
    try {
        formatter.set_locale(locale_dictionary("Klingon_Qo'noS", "", ""));
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "bad locale name");
    }
    // The failed call must not leave the formatter half changed; it still writes with the locale
    // from SetUp.
    formatter.pattern_m = "0.0";
    EXPECT_EQ(formatter.format_number(any_regular_t(1234.5)), "1234.5");
}

TEST_F(NumberFormatter, PatternReturnsACopy) {
    formatter.pattern_m = "0.00";
    EXPECT_EQ(formatter.pattern(), "0.00");
}

// Groups digits by three with a comma, as many locales do.
struct grouping_punctuation : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    // The group size is the value of the character, not a digit: "\3" is the number 3, whereas "3"
    // would ask for groups of 51 in ASCII.
    std::string do_grouping() const override { return "\3"; }
};

TEST(NumberFormatterLocale, TheGlobalLocaleOfTheFirstUseWritesTheDigits) {
    locale_test::expect_in_fresh_process([] {
        // The new locale takes ownership of the facet and deletes it with its last reference.
        std::locale::global(std::locale(std::locale::classic(), new grouping_punctuation));
        number_formatter_t formatter;
        formatter.pattern_m = "0.0";
        tolvu::current_locale_dictionary();
        tolvu::publish_locale(locale_dictionary("Test_Dictionary", ".", ","));
        // The locale writes "1,234,567.5", and the dictionary's comma then strips the grouping
        // again.
        EXPECT_EQ(formatter.format_number(any_regular_t(1234567.5)), "1234567.5");
        std::locale::global(std::locale::classic()); // later changes do not reach the formatter

        EXPECT_DOUBLE_EQ(formatter.parse_number("1,234,567.5"), 1234567.5);
        tolvu::publish_locale(locale_dictionary("Test_Dictionary", ".", "'"));
        // With an apostrophe as the dictionary separator the commas stay, which shows that the
        // formatter still groups although the global locale has been reset to the classic one.
        EXPECT_EQ(formatter.format_number(any_regular_t(1234567.5)), "1,234,567.5");
        EXPECT_DOUBLE_EQ(formatter.parse_number("1,234,567.5"), 1234567.5); // the locale's own grouping
    });
}

} // namespace
