#pragma once

// A set of bit flags over an unsigned integer, e.g. Flags<unsigned char> of modifier keys.

#include <type_traits>

namespace qircore {

template <typename T> class Flags {
    static_assert(std::is_integral_v<T> && std::is_unsigned_v<T>, "Flags needs an unsigned integer");

public:
    using value_type = T;

    constexpr Flags() noexcept = default;
    constexpr Flags(T bits) noexcept : bits_(bits) {}

    constexpr T Get() const noexcept { return bits_; }
    /// True when every bit of `mask` is set (an empty mask is always set).
    constexpr bool IsSet(T mask) const noexcept { return (bits_ & mask) == mask; }
    /// True when any bit of `mask` is set.
    constexpr bool IsAnySet(T mask) const noexcept { return (bits_ & mask) != 0; }
    constexpr bool IsEmpty() const noexcept { return bits_ == 0; }

    constexpr Flags& Set(T mask) noexcept {
        bits_ = static_cast<T>(bits_ | mask);
        return *this;
    }
    constexpr Flags& Set(T mask, bool on) noexcept { return on ? Set(mask) : Clear(mask); }
    constexpr Flags& Clear(T mask) noexcept {
        bits_ = static_cast<T>(bits_ & static_cast<T>(~mask));
        return *this;
    }

    constexpr Flags& operator|=(Flags other) noexcept { return Set(other.bits_); }
    constexpr Flags& operator&=(Flags other) noexcept {
        bits_ = static_cast<T>(bits_ & other.bits_);
        return *this;
    }
    friend constexpr Flags operator|(Flags a, Flags b) noexcept {
        return Flags(static_cast<T>(a.bits_ | b.bits_));
    }
    friend constexpr Flags operator&(Flags a, Flags b) noexcept {
        return Flags(static_cast<T>(a.bits_ & b.bits_));
    }
    friend constexpr Flags operator^(Flags a, Flags b) noexcept {
        return Flags(static_cast<T>(a.bits_ ^ b.bits_));
    }
    constexpr Flags operator~() const noexcept { return Flags(static_cast<T>(~bits_)); }
    friend constexpr bool operator==(Flags, Flags) noexcept = default;

private:
    T bits_ = 0;
};

} // namespace qircore
