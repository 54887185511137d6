/*
 * Looks up translations for texts that carry a key and a default, and holds the process-wide
 * choice of localizer. Tables are kept per language and keyed by the part before the equals sign;
 * AddTranslation and the loading methods fill them, and GetLocalizedString reads them, falling
 * back to the text's own default. One mutex guards the tables and the language, while the
 * installed localizer is an atomic pointer that owns nothing.
 */
#include "qircore/Localizer.hpp"

#include "qircore/Error.hpp"
#include "qircore/File.hpp"
#include "qircore/IPlatformByteStream.hpp"

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

namespace qircore::config {

namespace {

std::atomic<Localizer*> installed{nullptr};

constexpr std::string_view prefix = "$$$/";

// Cuts encoding and modifier off a locale name: "de_DE.UTF-8" becomes "de_DE". The C and POSIX
// locales and an empty rest count as en_US, so "C.UTF-8" does too.
std::string normalized_language(std::string_view name) {
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return "en_US";
    return std::string(name);
}

} // namespace

Localizer::~Localizer() {
    Localizer* self = this;
    // Clears the pointer only if it still names this object, so destroying a localizer that has
    // since been replaced leaves the new one installed.
    installed.compare_exchange_strong(self, nullptr);
}

void Localizer::PurgeCache() {}

Localizer* Localizer::Set(Localizer* localizer) {
    return installed.exchange(localizer);
}

Localizer* Localizer::Get() {
    Localizer* current = installed.load();
    return current ? current : &StandardLocalizer::Builtin();
}

std::string_view LocalizationKey(std::string_view text) {
    if (!text.starts_with(prefix)) return {};
    // Without an equals sign the search gives npos and the whole text is the key.
    return text.substr(0, text.find('='));
}

std::string_view LocalizationDefault(std::string_view text) {
    if (!text.starts_with(prefix)) return {};
    const std::size_t equals = text.find('=');
    return equals == std::string_view::npos ? std::string_view{} : text.substr(equals + 1);
}

StandardLocalizer::StandardLocalizer(std::string language)
    : language_(language.empty() ? LanguageFromEnvironment() : normalized_language(language)) {}

UString StandardLocalizer::GetLocalizedString(std::string_view key) {
    const std::string_view id = LocalizationKey(key);
    if (id.empty()) return {};
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The bare language is the second choice: for "de_AT" the table "de_AT" is tried first,
        // then "de".
        const std::string base = language_.substr(0, language_.find('_'));
        for (const std::string* language : {static_cast<const std::string*>(&language_), &base}) {
            const auto table = tables_.find(*language);
            if (table == tables_.end()) continue;
            const auto entry = table->second.find(id);
            if (entry != table->second.end()) return entry->second;
        }
    }
    return UTF8to16(LocalizationDefault(key));
}

void StandardLocalizer::SetLanguage(std::string language) {
    const std::lock_guard<std::mutex> lock(mutex_);
    language_ = normalized_language(language);
}

std::string StandardLocalizer::GetLanguage() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return language_;
}

void StandardLocalizer::AddTranslation(std::string_view language, std::string_view key, UString translation) {
    const std::string_view id = LocalizationKey(key).empty() ? key : LocalizationKey(key);
    const std::lock_guard<std::mutex> lock(mutex_);
    auto& table = tables_[std::string(language)];
    if (translation.empty()) {
        table.erase(std::string(id));
    } else {
        table[std::string(id)] = std::move(translation);
    }
}

std::size_t StandardLocalizer::LoadTable(std::string_view language, std::istream& table) {
    std::vector<std::pair<std::string, UString>> entries;
    std::string line;
    std::int64_t number = 0;
    while (std::getline(table, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::string_view id = LocalizationKey(line);
        // Refuses a line without the prefix, one without an equals sign (the key is then the whole
        // line) and one with nothing between the two. The throw must come before the mutex is
        // taken: the message is itself localized, possibly by this object, and the mutex is not
        // recursive. It also leaves the tables unchanged when a later line is bad.
        if (id.empty() || id.size() == line.size() || id.size() == prefix.size())
            ThrowError(
                1,
                "$$$/qircore/config/Error/BadLocalizationTable=Line ^1 of a localization table is not a "
                "localizable key and its translation.",
                0, 0, false, ReplacementValue(number));
        entries.emplace_back(std::string(id), UTF8to16(std::string_view(line).substr(id.size() + 1)));
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    auto& target = tables_[std::string(language)];
    for (auto& [id, text] : entries) {
        // An empty translation removes the entry, so lookups fall back again. Entries apply in
        // file order, so the last line for a key wins.
        if (text.empty()) {
            target.erase(id);
        } else {
            target[id] = std::move(text);
        }
    }
    // Counts the lines taken, with repeated keys and removals included.
    return entries.size();
}

std::size_t StandardLocalizer::LoadTableFile(std::string_view language, const filesupport::File& file) {
    const auto stream = filesupport::IPlatformByteStream::Open(file, filesupport::IPlatformByteStream::kRead);
    std::string content(static_cast<std::size_t>(stream->Length()), '\0');
    // Cuts off the unread zero bytes if the file became shorter after its length was taken.
    content.resize(stream->ReadBlock(content.data(), content.size()));
    std::istringstream table(content);
    return LoadTable(language, table);
}

void StandardLocalizer::Clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    tables_.clear();
}

StandardLocalizer& StandardLocalizer::Builtin() {
    // Never destroyed: texts may still be localized while other statics go away.
    static StandardLocalizer* const instance = new StandardLocalizer;
    return *instance;
}

std::string StandardLocalizer::LanguageFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return normalized_language(value);
    }
    return "en_US";
}

} // namespace qircore::config
