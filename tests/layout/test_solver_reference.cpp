// The engine against a plain model of its layout rules: every solving step written out once, on a
// tree of items, in the order the rules give, without the engine's packing, skipping or fusing.
// Random forests are laid out by both and every place record, every call into a placeable and every
// stored attribute must agree.

#include "layout/kiv.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tolvu::edge_pair_t;
using tolvu::extents_t;
using tolvu::guide_set_t;
using tolvu::kiv_t;
using tolvu::layout_attributes_t;
using tolvu::place_data_t;
using tolvu::placeable;
using tolvu::placeable_twopass;
using tolvu::poly;
using i64 = std::int64_t;

/**************************************************************************************************/

// What one item is: inserted as given, measured with fixed extents; with wrap set it is a wrapping
// text whose height is line × ceil(wrap / placed width).
struct item_desc_t {
    // Parents come earlier in the list, so both sides can look one up by index while they are
    // still adding items.
    int parent = -1; // index of an earlier item; -1: top level
    bool is_container = false;
    bool reverse = false;
    layout_attributes_t attributes;
    extents_t extents;
    std::int32_t wrap = 0;
    std::int32_t line = 0;
};

std::int32_t wrapped_height(const item_desc_t& s, std::int32_t width) {
    const std::int32_t w = std::max(width, 1);
    return s.line * ((s.wrap + w - 1) / w);
}

// The counters run on over all the steps of one forest and are not reset between solves, so a call
// too many or too few in one step still shows in the next.
struct calls_t {
    int measures = 0;
    int vertical_measures = 0;
    int places = 0;
    place_data_t last;
    place_data_t vertical_input; // the place record measure_vertical received last
};

// The engine's side: a control over a description.
struct fake_control {
    // Points into the caller's description list, which has to outlive the control.
    const item_desc_t* desc = nullptr;
    calls_t calls;

    void measure(extents_t& e) {
        ++calls.measures;
        e = desc->extents;
    }
    // Changes the vertical length alone; the outset, frame and guides from measure stay in e. The
    // input is copied because it shows what was already solved when the call came.
    void measure_vertical(extents_t& e, const place_data_t& p) {
        ++calls.vertical_measures;
        calls.vertical_input = p;
        e.vertical.length = wrapped_height(*desc, p.horizontal.length);
    }
    void place(const place_data_t& p) {
        ++calls.places;
        calls.last = p;
    }
};

/**************************************************************************************************/

// The model's side.
struct model_item_t {
    // The working attributes in a and the record in place live on from one solve to the next.
    // Solving writes resolved alignments and guide masks into a, so a later solve starts from
    // those and not from the description.
    const item_desc_t* desc = nullptr;
    bool visible = true;
    layout_attributes_t a;
    place_data_t place;
    i64 spacing_before = 0;
    // Length per axis: it starts as the item's own extent and is raised to what its contents need.
    std::array<i64, 2> measured{};
    // What the contents alone need, without the item's own extent as a floor. Stacks subtract it
    // from the placed length to find the space to share out.
    std::array<i64, 2> required{};
    // Guides per axis. Those in near are distances from the item's near edge, those in far are
    // distances from its far edge, counted inwards.
    std::array<std::vector<i64>, 2> near, far;
    std::vector<model_item_t*> children; // forest order, visible or not
    calls_t calls;
};

// Alignment 4 belongs to both the near and the far group: the item is held at both edges and
// stretched between them.
bool near_aligned(std::int32_t a) {
    return a == 0 || a == 4;
}
bool far_aligned(std::int32_t a) {
    return a == 1 || a == 4;
}
bool centred(std::int32_t a) {
    return a == 2 || a == 3;
}

struct model_t {
    std::deque<model_item_t> items;
    std::vector<model_item_t*> top;
    std::size_t axis = 0;

    // The model keeps pointers into descs, so the list must outlive it. Items sit in a deque
    // because adding at its end leaves earlier elements where they are; the child lists hold their
    // addresses.
    explicit model_t(const std::vector<item_desc_t>& descs) {
        for (const item_desc_t& s : descs) {
            model_item_t& x = items.emplace_back();
            x.desc = &s;
            x.a = s.attributes;
            // An item that is no container loses whatever placement its attributes carry, since
            // the rest of the model tells containers by placement alone.
            if (!s.is_container) x.a.placement = layout_attributes_t().placement;
            std::vector<model_item_t*>& list = s.parent < 0 ? top : items[std::size_t(s.parent)].children;
            // A reversed item goes before the siblings added so far, a normal one after them. The
            // order in items still follows the descriptions, so an index means the same item on
            // both sides.
            list.insert(s.reverse ? list.begin() : list.end(), &x);
        }
    }

    // Accessors on the axis being solved.
    layout_attributes_t::axis_t& ax(model_item_t& x) { return axis == 0 ? x.a.horizontal : x.a.vertical; }
    extents_t::slice_t& ext(model_item_t& x) {
        return axis == 0 ? x.a.extents.horizontal : x.a.extents.vertical;
    }
    place_data_t::slice_t& pl(model_item_t& x) { return axis == 0 ? x.place.horizontal : x.place.vertical; }
    static bool container(const model_item_t& x) { return x.a.placement != 0; }
    // Placement 1 stacks on the vertical axis and 2 on the horizontal one. On the other axis, and
    // on both axes for 3, the children are laid side by side against the same edges.
    bool stacks(const model_item_t& x) const {
        return (x.a.placement == 1 && axis == 1) || (x.a.placement == 2 && axis == 0);
    }
    i64 near_start(model_item_t& x) { return i64(ext(x).frame.first) + ax(x).margin.first; }
    i64 far_start(model_item_t& x) { return i64(ext(x).frame.second) + ax(x).margin.second; }
    // A masked item still takes up room, but its guides neither move the container's guides nor
    // follow them.
    bool takes_part(model_item_t& c) { return !ax(c).guide_mask; }
    std::vector<i64>& nearg(model_item_t& x) { return x.near[axis]; }
    std::vector<i64>& farg(model_item_t& x) { return x.far[axis]; }

    // Spacing and guide indexes are counted in this list, so a hidden child takes no spacing entry
    // and no guide slot.
    static std::vector<model_item_t*> visible_children(const model_item_t& x) {
        std::vector<model_item_t*> r;
        for (model_item_t* c : x.children)
            if (c->visible) r.push_back(c);
        return r;
    }
    // Children come before their parent, as needed wherever a parent is computed from finished
    // children. A hidden item cuts off its whole subtree, whatever the flags below it say.
    template <typename F> void postorder(const std::vector<model_item_t*>& list, F f) {
        for (model_item_t* x : list) {
            if (!x->visible) continue;
            postorder(x->children, f);
            f(*x);
        }
    }
    // The parent comes first, for steps that hand lengths, guides or positions down.
    template <typename F> void preorder(const std::vector<model_item_t*>& list, F f) {
        for (model_item_t* x : list) {
            if (!x->visible) continue;
            f(*x);
            preorder(x->children, f);
        }
    }

    // Offsets of a child across a container.
    std::pair<i64, i64> offsets(model_item_t& c, model_item_t& x) {
        // The indent goes to the edge the child is aligned to. With starts 5 and 2 and indent 3,
        // alignments 0 and 4 give {8, 2}, alignment 1 gives {5, 5}, and a centred child gets {5,
        // 2}.
        const i64 ns = near_start(x), fs = far_start(x), ind = c.a.indent;
        switch (ax(c).alignment) {
        case 0:
        case 4:
            return {ns + ind, fs};
        case 1:
            return {ns, fs + ind};
        default:
            return {ns, fs};
        }
    }

    // Collect and combine.
    void collect(model_item_t& x) {
        // Children of a leaf and top-level items have no container to resolve them, so an
        // alignment of 6 stays 6 there and their own guides are not collected.
        if (!container(x)) return;
        const std::vector<model_item_t*> kids = visible_children(x);
        for (model_item_t* c : kids) {
            // The result is written back and stays for later solves. It must happen in this first
            // loop, because the guide counts below depend on the resolved alignment.
            if (ax(*c).alignment == 6) ax(*c).alignment = ax(x).child_alignment;
            // A container's guides come from its own children, and postorder has already sized its
            // lists.
            if (container(*c)) continue;
            const std::int32_t a = ax(*c).alignment;
            const guide_set_t& g = ext(*c).guide_set;
            if (near_aligned(a)) nearg(*c).assign(g.begin(), g.end());
            // Far guides are turned into distances from the far edge and reversed, so the one
            // nearest that edge comes first: length 50 with guides 10 and 40 gives 10, 40. A leaf
            // with alignment 4 gets near guides only.
            if (a == 1) {
                farg(*c).clear();
                for (auto i = g.rbegin(); i != g.rend(); ++i) farg(*c).push_back(ext(*c).length - *i);
            }
        }
        const bool along = stacks(x);
        if (along) {
            // The last entry repeats for further children: spacing {5, 8} over four children gives
            // 5, 8, 8, 8.
            const auto& s = x.a.spacing;
            for (std::size_t i = 0; i != kids.size(); ++i)
                kids[i]->spacing_before = s.empty() ? 0 : i < s.size() ? s[i] : s.back();
        }
        // Along a stack each child has its own slots, so counts add up; across, children share
        // slots, so the largest count is enough. Near counts of 2 and 3 give 5 slots along and 3
        // across.
        std::size_t n = 0, f = 0;
        for (model_item_t* c : kids) {
            if (!takes_part(*c)) continue;
            const std::int32_t a = ax(*c).alignment;
            if (centred(a)) {
                // Centred items have no fixed edge to measure guides from, so they drop out of
                // guide alignment. The mask stays set after this solve.
                ax(*c).guide_mask = true;
                continue;
            }
            const std::size_t cn = near_aligned(a) ? nearg(*c).size() : 0;
            const std::size_t cf = far_aligned(a) ? farg(*c).size() : 0;
            n = along ? n + cn : std::max(n, cn);
            f = along ? f + cf : std::max(f, cf);
        }
        // Zero is the starting floor for the maxima that gather takes, and clears what the
        // previous solve left.
        nearg(x).assign(n, 0);
        farg(x).assign(f, 0);
    }

    // Repeated gathers can raise measured but not lower it; start_axis brings it back to the
    // item's own extent at the next solve.
    void store_required(model_item_t& x, i64 required) {
        x.required[axis] = required;
        x.measured[axis] = std::max(x.measured[axis], required);
    }

    // Gather across.
    void gather_across(model_item_t& x) {
        // The container's guides must be complete over all children before any leaf's shift is
        // read from them, hence two loops.
        const std::vector<model_item_t*> kids = visible_children(x);
        for (model_item_t* c : kids) {
            if (!takes_part(*c)) continue;
            const auto [on, of] = offsets(*c, x);
            const std::int32_t a = ax(*c).alignment;
            if (near_aligned(a))
                for (std::size_t j = 0; j != nearg(*c).size(); ++j)
                    nearg(x)[j] = std::max(nearg(x)[j], nearg(*c)[j] + on);
            if (far_aligned(a))
                for (std::size_t j = 0; j != farg(*c).size(); ++j)
                    farg(x)[j] = std::max(farg(x)[j], farg(*c)[j] + of);
        }
        i64 required = near_start(x) + far_start(x);
        for (model_item_t* c : kids) {
            auto [on, of] = offsets(*c, x);
            const std::int32_t a = ax(*c).alignment;
            if (!container(*c) && takes_part(*c)) {
                // A leaf moves as a whole until its first guide meets the container's. With near
                // start 5 and first guides 10 and 25 the shared guide is 30, so the leaves start
                // at 20 and 5. A child container keeps its offset; its guides are adjusted inside
                // it by distribute.
                if (near_aligned(a) && !nearg(*c).empty()) on = nearg(x)[0] - nearg(*c)[0];
                if (far_aligned(a) && !farg(*c).empty()) of = farg(x)[0] - farg(*c)[0];
            }
            required = std::max(required, c->measured[axis] + on + of);
        }
        store_required(x, required);
    }

    // Gather along a stack.
    void gather_stacked(model_item_t& x) {
        const std::vector<model_item_t*> kids = visible_children(x);
        // f is the distance from the container's far edge to the far edge of the current child,
        // walking backwards. extra gathers the far start plus the gaps that far guides force open,
        // since the forward walk below does not see them.
        i64 f = far_start(x), extra = far_start(x);
        std::size_t k = 0;
        for (auto i = kids.rbegin(); i != kids.rend(); ++i) {
            model_item_t& c = **i;
            i64 d = f;
            if (takes_part(c) && far_aligned(ax(c).alignment)) {
                // k runs through the joined guide list; k0 remembers where this child's slots
                // begin, as k has moved past them when the first one is needed.
                const std::size_t k0 = k;
                for (i64 g : farg(c)) {
                    farg(x)[k] = std::max(farg(x)[k], g + f);
                    ++k;
                }
                if (!container(c) && !farg(c).empty()) {
                    // The slot is at least g + f, so d is never less than f. With far start 5, a
                    // child guide of 10 and a slot already at 20, the child sits at 10 and extra
                    // grows by 5.
                    d = farg(x)[k0] - farg(c)[0];
                    extra += d - f;
                }
            }
            f = d + c.measured[axis] + c.spacing_before;
        }
        // The forward walk ends at the far edge of the last child. Near start 4, lengths 30 and 20
        // and spacings 0 and 6 end at 60; with extra 5 the stack needs 65.
        i64 n = near_start(x);
        k = 0;
        for (model_item_t* cp : kids) {
            model_item_t& c = *cp;
            n += c.spacing_before;
            if (takes_part(c) && near_aligned(ax(c).alignment)) {
                const std::size_t k0 = k;
                for (i64 g : nearg(c)) {
                    nearg(x)[k] = std::max(nearg(x)[k], n + g);
                    ++k;
                }
                if (!container(c) && !nearg(c).empty()) n = nearg(x)[k0] - nearg(c)[0];
            }
            n += c.measured[axis];
        }
        std::vector<i64>& g = nearg(x);
        // All gaps are widened to the largest: 10, 25, 60 becomes 10, 45, 80. No guide moves back
        // by this. The length computed above does not include it yet; the children pick it up
        // through distribute and the next gather. With fewer than three guides there is at most
        // one gap.
        if (ax(x).guide_balance && g.size() > 2) {
            i64 widest = g[1] - g[0];
            for (std::size_t i = 2; i != g.size(); ++i) widest = std::max(widest, g[i] - g[i - 1]);
            for (std::size_t i = 1; i != g.size(); ++i) g[i] = g[0] + i64(i) * widest;
        }
        store_required(x, n + extra);
    }

    void gather() {
        postorder(top, [&](model_item_t& x) {
            if (!container(x)) return;
            if (stacks(x))
                gather_stacked(x);
            else
                gather_across(x);
        });
    }

    // Tells whether the value moved, which is what decides if the solver needs another round.
    static bool put(std::vector<i64>& v, std::size_t j, i64 value) {
        if (v[j] == value) return false;
        v[j] = value;
        return true;
    }

    // Distribute across.
    bool distribute_across(model_item_t& x) {
        bool changed = false;
        for (model_item_t* cp : visible_children(x)) {
            model_item_t& c = *cp;
            if (!takes_part(c)) continue;
            auto [on, of] = offsets(c, x);
            const std::int32_t a = ax(c).alignment;
            const bool leaf = !container(c);
            // The first guide of a leaf fixes its offset and is left alone; the later ones are
            // stretched to match. Container guides {30, 70} and leaf guides {10, 40} give offset
            // 20 and turn 40 into 50. A child container keeps its plain offset and takes over
            // every guide.
            auto side = [&](std::vector<i64>& cg, std::vector<i64>& xg, i64 offset) {
                if (leaf && cg.empty()) return;
                std::size_t j = 0;
                if (leaf) {
                    offset = xg[0] - cg[0];
                    j = 1;
                }
                for (; j < cg.size(); ++j) changed |= put(cg, j, xg[j] - offset);
            };
            if (near_aligned(a)) side(nearg(c), nearg(x), on);
            if (far_aligned(a)) side(farg(c), farg(x), of);
        }
        return changed;
    }

    // Distribute along a stack; stops at the first child that changed.
    bool distribute_stacked(model_item_t& x) {
        const std::vector<model_item_t*> kids = visible_children(x);
        // k and offset are references, so the caller's walk continues behind this child's slots
        // and, for a leaf, from its aligned edge. All the child's guides are written before a
        // change is reported.
        auto child = [&](model_item_t& c, std::vector<i64>& cg, std::vector<i64>& xg, std::size_t& k,
                         i64& offset) {
            bool changed = false;
            std::size_t j = 0;
            if (!container(c) && !cg.empty()) {
                offset = xg[k] - cg[0];
                ++k;
                j = 1;
            }
            for (; j < cg.size(); ++j, ++k) changed |= put(cg, j, xg[k] - offset);
            return changed;
        };
        // The far walk comes first and a change there skips the near walk altogether. Changed
        // guides can alter a child's length, and the offsets of the following children depend on
        // that length, so they wait for the next gather.
        i64 f = far_start(x);
        std::size_t k = 0;
        for (auto i = kids.rbegin(); i != kids.rend(); ++i) {
            model_item_t& c = **i;
            if (takes_part(c) && far_aligned(ax(c).alignment) && child(c, farg(c), farg(x), k, f))
                return true;
            f += c.measured[axis] + c.spacing_before;
        }
        i64 n = near_start(x);
        k = 0;
        for (model_item_t* cp : kids) {
            model_item_t& c = *cp;
            n += c.spacing_before;
            if (takes_part(c) && near_aligned(ax(c).alignment) && child(c, nearg(c), nearg(x), k, n))
                return true;
            n += c.measured[axis];
        }
        return false;
    }

    // Going from parents to children lets a guide sink through several nested containers in one
    // pass. A container is visited even when an earlier one has already changed.
    bool distribute() {
        bool changed = false;
        preorder(top, [&](model_item_t& x) {
            if (!container(x)) return;
            changed |= stacks(x) ? distribute_stacked(x) : distribute_across(x);
        });
        return changed;
    }

    // Place across.
    void place_across(model_item_t& x) {
        // The container's own length was set before this call, by its parent or by solve_axis.
        const i64 length = pl(x).length;
        const i64 near_limit = near_start(x), far_limit = length - far_start(x);
        for (model_item_t* cp : visible_children(x)) {
            model_item_t& c = *cp;
            const std::int32_t a = ax(c).alignment;
            const bool guided = !container(c) && takes_part(c);
            if (a != 4) pl(c).length = std::int32_t(c.measured[axis]);
            if (near_aligned(a)) {
                i64 near = near_limit + c.a.indent;
                if (guided && !nearg(c).empty()) near = nearg(x)[0] - nearg(c)[0];
                // A stretched child takes exactly what is left between its edges, even if that is
                // less than it measured: length 100 with starts 5 and 5 and indent 3 gives
                // position 8 and length 87.
                if (a == 4) pl(c).length = std::int32_t(far_limit - near);
                pl(c).position = std::int32_t(near);
            } else if (a == 1) {
                i64 far = far_limit - c.a.indent;
                // Puts the child's first far guide on the container's: length 100, container guide
                // 20 and child guide 8 put the child's far edge at 88.
                if (guided && !farg(c).empty()) far = length - farg(x)[0] + farg(c)[0];
                pl(c).position = std::int32_t(far - c.measured[axis]);
            } else if (centred(a)) {
                pl(c).position = std::int32_t((near_limit + far_limit - c.measured[axis]) / 2);
            }
        }
    }

    // Place along a stack.
    void place_stacked(model_item_t& x) {
        const std::vector<model_item_t*> kids = visible_children(x);
        const i64 length = pl(x).length;
        // Children of alignment 2, 3 and 4 share the spare length. It is negative when the stack
        // is placed shorter than it needs, and the shares are then negative too.
        i64 flexible = 0;
        for (model_item_t* c : kids) flexible += centred(ax(*c).alignment) || ax(*c).alignment == 4;
        i64 spare = length - x.required[axis];
        const i64 inner = length - near_start(x) - far_start(x);
        const i64 start = near_start(x);

        std::size_t run = kids.size();
        i64 f = length - far_start(x);
        std::size_t k = 0;
        // Takes the unbroken run of far-aligned children at the end and places it backwards from
        // the far edge. This precedes the forward walk, so these records are already written if
        // that walk throws.
        while (run != 0 && ax(*kids[run - 1]).alignment == 1) {
            model_item_t& c = *kids[--run];
            pl(c).length = std::int32_t(c.measured[axis]);
            if (takes_part(c) && !farg(c).empty()) {
                if (!container(c)) f = length - farg(x)[k] + farg(c)[0];
                k += farg(c).size();
            }
            pl(c).position = std::int32_t(f - pl(c).length);
            f -= c.spacing_before + pl(c).length;
        }
        i64 n = start;
        k = 0;
        for (std::size_t i = 0; i != run; ++i) {
            model_item_t& c = *kids[i];
            const std::int32_t a = ax(c).alignment;
            n += c.spacing_before;
            if (a != 4) pl(c).length = std::int32_t(c.measured[axis]);
            i64 share = 0;
            if (centred(a) || a == 4) {
                // Dividing what remains by those still waiting leaves no remainder over: a spare
                // of 10 among three gives 3, 3 and 4. The divisor is at least 1 here, as this
                // child is still counted.
                share = spare / flexible;
                --flexible;
                spare -= share;
            }
            if (near_aligned(a)) {
                if (takes_part(c) && !nearg(c).empty()) {
                    if (!container(c)) n = nearg(x)[k] - nearg(c)[0];
                    // The slots of a container are skipped as well, though they do not move it, so
                    // that k stays in step with the joined list.
                    k += nearg(c).size();
                }
                if (a == 4) pl(c).length = std::int32_t(c.measured[axis] + share);
                pl(c).position = std::int32_t(n);
            } else if (a == 2) {
                pl(c).position = std::int32_t(n + share / 2);
                n += share;
            } else if (a == 3) {
                // Splits the share by how far along the stack the child is: none in front at the
                // start, all of it at the far end. Inner length 100, length 20 and share 30 leave
                // d = 50; at 25 past the start the child moves by 15.
                const i64 d = inner - share - c.measured[axis];
                // Undefined quotient: the child starts its share.
                const double r =
                    d == 0 ? 0.0 : std::floor(double(share) * (double(n - start) / double(d)) + 0.5);
                pl(c).position = std::int32_t(n + i64(r));
                n += share;
            } else {
                // Reached when a far-aligned child has a later sibling of another alignment. The
                // text is compared with the engine's, and so are the records as they stand at this
                // point, so the order of the steps before it matters.
                throw std::logic_error("Right align item before other item.");
            }
            n += pl(c).length;
        }
    }

    // Outsets.
    void outsets(model_item_t& x) {
        const std::vector<model_item_t*> kids = visible_children(x);
        if (kids.empty()) {
            pl(x).outset = ext(x).outset;
            return;
        }
        if (!container(x)) return;
        // Already holds the item's own outset from start_axis, so children can only enlarge it.
        edge_pair_t& o = pl(x).outset;
        if (stacks(x)) {
            model_item_t& first = *kids.front();
            model_item_t& last = *kids.back();
            // In a stack the end children alone are looked at. A first child at position 2 with
            // outset 6 reaches 4 beyond the near edge. Positions must still be relative to the
            // container here.
            o.first = std::int32_t(std::max<i64>(o.first, i64(pl(first).outset.first) - pl(first).position));
            o.second = std::int32_t(std::max<i64>(o.second, i64(pl(last).outset.second) + pl(last).position +
                                                                pl(last).length - pl(x).length));
        } else {
            // lo and hi are the smallest gaps left to the two edges, starting from the frame; a
            // negative gap means a child sticks out by that much.
            i64 lo = ext(x).frame.first, hi = ext(x).frame.second;
            for (model_item_t* c : kids) {
                lo = std::min(lo, i64(pl(*c).position) - pl(*c).outset.first);
                hi = std::min(hi, i64(pl(x).length) - pl(*c).outset.second - pl(*c).length - pl(*c).position);
            }
            o.first = std::int32_t(std::max<i64>(o.first, -lo));
            o.second = std::int32_t(std::max<i64>(o.second, -hi));
        }
    }

    // Final coordinates.
    void final_coordinates(model_item_t& x, int options) {
        // Writes the solved guides into the record. Far guides are turned back into positions in
        // rising index order: distances 10, 40 in length 100 become 60, 90. Other alignments keep
        // the guides copied from the extents.
        const std::int32_t a = ax(x).alignment;
        guide_set_t& g = pl(x).guide_set;
        if (near_aligned(a)) {
            g.clear();
            for (i64 v : nearg(x)) g.push_back(std::int32_t(v));
        } else if (a == 1) {
            g.clear();
            for (auto i = farg(x).rbegin(); i != farg(x).rend(); ++i)
                g.push_back(std::int32_t(pl(x).length - *i));
        }
        // In preorder x's position is already final, so offsets add up down the tree. With options
        // 0, an item that has create set keeps its children relative to itself.
        if (options != 0 || !x.a.create)
            for (model_item_t* c : visible_children(x)) pl(*c).position += pl(x).position;
    }

    // The position is not reset. Children get a new one when they are placed, while a top-level
    // item keeps the one it has.
    void start_axis(model_item_t& x) {
        const extents_t::slice_t& e = ext(x);
        pl(x).length = e.length;
        pl(x).outset = e.outset;
        pl(x).guide_set = e.guide_set;
        x.measured[axis] = e.length;
    }

    void solve_axis(int options, int wanted) {
        postorder(top, [&](model_item_t& x) { collect(x); });
        gather();
        // Guides pushed down can lengthen a child, which can move guides further up, so both
        // passes repeat until nothing moves. The bound ends the loop even if the guides have not
        // settled.
        for (std::size_t round = 0; round <= items.size(); ++round) {
            const bool changed = distribute();
            gather();
            if (!changed) break;
        }
        // The wanted length goes to the first top-level item, and to none if that one is hidden.
        // Other top-level items keep their own extent as placed length, even where their contents
        // need more.
        model_item_t* first = top.empty() || !top.front()->visible ? nullptr : top.front();
        if (first) pl(*first).length = std::int32_t(wanted != 0 ? wanted : first->measured[axis]);
        preorder(top, [&](model_item_t& x) {
            if (!container(x)) {
                // Children of a leaf sit at its first edge instead of drifting at every solve.
                for (model_item_t* c : visible_children(x)) pl(*c).position = 0;
                return;
            }
            if (stacks(x))
                place_stacked(x);
            else
                place_across(x);
        });
        // Outsets read positions relative to the parent, so they must be done before the final
        // coordinates shift them.
        postorder(top, [&](model_item_t& x) { outsets(x); });
        preorder(top, [&](model_item_t& x) { final_coordinates(x, options); });
    }

    // The horizontal axis is solved to the end before the vertical one starts, because the height
    // of wrapping text depends on its placed width. If a stack throws, the remaining steps and all
    // place calls are left out.
    std::pair<int, int> solve(bool measure, int options, int width, int height) {
        axis = 0;
        postorder(top, [&](model_item_t& x) {
            if (measure) {
                x.a.extents = extents_t();
                ++x.calls.measures;
                x.a.extents = x.desc->extents;
            }
            // adjust starts again from the last measurements, as evaluate does.
            start_axis(x);
        });
        solve_axis(options, width);
        axis = 1;
        postorder(top, [&](model_item_t& x) {
            if (x.desc->wrap != 0) {
                // The vertical slice alone is taken back from the copy. This happens at every
                // solve, without a new measurement too, since the width may have changed.
                extents_t copy = x.a.extents;
                ++x.calls.vertical_measures;
                // Recorded before start_axis, so the horizontal half is final and the vertical
                // half is still that of the previous solve.
                x.calls.vertical_input = x.place;
                copy.vertical.length = wrapped_height(*x.desc, x.place.horizontal.length);
                x.a.extents.vertical = copy.vertical;
            }
            start_axis(x);
        });
        solve_axis(options, height);
        preorder(top, [&](model_item_t& x) {
            ++x.calls.places;
            x.calls.last = x.place;
        });
        if (top.empty() || !top.front()->visible) return {0, 0};
        return {top.front()->place.horizontal.length, top.front()->place.vertical.length};
    }
};

/**************************************************************************************************/

// The same forest in an engine.
struct engine_view_t {
    kiv_t engine;
    // Deques keep their elements in place as more are added, so the control pointers in the
    // holders and the holders given to the engine remain valid.
    std::deque<fake_control> controls;
    std::deque<poly<placeable>> plain;
    std::deque<poly<placeable_twopass>> twopass;
    std::vector<kiv_t::iterator> positions;

    explicit engine_view_t(const std::vector<item_desc_t>& descs) {
        for (const item_desc_t& s : descs) {
            fake_control& c = controls.emplace_back();
            c.desc = &s;
            // The kind of holder decides whether an item is asked for its height a second time;
            // the control itself offers measure_vertical in both cases.
            poly<placeable>& holder = s.wrap != 0
                                          ? tolvu::poly_placeable_twopass_cast(twopass.emplace_back(&c))
                                          : plain.emplace_back(&c);
            const kiv_t::iterator parent =
                s.parent < 0 ? kiv_t::iterator() : positions[std::size_t(s.parent)];
            positions.push_back(engine.insert_item(parent, s.attributes, s.is_container, holder, s.reverse));
        }
    }
};

/**************************************************************************************************/

struct generator_t {
    // The engine is seeded per forest, so a failing seed can be run again alone. The distributions
    // are left to the standard library, so another library may draw other forests from the same
    // seed.
    std::mt19937 random;
    explicit generator_t(unsigned seed) : random(seed) {}

    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
    bool chance(int percent) { return between(1, 100) <= percent; }

    std::int32_t alignment() {
        // Far alignment often stops a stack; keep it rarer so most forests solve.
        static constexpr std::int32_t values[] = {6, 6, 6, 0, 0, 4, 4, 2, 3, 1};
        // The bounds must match the ten entries of the table; an alignment of 6 comes up three
        // times in ten.
        return values[between(0, 9)];
    }

    void slice(extents_t::slice_t& s, std::int32_t length) {
        s.length = length;
        if (chance(30)) s.outset = {between(0, 4), between(0, 4)};
        if (chance(30)) s.frame = {between(0, 5), between(0, 5)};
        const int guides = chance(50) ? between(1, 3) : 0;
        for (int i = 0; i != guides; ++i) s.guide_set.push_back(between(0, std::max(length, 0)));
        // The other half keep the order they were drawn in, so unsorted guides occur, and equal
        // ones can too.
        if (chance(50)) std::sort(s.guide_set.begin(), s.guide_set.end());
    }

    void axis(layout_attributes_t::axis_t& a) {
        a.alignment = alignment();
        a.guide_mask = chance(15);
        a.guide_balance = chance(25);
        if (chance(30)) a.margin = {between(0, 6), between(0, 6)};
        // Does not include 6, so an alignment taken from the container is a final one.
        a.child_alignment = between(0, 4);
    }

    std::vector<item_desc_t> forest() {
        const int n = between(1, 14);
        std::vector<item_desc_t> descs(static_cast<std::size_t>(n));
        for (int i = 0; i != n; ++i) {
            item_desc_t& s = descs[std::size_t(i)];
            // The parent may be a leaf, which exercises children outside any container. Item 0 is
            // at top level, so there is a root in each forest.
            s.parent = i == 0 || chance(10) ? -1 : between(0, i - 1);
            s.is_container = chance(55);
            s.reverse = chance(20);
            layout_attributes_t& a = s.attributes;
            // Some leaves get a placement as well, to check that it has no effect on them.
            if (s.is_container || chance(10)) a.placement = static_cast<decltype(a.placement)>(between(1, 3));
            axis(a.horizontal);
            axis(a.vertical);
            a.indent = chance(30) ? between(0, 6) : 0;
            a.create = chance(60);
            if (chance(50)) {
                // Cleared first so that the drawn entries replace the default ones; a draw of 0
                // leaves the list empty.
                a.spacing.clear();
                const int k = between(0, 4);
                for (int j = 0; j != k; ++j) a.spacing.push_back(between(0, 12));
            }
            const bool leafy = !s.is_container;
            slice(s.extents.horizontal, leafy ? between(0, 120) : between(0, 20));
            slice(s.extents.vertical, leafy ? between(0, 40) : between(0, 10));
            if (leafy && chance(20)) {
                // At its measured width the text fills one line; measured at 60 and placed at 25
                // it needs (60 + 24) / 25 = 3. At least 1, because a wrap of 0 marks an item that
                // does not wrap.
                s.wrap = std::max(1, s.extents.horizontal.length);
                s.line = between(5, 20);
            }
        }
        return descs;
    }

    // Zero asks for the measured length. Other values can be far below what the forest needs,
    // which covers negative spare space.
    int length() { return chance(50) ? 0 : between(1, 400); }
};

// Comparing text makes a mismatch readable, as the message shows both records in full. The order
// of the guides counts.
std::string describe(const place_data_t& p) {
    std::ostringstream out;
    auto slice = [&](const place_data_t::slice_t& s) {
        out << "{len " << s.length << " pos " << s.position << " out " << s.outset.first << ","
            << s.outset.second << " guides";
        for (std::int32_t g : s.guide_set) out << ' ' << g;
        out << '}';
    };
    slice(p.horizontal);
    out << ' ';
    slice(p.vertical);
    return out.str();
}

// Also called after a solve that threw, so the state left half way must agree as well. Alignments
// and masks are checked because solving changes them.
void expect_same(const engine_view_t& e, const model_t& m, std::size_t i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const calls_t& got = e.controls[i].calls;
    const calls_t& want = m.items[i].calls;
    EXPECT_EQ(got.measures, want.measures);
    EXPECT_EQ(got.vertical_measures, want.vertical_measures);
    EXPECT_EQ(got.places, want.places);
    EXPECT_EQ(describe(got.last), describe(want.last));
    EXPECT_EQ(describe(got.vertical_input), describe(want.vertical_input));
    EXPECT_EQ(describe(e.engine.place_data(e.positions[i])), describe(m.items[i].place));
    const layout_attributes_t& a = e.engine.attributes(e.positions[i]);
    EXPECT_EQ(a.horizontal.alignment, m.items[i].a.horizontal.alignment);
    EXPECT_EQ(a.vertical.alignment, m.items[i].a.vertical.alignment);
    EXPECT_EQ(a.horizontal.guide_mask, m.items[i].a.horizontal.guide_mask);
    EXPECT_EQ(a.vertical.guide_mask, m.items[i].a.vertical.guide_mask);
}

TEST(SolverReference, RandomForestsSolveAsTheReferenceModelDoes) {
    int solved = 0;
    int failed = 0;
    // Each forest goes through six solves on the same engine and model, 18000 in all, so anything
    // carried over wrongly from one solve can surface in a later one.
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        generator_t gen(seed);
        const std::vector<item_desc_t> descs = gen.forest();
        engine_view_t e(descs);
        model_t m(descs);
        int options = 0, height = 0;
        for (int step = 0; step != 6; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            // Both sides switch the same item before the third solve. It may be the first
            // top-level item, in which case the expected size is 0 by 0.
            if (step == 2 && gen.chance(60)) {
                const std::size_t i = std::size_t(gen.between(0, int(descs.size()) - 1));
                const bool v = !m.items[i].visible;
                m.items[i].visible = v;
                e.engine.set_visible(e.positions[i], v);
            }
            // The first step must measure, as there are no extents to start from before that.
            const bool measure = step == 0 || gen.chance(40);
            // Steps after the first often change the width alone, as a window being resized does.
            if (step == 0 || !gen.chance(50)) {
                options = gen.chance(50) ? 0 : 1;
                height = gen.length();
            }
            const int width = gen.length();
            // An empty value stands for a solve that threw, so the comparison also catches one
            // side failing where the other succeeds.
            std::optional<std::pair<int, int>> want, got;
            std::string want_error, got_error;
            try {
                want = m.solve(measure, options, width, height);
            } catch (const std::logic_error& x) {
                want_error = x.what();
            }
            try {
                got = measure ? e.engine.evaluate(options, width, height)
                              : e.engine.adjust(options, width, height);
            } catch (const std::logic_error& x) {
                got_error = x.what();
            }
            EXPECT_EQ(got_error, want_error);
            EXPECT_EQ(got, want);
            want ? ++solved : ++failed;
            for (std::size_t i = 0; i != descs.size(); ++i) expect_same(e, m, i);
            // Stops at the first bad step, since later steps would build on states that already
            // differ.
            if (::testing::Test::HasFailure()) return;
        }
    }
    // The forests must exercise both outcomes.
    EXPECT_GT(solved, 3000);
    EXPECT_GT(failed, 100);
}

} // namespace
