#pragma once

// Small helpers the library's own controls share: the checked cast of a captured node to the
// control that made the capture, and safe conversions of pointer and level values to integers.

#include "qirui/UI_Node.hpp"

#include <cmath>
#include <cstdint>

namespace qirmirtkiv::controls {

/// Raises the core library's invalid-type-conversion error (level 1), the toolkit's answer to a
/// failed checked cast of a node.
[[noreturn]] void ThrowInvalidTypeConversion();

/// `node` as a T, or the invalid-type-conversion error when it is not one (null included).
template <typename T> T& CheckedNodeCast(qirui::ui::UI_Node* node) {
    T* control = dynamic_cast<T*>(node);
    if (!control) ThrowInvalidTypeConversion();
    return *control;
}

/// `value` truncated toward zero and held within [low, high]; NaN gives `low`. Pointer
/// positions and levels come from floats that may lie anywhere.
constexpr std::int32_t TruncateClamped(double value, std::int32_t low, std::int32_t high) noexcept {
    if (!(value >= low)) return low;
    if (value >= high) return high;
    return static_cast<std::int32_t>(value);
}

/// `value` rounded half away from zero and held within [low, high]; NaN gives `low`.
inline std::int32_t RoundClamped(double value, std::int32_t low, std::int32_t high) noexcept {
    return TruncateClamped(std::round(value), low, high);
}

} // namespace qirmirtkiv::controls
