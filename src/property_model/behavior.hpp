#pragma once

#include <cstdint>
#include <list>
#include <map>

#include <boost/function.hpp>

#include "values/export.hpp"

namespace tolvu {

/*
    An ordered, nestable list of actions without arguments.

    Items are verbs (function objects) and nested behaviours; `run` runs them in
    insertion order, nested behaviours recursively. With `run_once` set the behaviour
    is a queue: each complete run drops the items it ran.

    A verb may be made dormant: it keeps its place in the order, but runs pass over it
    without calling it and without cost, until it is woken. A behaviour holding many
    dormant verbs (the view manager's root behaviour holds one per live view) therefore
    runs in time proportional to its awake items.

    Changing a behaviour from inside one of its own running verbs is safe:
    - items inserted during a run do not run in that run; a run-once behaviour keeps
      them for the next run;
    - items erased during a run are skipped if not reached yet and are destroyed when
      the outermost run of the behaviour ends (so the running verb stays alive);
    - a dormant verb woken during a run runs in it if the run has not passed it yet;
    - `set_verb` on the running verb takes effect at its next call.

    Positions stay valid until their own item is erased or dropped.
*/
class QMK_EXPORT behavior_t {
public:
    using verb_t = boost::function<void()>;

    // A verb as its list holds it.
    struct verb_item_t {
        verb_t verb;
        std::uint64_t place = 0; // its place in the order; later insertions have higher places
        bool dormant = false;    // passed over by runs
        bool live = true;        // false once erased or dropped
    };
    using verb_list_t = std::list<verb_item_t>;
    using behavior_list_t = std::list<behavior_t>;
    using verb_position = verb_list_t::iterator;
    using behavior_position = behavior_list_t::iterator;

    explicit behavior_t(bool run_once);

    // Copies the flag, every live verb (awake), every live nested behaviour (deeply) and
    // their order; not the insertion observer.
    behavior_t(const behavior_t& other);
    // As the copy; keeps this behaviour's own insertion observer and tells it when the
    // behaviour is not empty afterwards.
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

    // Makes the verb dormant (runs pass over it) or wakes it again; its place in the
    // order stays. The end position and erased verbs change nothing.
    void set_verb_dormant(verb_position position, bool dormant);

    // Called after every insertion into this behaviour (not into its nested ones), so
    // that whoever made a verb dormant over this behaviour's contents can wake it.
    void set_insert_observer(const verb_t& observer) { insert_observer_m = observer; }

    /*
        Runs the awake items in insertion order. An empty verb raises
        boost::bad_function_call ("call to empty boost::function"). Any exception leaves
        at once, and then nothing is dropped, also in a run-once behaviour. A complete
        run of a run-once behaviour drops every item present when it began, dormant
        verbs included.
    */
    void run();

    // True when the behaviour holds no live verb and no live nested behaviour.
    bool empty() const noexcept { return verbs_m.empty() && behaviors_m.empty(); }

private:
    // An awake item: exactly one of the two is set.
    struct item_t {
        verb_item_t* verb;
        behavior_t* nested;
    };

    void index_items();
    void take_items(behavior_t& from);
    void retire_verb(verb_position position);
    void retire_behavior(behavior_position position);
    void drop_items_before(std::uint64_t bound);
    void bury() noexcept;
    void notify_insert() const;

    bool run_once_m;
    verb_list_t verbs_m;         // live verbs, in insertion order
    behavior_list_t behaviors_m; // live nested behaviours, in insertion order
    // The items a run reaches, by place: every live nested behaviour, the verbs not dormant.
    std::map<std::uint64_t, item_t> awake_m;
    std::uint64_t next_place_m = 0;
    // As a nested behaviour: its place in the enclosing behaviour's order.
    std::uint64_t place_m = 0;
    // Nesting depth of `run` on this behaviour; erased items wait while it is not zero.
    std::uint32_t running_m = 0;
    // Counts removals from awake_m, so that a run knows when its cursor may be gone.
    std::uint64_t removals_m = 0;
    verb_list_t erased_verbs_m;
    behavior_list_t erased_behaviors_m;
    verb_t insert_observer_m;
};

// The process-wide run-once behaviour, created on first use; nothing in the library uses it.
QMK_EXPORT behavior_t& global_behavior();

} // namespace tolvu
