/*
 * Gives eight graphic views a creator function each, all with the same signature and all
 * forwarding to graphic::create. They keep no state of their own: a creator picks the adapter type
 * and the binding that ties the adapter to its sheet cells. The binding decides which cell
 * parameters take effect and in which order the display and the setter are connected.
 */
#include "factory/GraphicCreators.hpp"

#include "adapters/graphic/UI_KivCurvePlotAdapter.hpp"
#include "adapters/graphic/UI_KivFlyoutMenuAdapter.hpp"
#include "adapters/graphic/UI_KivFlyoutSubViewAdapter.hpp"
#include "adapters/graphic/UI_KivHistogramAdapter.hpp"
#include "adapters/graphic/UI_KivModeSwitcherAdapter.hpp"
#include "adapters/graphic/UI_KivPreviewAdapter.hpp"
#include "adapters/graphic/UI_KivReferencePointAdapter.hpp"
#include "adapters/graphic/UI_KivToolStackAdapter.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

// With "bind" naming x and "bind_view" naming y, both halves go to x and y is ignored.
WidgetNode CreateHistogramWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                 const FactoryToken& token) {
    return graphic::create<UI_KivHistogramAdapter>(name, parameters, parent, token,
                                                   graphic::standard_binding());
}

// Given "bind_view" alone, the adapter displays its cell but receives no setter and no enabled
// state.
WidgetNode CreateReferencePointWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                      const FactoryToken& token) {
    return graphic::create<UI_KivReferencePointAdapter>(name, parameters, parent, token,
                                                        graphic::standard_binding());
}

WidgetNode CreateToolStackWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                 const FactoryToken& token) {
    return graphic::create<UI_KivToolStackAdapter>(name, parameters, parent, token,
                                                   graphic::standard_binding());
}

// The binding step does nothing here, so a "bind" parameter connects no cell through it.
WidgetNode CreateFlyoutMenuWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                  const FactoryToken& token) {
    return graphic::create<UI_KivFlyoutMenuAdapter>(name, parameters, parent, token, graphic::no_binding());
}

// Given "bind_controller" alone, the adapter gets its enabled state and setter, but no display is
// connected.
WidgetNode CreateCurvePlotWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                 const FactoryToken& token) {
    return graphic::create<UI_KivCurvePlotAdapter>(name, parameters, parent, token,
                                                   graphic::standard_binding());
}

// With "bind_view" naming a and "bind_controller" naming b, b is connected first, so an error
// there leaves a unbound.
WidgetNode CreateModeSwitcherWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                    const FactoryToken& token) {
    return graphic::create<UI_KivModeSwitcherAdapter>(name, parameters, parent, token,
                                                      graphic::standard_binding());
}

// Unlike the standard binding, this one connects the view before the controller and does not read
// "bind", so a widget that gives only "bind" stays unbound.
WidgetNode CreatePreviewWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                               const FactoryToken& token) {
    return graphic::create<UI_KivPreviewAdapter>(name, parameters, parent, token,
                                                 graphic::view_then_controller_binding(), false);
}

// As with the flyout menu, no cell is connected by the binding step.
WidgetNode CreateFlyoutSubViewWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                     const FactoryToken& token) {
    return graphic::create<UI_KivFlyoutSubViewAdapter>(name, parameters, parent, token,
                                                       graphic::no_binding());
}

} // namespace qirmirtkiv
