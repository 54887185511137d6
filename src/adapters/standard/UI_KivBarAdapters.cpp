/*
 * Adapts two toolkit bars to their cells. The progress bar only shows: SetRange keeps the two ends
 * and gives the bar a whole-number total, and display places a value within them. The scroll bar
 * works both ways, with current_value_m as the pair last shown or sent, by which display
 * recognises a value it need not set again. Both constructors obtain the control first, since the
 * later steps and callbacks work on control_m, and both measure methods report the control's
 * rectangle with spacing applied.
 */
#include "adapters/standard/UI_KivBarAdapters.hpp"

#include <algorithm>
#include <cmath>

#include <boost/numeric/conversion/cast.hpp>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "controls/ControlSupport.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "qirui/Theme.hpp"
#include "values/double_conversion.hpp"

namespace qirmirtkiv {

using qirui::ui::RectT;
using qirui::ui::UI_ProgressBar;
using qirui::ui::UI_ScrollBar;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

// The rectangle's size, each side rounded up, as layout lengths.
void MeasureRect(const RectT<float>& r, tolvu::extents_t& extents) {
    // Rounding up keeps a fractional side from being cut off: 20.5 becomes 21.
    extents.horizontal.length = tolvu::double_to_int32(std::ceil(r.width));
    extents.vertical.length = tolvu::double_to_int32(std::ceil(r.height));
}

// A range or a progress for the bar: checked, truncated toward zero.
std::uint32_t ToProgress(double value) {
    // 41.9 gives 41 and -0.5 gives 0, while -1 and 4294967296 raise an error where a plain cast
    // would be undefined.
    return boost::numeric_cast<std::uint32_t>(value);
}

} // namespace

// UI_KivProgressBarAdapter ---------------------------------------------------------------------

UI_KivProgressBarAdapter::UI_KivProgressBarAdapter(name_t name, const dictionary_t& parameters,
                                                   const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    preferred_width_m = tolvu::double_to_int32(tolvu::get_value_or(parameters, keys::width, 60.0));
    preferred_height_m = tolvu::double_to_int32(tolvu::get_value_or(parameters, keys::height, 21.0));
    control_m = ChooseControl<UI_ProgressBar>(name, parameters, parent, token, [] {
        return boost::intrusive_ptr<UI_ProgressBar>(new UI_ProgressBar());
    });
    // Has to follow the choice of control: binding delivers the cell's present value at once, so
    // SetRange runs inside this call and uses control_m.
    bind_function_view_by_parameter<dictionary_t>(parameters, token, keys::min_max_filter,
                                                  [this](const dictionary_t& range) { SetRange(range); });
    control_m->UI_SetLocalRectF(
        {0, 0, static_cast<float>(preferred_width_m), static_cast<float>(preferred_height_m)});
    control_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    ApplyToolTip(control_m);
    HookUpHover(control_m);
    control_m->UI_Show(true);
    // A bound range has converted its total already; an unbound one is 0. Clamped all the same, so
    // no range reaches the bar by an unchecked conversion.
    const double total = std::trunc(maximum_m - minimum_m);
    // The clamp matters for a range of 0 to 5e9: SetRange keeps the ends and then raises, the
    // binding lets the error pass, and the total here becomes 4294967295. A reversed range such as
    // 5 to 2 gives -3 and so a total of 0.
    control_m->SetProgress(0, total > 0 ? static_cast<std::uint32_t>(std::min(total, 4294967295.0)) : 0);
    AddToParent(parent, control_m, token);
    token.holder->InsertControl(identifier_m, control_m);
    ApplyScaleMatrix(control_m);
}

UI_KivProgressBarAdapter::~UI_KivProgressBarAdapter() = default;

void UI_KivProgressBarAdapter::SetRange(const dictionary_t& range) {
    double low = 0, high = 0;
    if (!tolvu::get_value(range, keys::min_value, low) || !tolvu::get_value(range, keys::max_value, high))
        return;
    minimum_m = low;
    maximum_m = high;
    // The progress restarts at 0. The value last displayed is not kept, so the bar stays empty
    // until display is called again. A maximum below the minimum by 1 or more raises the
    // conversion error here.
    control_m->SetProgress(0, ToProgress(maximum_m - minimum_m));
}

void UI_KivProgressBarAdapter::display(double value) {
    const std::uint32_t total = control_m->GetTotal();
    std::uint32_t progress = total;
    // With a range of 10 to 60 the total is 50: 75 shows 50, 35.8 shows 25 and 4 shows 0. The
    // negated test lets a NaN through to the second comparison, which it fails too, so it shows 0
    // and never reaches the conversion.
    if (!(value > maximum_m)) progress = value >= minimum_m ? ToProgress(value - minimum_m) : 0;
    control_m->SetProgress(progress, total);
}

void UI_KivProgressBarAdapter::measure(tolvu::extents_t& extents) {
    RectT<float> r = control_m->UI_GetLocalRectF(false);
    // Changes the local copy, not the control's rectangle; it comes before the lengths and
    // baselines are taken so that both include the spacing.
    ApplySpacing(r);
    MeasureRect(r, extents);
    CalculateBaselines(
        extents, r,
        control_m->UI_GetCurrentTheme()->GetFontSize(qirui::ui::UI_ControlView::DefaultTextSizeId()));
}

void UI_KivProgressBarAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

// UI_KivScrollBarAdapter -----------------------------------------------------------------------

UI_KivScrollBarAdapter::UI_KivScrollBarAdapter(name_t name, const dictionary_t& parameters,
                                               const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    const std::string orientation =
        tolvu::get_value_or(parameters, keys::orientation, std::string("horizontal"));
    const auto low = static_cast<float>(tolvu::get_value_or(parameters, keys::min_value, 0.0));
    const auto high = static_cast<float>(tolvu::get_value_or(parameters, keys::max_value, 0.0));
    const auto length = static_cast<float>(tolvu::get_value_or(parameters, keys::minLength, 0.0));
    const auto thickness = static_cast<float>(tolvu::get_value_or(parameters, keys::minThickness, 0.0));
    const auto page = static_cast<float>(tolvu::get_value_or(parameters, keys::pageSize, 10.0));
    const auto line = static_cast<float>(tolvu::get_value_or(parameters, keys::lineSize, 1.0));
    const bool pages = tolvu::get_value_or(parameters, keys::clickBehavior_page, std::string()) == "true";

    qirui::ui::ScrollBarFlags flags;
    std::pair<float, float> size{0, 0};
    // The length runs along the bar: a minLength of 200 and a minThickness of 16 give 200 x 16
    // when horizontal and 16 x 200 when vertical.
    if (orientation == "horizontal") {
        flags = qirui::ui::kScrollBarHorizontal;
        size = {length, thickness};
    } else if (orientation == "vertical") {
        flags = qirui::ui::kScrollBarVertical;
        size = {thickness, length};
    }
    // Runs only when the adapter makes the bar itself, so a control obtained otherwise keeps its
    // own value and extent. The page size, line size and click behaviour below are set on either.
    // A length of 200 gives the extent (0, 199).
    control_m = ChooseControl<UI_ScrollBar>(name, parameters, parent, token, [&] {
        boost::intrusive_ptr<UI_ScrollBar> bar(new UI_ScrollBar(flags));
        bar->SetValue({low, high});
        bar->SetExtent({0, length - 1});
        return bar;
    });
    control_m->SetPageSize(page);
    control_m->SetLineSize(line);
    control_m->SetLeftClickBackgroundClickBehavior(pages ? qirui::ui::kScrollBarClickPages
                                                         : qirui::ui::kScrollBarClickJumps);
    AddToParent(parent, control_m, token);
    control_m->UI_SetLocalRectF({0, 0, size.first, size.second});
    control_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    ApplyToolTip(control_m);
    HookUpHover(control_m);
    // Hooked up after the value and sizes are set, so the bar's own setup is not reported through
    // Changed.
    control_m->NotifyWhenChanged(MakeChangeHandler([this](auto* message) { Changed(message); }));
    control_m->UI_Show(true);
    token.holder->InsertControl(identifier_m, control_m);
    ApplyScaleMatrix(control_m);
}

UI_KivScrollBarAdapter::~UI_KivScrollBarAdapter() = default;

void UI_KivScrollBarAdapter::Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message) {
    const UI_ScrollBar& bar = controls::CheckedNodeCast<UI_ScrollBar>(message->GetNode());
    // Recorded before the setter is called: if the cell shows the same pair back during that call,
    // display finds it equal and leaves the bar alone while the user is moving it.
    current_value_m = bar.GetValue();
    if (setter_m) setter_m(current_value_m);
}

void UI_KivScrollBarAdapter::display(const value_type& value) {
    if (value == current_value_m) return;
    // Stored before SetValue: should the bar answer with a change message, Changed puts the bar's
    // actual value here, and storing afterwards would overwrite it.
    current_value_m = value;
    control_m->SetValue(value);
}

void UI_KivScrollBarAdapter::measure(tolvu::extents_t& extents) {
    RectT<float> r = control_m->UI_GetLocalRectF(false);
    ApplySpacing(r);
    MeasureRect(r, extents);
}

void UI_KivScrollBarAdapter::place(const tolvu::place_data_t& place) {
    control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
}

} // namespace qirmirtkiv
