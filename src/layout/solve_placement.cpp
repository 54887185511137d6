// Placement: the first top-level item takes the requested length, then every container, parents
// first, gives its children their lengths and positions relative to its own first edge: across, by
// alignment inside frame and margin; along a stack, one after the other, sharing the spare length
// out among its centred, proportional and filling children, with a trailing run of far-aligned
// children packed against the second edge.

#include "layout/kiv_passes_impl.hpp"

#include <cmath>
#include <stdexcept>

namespace tolvu {
namespace implementation {

namespace {

void place_across(axis_solve_t& s, std::size_t entry) {
    const axis_item_t& x = s.item(entry);
    const std::int64_t length = x.length;
    const std::int64_t near_limit = x.near_start;
    const std::int64_t far_limit = length - x.far_start;
    const std::span<std::int32_t> xn = s.near_guides(x);
    const std::span<std::int32_t> xf = s.far_guides(x);

    for (std::size_t k : s.children(entry)) {
        axis_item_t& c = s.item(k);
        const bool guided = c.leaf && c.takes_part;
        if (c.alignment != align_fill) c.length = c.measured;
        if (near_aligned(c.alignment)) {
            std::int64_t near = near_limit + c.indent;
            if (guided && c.near_size != 0 && !xn.empty()) near = std::int64_t(xn[0]) - s.near_guides(c)[0];
            if (c.alignment == align_fill) c.length = clamp32(far_limit - near);
            c.position = clamp32(near);
        } else if (c.alignment == align_far) {
            std::int64_t far = far_limit - c.indent;
            if (guided && c.far_size != 0 && !xf.empty()) far = length - xf[0] + s.far_guides(c)[0];
            c.position = clamp32(far - c.measured);
        } else {
            c.position = clamp32((near_limit + far_limit - c.measured) / 2);
        }
    }
}

// share * (n - start) / (inner - share - measured), the quotient first, rounded half up.
std::int64_t proportional_offset(std::int64_t share, std::int64_t before, std::int64_t denominator) {
    // A child whose share is the whole rest of the stack has no defined ratio: it starts its share.
    if (denominator == 0) return 0;
    const double r = std::floor(double(share) * (double(before) / double(denominator)) + 0.5);
    return clamp32(std::int64_t(std::clamp(r, -2147483648.0, 2147483647.0)));
}

void place_stacked(axis_solve_t& s, std::size_t entry) {
    const axis_item_t& x = s.item(entry);
    const std::span<const std::size_t> kids = s.children(entry);
    const std::int64_t length = x.length;
    const std::span<std::int32_t> xn = s.near_guides(x);
    const std::span<std::int32_t> xf = s.far_guides(x);

    std::int64_t flexible = 0;
    for (std::size_t k : kids) {
        const std::int32_t a = s.item(k).alignment;
        flexible += centred(a) || a == align_fill;
    }
    std::int64_t spare = length - x.required;
    const std::int64_t inner = length - x.near_start - x.far_start;
    const std::int64_t start = x.near_start;

    // The trailing run of far-aligned children, from the second edge backwards.
    std::size_t run = kids.size();
    std::int64_t f = length - x.far_start;
    std::size_t k = 0;
    while (run != 0 && s.item(kids[run - 1]).alignment == align_far) {
        axis_item_t& c = s.item(kids[--run]);
        c.length = c.measured;
        if (c.takes_part && c.far_size != 0) {
            if (c.leaf && k < xf.size()) f = length - xf[k] + s.far_guides(c)[0];
            k += c.far_size;
        }
        c.position = clamp32(f - c.length);
        f -= std::int64_t(c.spacing_before) + c.length;
    }

    std::int64_t n = start;
    k = 0;
    for (std::size_t i = 0; i != run; ++i) {
        axis_item_t& c = s.item(kids[i]);
        n += c.spacing_before;
        if (c.alignment != align_fill) c.length = c.measured;
        std::int64_t share = 0;
        if (centred(c.alignment) || c.alignment == align_fill) {
            share = spare / flexible;
            --flexible;
            spare -= share;
        }
        switch (c.alignment) {
        case align_near:
        case align_fill:
            if (c.takes_part && c.near_size != 0) {
                if (c.leaf && k < xn.size()) n = std::int64_t(xn[k]) - s.near_guides(c)[0];
                k += c.near_size;
            }
            if (c.alignment == align_fill) c.length = clamp32(std::int64_t(c.measured) + share);
            c.position = clamp32(n);
            break;
        case align_center:
            c.position = clamp32(n + share / 2);
            n += share;
            break;
        case align_proportional:
            c.position = clamp32(n + proportional_offset(share, n - start, inner - share - c.measured));
            n += share;
            break;
        default:
            throw std::logic_error("Right align item before other item.");
        }
        n += c.length;
    }
}

} // namespace

void place_children(axis_solve_t& s) {
    if (s.tree.first_top_level != solve_tree_t::no_parent) {
        axis_item_t& top = s.item(s.tree.first_top_level);
        top.length = s.wanted != 0 ? s.wanted : top.measured;
    }
    for (std::size_t i = 0; i != s.tree.entries.size(); ++i) {
        const axis_item_t& x = s.item(i);
        if (!x.leaf) {
            if (x.stacks) {
                place_stacked(s, i);
            } else {
                place_across(s, i);
            }
        } else {
            // A leaf does not arrange its children: they sit at its first edge, rather than keep a
            // position that the final coordinates would shift once more at every solve.
            for (std::size_t k : s.children(i)) s.item(k).position = 0;
        }
    }
}

} // namespace implementation
} // namespace tolvu
