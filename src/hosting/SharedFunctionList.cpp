/*
 * Emptying the function inside a shared holder, not just dropping the holder, silences copies of
 * that holder kept elsewhere.
 */
#include "hosting/SharedFunctionList.hpp"

#include <algorithm>

namespace qirmirtkiv {

shared_function_list_t::~shared_function_list_t() {
    if (clear_m) Release();
}

void shared_function_list_t::Release() noexcept {
    for (auto& f : functions_m) f->clear();
    functions_m.clear();
}

boost::shared_ptr<shared_function_list_t::function_t>
shared_function_list_t::Add(const function_t& function) {
    // Drops only holders already emptied; a function added empty stays until the next Add.
    std::erase_if(functions_m, [](const boost::shared_ptr<function_t>& f) { return !*f; });
    functions_m.push_back(boost::shared_ptr<function_t>(new function_t(function)));
    return functions_m.back();
}

} // namespace qirmirtkiv
