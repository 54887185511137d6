#pragma once

// The standard procedure of a creator, as templates that creators of every file share: construct
// the adapter, hand it to the view holder, build its kind's defaults, hook it into the layout, bind
// it, and return its node. A creator with extra steps calls `create` with its own maker and binding,
// or does its extra step after it.

#include <memory>

#include "factory/ParameterBinding.hpp"
#include "factory/ViewBinding.hpp"
#include "factory/WidgetFactory.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace qirmirtkiv::procedure {

/// Binds nothing.
struct no_binding {
    template <typename Adapter>
    void operator()(Adapter&, const tolvu::dictionary_t&, const FactoryToken&) const {}
};

/// The standard binding: "bind", "bind_view" and "bind_controller".
struct standard_binding {
    template <typename Adapter>
    void operator()(Adapter& adapter, const tolvu::dictionary_t& parameters,
                    const FactoryToken& token) const {
        bind_view_and_controller(adapter, parameters, token);
    }
};

/// Binds only a view, to the cell named by the parameter under `key`, when it holds a name.
struct view_binding {
    const char* key;
    template <typename Adapter>
    void operator()(Adapter& adapter, const tolvu::dictionary_t& parameters,
                    const FactoryToken& token) const {
        bind_view_by_parameter(adapter, parameters, token, tolvu::name_t(key));
    }
};

/// What a creator made: the adapter (owned by the view holder), its layout position and its node.
template <typename Adapter> struct created_t {
    Adapter* adapter;
    tolvu::kiv_t::iterator position;
    WidgetNode node;
};

/// The procedure with the adapter made by `make` (a std::unique_ptr<Adapter>), the defaults of
/// `kind`, the container flag and `bind`. Without `keepIdentifier` the node carries an empty
/// identifier, so the views inside it add their controls to an enclosing view's control. Without
/// `readReverse` the node's reverse flag is false whatever "reverse" says.
template <typename Adapter, bool TwoPass = false, typename Make, typename Bind>
created_t<Adapter> create_with(const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                               const FactoryToken& token, widget_kind_t kind, bool container, Make make,
                               Bind bind, bool keepIdentifier = true, bool readReverse = true) {
    std::unique_ptr<Adapter> owned = make();
    Adapter* adapter = owned.get();
    token.holder->InsertAdapter(owned.release());
    const tolvu::layout_attributes_t defaults = KindDefaults(kind, *adapter);
    const tolvu::kiv_t::iterator position =
        HookUpAdapter<Adapter, TwoPass>(token, defaults, container, parameters, adapter, parent);
    bind(*adapter, parameters, token);
    return {adapter, position,
            MakeWidgetNode(token.holder->GetAssemblage(), position,
                           keepIdentifier ? adapter->GetIdentifier() : qircore::UString(), parent,
                           readReverse && ReadReverse(parameters), defaults.create, keyboard_t::iterator())};
}

/// create_with, returning the node alone.
template <typename Adapter, bool TwoPass = false, typename Make, typename Bind>
WidgetNode create(const tolvu::dictionary_t& parameters, const WidgetNode& parent, const FactoryToken& token,
                  widget_kind_t kind, bool container, Make make, Bind bind, bool keepIdentifier = true,
                  bool readReverse = true) {
    return create_with<Adapter, TwoPass>(parameters, parent, token, kind, container, make, bind,
                                         keepIdentifier, readReverse)
        .node;
}

/// The adapter constructed from (name, parameters, parent, token), bound by the standard binding
/// when `Bound`.
template <typename Adapter, bool Bound>
WidgetNode create_standard(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                           const WidgetNode& parent, const FactoryToken& token, widget_kind_t kind,
                           bool container) {
    auto make = [&] { return std::make_unique<Adapter>(name, parameters, parent, token); };
    if constexpr (Bound)
        return create<Adapter>(parameters, parent, token, kind, container, make, standard_binding());
    else
        return create<Adapter>(parameters, parent, token, kind, container, make, no_binding());
}

/// A leaf with the plain defaults.
template <typename Adapter, bool TwoPass = false, typename Bind>
WidgetNode create_leaf(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                       const FactoryToken& token, Bind bind, bool readReverse = true) {
    return create<Adapter, TwoPass>(
        parameters, parent, token, widget_kind_t::plain, false,
        [&] { return std::make_unique<Adapter>(name, parameters, parent, token); }, bind, true, readReverse);
}

/// A layout-only container (row, column, overlay): an adapter of (parameters, token), no binding, an
/// empty identifier.
template <typename Adapter>
WidgetNode create_layout_container(const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token, widget_kind_t kind) {
    return create<Adapter>(
        parameters, parent, token, kind, true, [&] { return std::make_unique<Adapter>(parameters, token); },
        no_binding(), false);
}

} // namespace qirmirtkiv::procedure
