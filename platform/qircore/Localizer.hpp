#pragma once

// Translation of localizable texts into the user's language.
//
// A localizable text is "$$$/" area "/" key name "=" default text, e.g.
// "$$$/qirmirtkiv/ProvisionResource/NoResourceSupply=No way of finding a resource.". Its key
// is the part before the first "="; the default text is the part after it.

#include "qircore/UString.hpp"

#include <cstddef>
#include <istream>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace qircore::filesupport {
class File;
}

namespace qircore::config {

/// The installed localizer answers every localization request of the process.
class Localizer {
public:
    Localizer() = default;
    Localizer(const Localizer&) = delete;
    Localizer& operator=(const Localizer&) = delete;
    /// A localizer that is still installed uninstalls itself, so Get never returns a
    /// destroyed object.
    virtual ~Localizer();

    /// The translation of the localizable text `key` (UTF-8). An empty result means that there
    /// is no translation; callers then keep their text.
    virtual UString GetLocalizedString(std::string_view key) = 0;
    /// Drops whatever the localizer keeps cached; does nothing by default.
    virtual void PurgeCache();

    /// Installs `localizer` (not owned; null restores the built-in one) and returns the one
    /// installed before (null when it was the built-in one).
    static Localizer* Set(Localizer* localizer);
    /// The installed localizer, else the built-in `StandardLocalizer`; never null.
    static Localizer* Get();
};

/// Tables of translations by language, loaded by the host or a test. For a localizable text it
/// answers, in this order: the table of the current language ("de_DE"), the table of its
/// language alone ("de"), the default text. A text that is not localizable (no "$$$/" at
/// the start), or a key without "=" that no table knows, has no translation (empty result).
/// Thread-safe.
class StandardLocalizer : public Localizer {
public:
    /// `language` as "ll" or "ll_CC"; empty takes LanguageFromEnvironment().
    explicit StandardLocalizer(std::string language = {});

    UString GetLocalizedString(std::string_view key) override;

    void SetLanguage(std::string language);
    std::string GetLanguage() const;

    /// Adds or replaces one translation; `key` with or without its "=default" part. An empty
    /// translation counts as none.
    void AddTranslation(std::string_view language, std::string_view key, UString translation);

    /// Reads a table: UTF-8 lines "$$$/area/name=translation"; empty lines and lines starting
    /// with "#" are skipped, a line end of CR LF is accepted. Returns the number of entries.
    /// A line that is not of that form raises the qircore error (ThrowError, level 1) naming
    /// its line number, and nothing of the table is kept.
    std::size_t LoadTable(std::string_view language, std::istream& table);
    /// The same from a file, read through IPlatformByteStream (its open errors pass).
    std::size_t LoadTableFile(std::string_view language, const filesupport::File& file);

    /// Forgets every table.
    void Clear();

    /// The built-in instance that Localizer::Get falls back to.
    static StandardLocalizer& Builtin();

    /// "ll_CC" from LC_ALL, else LC_MESSAGES, else LANG (codeset and modifier dropped); "C",
    /// "POSIX" and an unset environment give "en_US".
    static std::string LanguageFromEnvironment();

private:
    mutable std::mutex mutex_;
    std::string language_;
    std::map<std::string, std::map<std::string, UString, std::less<>>, std::less<>> tables_;
};

/// The key of a localizable text (up to the first "="), or empty for another text.
std::string_view LocalizationKey(std::string_view text);
/// The default text of a localizable text (after the first "="); empty for a text that is not
/// localizable or has no "=".
std::string_view LocalizationDefault(std::string_view text);

} // namespace qircore::config
