#pragma once

// forest<T>: an ordered forest (several ordered trees) of values of type T.
//
// Every node has an ordered list of children; the nodes without a parent form the ordered top level,
// which hangs below a root that holds no value. A position (forest_iterator) is a node together with
// an edge: the leading edge is where a walk enters the node, the trailing edge where it leaves it.
// Stepping a position forward visits every edge in full order:
//
//     A(lead) A1(lead) A1(trail) A2(lead) A2(trail) A(trail) B(lead) B(trail)
//
// so the leading edges alone give pre-order and the trailing edges alone post-order. Moving a
// position from the leading to the trailing edge of its node (set_edge) and stepping on skips the
// node's subtree.
//
// The forest owns its nodes. Insertion and erasure never move values, and positions stay valid
// until their own node is erased. Nothing is locked; a forest belongs to one thread at a time.

#include <cstddef>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace tolvu {

/// The edge of a node a position stands on.
enum class forest_edge : unsigned char { trailing = 0, leading = 1 };

template <typename T> class forest;
template <typename T> class forest_iterator;
template <typename T> class forest_child_iterator;

namespace implementation {

// The links of one node; the root of a forest is a bare base without a value.
struct forest_node_base {
    forest_node_base* parent = nullptr;      // null only for the root
    forest_node_base* first_child = nullptr; // null without children
    forest_node_base* last_child = nullptr;
    forest_node_base* prior = nullptr; // previous sibling
    forest_node_base* next = nullptr;  // next sibling

    forest_node_base() = default;
    forest_node_base(const forest_node_base&) = delete;
    forest_node_base& operator=(const forest_node_base&) = delete;
};

template <typename T> struct forest_node final : forest_node_base {
    template <typename... Args> explicit forest_node(Args&&... args) : value(std::forward<Args>(args)...) {}

    T value;
};

} // namespace implementation

/**************************************************************************************************/

/// A position in a forest: a node and an edge, stepping through the forest in full order.
/// The default position holds no node and stands on the leading edge; forest<T> reads it as the root
/// (the top level) where a parent is expected. T may be const for read-only positions. The type can
/// be named while T is incomplete; only dereferencing needs T.
template <typename T> class forest_iterator {
    using node_base = implementation::forest_node_base;
    using node = implementation::forest_node<std::remove_const_t<T>>;

public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = std::remove_const_t<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    forest_iterator() noexcept = default;
    /// A mutable position converts to a read-only one.
    template <typename U>
    requires(std::is_same_v<const U, T> && !std::is_same_v<U, T>) forest_iterator(const forest_iterator<U>& x)
    noexcept : node_m(x.node_m), edge_m(x.edge_m) {}

    forest_edge edge() const noexcept { return edge_m; }
    /// Moves to the other edge of the same node.
    void set_edge(forest_edge e) noexcept { edge_m = e; }

    /// False for the default position.
    bool has_node() const noexcept { return node_m != nullptr; }
    /// True at either edge of the forest's root, which holds no value.
    bool is_root() const noexcept { return node_m && !node_m->parent; }

    /// The value of the node; the position must hold a node other than the root.
    T& operator*() const noexcept { return static_cast<node*>(node_m)->value; }
    T* operator->() const noexcept { return &**this; }

    /// The next edge in full order. Not allowed on end() or the default position.
    forest_iterator& operator++() noexcept {
        if (edge_m == forest_edge::leading) {
            if (node_m->first_child) {
                node_m = node_m->first_child;
            } else {
                edge_m = forest_edge::trailing;
            }
        } else if (node_m->next) {
            node_m = node_m->next;
            edge_m = forest_edge::leading;
        } else {
            node_m = node_m->parent;
        }
        return *this;
    }
    forest_iterator operator++(int) noexcept {
        forest_iterator result = *this;
        ++*this;
        return result;
    }
    /// The previous edge in full order. Not allowed on the root's leading edge or the default position.
    forest_iterator& operator--() noexcept {
        if (edge_m == forest_edge::trailing) {
            if (node_m->last_child) {
                node_m = node_m->last_child;
            } else {
                edge_m = forest_edge::leading;
            }
        } else if (node_m->prior) {
            node_m = node_m->prior;
            edge_m = forest_edge::trailing;
        } else {
            node_m = node_m->parent;
        }
        return *this;
    }
    forest_iterator operator--(int) noexcept {
        forest_iterator result = *this;
        --*this;
        return result;
    }

    friend bool operator==(const forest_iterator& x, const forest_iterator& y) noexcept {
        return x.node_m == y.node_m && x.edge_m == y.edge_m;
    }

private:
    template <typename> friend class forest_iterator;
    template <typename> friend class forest_child_iterator;
    template <typename> friend class forest;

    forest_iterator(node_base* n, forest_edge e) noexcept : node_m(n), edge_m(e) {}

    node_base* node_m = nullptr;
    forest_edge edge_m = forest_edge::leading;
};

/// The same node at its leading edge.
template <typename T> forest_iterator<T> leading_of(forest_iterator<T> x) noexcept {
    x.set_edge(forest_edge::leading);
    return x;
}

/// The same node at its trailing edge.
template <typename T> forest_iterator<T> trailing_of(forest_iterator<T> x) noexcept {
    x.set_edge(forest_edge::trailing);
    return x;
}

/**************************************************************************************************/

/// Steps through the children of one node, first to last; bidirectional. The end position of a
/// child range is past the last child; decrementing it gives the last child.
template <typename T> class forest_child_iterator {
    using node_base = implementation::forest_node_base;
    using node = implementation::forest_node<std::remove_const_t<T>>;

public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = std::remove_const_t<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    forest_child_iterator() noexcept = default;
    template <typename U>
    requires(std::is_same_v<const U, T> && !std::is_same_v<U, T>)
        forest_child_iterator(const forest_child_iterator<U>& x)
    noexcept : parent_m(x.parent_m), node_m(x.node_m) {}

    /// The child's leading edge; past the last child, the parent's trailing edge.
    forest_iterator<T> base() const noexcept {
        return node_m ? forest_iterator<T>(node_m, forest_edge::leading)
                      : forest_iterator<T>(parent_m, forest_edge::trailing);
    }

    T& operator*() const noexcept { return static_cast<node*>(node_m)->value; }
    T* operator->() const noexcept { return &**this; }

    forest_child_iterator& operator++() noexcept {
        node_m = node_m->next;
        return *this;
    }
    forest_child_iterator operator++(int) noexcept {
        forest_child_iterator result = *this;
        ++*this;
        return result;
    }
    forest_child_iterator& operator--() noexcept {
        node_m = node_m ? node_m->prior : parent_m->last_child;
        return *this;
    }
    forest_child_iterator operator--(int) noexcept {
        forest_child_iterator result = *this;
        --*this;
        return result;
    }

    friend bool operator==(const forest_child_iterator& x, const forest_child_iterator& y) noexcept {
        return x.node_m == y.node_m && x.parent_m == y.parent_m;
    }

private:
    template <typename> friend class forest_child_iterator;
    template <typename> friend class forest;

    forest_child_iterator(node_base* parent, node_base* n) noexcept : parent_m(parent), node_m(n) {}

    node_base* parent_m = nullptr;
    node_base* node_m = nullptr;
};

/**************************************************************************************************/

/// Steps forward through the positions of [first, last) that stand on one edge: the leading edges
/// give pre-order, the trailing edges post-order.
template <typename T> class forest_edge_iterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<T>;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    forest_edge_iterator() noexcept = default;
    forest_edge_iterator(forest_iterator<T> first, forest_iterator<T> last, forest_edge edge) noexcept
        : position_m(first), last_m(last), edge_m(edge) {
        settle();
    }

    forest_iterator<T> base() const noexcept { return position_m; }

    T& operator*() const noexcept { return *position_m; }
    T* operator->() const noexcept { return &*position_m; }

    forest_edge_iterator& operator++() noexcept {
        ++position_m;
        settle();
        return *this;
    }
    forest_edge_iterator operator++(int) noexcept {
        forest_edge_iterator result = *this;
        ++*this;
        return result;
    }

    friend bool operator==(const forest_edge_iterator& x, const forest_edge_iterator& y) noexcept {
        return x.position_m == y.position_m;
    }

private:
    void settle() noexcept {
        while (position_m != last_m && position_m.edge() != edge_m) ++position_m;
    }

    forest_iterator<T> position_m;
    forest_iterator<T> last_m;
    forest_edge edge_m = forest_edge::leading;
};

/// The full-order range of the subtree of pos's node: from its leading edge to just past its
/// trailing edge. pos must hold a node other than the root.
template <typename T>
std::ranges::subrange<forest_iterator<T>> subtree(const forest_iterator<T>& pos) noexcept {
    return {leading_of(pos), std::next(trailing_of(pos))};
}

/// The nodes of a full-order range in pre-order (parents before their children).
template <typename T>
std::ranges::subrange<forest_edge_iterator<T>>
preorder(const std::ranges::subrange<forest_iterator<T>>& r) noexcept {
    return {forest_edge_iterator<T>(r.begin(), r.end(), forest_edge::leading),
            forest_edge_iterator<T>(r.end(), r.end(), forest_edge::leading)};
}

/// The nodes of a full-order range in post-order (every child subtree before its parent).
template <typename T>
std::ranges::subrange<forest_edge_iterator<T>>
postorder(const std::ranges::subrange<forest_iterator<T>>& r) noexcept {
    return {forest_edge_iterator<T>(r.begin(), r.end(), forest_edge::trailing),
            forest_edge_iterator<T>(r.end(), r.end(), forest_edge::trailing)};
}

/**************************************************************************************************/

template <typename T> class forest {
    using node_base = implementation::forest_node_base;
    using node = implementation::forest_node<T>;

public:
    using value_type = T;
    using size_type = std::size_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = forest_iterator<T>;
    using const_iterator = forest_iterator<const T>;
    using child_iterator = forest_child_iterator<T>;
    using const_child_iterator = forest_child_iterator<const T>;

    forest() noexcept = default;
    /// Deep copy, same shape and order. Throws what allocation or T's copy throws; then nothing leaks.
    forest(const forest& x) : forest() {
        try {
            node_base* parent = &root_m;
            for (const_iterator i = x.begin(), last = x.end(); i != last; ++i) {
                if (i.edge() == forest_edge::leading) {
                    node_base* n = new node(*i);
                    link_before(parent, nullptr, n);
                    parent = n;
                } else {
                    parent = parent->parent;
                }
            }
        } catch (...) {
            clear();
            throw;
        }
    }
    /// Takes x's nodes; x is left empty. Positions into x stay valid and now belong to this forest,
    /// except x's root (end() and root() of x remain x's).
    forest(forest&& x) noexcept : forest() { take(x); }
    forest& operator=(const forest& x) {
        if (this != &x) {
            forest tmp(x);
            swap(tmp);
        }
        return *this;
    }
    forest& operator=(forest&& x) noexcept {
        if (this != &x) {
            clear();
            take(x);
        }
        return *this;
    }
    ~forest() { clear(); }

    void swap(forest& x) noexcept {
        if (this == &x) return;
        forest tmp(std::move(x));
        x.take(*this);
        take(tmp);
    }
    friend void swap(forest& x, forest& y) noexcept { x.swap(y); }

    size_type size() const noexcept { return size_m; }
    bool empty() const noexcept { return size_m == 0; }

    /// The root's leading edge: the parent of the top level. Holds no value.
    iterator root() noexcept { return iterator(&root_m, forest_edge::leading); }
    const_iterator root() const noexcept { return const_iterator(root_node(), forest_edge::leading); }

    /// Full order over every node: the first top-level node's leading edge ...
    iterator begin() noexcept { return std::next(root()); }
    const_iterator begin() const noexcept { return std::next(root()); }
    /// ... to the root's trailing edge.
    iterator end() noexcept { return iterator(&root_m, forest_edge::trailing); }
    const_iterator end() const noexcept { return const_iterator(root_node(), forest_edge::trailing); }

    /// The children of parent's node (the top level for the default position or the root).
    child_iterator child_begin(const iterator& parent) noexcept {
        node_base* p = resolve(parent);
        return child_iterator(p, p->first_child);
    }
    child_iterator child_end(const iterator& parent) noexcept {
        return child_iterator(resolve(parent), nullptr);
    }
    const_child_iterator child_begin(const const_iterator& parent) const noexcept {
        node_base* p = resolve(parent);
        return const_child_iterator(p, p->first_child);
    }
    const_child_iterator child_end(const const_iterator& parent) const noexcept {
        return const_child_iterator(resolve(parent), nullptr);
    }
    std::ranges::subrange<child_iterator> children(const iterator& parent) noexcept {
        return {child_begin(parent), child_end(parent)};
    }
    std::ranges::subrange<const_child_iterator> children(const const_iterator& parent) const noexcept {
        return {child_begin(parent), child_end(parent)};
    }

    /// The parent of pos's node at its leading edge (the root for a top-level node).
    /// pos must hold a node other than the root.
    static iterator parent(const iterator& pos) noexcept {
        return iterator(pos.node_m->parent, forest_edge::leading);
    }
    static const_iterator parent(const const_iterator& pos) noexcept {
        return const_iterator(pos.node_m->parent, forest_edge::leading);
    }
    static bool has_children(const const_iterator& pos) noexcept {
        return pos.node_m && pos.node_m->first_child;
    }

    /// Inserts a new node just before pos in full order: at the leading edge of a node, as that
    /// node's previous sibling; at the trailing edge of a node (end() included), as its last child.
    /// The default position and the root's leading edge stand for end(). Returns the new node's
    /// leading edge. Throws what allocation or T's constructor throws; then the forest is unchanged.
    template <typename... Args> iterator emplace(const iterator& pos, Args&&... args) {
        node_base* n = new node(std::forward<Args>(args)...);
        if (!pos.node_m || pos.is_root() || pos.edge() == forest_edge::trailing) {
            link_before(resolve(pos), nullptr, n);
        } else {
            link_before(pos.node_m->parent, pos.node_m, n);
        }
        return iterator(n, forest_edge::leading);
    }
    iterator insert(const iterator& pos, const T& x) { return emplace(pos, x); }
    iterator insert(const iterator& pos, T&& x) { return emplace(pos, std::move(x)); }

    /// Inserts a new node as the last child of parent's node, or as its first child when front is
    /// true (so nodes inserted with front under one parent end up in the reverse order of insertion).
    /// The default position and the root stand for the top level. Returns the new node's leading edge.
    template <typename... Args> iterator emplace_child(const iterator& parent, bool front, Args&&... args) {
        node_base* p = resolve(parent);
        node_base* n = new node(std::forward<Args>(args)...);
        link_before(p, front ? p->first_child : nullptr, n);
        return iterator(n, forest_edge::leading);
    }
    iterator insert_child(const iterator& parent, const T& x, bool front = false) {
        return emplace_child(parent, front, x);
    }
    iterator insert_child(const iterator& parent, T&& x, bool front = false) {
        return emplace_child(parent, front, std::move(x));
    }

    /// Destroys the value of pos's node and frees the node; its children, in their order, take its
    /// place among its former siblings. Returns the leading edge of the first of those children, or
    /// else the position that followed the erased node's trailing edge. Raises std::invalid_argument
    /// for the default position and the root.
    iterator erase(const iterator& pos) {
        node_base* n = pos.node_m;
        if (!n || !n->parent) throw std::invalid_argument("forest::erase: the position holds no node");
        node_base* p = n->parent;
        node_base* before = n->prior;
        node_base* after = n->next;
        node_base* first = n->first_child;
        iterator result =
            first ? iterator(first, forest_edge::leading)
                  : (after ? iterator(after, forest_edge::leading) : iterator(p, forest_edge::trailing));
        if (first) {
            for (node_base* c = first; c; c = c->next) c->parent = p;
            first->prior = before;
            n->last_child->next = after;
            (before ? before->next : p->first_child) = first;
            (after ? after->prior : p->last_child) = n->last_child;
        } else {
            (before ? before->next : p->first_child) = after;
            (after ? after->prior : p->last_child) = before;
        }
        delete static_cast<node*>(n);
        --size_m;
        return result;
    }

    /// Erases every node; positions other than root() and end() become invalid.
    void clear() noexcept {
        node_base* n = root_m.first_child;
        while (n) {
            if (n->first_child) {
                n = n->first_child;
                continue;
            }
            // n is a childless first child: unlink and free it, then go on with its next sibling
            // or, when it was the last, with its parent, which has become childless.
            node_base* p = n->parent;
            node_base* after = n->next;
            p->first_child = after;
            if (after) {
                after->prior = nullptr;
            } else {
                p->last_child = nullptr;
            }
            delete static_cast<node*>(n);
            n = after ? after : (p == &root_m ? nullptr : p);
        }
        size_m = 0;
    }

private:
    // The read-only accessors hand out positions over the root, whose links they never change.
    node_base* root_node() const noexcept { return const_cast<node_base*>(&root_m); }

    template <typename I> node_base* resolve(const I& pos) const noexcept {
        return pos.node_m ? pos.node_m : root_node();
    }

    // Links n as a child of p before `before` (null: as the last child).
    void link_before(node_base* p, node_base* before, node_base* n) noexcept {
        n->parent = p;
        n->next = before;
        n->prior = before ? before->prior : p->last_child;
        (n->prior ? n->prior->next : p->first_child) = n;
        (before ? before->prior : p->last_child) = n;
        ++size_m;
    }

    // Takes x's top level; this forest must be empty.
    void take(forest& x) noexcept {
        root_m.first_child = std::exchange(x.root_m.first_child, nullptr);
        root_m.last_child = std::exchange(x.root_m.last_child, nullptr);
        for (node_base* c = root_m.first_child; c; c = c->next) c->parent = &root_m;
        size_m = std::exchange(x.size_m, 0);
    }

    node_base root_m;
    size_type size_m = 0;
};

} // namespace tolvu
