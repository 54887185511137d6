#include "property_model/behavior.hpp"
#include "values/scope_exit.hpp"

#include <iterator>

namespace tolvu {

behavior_t::behavior_t(bool run_once) : run_once_m(run_once) {}

behavior_t::behavior_t(const behavior_t& other)
    : run_once_m(other.run_once_m), behaviors_m(other.behaviors_m), next_place_m(other.next_place_m),
      place_m(other.place_m) {
    // Erased items wait in other lists, so a copy taken during a run leaves them out. Dormancy
    // is a promise of the original verb's owner: the copies are awake.
    for (const verb_item_t& v : other.verbs_m) verbs_m.push_back(verb_item_t{v.verb, v.place});
    index_items();
}

behavior_t& behavior_t::operator=(const behavior_t& other) {
    if (this == &other) return *this;
    behavior_t copy(other);
    take_items(copy);
    run_once_m = copy.run_once_m;
    notify_insert();
    return *this;
}

void behavior_t::index_items() {
    for (verb_item_t& v : verbs_m)
        if (!v.dormant) awake_m.emplace(v.place, item_t{&v, nullptr});
    for (behavior_t& b : behaviors_m) awake_m.emplace(b.place_m, item_t{nullptr, &b});
}

void behavior_t::take_items(behavior_t& from) {
    // Renumbered after this behaviour's places, so that a run in progress does not reach them.
    std::map<std::uint64_t, item_t> items;
    items.swap(from.awake_m);
    for (auto& [place, item] : items) {
        if (item.verb)
            item.verb->place = next_place_m++;
        else
            item.nested->place_m = next_place_m++;
    }
    // What this behaviour held goes as an erasure would.
    while (!behaviors_m.empty()) retire_behavior(behaviors_m.begin());
    while (!verbs_m.empty()) retire_verb(verbs_m.begin());
    ++removals_m;
    verbs_m.splice(verbs_m.end(), from.verbs_m);
    behaviors_m.splice(behaviors_m.end(), from.behaviors_m);
    awake_m.clear();
    index_items();
}

behavior_t::verb_position behavior_t::insert_verb(const verb_t& verb) {
    verbs_m.push_back(verb_item_t{verb, next_place_m});
    try {
        awake_m.emplace_hint(awake_m.end(), next_place_m, item_t{&verbs_m.back(), nullptr});
    } catch (...) {
        verbs_m.pop_back();
        throw;
    }
    ++next_place_m;
    const verb_position position = std::prev(verbs_m.end());
    notify_insert();
    return position;
}

behavior_t::behavior_position behavior_t::insert_behavior(bool run_once) {
    behaviors_m.emplace_back(run_once);
    behaviors_m.back().place_m = next_place_m;
    try {
        awake_m.emplace_hint(awake_m.end(), next_place_m, item_t{nullptr, &behaviors_m.back()});
    } catch (...) {
        behaviors_m.pop_back();
        throw;
    }
    ++next_place_m;
    const behavior_position position = std::prev(behaviors_m.end());
    notify_insert();
    return position;
}

void behavior_t::notify_insert() const {
    if (insert_observer_m && !empty()) insert_observer_m();
}

void behavior_t::retire_verb(verb_position position) {
    if (!position->dormant) {
        awake_m.erase(position->place);
        ++removals_m;
    }
    position->live = false;
    // The running loop may still hold the item: unlink it when the run ends.
    if (running_m != 0)
        erased_verbs_m.splice(erased_verbs_m.end(), verbs_m, position);
    else
        verbs_m.erase(position);
}

void behavior_t::retire_behavior(behavior_position position) {
    awake_m.erase(position->place_m);
    ++removals_m;
    if (running_m != 0)
        erased_behaviors_m.splice(erased_behaviors_m.end(), behaviors_m, position);
    else
        behaviors_m.erase(position);
}

void behavior_t::erase_verb(verb_position position) {
    if (position == verbs_m.end() || !position->live) return;
    retire_verb(position);
}

void behavior_t::erase_behavior(behavior_position position) {
    if (position == behaviors_m.end()) return;
    retire_behavior(position);
}

void behavior_t::set_verb(verb_position position, const verb_t& verb) {
    if (position == verbs_m.end()) return;
    position->verb = verb;
}

void behavior_t::set_verb_dormant(verb_position position, bool dormant) {
    if (position == verbs_m.end() || !position->live || position->dormant == dormant) return;
    if (dormant) {
        awake_m.erase(position->place);
        ++removals_m;
    } else {
        awake_m.emplace(position->place, item_t{&*position, nullptr});
    }
    position->dormant = dormant;
}

void behavior_t::run() {
    if (empty()) return;

    ++running_m;
    scope_exit finished([this] {
        if (--running_m == 0) bury();
    });

    // Items appended by the verbs of this run wait for the next run.
    const std::uint64_t bound = next_place_m;
    auto next = awake_m.begin();
    while (next != awake_m.end() && next->first < bound) {
        const std::uint64_t place = next->first;
        const std::uint64_t removals = removals_m;
        if (verb_item_t* verb = next->second.verb) {
            // A copy, so that a verb replacing or erasing itself keeps running intact.
            verb_t call = verb->verb;
            call();
        } else {
            next->second.nested->run();
        }
        // Insertions keep the cursor valid; after a removal it is found again by place.
        if (removals == removals_m)
            ++next;
        else
            next = awake_m.upper_bound(place);
    }

    if (run_once_m) drop_items_before(bound);
}

void behavior_t::drop_items_before(std::uint64_t bound) {
    // Nested behaviours first, as a completed run-once run destroys them before the verbs.
    while (!behaviors_m.empty() && behaviors_m.front().place_m < bound) retire_behavior(behaviors_m.begin());
    while (!verbs_m.empty() && verbs_m.front().place < bound) retire_verb(verbs_m.begin());
}

void behavior_t::bury() noexcept {
    // Runs from a destructor, so it must not allocate; destroying an item may reach this
    // behaviour again, so the lists are emptied before their items go.
    behavior_list_t behaviors;
    behaviors.swap(erased_behaviors_m);
    behaviors.clear();
    verb_list_t verbs;
    verbs.swap(erased_verbs_m);
    verbs.clear();
}

behavior_t& global_behavior() {
    static behavior_t instance(true);
    return instance;
}

} // namespace tolvu
