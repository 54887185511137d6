#pragma once

// Replacing a file so that it holds its old content or its new content, never a part of either:
// the new content goes to a temporary file in the same folder, which is flushed to the disk and
// then renamed over the old file.

#include <string>
#include <string_view>

namespace qirmirtkiv {

/// Replaces the file at `path` (UTF-8) by one holding exactly `bytes`, keeping the old file's
/// permissions (a new file gets the process's default ones). Returns false after any failure (no
/// such folder, a temporary file that cannot be made, a failed or short write, a failed flush or
/// rename); the file at `path` is then as it was and the temporary file is gone. Raises nothing.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) noexcept;

} // namespace qirmirtkiv
