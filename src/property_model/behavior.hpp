#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include <boost/function.hpp>

#include "values/export.hpp"

namespace tolvu {

/*
    An ordered, nestable list of actions without arguments.

    Items are verbs (function objects) and nested behaviours; `run` runs them in
    insertion order, nested behaviours recursively. With `run_once` set the behaviour
    is a queue: each complete run drops the items it ran.

    Changing a behaviour from inside one of its own running verbs is safe:
    - items inserted during a run do not run in that run; a run-once behaviour keeps
      them for the next run;
    - items erased during a run are skipped if not reached yet and are destroyed when
      the outermost run of the behaviour ends (so the running verb stays alive);
    - `set_verb` on the running verb takes effect at its next call.

    Positions stay valid until their own item is erased or dropped.
*/
class QMK_EXPORT behavior_t {
public:
    using verb_t = boost::function<void()>;
    using verb_list_t = std::list<verb_t>;
    using behavior_list_t = std::list<behavior_t>;
    using verb_position = verb_list_t::iterator;
    using behavior_position = behavior_list_t::iterator;

    explicit behavior_t(bool run_once);

    // Copies the flag, every live verb, every live nested behaviour (deeply) and their order.
    behavior_t(const behavior_t& other);
    behavior_t& operator=(const behavior_t& other);
    ~behavior_t() = default;

    // Appends a copy of the verb; allocation failures reach the caller.
    verb_position insert_verb(const verb_t& verb);

    // Appends a new empty nested behaviour with the given flag; the caller fills it
    // through the returned position.
    behavior_position insert_behavior(bool run_once);

    // Removes the verb; the end position changes nothing. `position` must come from
    // this behaviour.
    void erase_verb(verb_position position);

    // Removes and destroys the nested behaviour with all its items; the end position
    // changes nothing.
    void erase_behavior(behavior_position position);

    // Replaces the verb's function; its place in the order stays.
    void set_verb(verb_position position, const verb_t& verb);

    /*
        Runs the items in insertion order. An empty verb raises boost::bad_function_call
        ("call to empty boost::function"). Any exception leaves at once, and then nothing
        is dropped, also in a run-once behaviour.
    */
    void run();

    // True when the behaviour holds no live verb and no live nested behaviour.
    bool empty() const noexcept;

private:
    enum entry_t : std::uint32_t { verb_entry = 0, behavior_entry = 1, dead_verb = 2, dead_behavior = 3 };

    void drop_ran_items(std::size_t count);
    void sweep();
    static std::size_t nth_entry(const std::vector<std::uint32_t>& order, std::size_t k, entry_t live,
                                 entry_t dead);

    bool run_once_m;
    verb_list_t verbs_m;
    behavior_list_t behaviors_m;
    // One entry per item in insertion order: 0 verb, 1 nested behaviour; 2 and 3 mark
    // items erased during a run, still linked until the run ends.
    std::vector<std::uint32_t> order_m;
    // Nesting depth of `run` on this behaviour; erasures wait while it is not zero.
    std::uint32_t running_m = 0;
    bool has_dead_m = false;
};

// The process-wide run-once behaviour, created on first use; nothing in the library uses it.
QMK_EXPORT behavior_t& global_behavior();

} // namespace tolvu
