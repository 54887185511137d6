#pragma once

// The adapter of the Kiv view "histogram": the library's histogram control, its channel data from
// the standard "bind" or "bind_view" cell, two display switches and the selected range, which
// travels both ways as {"range_start": n, "range_end": n}.

#include "adapters/graphic/UI_KivGraphicAdapter.hpp"
#include "controls/UI_Histogram.hpp"
#include "qirui/UI_Messages.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

class UI_KivHistogramAdapter : public UI_KivGraphicAdapter<controls::UI_Histogram> {
public:
    /*
        Measures 256 x 84 unless "width" or "height" say otherwise (any number, truncated; 0 and
        negative sizes stand). Cells of the model sheet: "preview_active" and "reverse_display"
        (bool views of the control's switches) and "selected_range" (the range dictionary, both
        ways); a literal under any of them binds nothing. The control is registered under the
        identifier; hover only, no tooltip and no matrix.
    */
    UI_KivHistogramAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                           const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivHistogramAdapter() override;

    /// The channel data, to the control unchanged.
    void display(const tolvu::dictionary_t& channels) { control_m->SetHistogram(channels); }
    /// The channel data never goes back to a cell, and the control is not disabled with it.
    void monitor(const tolvu::cell_setter_t&) {}
    void enable(bool) {}

    /// A copy becomes the range value; its "range_start" and "range_end" (numbers, truncated) go to
    /// the control, which orders and clamps them. A missing key raises std::out_of_range
    /// "dictionary_t: key '...' not found", a non-number bad_cast; the copy stays the range value.
    void DisplaySelectedRange(const tolvu::dictionary_t& range);
    void MonitorSelectedRange(const tolvu::typed_setter_t<tolvu::dictionary_t>& setter) {
        range_setter_m = setter;
    }
    void EnableSelectedRange(bool) {}

    /// After an interactive change: when the control's range differs from the range value, sends
    /// exactly {"range_start", "range_end"} of the control; the range value waits for the cell's
    /// answer.
    void HandleRangeChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    /// The last range dictionary received, or the control's range at construction.
    const tolvu::dictionary_t& GetRangeValue() const noexcept { return range_value_m; }

private:
    tolvu::typed_setter_t<tolvu::dictionary_t> range_setter_m;
    tolvu::dictionary_t range_value_m;
};

} // namespace qirmirtkiv
