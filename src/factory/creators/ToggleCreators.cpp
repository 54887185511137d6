/*
 * Creates the toggle button, link, lock button, disclosure triangle and control link nodes. Each
 * function hands its adapter type and a binding to create_leaf and returns the node it gets. Only
 * the control link looks at the parameters first, to choose between two bindings.
 */
#include "factory/creators/ToggleCreators.hpp"

#include "adapters/ParameterKeys.hpp"
#include "adapters/standard/UI_KivControlLinkAdapter.hpp"
#include "adapters/standard/UI_KivStateButtonAdapters.hpp"
#include "adapters/standard/UI_KivToggleButtonAdapter.hpp"
#include "factory/CreatorProcedure.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

using namespace procedure;

WidgetNode CreateToggleButtonWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                    const FactoryToken& token) {
    return create_leaf<UI_KivToggleButtonAdapter>(name, parameters, parent, token, standard_binding());
}

WidgetNode CreateLinkWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                            const FactoryToken& token) {
    return create_leaf<UI_KivLinkButtonAdapter>(name, parameters, parent, token, standard_binding());
}

WidgetNode CreateLockButtonWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                  const FactoryToken& token) {
    return create_leaf<UI_KivLockButtonAdapter>(name, parameters, parent, token, standard_binding());
}

WidgetNode CreateDisclosureTriangleWidget(name_t name, const dictionary_t& parameters,
                                          const WidgetNode& parent, const FactoryToken& token) {
    return create_leaf<UI_KivDisclosureTriangleAdapter>(name, parameters, parent, token, standard_binding());
}

WidgetNode CreateControlLinkWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    // Only the presence of the key counts, not its value. With both keys::bind_view and keys::bind
    // in the dictionary, this branch is taken and the standard binding is not used, so the adapter
    // is bound as a view only.
    if (parameters.count(keys::bind_view))
        return create_leaf<UI_KivControlLinkAdapter>(name, parameters, parent, token,
                                                     view_binding{keys::bind_view});
    // Reached only without keys::bind_view; the control link is then bound like the other views
    // here.
    return create_leaf<UI_KivControlLinkAdapter>(name, parameters, parent, token, standard_binding());
}

} // namespace qirmirtkiv
