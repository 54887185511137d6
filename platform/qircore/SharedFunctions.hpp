#pragma once

// A list of shared handler functions, e.g. the change handlers of a control.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qircore {

/// Handlers are shared with whoever installed them: the installer may empty its function
/// (`handler->clear()`) to stop it, and an emptied function is skipped when sending.
template <typename Signature> class SharedFunctions {
public:
    using function_type = boost::function<Signature>;
    using pointer_type = boost::shared_ptr<function_type>;
    using const_iterator = typename std::vector<pointer_type>::const_iterator;

    /// Appends `handler`; a null pointer is ignored.
    void Add(const pointer_type& handler) {
        if (handler) handlers_.push_back(handler);
    }
    /// Removes the first entry that is `handler` (same object); false when there is none.
    bool Remove(const pointer_type& handler) {
        const auto found = std::find(handlers_.begin(), handlers_.end(), handler);
        if (found == handlers_.end()) return false;
        handlers_.erase(found);
        return true;
    }
    void Clear() noexcept { handlers_.clear(); }

    /// Calls every non-empty handler in the order added, with `arguments`. Works on a copy of
    /// the list, so a handler may add or remove handlers; those take effect at the next send.
    /// An exception from a handler passes to the caller and the rest are not called.
    template <typename... Arguments> void Send(Arguments&&... arguments) const {
        const std::vector<pointer_type> snapshot = handlers_;
        for (const auto& handler : snapshot)
            if (*handler) (*handler)(arguments...);
    }

    std::size_t size() const noexcept { return handlers_.size(); }
    bool empty() const noexcept { return handlers_.empty(); }
    const_iterator begin() const noexcept { return handlers_.begin(); }
    const_iterator end() const noexcept { return handlers_.end(); }

private:
    std::vector<pointer_type> handlers_;
};

} // namespace qircore
