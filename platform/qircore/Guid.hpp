#pragma once

// Globally unique identifiers.

#include "qircore/UString.hpp"

#include <array>
#include <compare>
#include <cstdint>

namespace qircore {

/// A 128-bit identifier. Default-constructed it is the nil identifier (all zeros).
class Guid {
public:
    constexpr Guid() noexcept = default;

    /// A fresh identifier (random, version 4 layout). Two calls in one process never return
    /// the same identifier; thread-safe.
    static Guid CreateUnique();

    /// The text form: 36 characters, upper-case hexadecimal digits in groups of 8, 4, 4, 4
    /// and 12 joined by '-', e.g. "3F2504E0-4F89-41D3-9A0C-0305E82C3301".
    UString AsString() const;

    bool IsNull() const noexcept;
    const std::array<std::uint8_t, 16>& Bytes() const noexcept { return bytes_; }

    friend bool operator==(const Guid&, const Guid&) = default;
    friend auto operator<=>(const Guid&, const Guid&) = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace qircore
