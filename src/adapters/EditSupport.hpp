#pragma once

// What the text and number edit adapters share: the default size a skin gives a control type,
// and lengths computed in double precision and kept within the layout's 32-bit lengths.

#include <cmath>
#include <cstdint>

#include "qirui/Skins.hpp"
#include "qirui/UI_Node.hpp"

namespace qirmirtkiv {

/// `value` rounded up and held within [0, 2^31 - 1]; NaN gives 0.
inline std::int32_t CeilLength(double value) noexcept {
    if (!(value > 0)) return 0;
    const double up = std::ceil(value);
    return up >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(up);
}

/// The default size (width, height) of the skin registered for `SkinControl` in the skin set of
/// `control` (through its custom skins); 21 x 21 when the set has none.
template <typename SkinControl> qirui::ui::PointT<float> DefaultSkinSize(const qirui::ui::UI_Node& control) {
    using skin_t = qirui::skins::core::SkinInterface<SkinControl>;
    if (const auto set = control.UI_GetCurrentSkinSet())
        if (const auto* skin = dynamic_cast<const skin_t*>(set->GetSkinWithMap(
                qircore::ImmutableString::CreateStatic(skin_t::kControlTypeName), control.GetCustomSkins())))
            return skin->GetDefaultSize();
    return {21, 21};
}

/// A preferred width or height still 0 takes the default size's.
inline void TakeDefaultSize(std::int32_t& width, std::int32_t& height, const qirui::ui::PointT<float>& size) {
    if (width == 0) width = CeilLength(size.x);
    if (height == 0) height = CeilLength(size.y);
}

} // namespace qirmirtkiv
