/*
 * Looks up functions and arguments by name and turns a message into a call: send_sequence_command
 * takes the name from the message's "command" entry, resolves it with find_named and passes the
 * whole message on.
 */
#include "listview/named_function_table.hpp"

#include <stdexcept>
#include <string>

namespace tolvu {

const named_function_t& find_named(const named_function_table_t& table, name_t name) {
    if (name.empty()) throw std::runtime_error("find_named: no function name specified");
    const auto found = table.find(name);
    if (found == table.end())
        throw std::runtime_error(std::string("find_named: function '") + name.c_str() + "' not found");
    return found->second;
}

const any_regular_t& get_named_argument(const dictionary_t& arguments, name_t name) {
    const auto found = arguments.find(name);
    if (found == arguments.end())
        throw std::runtime_error(std::string("No value for named argument '") + name.c_str() + "'");
    return found->second;
}

void send_sequence_command(const named_function_table_t& table, const dictionary_t& message) {
    name_t command;
    // A failed read leaves the name empty, so the error for it comes from find_named.
    static_cast<void>(get_value(message, name_t("command", static_name), command));
    static_cast<void>(find_named(table, command)(message));
}

} // namespace tolvu
