/*
 * Computes the layout attributes a widget starts with and supplies the steps that creators use to
 * register key handlers and build nodes. KindDefaults sets fixed values per kind and lets
 * ApplyLayoutThemeSpacing replace some of them from the theme; HookUpAdapter then applies the
 * widget's parameters on top. Nodes link to heap copies of their parents, which gives later
 * widgets a chain to search for an enclosing key handler. Those copies and the handler
 * registrations are undone through the view's assemblage. WrapClientWidgetAdapter runs the whole
 * sequence for an adapter that already exists.
 */
#include "factory/WidgetFactory.hpp"

#include <boost/any.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "adapters/UI_QIRClientWidgetKivAdapter.hpp"
#include "hosting/HostingConstants.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/UI_LayoutTheme.hpp"
#include "hosting/UI_QIRKivRoot.hpp"
#include "qirui/ResourceManager.hpp"
#include "qirui/UI_NodeManager.hpp"

namespace qirmirtkiv {

using tolvu::layout_attributes_alignment_t;
using tolvu::layout_attributes_placement_t;
using tolvu::layout_attributes_t;
using tolvu::name_t;

namespace {

// Answers false when the node manager, its settings or the value is absent, so kinds that create
// no control then stay unthemed. A stored value that is not a bool makes any_cast throw.
bool apply_to_non_creating() {
    qirui::ui::UI_NodeManager* manager = qirui::ui::UI_NodeManager::Get(true);
    if (!manager) return false;
    qirui::ui::CustomSettingsManager* settings = manager->GetCustomSettingsManager();
    boost::any value;
    if (!settings || !settings->GetValue(ApplyMarginAndSpacingSetting(), value)) return false;
    return boost::any_cast<bool>(value);
}

// Writes index 1 and grows the list to two entries first if it is shorter; an entry at index 0
// keeps its value.
void set_spacing(layout_attributes_t& attributes, std::int32_t spacing) {
    if (attributes.spacing.size() < 2) attributes.spacing.resize(2);
    attributes.spacing[1] = spacing;
}

} // namespace

void ApplyLayoutThemeSpacing(const UI_KivNodeAdapterBase& adapter, const name_t& kind,
                             layout_attributes_t& attributes) {
    // Depends on create being set already, which is why KindDefaults clears it before its theme
    // call.
    if (!attributes.create && !apply_to_non_creating()) return;
    const name_t& theme = adapter.GetLayoutTheme();
    const name_t& spacing_override = adapter.GetSpacingOverride();
    const UI_LayoutTheme& layout_theme = adapter.GetViewHolder().GetLayoutThemeTable();
    if (!theme.empty()) {
        const ThemeEntry& entry = layout_theme.GetThemeEntry(theme, kind);
        set_spacing(attributes, entry.spacing);
        if (attributes.create) {
            attributes.vertical.margin.first = entry.margin_top;
            attributes.horizontal.margin.first = entry.margin_left;
            attributes.vertical.margin.second = entry.margin_bottom;
            attributes.horizontal.margin.second = entry.margin_right;
        }
    }
    // Comes after the theme so that the override wins: a theme spacing of 8 with an override of 4
    // ends at 4. It touches no margins, and it applies even when the theme name is empty.
    if (!spacing_override.empty())
        set_spacing(attributes, layout_theme.GetSpacingOverride(spacing_override, theme).spacing);
}

// The order inside each case matters. Values set before the theme call are fallbacks the theme may
// replace; values set after it are final. A dialog starts with margin 10 and spacing 20, so a
// theme entry with spacing 12 leaves 12, while an adapter without theme or override keeps 20.
layout_attributes_t KindDefaults(widget_kind_t kind, const UI_KivNodeAdapterBase& adapter,
                                 const name_t& kindName) {
    layout_attributes_t a;
    // Both masks clear: the item's guides take part in the alignment with its siblings (the pages of a
    // tab group thus line their rows up).
    auto guides_shared = [&] { a.horizontal.guide_mask = a.vertical.guide_mask = false; };
    auto theme = [&](const char* name) { ApplyLayoutThemeSpacing(adapter, name_t(name), a); };
    switch (kind) {
    case widget_kind_t::plain:
        break;
    case widget_kind_t::client_widget:
        a.placement = layout_attributes_placement_t::place_column;
        a.set_margin(1);
        guides_shared();
        // Client widgets have no fixed theme key; the element name passed as kindName selects the
        // entry.
        ApplyLayoutThemeSpacing(adapter, kindName, a);
        break;
    case widget_kind_t::buttongroup:
        a.placement = layout_attributes_placement_t::place_row;
        guides_shared();
        theme("buttongroup");
        // Set after the theme call, so the margins are 0 whatever the theme holds, while its
        // spacing stays. The radio group does the same.
        a.set_margin(0);
        break;
    case widget_kind_t::button_view:
        a.placement = layout_attributes_placement_t::place_row;
        a.set_margin(2);
        guides_shared();
        theme("button_view");
        break;
    case widget_kind_t::column:
        a.placement = layout_attributes_placement_t::place_column;
        a.vertical.guide_mask = true;
        a.create = false;
        theme("column");
        break;
    case widget_kind_t::dialog:
        a.placement = layout_attributes_placement_t::place_row;
        a.set_margin(10);
        set_spacing(a, 20);
        guides_shared();
        theme("dialog");
        break;
    // Has no theme call, so neither the theme nor a spacing override affects it.
    case widget_kind_t::separator:
        a.horizontal.alignment = layout_attributes_alignment_t::align_fill;
        break;
    case widget_kind_t::group:
        a.placement = layout_attributes_placement_t::place_column;
        a.set_margin(10);
        guides_shared();
        theme("group");
        break;
    case widget_kind_t::guide_consumer:
        a.create = false;
        theme("guide_consumer");
        break;
    case widget_kind_t::overlay:
        a.placement = layout_attributes_placement_t::place_overlay;
        a.vertical.guide_mask = false;
        a.create = false;
        theme("overlay");
        break;
    case widget_kind_t::radiogroup:
        a.placement = layout_attributes_placement_t::place_column;
        guides_shared();
        theme("radiogroup");
        a.set_margin(0);
        break;
    case widget_kind_t::row:
        a.placement = layout_attributes_placement_t::place_row;
        a.vertical.guide_mask = false;
        a.create = false;
        theme("row");
        break;
    case widget_kind_t::subview:
        a.set_margin(5);
        set_spacing(a, 10);
        a.placement = layout_attributes_placement_t::place_column;
        theme("subview");
        break;
    case widget_kind_t::tab_group:
        a.placement = layout_attributes_placement_t::place_overlay;
        a.set_margin(10);
        set_spacing(a, 0);
        guides_shared();
        theme("tab_group");
        break;
    case widget_kind_t::panel:
        a.placement = layout_attributes_placement_t::place_column;
        a.horizontal.alignment = a.vertical.alignment = layout_attributes_alignment_t::align_fill;
        a.set_margin(2);
        guides_shared();
        theme("panel");
        break;
    }
    return a;
}

// The parent is copied to the heap because callers pass it by reference and the new node must
// still reach it later. The copy lives until the assemblage's clean-up deletes it, so a node's
// parent pointer must not be followed after that.
WidgetNode MakeWidgetNode(assemblage_t& assemblage, tolvu::kiv_t::iterator layoutPosition,
                          const qircore::UString& identifier, const WidgetNode& parent, bool reverse,
                          bool create, keyboard_t::iterator keyHandlerPosition) {
    auto* copy = new WidgetNode(parent);
    try {
        assemblage.push_back([copy] { delete copy; });
    } catch (...) {
        // The clean-up was not registered, so nothing else would free the copy.
        delete copy;
        throw;
    }
    WidgetNode node;
    node.key_handler_position = keyHandlerPosition;
    node.layout_position = layoutPosition;
    node.reverse = reverse;
    node.create = create;
    node.identifier = identifier;
    node.parent = copy;
    return node;
}

// The result does not affect the widget's own placement: it is stored in the node, and
// HookUpAdapter reads it from there when children are inserted.
bool ReadReverse(const tolvu::dictionary_t& parameters) {
    bool reverse = false;
    if (auto found = parameters.find(name_t("reverse")); found != parameters.end())
        found->second.cast(reverse);
    return reverse;
}

// Uses the parent's own position and does not search further up. A caller that wants the nearest
// handler among the ancestors passes EnclosingKeyHandlerPosition to the other overload, as
// WrapClientWidgetAdapter does.
keyboard_t::iterator RegisterKeyHandler(assemblage_t& assemblage, const WidgetNode& parent,
                                        const keyboard_t::handler_t& handler) {
    return RegisterKeyHandler(assemblage, parent.key_handler_position, handler);
}

keyboard_t::iterator RegisterKeyHandler(assemblage_t& assemblage, keyboard_t::iterator parentPosition,
                                        const keyboard_t::handler_t& handler) {
    keyboard_t& registry = keyboard_t::get();
    keyboard_t::iterator position = registry.insert(parentPosition, handler);
    // Ties the registration to the view: handlers made with boost::ref refer to the adapter
    // without keeping it alive, so the entry has to leave the registry with the view's clean-ups.
    assemblage.push_back([&registry, position] { registry.erase(position); });
    return position;
}

WidgetNode WrapClientWidgetAdapter(UI_QIRClientWidgetKivAdapter* adapter, name_t name,
                                   const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    UI_KivViewHolder& holder = *token.holder;
    // An identifier the holder already knows keeps its control; the adapter's container is added
    // only when there is none.
    if (!holder.GetControl(adapter->GetIdentifier()))
        holder.InsertControl(adapter->GetIdentifier(), adapter->GetContainer());
    adapter->SetElementName(name);
    if (!holder.GetQIRKivRoot()) {
        // A client adapter without a root leaves the view rootless (and its layout theme as it is).
        if (UI_QIRKivRoot* root = adapter->GetQIRKivRoot()) holder.SetQIRKivRoot(root);
    }
    holder.InsertAdapter(adapter);
    // Follows the root and element name steps, since the defaults read the theme table from the
    // holder.
    const layout_attributes_t defaults = KindDefaults(widget_kind_t::client_widget, *adapter, name);
    const tolvu::kiv_t::iterator position =
        HookUpAdapter(token, defaults, adapter->GetIsContainer(), parameters, adapter, parent);
    const keyboard_t::iterator handler =
        RegisterKeyHandler(holder.GetAssemblage(), EnclosingKeyHandlerPosition(parent),
                           keyboard_t::handler_t(boost::ref(*adapter)));
    return MakeWidgetNode(holder.GetAssemblage(), position, adapter->GetIdentifier(), parent,
                          ReadReverse(parameters), defaults.create, handler);
}

// Starts at the node itself and walks up the parent copies, so the nearest handler wins. With none
// on the way it returns an empty position, the same as a default WidgetNode carries.
keyboard_t::iterator EnclosingKeyHandlerPosition(const WidgetNode& node) {
    for (const WidgetNode* n = &node; n; n = n->parent)
        if (n->key_handler_position.has_node()) return n->key_handler_position;
    return keyboard_t::iterator();
}

} // namespace qirmirtkiv
