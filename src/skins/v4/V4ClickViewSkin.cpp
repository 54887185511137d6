/*
 * Resolves the click view's one highlight colour through the caller's provider on every call, so
 * the skin keeps no colour between calls.
 */
#include "skins/v4/V4ClickViewSkin.hpp"

namespace qirmirtkiv::skins::v4 {

namespace {
constexpr qirui::ui::ThemeColorID kHighlight = 4000007;
} // namespace

std::string V4ClickViewSkin::GetName() const {
    return kName;
}

qirui::pennet::ColorRGBA V4ClickViewSkin::GetHighlightColor(const qirui::ui::ThemeProvider& provider) const {
    return provider.GetColor(kHighlight);
}

} // namespace qirmirtkiv::skins::v4

template class qirmirtkiv::skins::core::SkinSingleton<qirmirtkiv::skins::v4::V4ClickViewSkin>;
