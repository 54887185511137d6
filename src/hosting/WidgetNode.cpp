/*
 * Builds the nodes that link nested views and registers key handlers, leaving the clean-up of both
 * to the view's assemblage. Nodes point up to heap copies of their parents, and the search for an
 * enclosing handler walks that chain.
 */
#include "hosting/WidgetNode.hpp"

namespace qirmirtkiv {

WidgetNode MakeWidgetNode(assemblage_t& assemblage, tolvu::kiv_t::iterator layoutPosition,
                          const qircore::UString& identifier, const WidgetNode& parent, bool reverse,
                          bool create, keyboard_t::iterator keyHandlerPosition) {
    auto* copy = new WidgetNode(parent);
    try {
        // Until the clean-up is stored nothing else owns the copy, so a failed push must delete it
        // here.
        assemblage.push_back([copy] { delete copy; });
    } catch (...) {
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

keyboard_t::iterator RegisterKeyHandler(assemblage_t& assemblage, const WidgetNode& parent,
                                        const keyboard_t::handler_t& handler) {
    return RegisterKeyHandler(assemblage, parent.key_handler_position, handler);
}

keyboard_t::iterator RegisterKeyHandler(assemblage_t& assemblage, keyboard_t::iterator parentPosition,
                                        const keyboard_t::handler_t& handler) {
    keyboard_t& registry = keyboard_t::get();
    keyboard_t::iterator position = registry.insert(parentPosition, handler);
    assemblage.push_back([&registry, position] { registry.erase(position); });
    return position;
}

keyboard_t::iterator EnclosingKeyHandlerPosition(const WidgetNode& node) {
    // For a row without a handler inside a dialog that has one, the row's null position is passed
    // over and the dialog's is returned.
    for (const WidgetNode* n = &node; n; n = n->parent)
        if (n->key_handler_position.has_node()) return n->key_handler_position;
    return keyboard_t::iterator();
}

} // namespace qirmirtkiv
