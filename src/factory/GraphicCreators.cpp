#include "factory/GraphicCreators.hpp"

#include "adapters/graphic/UI_KivCurvePlotAdapter.hpp"
#include "adapters/graphic/UI_KivFlyoutMenuAdapter.hpp"
#include "adapters/graphic/UI_KivFlyoutSubViewAdapter.hpp"
#include "adapters/graphic/UI_KivHistogramAdapter.hpp"
#include "adapters/graphic/UI_KivModeSwitcherAdapter.hpp"
#include "adapters/graphic/UI_KivPreviewAdapter.hpp"
#include "adapters/graphic/UI_KivReferencePointAdapter.hpp"
#include "adapters/graphic/UI_KivToolStackAdapter.hpp"
#include "factory/ControllerBinding.hpp"
#include "factory/CreatorProcedure.hpp"
#include "factory/ViewBinding.hpp"
#include "hosting/CellAttachment.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

/*
    Every graphic view is made by the one procedure of create_graphic: the adapter from (view name,
    parameters, parent, token), owned by the view holder; the plain defaults; a leaf of the layout;
    the binding; the node with the adapter's identifier, the defaults' create flag and no key
    handler. Per view name:

        view name                          binding                                 "reverse"
        histogram, ref_point, tool_stack,  "bind", "bind_view", "bind_controller"  read
        curveplot, mode_switcher           (standard_binding)
        flyout_menu, flyout_subview        none (no_binding)                       read
        preview                            "bind_view", then "bind_controller"     false
                                           (view_then_controller_binding)

    The adapters bind their own keys themselves.
*/
template <typename Adapter, typename Bind>
WidgetNode create_graphic(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                          const FactoryToken& token, Bind bind, bool readReverse = true) {
    return procedure::create_leaf<Adapter>(name, parameters, parent, token, bind, readReverse);
}

/// The preview's binding: "bind_view" (a name; the view, on its binding sheet), then
/// "bind_controller" (a name; enable, then the setter with the "touch" cells, on its binding sheet).
/// There is no common "bind".
struct view_then_controller_binding {
    template <typename Adapter>
    void operator()(Adapter& adapter, const dictionary_t& parameters, const FactoryToken& token) const {
        bind_view_by_parameter(adapter, parameters, token, binding_keys::bind_view);
        name_t cell;
        tolvu::get_value(parameters, binding_keys::bind_controller, cell);
        if (!cell.empty())
            bind_cell_enable_and_controller(adapter, cell, binding_sheet(token, cell), token, parameters);
    }
};

} // namespace

WidgetNode CreateHistogramWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                 const FactoryToken& token) {
    return create_graphic<UI_KivHistogramAdapter>(name, parameters, parent, token,
                                                  procedure::standard_binding());
}

WidgetNode CreateReferencePointWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                      const FactoryToken& token) {
    return create_graphic<UI_KivReferencePointAdapter>(name, parameters, parent, token,
                                                       procedure::standard_binding());
}

WidgetNode CreateToolStackWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                 const FactoryToken& token) {
    return create_graphic<UI_KivToolStackAdapter>(name, parameters, parent, token,
                                                  procedure::standard_binding());
}

WidgetNode CreateFlyoutMenuWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                  const FactoryToken& token) {
    return create_graphic<UI_KivFlyoutMenuAdapter>(name, parameters, parent, token, procedure::no_binding());
}

WidgetNode CreateCurvePlotWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                 const FactoryToken& token) {
    return create_graphic<UI_KivCurvePlotAdapter>(name, parameters, parent, token,
                                                  procedure::standard_binding());
}

WidgetNode CreateModeSwitcherWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                    const FactoryToken& token) {
    return create_graphic<UI_KivModeSwitcherAdapter>(name, parameters, parent, token,
                                                     procedure::standard_binding());
}

WidgetNode CreatePreviewWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                               const FactoryToken& token) {
    return create_graphic<UI_KivPreviewAdapter>(name, parameters, parent, token,
                                                view_then_controller_binding(), false);
}

WidgetNode CreateFlyoutSubViewWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                     const FactoryToken& token) {
    return create_graphic<UI_KivFlyoutSubViewAdapter>(name, parameters, parent, token,
                                                      procedure::no_binding());
}

} // namespace qirmirtkiv
