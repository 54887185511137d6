#include "controls/ControlSupport.hpp"

#include "qircore/DebugAssert.hpp"
#include "qircore/Error.hpp"

namespace qirmirtkiv::controls {

void RequireContract(bool holds, const char* condition, const char* source, const char* function) {
    if (holds) return;
    qircore::AssertionFailed(condition, source, function);
    qircore::ThrowError(0, kContractViolationText, 105, 25);
}

void ThrowInvalidTypeConversion() {
    qircore::ThrowError(1, kInvalidTypeConversionText, 105, 21, true);
}

} // namespace qirmirtkiv::controls
