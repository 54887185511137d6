/*
 * Reads regular files through POSIX descriptors. Open checks the flags and the file, then hands
 * the open descriptor to a stream object that closes it on destruction. The stream keeps its own
 * position and passes it to pread, so moving the position makes no system call and the
 * descriptor's own offset is not used. Failures leave through ThrowError with the path as its
 * first value.
 */
#include "qircore/IPlatformByteStream.hpp"

#include "qircore/Error.hpp"
#include "qircore/File.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qircore::filesupport {

namespace {

class file_byte_stream_t final : public IPlatformByteStream {
public:
    file_byte_stream_t(int descriptor, UString path) : descriptor_(descriptor), path_(std::move(path)) {}
    ~file_byte_stream_t() override { ::close(descriptor_); }

    std::uint64_t Length() const override {
        struct stat info {};
        if (::fstat(descriptor_, &info) != 0) fail();
        return static_cast<std::uint64_t>(info.st_size);
    }
    std::uint64_t GetPosition() const override { return position_; }
    void SetPosition(std::uint64_t position) override { position_ = position; }

    std::size_t ReadBlock(void* buffer, std::size_t count) override {
        auto* out = static_cast<char*>(buffer);
        std::size_t total = 0;
        // A read may deliver fewer bytes than asked, so the loop goes on until the count is
        // reached or a read gives 0, the end of the file. With 10 bytes left and a count of 16, it
        // gets 10, then 0, and returns 10.
        while (total < count) {
            const ssize_t got =
                ::pread(descriptor_, out + total, count - total, static_cast<off_t>(position_));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) fail();
            if (got == 0) break;
            total += static_cast<std::size_t>(got);
            position_ += static_cast<std::uint64_t>(got);
        }
        return total;
    }

private:
    [[noreturn]] void fail() const {
        ThrowError(1, "$$$/qircore/filesupport/Error/ReadFailed=The file ^1 could not be read.", 0, 0, false,
                   ReplacementValue(path_));
    }

    int descriptor_;
    UString path_;
    std::uint64_t position_ = 0;
};

[[noreturn]] void cannot_open(const File& file) {
    ThrowError(1, "$$$/qircore/filesupport/Error/CannotOpenFile=The file ^1 could not be opened.", 0, 0,
               false, ReplacementValue(file.IsValid() ? file.FullPath() : UString(u"(none)")));
}

} // namespace

IPlatformByteStream::~IPlatformByteStream() = default;

std::unique_ptr<IPlatformByteStream> IPlatformByteStream::Open(const File& file, std::uint32_t flags) {
    if (flags != kRead || !file.IsValid()) cannot_open(file);
    int descriptor = -1;
    do {
        descriptor = ::open(file.NativePath().c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) cannot_open(file);
    // Opening a folder for reading can succeed, so the type is checked here, on the descriptor and
    // not on the path, which could name another file by now. No stream owns the descriptor yet,
    // hence the close before the throw.
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        cannot_open(file);
    }
    return std::make_unique<file_byte_stream_t>(descriptor, file.FullPath());
}

} // namespace qircore::filesupport
