/*
 * Keeps the margins and spacings of layout themes in two lists and answers look-ups in them. Both
 * getters share one linear search, in which an exact match wins over a default record with an
 * empty key. Adding appends at the end, so the order of calls decides which of several equal
 * records is found. The getters return references into the lists, which hold only until the lists
 * are next changed.
 */
#include "hosting/UI_LayoutTheme.hpp"

#include <algorithm>
#include <stdexcept>

#include "hosting/HostingConstants.hpp"

namespace qirmirtkiv {

UI_LayoutTheme::UI_LayoutTheme(bool load_defaults) {
    if (load_defaults) LoadDefaultTheme();
}

void UI_LayoutTheme::AddThemeEntry(const ThemeEntry& entry, bool keep_existing) {
    // With `keep_existing`, an older entry with the same non-empty container stays ahead and still
    // wins the look-up, while a new entry with an empty container takes over as the theme's
    // default.
    if (!keep_existing) {
        std::erase_if(entries_m, [&](const ThemeEntry& e) {
            return e.theme == entry.theme && e.container == entry.container;
        });
    }
    entries_m.push_back(entry);
}

void UI_LayoutTheme::AddSpacingOverride(const SpacingOverride& spacing, bool keep_existing) {
    if (!keep_existing) {
        std::erase_if(overrides_m, [&](const SpacingOverride& s) {
            return s.spacing_name == spacing.spacing_name && s.theme == spacing.theme;
        });
    }
    overrides_m.push_back(spacing);
}

namespace {

// The first record of `records` that `matches` whose `key` is `wanted`; else the last one whose key is
// empty. A record with the empty key is only a fallback: asking for the empty key itself matches none
// exactly.
template <typename Record, typename Matches>
const Record* find_record(const std::vector<Record>& records, Matches matches, tolvu::name_t Record::*key,
                          const tolvu::name_t& wanted) {
    const Record* fallback = nullptr;
    for (const Record& r : records) {
        if (!matches(r)) continue;
        // The scan goes on past a fallback, since an exact match may follow. For the keys "", "a",
        // "", asking for "a" gives the second record and asking for "b" gives the third.
        if ((r.*key).empty())
            fallback = &r;
        else if (r.*key == wanted)
            return &r;
    }
    return fallback;
}

} // namespace

const ThemeEntry& UI_LayoutTheme::GetThemeEntry(const tolvu::name_t& theme,
                                                const tolvu::name_t& container) const {
    const ThemeEntry* entry = find_record(
        entries_m, [&](const ThemeEntry& e) { return e.theme == theme; }, &ThemeEntry::container, container);
    if (!entry) throw std::runtime_error("Undefined Theme Entry");
    return *entry;
}

const SpacingOverride& UI_LayoutTheme::GetSpacingOverride(const tolvu::name_t& spacing_name,
                                                          const tolvu::name_t& theme) const {
    // The roles swap here: the spacing name must match, and the theme is the key that may fall
    // back.
    const SpacingOverride* spacing = find_record(
        overrides_m, [&](const SpacingOverride& s) { return s.spacing_name == spacing_name; },
        &SpacingOverride::theme, theme);
    if (!spacing) throw std::runtime_error("Undefined Theme Override");
    return *spacing;
}

void UI_LayoutTheme::ResetTheme() {
    entries_m.clear();
    overrides_m.clear();
}

void UI_LayoutTheme::LoadDefaultTheme() {
    const auto& entries = DefaultThemeEntries();
    const auto& overrides = DefaultSpacingOverrides();
    entries_m.assign(entries.begin(), entries.end());
    overrides_m.assign(overrides.begin(), overrides.end());
}

} // namespace qirmirtkiv
