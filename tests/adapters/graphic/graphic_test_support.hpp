#pragma once

// A fixture for the graphic adapters: the adapters' fixture (a view over a model sheet given as
// Mirt text, a token over its holder, a parent node "top") with layout cells, the reports of change
// handlers collected instead of written, and the small helpers the graphic tests share.

#include <string>
#include <vector>

#include "adapters/adapter_test_support.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/ErrorReports.hpp"
#include "qirui/UserSimulator.hpp"
#include "values/any_regular.hpp"
#include "values/layout_records.hpp"

namespace graphic_test {

using namespace adapter_test;
using tolvu::array_t;

class GraphicTest : public AdapterTest {
protected:
    explicit GraphicTest(const char* sheet = "sheet s { }") : AdapterTest(sheet) {
        previous_sink = SetErrorReportSink(
            [this](const std::string& report, std::exception_ptr) { reports.push_back(report); });
    }
    ~GraphicTest() override { SetErrorReportSink(previous_sink); }

    /// An interface cell of the view's layout sheet.
    void LayoutCell(const char* name, const any_regular_t& value) {
        holder->GetLayoutSheet()->add_interface(name_t(name), value);
        holder->GetLayoutSheet()->recalculate();
    }
    /// A cell's value, of the model sheet or of the layout sheet.
    any_regular_t Cell(const char* name) { return model->lookup_variable(name_t(name)); }
    any_regular_t LayoutValue(const char* name) {
        return holder->GetLayoutSheet()->lookup_variable(name_t(name));
    }
    /// Sets a model cell and recalculates, as a user's change does.
    void Set(const char* name, const any_regular_t& value) {
        set_cell_and_update(*model, name_t(name), value);
    }

    /// The extents an adapter measures.
    template <typename Adapter> static std::pair<int, int> Measured(Adapter& adapter) {
        tolvu::extents_t extents;
        adapter.measure(extents);
        return {extents.horizontal.length, extents.vertical.length};
    }

    std::vector<std::string> reports; ///< what change handlers reported, in order
    ui::UserSimulator user{manager.get()};

private:
    error_report_sink_t previous_sink;
};

inline any_regular_t num(double value) {
    return any_regular_t(value);
}
inline any_regular_t str(const char* text) {
    return any_regular_t(tolvu::string_t(text));
}
inline any_regular_t nm(const char* text) {
    return any_regular_t(name_t(text));
}
inline any_regular_t arr(std::initializer_list<any_regular_t> elements) {
    return any_regular_t(array_t(elements));
}
inline any_regular_t dict(std::initializer_list<std::pair<const char*, any_regular_t>> entries) {
    return any_regular_t(parameters(entries));
}

} // namespace graphic_test
