#pragma once

// The V4 skin registry: the table from control type name to V4 skin that module initialisation
// hands to the toolkit's skin set "V4". A new skin joins by one row of the table in
// V4SkinRegistry.cpp: its control's type name (the kControlTypeName of the control's skin
// interface, the key the control looks itself up by) and its SkinSingleton.

#include "qirui/Skins.hpp"

#include <span>
#include <string>

namespace qirmirtkiv::skins::v4 {

/// One row of the registry.
struct V4SkinEntry {
    const char* controlTypeName; ///< the key: the served control's type name
    std::string (*skinName)();   ///< makes and registers the skin (once) and gives its GetName
};

/// The rows, in the order the map is built.
std::span<const V4SkinEntry> GetV4SkinEntries() noexcept;

/// Control type name -> skin name, one entry per row; building it makes and registers every V4
/// skin that does not exist yet.
qirui::skins::core::SkinMap BuildV4SkinMap();

/// What module initialisation does with the map: the toolkit's skin set "V4" gets it.
void AddV4SkinsToSkinSet();

} // namespace qirmirtkiv::skins::v4
