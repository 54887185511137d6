#pragma once

// The control-link adapter: the link symbol beside a column of controls, bound to a cell that holds
// value_on while they are linked and value_off while they are not. Only a link with "bind" listens
// to clicks; its guides follow the controls it spans, so the layout engine lines its ticks up with
// them.

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "controls/UI_ControlLink.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

class UI_KivControlLinkAdapter : public UI_KivNodeAdapterBase {
public:
    /// Reads "bind" (its presence: the link is bound and listens to clicks), "value_on" and
    /// "value_off" (any values, empty by default) and "count" (the number of controls spanned).
    UI_KivControlLinkAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivControlLinkAdapter() override;

    /// Linked exactly when the value equals value_on; a value equal to the last one changes nothing.
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    /// The control's size; with a count above 1 the vertical guides 1 and then the height, count - 1
    /// times.
    void measure(tolvu::extents_t& extents);
    /// Right of the label column, reaching down to the greatest vertical guide of `place` (the
    /// guides up to the first greatest one become the link's ticks).
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<controls::UI_ControlLink>& GetControl() const noexcept { return control_m; }

private:
    void Changed(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    tolvu::any_regular_t last_value_m;
    tolvu::any_regular_t value_on_m;
    tolvu::any_regular_t value_off_m;
    std::int32_t count_m = 0;
    tolvu::cell_setter_t setter_m;
    boost::intrusive_ptr<controls::UI_ControlLink> control_m;
    qirui::ui::UI_MessageHandler change_handler_m;
};

} // namespace qirmirtkiv
