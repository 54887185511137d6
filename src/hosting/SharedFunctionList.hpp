#pragma once

// shared_function_list_t: functions handed to the toolkit in shared holders that can be emptied
// when their owner goes, so the toolkit's copies call nothing afterwards.

#include <cstddef>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "values/export.hpp"

namespace qirmirtkiv {

/// Functions handed to the toolkit's theme-change notification through shared holders. Adding first
/// drops holders whose function is empty; with clear-on-destruction, destroying the list empties
/// every function it still holds, so the toolkit's copies of the holders call nothing afterwards.
class QMK_EXPORT shared_function_list_t {
public:
    using function_t = boost::function<void()>;

    explicit shared_function_list_t(bool clear_on_destruction) : clear_m(clear_on_destruction) {}
    shared_function_list_t(const shared_function_list_t&) = delete;
    shared_function_list_t& operator=(const shared_function_list_t&) = delete;
    ~shared_function_list_t();

    boost::shared_ptr<function_t> Add(const function_t& function);
    /// Empties every function held and forgets them.
    void Release() noexcept;
    std::size_t size() const noexcept { return functions_m.size(); }

private:
    std::vector<boost::shared_ptr<function_t>> functions_m;
    bool clear_m;
};

} // namespace qirmirtkiv
