/*
 * Represents folders as normalized UTF-8 paths, where an empty path means no folder, and finds the
 * preferences and documents folders. Those two come from a configured path if there is one, then
 * from the environment, then from the temporary folder. The configured paths are shared by the
 * process under a mutex, while a Dir itself holds nothing but its path.
 */
#include "qircore/Dir.hpp"

#include "qircore/Error.hpp"
#include "qircore/path_impl.hpp"

#include <cstdlib>
#include <mutex>

namespace qircore::filesupport {

namespace {

struct folder_settings_t {
    std::mutex mutex;
    std::string global_prefs;
    std::string user_docs;
};

folder_settings_t& settings() {
    static folder_settings_t* const instance = new folder_settings_t;
    return *instance;
}

std::string environment(const char* name) {
    // An unset variable and an empty one both come back as "", which the callers treat as absent.
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string temporary_folder() {
    std::error_code error;
    // The error_code overload does not throw for a missing temporary folder; "/tmp" is used
    // instead.
    const auto path = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : path.string();
}

std::string configured(std::string folder_settings_t::*field) {
    auto& s = settings();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return s.*field;
}

void configure(std::string folder_settings_t::*field, const UString& path) {
    // Converted before the lock is taken, so the mutex is held only for the assignment.
    const std::string native = detail::normalized_path(UTF16to8(path));
    auto& s = settings();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.*field = native;
}

Dir from_native(const std::string& path) {
    // Passes through the constructor, so paths from the environment are normalized like any other.
    return Dir(UTF8to16(path));
}

} // namespace

Dir::Dir(const UString& path) : path_(detail::normalized_path(UTF16to8(path))) {}

Dir::Dir(const Dir* other) : path_(other ? other->path_ : std::string()) {}

Dir::Dir(const Dir& parent, const UString& name)
    : path_(parent.IsValid() ? detail::joined_path(parent.path_, UTF16to8(name)) : std::string()) {}

Dir Dir::GlobalPrefDir() {
    std::string path = configured(&folder_settings_t::global_prefs);
    if (path.empty()) path = environment("XDG_CONFIG_HOME");
    // Each step runs only while path is still empty, so the order of these lines is the order of
    // preference.
    if (path.empty() && !environment("HOME").empty()) path = environment("HOME") + "/.config";
    if (path.empty()) path = temporary_folder();
    return from_native(path);
}

Dir Dir::UserDocsDir() {
    std::string path = configured(&folder_settings_t::user_docs);
    if (path.empty() && !environment("HOME").empty()) path = environment("HOME") + "/Documents";
    if (path.empty()) path = temporary_folder();
    return from_native(path);
}

void Dir::SetGlobalPrefDirPath(const UString& path) {
    configure(&folder_settings_t::global_prefs, path);
}

void Dir::SetUserDocsDirPath(const UString& path) {
    configure(&folder_settings_t::user_docs, path);
}

Dir Dir::Parent() const {
    Dir parent;
    if (IsValid()) parent.path_ = std::filesystem::path(path_).parent_path().string();
    // The parent of "/home/u" is "/home" and that of "/home" is "/"; an empty result becomes the
    // root, so a valid folder never gets an invalid parent.
    if (parent.path_.empty() && IsValid()) parent.path_.push_back('/');
    return parent;
}

bool Dir::Exists() const {
    std::error_code error;
    return IsValid() && std::filesystem::is_directory(path_, error);
}

void Dir::Create() const {
    std::error_code error;
    if (IsValid()) std::filesystem::create_directories(path_, error);
    // Success is judged by the folder being there, not by the error code, so an existing folder
    // passes while a plain file at the path, or a Dir without a path, raises the error.
    if (!Exists())
        ThrowError(1, "$$$/qircore/filesupport/Error/CannotCreateFolder=The folder ^1 could not be created.",
                   0, 0, false, ReplacementValue(IsValid() ? FullPath() : UString(u"(none)")));
}

UString Dir::FullPath() const {
    if (!IsValid()) return {};
    // The root already ends in '/', and adding another would give "//".
    return UTF8to16(path_ == "/" ? path_ : path_ + "/");
}

} // namespace qircore::filesupport
