/*
 * Answers requests for named bytes from memory first and then from disk, and keeps a separate map
 * of named settings. Folders are searched at request time and file contents are not kept, so a
 * file added or changed on disk is seen by the next call. HasResource and GetResource walk the
 * same sources in the same order.
 */
#include "qirui/ResourceManager.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace qirui::ui {

namespace {

// The type is appended as an extension: folder "res", name "logo" and type "png" give
// res/logo.png.
std::filesystem::path ResourceFile(const UString& folder, const UString& name, const UString& type) {
    UString file = name;
    file += u'.';
    file += type;
    return std::filesystem::path(qircore::UTF16to8(folder)) / qircore::UTF16to8(file);
}

// The error_code form answers false for a missing or inaccessible path instead of throwing, which
// lets the folder loops go on.
bool IsReadableFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

ResourceManager::ResourceManager() = default;
ResourceManager::~ResourceManager() = default;

void ResourceManager::AddResourceFolder(const UString& folder) {
    mFolders.push_back(folder);
}
void ResourceManager::ClearResourceFolders() {
    mFolders.clear();
}

void ResourceManager::SetResource(const UString& name, const UString& type,
                                  std::vector<unsigned char> bytes) {
    mResources[{name, type}] = std::move(bytes);
}

void ResourceManager::RemoveResource(const UString& name, const UString& type) {
    mResources.erase({name, type});
}

bool ResourceManager::HasResource(const UString& name, const UString& type) const {
    if (mResources.count({name, type})) return true;
    // Without a name the path would be just ".png"; only a resource set in memory can have an
    // empty name.
    if (name.empty()) return false;
    for (const UString& folder : mFolders)
        if (IsReadableFile(ResourceFile(folder, name, type))) return true;
    return false;
}

std::vector<unsigned char> ResourceManager::GetResource(const UString& name, const UString& type) const {
    const auto found = mResources.find({name, type});
    // A match in memory ends the search even when its bytes are empty, so an empty entry hides a
    // file of the same name.
    if (found != mResources.end()) return found->second;
    if (name.empty()) return {};
    for (const UString& folder : mFolders) {
        const std::filesystem::path path = ResourceFile(folder, name, type);
        if (!IsReadableFile(path)) continue;
        std::ifstream in(path, std::ios::binary);
        // A file that exists but does not open is passed over, and the next folder may still
        // supply the resource.
        if (!in) continue;
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>());
    }
    return {};
}

// On a miss `value` is left untouched, so a caller can fill in a default beforehand.
bool CustomSettingsManager::GetValue(const qircore::ImmutableString& name, boost::any& value) const {
    const auto found = mValues.find(name);
    if (found == mValues.end()) return false;
    value = found->second;
    return true;
}

void CustomSettingsManager::SetValue(const qircore::ImmutableString& name, boost::any value) {
    // A static key may refer to a caller's text; keep a copy of our own.
    mValues[qircore::ImmutableString::CreateDynamic(name.view())] = std::move(value);
}

} // namespace qirui::ui
