/*
 * Links control type names to skin names through a constant table of function pointers. Building
 * the map calls each row's function, which creates and registers the skin through its
 * SkinSingleton before giving its name; the finished map then goes to the toolkit's set.
 */
#include "skins/v4/V4SkinRegistry.hpp"

#include "skins/v4/SkinSingleton.hpp"
#include "skins/v4/V4AngleAltitudePickerSkin.hpp"
#include "skins/v4/V4ClickViewSkin.hpp"
#include "skins/v4/V4ModeSwitcherSkin.hpp"
#include "skins/v4/V4ReferencePointSkin.hpp"

#include <utility>

namespace qirmirtkiv::skins::v4 {

namespace {

// Goes through SkinSingleton::Get, which takes no lock, so it belongs on the user-interface
// thread.
template <typename Skin> std::string SkinNameOf() {
    return core::SkinSingleton<Skin>::Get()->GetName();
}

template <typename Control> constexpr const char* KeyOf() {
    return qirui::skins::core::SkinInterface<Control>::kControlTypeName;
}

// Holds only pointers, so no skin is made until a row's skinName is called.
const V4SkinEntry kEntries[] = {
    {KeyOf<controls::UI_AngleAltitudePicker>(), &SkinNameOf<V4AngleAltitudePickerSkin>},
    {KeyOf<controls::UI_ReferencePoint>(), &SkinNameOf<V4ReferencePointSkin>},
    {KeyOf<controls::UI_ClickView>(), &SkinNameOf<V4ClickViewSkin>},
    {KeyOf<controls::UI_ModeSwitcher>(), &SkinNameOf<V4ModeSwitcherSkin>},
};

} // namespace

std::span<const V4SkinEntry> GetV4SkinEntries() noexcept {
    return kEntries;
}

qirui::skins::core::SkinMap BuildV4SkinMap() {
    qirui::skins::core::SkinMap map;
    for (const V4SkinEntry& entry : kEntries) {
        std::string name = entry.skinName();
        map[qircore::ImmutableString::CreateStatic(entry.controlTypeName)] = std::move(name);
    }
    return map;
}

void AddV4SkinsToSkinSet() {
    qirui::skins::core::SkinManager::RetrieveSet("V4")->AddSkinsToSet(BuildV4SkinMap());
}

} // namespace qirmirtkiv::skins::v4
