/*
 * Colours the mode switcher by theme colour id, looked up in the caller's provider on each call;
 * only the first lines' colour depends on the control state.
 */
#include "skins/v4/V4ModeSwitcherSkin.hpp"

namespace qirmirtkiv::skins::v4 {

namespace {
constexpr qirui::ui::ThemeColorID kLine = 4000005;
constexpr qirui::ui::ThemeColorID kLineDisabled = 4000022;
constexpr qirui::ui::ThemeColorID kFill = 4000007;
} // namespace

std::string V4ModeSwitcherSkin::GetName() const {
    return kName;
}

qirui::pennet::ColorRGBA V4ModeSwitcherSkin::GetLineColor(const qirui::ui::ThemeProvider& provider,
                                                          qirui::ui::ControlStateFlags state) const {
    // Only the disabled flag is tested: with it set the lookup uses 4000022, whatever other flags
    // accompany it, and without it 4000005.
    return provider.GetColor(state.IsSet(qirui::ui::kControlStateDisabled) ? kLineDisabled : kLine);
}

qirui::pennet::ColorRGBA V4ModeSwitcherSkin::GetSecondLineColor(const qirui::ui::ThemeProvider&,
                                                                qirui::ui::ControlStateFlags) const {
    return {0, 0, 0, 0};
}

qirui::pennet::ColorRGBA V4ModeSwitcherSkin::GetFillColor(const qirui::ui::ThemeProvider& provider) const {
    return provider.GetColor(kFill);
}

} // namespace qirmirtkiv::skins::v4

template class qirmirtkiv::skins::core::SkinSingleton<qirmirtkiv::skins::v4::V4ModeSwitcherSkin>;
