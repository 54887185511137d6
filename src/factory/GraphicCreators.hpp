#pragma once

// The creators of the graphic views (adapters/graphic/UI_KivGraphicAdapter.hpp tells how an adapter
// joins them). Every graphic view is made by one procedure, graphic::create: the adapter from (view
// name, parameters, parent, token), owned by the view holder; the plain defaults; a leaf of the
// layout; the binding of its view name; the node with the adapter's identifier, the defaults'
// create flag (true) and no key handler. What differs per view name is given by its row of the
// table of view names (factory/table/ViewNameTable.cpp), as graphic::creator<adapter, binding,
// "reverse" read>:
//
//     view name                          binding                                  "reverse"
//     histogram, ref_point, tool_stack,  "bind", "bind_view", "bind_controller":  read
//     curveplot, mode_switcher           standard_binding (the default)
//     flyout_menu, flyout_subview        none: no_binding                         read
//     preview                            "bind_view", then "bind_controller":     false
//                                        view_then_controller_binding
//     file_picker                        standard_binding                         read
//     brush_shape                        "bind_angle", "bind_view",               false
//                                        "bind_controller": angle_binding
//     brush_shape_preview                a view on "angle": angle_view_binding    read
//     swatch_pair                        no_binding                               read
//     multicolumn_tree, list_box,        standard_binding                         false
//     list_control, sft_tree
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

namespace creator_keys {
inline constexpr tolvu::name_t bind_angle{"bind_angle", tolvu::static_name};
inline constexpr tolvu::name_t angle{"angle", tolvu::static_name};
} // namespace creator_keys

/// The standard binding with "bind_angle" in the place of "bind": a brush shape's angle.
struct angle_binding {
    template <typename Adapter>
    void operator()(Adapter& adapter, const tolvu::dictionary_t& parameters,
                    const FactoryToken& token) const {
        bind_view_and_controller(adapter, parameters, token, creator_keys::bind_angle,
                                 binding_keys::bind_view, binding_keys::bind_controller);
    }
};

/// A view alone, on the cell named by "angle" (on its binding sheet): a brush preview's angle.
struct angle_view_binding {
    template <typename Adapter>
    void operator()(Adapter& adapter, const tolvu::dictionary_t& parameters,
                    const FactoryToken& token) const {
        bind_view_by_parameter(adapter, parameters, token, creator_keys::angle);
    }
};

/// The procedure of every graphic view with `bind`; with `reverse_rule::never` the node's reverse
/// flag is false whatever "reverse" says.
template <typename Adapter, typename Bind>
WidgetNode create(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                  const FactoryToken& token, Bind bind,
                  procedure::reverse_rule reverse = procedure::reverse_rule::read) {
    return procedure::create_leaf<Adapter>(name, parameters, parent, token, bind, reverse);
}

/// The creator of a graphic view, as its row of the table of view names names it: the procedure
/// with the binding `Bind` and the "reverse" rule `Reverse`.
template <typename Adapter, typename Bind = standard_binding,
          procedure::reverse_rule Reverse = procedure::reverse_rule::read>
WidgetNode creator(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                   const FactoryToken& token) {
    return create<Adapter>(name, parameters, parent, token, Bind(), Reverse);
}

} // namespace graphic

} // namespace qirmirtkiv
