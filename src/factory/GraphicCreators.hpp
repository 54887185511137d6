#pragma once

// The creators of the graphic views (adapters/graphic/UI_KivGraphicAdapter.hpp tells how an adapter
// joins them). Every graphic view is made by one procedure, graphic::create: the adapter from (view
// name, parameters, parent, token), owned by the view holder; the plain defaults; a leaf of the
// layout; the binding of its view name; the node with the adapter's identifier, the defaults'
// create flag (true) and no key handler. What differs per view name:
//
//     view name                          binding                                  "reverse"
//     histogram, ref_point, tool_stack,  "bind", "bind_view", "bind_controller":  read
//     curveplot, mode_switcher           standard_binding
//     flyout_menu, flyout_subview        none: no_binding                         read
//     preview                            "bind_view", then "bind_controller":     false
//                                        view_then_controller_binding
//
// The adapters bind their own keys themselves.

#include "factory/ControllerBinding.hpp"
#include "factory/CreatorProcedure.hpp"
#include "factory/ParameterBinding.hpp"
#include "factory/ViewBinding.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

namespace graphic {

using procedure::no_binding;
using procedure::standard_binding;

/// The binding of a view with a view cell and a controller cell of its own, and no common "bind":
/// "bind_view" (a name: the view, on its binding sheet), then "bind_controller" (a name: enable,
/// then the setter with the "touch" cells, on its binding sheet).
struct view_then_controller_binding {
    template <typename Adapter>
    void operator()(Adapter& adapter, const tolvu::dictionary_t& parameters,
                    const FactoryToken& token) const {
        bind_view_by_parameter(adapter, parameters, token, binding_keys::bind_view);
        tolvu::name_t cell;
        tolvu::get_value(parameters, binding_keys::bind_controller, cell);
        if (!cell.empty())
            bind_cell_enable_and_controller(adapter, cell, binding_sheet(token, cell), token, parameters);
    }
};

/// The procedure of every graphic view with `bind`; without `readReverse` the node's reverse flag is
/// false whatever "reverse" says.
template <typename Adapter, typename Bind>
WidgetNode create(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                  const FactoryToken& token, Bind bind, bool readReverse = true) {
    return procedure::create_leaf<Adapter>(name, parameters, parent, token, bind, readReverse);
}

} // namespace graphic

/// "histogram".
WidgetNode CreateHistogramWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                 const FactoryToken&);
/// "ref_point".
WidgetNode CreateReferencePointWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                      const FactoryToken&);
/// "tool_stack".
WidgetNode CreateToolStackWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                 const FactoryToken&);
/// "flyout_menu": binds no cell.
WidgetNode CreateFlyoutMenuWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                  const FactoryToken&);
/// "curveplot".
WidgetNode CreateCurvePlotWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                 const FactoryToken&);
/// "mode_switcher".
WidgetNode CreateModeSwitcherWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                    const FactoryToken&);
/// "preview": a view on "bind_view", then a controller on "bind_controller"; "reverse" is not read.
WidgetNode CreatePreviewWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                               const FactoryToken&);
/// "flyout_subview": binds no cell.
WidgetNode CreateFlyoutSubViewWidget(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                     const FactoryToken&);

} // namespace qirmirtkiv
