#pragma once

// Radio buttons: each stands for one value of a cell and is checked while the cell holds it; the radio
// group makes the buttons inside it exclusive.

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_RadioButton.hpp"

namespace qirmirtkiv {

class UI_KivRadioButtonAdapter : public UI_KivNodeAdapterBase {
public:
    UI_KivRadioButtonAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivRadioButtonAdapter() override;

    /// Checked exactly when the value equals the button's own value.
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);
    void SetDynamicName(const tolvu::any_regular_t& value) override;

    const boost::intrusive_ptr<qirui::ui::UI_RadioButton>& GetControl() const noexcept { return control_m; }

private:
    void Changed();

    tolvu::any_regular_t last_value_m;
    tolvu::any_regular_t own_value_m;
    tolvu::cell_setter_t setter_m;
    boost::intrusive_ptr<qirui::ui::UI_RadioButton> control_m;
};

class UI_KivRadioGroupAdapter : public UI_KivNodeAdapterBase {
public:
    UI_KivRadioGroupAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                            const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivRadioGroupAdapter() override;

    /// The group's size, and its frames where they are set.
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<qirui::ui::UI_RadioGroup>& GetControl() const noexcept { return control_m; }

private:
    boost::intrusive_ptr<qirui::ui::UI_RadioGroup> control_m;
    std::int32_t left_frame_m = 0;
    std::int32_t right_frame_m = 0;
    std::int32_t top_frame_m = 0;
    std::int32_t bottom_frame_m = 0;
};

} // namespace qirmirtkiv
