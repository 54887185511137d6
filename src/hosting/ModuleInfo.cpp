/*
 * Keeps one module object, made on demand, whose Initialize adds the library's own skins to the
 * toolkit's shared set.
 */
#include "hosting/ModuleInfo.hpp"

#include "hosting/HostingConstants.hpp"
#include "qirui/Skins.hpp"
#include "skins/v4/V4SkinRegistry.hpp"

namespace qirmirtkiv {

qircore::ScopedPtr<ModuleInfo> ModuleInfo::S_instanceP;

ModuleInfo& ModuleInfo::Get() {
    // The static holder owns the instance, so later calls return the same object.
    if (!S_instanceP.get()) S_instanceP.reset(new ModuleInfo());
    return *S_instanceP;
}

void ModuleInfo::Initialize() {
    boost::intrusive_ptr<qirui::skins::core::SkinSet> set =
        qirui::skins::core::SkinManager::RetrieveSet(kSkinSetName);
    set->AddSkinsToSet(skins::v4::BuildV4SkinMap());
}

} // namespace qirmirtkiv
