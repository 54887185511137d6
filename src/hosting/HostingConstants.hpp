#pragma once

// The hosting layer's constant values: the default layout-theme tables, the skin set's name, the
// resource types and the toolkit setting the theme reads; built once, read-only afterwards.

#include <array>

#include "qircore/ImmutableString.hpp"
#include "qircore/UString.hpp"
#include "values/export.hpp"

namespace qirmirtkiv {

struct ThemeEntry;
struct SpacingOverride;

/// The 16 default theme entries and the 21 default spacing overrides of UI_LayoutTheme.
QMK_EXPORT const std::array<ThemeEntry, 16>& DefaultThemeEntries();
QMK_EXPORT const std::array<SpacingOverride, 21>& DefaultSpacingOverrides();

/// The toolkit skin set that the library's skins join.
inline constexpr const char* kSkinSetName = "V4";

/// Resource types of a sub-view's layout script and sheet script.
QMK_EXPORT const qircore::UString& LayoutResourceType(); // u"kiv"
QMK_EXPORT const qircore::UString& SheetResourceType();  // u"mrt"

/// Custom setting of the toolkit's node manager: when set, the layout theme's margins and spacing
/// apply to views that create no control of their own as well.
QMK_EXPORT const qircore::ImmutableString& ApplyMarginAndSpacingSetting();

} // namespace qirmirtkiv
