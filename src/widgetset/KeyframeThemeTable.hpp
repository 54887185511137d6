#pragma once

// The keyframe theme of a canvas host without a theme of its own: one constant table, applied in
// order to a KeyframeThemeEditor. Internal to the library.

#include <cstdint>
#include <span>

#include "qirui/KeyframeThemeEditor.hpp"

namespace qirmirtkiv {

/// One step of the table.
struct KeyframeThemeEntry {
    std::uint32_t color;     ///< theme colour identifier
    std::uint32_t operation; ///< 0 clears the colour's key values, 1 sets one
    float key;               ///< the brightness at which the value holds (operation 1)
    float value[4];          ///< hue, saturation, brightness and alpha, in KeyValue's order
    bool flag;               ///< the key value's mark
};

/// The table: 1774 entries in 365 groups, each a clear followed by one to four set entries, over
/// 360 colours of 0 to 365; colours 55, 235, 282, 283 and 307 have a second group, which replaces
/// the first.
std::span<const KeyframeThemeEntry> KeyframeThemeTable() noexcept;

/// Operation 0: ClearColorKeyValue; 1: SetColorKeyValue with the key and KeyValue(value..., flag);
/// any other is a contract violation, reported through the debug assertion, and changes nothing.
void ApplyKeyframeThemeEntry(const KeyframeThemeEntry& entry, qirui::ui::KeyframeThemeEditor& theme);

/// Applies every entry in order to `theme`, then sets the current theme's brightness to its own
/// brightness (Theme::SetBrightness(Theme::GetBrightness())).
void ApplyKeyframeThemeTable(qirui::ui::KeyframeThemeEditor& theme);

} // namespace qirmirtkiv
