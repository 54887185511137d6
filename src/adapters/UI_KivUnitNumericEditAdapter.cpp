/*
 * Connects a numeric field with units, and optionally a stepper, slider or popup list, to a
 * described layout and a model number. The constructor turns parameters into control flags, a
 * preferred width and number limits, then adds the control to its parent, labels it and fills the
 * list. Numbers from the model enter through display() and the user's edits leave through
 * Changed(); last_value_m is shared by both and breaks the loop between them. List entries may be
 * given directly or come from a model cell, and both ways end in SetItems().
 */
#include "adapters/UI_KivUnitNumericEditAdapter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "adapters/AdapterSupport.hpp"
#include "adapters/EditSupport.hpp"
#include "adapters/UnitDescription.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "pennet/Font.hpp"
#include "pennet/Supplier.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_TextEdit.hpp"

namespace qirmirtkiv {

using qirui::ui::MessageT;
using qirui::ui::NumberEditUnit;
using qirui::ui::UI_Node;
using qirui::ui::UI_UnitNumberEdit;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

// The fallback is passed by value and doubles as the output, so a key that isn't there gives back
// the caller's default. read_number() works the same way.
bool read_flag(const dictionary_t& parameters, const char* key, bool fallback = false) {
    tolvu::get_value(parameters, name_t(key), fallback);
    return fallback;
}

double read_number(const dictionary_t& parameters, const char* key, double fallback) {
    tolvu::get_value(parameters, name_t(key), fallback);
    return fallback;
}

} // namespace

NumberEditUnit NumberEditUnitFromName(std::string_view name) {
    // The position in this table is cast straight to the enum, so the order must match the enum's
    // values. "NumberEditUnit_MM" is at index 3 and becomes the unit with value 3; a name not in
    // the table becomes NumberEditUnit_NoUnit.
    static constexpr std::string_view names[] = {
        "NumberEditUnit_NoUnit", "NumberEditUnit_Point",  "NumberEditUnit_Inch",    "NumberEditUnit_MM",
        "NumberEditUnit_CM",     "NumberEditUnit_Pica",   "NumberEditUnit_Percent", "NumberEditUnit_Degree",
        "NumberEditUnit_Q",      "NumberEditUnit_Base16", "NumberEditUnit_Pixel",   "NumberEditUnit_Ha",
        "NumberEditUnit_Time",
    };
    for (std::size_t i = 0; i != std::size(names); ++i)
        if (name == names[i]) return static_cast<NumberEditUnit>(i);
    return qirui::ui::NumberEditUnit_NoUnit;
}

// Slider and list exclude each other, and the slider wins. A stepper with a slider and items
// yields stepper plus slider without a list; items alone are enough to ask for the list.
std::uint32_t UnitNumberEditFlags(bool stepper, bool slider, bool popuplist, bool items) {
    std::uint32_t flags = stepper ? qirui::ui::kUnitNumberEditStepper : 0;
    if (slider)
        flags += qirui::ui::kUnitNumberEditSlider;
    else if (popuplist || items)
        flags += qirui::ui::kUnitNumberEditList;
    return flags;
}

UI_KivUnitNumericEditAdapter::UI_KivUnitNumericEditAdapter(name_t name, const dictionary_t& parameters,
                                                           const WidgetNode& parent,
                                                           const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    const auto items = parameters.find(name_t("items"));
    const bool slider = read_flag(parameters, "slider");
    const std::uint32_t flags =
        UnitNumberEditFlags(read_flag(parameters, "stepper"), slider, read_flag(parameters, "popuplist"),
                            items != parameters.end());
    control_m = ChooseControl<UI_UnitNumberEdit>(name, parameters, parent, token, [flags] {
        return boost::intrusive_ptr<UI_UnitNumberEdit>(new UI_UnitNumberEdit(flags));
    });
    if (slider) control_m->SetSnapToInteger(read_flag(parameters, "snap_to_int", true));
    TakeDefaultSize(preferred_width_m, preferred_height_m,
                    DefaultSkinSize<qirui::ui::UI_TextEdit>(*control_m));

    // Twelve digits are assumed when the key is absent, but the width of the attached buttons is
    // added only when digits is given explicitly. Zero digits skips the computation and keeps the
    // default width.
    const std::uint32_t digits = ReadUnsigned32(parameters, name_t("digits"), 12);
    double extra = 0;
    if (parameters.count(name_t("digits"))) {
        if (flags & qirui::ui::kUnitNumberEditStepper) extra += control_m->StepperWidth();
        if (flags & qirui::ui::kUnitNumberEditSlider)
            extra += control_m->SliderButtonWidth();
        else if (flags & qirui::ui::kUnitNumberEditList)
            extra += control_m->ListButtonWidth();
    }
    std::string unit("NumberEditUnit_NoUnit");
    tolvu::get_value(parameters, name_t("unit"), unit);
    control_m->SetUnits(NumberEditUnitFromName(unit));
    if (digits != 0) {
        const qircore::UString style = control_m->GetFontStyleName();
        const auto font = DrawSupplier().MakeFont(control_m->GetFontName(), style.empty() ? nullptr : &style,
                                                  control_m->GetFontSize());
        // A unit needs room beside the number, so it counts as two more digits: 12 digits with a
        // unit measure 14 zeros.
        const std::int64_t count = static_cast<std::int64_t>(digits) +
                                   (control_m->GetUnits() != qirui::ui::NumberEditUnit_NoUnit ? 2 : 0);
        const double width = qirui::ui::UI_MeasureZeros(*font, count) + 6.0;
        // Never narrower than the default width, with the buttons added on top. If 14 zeros
        // measure 98, then 98 + 6 = 104 beats a default of 60, and an extra of 16 makes 120.
        preferred_width_m = qirui::ui::UI_CeilLength(static_cast<double>(qirui::ui::UI_CeilLength(std::max(
                                                         width, static_cast<double>(preferred_width_m)))) +
                                                     extra);
    }
    const std::uint32_t max_digits = ReadUnsigned32(parameters, name_t("max_digits"), 0);
    // Derives the upper limit from the digit count: 3 gives 10^3 - 1 = 999. Zero, which also
    // stands for a missing key, and counts above 11 leave the control's limit alone.
    if (max_digits >= 1 && max_digits <= 11) control_m->SetMaxValue(std::pow(10.0, max_digits) - 1);

    PrepareField(control_m);
    control_m->SetDecimalPlaces(6);
    control_m->SetFormatFlags(qirui::ui::kNumberFormatDropTrailingZeros);
    const auto changed = MakeChangeHandler([this](MessageT<UI_Node>* message) { Changed(message); });
    handlers_m.messages.push_back(changed);
    control_m->NotifyWhenChangedInteractively(changed);
    AddToParent(parent, control_m, token);
    control_m->UI_Show(true);
    if (set_default_focus_m) ProposeFocus(control_m, token);

    // Each setting falls back to what the control holds at that moment. A limit of 999 from
    // max_digits therefore survives when max_value is absent and is replaced when it is given; the
    // six decimal places set above work the same way.
    control_m->SetValue(read_number(parameters, "value", control_m->GetValue()));
    control_m->SetMinValue(read_number(parameters, "min_value", control_m->GetMinValue()));
    control_m->SetMaxValue(read_number(parameters, "max_value", control_m->GetMaxValue()));
    control_m->SetDecimalPlaces(
        ReadInteger32(parameters, name_t("decimal_places"), control_m->GetDecimalPlaces()));
    control_m->SetIncrement(read_number(parameters, "increment", control_m->GetIncrement()));

    // A field without label text uses its name as the label; if both are empty, no label is made.
    if (label_text_m.empty()) label_text_m = name_m;
    if (!label_text_m.empty()) CreateLocalizedLabel(parent, token, label_text_m);

    if (items != parameters.end()) {
        name_t cell;
        // An array holds the entries themselves. Otherwise a name refers to a cell of the model
        // sheet, whose view hands its values to SetItems(), so the list can change later.
        if (items->second.holds<tolvu::array_t>())
            SetItems(items->second);
        else if (items->second.cast(cell))
            attach_function_view<any_regular_t>(token.holder->GetAssemblage(), *token.model_sheet, cell,
                                                [this](const any_regular_t& value) { SetItems(value); });
    }
    RegisterNode(control_m, token);
    ApplyScaleMatrix(control_m);
}

UI_KivUnitNumericEditAdapter::~UI_KivUnitNumericEditAdapter() = default;

// Collects and localizes the whole list before touching the control, so if reading an entry
// throws, the old popup list is still in place.
void UI_KivUnitNumericEditAdapter::SetItems(const any_regular_t& items) {
    std::vector<qircore::UString> entries;
    for (const any_regular_t& item : items.cast<tolvu::array_t>()) {
        const dictionary_t& entry = item.cast<dictionary_t>();
        // A missing name reads as the empty value, which is no string either.
        const auto found = entry.find(name_t("name"));
        qircore::UString text = qircore::AsciiToUTF16(
            (found != entry.end() ? found->second : any_regular_t()).cast<std::string>());
        LocalizeString(text);
        entries.push_back(std::move(text));
    }
    // Each new list replaces the one before, so a cell's changes never pile up stale entries.
    control_m->PopupListClear();
    for (const qircore::UString& entry : entries) control_m->PopupListAppend(entry);
}

void UI_KivUnitNumericEditAdapter::display(const double& value) {
    // Skips a number that is already current, including one that Changed() has just sent to the
    // model.
    if (value == last_value_m) return;
    last_value_m = value;
    control_m->SetValue(value);
}

void UI_KivUnitNumericEditAdapter::Changed(MessageT<UI_Node>* message) {
    auto* change = dynamic_cast<qirui::ui::UI_InteractiveControlChangedMessage*>(message);
    // The message that opens an interaction is ignored, as are messages of other types; later ones
    // in the same interaction pass the number on.
    if (!change || change->GetChangeMessage() == qirui::ui::kInteractiveChangeBegin) return;
    const double value = control_m->GetValue();
    if (!setter_m || value == last_value_m) return;
    // Stored before the setter is called, so that a display() of the same number from within the
    // setter has no effect.
    last_value_m = value;
    setter_m(value);
}

void UI_KivUnitNumericEditAdapter::measure(tolvu::extents_t& extents) {
    // Starts from the preferred size and not from the control's present rectangle, so an earlier
    // placement doesn't influence a new measurement.
    qirui::ui::RectT<float> r{0, 0, static_cast<float>(preferred_width_m),
                              static_cast<float>(preferred_height_m)};
    ApplySpacing(r);
    extents.horizontal.length = qirui::ui::UI_CeilLength(r.width);
    extents.vertical.length = qirui::ui::UI_CeilLength(r.height);
    CalculateBaselines(extents, r, control_m->GetFontSize());
    if (!has_label_m) extents.horizontal.guide_set.push_back(static_cast<std::int32_t>(r.x));
}

void UI_KivUnitNumericEditAdapter::place(const tolvu::place_data_t& place) {
    // The label takes w from the front and the field gets the rest. Position 10, length 200 and w
    // 60 put the field at 70 with a width of 140. Negative positions are raised to 0 first.
    const long w = PlaceLabel(place);
    control_m->UI_SetLocalRectF({static_cast<float>(w + std::max(0, place.horizontal.position)),
                                 static_cast<float>(std::max(0, place.vertical.position)),
                                 static_cast<float>(place.horizontal.length - w),
                                 static_cast<float>(place.vertical.length)});
}

} // namespace qirmirtkiv
