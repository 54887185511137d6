/*
 * Holds key handlers in one forest and offers a key to a single top-level subtree, stopping at the
 * first handler that returns true. Toolkit flags are turned into a modifier set beforehand, and
 * dispatch hands that set on unchanged.
 */
#include "hosting/keyboard.hpp"

#include <cstdint>

namespace qirmirtkiv {

// Flags 0x05, for example, set 48 and 128, giving 176.
tolvu::modifiers_t modifiers_from_flags(unsigned char flags) noexcept {
    std::uint32_t m = 0;
    if (flags & 0x01) m |= 48;
    if (flags & 0x02) m |= 3;
    if (flags & 0x04) m |= 128;
    if (flags & 0x08) m |= 64;
    if (flags & 0x10) m |= 12;
    return static_cast<tolvu::modifiers_t>(m);
}

keyboard_t& keyboard_t::get() {
    static keyboard_t registry;
    return registry;
}

keyboard_t::iterator keyboard_t::insert(const iterator& parent, const handler_t& handler) {
    return forest_m.insert_child(parent, handler);
}

void keyboard_t::erase(const iterator& position) {
    forest_m.erase(position);
}

bool keyboard_t::dispatch(long key, bool down, tolvu::modifiers_t modifiers,
                          const tolvu::any_regular_t& target) {
    for (auto child = forest_m.child_begin(forest_m.root()); child != forest_m.child_end(forest_m.root());
         ++child) {
        iterator top = child.base();
        if (!(top->underlying_handler() == target)) continue;
        // Post-order: the trailing edges of the subtree, from the top handler's leading edge to its
        // trailing edge.
        const iterator last = tolvu::trailing_of(top);
        for (iterator p = tolvu::leading_of(top);; ++p) {
            // The walk meets each handler twice, at its leading and trailing edge; skipping the
            // leading one offers the key once, after the children.
            if (p.edge() != tolvu::forest_edge::trailing) continue;
            if (p->handle_key(key, down, modifiers)) return true;
            // Tested after the offer, so the top handler gets its turn before the walk ends.
            if (p == last) break;
        }
        // The first match settles the search: a later top-level handler equal to the target is not
        // tried.
        return false;
    }
    return false;
}

} // namespace qirmirtkiv
