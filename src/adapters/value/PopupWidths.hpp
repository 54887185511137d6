#pragma once

// The widths of popups given as character counts ("popup_maximum_width_chars" and
// "popup_minimum_width_chars"), shared by the popup and the combo box.

#include <cstdint>

namespace qirmirtkiv {

class UI_KivNodeAdapterBase;

/// The pixel width of `characters` characters of the interface font at `fontSize`, plus the 30
/// pixels a popup's arrow and insets take.
std::uint64_t PopupCharactersToPixels(const UI_KivNodeAdapterBase& adapter, std::int32_t characters,
                                      float fontSize);

/// `pixels` held within the 32-bit integers.
std::int32_t ClampToInt32(std::uint64_t pixels);

/// `width` held within a popup's stored maximum width `maximum` (0: none). The maximum was stored
/// in pixels and is read back as a count of characters at `fontSize`, as the toolkit's popups have
/// always measured it; the limit it gives is far wider.
float LimitToPopupMaximumWidth(const UI_KivNodeAdapterBase& adapter, float width, float maximum,
                               float fontSize);

} // namespace qirmirtkiv
