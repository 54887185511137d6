#pragma once

// The toggle button adapter: a cell that holds value_on while the button is on and value_off while it
// is off, shown by a text button whose text follows the state, or by a picture button (a tool-box
// item with "toolbox_style") when the widget has an image. A spring-loaded toggle springs back after
// every click; the adapter then keeps the on/off state itself and flips it on each click.

#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_Buttons.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

class UI_KivToggleButtonAdapter : public UI_KivNodeAdapterBase {
public:
    /// Reads "value_on" (default true), "value_off" (default false), "toolbox_style", "on_text" and
    /// "off_text" (each a string, localized; default the name; another value raises bad_cast),
    /// "spring_loaded", "show_border" and the three bevel flags, and makes the control.
    UI_KivToggleButtonAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                              const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivToggleButtonAdapter() override;

    /// A value equal to the last one shown or sent changes nothing. Otherwise it becomes the last
    /// value, the text follows it, and a toggle that is not spring-loaded is set on exactly when the
    /// value equals value_on (a spring-loaded one is never pressed from the cell).
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    /// Text button: the larger of the recommended sizes of the on and off texts (at least 92 x 26
    /// for a commit button), widened to "width" and "height". Picture: the picture plus 8 each way.
    void measure(tolvu::extents_t& extents);
    /// The label, then the control right of the label column (positions taken as they stand).
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<qirui::ui::UI_Button>& GetControl() const noexcept { return control_m; }
    const tolvu::any_regular_t& GetLastValue() const noexcept { return last_value_m; }

private:
    void Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    void UpdateText();

    tolvu::any_regular_t last_value_m;
    tolvu::cell_setter_t setter_m;
    boost::intrusive_ptr<qirui::ui::UI_Button> control_m;
    tolvu::any_regular_t value_on_m{true};
    tolvu::any_regular_t value_off_m{false};
    bool spring_loaded_m = false;
    qircore::UString on_text_m;
    qircore::UString off_text_m;
    // Emptied by the destructor, so a control that outlives the view calls nothing.
    qirui::ui::UI_MessageHandler change_handler_m;
    boost::shared_ptr<qirui::ui::UI_PictureSupplyFunction> picture_supplier_m;
};

} // namespace qirmirtkiv
