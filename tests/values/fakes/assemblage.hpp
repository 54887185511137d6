#pragma once

// Stand-in for a view's list of clean-up actions: appends at the back, runs front to back once.

#include <cstddef>
#include <new>
#include <vector>

#include <boost/function.hpp>

namespace fakes {

class assemblage_t {
public:
    assemblage_t() = default;
    assemblage_t(const assemblage_t&) = delete;
    assemblage_t& operator=(const assemblage_t&) = delete;
    ~assemblage_t() { run(); }

    void push_back(const boost::function<void()>& action) { actions_m.push_back(action); }

    // Runs every action once, in the order they were added.
    void run() {
        std::vector<boost::function<void()>> actions;
        actions.swap(actions_m);
        for (auto& action : actions) action();
    }

    std::size_t size() const { return actions_m.size(); }

private:
    std::vector<boost::function<void()>> actions_m;
};

// An assemblage whose append always fails, as when memory is exhausted.
struct full_assemblage_t {
    void push_back(const boost::function<void()>&) { throw std::bad_alloc(); }
};

} // namespace fakes
