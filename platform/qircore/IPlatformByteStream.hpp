#pragma once

// Byte streams over files.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qircore::filesupport {

class File;

/// A byte stream with a position. Tests and hosts may implement their own.
class IPlatformByteStream {
public:
    /// Open flag: read access (the only access the stand-in offers).
    static constexpr std::uint32_t kRead = 1;

    /// Opens `file` with `flags` (kRead). Raises the qircore error (ThrowError, level 1) when
    /// the flags ask for anything but reading, or the file does not exist, is a folder or
    /// cannot be opened. The stream starts at position 0.
    static std::unique_ptr<IPlatformByteStream> Open(const File& file, std::uint32_t flags);

    IPlatformByteStream() = default;
    IPlatformByteStream(const IPlatformByteStream&) = delete;
    IPlatformByteStream& operator=(const IPlatformByteStream&) = delete;
    virtual ~IPlatformByteStream();

    /// The length in bytes (64-bit: callers that need 32 bits must check).
    virtual std::uint64_t Length() const = 0;
    virtual std::uint64_t GetPosition() const = 0;
    /// Moves the position; past the end, reads return 0 bytes.
    virtual void SetPosition(std::uint64_t position) = 0;
    /// Reads up to `count` bytes at the position into `buffer` and advances past them; returns
    /// the number read, fewer than `count` only at the end. Raises the qircore error when the
    /// file cannot be read.
    virtual std::size_t ReadBlock(void* buffer, std::size_t count) = 0;
};

} // namespace qircore::filesupport
