/*
 * Carries sequence edits and notices as dictionaries whose "command" entry names the operation.
 * The demultiplexer turns an incoming dictionary into a call on the model given to monitor, and
 * the multiplexer turns view notifications into dictionaries for its output. The message line
 * writes such dictionaries to a sheet cell one at a time: send queues them, pump writes them, and
 * seen lets the next one go once the watchers have been shown the last.
 */
#include "listview/sequence_messages.hpp"

#include <utility>

#include "values/scope_exit.hpp"

namespace tolvu {

namespace message = sequence_message;

void receive_sequence_message(const named_function_table_t& table, const any_regular_t& value) {
    const dictionary_t& message = value.cast<dictionary_t>();
    // An empty dictionary means no message; passed on, it would raise the error for a missing
    // function name.
    if (message.empty()) return;
    send_sequence_command(table, message);
}

/**************************************************************************************************/

void sequence_model_demultiplexer::monitor(sequence_model_holder_t& model) {
    model_m = &model;
    // The entries hold the model's address, so the model must outlive their use; a later monitor
    // call replaces the whole table.
    sequence_model_holder_t* m = model_m;
    named_function_table_t table;
    table.insert({message::push_back,
                  make_named_function<any_regular_t>([m](const any_regular_t& v) { m->push_back(v); },
                                                     {message::value})});
    table.insert(
        {message::set, make_named_function<sequence_value_key_t, any_regular_t>(
                           [m](sequence_value_key_t k, const any_regular_t& v) { m->set(std::move(k), v); },
                           {message::key, message::value})});
    table.insert({message::insert, make_named_function<sequence_value_key_t, any_regular_t>(
                                       [m](sequence_value_key_t before, const any_regular_t& v) {
                                           m->insert(std::move(before), v);
                                       },
                                       {message::before, message::value})});
    table.insert({message::insert_set, make_named_function<sequence_value_key_t, array_t>(
                                           [m](sequence_value_key_t before, const array_t& values) {
                                               m->insert_set(std::move(before), values);
                                           },
                                           {message::before, message::value_set})});
    table.insert(
        {message::erase, make_named_function<sequence_key_set_t>(
                             [m](const sequence_key_set_t& keys) { m->erase(keys); }, {message::key_set})});
    table.insert({message::clear, make_named_function<>([m] { m->clear(); }, {})});
    // Stored only when complete, so a failure on the way leaves the earlier table in place.
    table_m = std::move(table);
}

void sequence_model_demultiplexer::display(const any_regular_t& value) {
    receive_sequence_message(table_m, value);
}

/**************************************************************************************************/

void sequence_view_multiplexer::send(const dictionary_t& message) const {
    if (output) output(message);
}

void sequence_view_multiplexer::refresh(sequence_value_key_t key, sequence_value_holder_t value) {
    // Without an output there is no reader, so the dictionary is not built at all.
    if (!output) return;
    dictionary_t m;
    m[message::command] = any_regular_t(message::refresh);
    m[message::key] = any_regular_t(std::move(key));
    m[message::value] = any_regular_t(std::move(value));
    send(m);
}

void sequence_view_multiplexer::extend(sequence_value_key_t before, sequence_value_key_t key,
                                       sequence_value_holder_t value) {
    if (!output) return;
    dictionary_t m;
    m[message::command] = any_regular_t(message::extend);
    m[message::before] = any_regular_t(std::move(before));
    m[message::key] = any_regular_t(std::move(key));
    m[message::value] = any_regular_t(std::move(value));
    send(m);
}

void sequence_view_multiplexer::extend_set(sequence_value_key_t before, const sequence_key_set_t& keys) {
    if (!output) return;
    dictionary_t m;
    m[message::command] = any_regular_t(message::extend_set);
    m[message::before] = any_regular_t(std::move(before));
    m[message::key_set] = any_regular_t(keys);
    send(m);
}

void sequence_view_multiplexer::erase(const sequence_key_set_t& keys) {
    if (!output) return;
    dictionary_t m;
    m[message::command] = any_regular_t(message::erase);
    m[message::key_set] = any_regular_t(keys);
    send(m);
}

void sequence_view_multiplexer::clear() {
    if (!output) return;
    dictionary_t m;
    m[message::command] = any_regular_t(message::clear);
    send(m);
}

/**************************************************************************************************/

boost::signals2::connection sequence_message_line_t::watch() {
    if (!sheet_m->has_monitorable_cell(cell_m)) return {};
    // The watcher keeps a pointer to this line, so the returned connection must be cut before the
    // line goes.
    const boost::signals2::connection c =
        sheet_m->monitor_cell_value(cell_m, [this](const any_regular_t& value) { seen(value); });
    watched_m = true;
    return c;
}

void sequence_message_line_t::send(const dictionary_t& message) {
    // Queued before pumping: a send made by a watcher during a write finds pumping_m set, and the
    // loop already running takes its message.
    pending_m.push_back(message);
    // A pass owed to the last write that is not pending any more ran without showing the watchers a
    // change (or a failure dropped it): nothing is left to wait for.
    if (awaiting_m && !sheet_m->recalculating()) awaiting_m = false;
    pump();
}

void sequence_message_line_t::seen(const any_regular_t& value) {
    last_seen_m = value;
    // Other writes to the cell also arrive here; when no write is awaited they update last_seen_m
    // and release nothing.
    if (!awaiting_m) return;
    awaiting_m = false;
    pump();
}

void sequence_message_line_t::pump() {
    if (pumping_m) return;
    pumping_m = true;
    scope_exit done([this]() noexcept { pumping_m = false; });
    // Outside a pass, A and B are written in turn. Inside one, A is written and awaiting_m ends
    // the loop with B pending; when the queued pass shows A, seen clears the flag and pumps B.
    while (!awaiting_m && !pending_m.empty()) {
        any_regular_t next(std::move(pending_m.front()));
        pending_m.pop_front();
        // Rewriting the value last shown would bring the watchers no change, so it is dropped.
        if (watched_m && next == last_seen_m) continue;
        // Inside a pass of the sheet the recalculation below only queues a pass: the next message
        // waits until that pass has shown this one to the cell's watchers.
        awaiting_m = watched_m && sheet_m->recalculating();
        try {
            sheet_m->set_input_cell(cell_m, next);
            sheet_m->recalculate();
        } catch (...) {
            // A failed write may never be shown, so waiting for it would hold up later messages;
            // those queued behind it are dropped too, and the caller gets the exception.
            awaiting_m = false;
            pending_m.clear();
            throw;
        }
    }
}

} // namespace tolvu
