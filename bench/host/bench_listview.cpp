// Lists whose rows are Kiv sub-layouts, through the shared library as a host uses them: 1,000 rows
// created and displayed (reported per row), as rows alone and as a sequence list in a view bound to
// a model through its cells, against the same sub-layout and sheet built as plain views; the
// sequence list also with 100 and 10,000 rows, made and released, so that a cost per row that grows
// with the list shows; and one row's edit travelling to the model.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/intrusive_ptr.hpp>

#include "hosting/UI_Kiv.hpp"
#include "hosting/UI_KivManager.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/assemblage.hpp"
#include "listview/UI_ListBoxItemLayoutView.hpp"
#include "listview/sequence_messages.hpp"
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

const char* const row_layout = R"(layout item {
    view subview_root() {
        row() {
            checkbox(name: "Done", bind: @done);
            display_text(bind: @name, characters: 16);
        }
    }
})";
const char* const row_sheet = R"(sheet item {
interface:
    name : "";
    done : false;
output:
    result <== { name: name, done: done };
})";

struct environment_t {
    environment_t() { qirui::ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(&supplier); }
    ~environment_t() { qirui::ui::UI_NodeManager::Get()->SetDefaultDrawSupplier(nullptr); }
    qirui::pennet::CairoSupplier supplier{qirui::pennet::FixedFontMetrics{}};
    tolvu::virtual_machine_t machine;
    const row_t::scripts_t scripts{tolvu::string_t(row_layout), tolvu::string_t(row_sheet)};
};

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
    row->monitor_set([&model, key](const any_regular_t& v) { model.set(key, v); });
    row->display(value);
    return row;
}

void BM_RowsCreatedAndDisplayed(benchmark::State& state) {
    environment_t e;
    const int rows = static_cast<int>(state.range(0));
    model_t model;
    fill(model, rows);
    const auto keys = model.keys();
    for (auto _ : state) {
        std::vector<boost::intrusive_ptr<row_t>> made;
        made.reserve(keys.size());
        for (const auto& key : keys) made.push_back(make_row(e, model, key));
        benchmark::DoNotOptimize(made.data());
    }
    state.SetItemsProcessed(state.iterations() * rows);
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
            tolvu::install_sheet_lookup(*sheet);
            std::istringstream mirt(row_sheet);
            front.ParseMirtScript(mirt, sheet, "item");
            sheet->set_input_cells(element(i));
            sheet->recalculate();
            std::istringstream kiv(row_layout);
            made.emplace_back(front.ParseKivScript(kiv, sheet, nullptr));
        }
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
    tolvu::sequence_view_holder_t view(boost::ref(list));
    model.attach_view(view);

    row_t& edited = *rows[500];
    bool done = false;
    for (auto _ : state) {
        done = !done;
        edited.sheet()->set_input_cell(name_t("done"), any_regular_t(done));
        edited.sheet()->recalculate();
    }
    if (!(keys[500].value()->cast<dictionary_t>().find(name_t("done"))->second == any_regular_t(done)))
        state.SkipWithError("the edit did not reach the model");
    model.detach_view(view);
}
BENCHMARK(BM_RowEditReachesModel)->Unit(benchmark::kMicrosecond);

const char* const list_layout = R"(layout list {
interface:
    items_view : {};
    items_controller : {};
    view subview_root() {
        sequence_list(width: 300, height: 400, bind_view: @items_view, bind_controller: @items_controller);
    }
})";

// A view holding a sequence list whose rows come from the two row scripts.
struct list_view_t {
    environment_t& e;
    std::shared_ptr<tolvu::sheet_t> sheet = std::make_shared<tolvu::sheet_t>();
    UI_Kiv front{&e.supplier, static_cast<qirui::ui::UI_Node*>(nullptr)};
    std::unique_ptr<UI_QIRKivRoot> root;
    std::unique_ptr<assemblage_t> bindings = std::make_unique<assemblage_t>();

    explicit list_view_t(environment_t& environment) : e(environment) {
        tolvu::install_sheet_lookup(*sheet);
        front.SetResourceProvider([](name_t n) {
            const std::string name = n.c_str();
            const char* text = name == "__default___item_attribute_set.kiv"   ? row_layout
                               : name == "__default___item_attribute_set.mrt" ? row_sheet
                                                                              : "";
            return tolvu::vector<unsigned char>(text, text + std::char_traits<char>::length(text));
        });
        std::istringstream kiv(list_layout);
        root.reset(front.ParseKivScript(kiv, sheet, nullptr));
    }
    void attach(model_t& model) {
        tolvu::attach_sequence_model_to_cells(model, *root->GetKivViewHolder().GetLayoutSheet(),
                                              name_t("items_view"), name_t("items_controller"), *bindings);
    }
    ~list_view_t() {
        bindings.reset();
        UI_Kiv::Release(root.get());
    }
};

// The model's elements reach the list as it is bound: one extend_set, a row each. Each list is made
// and released; one phase is timed: the making (the rows created and displayed) or the release. One
// list of the same size is made and released untimed first: a large list runs few iterations and
// would otherwise pay alone for the first touch of its memory, which a small list spreads over many.
enum class list_phase_t { created, released };

void SequenceList(benchmark::State& state, list_phase_t timed) {
    environment_t e;
    const int rows = static_cast<int>(state.range(0));
    model_t model;
    fill(model, rows);
    {
        list_view_t warm_up(e);
        warm_up.attach(model);
    }
    for (auto _ : state) {
        if (timed != list_phase_t::created) state.PauseTiming();
        auto view = std::make_unique<list_view_t>(e);
        view->attach(model);
        benchmark::DoNotOptimize(view->root.get());
        if (timed == list_phase_t::created)
            state.PauseTiming();
        else
            state.ResumeTiming();
        view.reset();
        if (timed == list_phase_t::created) state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["per_row"] =
        benchmark::Counter(static_cast<double>(rows),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SequenceListCreatedAndDisplayed(benchmark::State& state) {
    SequenceList(state, list_phase_t::created);
}
BENCHMARK(BM_SequenceListCreatedAndDisplayed)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SequenceListReleased(benchmark::State& state) {
    SequenceList(state, list_phase_t::released);
}
BENCHMARK(BM_SequenceListReleased)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One edit in row 500 of such a list: the row's result goes through the list's command message
// into the model, whose refresh message comes back to the list and the row.
void BM_SequenceListRowEditReachesModel(benchmark::State& state) {
    environment_t e;
    model_t model;
    fill(model, 1000);
    list_view_t view(e);
    view.attach(model);
    const auto keys = model.keys();
    auto* list = dynamic_cast<qirui::ui::UI_Node*>(view.root->GetRootNode().get())->GetChild(0).get();
    auto* row = dynamic_cast<row_t*>(list->GetChild(500).get());
    if (!row) {
        state.SkipWithError("no row 500");
        return;
    }
    bool done = false;
    for (auto _ : state) {
        done = !done;
        row->sheet()->set_input_cell(name_t("done"), any_regular_t(done));
        row->sheet()->recalculate();
    }
    if (!(keys[500].value()->cast<dictionary_t>().find(name_t("done"))->second == any_regular_t(done)))
        state.SkipWithError("the edit did not reach the model");
}
BENCHMARK(BM_SequenceListRowEditReachesModel)->Unit(benchmark::kMicrosecond);

} // namespace
