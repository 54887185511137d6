/*
 * Replays a table of clear and set steps on a theme, in table order because a clear drops the key
 * values that earlier steps gave its colour.
 */
#include "widgetset/KeyframeThemeTable.hpp"

#include "qircore/DebugAssert.hpp"

namespace qirmirtkiv {

void ApplyKeyframeThemeEntry(const KeyframeThemeEntry& entry, qirui::ui::KeyframeThemeEditor& theme) {
    switch (entry.operation) {
    case 0:
        theme.ClearColorKeyValue(entry.color);
        break;
    case 1:
        theme.SetColorKeyValue(
            entry.color, entry.key,
            qirui::ui::KeyValue(entry.value[0], entry.value[1], entry.value[2], entry.value[3], entry.flag));
        break;
    default:
        QIRCORE_ASSERT(false, "ApplyKeyframeThemeEntry");
        break;
    }
}

void ApplyKeyframeThemeTable(qirui::ui::KeyframeThemeEditor& theme) {
    for (const KeyframeThemeEntry& entry : KeyframeThemeTable()) ApplyKeyframeThemeEntry(entry, theme);
    // These calls name no theme object, so `theme` is affected here only if it is the current one.
    qirui::ui::Theme::SetBrightness(qirui::ui::Theme::GetBrightness());
}

} // namespace qirmirtkiv
