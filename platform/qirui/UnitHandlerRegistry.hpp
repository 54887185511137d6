#pragma once

// The toolkit's registry of measurement units: the unit of a number field by its name.

#include "qirui/UI_UnitNumberEdit.hpp"

namespace qirui::ui {

/// Knows the units of UI_UnitNumberEdit by name: each by its constant's name
/// ("NumberEditUnit_NoUnit" to "NumberEditUnit_Time") and, where it has one, by the abbreviation
/// the field shows ("pt", "in", "mm", "cm", "pc", "%", "°", "Q", "px", "H", "s"). Names compare
/// exactly. Made on first use; lives until the process ends.
class UnitHandlerRegistry {
public:
    static UnitHandlerRegistry& Get();

    /// The unit of `name`; NumberEditUnit_NoUnit for a name the registry does not know.
    NumberEditUnit GetNativeUnitFromString(const UString& name) const;

private:
    UnitHandlerRegistry() = default;
};

} // namespace qirui::ui
