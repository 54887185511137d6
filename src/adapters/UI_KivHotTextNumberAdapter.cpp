/*
 * Connects one numeric control to a bound value and lays it out in a Kiv view. The constructor
 * obtains the control, sets it up from the parameters and hands it to the parent. After that,
 * values run both ways: display pushes a number into the control, and Changed passes an edited
 * number to setter_m. Both record it in last_value_m, so a number that merely comes back is not
 * set again. For layout, measure reports the wanted size and place puts the control beside its
 * name label.
 */
#include "adapters/UI_KivHotTextNumberAdapter.hpp"

#include <algorithm>
#include <stdexcept>

#include "adapters/AdapterSupport.hpp"
#include "adapters/EditSupport.hpp"
#include "adapters/UnitDescription.hpp"
#include "controls/ControlSupport.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "pennet/Font.hpp"
#include "pennet/Supplier.hpp"
#include "qirui/UI_ControlParts.hpp"

namespace qirmirtkiv {

using qirui::ui::MessageT;
using qirui::ui::UI_HotTextNumber;
using qirui::ui::UI_Node;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

UI_KivHotTextNumberAdapter::UI_KivHotTextNumberAdapter(name_t name, const dictionary_t& parameters,
                                                       const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    // The base constructor leaves the preferred size at 0, so 40 by 21 applies here. This has to
    // come before PrepareField, which builds the control's first rectangle from these two fields.
    if (preferred_width_m == 0) preferred_width_m = 40;
    if (preferred_height_m == 0) preferred_height_m = 21;
    control_m = ChooseControl<UI_HotTextNumber>(name, parameters, parent, token, [] {
        return boost::intrusive_ptr<UI_HotTextNumber>(new UI_HotTextNumber());
    });
    PrepareField(control_m);
    // The handler holds this adapter by raw pointer and is recorded in handlers_m before the
    // control receives it.
    const auto changed = MakeChangeHandler([this](MessageT<UI_Node>* message) { Changed(message); });
    handlers_m.messages.push_back(changed);
    control_m->NotifyWhenChanged(changed);
    control_m->UI_Show(true);
    if (set_default_focus_m) ProposeFocus(control_m, token);

    // Localizing comes first, so that the mnemonic is taken from the translated text and not from
    // the script's.
    LocalizeString(label_text_m);
    label_text_m = control_m->UI_ProcessStringAndSetMnemonic(label_text_m);
    control_m->SetTextLabel(label_text_m);

    // Each number starts from the control's own setting, so an absent parameter just writes back
    // what was there.
    double value = control_m->GetValue();
    tolvu::get_value(parameters, name_t("value"), value);
    control_m->SetValue(value);
    bind_function_view_by_parameter<any_regular_t>(parameters, token, name_t("min_max_filter"),
                                                   [this](const any_regular_t& range) { SetRange(range); });
    const std::int32_t places =
        ReadInteger32(parameters, name_t("decimal_places"), control_m->GetDecimalPlaces());
    control_m->SetDecimalPlaces(places);
    control_m->SetInPlaceEditDecimalPlaces(places);
    double increment = control_m->GetIncrement();
    tolvu::get_value(parameters, name_t("increment"), increment);
    control_m->SetIncrement(increment);

    // From here on label_text_m holds the name, shown in a separate label; the earlier label text
    // stays in the control, where measure reads it.
    label_text_m = name_m;
    if (!label_text_m.empty()) CreateLocalizedLabel(parent, token, label_text_m);
    AddToParent(parent, control_m, token);
    RegisterNode(control_m, token);
    ApplyScaleMatrix(control_m);
}

UI_KivHotTextNumberAdapter::~UI_KivHotTextNumberAdapter() = default;

// Either limit may be missing, and the control then keeps its own. The two are compared only when
// both arrive together: 5 and 5 pass, 6 and 5 raise.
void UI_KivHotTextNumberAdapter::SetRange(const any_regular_t& range) {
    const dictionary_t& limits = range.cast<dictionary_t>();
    double minimum = 0;
    double maximum = 0;
    const bool has_minimum = tolvu::get_value(limits, name_t("min_value"), minimum);
    const bool has_maximum = tolvu::get_value(limits, name_t("max_value"), maximum);
    if (has_minimum) control_m->SetMinValue(minimum);
    if (has_maximum) control_m->SetMaxValue(maximum);
    if (has_minimum && has_maximum && minimum > maximum)
        throw std::logic_error("UI_HotTextNumber: max_value must be greater than min_value.");
}

void UI_KivHotTextNumberAdapter::display(const any_regular_t& value) {
    double number = 0;
    if (value.cast(number)) {
        // After an edit to 12.5, Changed has already stored 12.5, so the same number arriving here
        // leaves the control alone.
        if (number == last_value_m) return;
        last_value_m = number;
        control_m->SetValue(number);
        return;
    }
    if (value.holds<tolvu::empty_t>()) {
        const double minimum = control_m->GetMinValue();
        last_value_m = minimum;
        control_m->SetValue(minimum);
        control_m->SetValueUnknown();
        return;
    }
    throw std::logic_error("edit number must be bound to either a number or an empty_t");
}

void UI_KivHotTextNumberAdapter::Changed(MessageT<UI_Node>* message) {
    const UI_HotTextNumber& number = controls::CheckedNodeCast<UI_HotTextNumber>(message->GetNode());
    // Stored before the setter runs, because the setter may lead straight back to display.
    last_value_m = number.GetValue();
    if (setter_m) setter_m(any_regular_t(last_value_m));
}

void UI_KivHotTextNumberAdapter::measure(tolvu::extents_t& extents) {
    qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
    const auto font = DrawSupplier().MakeFont(qirui::ui::GetFontName(0), nullptr, control_m->GetFontSize());
    double width = font->MeasureTextWidth(control_m->GetTextLabel());
    const double maximum = control_m->GetMaxValue();
    // A negative count becomes 0, which keeps the cast to size_t below from wrapping to a huge
    // length.
    const std::int32_t places = std::max(0, control_m->GetDecimalPlaces());
    // A maximum of 0 gets a flat 20 instead of measured digits: a text label 15 wide gives 15 + 20
    // + 10 = 45, which beats the default preferred width of 40.
    if (maximum == 0) {
        width += 20;
    } else {
        // The widest number: the maximum's digits and a letter M for each decimal place (a huge
        // count is measured as one letter times the count).
        width += font->MeasureTextWidth(DoubleToUString(maximum));
        width += places <= qirui::ui::kMaxMeasuredZeros
                     ? font->MeasureTextWidth(qircore::UString(static_cast<std::size_t>(places), u'M'))
                     : static_cast<double>(font->MeasureTextWidth(u"M")) * places;
    }
    width += 10;
    r.width = static_cast<float>(std::max(static_cast<double>(preferred_width_m), width));
    ApplySpacing(r);
    extents.horizontal.length = qirui::ui::UI_CeilLength(r.width);
    extents.vertical.length = qirui::ui::UI_CeilLength(r.height);
    CalculateBaselines(extents, control_m->UI_GetLocalRectF(false), control_m->GetFontSize());
}

void UI_KivHotTextNumberAdapter::place(const tolvu::place_data_t& place) {
    // The label column comes out of the control's width: with w = 30, position 10 and length 100,
    // the control starts at 40 and is 70 wide.
    const long w = PlaceLabel(place);
    control_m->UI_SetLocalRectF({static_cast<float>(w + std::max(0, place.horizontal.position)),
                                 static_cast<float>(std::max(0, place.vertical.position)),
                                 static_cast<float>(place.horizontal.length - w),
                                 static_cast<float>(place.vertical.length)});
}

} // namespace qirmirtkiv
