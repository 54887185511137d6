#pragma once

// Folders of the file system (POSIX paths, '/' separated).

#include "qircore/UString.hpp"

#include <string>

namespace qircore::filesupport {

/// A folder by path. The folder need not exist; a default-constructed Dir names no folder
/// at all (it does not exist and its full path is empty).
class Dir {
public:
    Dir() = default;
    /// The folder at `path` (UTF-16). A relative path is taken from the current working
    /// directory at construction; "." and ".." segments are resolved by name. An empty
    /// path, or one with a NUL, names no folder.
    explicit Dir(const UString& path);
    /// A copy of `*other`; null names no folder.
    explicit Dir(const Dir* other);
    /// The folder `name` inside `parent`; `name` may hold several segments ("a/b"), and ".."
    /// goes up. A parent that names no folder, or a name with a NUL, gives a Dir that names none.
    Dir(const Dir& parent, const UString& name);

    /// The global preferences folder: the path set with SetGlobalPrefDirPath, else
    /// $XDG_CONFIG_HOME, else $HOME/.config, else the system's temporary folder.
    static Dir GlobalPrefDir();
    /// The user's documents folder: the path set with SetUserDocsDirPath, else
    /// $HOME/Documents, else the system's temporary folder.
    static Dir UserDocsDir();
    /// Host and test settings for the two folders; an empty path restores the default.
    static void SetGlobalPrefDirPath(const UString& path);
    static void SetUserDocsDirPath(const UString& path);

    /// The enclosing folder; the root is its own parent.
    Dir Parent() const;
    /// True when the path names an existing folder (not a file).
    bool Exists() const;
    /// Creates the folder and any missing folders above it; does nothing when it exists.
    /// Raises the qircore error (ThrowError, level 1) when it cannot be created or names no
    /// folder.
    void Create() const;
    /// The absolute path ending in '/' ("/home/u/prefs/"), empty for no folder.
    UString FullPath() const;
    /// True when the Dir names a folder (whether or not it exists).
    bool IsValid() const noexcept { return !path_.empty(); }

    /// The path in UTF-8 without the final '/' (except for the root).
    const std::string& NativePath() const noexcept { return path_; }

    friend bool operator==(const Dir&, const Dir&) = default;

private:
    std::string path_;
};

} // namespace qircore::filesupport
