// Opening views and dialogs: building a view of N bound rows (parse, create the adapters and their
// controls, bind, first layout), against the cost of the sheet of the same cells alone; and opening a
// dialog of 50 rows with OK and Cancel, drawn once into an offscreen surface.

#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "hosting/ModuleInfo.hpp"
#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "pennet/CairoSupplier.hpp"
#include "property_model/sheet.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UserSimulator.hpp"

namespace {

using namespace qirmirtkiv;

// N interface cells, half booleans for checkboxes and half strings for display texts, and their Kiv.
std::string sheet_text(int rows) {
    // Cells alternate by index: an even i gives a boolean flag_i, an odd i a string text_i. For
    // rows = 3 the interface holds flag_0, text_1 and flag_2, and the output cell result carries
    // count: 3.
    std::string text = "sheet rows {\ninterface:\n";
    for (int i = 0; i != rows; ++i)
        text += i % 2 ? "    text_" + std::to_string(i) + " : \"row " + std::to_string(i) + "\";\n"
                      : "    flag_" + std::to_string(i) + " : true;\n";
    text += "output:\n    result <== { count: " + std::to_string(rows) + " };\n}\n";
    return text;
}

// Uses the same parity rule as sheet_text, so a layout and a sheet made for the same row count
// agree: checkbox i binds @flag_i for an even i, display_text i binds @text_i for an odd one.
// Change the cell names or the parity in one function and the binds in the other no longer name
// existing cells.
std::string layout_text(int rows, bool buttons) {
    std::string text = "layout rows {\n    view dialog(name: \"Rows\") {\n        column() {\n";
    for (int i = 0; i != rows; ++i)
        text += i % 2 ? "            display_text(name: \"Row " + std::to_string(i) + "\", bind: @text_" +
                            std::to_string(i) + ", characters: 10);\n"
                      : "            checkbox(name: \"Row " + std::to_string(i) + "\", bind: @flag_" +
                            std::to_string(i) + ");\n";
    text += "        }\n";
    if (buttons)
        text += "        column() { button(name: \"OK\", action: @ok, default: true); "
                "button(name: \"Cancel\", action: @cancel, cancel: true); }\n";
    text += "    }\n}\n";
    return text;
}

// Builds a calculated sheet in a fixed order: the variable lookup goes in first, so that
// expressions can resolve cell names, then the script fills the sheet, then recalculate computes
// the output.
std::shared_ptr<tolvu::sheet_t> make_sheet(UI_Kiv& front, const std::string& text) {
    auto sheet = std::make_shared<tolvu::sheet_t>();
    // The lambda holds a raw pointer on purpose: the sheet's own machine stores it, and a captured
    // shared_ptr would make the sheet keep itself alive for good.
    sheet->machine.set_variable_lookup([s = sheet.get()](tolvu::name_t n) { return s->lookup_variable(n); });
    std::istringstream in(text);
    front.ParseMirtScript(in, sheet, "rows.mrt");
    sheet->recalculate();
    return sheet;
}

// Lends its own supplier to the global node manager for the length of one benchmark. The
// constructor body runs after the member is built and the destructor body before it is destroyed,
// so the manager does not keep a pointer to a dead supplier.
struct environment_t {
    environment_t() { qirui::ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(&supplier); }
    ~environment_t() { qirui::ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(nullptr); }
    qirui::pennet::CairoSupplier supplier{qirui::pennet::FixedFontMetrics{}};
};

// The script text is made before the loop, so the time covers parsing, recalculation and the
// sheet's destruction, but not string building.
void BM_SheetOnly(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string mirt = sheet_text(rows);
    UI_Kiv front;
    for (auto _ : state) benchmark::DoNotOptimize(make_sheet(front, mirt));
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_SheetOnly)->Arg(50);

void BM_CreateBoundView(benchmark::State& state) {
    environment_t environment;
    const int rows = static_cast<int>(state.range(0));
    const std::string mirt = sheet_text(rows);
    const std::string kiv = layout_text(rows, false);
    for (auto _ : state) {
        UI_Kiv front(&environment.supplier, static_cast<qirui::ui::UI_Node*>(nullptr));
        auto sheet = make_sheet(front, mirt);
        std::istringstream in(kiv);
        UI_QIRKivRoot* root = front.ParseKivScript(in, sheet, nullptr);
        benchmark::DoNotOptimize(root);
        // The loop owns the root as a raw pointer. Release needs the live object, so it comes
        // before delete, and both run while the sheet and the front of this iteration still exist.
        UI_Kiv::Release(root);
        delete root;
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_CreateBoundView)->Arg(50);

void BM_OpenDialog(benchmark::State& state) {
    environment_t environment;
    // Done once before the loop, so that its cost stays out of the time for opening a dialog.
    ModuleInfo::Get().Initialize();
    const std::string mirt = sheet_text(50);
    const std::string kiv = layout_text(50, true);
    for (auto _ : state) {
        UI_Kiv front(&environment.supplier, static_cast<qirui::ui::UI_Node*>(nullptr));
        auto sheet = make_sheet(front, mirt);
        std::istringstream in(kiv);
        UI_QIRKivRoot* root = front.ParseKivScript(in, sheet, nullptr);
        // Render takes the root node by reference, so GetRootNode must not return null here.
        // Drawing is part of the measured time.
        auto image = qirui::ui::UserSimulator::Render(*root->GetRootNode(), &environment.supplier);
        benchmark::DoNotOptimize(image);
        UI_Kiv::Release(root);
        delete root;
    }
}
// Takes no Arg because the row count is fixed at 50 in the body: 25 checkboxes and 25 display
// texts, plus the two buttons.
BENCHMARK(BM_OpenDialog)->Unit(benchmark::kMillisecond);

} // namespace
