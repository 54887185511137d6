#pragma once

// The checks the custom controls make: input contracts and checked casts of toolkit nodes.

#include "qirui/UI_Node.hpp"

namespace qirmirtkiv::controls::checks {

/// The text of a violated input contract.
inline constexpr const char* kContractViolationText =
    "$$$/qircore/utility/Error/Contract/InputContractViolation=An input contract violation has occurred!";
/// The text of a failed conversion or cast.
inline constexpr const char* kInvalidTypeConversionText =
    "$$$/qircore/utility/Error/InvalidTypeConversion=Invalid type conversion.";

/// When `holds` is false: reports `condition` (the contract's text, e.g. "mOwner") from
/// `source` in `function` through the qircore debug assertion, then raises the qircore error
/// at level 0 (codes 105 and 25) with kContractViolationText.
void RequireContract(bool holds, const char* condition, const char* source, const char* function);

/// Raises the qircore error at level 1 (codes 105 and 21, flag true) with
/// kInvalidTypeConversionText.
[[noreturn]] void ThrowInvalidTypeConversion();

/// `node` as a T; a null node or one of another type raises ThrowInvalidTypeConversion.
template <typename T> T& CheckedNodeCast(qirui::ui::UI_Node* node) {
    T* result = dynamic_cast<T*>(node);
    if (!result) ThrowInvalidTypeConversion();
    return *result;
}

} // namespace qirmirtkiv::controls::checks
