#pragma once

// The resource manager (bytes of named resources and the pointer cursor) and the custom settings
// manager (named values of any type).

#include "qirui/UI_Types.hpp"

#include "qircore/ImmutableString.hpp"
#include "qircore/UString.hpp"

#include <boost/any.hpp>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace qirui::ui {

/// Resources are found by name and type: first among those given to SetResource, then as the
/// file "<name>.<type>" in each resource folder in the order added. Also keeps the pointer
/// cursor number.
class ResourceManager {
public:
    ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    virtual ~ResourceManager();

    /// A folder (UTF-16 path) searched after the ones added before.
    void AddResourceFolder(const UString& folder);
    void ClearResourceFolders();
    /// Keeps `bytes` as the resource (name, type), before any file of that name.
    void SetResource(const UString& name, const UString& type, std::vector<unsigned char> bytes);
    void RemoveResource(const UString& name, const UString& type);

    virtual bool HasResource(const UString& name, const UString& type) const;
    /// The resource's bytes; empty when there is no such resource or its file cannot be read.
    virtual std::vector<unsigned char> GetResource(const UString& name, const UString& type) const;

    /// The pointer cursor by number (0 the arrow); the stand-in only keeps it.
    void SetCursor(std::int32_t cursor) noexcept { mCursor = cursor; }
    std::int32_t GetCursor() const noexcept { return mCursor; }

private:
    std::vector<UString> mFolders;
    std::map<std::pair<UString, UString>, std::vector<unsigned char>> mResources;
    std::int32_t mCursor = 0;
};

/// Named settings that a host gives the toolkit; values of any type.
class CustomSettingsManager {
public:
    /// Copies the value of `name` into `value` and answers true, or answers false.
    bool GetValue(const qircore::ImmutableString& name, boost::any& value) const;
    bool HasValue(const qircore::ImmutableString& name) const { return mValues.count(name) != 0; }
    void SetValue(const qircore::ImmutableString& name, boost::any value);
    bool RemoveValue(const qircore::ImmutableString& name) { return mValues.erase(name) != 0; }
    void Clear() noexcept { mValues.clear(); }

private:
    std::map<qircore::ImmutableString, boost::any> mValues;
};

} // namespace qirui::ui
