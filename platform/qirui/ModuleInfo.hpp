#pragma once

// The toolkit's module object: a library that brings skins or other toolkit additions derives
// from it and hands them to the toolkit in Initialize.

namespace qirui {

class ModuleInfo {
public:
    ModuleInfo(const ModuleInfo&) = default;
    ModuleInfo& operator=(const ModuleInfo&) = default;
    virtual ~ModuleInfo() = default;

    /// Registers the module's additions; nothing by default.
    virtual void Initialize() {}

protected:
    ModuleInfo() = default;
};

} // namespace qirui
