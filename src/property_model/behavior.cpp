#include "property_model/behavior.hpp"
#include "values/scope_exit.hpp"

#include <iterator>

namespace tolvu {

namespace {

constexpr std::size_t no_entry = static_cast<std::size_t>(-1);

} // namespace

behavior_t::behavior_t(bool run_once) : run_once_m(run_once) {}

behavior_t::behavior_t(const behavior_t& other)
    : run_once_m(other.run_once_m), verbs_m(other.verbs_m), behaviors_m(other.behaviors_m),
      order_m(other.order_m), has_dead_m(other.has_dead_m) {
    // A copy taken during a run must not inherit the items that run has erased.
    if (has_dead_m) sweep();
}

behavior_t& behavior_t::operator=(const behavior_t& other) {
    if (this == &other) return *this;
    behavior_t copy(other);
    run_once_m = copy.run_once_m;
    verbs_m.swap(copy.verbs_m);
    behaviors_m.swap(copy.behaviors_m);
    order_m.swap(copy.order_m);
    has_dead_m = false;
    return *this;
}

behavior_t::verb_position behavior_t::insert_verb(const verb_t& verb) {
    order_m.push_back(verb_entry);
    try {
        verbs_m.push_back(verb);
    } catch (...) {
        order_m.pop_back();
        throw;
    }
    return std::prev(verbs_m.end());
}

behavior_t::behavior_position behavior_t::insert_behavior(bool run_once) {
    order_m.push_back(behavior_entry);
    try {
        behaviors_m.emplace_back(run_once);
    } catch (...) {
        order_m.pop_back();
        throw;
    }
    return std::prev(behaviors_m.end());
}

std::size_t behavior_t::nth_entry(const std::vector<std::uint32_t>& order, std::size_t k, entry_t live,
                                  entry_t dead) {
    for (std::size_t i = 0; i != order.size(); ++i) {
        if (order[i] != live && order[i] != dead) continue;
        if (k == 0) return i;
        --k;
    }
    return no_entry;
}

void behavior_t::erase_verb(verb_position position) {
    if (position == verbs_m.end()) return;
    const auto k = static_cast<std::size_t>(std::distance(verbs_m.begin(), position));
    const std::size_t entry = nth_entry(order_m, k, verb_entry, dead_verb);
    if (running_m != 0) {
        // The running loop holds cursors into the list: unlink when the run ends.
        if (entry != no_entry && order_m[entry] == verb_entry) {
            order_m[entry] = dead_verb;
            has_dead_m = true;
        }
        return;
    }
    verbs_m.erase(position);
    if (entry != no_entry) order_m.erase(order_m.begin() + static_cast<std::ptrdiff_t>(entry));
}

void behavior_t::erase_behavior(behavior_position position) {
    if (position == behaviors_m.end()) return;
    const auto k = static_cast<std::size_t>(std::distance(behaviors_m.begin(), position));
    const std::size_t entry = nth_entry(order_m, k, behavior_entry, dead_behavior);
    if (running_m != 0) {
        if (entry != no_entry && order_m[entry] == behavior_entry) {
            order_m[entry] = dead_behavior;
            has_dead_m = true;
        }
        return;
    }
    behaviors_m.erase(position);
    if (entry != no_entry) order_m.erase(order_m.begin() + static_cast<std::ptrdiff_t>(entry));
}

void behavior_t::set_verb(verb_position position, const verb_t& verb) {
    if (position == verbs_m.end()) return;
    *position = verb;
}

void behavior_t::run() {
    if (order_m.empty()) return;

    ++running_m;
    scope_exit finished([this] {
        if (--running_m == 0 && has_dead_m) sweep();
    });

    // Items appended by the verbs of this run wait for the next run.
    const std::size_t count = order_m.size();
    auto verb = verbs_m.begin();
    auto nested = behaviors_m.begin();
    for (std::size_t i = 0; i != count; ++i) {
        switch (order_m[i]) {
        case verb_entry: {
            // A copy, so that a verb replacing or erasing itself keeps running intact.
            verb_t call = *verb;
            ++verb;
            call();
            break;
        }
        case behavior_entry: {
            behavior_t& child = *nested;
            ++nested;
            child.run();
            break;
        }
        case dead_verb:
            ++verb;
            break;
        case dead_behavior:
            ++nested;
            break;
        default:
            break;
        }
    }

    if (run_once_m) drop_ran_items(count);
}

void behavior_t::drop_ran_items(std::size_t count) {
    for (std::size_t i = 0; i != count; ++i) {
        if (order_m[i] == verb_entry) {
            order_m[i] = dead_verb;
            has_dead_m = true;
        } else if (order_m[i] == behavior_entry) {
            order_m[i] = dead_behavior;
            has_dead_m = true;
        }
    }
}

void behavior_t::sweep() {
    // Runs from a destructor, so it must not allocate: two walks over the order, nested
    // behaviours first, as a completed run-once run destroys them before the verbs.
    auto nested = behaviors_m.begin();
    for (std::uint32_t entry : order_m) {
        if (entry == behavior_entry)
            ++nested;
        else if (entry == dead_behavior)
            nested = behaviors_m.erase(nested);
    }
    auto verb = verbs_m.begin();
    for (std::uint32_t entry : order_m) {
        if (entry == verb_entry)
            ++verb;
        else if (entry == dead_verb)
            verb = verbs_m.erase(verb);
    }
    std::size_t kept = 0;
    for (std::uint32_t entry : order_m) {
        if (entry != dead_verb && entry != dead_behavior) order_m[kept++] = entry;
    }
    order_m.resize(kept);
    has_dead_m = false;
}

behavior_t& global_behavior() {
    static behavior_t instance(true);
    return instance;
}

bool behavior_t::empty() const noexcept {
    for (std::uint32_t e : order_m)
        if (e == verb_entry || e == behavior_entry) return false;
    return true;
}

} // namespace tolvu
