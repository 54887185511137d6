#include "hosting/UI_LayoutTheme.hpp"

#include <algorithm>
#include <stdexcept>

#include "hosting/HostingConstants.hpp"

namespace qirmirtkiv {

UI_LayoutTheme::UI_LayoutTheme(bool load_defaults) {
    if (load_defaults) LoadDefaultTheme();
}

void UI_LayoutTheme::AddThemeEntry(const ThemeEntry& entry, bool keep_existing) {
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

const ThemeEntry& UI_LayoutTheme::GetThemeEntry(const tolvu::name_t& theme,
                                                const tolvu::name_t& container) const {
    const ThemeEntry* fallback = nullptr;
    for (const ThemeEntry& e : entries_m) {
        if (e.theme != theme) continue;
        if (e.container.empty()) fallback = &e;
        if (e.container == container) return e;
    }
    if (!fallback) throw std::runtime_error("Undefined Theme Entry");
    return *fallback;
}

const SpacingOverride& UI_LayoutTheme::GetSpacingOverride(const tolvu::name_t& spacing_name,
                                                          const tolvu::name_t& theme) const {
    const SpacingOverride* fallback = nullptr;
    for (const SpacingOverride& s : overrides_m) {
        if (s.spacing_name != spacing_name) continue;
        if (s.theme.empty()) fallback = &s;
        if (s.theme == theme) return s;
    }
    if (!fallback) throw std::runtime_error("Undefined Theme Override");
    return *fallback;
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
