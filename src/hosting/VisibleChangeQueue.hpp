#pragma once

// visible_change_queue_t: the show and hide changes of a view's panels, waiting to be applied in one
// relayout after the next change.

#include "layout/kiv.hpp"
#include "property_model/behavior.hpp"
#include "values/export.hpp"

namespace qirmirtkiv {

/// The pending visibility changes of a view: running `behavior` runs every queued hide action, then
/// measures and solves the layout again, then runs every queued show action, and empties both queues.
struct QMK_EXPORT visible_change_queue_t {
    explicit visible_change_queue_t(tolvu::kiv_t& engine);

    tolvu::behavior_t behavior{false};         ///< keeps its three items
    tolvu::behavior_t::behavior_position hide; ///< run-once queue of hide actions, first
    tolvu::behavior_t::verb_position update;   ///< evaluates the layout (0, 0, 0), second
    tolvu::behavior_t::behavior_position show; ///< run-once queue of show actions, last
    bool force = false;                        ///< run at the next turn even with both queues empty
};

} // namespace qirmirtkiv
