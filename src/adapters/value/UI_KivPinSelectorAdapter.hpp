#pragma once

// The pin-selector adapter of the Kiv view "pin_selector": the toolkit's square grid of four or nine
// pins, one selected, tied to a numeric cell both ways. The cell holds the selection (the pin's
// number, as the toolkit counts them) as a number.

#include <memory>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_PinSelector.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

class UI_KivPinSelectorAdapter : public UI_KivNodeAdapterBase {
public:
    /// Makes the control (the host's node when it is a UI_PinSelector): four pins for "selector_type"
    /// "PinSelector_FourPinType", else nine; the large size for "is_large"; the selection "value"
    /// (0 by default). Labelled only by "label"; "wants_focus" applies only when given.
    UI_KivPinSelectorAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivPinSelectorAdapter() override;

    /// A number (truncated toward zero) other than the selection last shown or sent becomes the
    /// control's selection; another type raises bad_cast with nothing changed.
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::typed_setter_t<qirui::ui::PinSelectorValueType>& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    /// The user selected a pin: the control's selection, when it differs from the last one, is
    /// sent.
    void OnSelectionChanged();

    const boost::intrusive_ptr<qirui::ui::UI_PinSelector>& GetControl() const noexcept { return control_m; }

private:
    /// What the control shows: the "value" it started with, then every selection shown or sent.
    qirui::ui::PinSelectorValueType last_selection_m = 0;
    tolvu::typed_setter_t<qirui::ui::PinSelectorValueType> setter_m;
    boost::intrusive_ptr<qirui::ui::UI_PinSelector> control_m;
    /// False once the adapter is gone: the control may outlive it, and its callback then does nothing.
    std::shared_ptr<bool> alive_m = std::make_shared<bool>(true);
};

} // namespace qirmirtkiv
