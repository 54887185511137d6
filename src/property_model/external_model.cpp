/*
 * Resolves a cell name to its record through one throwing lookup, then connects, signals or calls
 * on that record, so a name must be added before any other use.
 */
#include "property_model/external_model.hpp"

#include <stdexcept>
#include <string>

namespace tolvu {

void external_model_t::add_cell(name_t name) {
    cells_.emplace_back();
    // `emplace` leaves an existing entry alone: after adding "a" twice, the index still points to
    // the first "a" cell.
    index_.emplace(name, &cells_.back());
}

external_model_t::external_cell_t& external_model_t::find_cell(name_t name) {
    auto found = index_.find(name);
    if (found == index_.end())
        throw std::logic_error(std::string("external_model_t cell does not exist: ") + name.c_str());
    return *found->second;
}

external_model_t::connection_t external_model_t::monitor(name_t name, const monitor_t& monitor) {
    return find_cell(name).monitors.connect(monitor);
}

void external_model_t::set(name_t name, const any_regular_t& value) {
    // With no monitors connected, the value goes nowhere and no error is raised.
    find_cell(name).monitors(value);
}

void external_model_t::set_handler(name_t name, const handler_t& handler) {
    find_cell(name).handler = handler;
}

void external_model_t::call(name_t name, const any_regular_t& value) {
    const handler_t& handler = find_cell(name).handler;
    if (handler.empty()) throw boost::bad_function_call();
    handler(value);
}

} // namespace tolvu
