#pragma once

// The V4 skin of the angle-altitude picker: its mark in theme colour 4000005, its face and
// the shade of the face both in 4000020 (so the dial is shaded flat).

#include "controls/SkinInterfaces.hpp"
#include "skins/v4/SkinSingleton.hpp"
#include "values/export.hpp"

#include <string>

namespace qirmirtkiv::skins::v4 {

class QMK_EXPORT V4AngleAltitudePickerSkin final
    : public qirui::skins::core::SkinInterface<controls::UI_AngleAltitudePicker> {
public:
    /// "qirmirtkiv::V4AngleAltitudePickerSkin".
    static constexpr const char* kName = "qirmirtkiv::V4AngleAltitudePickerSkin";

    V4AngleAltitudePickerSkin() = default;

    std::string GetName() const override;
    qirui::pennet::ColorRGBA GetMarkColor(const qirui::ui::ThemeProvider& provider) const override;
    qirui::pennet::ColorRGBA GetFaceColor(const qirui::ui::ThemeProvider& provider) const override;
    qirui::pennet::ColorRGBA GetFaceShadeColor(const qirui::ui::ThemeProvider& provider) const override;
};

} // namespace qirmirtkiv::skins::v4

// The library's one holder of the skin.
extern template class qirmirtkiv::skins::core::SkinSingleton<
    qirmirtkiv::skins::v4::V4AngleAltitudePickerSkin>;
