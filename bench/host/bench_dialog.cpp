// Opening views and dialogs as a host does, through the shared library: building a view of N bound
// rows (parse, create the adapters and their controls, bind, first layout), against the cost of the
// sheet of the same cells alone; and opening a dialog of 50 rows with OK and Cancel, painted once
// into an offscreen surface, with fixed font metrics and with the system's fonts.
// bench_dialog_open_once is the cold run, as a whole process.

#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "dialog_scripts.hpp"
#include "hosting/ModuleInfo.hpp"

namespace {

using namespace qirmirtkiv;
using namespace dialog_scripts;

void BM_SheetOnly(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string mirt = sheet_text(rows);
    UI_Kiv front;
    for (auto _ : state) benchmark::DoNotOptimize(make_sheet(front, mirt));
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_SheetOnly)->Arg(50);

void BM_CreateBoundView(benchmark::State& state) {
    environment_t environment(false);
    const int rows = static_cast<int>(state.range(0));
    const std::string mirt = sheet_text(rows);
    const std::string kiv = layout_text(rows, false);
    for (auto _ : state) {
        UI_Kiv front(environment.supplier.get(), static_cast<qirui::ui::UI_Node*>(nullptr));
        auto sheet = make_sheet(front, mirt);
        std::istringstream in(kiv);
        std::unique_ptr<UI_QIRKivRoot> root(front.ParseKivScript(in, sheet, nullptr));
        benchmark::DoNotOptimize(root.get());
        UI_Kiv::Release(root.get());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_CreateBoundView)->Arg(50);

// Argument: 1 for the system's fonts, 0 for fixed metrics.
void BM_OpenDialog(benchmark::State& state) {
    environment_t environment(state.range(0) != 0);
    ModuleInfo::Get().Initialize();
    const std::string mirt = sheet_text(50);
    const std::string kiv = layout_text(50, true);
    for (auto _ : state) benchmark::DoNotOptimize(open_dialog(environment, mirt, kiv));
}
BENCHMARK(BM_OpenDialog)->ArgName("system_fonts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
