// Lists whose rows are Kiv sub-layouts: 1,000 rows created and displayed (reported per row), against
// the same sub-layout and sheet built as plain views, and one row's edit travelling to the model.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/intrusive_ptr.hpp>

#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "listview/UI_ListBoxItemLayoutView.hpp"
#include "pennet/CairoSupplier.hpp"
#include "property_model/sheet.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "values/sequence_model.hpp"

namespace {

using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using row_t = qirui::controls::UI_ListBoxItemLayoutView;
using model_t = tolvu::sequence_value_model_t;

// The binds @done and @name refer to the interface cells of row_sheet, so the two scripts have to
// change together.
const char* const row_layout = R"(layout item {
    view subview_root() {
        row() {
            checkbox(name: "Done", bind: @done);
            display_text(bind: @name, characters: 16);
        }
    }
})";
// The result has the same two keys as the dictionaries from element(), so a row's output can
// replace its element in the model without conversion.
const char* const row_sheet = R"(sheet item {
interface:
    name : "";
    done : false;
output:
    result <== { name: name, done: done };
})";

// Holds what the rows share. The constructor body registers the supplier after it is built, and
// the destructor body withdraws it before it is destroyed. The scripts are converted once here, so
// the rows do not pay for it.
struct environment_t {
    environment_t() { qirui::ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(&supplier); }
    ~environment_t() { qirui::ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(nullptr); }
    qirui::pennet::CairoSupplier supplier{qirui::pennet::FixedFontMetrics{}};
    tolvu::virtual_machine_t machine;
    const row_t::scripts_t scripts{tolvu::string_t(row_layout), tolvu::string_t(row_sheet)};
};

// Even elements are done: element(3) gives name "item 3" and done false, element(500) gives done
// true.
dictionary_t element(int i) {
    dictionary_t d;
    d[name_t("name")] = any_regular_t("item " + std::to_string(i));
    d[name_t("done")] = any_regular_t(i % 2 == 0);
    return d;
}

void fill(model_t& model, int rows) {
    for (int i = 0; i != rows; ++i) model.push_back(any_regular_t(element(i)));
}

// What a list does for each element: make the row, give it its setter, show the element.
boost::intrusive_ptr<row_t> make_row(environment_t& e, model_t& model, const row_t::key_t& key) {
    const dictionary_t value = key.value()->cast<dictionary_t>();
    boost::intrusive_ptr<row_t> row(
        new row_t(&e.supplier, key, name_t("bench"), e.scripts, value, {}, nullptr, e.machine));
    // The setter keeps a copy of the key but a reference to the model, so the model must outlive
    // the row; callers declare it before their rows.
    row->monitor_set([&model, key](const any_regular_t& v) { model.set(key, v); });
    row->display(value);
    return row;
}

void BM_RowsCreatedAndDisplayed(benchmark::State& state) {
    environment_t e;
    const int rows = static_cast<int>(state.range(0));
    model_t model;
    fill(model, rows);
    // Collected before the loop, so that walking the model is not counted as row creation.
    const auto keys = model.keys();
    for (auto _ : state) {
        std::vector<boost::intrusive_ptr<row_t>> made;
        // Reserving keeps reallocation of the vector out of the row cost. The vector lives inside
        // the loop body, so destroying the rows does belong to the measured iteration.
        made.reserve(keys.size());
        for (const auto& key : keys) made.push_back(make_row(e, model, key));
        benchmark::DoNotOptimize(made.data());
    }
    state.SetItemsProcessed(state.iterations() * rows);
    // The flags turn the row count into time per row: the rate is rows times iterations over the
    // elapsed time, and kInvert takes its reciprocal. An iteration of 20 ms for 1000 rows reports
    // 20 microseconds.
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(rows),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RowsCreatedAndDisplayed)->Arg(1000)->Unit(benchmark::kMillisecond);

// The baseline: the same two scripts built as plain views, without a row around them, all alive
// at once as the rows are.
void BM_PlainSubViews(benchmark::State& state) {
    environment_t e;
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<std::unique_ptr<UI_QIRKivRoot>> made;
        made.reserve(static_cast<std::size_t>(rows));
        for (int i = 0; i != rows; ++i) {
            UI_Kiv front(&e.supplier, static_cast<qirui::ui::UI_Node*>(nullptr));
            auto sheet = std::make_shared<tolvu::sheet_t>();
            // The lookup has to be in place before the script is parsed and calculated, since the
            // result expression reads the cells name and done.
            tolvu::install_sheet_lookup(*sheet);
            std::istringstream mirt(row_sheet);
            front.ParseMirtScript(mirt, sheet, "item");
            // The element's values replace the script's defaults and are calculated before the
            // layout is parsed, so the controls bind to a sheet that already holds them.
            sheet->set_input_cells(element(i));
            sheet->recalculate();
            std::istringstream kiv(row_layout);
            // The unique_ptr takes over the raw pointer that ParseKivScript returns.
            made.emplace_back(front.ParseKivScript(kiv, sheet, nullptr));
        }
        // Every root is released while it is still alive; the vector deletes them afterwards, at
        // the end of the iteration.
        for (auto& root : made) UI_Kiv::Release(root.get());
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(rows),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainSubViews)->Arg(1000)->Unit(benchmark::kMillisecond);

// One edit in the middle row of 1,000: the row's sheet recalculates, its result goes through the
// row's setter into the model, and the model's refresh reaches the row (which ignores it, busy).
void BM_RowEditReachesModel(benchmark::State& state) {
    environment_t e;
    model_t model;
    fill(model, 1000);
    const auto keys = model.keys();
    std::vector<boost::intrusive_ptr<row_t>> rows;
    for (const auto& key : keys) rows.push_back(make_row(e, model, key));
    // A minimal list for the model to notify. refresh searches all the rows for the matching key,
    // so each edit also pays for a scan of 1000 rows. The other callbacks are empty because this
    // benchmark adds and removes no elements.
    struct list_t {
        std::vector<boost::intrusive_ptr<row_t>>* rows;
        void refresh(row_t::key_t key, tolvu::copy_on_write<any_regular_t> v) {
            for (auto& row : *rows)
                if (row->key() == key) row->display(v->cast<dictionary_t>());
        }
        void extend(row_t::key_t, row_t::key_t, tolvu::copy_on_write<any_regular_t>) {}
        void extend_set(row_t::key_t, const tolvu::sequence_key_set_t&) {}
        void erase(const tolvu::sequence_key_set_t&) {}
        void clear() {}
    } list{&rows};
    // boost::ref makes the view refer to the local list instead of a copy, so the list must live
    // as long as the view.
    tolvu::sequence_view_holder_t view(boost::ref(list));
    model.attach_view(view);

    row_t& edited = *rows[500];
    bool done = false;
    for (auto _ : state) {
        // Alternating the value makes each edit after the first a real change. The first one sets
        // true, which element 500 already holds.
        done = !done;
        edited.sheet()->set_input_cell(name_t("done"), any_regular_t(done));
        // Setting the cell records the input; recalculate then computes the result that is sent on
        // to the model.
        edited.sheet()->recalculate();
    }
    // Compares the model's element with the last value set, so a broken path from sheet to model
    // fails the benchmark instead of giving a fast time.
    if (!(keys[500].value()->cast<dictionary_t>().find(name_t("done"))->second == any_regular_t(done)))
        state.SkipWithError("the edit did not reach the model");
    // Detached while the model, the view and the list all still exist.
    model.detach_view(view);
}
BENCHMARK(BM_RowEditReachesModel)->Unit(benchmark::kMicrosecond);

} // namespace
