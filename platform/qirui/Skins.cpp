/*
 * Resolves a control type to a skin in two steps, type to skin name and then name to registered
 * object, using one process-wide registry. Because sets hold only names, they can be filled before
 * the skins are registered. Clients find their set and custom map by walking up their parents,
 * ending at the default set or at no map.
 */
#include "qirui/Skins.hpp"

namespace qirui::skins::core {

namespace {

// Skins are plain pointers and must outlive their entries here; sets are counted, so a client may
// hold one longer than the registry does.
struct SkinRegistry {
    std::map<std::string, SkinBase*> skins;
    std::map<std::string, boost::intrusive_ptr<SkinSet>> sets;
    std::string defaultSetName = "V4";
};

// Built on first use, so skins can register during static initialisation in any order.
SkinRegistry& Registry() {
    static SkinRegistry registry;
    return registry;
}

} // namespace

SkinBase::~SkinBase() = default;

void SkinSet::AddSkinsToSet(SkinMap skins) {
    for (auto& [key, name] : skins) mMap[key] = std::move(name);
}

// A custom entry decides alone: if it names "A" and the set names "B" for the same key, an
// unregistered "A" gives null, not "B".
SkinBase* SkinSet::GetSkinWithMap(const qircore::ImmutableString& key, const SkinMap* customSkins) const {
    const std::string* name = nullptr;
    if (customSkins) {
        const auto found = customSkins->find(key);
        if (found != customSkins->end()) name = &found->second;
    }
    if (!name) {
        const auto found = mMap.find(key);
        if (found != mMap.end()) name = &found->second;
    }
    return name ? SkinManager::FindSkin(*name) : nullptr;
}

void SkinManager::RegisterSkin(SkinBase* skin) {
    if (skin) Registry().skins[skin->GetName()] = skin;
}

SkinBase* SkinManager::FindSkin(const std::string& name) {
    const auto& skins = Registry().skins;
    const auto found = skins.find(name);
    return found != skins.end() ? found->second : nullptr;
}

boost::intrusive_ptr<SkinSet> SkinManager::RetrieveSet(const std::string& name) {
    // The reference is to the map's own slot, so filling it also files the new set for later
    // requests.
    auto& slot = Registry().sets[name];
    if (!slot) slot = new SkinSet(name);
    return slot;
}

boost::intrusive_ptr<SkinSet> SkinManager::GetDefaultSet() {
    return RetrieveSet(Registry().defaultSetName);
}

void SkinManager::SetDefaultSetName(const std::string& name) {
    Registry().defaultSetName = name;
}

// Sets still held by clients live on, but a later RetrieveSet of the same name makes a different,
// empty one.
void SkinManager::Reset() {
    SkinRegistry& r = Registry();
    r.skins.clear();
    r.sets.clear();
    r.defaultSetName = "V4";
}

SkinSetProvider::~SkinSetProvider() = default;

} // namespace qirui::skins::core

namespace qirui::ui {

SkinSetClient::~SkinSetClient() = default;

boost::intrusive_ptr<skins::core::SkinSet> SkinSetClient::UI_GetCurrentSkinSet() const {
    if (mSkinSet) return mSkinSet;
    if (const SkinSetClient* parent = GetParentSkinSetClient()) return parent->UI_GetCurrentSkinSet();
    return skins::core::SkinManager::GetDefaultSet();
}

void SkinSetClient::SetCustomSkins(const skins::core::SkinMap* skins) {
    // The flag tells an empty map from none: an empty custom map still stops inheritance from the
    // parent.
    mHasCustomSkins = skins != nullptr;
    mCustomSkins = skins ? *skins : skins::core::SkinMap();
}

const skins::core::SkinMap* SkinSetClient::GetCustomSkins() const {
    if (mHasCustomSkins) return &mCustomSkins;
    if (const SkinSetClient* parent = GetParentSkinSetClient()) return parent->GetCustomSkins();
    return nullptr;
}

} // namespace qirui::ui
