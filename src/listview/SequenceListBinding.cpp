/*
 * Packs each edit of a sequence into a dictionary that names the command and carries its
 * arguments, and hands received messages to a table of functions that calls the list. The six
 * editing calls share one path: test the setter, fill the dictionary, then pass it to send. A call
 * returns no result, so the caller cannot tell whether the edit went out.
 */
#include "listview/SequenceListBinding.hpp"

namespace qirmirtkiv {

using tolvu::any_regular_t;
using tolvu::dictionary_t;
namespace message = tolvu::sequence_message;

// The holder is made over boost::ref, so it refers to this object and must not outlive it.
sequence_model_multiplexer::sequence_model_multiplexer()
    : holder_m(std::make_unique<tolvu::sequence_model_holder_t>(boost::ref(*this))) {}

sequence_model_multiplexer::~sequence_model_multiplexer() = default;

void sequence_model_multiplexer::send(const dictionary_t& message) const {
    if (!setter) return;
    setter(message);
    // This second call must stay after the first: push_back of 5 twice gives {push_back, 5}, {},
    // {push_back, 5}, {}, and without the empty ones the second push would look like no change.
    setter(dictionary_t());
}

void sequence_model_multiplexer::push_back(const any_regular_t& value) {
    if (!setter) return;
    dictionary_t m;
    m[message::command] = any_regular_t(message::push_back);
    m[message::value] = value;
    send(m);
}

void sequence_model_multiplexer::set(tolvu::sequence_value_key_t key, const any_regular_t& value) {
    if (!setter) return;
    dictionary_t m;
    m[message::command] = any_regular_t(message::set);
    m[message::key] = any_regular_t(std::move(key));
    m[message::value] = value;
    send(m);
}

void sequence_model_multiplexer::insert_set(tolvu::sequence_value_key_t before,
                                            const tolvu::array_t& values) {
    if (!setter) return;
    dictionary_t m;
    m[message::command] = any_regular_t(message::insert_set);
    m[message::before] = any_regular_t(std::move(before));
    m[message::value_set] = any_regular_t(values);
    send(m);
}

void sequence_model_multiplexer::insert(tolvu::sequence_value_key_t before, const any_regular_t& value) {
    if (!setter) return;
    dictionary_t m;
    m[message::command] = any_regular_t(message::insert);
    m[message::before] = any_regular_t(std::move(before));
    m[message::value] = value;
    send(m);
}

void sequence_model_multiplexer::erase(const tolvu::sequence_key_set_t& keys) {
    if (!setter) return;
    dictionary_t m;
    m[message::command] = any_regular_t(message::erase);
    m[message::key_set] = any_regular_t(keys);
    send(m);
}

void sequence_model_multiplexer::clear() {
    if (!setter) return;
    dictionary_t m;
    m[message::command] = any_regular_t(message::clear);
    send(m);
}

void sequence_view_demultiplexer_t::display(const any_regular_t& value) {
    tolvu::receive_sequence_message(table_m, value);
}

} // namespace qirmirtkiv
