/*
 * Sets up an edit number control from a parameter dictionary and carries values between it and the
 * cells. The slider's bounds requirement is checked first, then the control is obtained,
 * configured, added to the parent and given its units. Cell values enter through display and range
 * dictionaries through SetMinMaxFilter, while a user's changes leave through OnValueChanged to one
 * setter. Both value paths share the last value, which is how an echo is recognised.
 */
#include "adapters/value/UI_KivTpxStdEditNumberAdapter.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "adapters/value/TpxStdEditNumberSupport.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"

namespace qirmirtkiv {

using controls::UI_TpxStdEditNumber;
using qirui::ui::MessageT;
using qirui::ui::UI_Node;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

constexpr const char* kSliderNeedsBoundsText = "TpxStdEditNumber:using a slider requires bounds.";

} // namespace

// Returns its argument so that it can run inside the base class initializer, ahead of the base
// constructor and thus of everything the adapter makes.
const dictionary_t& UI_KivTpxStdEditNumberAdapter::RequireSliderBounds(const dictionary_t& parameters) {
    bool use_slider = false;
    tolvu::get_value(parameters, keys::use_slider, use_slider);
    name_t range_cell;
    // Only a cell name under "min_max_filter" settles the matter here. Plain "min_value" and
    // "max_value" parameters are not looked at, so they do not meet the requirement.
    if (!use_slider || tolvu::get_value(parameters, keys::min_max_filter, range_cell)) return parameters;
    // Without a range cell of the view, every unit with a value cell needs one of its own. Checked
    // before anything is made or bound, so a refused view leaves nothing behind.
    if (!parameters.count(keys::units)) throw std::logic_error(kSliderNeedsBoundsText);
    std::vector<UnitDescription> units;
    ReadUnits(parameters, units);
    // A unit without a value cell is passed over. With one unit that has value and range cells and
    // another that has neither, the view is accepted; give the second a value cell alone and it is
    // refused.
    for (const UnitDescription& unit : units)
        if (!unit.bind.empty() && unit.min_max_filter.empty()) throw std::logic_error(kSliderNeedsBoundsText);
    return parameters;
}

UI_KivTpxStdEditNumberAdapter::UI_KivTpxStdEditNumberAdapter(name_t name, const dictionary_t& parameters,
                                                             const WidgetNode& parent,
                                                             const FactoryToken& token)
    : UI_KivNodeAdapterBase(RequireSliderBounds(parameters), token, true) {
    // Zero counts as no preferred size given, so each dimension falls back to 21 on its own.
    if (preferred_width_m == 0) preferred_width_m = 21;
    if (preferred_height_m == 0) preferred_height_m = 21;
    const bool items_mode = parameters.count(keys::items) != 0;
    bool use_slider = false;
    bool use_inline = false;
    bool use_flyout = false;
    bool stretch_mode = false;
    tolvu::get_value(parameters, keys::use_slider, use_slider);
    tolvu::get_value(parameters, keys::use_inline, use_inline);
    tolvu::get_value(parameters, keys::use_flyout, use_flyout);
    // The units are read before the control is made because their number is a constructor argument
    // of it. A single unit does not count as several, yet BuildUnits below still runs for it,
    // since that depends only on the key being present.
    ReadUnits(parameters, units_m);
    const bool several_units = units_m.size() >= 2;
    tolvu::get_value(parameters, keys::stretch_mode, stretch_mode);
    control_m = ChooseControl<UI_TpxStdEditNumber>(name, parameters, parent, token, [&] {
        return boost::intrusive_ptr<UI_TpxStdEditNumber>(new UI_TpxStdEditNumber(
            use_slider, items_mode, use_inline, use_flyout, several_units, stretch_mode));
    });
    control_m->SetValue(0.0);
    if (use_slider) {
        double width = 100;
        tolvu::get_value(parameters, keys::min_slider_width, width);
        control_m->SetMinSliderWidth(width);
    }
    // Needs control_m in place: the range function bound in there reaches the control through
    // SetMinMaxFilter.
    ConfigureControl(parameters, token);

    control_m->UI_SetNodeID(qircore::UTF16to8(identifier_m));
    ApplyToolTip(control_m);
    HookUpHover(control_m);
    const auto changed = MakeChangeHandler([this](MessageT<UI_Node>* message) { OnValueChanged(message); });
    handlers_m.messages.push_back(changed);
    control_m->NotifyWhenChangedInteractively(changed);
    AddToParent(parent, control_m, token);

    control_m->SetDigits(static_cast<std::int32_t>(ReadUnsigned32(parameters, keys::digits, 10)));
    control_m->SetValue(control_m->GetValue()); // shown again in the new width
    // ConfigureControl has already set the decimal places, with 0 for an absent key. The fallback
    // here is the control's current number, so without the key this call changes nothing.
    control_m->SetDecimalPlaces(
        ReadInteger32(parameters, keys::decimal_places, control_m->GetDecimalPlaces()));
    double increment = 1.0;
    tolvu::get_value(parameters, keys::increment, increment);
    control_m->SetIncrement(increment);
    // The member keeps the text as it was given, and only the local copy is localized for display.
    if (label_text_m.empty()) label_text_m = name_m;
    qircore::UString label = label_text_m;
    if (!label.empty()) LocalizeString(label);
    control_m->SetName(label);

    if (parameters.count(keys::units)) BuildUnits(token);
    control_m->UI_Show(true);
    // The unit cell is only noted here; IsUnitBound and GetUnitCell make it available for binding
    // after construction.
    unit_bound_m = tolvu::get_value(parameters, keys::bind_unit, unit_cell_m);

    token.holder->InsertControl(identifier_m, control_m);
    if (set_default_focus_m) token.holder->SetFocusedNode(control_m);
    token.holder->SetFocusedNodeDefault(control_m, false);
}

UI_KivTpxStdEditNumberAdapter::~UI_KivTpxStdEditNumberAdapter() = default;

void UI_KivTpxStdEditNumberAdapter::ConfigureControl(const dictionary_t& parameters,
                                                     const FactoryToken& token) {
    std::string disabled;
    tolvu::get_value(parameters, keys::alt_disabled, disabled);
    disabled_tooltip_m = UTF8ToUTF16String(disabled);
    // The tooltip members stay unlocalized, and a localized copy goes to the control. An empty
    // text sets nothing, so the control's own tooltip state remains.
    if (!alt_m.empty()) {
        qircore::UString text = alt_m;
        LocalizeString(text);
        control_m->SetNormalToolTip(text);
        control_m->SetToolTipOnParts(text);
    }
    if (!disabled_tooltip_m.empty()) {
        qircore::UString text = disabled_tooltip_m;
        LocalizeString(text);
        control_m->SetDisabledToolTip(text);
    }
    // One variable serves both bounds because each setter runs only when its key was read. An
    // absent key leaves the control's own bound alone, and the flags below work the same way.
    double bound = 0;
    if (tolvu::get_value(parameters, keys::min_value, bound)) control_m->SetMinValue(bound);
    if (tolvu::get_value(parameters, keys::max_value, bound)) control_m->SetMaxValue(bound);
    bool flag = false;
    if (tolvu::get_value(parameters, keys::empty_number_field, flag))
        control_m->SetAllowEmptyNumberField(flag);
    if (tolvu::get_value(parameters, keys::always_show_sign, flag)) control_m->SetAlwaysShowSign(flag);

    bind_function_view_by_parameter<any_regular_t>(
        parameters, token, keys::min_max_filter,
        [this](const any_regular_t& range) { SetMinMaxFilter(range); });

    bool use_scrubby = true;
    float horizontal = 1.0f;
    float vertical = 0.0f;
    tolvu::get_value(parameters, keys::use_scrubby, use_scrubby);
    tolvu::get_value(parameters, keys::horizontal_scrubby, horizontal);
    tolvu::get_value(parameters, keys::vertical_scrubby, vertical);
    control_m->SetUseScrubby(use_scrubby);
    control_m->SetHorizontalScrubbyFactor(static_cast<double>(horizontal));
    control_m->SetVerticalScrubbyFactor(static_cast<double>(vertical));
    bool trailing_zeroes = false;
    tolvu::get_value(parameters, keys::trailing_zeroes, trailing_zeroes);
    // The flag is the inverse of the parameter: zeros are dropped unless "trailing_zeroes" is
    // true, also when the key is absent.
    control_m->SetFormatFlags(trailing_zeroes ? 0 : qirui::ui::kNumberFormatDropTrailingZeros);
    control_m->SetDecimalPlaces(
        static_cast<std::int32_t>(ReadUnsigned32(parameters, keys::decimal_places, 0)));
    AddItems(parameters);
}

void UI_KivTpxStdEditNumberAdapter::AddItems(const dictionary_t& parameters) {
    tolvu::array_t items;
    if (!tolvu::get_value(parameters, keys::items, items)) return;
    for (const any_regular_t& item : items) {
        // The cast to text merely reports failure for a number, whereas the cast to double raises
        // for anything else. So 1, "-", 2.5 gives a number, a separator and a number, while "abc"
        // fails the comparison with "-" and raises bad_cast.
        std::string text;
        if (item.cast(text) && text == "-")
            control_m->AddSeparatorItem();
        else
            control_m->AddNumberItem(item.cast<double>());
    }
}

void UI_KivTpxStdEditNumberAdapter::display(const any_regular_t& value) {
    // The helper stores an accepted value in last_value_m and returns false for a repeat, so the
    // control is touched only for news. The first number always gets through, as the member starts
    // as not-a-number, which equals nothing.
    if (!TakeNumberOrEmpty(value, last_value_m)) return;
    control_m->SetValue(last_value_m);
}

void UI_KivTpxStdEditNumberAdapter::OnValueChanged(MessageT<UI_Node>* message) {
    // The cast gives null for a message of another kind, and also for a null pointer, so both end
    // here.
    const auto* step = dynamic_cast<const qirui::ui::UI_InteractiveControlChangedMessage*>(message);
    if (!step) return;
    const std::int32_t kind = step->GetChangeMessage();
    if (kind != qirui::ui::kInteractiveChangeContinue && kind != qirui::ui::kInteractiveChangeFinish) return;
    // The current unit's companion takes the value only if it has a setter; otherwise the view's
    // own setter is used. The emptiness test must come first, because index 0 is not valid in an
    // empty vector.
    UI_KivMiniTpxStdEditNumberAdapter* companion =
        companions_m.empty() || !companions_m[current_unit_index_m]->GetSetter()
            ? nullptr
            : companions_m[current_unit_index_m].get();
    // A copy: the call may replace or drop the adapter's own.
    const tolvu::cell_setter_t setter = companion ? companion->GetSetter() : setter_m;
    if (!setter) return;
    const double value = control_m->GetValue();
    // Not-a-number never equals itself, so an emptied field passes this test each time, while a
    // repeated number stops here.
    if (value == last_value_m) return;
    // Recorded before the setter runs, since the cell may answer from within that call. With 5 as
    // the last value and 7 entered, 7 is stored and sent, and a display(7) coming back finds it
    // equal and does nothing.
    last_value_m = value;
    // The units of this unit's number watch the cell the value goes to: its echo is no news to them.
    if (companion)
        for (const auto& unit : companions_m)
            if (unit->GetUnit().bind_group == companion->GetUnit().bind_group) unit->NoteSentValue(value);
    setter(std::isnan(value) ? any_regular_t() : any_regular_t(value));
}

void UI_KivTpxStdEditNumberAdapter::SetMinMaxFilter(const any_regular_t& value) {
    const range_bounds_t range = ReadRangeBounds(value);
    // Each bound is applied on its own, so a dictionary with only one of them leaves the other as
    // it was. Both are set before the check, so they stay in the control if it raises.
    if (range.has_minimum) control_m->SetMinValue(range.minimum);
    if (range.has_maximum) control_m->SetMaxValue(range.maximum);
    CheckSliderRange(*control_m, range);
    if (range.has_minimum && range.has_maximum)
        // The slider shows the current unit: its extent is scaled as the bounds are.
        control_m->SetSliderExtent(
            {control_m->ToDisplayValue(range.minimum), control_m->ToDisplayValue(range.maximum)});
}

} // namespace qirmirtkiv
