#include "hosting/VisibleChangeQueue.hpp"

namespace qirmirtkiv {

visible_change_queue_t::visible_change_queue_t(tolvu::kiv_t& engine) {
    hide = behavior.insert_behavior(true);
    update = behavior.insert_verb([&engine] { engine.evaluate(0, 0, 0); });
    show = behavior.insert_behavior(true);
}

} // namespace qirmirtkiv
