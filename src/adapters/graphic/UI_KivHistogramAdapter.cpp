/*
 * Connects a histogram control to cells of the model sheet: the two display switches only flow in,
 * the selected range flows both ways as a dictionary. range_value_m holds what the sheet last
 * said; DisplaySelectedRange stores it and passes it on, and HandleRangeChanged compares the
 * control with it and sends only a difference.
 */
#include "adapters/graphic/UI_KivHistogramAdapter.hpp"

#include "adapters/ParameterKeys.hpp"
#include "values/any_regular.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using controls::UI_Histogram;
using tolvu::any_regular_t;
using tolvu::dictionary_t;

namespace {

// The fraction is dropped, so 12.9 becomes 12.
std::int32_t RangeEnd(const dictionary_t& range, tolvu::name_t key) {
    return tolvu::double_to_int32(tolvu::get_value(range, key).cast<double>());
}

dictionary_t RangeOf(const UI_Histogram& histogram) {
    dictionary_t range;
    // Stored as double, the type RangeEnd casts back to.
    range[keys::range_start] = any_regular_t(static_cast<double>(histogram.GetRangeStart()));
    range[keys::range_end] = any_regular_t(static_cast<double>(histogram.GetRangeEnd()));
    return range;
}

} // namespace

UI_KivHistogramAdapter::UI_KivHistogramAdapter(tolvu::name_t name, const dictionary_t& parameters,
                                               const WidgetNode& parent, const FactoryToken& token)
    : UI_KivGraphicAdapter(name, parameters, parent, token,
                           [] { return boost::intrusive_ptr<UI_Histogram>(new UI_Histogram()); }) {
    // Set before ReadSize, which overwrites only what is given: a width of 300 alone makes 300 x
    // 84.
    size_m = {256, 84};
    HookUpHover();
    ReadSize(parameters);
    tolvu::sheet_t& model = *token.model_sheet;
    BindView<bool>(parameters, keys::preview_active, model,
                   [this](bool active) { control_m->SetPreviewActive(active); });
    BindView<bool>(parameters, keys::reverse_display, model,
                   [this](bool reverse) { control_m->SetReverseDisplay(reverse); });
    // Must precede the binding, or it would overwrite a range the cell had already delivered.
    range_value_m = RangeOf(*control_m);
    BindViewAndController<dictionary_t>(
        parameters, keys::selected_range, model, [this](const dictionary_t& r) { DisplaySelectedRange(r); },
        [this](const tolvu::typed_setter_t<dictionary_t>& setter) { MonitorSelectedRange(setter); });
    SetNodeIdentifier();
    JoinView(parent, token, true);
    control_m->NotifyWhenChangedInteractively(
        ChangeHandler([this](qirui::ui::MessageT<qirui::ui::UI_Node>* m) { HandleRangeChanged(m); }));
    control_m->UI_Show(true);
}

UI_KivHistogramAdapter::~UI_KivHistogramAdapter() = default;

void UI_KivHistogramAdapter::DisplaySelectedRange(const dictionary_t& range) {
    range_value_m = range;
    // Both ends are converted before the call, so a bad dictionary leaves the control's range
    // untouched.
    control_m->SetSelectedRange(RangeEnd(range_value_m, keys::range_start),
                                RangeEnd(range_value_m, keys::range_end));
}

void UI_KivHistogramAdapter::HandleRangeChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    if (!range_setter_m) return;
    // Only the check matters, not the result: a foreign node raises, and ChangeHandler reports it.
    CheckedDynamicCast<UI_Histogram>(message->GetNode());
    // Both ends are read before they are compared: an incomplete range value fails every time.
    const std::int32_t start = RangeEnd(range_value_m, keys::range_start);
    const std::int32_t end = RangeEnd(range_value_m, keys::range_end);
    // With 10 to 200 stored, dragging the end to 180 sends 10 and 180; a change that ends at 10 to
    // 200 sends nothing.
    if (start == control_m->GetRangeStart() && end == control_m->GetRangeEnd()) return;
    range_setter_m(RangeOf(*control_m));
}

} // namespace qirmirtkiv
