#pragma once

// The adapter of the Kiv view "swatch": a toolkit colour well that shows the colour its cell holds
// (a dictionary of "r", "g" and "b", or any value for a colour-managed swatch) and writes the
// colour the user chooses back into it.

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "qirui/UI_Swatch.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

class UI_KivSwatchAdapter : public UI_KivNodeAdapterBase {
public:
    /// "width" and "height" (21 each), "wants_focus" (false unless given), "use_padding",
    /// "color_managed", "action" (kept), "value" (the first colour value) and "border": a name,
    /// bad_cast otherwise; border_normal and border_highlighted set the border state, any other name
    /// binds the border state to that cell of the model sheet; its presence turns the border on.
    UI_KivSwatchAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                        const FactoryToken& token);
    ~UI_KivSwatchAdapter() override;

    /// A value equal to the one last shown or sent changes nothing. Otherwise it is kept and shown:
    /// plain RGB from a dictionary's "r", "g" and "b" (bad_cast for another value or a component
    /// that is no number, std::out_of_range "dictionary_t: key 'r' not found" for a missing one;
    /// the value is kept all the same), or a RegularColor of the value when colour managed.
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    void measure(tolvu::extents_t& extents);
    void place(const tolvu::place_data_t& place);

    const boost::intrusive_ptr<qirui::ui::UI_Swatch>& GetControl() const noexcept { return control_m; }
    const tolvu::any_regular_t& GetValue() const noexcept { return value_m; }
    const tolvu::name_t& GetAction() const noexcept { return action_m; }

private:
    /// Writes the control's colour into the kept dictionary's "r", "g" and "b" (a dictionary made
    /// for it when the kept value is none, so the user's colour is never lost) and sends it whole.
    void Changed();

    boost::intrusive_ptr<qirui::ui::UI_Swatch> control_m;
    bool color_managed_m = false;
    tolvu::name_t action_m;
    tolvu::any_regular_t value_m;
    tolvu::cell_setter_t setter_m;
};

} // namespace qirmirtkiv
