// Guide solving: every container gathers the guides of its children (lining them up across, or
// chaining them along its stacking direction) and the length they need; then containers hand the
// aligned guides back down (distribute) and gather again, until no child guide changes or the
// iteration bound (one more than the number of items) is reached.
//
// Each step is a deterministic function of the container's guides and measured length and those of
// its children. A step that changed nothing when it last ran, and whose inputs have not changed
// since, would change nothing again, so it is skipped: the rounds keep their exact outcome while
// their cost follows the containers whose guides still move.

#include "layout/kiv_passes_impl.hpp"

namespace tolvu {
namespace implementation {

namespace {

using guides_t = std::span<std::int32_t>;

constexpr std::uint8_t stale_gather = 1;
constexpr std::uint8_t stale_distribute = 2;
constexpr std::uint8_t stale_both = stale_gather | stale_distribute;

// Raises v[k] to x; true when that changed the value.
bool raise(guides_t v, std::size_t k, std::int64_t x) {
    if (k >= v.size()) return false;
    const std::int32_t y = clamp32(x);
    if (y <= v[k]) return false;
    v[k] = y;
    return true;
}

// Stores x at v[j]; true when that changed the value.
bool store(guides_t v, std::size_t j, std::int64_t x) {
    const std::int32_t y = clamp32(x);
    if (v[j] == y) return false;
    v[j] = y;
    return true;
}

// True when the measured length changed.
bool raise_required(axis_item_t& x, std::int64_t required) {
    x.required = clamp32(required);
    if (x.measured >= x.required) return false;
    x.measured = x.required;
    return true;
}

// True when the container's guides or measured length changed.
bool gather_across(axis_solve_t& s, std::size_t entry) {
    axis_item_t& x = s.item(entry);
    const guides_t xn = s.near_guides(x);
    const guides_t xf = s.far_guides(x);
    bool changed = false;

    for (std::size_t k : s.children(entry)) {
        const axis_item_t& c = s.item(k);
        if (!c.takes_part) continue;
        const across_offsets_t o = across_offsets(c, x);
        if (near_aligned(c.alignment)) {
            const guides_t cn = s.near_guides(c);
            for (std::size_t j = 0; j != cn.size(); ++j) changed |= raise(xn, j, cn[j] + o.near);
        }
        if (far_aligned(c.alignment)) {
            const guides_t cf = s.far_guides(c);
            for (std::size_t j = 0; j != cf.size(); ++j) changed |= raise(xf, j, cf[j] + o.far);
        }
    }

    std::int64_t required = x.near_start + x.far_start;
    for (std::size_t k : s.children(entry)) {
        const axis_item_t& c = s.item(k);
        across_offsets_t o = across_offsets(c, x);
        if (c.leaf && c.takes_part) {
            if (near_aligned(c.alignment) && c.near_size != 0 && !xn.empty()) {
                o.near = std::int64_t(xn[0]) - s.near_guides(c)[0];
            }
            if (far_aligned(c.alignment) && c.far_size != 0 && !xf.empty()) {
                o.far = std::int64_t(xf[0]) - s.far_guides(c)[0];
            }
        }
        required = std::max(required, c.measured + o.near + o.far);
    }
    return raise_required(x, required) || changed;
}

// Spreads the guides evenly by their widest gap; true when that changed one.
bool balance_guides(guides_t g) {
    if (g.size() <= 2) return false;
    std::int64_t widest = std::int64_t(g[1]) - g[0];
    for (std::size_t i = 2; i != g.size(); ++i) widest = std::max(widest, std::int64_t(g[i]) - g[i - 1]);
    const std::int64_t first = g[0];
    bool changed = false;
    for (std::size_t i = 1; i != g.size(); ++i) changed |= store(g, i, first + std::int64_t(i) * widest);
    return changed;
}

// True when the container's guides or measured length changed.
bool gather_stacked(axis_solve_t& s, std::size_t entry) {
    axis_item_t& x = s.item(entry);
    const std::span<const std::size_t> kids = s.children(entry);
    const guides_t xn = s.near_guides(x);
    const guides_t xf = s.far_guides(x);
    bool changed = false;

    // Backward from the second edge: far guides, and how far leaves are pushed away from that edge.
    std::int64_t f = x.far_start;
    std::int64_t extra = x.far_start;
    std::size_t k = 0;
    for (auto i = kids.rbegin(); i != kids.rend(); ++i) {
        const axis_item_t& c = s.item(*i);
        std::int64_t d = f;
        if (c.takes_part && far_aligned(c.alignment)) {
            const guides_t cf = s.far_guides(c);
            const std::size_t k0 = k;
            for (std::int32_t g : cf) changed |= raise(xf, k++, g + f);
            if (c.leaf && !cf.empty() && k0 < xf.size()) {
                d = std::int64_t(xf[k0]) - cf[0];
                extra += d - f;
            }
        }
        f = d + c.measured + c.spacing_before;
    }

    // Forward from the first edge: near guides, and each leaf moved to its aligned guide.
    std::int64_t n = x.near_start;
    k = 0;
    for (std::size_t i : kids) {
        const axis_item_t& c = s.item(i);
        n += c.spacing_before;
        if (c.takes_part && near_aligned(c.alignment)) {
            const guides_t cn = s.near_guides(c);
            const std::size_t k0 = k;
            for (std::int32_t g : cn) changed |= raise(xn, k++, n + g);
            if (c.leaf && !cn.empty() && k0 < xn.size()) n = std::int64_t(xn[k0]) - cn[0];
        }
        n += c.measured;
    }
    if (x.balance) changed |= balance_guides(xn);
    return raise_required(x, n + extra) || changed;
}

// Hands the container's guides to the guides of one child whose own offset from the container's
// edge is `offset` (a leaf's first guide fixes its offset instead and stays). True on a change.
bool distribute_across_side(guides_t cg, guides_t xg, std::int64_t offset, bool leaf) {
    if (cg.empty() || xg.empty()) return false;
    std::size_t j = 0;
    if (leaf) {
        offset = std::int64_t(xg[0]) - cg[0];
        j = 1;
    }
    bool changed = false;
    for (const std::size_t m = std::min(cg.size(), xg.size()); j < m; ++j)
        changed |= store(cg, j, xg[j] - offset);
    return changed;
}

// Calls changed_child(k) for each child k whose guides changed.
template <typename F> void distribute_across(axis_solve_t& s, std::size_t entry, F changed_child) {
    const axis_item_t& x = s.item(entry);
    for (std::size_t k : s.children(entry)) {
        const axis_item_t& c = s.item(k);
        if (!c.takes_part) continue;
        const across_offsets_t o = across_offsets(c, x);
        bool changed = false;
        if (near_aligned(c.alignment)) {
            changed |= distribute_across_side(s.near_guides(c), s.near_guides(x), o.near, c.leaf);
        }
        if (far_aligned(c.alignment)) {
            changed |= distribute_across_side(s.far_guides(c), s.far_guides(x), o.far, c.leaf);
        }
        if (changed) changed_child(k);
    }
}

// One child of a stack: its guides take their slots from k on in the container's guides; `offset`
// is the child's distance from the container's edge, which a leaf's first guide dictates instead.
// True on a change.
bool distribute_stacked_child(guides_t cg, guides_t xg, std::size_t& k, std::int64_t& offset, bool leaf) {
    std::size_t j = 0;
    if (leaf && !cg.empty()) {
        if (k < xg.size()) offset = std::int64_t(xg[k]) - cg[0];
        ++k;
        j = 1;
    }
    bool changed = false;
    for (; j < cg.size(); ++j, ++k) {
        if (k < xg.size()) changed |= store(cg, j, xg[k] - offset);
    }
    return changed;
}

// Stops at the first child whose guides changed and calls changed_child(k) for it.
template <typename F> void distribute_stacked(axis_solve_t& s, std::size_t entry, F changed_child) {
    const axis_item_t& x = s.item(entry);
    const std::span<const std::size_t> kids = s.children(entry);

    std::int64_t f = x.far_start;
    std::size_t k = 0;
    for (auto i = kids.rbegin(); i != kids.rend(); ++i) {
        const axis_item_t& c = s.item(*i);
        if (c.takes_part && far_aligned(c.alignment)) {
            // Later children wait for the next round, once the container has gathered this change.
            if (distribute_stacked_child(s.far_guides(c), s.far_guides(x), k, f, c.leaf))
                return changed_child(*i);
        }
        f += std::int64_t(c.measured) + c.spacing_before;
    }

    std::int64_t n = x.near_start;
    k = 0;
    for (std::size_t i : kids) {
        const axis_item_t& c = s.item(i);
        n += c.spacing_before;
        if (c.takes_part && near_aligned(c.alignment)) {
            if (distribute_stacked_child(s.near_guides(c), s.near_guides(x), k, n, c.leaf))
                return changed_child(i);
        }
        n += c.measured;
    }
}

class guide_solver_t {
public:
    explicit guide_solver_t(axis_solve_t& s) : s_m(s), stale_m(s.tree.stale) {
        stale_m.assign(s.tree.entries.size(), stale_both);
    }

    void gather() {
        for (auto i = s_m.tree.containers.rbegin(); i != s_m.tree.containers.rend(); ++i) {
            if (!(stale_m[*i] & stale_gather)) continue;
            stale_m[*i] &= ~stale_gather;
            const bool changed = s_m.item(*i).stacks ? gather_stacked(s_m, *i) : gather_across(s_m, *i);
            if (changed) outputs_changed(*i);
        }
    }

    // True when a child guide changed.
    bool distribute() {
        bool any = false;
        for (std::size_t i : s_m.tree.containers) {
            if (!(stale_m[i] & stale_distribute)) continue;
            stale_m[i] &= ~stale_distribute;
            auto changed_child = [&](std::size_t child) {
                any = true;
                child_changed(i, child);
            };
            if (s_m.item(i).stacks) {
                distribute_stacked(s_m, i, changed_child);
            } else {
                distribute_across(s_m, i, changed_child);
            }
        }
        return any;
    }

private:
    // The container's own guides or measured length changed: its steps and its parent's read them.
    void outputs_changed(std::size_t entry) {
        stale_m[entry] = stale_both;
        const std::size_t parent = s_m.tree.entries[entry].parent;
        if (parent != solve_tree_t::no_parent) stale_m[parent] = stale_both;
    }
    // The guides of a child changed: the container's steps and, for a container child, its own read them.
    void child_changed(std::size_t entry, std::size_t child) {
        stale_m[entry] = stale_both;
        if (!s_m.item(child).leaf) stale_m[child] = stale_both;
    }

    axis_solve_t& s_m;
    std::vector<std::uint8_t>& stale_m;
};

} // namespace

void solve_guides(axis_solve_t& s) {
    guide_solver_t solver(s);
    solver.gather();
    // Without a guide on this axis there is nothing to hand down: one gathering, children first,
    // settles every required length.
    if (s.tree.guides.empty()) return;
    for (std::size_t round = 0; round <= s.tree.item_count; ++round) {
        const bool changed = solver.distribute();
        solver.gather();
        if (!changed) break;
    }
}

} // namespace implementation
} // namespace tolvu
