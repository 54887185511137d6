#pragma once

// Files of the file system.

#include "qircore/Dir.hpp"
#include "qircore/UString.hpp"

#include <string>

namespace qircore::filesupport {

/// A file by folder and name. The file need not exist.
class File {
public:
    File() = default;
    /// The file `name` in `folder`; `name` may hold folder segments ("sub/a.png"). A folder
    /// that names no folder, or an empty name or one with a NUL, gives a File that names none.
    File(const Dir& folder, const UString& name);
    /// The file at `path` (relative paths from the current working directory); a path with a
    /// NUL names none.
    explicit File(const UString& path);

    /// True when the path names an existing file that is not a folder.
    bool Exists() const;
    /// The absolute path; empty for no file.
    UString FullPath() const;
    /// The last segment of the path: the name with its extension ("a.png").
    UString GetName() const;
    /// The folder that holds the file.
    Dir GetDir() const;
    bool IsValid() const noexcept { return !path_.empty(); }

    /// The path in UTF-8.
    const std::string& NativePath() const noexcept { return path_; }

    friend bool operator==(const File&, const File&) = default;

private:
    std::string path_;
};

} // namespace qircore::filesupport
