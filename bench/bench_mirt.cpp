// Property-model scripts end to end: recalculation after one input change for sheets of 64, 256
// and 1024 cells built from Mirt text, each beside a hand-written C++ computation of the same
// formulas measured in the same run (the ratio is reported as a counter); the parse throughput
// of Mirt text and the time to build a sheet from it, per cell; and the heap a built sheet keeps,
// in bytes and allocations per cell.
//
// Shapes: a chain (each output adds one to the one before), a fan-out (every output reads the
// one input) and relate-heavy (pairs of interface cells kept in step by relate clauses; an
// interface cell counts twice, as the sheet gives it two positions).

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"

// Every allocation of the process is counted, so that a built sheet's heap can be read off.
namespace heap {
std::atomic<std::int64_t> live_bytes{0};
std::atomic<std::int64_t> allocations{0};
} // namespace heap

void* operator new(std::size_t size) {
    void* p = std::malloc(size + 16);
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = size;
    heap::live_bytes += std::int64_t(size);
    ++heap::allocations;
    return static_cast<char*>(p) + 16;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    if (!p) return;
    char* block = static_cast<char*>(p) - 16;
    heap::live_bytes -= std::int64_t(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    operator delete(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

using namespace tolvu;

enum shape_t { chain = 0, fan_out = 1, relate_heavy = 2 };

std::string mirt_text(shape_t shape, int cells) {
    std::ostringstream s;
    s << "sheet bench {\n";
    switch (shape) {
    case chain:
        s << "input: x: 1;\noutput:\n c1 <== x + 1;\n";
        for (int i = 2; i < cells; ++i) s << " c" << i << " <== c" << i - 1 << " + 1;\n";
        break;
    case fan_out:
        s << "input: x: 1;\noutput:\n";
        for (int i = 1; i < cells; ++i) s << " f" << i << " <== x * " << i << " + 1;\n";
        break;
    case relate_heavy:
        // An interface cell takes two positions (its input and output halves).
        s << "interface:\n";
        for (int i = 0; i < cells / 4; ++i) s << " a" << i << ": 1; b" << i << ": 2;\n";
        s << "logic:\n";
        for (int i = 0; i < cells / 4; ++i)
            s << " relate { a" << i << " <== b" << i << " / 2; b" << i << " <== a" << i << " * 2; }\n";
        break;
    }
    s << "}\n";
    return s.str();
}

// The same formulas without the sheet: one pass over plain doubles.
double hand_written(shape_t shape, int cells, double x, std::vector<double>& out) {
    if (shape == relate_heavy) cells /= 2; // one value per interface cell
    out.resize(std::size_t(cells));
    switch (shape) {
    case chain:
        out[0] = x;
        for (int i = 1; i < cells; ++i) out[std::size_t(i)] = out[std::size_t(i - 1)] + 1;
        break;
    case fan_out:
        for (int i = 1; i < cells; ++i) out[std::size_t(i)] = x * i + 1;
        break;
    case relate_heavy:
        // The first pair was set through a; the others keep their b.
        out[0] = x, out[1] = x * 2;
        for (int i = 2; i + 1 < cells; i += 2) out[std::size_t(i)] = 1, out[std::size_t(i + 1)] = 2;
        break;
    }
    return out.back();
}

name_t input_of(shape_t shape) {
    return shape == relate_heavy ? name_t("a0") : name_t("x");
}

struct sheet_fixture_t {
    sheet_t sheet;
    explicit sheet_fixture_t(const std::string& text) {
        install_sheet_lookup(sheet);
        std::istringstream in(text);
        parse_mirt_script(in, line_position_t("bench"), make_mirt_callback_suite(sheet));
        sheet.recalculate();
    }
};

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
    const std::string text = mirt_text(shape_t(state.range(0)), 1024);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sheet_fixture_t f(text);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(&f);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
    state.counters["us_per_cell"] = seconds * 1e6 / double(state.iterations()) / 1024;
}

// The heap that a sheet built from Mirt text keeps, and the allocations its building made.
void built_sheet_memory(benchmark::State& state) {
    const std::string text = mirt_text(shape_t(state.range(0)), 1024);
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
    state.counters["bytes_per_cell"] = bytes / double(state.iterations()) / 1024;
    state.counters["allocations_per_cell"] = allocations / double(state.iterations()) / 1024;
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

void shapes(benchmark::internal::Benchmark* b) {
    for (int shape : {chain, fan_out, relate_heavy})
        for (int cells : {64, 256, 1024}) b->Args({shape, cells});
    b->ArgNames({"shape", "cells"});
}

} // namespace

BENCHMARK(recalculate_ratio)->Apply(shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(parse_only)->Arg(chain)->Arg(relate_heavy)->ArgName("shape")->Unit(benchmark::kMicrosecond);
BENCHMARK(parse)->Arg(chain)->Arg(relate_heavy)->ArgName("shape")->Unit(benchmark::kMicrosecond);
BENCHMARK(built_sheet_memory)->Arg(chain)->Arg(fan_out)->Arg(relate_heavy)->ArgName("shape")->Iterations(20);
