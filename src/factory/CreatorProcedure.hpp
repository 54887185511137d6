#pragma once

// The procedure every creator follows, and the recipe that says how one view takes it. The
// procedure: make the adapter, hand it to the view holder, build its kind's defaults (adjusted by
// the recipe), hook it into the layout under its parent, bind it to its cells, register its key
// handler, and return its node. A row of the table of view names is a recipe and an adapter type
// (factory/creators/ViewNameTable.cpp); a creator with an extra step calls `create_with` and does
// only that step.

#include <concepts>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include <boost/function.hpp>
#include <boost/ref.hpp>

#include "adapters/ParameterKeys.hpp"
#include "factory/ControllerBinding.hpp"
#include "factory/ParameterBinding.hpp"
#include "factory/ViewBinding.hpp"
#include "factory/WidgetFactory.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/WidgetNode.hpp"
#include "hosting/keyboard.hpp"
#include "layout/kiv.hpp"
#include "qircore/UString.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/modifiers.hpp"
#include "values/name.hpp"

namespace qirmirtkiv::procedure {

/// Binds nothing.
struct no_binding {
    template <typename Adapter>
    void operator()(Adapter&, const tolvu::dictionary_t&, const FactoryToken&) const {}
};

/// The standard binding: "bind", "bind_view" and "bind_controller" (ParameterBinding.hpp).
struct standard_binding {
    template <typename Adapter>
    void operator()(Adapter& adapter, const tolvu::dictionary_t& parameters,
                    const FactoryToken& token) const {
        bind_view_and_controller(adapter, parameters, token);
    }
};

/// Binds only a view, to the cell named by the parameter under `key`, when it holds a name.
struct view_binding {
    tolvu::name_t key;
    template <typename Adapter>
    void operator()(Adapter& adapter, const tolvu::dictionary_t& parameters,
                    const FactoryToken& token) const {
        bind_view_by_parameter(adapter, parameters, token, key);
    }
};

/// With "bind_view" present, a view of the cell it names (a literal there binds nothing); otherwise
/// the standard binding.
struct view_or_standard_binding {
    template <typename Adapter>
    void operator()(Adapter& adapter, const tolvu::dictionary_t& parameters,
                    const FactoryToken& token) const {
        if (parameters.count(keys::bind_view))
            view_binding{keys::bind_view}(adapter, parameters, token);
        else
            standard_binding()(adapter, parameters, token);
    }
};

/// The binding of a view with a view cell and a controller cell of its own, and no common "bind":
/// "bind_view" (a name: the view, on its binding sheet), then "bind_controller" (a name: enable,
/// then the setter with the "touch" cells, on its binding sheet).
struct view_then_controller_binding {
    template <typename Adapter>
    void operator()(Adapter& adapter, const tolvu::dictionary_t& parameters,
                    const FactoryToken& token) const {
        bind_view_by_parameter(adapter, parameters, token, keys::bind_view);
        const tolvu::name_t cell = tolvu::get_value_or(parameters, keys::bind_controller, tolvu::name_t());
        if (!cell.empty())
            bind_cell_enable_and_controller(adapter, cell, binding_sheet(token, cell), token, parameters);
    }
};

/// An adapter the key-handler registry can hold: it takes keys (handle_key) and names what receives
/// them (underlying_handler).
template <typename Adapter>
concept takes_keys = requires(Adapter& adapter, long key, bool pressed, tolvu::modifiers_t modifiers) {
    { adapter.handle_key(key, pressed, modifiers) } -> std::convertible_to<bool>;
    adapter.underlying_handler();
};

/// Where a view's key handler goes in the view's key-handler registry; the registry holds the adapter
/// itself, which must take keys.
enum class key_handler_t {
    none,      ///< the view takes no keys: its node carries the null position
    enclosing, ///< under the nearest enclosing view that registered one (the dialog's, through rows and
               ///< columns)
    top_level, ///< at the top of the registry, whatever the parent holds
};

/// How one view takes the procedure. Every field has the value most views take, so a row names only
/// where its view differs.
template <typename Adapter> struct recipe_t {
    using make_t = std::unique_ptr<Adapter> (*)(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                                const FactoryToken&);
    using defaults_t = void (*)(tolvu::layout_attributes_t&, const tolvu::dictionary_t&);
    using bind_t = boost::function<void(Adapter&, const tolvu::dictionary_t&, const FactoryToken&)>;

    /// The kind whose defaults the view's layout item starts from (KindDefaults).
    widget_kind_t kind = widget_kind_t::plain;
    /// The views nested in this one are its layout children.
    bool container = false;
    /// Makes the adapter; null: Adapter(view name, parameters, parent, token), which an abstract
    /// Adapter, or one constructed otherwise, has not.
    make_t make = nullptr;
    /// Adjusts the kind's defaults from the parameters, before the view's layout parameters apply.
    defaults_t defaults = nullptr;
    /// Binds the adapter to its cells once it is a layout item; empty: binds nothing.
    bind_t bind = standard_binding();
    /// Where the view's key handler goes.
    key_handler_t key_handler = key_handler_t::none;
    /// The node carries the adapter's identifier; without it (layout-only views) the views inside add
    /// their controls to an enclosing view's control.
    bool identifier = true;
    /// The node takes the view's "reverse" parameter; without it the node is never reversed (nothing
    /// is nested in the view, or its own parameters say how it is drawn).
    bool reverse = true;
};

/// An adapter of type Made, held as its base Adapter: a recipe's `make` for a view whose row names the
/// base (`make_as<UI_KivHotTextButtonAdapter>` for a recipe of UI_KivButtonAdapter).
template <typename Made, typename Adapter>
std::unique_ptr<Adapter> make_as(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                 const WidgetNode& parent, const FactoryToken& token) {
    return std::make_unique<Made>(name, parameters, parent, token);
}

/// What a creator made: the adapter (owned by the view holder), its layout item and its node.
template <typename Adapter> struct created_t {
    Adapter* adapter;
    tolvu::kiv_t::iterator position;
    WidgetNode node;
};

/// The procedure over an adapter made already (the view name is the client widget's kind name).
/// Errors of the binding leave after the adapter and its layout item are registered; their clean-ups
/// run with the view.
template <typename Adapter>
created_t<Adapter> adopt(std::unique_ptr<Adapter> owned, const recipe_t<Adapter>& recipe, tolvu::name_t name,
                         const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                         const FactoryToken& token) {
    UI_KivViewHolder& holder = *token.holder;
    Adapter* adapter = owned.get();
    holder.InsertAdapter(owned.release());
    tolvu::layout_attributes_t defaults = KindDefaults(recipe.kind, *adapter, name);
    if (recipe.defaults) recipe.defaults(defaults, parameters);
    const tolvu::kiv_t::iterator position =
        HookUpAdapter(token, defaults, recipe.container, parameters, adapter, parent);
    if (recipe.bind) recipe.bind(*adapter, parameters, token);
    keyboard_t::iterator key_handler;
    if constexpr (takes_keys<Adapter>) {
        if (recipe.key_handler != key_handler_t::none)
            key_handler = RegisterKeyHandler(holder.GetAssemblage(),
                                             recipe.key_handler == key_handler_t::enclosing
                                                 ? EnclosingKeyHandlerPosition(parent)
                                                 : keyboard_t::iterator(),
                                             keyboard_t::handler_t(boost::ref(*adapter)));
    } else if (recipe.key_handler != key_handler_t::none) {
        throw std::logic_error("qirmirtkiv: a key handler for an adapter that takes no keys");
    }
    return {adapter, position,
            MakeWidgetNode(holder.GetAssemblage(), position,
                           recipe.identifier ? adapter->GetIdentifier() : qircore::UString(), parent,
                           recipe.reverse && ReadReverse(parameters), defaults.create, key_handler)};
}

/// The procedure: the recipe's adapter made, then adopted. The adapter's errors leave with nothing
/// registered.
template <typename Adapter>
created_t<Adapter> create_with(const recipe_t<Adapter>& recipe, tolvu::name_t name,
                               const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                               const FactoryToken& token) {
    std::unique_ptr<Adapter> adapter;
    if (recipe.make)
        adapter = recipe.make(name, parameters, parent, token);
    else if constexpr (std::is_constructible_v<Adapter, tolvu::name_t, const tolvu::dictionary_t&,
                                               const WidgetNode&, const FactoryToken&>)
        adapter = std::make_unique<Adapter>(name, parameters, parent, token);
    else
        throw std::logic_error("qirmirtkiv: a recipe without a maker of an adapter made otherwise");
    return adopt(std::move(adapter), recipe, name, parameters, parent, token);
}

/// create_with, returning the node alone.
template <typename Adapter>
WidgetNode create(const recipe_t<Adapter>& recipe, tolvu::name_t name, const tolvu::dictionary_t& parameters,
                  const WidgetNode& parent, const FactoryToken& token) {
    return create_with(recipe, name, parameters, parent, token).node;
}

} // namespace qirmirtkiv::procedure
