#pragma once

// What the text and number edit adapters share: the default size a skin gives a control type.

#include <cstdint>

#include "qirui/Skins.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_Node.hpp"

namespace qirmirtkiv {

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
    if (width == 0) width = qirui::ui::UI_CeilLength(size.x);
    if (height == 0) height = qirui::ui::UI_CeilLength(size.y);
}

} // namespace qirmirtkiv
