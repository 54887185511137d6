/*
 * Defines the virtual destructor through which holders delete their adapters.
 */
#include "hosting/UI_KivOwnedAdapter.hpp"

namespace qirmirtkiv {

UI_KivOwnedAdapter::~UI_KivOwnedAdapter() = default;

} // namespace qirmirtkiv
