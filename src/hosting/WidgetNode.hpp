#pragma once

// WidgetNode: what a widget creator returns and what the views nested in it receive as their parent,
// with the making of one and the registration of a view's key handler, which every view that takes
// keys does the same way. The widget factory's function type and the library's own factory are
// named here too, so that the view manager can hold the factory that the layer above it provides.

#include <boost/function.hpp>

#include "hosting/assemblage.hpp"
#include "hosting/keyboard.hpp"
#include "layout/kiv.hpp"
#include "qircore/UString.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

struct FactoryToken;

/// A plain record, copied field by field. An empty node has both positions null (the top level of
/// their forests), both flags false, an empty identifier and a null parent.
struct QMK_EXPORT WidgetNode {
    /// The key handler this view registered; null when it registered none.
    keyboard_t::iterator key_handler_position;
    /// This view's layout item; the items of nested views are inserted under it.
    tolvu::kiv_t::iterator layout_position;
    /// The view's "reverse" parameter: each child is placed in front of the earlier ones.
    bool reverse = false;
    /// This view's control receives the controls of nested views (false for row, column, overlay
    /// and the guide consumer, whose children go to the nearest ancestor that creates).
    bool create = false;
    /// The control identifier of the view's adapter in the view holder; empty for layout-only views.
    qircore::UString identifier;
    /// A heap copy of the node given to the creator as parent, owned by the view's assemblage; null
    /// in an empty node.
    WidgetNode* parent = nullptr;
};

/// The node a creator returns; the heap copy of `parent` is deleted with the view's clean-ups.
QMK_EXPORT WidgetNode MakeWidgetNode(assemblage_t& assemblage, tolvu::kiv_t::iterator layoutPosition,
                                     const qircore::UString& identifier, const WidgetNode& parent,
                                     bool reverse, bool create, keyboard_t::iterator keyHandlerPosition);

/// Registers `handler` in the key-handler registry under the parent's handler; its deletion and its
/// erasure go into the view's clean-ups. Returns its position.
QMK_EXPORT keyboard_t::iterator RegisterKeyHandler(assemblage_t& assemblage, const WidgetNode& parent,
                                                   const keyboard_t::handler_t& handler);
/// The same under the handler at `parentPosition` (the top level for the null position).
QMK_EXPORT keyboard_t::iterator RegisterKeyHandler(assemblage_t& assemblage,
                                                   keyboard_t::iterator parentPosition,
                                                   const keyboard_t::handler_t& handler);

/// The key-handler position of the nearest node of the parent chain (`node` first) that registered a
/// key handler; the null position when none did. Views that register none (rows, columns, groups)
/// thus leave the handlers of the widgets inside them under the dialog's handler.
QMK_EXPORT keyboard_t::iterator EnclosingKeyHandlerPosition(const WidgetNode& node);

/// The widget factory: (view name, parameters, parent node, token) to the new view's node.
using widget_factory_t = boost::function<WidgetNode(tolvu::name_t, const tolvu::dictionary_t&,
                                                    const WidgetNode&, const FactoryToken&)>;

/// The library's own widget factory, the one a new view manager starts with: a client adapter of
/// the token's client adapter factory when it makes one, else the creator of the view name in the
/// table of view names, else an empty node. It is a link-time seam: hosting names it, the creators
/// define it (factory/creators/ViewNameTable.cpp), and whatever links the library gets the table.
/// A test that wants another factory gives the manager its own (UI_KivManager::SetDefaultWidgetFactory).
QMK_EXPORT WidgetNode DefaultWidgetFactory(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                           const WidgetNode& parent, const FactoryToken& token);

} // namespace qirmirtkiv
