// Layout solving: kiv_t::evaluate (measure and solve) and kiv_t::adjust (solve again for a new
// width) over dialog-like forests of 1k, 10k and 100k placeables: a column of group boxes, each a
// column of label rows (labels lined up on a horizontal guide, baselines on a vertical one), rows of
// side-by-side sub-columns with their own label rows, and button rows packed against the right
// edge. Reported per placeable, so linear growth shows as a flat line. The baseline does the least
// any engine must: one measure and one place call per placeable, no solving.

#include <cstdint>
#include <deque>
#include <utility>

#include <benchmark/benchmark.h>

#include "layout/kiv.hpp"

namespace {

using tolvu::extents_t;
using tolvu::kiv_t;
using tolvu::layout_attributes_t;
using tolvu::place_data_t;
using tolvu::placeable;
using tolvu::poly;
using align = tolvu::layout_attributes_alignment_t;
using placement = tolvu::layout_attributes_placement_t;

// A control that measures as a toolkit control would: it fills the extents it is given, reusing the
// guide sets' storage, and its place only keeps the rectangle.
struct control_t {
    std::int32_t width = 0, height = 0;
    std::int32_t label_guide = -1, baseline = -1; // -1: none
    std::int32_t x = 0, y = 0, placed_width = 0, placed_height = 0;

    void measure(extents_t& e) {
        e.horizontal.length = width;
        e.vertical.length = height;
        if (label_guide >= 0) e.horizontal.guide_set.push_back(label_guide);
        if (baseline >= 0) e.vertical.guide_set.push_back(baseline);
    }
    void place(const place_data_t& p) {
        x = p.horizontal.position;
        y = p.vertical.position;
        placed_width = p.horizontal.length;
        placed_height = p.vertical.length;
    }
};

class dialog_t {
public:
    explicit dialog_t(std::size_t target) {
        layout_attributes_t top = column_attributes(true);
        top.set_margin(10);
        const kiv_t::iterator root = add(kiv_t::iterator(), top, true, 0, 0);
        for (std::size_t section = 0; count() < target; ++section) {
            if (section % 4 == 3) {
                // Two groups side by side: a row whose children are columns with guides of their own.
                layout_attributes_t r = row_attributes();
                const kiv_t::iterator pair = add(root, r, true, 0, 0);
                add_group(pair, 4, section);
                add_group(pair, 4, section + 1);
            } else {
                add_group(root, 8, section);
            }
        }
    }

    std::size_t count() const { return controls_m.size(); }
    kiv_t& engine() { return engine_m; }

    // The least any engine does: measure every placeable, then place it. Our baseline.
    void measure_and_place_all() {
        extents_t e;
        place_data_t p;
        for (poly<placeable>& h : holders_m) {
            e.horizontal.guide_set.clear();
            e.vertical.guide_set.clear();
            h.measure(e);
            p.horizontal.length = e.horizontal.length;
            p.vertical.length = e.vertical.length;
            h.place(p);
        }
    }

private:
    static layout_attributes_t column_attributes(bool create) {
        layout_attributes_t a;
        a.placement = placement::place_column;
        a.create = create;
        return a;
    }
    static layout_attributes_t row_attributes() {
        layout_attributes_t a;
        a.placement = placement::place_row;
        a.create = false;
        a.vertical.guide_mask = false;
        return a;
    }

    kiv_t::iterator add(const kiv_t::iterator& parent, const layout_attributes_t& a, bool container,
                        std::int32_t width, std::int32_t height, std::int32_t label_guide = -1,
                        std::int32_t baseline = -1) {
        control_t& c = controls_m.emplace_back();
        c.width = width;
        c.height = height;
        c.label_guide = label_guide;
        c.baseline = baseline;
        poly<placeable>& holder = holders_m.emplace_back(&c);
        return engine_m.insert_item(parent, a, container, holder, false);
    }

    void add_label_row(const kiv_t::iterator& parent, std::size_t i) {
        const kiv_t::iterator r = add(parent, row_attributes(), true, 0, 0);
        const std::int32_t label = 40 + std::int32_t(i * 7 % 50);
        add(r, layout_attributes_t(), false, label, 16, label, 12);
        layout_attributes_t edit;
        if (i % 3 == 0) edit.horizontal.alignment = align::align_fill;
        add(r, edit, false, 80 + std::int32_t(i % 5) * 10, 22, -1, 15);
    }

    void add_button_row(const kiv_t::iterator& parent) {
        layout_attributes_t r = row_attributes();
        r.horizontal.guide_mask = true;
        const kiv_t::iterator buttons = add(parent, r, true, 0, 0);
        layout_attributes_t right;
        right.horizontal.alignment = align::align_right;
        add(buttons, layout_attributes_t(), false, 60, 22, -1, 15);
        add(buttons, right, false, 70, 22, -1, 15);
        add(buttons, right, false, 70, 22, -1, 15);
    }

    void add_group(const kiv_t::iterator& parent, std::size_t rows, std::size_t seed) {
        layout_attributes_t g = column_attributes(true);
        g.set_margin(8);
        g.horizontal.alignment = align::align_fill;
        const kiv_t::iterator group = add(parent, g, true, 0, 0);
        for (std::size_t i = 0; i != rows; ++i) {
            if (i % 4 == 2) {
                // Side-by-side sub-columns, each lining up its own labels.
                const kiv_t::iterator r = add(group, row_attributes(), true, 0, 0);
                for (std::size_t k = 0; k != 3; ++k) {
                    const kiv_t::iterator sub = add(r, column_attributes(false), true, 0, 0);
                    add_label_row(sub, seed + i + k);
                    add_label_row(sub, seed + i + k + 1);
                }
            } else if (i + 1 == rows) {
                add_button_row(group);
            } else {
                add_label_row(group, seed + i);
            }
        }
    }

    kiv_t engine_m;
    std::deque<control_t> controls_m;
    std::deque<poly<placeable>> holders_m;
};

// items_per_second from SetItemsProcessed; time_per_placeable is its inverse, in seconds (shown
// with an SI prefix, "85n" being 85 ns).
void report(benchmark::State& state, std::size_t n) {
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
    state.counters["placeables"] = double(n);
    state.counters["time_per_placeable"] = benchmark::Counter(
        double(state.iterations()) * double(n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void bm_evaluate(benchmark::State& state) {
    dialog_t dialog(std::size_t(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(dialog.engine().evaluate(0, 0, 0));
    }
    report(state, dialog.count());
}

void bm_adjust(benchmark::State& state) {
    dialog_t dialog(std::size_t(state.range(0)));
    dialog.engine().evaluate(0, 0, 0);
    int width = 0;
    for (auto _ : state) {
        // Alternate widths so every solve stretches the fill items anew.
        width = width == 2000 ? 2400 : 2000;
        benchmark::DoNotOptimize(dialog.engine().adjust(0, width, 0));
    }
    report(state, dialog.count());
}

void bm_baseline_measure_and_place(benchmark::State& state) {
    dialog_t dialog(std::size_t(state.range(0)));
    for (auto _ : state) dialog.measure_and_place_all();
    report(state, dialog.count());
}

void bm_build(benchmark::State& state) {
    std::size_t n = 0;
    for (auto _ : state) {
        dialog_t dialog(std::size_t(state.range(0)));
        n = dialog.count();
        benchmark::DoNotOptimize(dialog.engine().size());
    }
    report(state, n);
}

BENCHMARK(bm_evaluate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_adjust)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_baseline_measure_and_place)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_build)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
