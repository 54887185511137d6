#pragma once

// The widget factory's layout steps: the default layout attributes of each widget kind and the hook-up
// of an adapter into its view's layout engine. The procedure that every creator follows with them is
// CreatorProcedure.hpp.

#include <boost/function.hpp>

#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/WidgetNode.hpp"
#include "hosting/assemblage.hpp"
#include "hosting/keyboard.hpp"
#include "layout/kiv.hpp"
#include "layout/layout_parameters.hpp"
#include "values/cleanup.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_placeable.hpp"

namespace qirmirtkiv {

class UI_KivNodeAdapterBase;

/// A creator: (view name, parameters, parent node, token) to the new view's node.
using widget_creator_t = widget_factory_t;

/// The widget kinds with defaults of their own; every other kind takes the attributes as constructed.
enum class widget_kind_t {
    plain,
    client_widget,
    buttongroup,
    button_view,
    column,
    dialog,
    separator,
    group,
    guide_consumer,
    overlay,
    radiogroup,
    row,
    subview,
    tab_group,
    panel,
};

/// The theme's spacing (and, for kinds that create a control, margins) of `kind` under the adapter's
/// layout theme, then the adapter's spacing override. Kinds that create no control take nothing unless
/// the toolkit's custom setting asks for it, and then only the spacing.
void ApplyLayoutThemeSpacing(const UI_KivNodeAdapterBase& adapter, const tolvu::name_t& kind,
                             tolvu::layout_attributes_t& attributes);

/// The starting attributes of a kind (for a client widget, under `kindName`, its element name).
tolvu::layout_attributes_t KindDefaults(widget_kind_t kind, const UI_KivNodeAdapterBase& adapter,
                                        const tolvu::name_t& kindName = tolvu::name_t());

/// The "reverse" parameter (false when absent or not a bool).
bool ReadReverse(const tolvu::dictionary_t& parameters);

/// An adapter that measures its height for a width it is given (static and display text) joins the
/// layout as a two-pass placeable.
template <typename Adapter>
concept two_pass_placeable = requires(Adapter& adapter, tolvu::extents_t& extents,
                                      const tolvu::place_data_t& place) {
    adapter.measure_vertical(extents, place);
};

/// Makes `adapter` a layout item of its view: a placeable wrapper (two-pass for a two_pass_placeable)
/// deleted with the view's clean-ups, the defaults with the view's layout parameters applied, inserted
/// under the parent. Returns the item's position.
template <typename Adapter, bool TwoPass = two_pass_placeable<Adapter>>
tolvu::kiv_t::iterator HookUpAdapter(const FactoryToken& token, const tolvu::layout_attributes_t& defaults,
                                     bool container, const tolvu::dictionary_t& parameters, Adapter* adapter,
                                     const WidgetNode& parent) {
    UI_KivViewHolder& holder = *token.holder;
    tolvu::layout_attributes_t attributes = defaults;
    if constexpr (TwoPass) {
        auto* wrapper = new tolvu::poly<tolvu::placeable_twopass>(adapter);
        tolvu::assemblage_cleanup_ptr(holder.GetAssemblage(), wrapper);
        tolvu::read_layout_parameters(attributes, parameters);
        return holder.GetKivEngine().insert_item(parent.layout_position, attributes, container,
                                                 tolvu::poly_placeable_twopass_cast(*wrapper),
                                                 parent.reverse);
    } else {
        auto* wrapper = new tolvu::poly<tolvu::placeable>(adapter);
        tolvu::assemblage_cleanup_ptr(holder.GetAssemblage(), wrapper);
        tolvu::read_layout_parameters(attributes, parameters);
        return holder.GetKivEngine().insert_item(parent.layout_position, attributes, container, *wrapper,
                                                 parent.reverse);
    }
}

} // namespace qirmirtkiv
