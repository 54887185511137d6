#pragma once

// Stand-in of the layout engine, reduced to its dealings with placeable holders: it keeps the
// holder's address, measures every item, places it, and gives two-pass items (found by a dynamic
// cast of the interface object) their second, vertical measurement for the placed width.

#include "values/layout_records.hpp"
#include "values/poly_placeable.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fakes {

class layout_engine_t {
public:
    struct item_t {
        tolvu::poly<tolvu::placeable>* placeable; // not owned
        tolvu::extents_t extents;
        tolvu::place_data_t place;
    };

    std::size_t insert_item(tolvu::poly<tolvu::placeable>& placeable) {
        items_m.push_back(item_t{&placeable, {}, {}});
        return items_m.size() - 1;
    }

    // Every item gets `width` and its own height, stacked top to bottom.
    void evaluate(std::int32_t width) {
        for (item_t& item : items_m) item.placeable->measure(item.extents);
        std::int32_t top = 0;
        for (item_t& item : items_m) {
            item.place.horizontal.length = width;
            if (auto* twopass = dynamic_cast<tolvu::poly_placeable_twopass_interface*>(
                    &item.placeable->interface_ref())) {
                tolvu::extents_t copy = item.extents;
                twopass->measure_vertical(copy, item.place);
                item.extents.vertical = copy.vertical;
            }
            item.place.vertical.position = top;
            item.place.vertical.length = item.extents.vertical.length;
            item.place.vertical.guide_set = item.extents.vertical.guide_set;
            top += item.place.vertical.length;
            item.placeable->place(item.place);
        }
    }

    const item_t& item(std::size_t position) const { return items_m.at(position); }

private:
    std::vector<item_t> items_m;
};

} // namespace fakes
