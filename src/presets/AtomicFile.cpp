/*
 * Writes the new content beside the target, flushes and closes it, and renames it over the target,
 * with one clean-up point for failures once the temporary file exists. Flushing and renaming are
 * tried only while the steps before them succeeded, but the close happens either way. Before
 * opening, writing, flushing and renaming, the code asks an installed fault function whether to
 * act as if that step had failed. That function is one process-wide object shared by all calls.
 */
#include "presets/AtomicFile.hpp"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "presets/AtomicFile_impl.hpp"

namespace qirmirtkiv {

namespace {

implementation::file_replace_fault_t& installed_fault() {
    static implementation::file_replace_fault_t fault;
    return fault;
}

bool injected(implementation::file_replace_step_t step) {
    const implementation::file_replace_fault_t& fault = installed_fault();
    return fault && fault(step);
}

// A name of its own in the folder of `path`, hidden, so that two writers never share one.
std::string temporary_path(const std::string& path) {
    // The process id separates processes and the counter separates calls within one: in process
    // 42, the first call for "d/a.txt" gives "d/.a.txt.42.0.tmp". Staying in the target's folder
    // keeps the rename within one directory.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path target(path);
    const std::string name = "." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                             std::to_string(counter.fetch_add(1)) + ".tmp";
    return (target.parent_path() / name).string();
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        if (injected(implementation::file_replace_step_t::write)) return false;
        // A write may take fewer bytes than asked: if 4 of 10 go out, the next round offers the
        // remaining 6. An interrupted call is repeated, and a result of zero counts as failure so
        // that the loop cannot spin.
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Best effort: makes the rename itself last.
void sync_folder(const std::string& folder) noexcept {
    // A bare file name has an empty parent path, which stands for the current directory.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

namespace implementation {
void SetFileReplaceFault(file_replace_fault_t fault) {
    installed_fault() = std::move(fault);
}
} // namespace implementation

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) noexcept {
    try {
        if (path.empty()) return false;
        const std::string temporary = temporary_path(path);
        const std::string folder = std::filesystem::path(path).parent_path().string();
        if (injected(implementation::file_replace_step_t::open)) return false;
        // O_EXCL refuses a name that already exists, so no other file is truncated here.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        struct stat old {};
        // The mode given to open is reduced by the process's umask, so the old file's bits are set
        // explicitly.
        if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
        bool written = write_all(fd, bytes);
        written = written && !injected(implementation::file_replace_step_t::sync) && ::fsync(fd) == 0;
        // The close comes first in the condition so that the descriptor is released even after a
        // failed write; an error reported by the close also prevents the rename.
        written = ::close(fd) == 0 && written;
        written = written && !injected(implementation::file_replace_step_t::rename) &&
                  ::rename(temporary.c_str(), path.c_str()) == 0;
        if (!written) {
            ::unlink(temporary.c_str());
            return false;
        }
        sync_folder(folder);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace qirmirtkiv
