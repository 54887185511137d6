#include "adapters/AdapterSupport.hpp"

#include <iostream>
#include <stdexcept>

namespace qirmirtkiv {

void ReportHandlerError(std::exception_ptr error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::cerr << "qirmirtkiv: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "qirmirtkiv: unknown exception" << std::endl;
    }
}

} // namespace qirmirtkiv
