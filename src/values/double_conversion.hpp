#pragma once

// Range-checked conversions of a double to the arithmetic types, free of undefined behaviour for
// every input (NaN and values outside the target's range included).

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace tolvu {
namespace version_1 {

/// Truncated toward zero; outside the 32-bit range or NaN gives -2147483648.
constexpr std::int32_t double_to_int32(double d) noexcept {
    return d > -2147483649.0 && d < 2147483648.0 ? static_cast<std::int32_t>(d)
                                                 : std::numeric_limits<std::int32_t>::min();
}
/// Truncated toward zero; outside the 64-bit range or NaN gives -2^63.
constexpr std::int64_t double_to_int64(double d) noexcept {
    return d >= -9223372036854775808.0 && d < 9223372036854775808.0
               ? static_cast<std::int64_t>(d)
               : std::numeric_limits<std::int64_t>::min();
}
/// Low 32 bits of the 64-bit truncation (-1.0 gives 4294967295); outside the 64-bit range or NaN gives 0.
constexpr std::uint32_t double_to_uint32(double d) noexcept {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(double_to_int64(d)));
}
/// Low 16 bits of the 64-bit truncation (65537.0 gives 1); outside the 64-bit range or NaN gives 0.
constexpr std::uint16_t double_to_uint16(double d) noexcept {
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(double_to_int64(d)));
}
/// Truncated in [0, 2^64); in [-2^63, 0) the 64-bit truncation taken modulo 2^64; otherwise 0.
constexpr std::uint64_t double_to_uint64(double d) noexcept {
    if (d >= 0.0 && d < 18446744073709551616.0) return static_cast<std::uint64_t>(d);
    return static_cast<std::uint64_t>(double_to_int64(d));
}
/// Nearest float; beyond the float range it saturates to the largest float until the halfway
/// point to 2^128, then to infinity (IEEE round to nearest). NaN stays NaN.
inline float double_to_float(double d) noexcept {
    const double magnitude = std::fabs(d);
    if (!(magnitude > static_cast<double>(FLT_MAX))) return static_cast<float>(d);
    const float r = magnitude < 0x1.ffffffp127 ? FLT_MAX : std::numeric_limits<float>::infinity();
    return std::signbit(d) ? -r : r;
}

/// A double converted to the arithmetic type T by the rules above. Signed 32-bit types and long
/// (of any width) follow the 32-bit signed rule, unsigned 32-bit types and unsigned long the
/// 32-bit unsigned rule, 16- and 8-bit types take the low bits of the 64-bit truncation.
template <typename T>
requires std::is_arithmetic_v<T> &&(!std::is_same_v<T, bool>)constexpr T convert_double(double d) noexcept {
    if constexpr (std::is_same_v<T, float>) {
        return double_to_float(d);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, long>) {
        return static_cast<long>(double_to_int32(d));
    } else if constexpr (std::is_same_v<T, unsigned long>) {
        return static_cast<unsigned long>(double_to_uint32(d));
    } else if constexpr (sizeof(T) == 8) {
        if constexpr (std::is_signed_v<T>)
            return static_cast<T>(double_to_int64(d));
        else
            return static_cast<T>(double_to_uint64(d));
    } else if constexpr (sizeof(T) == 4) {
        if constexpr (std::is_signed_v<T>)
            return static_cast<T>(double_to_int32(d));
        else
            return static_cast<T>(double_to_uint32(d));
    } else {
        // Conversions to narrower types are modular since C++20.
        return static_cast<T>(static_cast<std::uint64_t>(double_to_int64(d)));
    }
}

} // namespace version_1

using version_1::convert_double;
using version_1::double_to_float;
using version_1::double_to_int32;
using version_1::double_to_int64;
using version_1::double_to_uint16;
using version_1::double_to_uint32;
using version_1::double_to_uint64;

} // namespace tolvu
