#pragma once

// The V4 skin of the reference point: cells and frame in theme colour 4000020 (4000012 when
// disabled), the selected cell in 4000013.

#include "controls/SkinInterfaces.hpp"
#include "skins/v4/SkinSingleton.hpp"
#include "values/export.hpp"

#include <string>

namespace qirmirtkiv::skins::v4 {

class QMK_EXPORT V4ReferencePointSkin final
    : public qirui::skins::core::SkinInterface<controls::UI_ReferencePoint> {
public:
    /// "qirmirtkiv::V4ReferencePointSkin".
    static constexpr const char* kName = "qirmirtkiv::V4ReferencePointSkin";

    V4ReferencePointSkin() = default;

    std::string GetName() const override;
    qirui::pennet::ColorRGBA GetCellColor(const qirui::ui::ThemeProvider& provider,
                                          qirui::ui::ControlStateFlags state) const override;
    qirui::pennet::ColorRGBA GetFrameColor(const qirui::ui::ThemeProvider& provider,
                                           qirui::ui::ControlStateFlags state) const override;
    qirui::pennet::ColorRGBA GetSelectedCellColor(const qirui::ui::ThemeProvider& provider) const override;
};

} // namespace qirmirtkiv::skins::v4

// The library's one holder of the skin.
extern template class qirmirtkiv::skins::core::SkinSingleton<qirmirtkiv::skins::v4::V4ReferencePointSkin>;
