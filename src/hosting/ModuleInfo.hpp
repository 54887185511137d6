#pragma once

// The library's module object for the widget toolkit: a host calls ModuleInfo::Get().Initialize() once
// before it shows a view, so that the toolkit's skin set "V4" knows the skins of the library's own
// controls.

#include "qircore/ScopedPtr.hpp"
#include "qirui/ModuleInfo.hpp"
#include "values/export.hpp"

namespace qirmirtkiv {

class QMK_EXPORT ModuleInfo : public qirui::ModuleInfo {
public:
    ModuleInfo(const ModuleInfo&) = default;
    ModuleInfo& operator=(const ModuleInfo&) = default;

    /// The single instance, made on the first call.
    static ModuleInfo& Get();
    /// Hands the map from the library's control type names to their V4 skins to the toolkit's skin
    /// set "V4" (again on every call). Errors of the toolkit's skin manager pass to the caller.
    void Initialize() override;

protected:
    ModuleInfo() = default;
    ~ModuleInfo() override = default;

private:
    friend class qircore::ScopedPtr<ModuleInfo>;
    static qircore::ScopedPtr<ModuleInfo> S_instanceP;
};

} // namespace qirmirtkiv
