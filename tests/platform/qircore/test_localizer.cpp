/*
 * Checks the lookup of localizable texts of the form "$$$/path=default". The key part is searched
 * in the table of the full language, then in that of the language without region, and the default
 * after "=" answers last. Tables are filled one entry at a time, from a stream or from a file.
 * Other tests cover which localizer Get() returns as objects are installed and destroyed, and how
 * the environment sets the language.
 */
#include "qircore/Error.hpp"
#include "qircore/File.hpp"
#include "qircore/Localizer.hpp"

#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>

using qircore::UString;
using qircore::config::Localizer;
using qircore::config::StandardLocalizer;

namespace {

class LocalizerFallback : public ::testing::Test {
protected:
    // Key a exists for both de_DE and de, key b for de and fr. Each lookup result thus tells which
    // table it came from.
    LocalizerFallback() : localizer_("de_DE") {
        localizer_.AddTranslation("de_DE", "$$$/app/a", u"A (de_DE)");
        // Whatever follows "=" is dropped when an entry is added, so this lands under the same key
        // as the line above, but in the de table.
        localizer_.AddTranslation("de", "$$$/app/a=ignored default", u"A (de)");
        localizer_.AddTranslation("de", "$$$/app/b", u"B (de)");
        localizer_.AddTranslation("fr", "$$$/app/b", u"B (fr)");
    }
    StandardLocalizer localizer_;
};

TEST_F(LocalizerFallback, RegionThenLanguageThenDefaultText) {
    const struct {
        const char* key;
        std::u16string_view expected;
    } cases[] = {
        {"$$$/app/a=Alpha", u"A (de_DE)"},
        {"$$$/app/b=Beta", u"B (de)"},
        {"$$$/app/c=Gamma", u"Gamma"},
        {"$$$/app/a", u"A (de_DE)"}, // a key alone is looked up too
        {"$$$/app/c", u""},          // no table knows it, no default
        {"$$$/app/c=", u""},         // an empty default is no translation
        {"$$$/app/d=\xC3\x9C"
         "ber",
         u"\u00DCber"},
        {"Plain text", u""},
        {"($$$/app/a=Alpha)", u""}, // only a text that starts with the prefix
        {"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(localizer_.GetLocalizedString(c.key), UString(c.expected));
    }
}

TEST_F(LocalizerFallback, TheLanguageDecidesWhichTablesAnswer) {
    // Encoding and modifier are cut off, so de_AT.UTF-8@euro looks in de_AT and then in de, never
    // in de_DE. For fr_CA just key b has an entry, and key a falls back to the default in the key.
    const struct {
        const char* language;
        std::u16string_view a, b;
    } cases[] = {
        {"de_AT.UTF-8@euro", u"A (de)", u"B (de)"},
        {"fr_CA", u"Alpha", u"B (fr)"},
        {"it", u"Alpha", u"Beta"},
        {"C", u"Alpha", u"Beta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        localizer_.SetLanguage(c.language);
        EXPECT_EQ(localizer_.GetLocalizedString("$$$/app/a=Alpha"), UString(c.a));
        EXPECT_EQ(localizer_.GetLocalizedString("$$$/app/b=Beta"), UString(c.b));
    }
    // POSIX names no real language and is replaced by en_US.
    localizer_.SetLanguage("POSIX");
    EXPECT_EQ(localizer_.GetLanguage(), "en_US");
}

TEST_F(LocalizerFallback, AnEmptyTranslationRemovesTheEntry) {
    // With the de_DE entry gone, the lookup moves on to the de table instead of answering with an
    // empty text.
    localizer_.AddTranslation("de_DE", "$$$/app/a", u"");
    EXPECT_EQ(localizer_.GetLocalizedString("$$$/app/a=Alpha"), UString(u"A (de)"));
    localizer_.Clear();
    EXPECT_EQ(localizer_.GetLocalizedString("$$$/app/a=Alpha"), UString(u"Alpha"));
}

TEST(LocalizerTables, LoadsLinesOfKeysAndTranslations) {
    StandardLocalizer localizer("de_DE");
    // Comment and empty lines are skipped, a carriage return at the line end is dropped, and the
    // first "=" separates key and translation, so the second one stays in the text. The literal is
    // split after \x9F because the following e would otherwise be read as part of the hexadecimal
    // escape.
    std::istringstream table("# Deutsch\n\n$$$/app/x=Iks\r\n$$$/app/y=Gr\xC3\xB6\xC3\x9F"
                             "e=1\n");
    EXPECT_EQ(localizer.LoadTable("de", table), 2u);
    EXPECT_EQ(localizer.GetLocalizedString("$$$/app/x=X"), UString(u"Iks"));
    EXPECT_EQ(localizer.GetLocalizedString("$$$/app/y=Y"), UString(u"Gr\u00F6\u00DFe=1"));
}

TEST(LocalizerTables, AMalformedLineRaisesAndKeepsNothing) {
    for (const char* bad : {"not a key", "$$$/app/nokey", "$$$/=empty key"}) {
        SCOPED_TRACE(bad);
        StandardLocalizer localizer("de");
        std::istringstream table(std::string("$$$/app/x=Iks\n") + bad + "\n");
        try {
            localizer.LoadTable("de", table);
            FAIL() << "loaded";
        } catch (const qircore::Error& error) {
            EXPECT_EQ(error.GetErrorLevel(), 1);
            EXPECT_STREQ(error.what(),
                         "Line 2 of a localization table is not a localizable key and its translation.");
        }
        // The default X, and not Iks, shows that the good first line was not taken over either. A
        // table is loaded as a whole or not at all.
        EXPECT_EQ(localizer.GetLocalizedString("$$$/app/x=X"), UString(u"X"));
    }
}

TEST(LocalizerTables, LoadsATableFileThroughTheByteStream) {
    temp_folder_t folder;
    folder.write("lang/fr.txt", "$$$/app/x=Ixe\n$$$/app/z=Z\xC3\xA8"
                                "de\n");
    StandardLocalizer localizer("fr_FR");
    const qircore::filesupport::Dir lang(qircore::filesupport::Dir(qircore::UTF8to16(folder.path().string())),
                                         u"lang");
    EXPECT_EQ(localizer.LoadTableFile("fr", qircore::filesupport::File(lang, u"fr.txt")), 2u);
    EXPECT_EQ(localizer.GetLocalizedString("$$$/app/z=Zed"), UString(u"Z\u00E8de"));
    EXPECT_THROW(localizer.LoadTableFile("fr", qircore::filesupport::File(lang, u"missing.txt")),
                 qircore::Error);
}

// Answers every key with one fixed text and remembers the key, so a test can see that a lookup
// reached this object and that the key came through with its default.
class counting_localizer_t : public Localizer {
public:
    UString GetLocalizedString(std::string_view key) override {
        last_key = std::string(key);
        return u"counted";
    }
    std::string last_key;
};

TEST(LocalizerInstallation, GetAnswersWithTheInstalledLocalizerElseTheBuiltinOne) {
    EXPECT_EQ(Localizer::Get(), &StandardLocalizer::Builtin());
    counting_localizer_t outer;
    // Get() answered with the built-in localizer before, but Set() reports null, as nothing was
    // installed. Passing that null back later restores this state.
    EXPECT_EQ(Localizer::Set(&outer), nullptr);
    EXPECT_EQ(Localizer::Get()->GetLocalizedString("$$$/k/k=K"), UString(u"counted"));
    EXPECT_EQ(outer.last_key, "$$$/k/k=K");
    {
        counting_localizer_t inner;
        EXPECT_EQ(Localizer::Set(&inner), &outer);
    } // destroyed while installed: uninstalls itself
    // The end of inner leads back to the built-in localizer, not to outer, so outer has to be
    // installed again below.
    EXPECT_EQ(Localizer::Get(), &StandardLocalizer::Builtin());
    Localizer::Set(&outer);
    EXPECT_EQ(Localizer::Set(nullptr), &outer);
}

// Unsets the three locale variables for the life of the object and then puts back what was there,
// including the difference between unset and empty. This keeps the settings of the machine out of
// the test.
class environment_t {
public:
    environment_t() {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
            ::unsetenv(name);
        }
    }
    ~environment_t() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }

private:
    // The names are kept as pointers to the literals in the constructor; the values are copies,
    // since the environment is changed right after reading.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(LocalizerInstallation, TheLanguageComesFromTheEnvironment) {
    const environment_t restore;
    // The variables are set from weakest to strongest without clearing the earlier ones:
    // LC_MESSAGES overrides LANG, and LC_ALL overrides both. The value C then gives en_US again
    // and does not fall through to nl_BE.
    EXPECT_EQ(StandardLocalizer::LanguageFromEnvironment(), "en_US");
    ::setenv("LANG", "es_MX.UTF-8", 1);
    EXPECT_EQ(StandardLocalizer::LanguageFromEnvironment(), "es_MX");
    ::setenv("LC_MESSAGES", "nl_BE@euro", 1);
    EXPECT_EQ(StandardLocalizer::LanguageFromEnvironment(), "nl_BE");
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(StandardLocalizer::LanguageFromEnvironment(), "en_US");
    EXPECT_EQ(StandardLocalizer().GetLanguage(), "en_US");
}

} // namespace
