#pragma once

// The layout theme: per layout theme (the style of the surface a view sits in: "dialog", "panel",
// "toolbar" ...) and container kind, the margins, the spacing between children and the label
// spacing; and named spacings ("related_spacing" ...) whose size depends on the theme.

#include <cstdint>
#include <vector>

#include "values/export.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// The spacing rules of one container kind under one layout theme.
struct QMK_EXPORT ThemeEntry {
    tolvu::name_t theme;     ///< the layout theme
    tolvu::name_t container; ///< the container kind; empty: the theme's default for kinds without an entry
    std::int32_t margin_top = 0;
    std::int32_t margin_left = 0;
    std::int32_t margin_bottom = 0;
    std::int32_t margin_right = 0;
    std::int32_t spacing = 0;       ///< space between a container's children
    std::int32_t label_spacing = 0; ///< space between a control's label and the control
};

/// A named spacing under one layout theme.
struct QMK_EXPORT SpacingOverride {
    tolvu::name_t spacing_name;
    tolvu::name_t theme; ///< empty: the spacing's default for themes without a record of their own
    std::int32_t spacing = 0;
};

class QMK_EXPORT UI_LayoutTheme {
public:
    /// Empty lists; with `load_defaults`, the 16 default entries and 21 default spacing overrides.
    explicit UI_LayoutTheme(bool load_defaults);

    /// Appends the entry; unless `keep_existing`, first removes every entry of the same theme and
    /// container.
    void AddThemeEntry(const ThemeEntry& entry, bool keep_existing);
    /// The same over the spacing overrides, matching spacing name and theme.
    void AddSpacingOverride(const SpacingOverride& spacing, bool keep_existing);

    /// The first entry of the theme for the container; else the theme's last entry with the empty
    /// container (the empty container itself matches no entry exactly). Throws std::runtime_error "Undefined
    /// Theme Entry" when there is neither.
    const ThemeEntry& GetThemeEntry(const tolvu::name_t& theme, const tolvu::name_t& container) const;
    /// The first record of the spacing name for the theme; else its last record with the empty
    /// theme (the empty theme itself matches no record exactly). Throws std::runtime_error "Undefined Theme
    /// Override" when there is neither.
    const SpacingOverride& GetSpacingOverride(const tolvu::name_t& spacing_name,
                                              const tolvu::name_t& theme) const;

    /// Empties both lists.
    void ResetTheme();

    const std::vector<ThemeEntry>& GetThemeEntries() const noexcept { return entries_m; }
    const std::vector<SpacingOverride>& GetSpacingOverrides() const noexcept { return overrides_m; }

private:
    void LoadDefaultTheme();

    std::vector<ThemeEntry> entries_m;
    std::vector<SpacingOverride> overrides_m;
};

} // namespace qirmirtkiv
