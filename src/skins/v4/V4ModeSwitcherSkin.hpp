#pragma once

// The V4 skin of the mode switcher: theme colours for the grip and the insertion bar.

#include "controls/UI_ModeSwitcher.hpp"

#include <string>

namespace qirmirtkiv::skins::v4 {

/// Holds no data: each colour is the theme provider's colour of a fixed identifier. Registered
/// with the toolkit's skin manager under GetSkinName when first asked for (Instance).
class V4ModeSwitcherSkin : public qirui::skins::core::SkinInterface<controls::UI_ModeSwitcher> {
public:
    /// "qirmirtkiv::V4ModeSwitcherSkin".
    static constexpr const char* kSkinName = "qirmirtkiv::V4ModeSwitcherSkin";

    V4ModeSwitcherSkin() = default;

    /// The one skin: made and registered (SkinManager::RegisterSkin) on the first call, kept
    /// until the library is unloaded.
    static V4ModeSwitcherSkin& Instance();

    std::string GetSkinName() const override;
    /// Colour 4000005, or 4000022 when the state is disabled (flag 4).
    qirui::pennet::ColorRGBA GetGripColor(const qirui::ui::ThemeProvider& themeProvider,
                                          qirui::ui::ControlStateFlags state) const override;
    /// All four components 0 (fully transparent), whatever the theme.
    qirui::pennet::ColorRGBA GetGripHighlightColor(const qirui::ui::ThemeProvider& themeProvider,
                                                   qirui::ui::ControlStateFlags state) const override;
    /// Colour 4000007.
    qirui::pennet::ColorRGBA
    GetInsertionBarColor(const qirui::ui::ThemeProvider& themeProvider) const override;
};

} // namespace qirmirtkiv::skins::v4
