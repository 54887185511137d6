#pragma once

// Stand-ins of the view layer's adapters and controls, reduced to the members the holders call.
// Each records what it received.

#include "values/any_regular.hpp"
#include "values/layout_records.hpp"
#include "values/modifiers.hpp"
#include "values/name.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/function.hpp>

namespace fakes {

// A layout item with a fixed natural size (held by pointer in poly<placeable>).
struct layout_adapter {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int measured = 0;
    tolvu::place_data_t placed;

    void measure(tolvu::extents_t& e) {
        ++measured;
        e.horizontal.length = width;
        e.vertical.length = height;
    }
    void place(const tolvu::place_data_t& p) { placed = p; }
};

// A wrapping text whose height depends on its placed width: one line per 100 units.
struct static_text_adapter : layout_adapter {
    std::int32_t text_width = 0;
    std::int32_t line_height = 0;
    std::vector<std::int32_t> vertical_widths; // the widths measure_vertical was asked for

    void measure_vertical(tolvu::extents_t& e, const tolvu::place_data_t& horizontal) {
        vertical_widths.push_back(horizontal.horizontal.length);
        const std::int32_t w = horizontal.horizontal.length > 0 ? horizontal.horizontal.length : 1;
        const std::int32_t lines = (text_width + w - 1) / w;
        e.vertical.length = lines * line_height;
        e.vertical.guide_set.push_back(line_height - 2); // first baseline
    }
};

// A controller and view over a value of type T, as the value adapters are: display shows a T,
// monitor keeps the typed setter it is given (replacing the earlier one), enable records the flag.
template <typename T> struct value_adapter {
    using setter_type = boost::function<void(const T&)>;

    std::vector<T> shown;
    setter_type setter;
    int monitor_calls = 0;
    std::vector<bool> enabled;

    void display(const T& value) { shown.push_back(value); }
    void monitor(const setter_type& s) {
        ++monitor_calls;
        setter = s;
    }
    void enable(bool flag) { enabled.push_back(flag); }

    // The user changed the control.
    void user_sets(const T& value) { setter(value); }
};

// A view whose display takes a std::string by value and changes it.
struct text_view_adapter {
    std::string shown;
    void display(std::string text) {
        text += "!";
        shown = std::move(text);
    }
};

// A key handler: a button consumes its own key code; a dialog consumes nothing.
struct key_adapter {
    long key = 0;
    bool consumes = true;
    double handler_id = 0;
    std::vector<long> offered;
    std::vector<bool> pressed;
    std::vector<tolvu::modifiers_t> modifiers;

    bool handle_key(long k, bool p, tolvu::modifiers_t m) {
        offered.push_back(k);
        pressed.push_back(p);
        modifiers.push_back(m);
        return consumes && k == key;
    }
    tolvu::any_regular_t underlying_handler() { return tolvu::any_regular_t(handler_id); }
};

} // namespace fakes
