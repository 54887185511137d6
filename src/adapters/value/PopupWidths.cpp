/*
 * Turns character counts into pixel widths, narrows them to 32 bits and caps a popup's width with
 * the result.
 */
#include "adapters/value/PopupWidths.hpp"

#include <algorithm>
#include <limits>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

std::uint64_t PopupCharactersToPixels(const UI_KivNodeAdapterBase& adapter, std::int32_t characters,
                                      float fontSize) {
    return static_cast<std::uint64_t>(
               adapter.ConvertCharWidthToPixelWidth(static_cast<unsigned long>(characters), fontSize)) +
           30;
}

std::int32_t ClampToInt32(std::uint64_t pixels) {
    // The comparison runs in 64 bits before the cast, so 3000000000 becomes 2147483647 and does
    // not turn negative.
    return static_cast<std::int32_t>(
        std::min<std::uint64_t>(pixels, std::numeric_limits<std::int32_t>::max()));
}

float LimitToPopupMaximumWidth(const UI_KivNodeAdapterBase& adapter, float width, float maximum,
                               float fontSize) {
    // Zero means no maximum; without this exit it would be converted to a narrow limit of its own.
    if (maximum == 0) return width;
    const auto limit = static_cast<std::uint32_t>(
        PopupCharactersToPixels(adapter, tolvu::double_to_int32(maximum), fontSize));
    return std::min(width, static_cast<float>(limit));
}

} // namespace qirmirtkiv
