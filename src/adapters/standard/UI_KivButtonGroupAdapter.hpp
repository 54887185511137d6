/*
 * Declares an adapter that takes part in layout through measure and place but has no display or
 * monitor, as it holds no value.
 */
#pragma once

// The button group adapter: a container for the buttons nested in it.

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_ButtonGroup.hpp"

namespace qirmirtkiv {

class UI_KivButtonGroupAdapter : public UI_KivNodeAdapterBase {
public:
    UI_KivButtonGroupAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                             const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivButtonGroupAdapter() override;

    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    // Returns a reference to the adapter's own pointer; copy it to keep the control beyond the
    // adapter's life.
    const boost::intrusive_ptr<qirui::ui::UI_ButtonGroup>& GetControl() const noexcept { return control_m; }

private:
    boost::intrusive_ptr<qirui::ui::UI_ButtonGroup> control_m;
};

} // namespace qirmirtkiv
