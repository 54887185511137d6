#pragma once

// The checkbox adapter: a cell with an on value and an off value (and an optional third state), shown
// by a toolkit checkbox (an image checkbox when the widget has an image).

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_Checkbox.hpp"

namespace qirmirtkiv {

class UI_KivCheckboxAdapter : public UI_KivNodeAdapterBase {
public:
    UI_KivCheckboxAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                          const FactoryToken& token);
    ~UI_KivCheckboxAdapter() override;

    /// Shows a cell value: value_on checks, value_off unchecks, another value shows the third state
    /// (tri_state) or no value. A value equal to the last one shown or sent changes nothing.
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);
    void SetDynamicName(const tolvu::any_regular_t& value) override;

    const boost::intrusive_ptr<qirui::ui::UI_Checkbox>& GetControl() const noexcept { return control_m; }

private:
    void Changed();

    tolvu::any_regular_t last_value_m;
    tolvu::cell_setter_t setter_m;
    boost::intrusive_ptr<qirui::ui::UI_Checkbox> control_m;
    tolvu::any_regular_t value_on_m{true};
    tolvu::any_regular_t value_off_m{false};
    tolvu::any_regular_t mixed_value_m{2.0};
    bool tri_state_m = false;
};

/// Re-lays the view out after a name change when the policy asks: always, or when the new name has
/// more characters than the old one.
bool NameChangeNeedsLayout(std::int32_t dialogResize, std::size_t oldLength, std::size_t newLength);

} // namespace qirmirtkiv
