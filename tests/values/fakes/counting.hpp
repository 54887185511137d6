#pragma once

// A held type that counts its copies, moves, assignments and destructions, so tests can prove that
// holders make and free each heap copy exactly once. It is a placeable and a view at once.

#include "values/any_regular.hpp"
#include "values/layout_records.hpp"

#include <cstdint>
#include <stdexcept>

namespace fakes {

struct counts_t {
    int constructed = 0; // from a value
    int copied = 0;
    int moved = 0;
    int assigned = 0;
    int destroyed = 0;

    int live() const { return constructed + copied + moved - destroyed; }
};

// Throws from its copy constructor when asked to, as a failing heap copy would.
struct copy_failure : std::runtime_error {
    copy_failure() : std::runtime_error("copy failed") {}
};

class counting_t {
public:
    counting_t(counts_t& counts, std::int32_t value, bool throw_on_copy = false)
        : counts_m(&counts), value(value), throw_on_copy(throw_on_copy) {
        ++counts_m->constructed;
    }
    counting_t(const counting_t& x) : counts_m(x.counts_m), value(x.value), throw_on_copy(x.throw_on_copy) {
        if (throw_on_copy) throw copy_failure();
        ++counts_m->copied;
    }
    counting_t(counting_t&& x) noexcept
        : counts_m(x.counts_m), value(x.value), throw_on_copy(x.throw_on_copy) {
        ++counts_m->moved;
    }
    counting_t& operator=(const counting_t& x) {
        value = x.value;
        ++counts_m->assigned;
        return *this;
    }
    ~counting_t() { ++counts_m->destroyed; }

    // placeable: reports its value as its width
    void measure(tolvu::extents_t& e) { e.horizontal.length = value; }
    void place(const tolvu::place_data_t& p) { value = p.horizontal.length; }
    void measure_vertical(tolvu::extents_t& e, const tolvu::place_data_t&) { e.vertical.length = value; }
    // view: takes any value
    void display(const tolvu::any_regular_t& v) { last_display = v; }

private:
    counts_t* counts_m;

public:
    std::int32_t value;
    bool throw_on_copy;
    tolvu::any_regular_t last_display;
};

} // namespace fakes
