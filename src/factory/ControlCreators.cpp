/*
 * Turns a control's name and parameters into a widget node under a given parent, with one creator
 * function per kind of control. The creators share one path: create_leaf receives the adapter type
 * as its template argument and a binding object that connects the finished adapter to the model.
 * Most pass standard_binding; the progress bar and the swatch differ in that object alone.
 */
#include "factory/ControlCreators.hpp"

#include "adapters/ParameterKeys.hpp"
#include "adapters/UI_KivAngleAltitudePickerAdapter.hpp"
#include "adapters/UI_KivBarAdapters.hpp"
#include "adapters/UI_KivColorRampAdapter.hpp"
#include "adapters/UI_KivListBoxAdapter.hpp"
#include "adapters/UI_KivPopupAdapters.hpp"
#include "adapters/UI_KivSwatchAdapter.hpp"
#include "factory/CreatorProcedure.hpp"
#include "hosting/CellAttachment.hpp"
#include "property_model/sheet.hpp"

namespace qirmirtkiv {

using namespace procedure;
using tolvu::dictionary_t;
using tolvu::name_t;

WidgetNode CreateListBoxWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                               const FactoryToken& token) {
    return create_leaf<UI_KivListBoxAdapter>(name, parameters, parent, token, standard_binding());
}

WidgetNode CreateProgressBarWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    // Uses view_binding, given only the bind key, where the other controls go through
    // standard_binding or a wrapper around it.
    return create_leaf<UI_KivProgressBarAdapter>(name, parameters, parent, token, view_binding{keys::bind});
}

WidgetNode CreateScrollBarWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                 const FactoryToken& token) {
    return create_leaf<UI_KivScrollBarAdapter>(name, parameters, parent, token, standard_binding());
}

WidgetNode CreateColorRampWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                 const FactoryToken& token) {
    return create_leaf<UI_KivColorRampAdapter>(name, parameters, parent, token, standard_binding());
}

WidgetNode CreateAngleAltitudePickerWidget(name_t name, const dictionary_t& parameters,
                                           const WidgetNode& parent, const FactoryToken& token) {
    return create_leaf<UI_KivAngleAltitudePickerAdapter>(name, parameters, parent, token, standard_binding());
}

namespace {

// The swatch's extra step: enabled while the invariants that concern its cell hold.
struct swatch_binding {
    // Takes the same arguments as standard_binding, which it calls at the end, so either object
    // can be handed to create_leaf.
    void operator()(UI_KivSwatchAdapter& adapter, const dictionary_t& parameters,
                    const FactoryToken& token) const {
        // Without a bind parameter there is no cell to watch, and this step leaves the enabled
        // state alone.
        if (parameters.count(keys::bind)) {
            name_t cell;
            tolvu::get_value(parameters, keys::bind, cell);
            UI_KivSwatchAdapter* target = &adapter;
            const tolvu::sheet_t::connection_t connection = token.model_sheet->monitor_invariant_state(
                cell, [target](bool holds) { target->enable(holds); });
            // The callback holds a bare pointer to the adapter, so a connection that outlived the
            // adapter would call enable on a destroyed object. Handing it to the holder's
            // assemblage for cleanup ties its end to that owner.
            assemblage_cleanup_connection(token.holder->GetAssemblage(), connection);
        }
        // Runs with or without a bound cell, since the monitor above only adds to the ordinary
        // binding.
        standard_binding()(adapter, parameters, token);
    }
};

} // namespace

WidgetNode CreatePopupWindowWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    return create_leaf<UI_KivPopupWindowAdapter>(name, parameters, parent, token, standard_binding());
}

WidgetNode CreatePicturePopupListboxWidget(name_t name, const dictionary_t& parameters,
                                           const WidgetNode& parent, const FactoryToken& token) {
    return create_leaf<UI_KivPicturePopupListboxAdapter>(name, parameters, parent, token, standard_binding());
}

WidgetNode CreateSwatchWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                              const FactoryToken& token) {
    // Passing standard_binding here would still bind the value but lose the enabling by
    // invariants.
    return create_leaf<UI_KivSwatchAdapter>(name, parameters, parent, token, swatch_binding());
}

} // namespace qirmirtkiv
