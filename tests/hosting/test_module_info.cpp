/*
 * Looks up a reference point's skin in the V4 set after the module has registered its maps. The
 * set is fetched before that, so it has to see maps added later, and registering twice must not
 * spoil the lookup.
 */
#include <gtest/gtest.h>

#include "controls/SkinInterfaces.hpp"
#include "hosting/ModuleInfo.hpp"
#include "qircore/ImmutableString.hpp"
#include "qirui/Skins.hpp"

namespace {

TEST(ModuleInfo, InitializeGivesTheV4SetTheLibrarysSkins) {
    qirmirtkiv::ModuleInfo& info = qirmirtkiv::ModuleInfo::Get();
    EXPECT_EQ(&info, &qirmirtkiv::ModuleInfo::Get());
    auto set = qirui::skins::core::SkinManager::RetrieveSet("V4");
    const auto key = qircore::ImmutableString::CreateStatic("qirmirtkiv::controls::UI_ReferencePoint");
    info.Initialize();
    info.Initialize(); // again: the same map once more
    qirui::skins::core::SkinBase* skin = set->GetSkinWithMap(key, nullptr);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetName(), "qirmirtkiv::V4ReferencePointSkin");
}

} // namespace
