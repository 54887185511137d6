/*
 * Runs the clean-up list on destruction, passing over empty actions without calling them.
 */
#include "hosting/assemblage.hpp"

namespace qirmirtkiv {

assemblage_t::~assemblage_t() {
    for (action_t& action : actions_m) {
        try {
            if (action) action();
        } catch (...) {
        }
    }
}

} // namespace qirmirtkiv
