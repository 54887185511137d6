#pragma once

// visible_change_queue_t: the show and hide changes of a view's panels, waiting to be applied in one
// relayout after the next change.

#include <boost/function.hpp>

#include "layout/kiv.hpp"
#include "property_model/behavior.hpp"
#include "values/export.hpp"

namespace qirmirtkiv {

/// The force flag of a visible-change queue: a bool that tells the queue's holder when it is set.
class QMK_EXPORT visible_change_force_t {
public:
    visible_change_force_t() = default;
    visible_change_force_t(const visible_change_force_t&) = delete;
    visible_change_force_t& operator=(const visible_change_force_t&) = delete;

    visible_change_force_t& operator=(bool value);
    operator bool() const noexcept { return value_m; }

private:
    friend struct visible_change_queue_t;
    bool value_m = false;
    boost::function<void()> on_set_m;
};

/// The pending visibility changes of a view: running `behavior` runs every queued hide action, then
/// measures and solves the layout again, then runs every queued show action, and empties both queues.
struct QMK_EXPORT visible_change_queue_t {
    explicit visible_change_queue_t(tolvu::kiv_t& engine);
    visible_change_queue_t(const visible_change_queue_t&) = delete;
    visible_change_queue_t& operator=(const visible_change_queue_t&) = delete;

    /// True when the next turn must run `behavior`: the force flag is set or a queue holds an item.
    bool pending() const noexcept { return force || !hide->empty() || !show->empty(); }
    /// `notify` is called whenever the queue may have become pending: an item is inserted into the
    /// hide or show queue, or the force flag is set. An empty function stops the calls.
    void notify_pending(const boost::function<void()>& notify);

    tolvu::behavior_t behavior{false};         ///< keeps its three items
    tolvu::behavior_t::behavior_position hide; ///< run-once queue of hide actions, first
    tolvu::behavior_t::verb_position update;   ///< evaluates the layout (0, 0, 0), second
    tolvu::behavior_t::behavior_position show; ///< run-once queue of show actions, last
    visible_change_force_t force;              ///< run at the next turn even with both queues empty
};

} // namespace qirmirtkiv
