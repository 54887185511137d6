/*
 * Answers the picker's colour questions by looking fixed theme colour ids up in the provider
 * passed with each call, so the skin stores no colour itself.
 */
#include "skins/v4/V4AngleAltitudePickerSkin.hpp"

namespace qirmirtkiv::skins::v4 {

namespace {
constexpr qirui::ui::ThemeColorID kMark = 4000005;
constexpr qirui::ui::ThemeColorID kFace = 4000020;
} // namespace

std::string V4AngleAltitudePickerSkin::GetName() const {
    return kName;
}

qirui::pennet::ColorRGBA
V4AngleAltitudePickerSkin::GetMarkColor(const qirui::ui::ThemeProvider& provider) const {
    return provider.GetColor(kMark);
}

qirui::pennet::ColorRGBA
V4AngleAltitudePickerSkin::GetFaceColor(const qirui::ui::ThemeProvider& provider) const {
    return provider.GetColor(kFace);
}

qirui::pennet::ColorRGBA
V4AngleAltitudePickerSkin::GetFaceShadeColor(const qirui::ui::ThemeProvider& provider) const {
    return provider.GetColor(kFace);
}

} // namespace qirmirtkiv::skins::v4

// Defines the holder's S_instanceP for the library; the header's extern declaration stops
// including files from instantiating it themselves.
template class qirmirtkiv::skins::core::SkinSingleton<qirmirtkiv::skins::v4::V4AngleAltitudePickerSkin>;
