/*
 * Creates the edit and display views through one template, create_edit, whose arguments pick the
 * adapter class and the form of binding; the public creators only choose these two. Inside the
 * template an adapter goes first to the view holder, then into the layout, then to its cells, and
 * is finally described by a node for the definitions that follow. The order matters: the binding
 * works on an adapter that already has an owner, and the node needs the position the layout step
 * returned.
 */
#include "factory/creators/EditCreators.hpp"

#include <memory>

#include "adapters/ParameterKeys.hpp"
#include "adapters/standard/UI_KivDisplayNumberAdapter.hpp"
#include "adapters/standard/UI_KivHotTextAdapter.hpp"
#include "adapters/standard/UI_KivHotTextNumberAdapter.hpp"
#include "adapters/standard/UI_KivTextEditAdapter.hpp"
#include "adapters/standard/UI_KivUnitNumericEditAdapter.hpp"
#include "factory/ParameterBinding.hpp"
#include "factory/ViewBinding.hpp"
#include "factory/WidgetFactory.hpp"
#include "hosting/UI_KivViewHolder.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

// The standard procedure for a leaf view of the plain kind; ViewOnly binds the view on "bind"
// alone, otherwise view and controller through the three bind keys.
template <typename Adapter, bool ViewOnly = false>
WidgetNode create_edit(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                       const FactoryToken& token) {
    auto owned = std::make_unique<Adapter>(name, parameters, parent, token);
    // Kept because `owned` is empty after the release below, while the later steps still need the
    // adapter; once InsertAdapter has taken it, this pointer owns nothing.
    Adapter* adapter = owned.get();
    token.holder->InsertAdapter(owned.release());
    // Computed from the adapter as well as from the kind, so the adapter must exist first. The
    // same defaults serve twice: they place the layout item and, through `create`, go into the
    // node.
    const tolvu::layout_attributes_t defaults = KindDefaults(widget_kind_t::plain, *adapter);
    const tolvu::kiv_t::iterator position =
        HookUpAdapter(token, defaults, false, parameters, adapter, parent);
    // `if constexpr` leaves the other branch uninstantiated, so a ViewOnly adapter need not offer
    // what binding a controller demands. An error raised here leaves with the adapter and its
    // layout item already registered.
    if constexpr (ViewOnly)
        bind_view_by_parameter(*adapter, parameters, token, keys::bind);
    else
        bind_view_and_controller(*adapter, parameters, token);
    return MakeWidgetNode(token.holder->GetAssemblage(), position, adapter->GetIdentifier(), parent,
                          ReadReverse(parameters), defaults.create, keyboard_t::iterator());
}

} // namespace

// Passes true for ViewOnly, so a display number with "bind_view" but no "bind" is attached to no
// cell.
WidgetNode CreateDisplayNumberWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                     const FactoryToken& token) {
    return create_edit<UI_KivDisplayNumberAdapter, true>(name, parameters, parent, token);
}

WidgetNode CreateTextEditWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                const FactoryToken& token) {
    return create_edit<UI_KivTextEditAdapter>(name, parameters, parent, token);
}

WidgetNode CreateHotTextWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                               const FactoryToken& token) {
    return create_edit<UI_KivHotTextAdapter>(name, parameters, parent, token);
}

WidgetNode CreateHotTextNumberWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                     const FactoryToken& token) {
    return create_edit<UI_KivHotTextNumberAdapter>(name, parameters, parent, token);
}

WidgetNode CreateUnitNumericEditWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                       const FactoryToken& token) {
    return create_edit<UI_KivUnitNumericEditAdapter>(name, parameters, parent, token);
}

} // namespace qirmirtkiv
