#pragma once

// assemblage_t: the clean-up actions of one view (disconnects of its bindings, deletions of the
// wrappers the layout engine and the bindings hold), run when the view is destroyed.

#include <vector>

#include <boost/function.hpp>

#include "values/export.hpp"

namespace qirmirtkiv {

/// An ordered list of actions taking nothing; actions are appended at the back. Destroying the
/// list runs each action once, front to back, then frees the list. An action that throws is
/// dropped there, since the list is destroyed on release paths, which swallow errors; the
/// actions after it still run.
class QMK_EXPORT assemblage_t {
public:
    using action_t = boost::function<void()>;

    assemblage_t() = default;
    assemblage_t(const assemblage_t&) = delete;
    assemblage_t& operator=(const assemblage_t&) = delete;
    ~assemblage_t();

    void push_back(const action_t& action) { actions_m.push_back(action); }
    std::size_t size() const noexcept { return actions_m.size(); }
    bool empty() const noexcept { return actions_m.empty(); }

private:
    std::vector<action_t> actions_m;
};

} // namespace qirmirtkiv
