/*
 * Finds a unit by a linear search through a table of constant names and the abbreviations
 * UI_UnitNumberEdit supplies.
 */
#include "qirui/UnitHandlerRegistry.hpp"

#include <array>
#include <cstddef>

namespace qirui::ui {

namespace {

// In the order of NumberEditUnit.
constexpr std::array<const char16_t*, 13> kUnitNames = {
    u"NumberEditUnit_NoUnit", u"NumberEditUnit_Point",  u"NumberEditUnit_Inch",    u"NumberEditUnit_MM",
    u"NumberEditUnit_CM",     u"NumberEditUnit_Pica",   u"NumberEditUnit_Percent", u"NumberEditUnit_Degree",
    u"NumberEditUnit_Q",      u"NumberEditUnit_Base16", u"NumberEditUnit_Pixel",   u"NumberEditUnit_Ha",
    u"NumberEditUnit_Time",
};

} // namespace

UnitHandlerRegistry& UnitHandlerRegistry::Get() {
    static UnitHandlerRegistry registry;
    return registry;
}

// The table index is cast straight to the unit, so kUnitNames must follow the enumeration without
// gaps: "NumberEditUnit_CM" stands at index 4, the value of that constant.
NumberEditUnit UnitHandlerRegistry::GetNativeUnitFromString(const UString& name) const {
    for (std::size_t i = 0; i != kUnitNames.size(); ++i) {
        const auto unit = static_cast<NumberEditUnit>(i);
        const UString abbreviation = UI_UnitNumberEdit::GetUnitAbbreviation(unit);
        if (name == kUnitNames[i] || (!abbreviation.empty() && name == abbreviation)) return unit;
    }
    // Callers cannot tell an unknown name from "NumberEditUnit_NoUnit", as both give this result.
    return NumberEditUnit_NoUnit;
}

} // namespace qirui::ui
