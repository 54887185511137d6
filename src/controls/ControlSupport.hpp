#pragma once

// Small helpers the library's own controls share: input contracts, the checked cast of a
// captured node to the control that made the capture, where drop-downs open, and safe conversions of pointer
// and level values to integers.

#include "qirui/UI_Composite.hpp"
#include "qirui/UI_Node.hpp"

#include <cmath>
#include <cstdint>

namespace qirmirtkiv::controls {

/// The text of a violated input contract.
inline constexpr const char* kContractViolationText =
    "$$$/qircore/utility/Error/Contract/InputContractViolation=An input contract violation has occurred!";
/// The text of a failed conversion or cast.
inline constexpr const char* kInvalidTypeConversionText =
    "$$$/qircore/utility/Error/InvalidTypeConversion=Invalid type conversion.";

/// When `holds` is false: reports `condition` (the contract's text, e.g. "mOwner") from
/// `source` in `function` through the core library's debug assertion, then raises its error at
/// level 0 (codes 105 and 25) with kContractViolationText.
void RequireContract(bool holds, const char* condition, const char* source, const char* function);

/// Raises the core library's invalid-type-conversion error (level 1, codes 105 and 21, flag
/// true, kInvalidTypeConversionText), the toolkit's answer to a failed checked cast of a node.
[[noreturn]] void ThrowInvalidTypeConversion();

/// Moves `part` from the container it is in (if any) into `composite` as its last part, laid out
/// with `alignment`, and shows it.
void AddToComposite(qirui::ui::UI_Composite& composite, qirui::ui::UI_Node* part,
                    qirui::ui::UI_Composite::PartAlignment alignment);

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

/// Where a drop-down of `width` x `height` opens under `anchor` (global pixels): below it; above it
/// when the monitor's bottom would cut it and there is room above; else below, cut at the
/// monitor's bottom but never less than 1 pixel high.
qirui::ui::RectT<std::int32_t> DropDownPlacement(const qirui::ui::RectT<std::int32_t>& anchor,
                                                 std::int32_t width, std::int32_t height);

/// `value` rounded half away from zero and held within [low, high]; NaN gives `low`.
inline std::int32_t RoundClamped(double value, std::int32_t low, std::int32_t high) noexcept {
    return TruncateClamped(std::round(value), low, high);
}

} // namespace qirmirtkiv::controls
