/*
 * Hands a captured exception to ReportCaughtError with the binding's message prefix and its
 * unknown-exception text.
 */
#include "adapters/AdapterSupport.hpp"

#include <utility>

#include "hosting/ErrorReports.hpp"

namespace qirmirtkiv {

void ReportHandlerError(std::exception_ptr error) noexcept {
    ReportCaughtError(std::move(error), "qirmirtkiv: ", "qirmirtkiv: unknown exception");
}

} // namespace qirmirtkiv
