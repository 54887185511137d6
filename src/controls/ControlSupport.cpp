#include "controls/ControlSupport.hpp"

#include "qircore/Error.hpp"

namespace qirmirtkiv::controls {

void ThrowInvalidTypeConversion() {
    qircore::ThrowError(1, "$$$/qircore/utility/Error/InvalidTypeConversion=Invalid type conversion.", 105,
                        21, true);
}

} // namespace qirmirtkiv::controls
