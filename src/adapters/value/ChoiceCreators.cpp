/*
 * Builds five leaf views by giving an adapter type to one shared template, create_leaf, which
 * receives the name, parameters, parent and token unchanged. Each call also passes
 * standard_binding() as the step that connects the finished adapter to its cells, so an adapter
 * type used here has to suit that binding. The creators differ in the adapter type and in the
 * reverse rule, and they keep no state between calls.
 */
#include "adapters/value/ChoiceCreators.hpp"

#include "adapters/value/UI_KivAnglePickerAdapter.hpp"
#include "adapters/value/UI_KivButtonBarAdapter.hpp"
#include "adapters/value/UI_KivComboBoxAdapter.hpp"
#include "adapters/value/UI_KivPinSelectorAdapter.hpp"
#include "adapters/value/UI_KivToggleAdapter.hpp"
#include "factory/CreatorProcedure.hpp"

namespace qirmirtkiv {

using namespace procedure;
using tolvu::dictionary_t;
using tolvu::name_t;

WidgetNode CreateComboBoxWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                const FactoryToken& token) {
    // No reverse rule is passed, so the template's default applies and the view's "reverse" can
    // reach the node.
    return create_leaf<UI_KivComboBoxAdapter>(name, parameters, parent, token, standard_binding());
}

WidgetNode CreateTogglerWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                               const FactoryToken& token) {
    // The rule has to be spelled out: without it this view would fall back to the default that the
    // combo box relies on.
    return create_leaf<UI_KivToggleAdapter>(name, parameters, parent, token, standard_binding(),
                                            reverse_rule::never);
}

WidgetNode CreateButtonBarWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                 const FactoryToken& token) {
    return create_leaf<UI_KivButtonBarAdapter>(name, parameters, parent, token, standard_binding(),
                                               reverse_rule::never);
}

WidgetNode CreatePinSelectorWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    return create_leaf<UI_KivPinSelectorAdapter>(name, parameters, parent, token, standard_binding(),
                                                 reverse_rule::never);
}

WidgetNode CreateAnglePickerWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    return create_leaf<UI_KivAnglePickerAdapter>(name, parameters, parent, token, standard_binding(),
                                                 reverse_rule::never);
}

} // namespace qirmirtkiv
