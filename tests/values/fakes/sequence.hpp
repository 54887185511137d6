#pragma once

// Stand-ins of the sequence multiplexers and demultiplexers: each records the operations it
// receives as text, so a test can compare the whole call sequence.

#include "values/any_regular.hpp"
#include "values/copy_on_write.hpp"
#include "values/poly_sequence.hpp"
#include "values/vector.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace fakes {

// A one-word key; 0 is the empty key.
struct sequence_key_t {
    int id = 0;
    friend bool operator==(const sequence_key_t&, const sequence_key_t&) = default;
};

using key_set_t = tolvu::vector<sequence_key_t>;
using model_holder_t = tolvu::poly<tolvu::sequence_model_base<tolvu::any_regular_t, sequence_key_t>>;
using view_holder_t = tolvu::poly<tolvu::sequence_view<tolvu::any_regular_t, sequence_key_t>>;
using controller_holder_t = tolvu::poly<tolvu::sequence_controller<tolvu::any_regular_t, sequence_key_t>>;

inline std::string text_of(const tolvu::any_regular_t& v) {
    double d = 0;
    if (v.cast(d)) return std::to_string(static_cast<long long>(d));
    return "?";
}
inline std::string text_of(const key_set_t& keys) {
    std::string s;
    for (const sequence_key_t& k : keys) s += (s.empty() ? "" : ",") + std::to_string(k.id);
    return "[" + s + "]";
}
inline std::string text_of(const tolvu::array_t& values) {
    std::string s;
    for (const tolvu::any_regular_t& v : values) s += (s.empty() ? "" : ",") + text_of(v);
    return "[" + s + "]";
}

// A sequence model (as the model multiplexer is one).
struct sequence_model_fake {
    std::vector<std::string> log;

    void push_back(const tolvu::any_regular_t& v) { log.push_back("push_back " + text_of(v)); }
    void set(sequence_key_t k, const tolvu::any_regular_t& v) {
        log.push_back("set " + std::to_string(k.id) + " " + text_of(v));
    }
    void insert_set(sequence_key_t before, const tolvu::array_t& values) {
        log.push_back("insert_set " + std::to_string(before.id) + " " + text_of(values));
    }
    void insert(sequence_key_t before, const tolvu::any_regular_t& v) {
        log.push_back("insert " + std::to_string(before.id) + " " + text_of(v));
    }
    void erase(const key_set_t& keys) { log.push_back("erase " + text_of(keys)); }
    void clear() { log.push_back("clear"); }
};

// A sequence view (as the list item layout view is one); records the shared value's owner count
// seen inside each call.
struct sequence_view_fake {
    std::vector<std::string> log;
    std::vector<std::uint64_t> use_counts;

    void refresh(sequence_key_t k, tolvu::copy_on_write<tolvu::any_regular_t> v) {
        use_counts.push_back(v.use_count());
        log.push_back("refresh " + std::to_string(k.id) + " " + text_of(*v));
    }
    void extend(sequence_key_t before, sequence_key_t k, tolvu::copy_on_write<tolvu::any_regular_t> v) {
        use_counts.push_back(v.use_count());
        log.push_back("extend " + std::to_string(before.id) + " " + std::to_string(k.id) + " " + text_of(*v));
    }
    void extend_set(sequence_key_t before, const key_set_t& keys) {
        log.push_back("extend_set " + std::to_string(before.id) + " " + text_of(keys));
    }
    void erase(const key_set_t& keys) { log.push_back("erase " + text_of(keys)); }
    void clear() { log.push_back("clear"); }
};

// A sequence controller (as the model demultiplexer is one): keeps the model it is given and
// turns a "set" command into a call on it.
struct sequence_controller_fake {
    model_holder_t* model = nullptr;

    void monitor(model_holder_t& m) { model = &m; }
    void command_set(sequence_key_t k, const tolvu::any_regular_t& v) {
        tolvu::poly_sequence_model_set(*model, k, v);
    }
};

} // namespace fakes
