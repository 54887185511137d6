/*
 * Turns a number into text in a fitting unit and shows it in a display text control. The
 * constructor reads the digits and units and sets a provisional width; measure then computes the
 * column width from the digits and the longest unit name. display picks the unit, formats the
 * scaled number and appends the name. Both take names through localized_name, so the width is
 * computed from the names as they are shown.
 */
#include "adapters/standard/UI_KivDisplayNumberAdapter.hpp"

#include <algorithm>

#include "adapters/AdapterSupport.hpp"
#include "adapters/Localization.hpp"
#include "adapters/ParameterKeys.hpp"
#include "expression/locale_format.hpp"
#include "hosting/FactoryToken.hpp"

namespace qirmirtkiv {

using controls::UI_DisplayText;
using tolvu::name_t;

namespace {

qircore::UString localized_name(const UnitDescription& unit) {
    qircore::UString name = UTF8ToUTF16String(unit.name);
    LocalizeString(name);
    return name;
}

} // namespace

UI_KivDisplayNumberAdapter::UI_KivDisplayNumberAdapter(name_t name, const tolvu::dictionary_t& parameters,
                                                       const WidgetNode& parent, const FactoryToken& token)
    : UI_KivNodeAdapterBase(parameters, token, true) {
    digits_m = ReadInteger32(parameters, keys::digits, 5);
    if (preferred_width_m == 0) preferred_width_m = 10;
    preferred_height_m = 14;
    tolvu::layout_attributes_t attributes;
    unsigned long gap = 0;
    GetLayoutThemeAndSpacingValues(attributes, gap, name_t());
    control_m = ChooseControl<UI_DisplayText>(name, parameters, parent, token, [gap] {
        return boost::intrusive_ptr<UI_DisplayText>(new UI_DisplayText(static_cast<std::int32_t>(gap)));
    });
    // A first estimate without unit names, 5 / 2 + 1 = 3 for the default digits; measure replaces
    // it.
    control_m->SetCharacters(digits_m / 2 + 1);
    control_m->SetName(name_m);
    ReadUnits(parameters, units_m);
    control_m->UI_SetLocalRectF(
        {0, 0, static_cast<float>(preferred_width_m), static_cast<float>(preferred_height_m)});
    RegisterControl(control_m, parent, token);
}

UI_KivDisplayNumberAdapter::~UI_KivDisplayNumberAdapter() = default;

void UI_KivDisplayNumberAdapter::display(const double& value) {
    // last_value_m starts as NaN, which equals nothing, so the first number is shown whatever it
    // is.
    if (value == last_value_m) return;
    last_value_m = value;
    // The largest unit whose scale the number reaches, with the units listed by rising scale.
    std::size_t chosen = 0;
    while (chosen + 1 < units_m.size() && value >= units_m[chosen + 1].scale) ++chosen;
    // units_m needs at least one entry here. With scales 1, 1024 and 1048576 and no offset, 2048
    // picks the second unit and is formatted as 2, while 1000 stays in the first.
    const UnitDescription& unit = units_m[chosen];
    tolvu::number_formatter_t formatter;
    formatter.pattern_m = unit.format;
    qircore::UString text =
        UTF8ToUTF16String(formatter.format_number(tolvu::any_regular_t((value - unit.offset) / unit.scale)));
    if (!unit.name.empty()) {
        text += u' ';
        text += localized_name(unit);
    }
    control_m->SetValue(text);
}

void UI_KivDisplayNumberAdapter::measure(tolvu::extents_t& extents) {
    std::size_t longest = 0;
    for (const UnitDescription& unit : units_m) longest = std::max(longest, localized_name(unit).size());
    // Five digits and a longest name of 9 give 14 / 2 + 1 = 8 characters. The sum is made in 64
    // bits so that a large digits value cannot overflow before the clamp.
    const std::int64_t characters =
        (static_cast<std::int64_t>(digits_m) + static_cast<std::int64_t>(longest)) / 2 + 1;
    control_m->SetCharacters(
        static_cast<std::int32_t>(std::clamp<std::int64_t>(characters, INT32_MIN, INT32_MAX)));
    control_m->measure(extents);
}

void UI_KivDisplayNumberAdapter::place(const tolvu::place_data_t& place) {
    control_m->place(place);
}

} // namespace qirmirtkiv
