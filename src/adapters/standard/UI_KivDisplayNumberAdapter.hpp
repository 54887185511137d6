#pragma once

// The display number adapter ("display_number"): a number cell shown as text in the library's
// display text, in the largest of the widget's units that the number reaches, with the unit's
// name after it (bytes, kilobytes, megabytes).

#include <cstdint>
#include <limits>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "adapters/UnitDescription.hpp"
#include "controls/UI_DisplayText.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

class UI_KivDisplayNumberAdapter : public UI_KivNodeAdapterBase {
public:
    UI_KivDisplayNumberAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                               const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivDisplayNumberAdapter() override;

    /// Shows the number: the unit is the one before the first unit whose scale exceeds it (the
    /// first unit when the first does, the last when none does); the shown value (v - offset) /
    /// scale is written with the unit's format pattern, followed by a space and the unit's
    /// localized name when it has one. The value last shown changes nothing.
    void display(const double& value);
    /// The value column takes (digits + the longest unit name) / 2 + 1 characters; then the
    /// control measures itself.
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<controls::UI_DisplayText>& GetControl() const noexcept { return control_m; }
    const std::vector<UnitDescription>& GetUnits() const noexcept { return units_m; }

private:
    double last_value_m = std::numeric_limits<double>::quiet_NaN();
    boost::intrusive_ptr<controls::UI_DisplayText> control_m;
    std::vector<UnitDescription> units_m;
    std::int32_t digits_m = 5;
};

} // namespace qirmirtkiv
