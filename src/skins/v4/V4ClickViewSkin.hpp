#pragma once

// The V4 skin of the click view: its highlight in theme colour 4000007.

#include "controls/SkinInterfaces.hpp"
#include "skins/v4/SkinSingleton.hpp"
#include "values/export.hpp"

#include <string>

namespace qirmirtkiv::skins::v4 {

class QMK_EXPORT V4ClickViewSkin final : public qirui::skins::core::SkinInterface<controls::UI_ClickView> {
public:
    /// "qirmirtkiv::V4ClickViewSkin".
    static constexpr const char* kName = "qirmirtkiv::V4ClickViewSkin";

    V4ClickViewSkin() = default;

    std::string GetName() const override;
    qirui::pennet::ColorRGBA GetHighlightColor(const qirui::ui::ThemeProvider& provider) const override;
};

} // namespace qirmirtkiv::skins::v4

// The library's one holder of the skin.
extern template class qirmirtkiv::skins::core::SkinSingleton<qirmirtkiv::skins::v4::V4ClickViewSkin>;
