#include "skins/v4/V4ModeSwitcherSkin.hpp"

#include <memory>

namespace qirmirtkiv::skins::v4 {

V4ModeSwitcherSkin& V4ModeSwitcherSkin::Instance() {
    static const std::unique_ptr<V4ModeSwitcherSkin> skin = [] {
        auto made = std::make_unique<V4ModeSwitcherSkin>();
        qirui::skins::core::SkinManager::RegisterSkin(made.get());
        return made;
    }();
    return *skin;
}

std::string V4ModeSwitcherSkin::GetSkinName() const {
    return kSkinName;
}

qirui::pennet::ColorRGBA V4ModeSwitcherSkin::GetGripColor(const qirui::ui::ThemeProvider& themeProvider,
                                                          qirui::ui::ControlStateFlags state) const {
    return themeProvider.GetColor(state.IsSet(qirui::ui::kControlStateDisabled) ? 4000022 : 4000005);
}

qirui::pennet::ColorRGBA V4ModeSwitcherSkin::GetGripHighlightColor(const qirui::ui::ThemeProvider&,
                                                                   qirui::ui::ControlStateFlags) const {
    return {0, 0, 0, 0};
}

qirui::pennet::ColorRGBA
V4ModeSwitcherSkin::GetInsertionBarColor(const qirui::ui::ThemeProvider& themeProvider) const {
    return themeProvider.GetColor(4000007);
}

} // namespace qirmirtkiv::skins::v4
