// Opening the 50-row dialog beside Qt 5 making the same widgets in one process: ours parses both
// scripts, builds and binds the view, lays it out and paints it once (UserSimulator::Render); Qt
// builds a QDialog of 25 checkboxes, 25 rows of two labels (the second at least ten average
// characters wide, as a display text of 10 characters is) and a column of OK and Cancel, then
// adjustSize and grab, on the offscreen platform with the system's fonts. Each warm benchmark
// reports "ours_ms", "qt_ms" and "ratio" (ours over Qt's), the two timed in turn every iteration.
//
// Cold, as whole processes: bench_dialog_open_once (ours, without Qt) against bench_qt_open_once
// (Qt, without our library), each opening one dialog and exiting; time the two commands against
// each other from outside.

#include <chrono>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "dialog_scripts.hpp"
#include "hosting/ModuleInfo.hpp"
#include "qt_dialog.hpp"

namespace {

using namespace dialog_scripts;
using qt_dialog::application;
using qt_dialog::qt_open_dialog;

constexpr int rows = qt_dialog::rows;

struct ours_t {
    explicit ours_t(bool system_fonts) : environment(system_fonts) {
        qirmirtkiv::ModuleInfo::Get().Initialize();
    }
    int open() { return open_dialog(environment, mirt, kiv); }
    environment_t environment;
    const std::string mirt = sheet_text(rows);
    const std::string kiv = layout_text(rows, true);
};

double seconds_of(auto&& job, int& sink) {
    const auto t0 = std::chrono::steady_clock::now();
    sink += job();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Argument: 1 for the system's fonts on our side, 0 for fixed metrics (Qt always has its fonts).
void open_dialog_warm(benchmark::State& state) {
    application();
    ours_t ours(state.range(0) != 0);
    int sink = ours.open() + qt_open_dialog();
    double ours_s = 0, qt_s = 0;
    for (auto _ : state) {
        ours_s += seconds_of([&] { return ours.open(); }, sink);
        qt_s += seconds_of(qt_open_dialog, sink);
    }
    benchmark::DoNotOptimize(sink);
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours_s * 1e3 / n;
    state.counters["qt_ms"] = qt_s * 1e3 / n;
    state.counters["ratio"] = ours_s / qt_s;
}
BENCHMARK(open_dialog_warm)->ArgName("system_fonts")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
