/*
 * Sets up the hide, relayout and show steps and the calls that announce pending work.
 */
#include "hosting/VisibleChangeQueue.hpp"

namespace qirmirtkiv {

visible_change_queue_t::visible_change_queue_t(tolvu::kiv_t& engine) {
    // The three insertions are made in run order; the engine is held by reference and must outlive
    // the queue.
    hide = behavior.insert_behavior(true);
    update = behavior.insert_verb([&engine] { engine.evaluate(0, 0, 0); });
    show = behavior.insert_behavior(true);
}

void visible_change_queue_t::notify_pending(const boost::function<void()>& notify) {
    hide->set_insert_observer(notify);
    show->set_insert_observer(notify);
    force.on_set_m = notify;
}

visible_change_force_t& visible_change_force_t::operator=(bool value) {
    value_m = value;
    // Clearing the flag notifies nobody.
    if (value && on_set_m) on_set_m();
    return *this;
}

} // namespace qirmirtkiv
