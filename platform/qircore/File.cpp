/*
 * Keeps a file as one UTF-8 path string, where the empty string stands for no file. The
 * constructors settle that string, and the other methods derive their answers from it.
 */
#include "qircore/File.hpp"

#include "qircore/path_impl.hpp"

namespace qircore::filesupport {

File::File(const Dir& folder, const UString& name) {
    if (folder.IsValid() && !name.empty()) {
        path_ = detail::joined_path(folder.NativePath(), UTF16to8(name));
        if (path_ == folder.NativePath()) path_.clear(); // the name was only separators
    }
}

File::File(const UString& path) : path_(detail::normalized_path(UTF16to8(path))) {}

bool File::Exists() const {
    std::error_code error;
    if (!IsValid()) return false;
    // The overload with an error code reports a failed lookup without throwing. Status follows
    // symbolic links, so a link to a folder counts as a folder.
    const auto status = std::filesystem::status(path_, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

UString File::FullPath() const {
    return UTF8to16(path_);
}

UString File::GetName() const {
    return UTF8to16(std::filesystem::path(path_).filename().string());
}

Dir File::GetDir() const {
    if (!IsValid()) return Dir();
    const std::string parent = std::filesystem::path(path_).parent_path().string();
    return Dir(UTF8to16(parent.empty() ? std::string("/") : parent));
}

} // namespace qircore::filesupport
