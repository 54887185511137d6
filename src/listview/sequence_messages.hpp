#pragma once

// The sequence messages: a sequence model and the widget that shows it talk through two sheet
// cells. The controller line carries commands to the model, the view line notifications from it.
// A message is a dictionary whose "command" names the operation and whose other entries are its
// named arguments:
//
//   controller line             view line
//   push_back  value            refresh     key, value (the model's shared holder)
//   set        key, value       extend      before, key, value (shared holder)
//   insert     before, value    extend_set  before, key_set
//   insert_set before, value_set erase      key_set
//   erase      key_set          clear
//   clear
//
// On the model's side the sequence_model_demultiplexer watches the controller line and applies its
// commands, and the sequence_view_multiplexer, a view of the model, writes each notification into
// the view line. The binders attach them and record their clean-ups (deletions first, disconnects
// last) in the view's clean-up list.
//
// Writing a line (sequence_message_line_t): each message is set into the cell and the sheet is
// recalculated, so the cell's watchers see it at once. When that happens inside a recalculation of
// the same sheet (a watcher of another of its cells changed the model), the sheet runs the
// requested recalculation right after the running pass ends; the line then holds back any further
// message until that pass has shown the cell's watchers the one before, so every message is seen,
// one pass each, in order, before the outermost recalculation returns.
//
// The model's side is exported: a host that gives a list its model attaches it (the example dialog
// host does), while the list's side (SequenceListBinding.hpp) stays inside the library.

#include <array>
#include <deque>
#include <memory>

#include <boost/function.hpp>
#include <boost/ref.hpp>
#include <boost/signals2/connection.hpp>

#include "listview/named_function_table.hpp"
#include "property_model/sheet.hpp"
#include "values/any_regular.hpp"
#include "values/cleanup.hpp"
#include "values/copy_on_write.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"
#include "values/poly.hpp"
#include "values/poly_view.hpp"
#include "values/sequence_model.hpp"

namespace tolvu {

/// The names of the messages.
namespace sequence_message {
inline constexpr name_t command{"command", static_name};
inline constexpr name_t value{"value", static_name};
inline constexpr name_t key{"key", static_name};
inline constexpr name_t before{"before", static_name};
inline constexpr name_t value_set{"value_set", static_name};
inline constexpr name_t key_set{"key_set", static_name};

inline constexpr name_t push_back{"push_back", static_name};
inline constexpr name_t set{"set", static_name};
inline constexpr name_t insert{"insert", static_name};
inline constexpr name_t insert_set{"insert_set", static_name};
inline constexpr name_t erase{"erase", static_name};
inline constexpr name_t clear{"clear", static_name};
inline constexpr name_t refresh{"refresh", static_name};
inline constexpr name_t extend{"extend", static_name};
inline constexpr name_t extend_set{"extend_set", static_name};
} // namespace sequence_message

using sequence_value_model_t = sequence_model<any_regular_t>;
using sequence_value_key_t = sequence_key<any_regular_t>;
using sequence_key_set_t = vector<sequence_value_key_t>;
using sequence_value_holder_t = copy_on_write<any_regular_t>;
using sequence_model_holder_t = poly<sequence_model_base<any_regular_t>>;
using sequence_view_holder_t = poly<sequence_view<any_regular_t>>;
using sequence_controller_holder_t = poly<sequence_controller<any_regular_t>>;

/// Takes a message value: a dictionary (bad_cast otherwise); the empty dictionary is ignored, any
/// other one dispatched with send_sequence_command.
QMK_EXPORT void receive_sequence_message(const named_function_table_t& table, const any_regular_t& value);

/**************************************************************************************************/

/// Applies the commands of the controller line to the model it was handed (as a sequence
/// controller) and reads them from the cell (as a view of it).
class QMK_EXPORT sequence_model_demultiplexer {
public:
    /// Stores the model and builds the command table: push_back, set, insert, insert_set, erase,
    /// clear, each calling the operation of its name (value arguments converted before keys).
    void monitor(sequence_model_holder_t& model);
    /// receive_sequence_message on the command table.
    void display(const any_regular_t& value);

    const named_function_table_t& table() const noexcept { return table_m; }

private:
    sequence_model_holder_t* model_m = nullptr;
    named_function_table_t table_m;
};

/// A view of a model that turns every notification into a message for its output function; an
/// empty output sends nothing.
class QMK_EXPORT sequence_view_multiplexer {
public:
    using output_t = boost::function<void(const dictionary_t&)>;

    void refresh(sequence_value_key_t key, sequence_value_holder_t value);
    void extend(sequence_value_key_t before, sequence_value_key_t key, sequence_value_holder_t value);
    void extend_set(sequence_value_key_t before, const sequence_key_set_t& keys);
    void erase(const sequence_key_set_t& keys);
    void clear();

    output_t output;

private:
    void send(const dictionary_t& message) const;
};

/**************************************************************************************************/

/// Writes messages into one settable cell, each set into the cell and followed by a recalculation
/// of the sheet (see the header comment for a write made inside a recalculation of that sheet).
/// A line over a monitorable cell watches it (watch) to know when its watchers have seen a message;
/// a message equal to what they saw last is not written again, as the sheet would tell nobody of it.
/// The sheet must outlive the line. Errors of the sheet pass to the sender, and the messages held
/// back are dropped.
class QMK_EXPORT sequence_message_line_t {
public:
    sequence_message_line_t(sheet_t& sheet, name_t cell) noexcept : sheet_m(&sheet), cell_m(cell) {}
    sequence_message_line_t(const sequence_message_line_t&) = delete;
    sequence_message_line_t& operator=(const sequence_message_line_t&) = delete;

    /// Watches the cell when it is monitorable (the connection is the caller's to end); otherwise
    /// returns an empty connection and writes go out without waiting.
    boost::signals2::connection watch();
    void send(const dictionary_t& message);

private:
    void seen(const any_regular_t& value);
    void pump();

    sheet_t* sheet_m;
    name_t cell_m;
    bool watched_m = false;
    bool awaiting_m = false; // a written message whose pass has not run yet
    bool pumping_m = false;
    any_regular_t last_seen_m;
    std::deque<dictionary_t> pending_m;
};

/**************************************************************************************************/

namespace implementation {

template <typename T, cleanup_list A> void cleanup_delete(A& assemblage, T* x) {
    try {
        assemblage.push_back(boost::function<void()>([x] { delete x; }));
    } catch (...) {
        delete x;
        throw;
    }
}

template <cleanup_list A> void cleanup_disconnect(A& assemblage, const boost::signals2::connection& c) {
    try {
        assemblage.push_back(boost::function<void()>([c] { c.disconnect(); }));
    } catch (...) {
        c.disconnect();
        throw;
    }
}

} // namespace implementation

/// Attaches `view` (an object with refresh, extend, extend_set, erase and clear, held by reference)
/// to the model; registers the holder's deletion, which detaches it first.
template <cleanup_list A, typename View>
void attach_sequence_view(A& assemblage, sequence_value_model_t& model, View& view) {
    auto* holder = new sequence_view_holder_t(boost::ref(view));
    try {
        assemblage.push_back(boost::function<void()>([&model, holder] {
            model.detach_view(*holder);
            delete holder;
        }));
    } catch (...) {
        delete holder;
        throw;
    }
    model.attach_view(*holder);
}

/// A demultiplexer over `model` watching `cell` of `sheet`: attached as a controller of the model
/// (which builds its table), then connected to the cell, whose current value it takes at once (a
/// faulty command there raises from here). Registers the deletions of the demultiplexer and its two
/// holders (the controller holder's deletion detaches it first), then the disconnect.
template <cleanup_list A>
void attach_model_demultiplexer_to_cell(A& assemblage, sheet_t& sheet, name_t cell,
                                        sequence_value_model_t& model) {
    auto* demultiplexer = new sequence_model_demultiplexer();
    implementation::cleanup_delete(assemblage, demultiplexer);
    auto* controller = new sequence_controller_holder_t(boost::ref(*demultiplexer));
    try {
        assemblage.push_back(boost::function<void()>([&model, controller] {
            model.detach_controller(*controller);
            delete controller;
        }));
    } catch (...) {
        delete controller;
        throw;
    }
    model.attach_controller(*controller);
    auto* view = new poly<tolvu::view>(boost::ref(*demultiplexer));
    assemblage_cleanup_ptr(assemblage, view);
    implementation::cleanup_disconnect(
        assemblage,
        sheet.monitor_cell_value(cell, [view](const any_regular_t& value) { view->display(value); }));
}

/// A multiplexer view of `model` writing into `cell` of `sheet` through a message line. Attaching
/// it tells it clear and, for a model with elements, extend_set(null key, every key): the cell at
/// once receives those messages. Registers the deletions of the line, the multiplexer and its holder
/// (which detaches it first), then the line's disconnect.
template <cleanup_list A>
void attach_view_multiplexer_to_cell(A& assemblage, sheet_t& sheet, name_t cell,
                                     sequence_value_model_t& model) {
    auto* line = new sequence_message_line_t(sheet, cell);
    implementation::cleanup_delete(assemblage, line);
    implementation::cleanup_disconnect(assemblage, line->watch());
    auto* multiplexer = new sequence_view_multiplexer();
    implementation::cleanup_delete(assemblage, multiplexer);
    multiplexer->output = [line](const dictionary_t& message) { line->send(message); };
    attach_sequence_view(assemblage, model, *multiplexer);
}

/// The demultiplexer on the controller line, then the multiplexer on the view line.
template <cleanup_list A>
void attach_sequence_model_to_cells(sequence_value_model_t& model, sheet_t& sheet, name_t view_line,
                                    name_t controller_line, A& assemblage) {
    attach_model_demultiplexer_to_cell(assemblage, sheet, controller_line, model);
    attach_view_multiplexer_to_cell(assemblage, sheet, view_line, model);
}

} // namespace tolvu
