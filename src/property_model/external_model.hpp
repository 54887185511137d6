#pragma once

#include <deque>
#include <map>

#include <boost/function.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include "values/any_regular.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace tolvu {

/*
    A relay for named cells whose values live outside any sheet. It stores no values:
    `set` sends a value from the cell's owner to the cell's monitors, `call` sends a
    value from a view or controller to the owner's handler.
*/
class QMK_EXPORT external_model_t {
public:
    using monitor_t = boost::function<void(const any_regular_t&)>;
    using handler_t = boost::function<void(const any_regular_t&)>;
    using connection_t = boost::signals2::connection;

    external_model_t() = default;
    external_model_t(const external_model_t&) = delete;
    external_model_t& operator=(const external_model_t&) = delete;

    // Adds a cell for the name; a name added before keeps its first cell, monitors and handler.
    void add_cell(name_t name);

    /*
        Connects the monitor after the cell's earlier ones and calls nothing now. The caller
        keeps the connection to disconnect it.
        Throws std::logic_error "external_model_t cell does not exist: " + name.
    */
    connection_t monitor(name_t name, const monitor_t& monitor);

    /*
        Calls the cell's monitors in connection order with the value; disconnected and blocked
        ones are skipped. An exception of a monitor reaches the caller, later monitors do not run.
        Throws std::logic_error "external_model_t cell does not exist: " + name.
    */
    void set(name_t name, const any_regular_t& value);

    // Replaces the cell's handler. Throws the missing-cell std::logic_error.
    void set_handler(name_t name, const handler_t& handler);

    /*
        Passes the value to the cell's handler. Throws the missing-cell std::logic_error, or
        boost::bad_function_call ("call to empty boost::function") before any set_handler.
    */
    void call(name_t name, const any_regular_t& value);

private:
    struct external_cell_t {
        external_cell_t() = default;
        // A copy is a fresh cell: no connections, no handler.
        external_cell_t(const external_cell_t&) {}

        boost::signals2::signal<void(const any_regular_t&)> monitors;
        handler_t handler;
    };

    external_cell_t& find_cell(name_t name);

    // Keyed by the byte order of the texts, so any name with equal text finds the cell.
    std::map<name_t, external_cell_t*> index_;
    // Only appended at the back: cells never move, the pointers in index_ stay valid.
    std::deque<external_cell_t> cells_;
};

} // namespace tolvu
