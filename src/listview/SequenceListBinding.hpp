#pragma once

// The widget side of the sequence messages (the message format is in sequence_messages.hpp): the
// converters the widget factory makes for a list that shows and edits a sequence model through
// sheet cells.
//
//   sequence_model_multiplexer      the model calls of the list's users (push_back, set, insert,
//                                   insert_set, erase, clear) become command messages for a cell;
//   sequence_view_demultiplexer_t   the notification messages of a cell (refresh, extend,
//                                   extend_set, erase, clear) become calls on the list.
//
// Every message a multiplexer sends is followed by an empty dictionary, so the cell is empty
// between messages and the next message is a change even when it equals the one before. The cells
// are written through a message line (sequence_message_line_t), so a message sent while the cell's
// sheet recalculates is still seen, in order.

#include <memory>
#include <utility>

#include <boost/function.hpp>
#include <boost/ref.hpp>

#include "hosting/CellAttachment.hpp"
#include "listview/named_function_table.hpp"
#include "listview/sequence_messages.hpp"
#include "property_model/sheet.hpp"
#include "values/any_regular.hpp"
#include "values/cleanup.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/poly.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

/// Turns model calls into command messages for its setter; calls made before a setter arrives
/// are dropped. It is its own model: `model()` is the holder a list is handed as its model.
class sequence_model_multiplexer {
public:
    using setter_t = boost::function<void(const tolvu::dictionary_t&)>;

    sequence_model_multiplexer();
    sequence_model_multiplexer(const sequence_model_multiplexer&) = delete;
    sequence_model_multiplexer& operator=(const sequence_model_multiplexer&) = delete;
    ~sequence_model_multiplexer();

    void push_back(const tolvu::any_regular_t& value);
    void set(tolvu::sequence_value_key_t key, const tolvu::any_regular_t& value);
    void insert_set(tolvu::sequence_value_key_t before, const tolvu::array_t& values);
    void insert(tolvu::sequence_value_key_t before, const tolvu::any_regular_t& value);
    void erase(const tolvu::sequence_key_set_t& keys);
    void clear();

    tolvu::sequence_model_holder_t& model() noexcept { return *holder_m; }

    setter_t setter;

private:
    // The message, then the empty dictionary.
    void send(const tolvu::dictionary_t& message) const;

    std::unique_ptr<tolvu::sequence_model_holder_t> holder_m;
};

/// Dispatches notification messages to a list with refresh, extend, extend_set, erase and clear.
class sequence_view_demultiplexer_t {
public:
    /// The five entries, bound to `list` (held by reference; it must outlive the demultiplexer).
    template <typename List> explicit sequence_view_demultiplexer_t(List& list) {
        namespace m = tolvu::sequence_message;
        using key_t = tolvu::sequence_value_key_t;
        using keys_t = tolvu::sequence_key_set_t;
        using holder_t = tolvu::sequence_value_holder_t;
        List* l = &list;
        table_m.insert({m::refresh, tolvu::make_named_function<key_t, holder_t>(
                                        [l](key_t k, holder_t v) { l->refresh(std::move(k), std::move(v)); },
                                        {m::key, m::value})});
        table_m.insert({m::extend, tolvu::make_named_function<key_t, key_t, holder_t>(
                                       [l](key_t before, key_t k, holder_t v) {
                                           l->extend(std::move(before), std::move(k), std::move(v));
                                       },
                                       {m::before, m::key, m::value})});
        table_m.insert({m::extend_set,
                        tolvu::make_named_function<key_t, keys_t>(
                            [l](key_t before, const keys_t& keys) { l->extend_set(std::move(before), keys); },
                            {m::before, m::key_set})});
        table_m.insert({m::erase, tolvu::make_named_function<keys_t>(
                                      [l](const keys_t& keys) { l->erase(keys); }, {m::key_set})});
        table_m.insert({m::clear, tolvu::make_named_function<>([l] { l->clear(); }, {})});
    }

    /// A dictionary (bad_cast otherwise); the empty one is ignored, the others dispatched.
    void display(const tolvu::any_regular_t& value);

private:
    tolvu::named_function_table_t table_m;
};

/**************************************************************************************************/

/// Writes into `cell` through a message line owned by the assemblage: `monitor` is called once with
/// the line's send function; the cell's enabled state is watched by a callback that does nothing.
/// Registers the line's deletion and the disconnects of its watch and of the enabled state.
template <tolvu::cleanup_list A, typename M>
void attach_message_line_controller(A& assemblage, tolvu::sheet_t& sheet, tolvu::name_t cell, M monitor) {
    auto* line = new tolvu::sequence_message_line_t(sheet, cell);
    tolvu::implementation::cleanup_delete(assemblage, line);
    tolvu::implementation::cleanup_disconnect(assemblage, line->watch());
    monitor(boost::function<void(const tolvu::dictionary_t&)>(
        [line](const tolvu::dictionary_t& message) { line->send(message); }));
    tolvu::implementation::cleanup_disconnect(
        assemblage, sheet.monitor_input_enabled(cell, nullptr, nullptr, [](bool) {}));
}

/// A view demultiplexer over `list`, owned by the assemblage, bound as a view of the cell (its
/// display takes the cell's value at once: a value that is no dictionary raises bad_cast here).
template <tolvu::cleanup_list A, typename List>
void attach_sequence_view_demultiplexer(A& assemblage, tolvu::sheet_t& sheet, tolvu::name_t cell,
                                        List& list) {
    auto* demultiplexer = new sequence_view_demultiplexer_t(list);
    tolvu::implementation::cleanup_delete(assemblage, demultiplexer);
    auto* view = new tolvu::poly<tolvu::view>(boost::ref(*demultiplexer));
    tolvu::assemblage_cleanup_ptr(assemblage, view);
    attach_view_to_cell(assemblage, sheet, cell, *view);
}

/// A model multiplexer, owned by the assemblage, whose model holder goes to `monitor_rows` (the
/// list's sequence-controller monitor), attached as the controller of the cell.
template <tolvu::cleanup_list A, typename F>
void attach_sequence_model_multiplexer(A& assemblage, tolvu::sheet_t& sheet, tolvu::name_t cell,
                                       F monitor_rows) {
    auto* multiplexer = new sequence_model_multiplexer();
    tolvu::implementation::cleanup_delete(assemblage, multiplexer);
    monitor_rows(multiplexer->model());
    attach_message_line_controller(
        assemblage, sheet, cell,
        [multiplexer](const sequence_model_multiplexer::setter_t& setter) { multiplexer->setter = setter; });
}

} // namespace qirmirtkiv
