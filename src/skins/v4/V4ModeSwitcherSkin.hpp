#pragma once

// The V4 skin of the mode switcher: the grip's first lines in theme colour 4000005 (4000022
// when disabled), its second lines fully transparent, the insertion bar in 4000007.

#include "controls/SkinInterfaces.hpp"
#include "skins/v4/SkinSingleton.hpp"
#include "values/export.hpp"

#include <string>

namespace qirmirtkiv::skins::v4 {

class QMK_EXPORT V4ModeSwitcherSkin final
    : public qirui::skins::core::SkinInterface<controls::UI_ModeSwitcher> {
public:
    /// "qirmirtkiv::V4ModeSwitcherSkin".
    static constexpr const char* kName = "qirmirtkiv::V4ModeSwitcherSkin";

    V4ModeSwitcherSkin() = default;

    std::string GetName() const override;
    qirui::pennet::ColorRGBA GetLineColor(const qirui::ui::ThemeProvider& provider,
                                          qirui::ui::ControlStateFlags state) const override;
    /// All four components 0, whatever the state; asks the provider nothing.
    qirui::pennet::ColorRGBA GetSecondLineColor(const qirui::ui::ThemeProvider& provider,
                                                qirui::ui::ControlStateFlags state) const override;
    qirui::pennet::ColorRGBA GetFillColor(const qirui::ui::ThemeProvider& provider) const override;
};

} // namespace qirmirtkiv::skins::v4

// The library's one holder of the skin.
extern template class qirmirtkiv::skins::core::SkinSingleton<qirmirtkiv::skins::v4::V4ModeSwitcherSkin>;
