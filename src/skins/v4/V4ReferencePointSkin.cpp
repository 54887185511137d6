/*
 * Colours the reference point through the provider given with each call. Cells and frame share one
 * choice of id by control state, while the selected cell's colour takes no state and so stays the
 * same when the control is disabled.
 */
#include "skins/v4/V4ReferencePointSkin.hpp"

namespace qirmirtkiv::skins::v4 {

namespace {
constexpr qirui::ui::ThemeColorID kPoint = 4000020;
constexpr qirui::ui::ThemeColorID kPointDisabled = 4000012;
constexpr qirui::ui::ThemeColorID kSelected = 4000013;

// Shared by GetCellColor and GetFrameColor so that the two cannot drift apart: a disabled state
// gives 4000012 for both, any other state 4000020.
qirui::ui::ThemeColorID PointColorID(qirui::ui::ControlStateFlags state) {
    return state.IsSet(qirui::ui::kControlStateDisabled) ? kPointDisabled : kPoint;
}
} // namespace

std::string V4ReferencePointSkin::GetName() const {
    return kName;
}

qirui::pennet::ColorRGBA V4ReferencePointSkin::GetCellColor(const qirui::ui::ThemeProvider& provider,
                                                            qirui::ui::ControlStateFlags state) const {
    return provider.GetColor(PointColorID(state));
}

qirui::pennet::ColorRGBA V4ReferencePointSkin::GetFrameColor(const qirui::ui::ThemeProvider& provider,
                                                             qirui::ui::ControlStateFlags state) const {
    return provider.GetColor(PointColorID(state));
}

qirui::pennet::ColorRGBA
V4ReferencePointSkin::GetSelectedCellColor(const qirui::ui::ThemeProvider& provider) const {
    return provider.GetColor(kSelected);
}

} // namespace qirmirtkiv::skins::v4

template class qirmirtkiv::skins::core::SkinSingleton<qirmirtkiv::skins::v4::V4ReferencePointSkin>;
