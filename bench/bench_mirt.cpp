// Property-model scripts end to end: recalculation after one input change for sheets of 64, 256
// and 1024 cells built from Mirt text, each beside a hand-written C++ computation of the same
// formulas measured in the same run (the ratio is reported as a counter); the parse throughput
// of Mirt text and the time to build a sheet from it, per cell; and the heap a built sheet keeps,
// in bytes and allocations per cell; each also for a chain of 65,536 cells. Shapes: see
// mirt_shapes.hpp. Built twice: bench_mirt with the library's internals linked in, bench_mirt_host
// linking the shared library as a host does.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "heap_counter.hpp"
#include "mirt_shapes.hpp"

namespace {

using namespace tolvu;
using namespace mirt_shapes;

// The heap keeps what is freed, and large blocks come from it too: building and dropping a sheet
// of 65,536 cells every iteration would otherwise give the memory back to the system and fault it
// in again, timing the kernel rather than the sheet.
const bool heap_kept = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

// Reports recalculation time over the baseline's as "ratio" (computed from the two timings).
void recalculate_ratio(benchmark::State& state) {
    const auto shape = shape_t(state.range(0));
    const int cells = int(state.range(1));
    sheet_fixture_t f(mirt_text(shape, cells));
    const name_t input = input_of(shape);
    std::vector<double> out;
    double sheet_s = 0, baseline_s = 0, x = 1, sink = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        f.sheet.set_input_cell(input, any_regular_t(x));
        f.sheet.recalculate();
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i) sink += hand_written(shape, cells, x + i, out);
        auto t2 = std::chrono::steady_clock::now();
        sheet_s += std::chrono::duration<double>(t1 - t0).count();
        baseline_s += std::chrono::duration<double>(t2 - t1).count() / 100;
        x += 1;
    }
    benchmark::DoNotOptimize(sink);
    state.counters["ratio"] = sheet_s / baseline_s;
    state.counters["sheet_us"] = sheet_s * 1e6 / double(state.iterations());
    state.counters["baseline_ns"] = baseline_s * 1e9 / double(state.iterations());
}

void parse(benchmark::State& state) {
    const int cells = int(state.range(1));
    const std::string text = mirt_text(shape_t(state.range(0)), cells);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sheet_fixture_t f(text);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(&f);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
    state.counters["us_per_cell"] = seconds * 1e6 / double(state.iterations()) / cells;
}

// The heap that a sheet built from Mirt text keeps, and the allocations its building made.
void built_sheet_memory(benchmark::State& state) {
    const int cells = int(state.range(1));
    const std::string text = mirt_text(shape_t(state.range(0)), cells);
    double bytes = 0, allocations = 0;
    for (auto _ : state) {
        const std::int64_t live = heap::live_bytes, made = heap::allocations;
        auto f = std::make_unique<sheet_fixture_t>(text);
        bytes += double(heap::live_bytes - live);
        allocations += double(heap::allocations - made);
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_cell"] = bytes / double(state.iterations()) / cells;
    state.counters["allocations_per_cell"] = allocations / double(state.iterations()) / cells;
}

void parse_only(benchmark::State& state) {
    const std::string text = mirt_text(shape_t(state.range(0)), 1024);
    mirt_callback_suite_t suite; // records nothing: the parser's own cost
    suite.add_cell = [](auto&&...) {};
    suite.add_interface = [](auto&&...) {};
    suite.add_relation = [](auto&&...) {};
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::istringstream in(text);
        parse_mirt_script(in, line_position_t("bench"), suite);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
    state.counters["us_per_cell"] = seconds * 1e6 / double(state.iterations()) / 1024;
}

constexpr int large = 65536;

void shapes(benchmark::internal::Benchmark* b) {
    for (int shape : {chain, fan_out, relate_heavy})
        for (int cells : {64, 256, 1024}) b->Args({shape, cells});
    b->Args({chain, large});
    b->ArgNames({"shape", "cells"});
}

} // namespace

BENCHMARK(recalculate_ratio)->Apply(shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(parse_only)->Arg(chain)->Arg(relate_heavy)->ArgName("shape")->Unit(benchmark::kMicrosecond);
BENCHMARK(parse)
    ->Args({chain, 1024})
    ->Args({relate_heavy, 1024})
    ->Args({chain, large})
    ->ArgNames({"shape", "cells"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(built_sheet_memory)
    ->Args({chain, 1024})
    ->Args({fan_out, 1024})
    ->Args({relate_heavy, 1024})
    ->Args({chain, large})
    ->ArgNames({"shape", "cells"})
    ->Iterations(20);
