#pragma once

// keyboard_t: the process-wide registry of key handlers, a forest that mirrors the nesting of the
// views that registered them. A dialog registers one top-level handler; the widgets inside it that
// take keys register theirs below it. A dialog or host container dispatches an action key to its own
// tree, innermost first, until a handler takes it.

#include "values/any_regular.hpp"
#include "values/export.hpp"
#include "values/forest.hpp"
#include "values/modifiers.hpp"
#include "values/poly_key_handler.hpp"

namespace qirmirtkiv {

/// The modifier set that key handlers receive, from the toolkit's modifier flags: control (1) gives
/// 48, shift (2) 3, command (4) 128, the fourth flag (8) 64 and option (16) 12, ORed; other bits add
/// nothing. The Kiv dialog and the host canvas container translate the keys they dispatch with it.
QMK_EXPORT tolvu::modifiers_t modifiers_from_flags(unsigned char flags) noexcept;

class QMK_EXPORT keyboard_t {
public:
    using handler_t = tolvu::poly<tolvu::key_handler>;
    using forest_t = tolvu::forest<handler_t>;
    /// The position of a handler; the default position stands for the top level.
    using iterator = forest_t::iterator;

    keyboard_t() = default;
    keyboard_t(const keyboard_t&) = delete;
    keyboard_t& operator=(const keyboard_t&) = delete;

    /// The registry of the process: created empty on first use, destroyed at exit with what it holds.
    static keyboard_t& get();

    /// A copy of `handler` as the last child of the handler at `parent` (the last top-level handler
    /// for the default position); returns its position.
    iterator insert(const iterator& parent, const handler_t& handler);
    /// Destroys the handler at `position`; its children take its place among its siblings, in order.
    void erase(const iterator& position);

    /// Finds the first top-level handler whose underlying handler equals `target` (same type and
    /// equal value), then offers the key to its subtree in post-order (children before their parent,
    /// the handler itself last). True when a handler took the key; false when none did or no
    /// top-level handler matched. What a handler throws passes to the caller.
    bool dispatch(long key, bool down, tolvu::modifiers_t modifiers, const tolvu::any_regular_t& target);

    const forest_t& handlers() const noexcept { return forest_m; }

private:
    forest_t forest_m;
};

} // namespace qirmirtkiv
