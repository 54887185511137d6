#pragma once

// The holder of each of the library's skins: one skin per class, made on first use, registered
// once with the toolkit's skin manager and deleted when the process ends. The library instantiates
// the holder of each of its skins once and exports it (each skin's header declares that instance),
// so that a host that asks for a skin gets the library's one.

#include "qirui/Skins.hpp"

#include "qircore/ScopedPtr.hpp"
#include "values/export.hpp"

namespace qirmirtkiv::skins::core {

/// A class without data of its own. `T` is a skin class (a SkinBase).
template <typename T> class QMK_EXPORT SkinSingleton {
public:
    /// The one `T`: made, kept in S_instanceP and handed to SkinManager::RegisterSkin on the
    /// first call; later calls return it and register nothing. No lock: the user-interface
    /// thread only.
    static T* Get() {
        if (!S_instanceP) {
            S_instanceP.reset(new T());
            qirui::skins::core::SkinManager::RegisterSkin(S_instanceP.get());
        }
        return S_instanceP.get();
    }

    /// Does nothing: the holder has no state of its own.
    SkinSingleton& operator=(const SkinSingleton&) { return *this; }

    /// Null until the first Get (constant-initialised, so usable from any static initialiser).
    static qircore::ScopedPtr<T> S_instanceP;
};

template <typename T> qircore::ScopedPtr<T> SkinSingleton<T>::S_instanceP;

} // namespace qirmirtkiv::skins::core
