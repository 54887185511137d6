#pragma once

// Internals of sheet_t shared by its implementation files: storage (sheet.cpp), adders
// (sheet_add.cpp), recalculation (sheet_recalculate.cpp, with the plan of computing ahead in
// sheet_plan.cpp and the passes after a traced one in sheet_incremental.cpp), relate resolution
// (sheet_relate.cpp) and monitors and queries (sheet_monitor.cpp).

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <boost/signals2/dummy_mutex.hpp>
#include <boost/signals2/signal_type.hpp>

#include "expression/compiled_expression.hpp"
#include "expression/compiled_expression_impl.hpp"
#include "property_model/cell_index.hpp"
#include "property_model/sheet.hpp"
#include "values/closed_hash.hpp"
#include "values/dictionary.hpp"

namespace tolvu {

namespace sheet_detail {

// The sheet is single-threaded: its signals need no lock.
template <typename Signature>
using eager_signal_t = typename boost::signals2::signal_type<
    Signature, boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;

// A signal made on its first connection: most cells are never monitored, and an unused signal
// still costs several allocations. Slots run in connection order; connections stay valid while
// the cell lives.
template <typename Signature> class signal_t {
public:
    template <typename Slot> boost::signals2::connection connect(const Slot& slot) {
        if (!signal_m) signal_m = std::make_unique<eager_signal_t<Signature>>();
        return signal_m->connect(slot);
    }
    template <typename... Args> void operator()(Args&&... args) {
        if (signal_m) (*signal_m)(std::forward<Args>(args)...);
    }
    bool connected() const noexcept { return signal_m && !signal_m->empty(); }

private:
    std::unique_ptr<eager_signal_t<Signature>> signal_m;
};

// An allocator whose resize leaves new elements of a trivial type uninitialized, for lists that a
// loop fills in through a cursor after making room for every element it may write.
template <typename T> struct uninitialized_allocator_t : std::allocator<T> {
    template <typename U> struct rebind { using other = uninitialized_allocator_t<U>; };
    uninitialized_allocator_t() noexcept = default;
    template <typename U> uninitialized_allocator_t(const uninitialized_allocator_t<U>&) noexcept {}
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

/*
    A set of settable cells: bit i stands for the settable cell of ordinal i (input cells and
    interface input halves, numbered in the order they were added, which is also the order of
    their positions). Sets of different forms and widths combine as if the missing words were zero.

    Two forms: one word kept in place, standing at any word offset (a cell's own bit, and most
    sets of a sheet whose sets name neighbouring cells, need no heap however many cells there
    are), or words from word 0 on the heap, for a set whose bits lie in more than one word. An
    empty one-word set may move to any offset; a heap set keeps its room when it shrinks.
*/
class cell_bits_t {
public:
    cell_bits_t() noexcept : words_m(1), first_m(0), inline_m(0) {}
    cell_bits_t(const cell_bits_t& x) : cell_bits_t() { *this = x; }
    cell_bits_t& operator=(const cell_bits_t& x) {
        if (x.words_m == 1) {
            assign(&x.inline_m, 1, x.first_m);
        } else if (this != &x) {
            // A copy takes the smallest form that holds the bits: a set of one word in use
            // (an accumulator that once spanned several) stays off the heap.
            const std::uint64_t* d = x.heap_m;
            std::size_t lo = 0, hi = x.words_m;
            while (lo != hi && d[lo] == 0) ++lo;
            while (hi != lo && d[hi - 1] == 0) --hi;
            if (hi - lo <= 1)
                assign(lo == hi ? &zero_word : d + lo, 1, lo == hi ? 0 : lo);
            else
                assign(d, hi, 0);
        }
        return *this;
    }
    ~cell_bits_t() {
        if (words_m > 1) delete[] heap_m;
    }

    /// The words kept: [first_word(), first_word() + words()) of the set, at data(); the
    /// words outside them are zero. Only a one-word set has a first word other than 0.
    std::size_t words() const noexcept { return words_m; }
    std::size_t first_word() const noexcept { return first_m; }
    std::uint64_t* data() noexcept { return words_m > 1 ? heap_m : &inline_m; }
    const std::uint64_t* data() const noexcept { return words_m > 1 ? heap_m : &inline_m; }
    /// Whether the set is one word at word 0, the word only_word() gives.
    bool narrow() const noexcept { return words_m == 1 && first_m == 0; }
    std::uint64_t& only_word() noexcept { return inline_m; }
    /// Word w of the set (zero outside the words kept).
    std::uint64_t word(std::size_t w) const noexcept {
        return w - first_m < words_m ? data()[w - first_m] : 0;
    }

    /// At least the words [0, words) kept (on the heap when more than one); new words are zero.
    void widen(std::size_t words) {
        if (words_m > 1 ? words <= words_m : words <= 1 && first_m == 0) return;
        grow(words);
    }

    void reset() noexcept {
        if (words_m == 1) {
            inline_m = 0;
            first_m = 0;
        } else {
            std::memset(heap_m, 0, words_m * sizeof(std::uint64_t));
        }
    }
    void set(std::size_t i) { join_word(std::uint64_t(1) << (i % 64), i / 64); }
    bool test(std::size_t i) const noexcept { return (word(i / 64) >> (i % 64) & 1) != 0; }
    bool any() const noexcept {
        const std::uint64_t* d = data();
        for (std::size_t i = 0; i != words_m; ++i)
            if (d[i]) return true;
        return false;
    }
    bool none() const noexcept { return !any(); }

    /// Makes the set the words [first, first + count) given.
    void assign(const std::uint64_t* words, std::size_t count, std::size_t first = 0) {
        if (count == 1 && (words_m == 1 || first >= words_m)) {
            // One word in place (a heap set too small to hold it at its offset gives its room up).
            if (words_m > 1) delete[] heap_m;
            words_m = 1;
            first_m = static_cast<std::uint32_t>(first);
            inline_m = *words;
            return;
        }
        widen(first + count);
        std::uint64_t* d = data();
        std::memset(d, 0, words_m * sizeof(std::uint64_t));
        std::memcpy(d + first, words, count * sizeof(std::uint64_t));
    }
    /// Joins the words [first, first + count) given.
    void join(const std::uint64_t* words, std::size_t count, std::size_t first = 0) {
        if (count <= 1) {
            if (count == 1) join_word(*words, first);
            return;
        }
        widen(first + count);
        std::uint64_t* d = data() + first;
        for (std::size_t i = 0; i != count; ++i) d[i] |= words[i];
    }
    void join(const cell_bits_t& x) {
        if (x.words_m == 1)
            join_word(x.inline_m, x.first_m);
        else
            join(x.heap_m, x.words_m);
    }
    bool intersects(const cell_bits_t& x) const noexcept {
        const std::size_t lo = first_m > x.first_m ? first_m : x.first_m;
        const std::size_t end = first_m + words_m, x_end = x.first_m + x.words_m;
        const std::size_t hi = end < x_end ? end : x_end;
        const std::uint64_t *a = data(), *b = x.data();
        for (std::size_t w = lo; w < hi; ++w)
            if (a[w - first_m] & b[w - x.first_m]) return true;
        return false;
    }
    /// Whether `x & mask` equals `y & mask`.
    static bool equal_under(const cell_bits_t& mask, const cell_bits_t& x, const cell_bits_t& y) noexcept {
        const std::uint64_t* m = mask.data();
        for (std::size_t i = 0; i != mask.words_m; ++i) {
            const std::size_t w = mask.first_m + i;
            if ((x.word(w) ^ y.word(w)) & m[i]) return false;
        }
        return true;
    }

    /// Calls f(i) for every set bit, in ascending order.
    template <typename F> void for_each(F f) const {
        const std::uint64_t* d = data();
        for (std::size_t w = 0; w != words_m; ++w) {
            for (std::uint64_t bits = d[w]; bits; bits &= bits - 1)
                f((first_m + w) * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        }
    }

private:
    static constexpr std::uint64_t zero_word = 0;
    // widen() when the words kept do not reach: moves them to a wider heap block.
    void grow(std::size_t words) {
        const std::size_t extent = first_m + words_m;
        const std::size_t wider_words = words > extent ? words : extent;
        std::uint64_t* wider = new std::uint64_t[wider_words]();
        std::memcpy(wider + first_m, data(), words_m * sizeof(std::uint64_t));
        if (words_m > 1) delete[] heap_m;
        heap_m = wider;
        words_m = static_cast<std::uint32_t>(wider_words);
        first_m = 0;
    }
    void join_word(std::uint64_t bits, std::size_t w) {
        if (bits == 0) return;
        if (words_m == 1 && (inline_m == 0 || first_m == w)) {
            first_m = static_cast<std::uint32_t>(w);
            inline_m |= bits;
            return;
        }
        widen(w + 1);
        heap_m[w] |= bits;
    }

    std::uint32_t words_m; // 1: the word in place; more: on the heap, from word 0
    std::uint32_t first_m; // one word: its offset in words; else 0
    union {
        std::uint64_t inline_m;
        std::uint64_t* heap_m;
    };
};

/*
    A list whose elements never move, appended and removed at the back only, kept in blocks: the
    first three blocks hold 4, 8 and 16 elements, every later one 32. A small list stays small,
    and a long one makes one allocation per 32 elements. Position i is found from i alone.
*/
template <typename T> class stable_list_t {
public:
    stable_list_t() = default;
    stable_list_t(const stable_list_t&) = delete;
    stable_list_t& operator=(const stable_list_t&) = delete;
    ~stable_list_t() {
        for (std::size_t i = 0; i != size_m; ++i) std::destroy_at(&(*this)[i]);
        for (std::size_t b = 0; b != blocks_m.size(); ++b)
            std::allocator<T>().deallocate(blocks_m[b], block_size(b));
    }

    std::size_t size() const noexcept { return size_m; }
    bool empty() const noexcept { return size_m == 0; }
    T& operator[](std::size_t i) noexcept {
        const auto [block, offset] = place(i);
        return blocks_m[block][offset];
    }
    const T& operator[](std::size_t i) const noexcept {
        const auto [block, offset] = place(i);
        return blocks_m[block][offset];
    }
    T& back() noexcept { return (*this)[size_m - 1]; }
    /// Calls f(element, next) for every element in order, block by block; `next` is the element
    /// `ahead` places on in the same block, or null.
    template <typename F> void for_each_in_blocks(std::size_t ahead, F f) {
        for (std::size_t b = 0, done = 0; done < size_m; ++b) {
            T* const block = blocks_m[b];
            const std::size_t n = std::min(block_size(b), size_m - done);
            for (std::size_t k = 0; k != n; ++k) f(block[k], k + ahead < n ? &block[k + ahead] : nullptr);
            done += n;
        }
    }

    // A failing constructor leaves the list as it was (a block made for it stays, empty).
    template <typename... Args> T& emplace_back(Args&&... args) {
        const auto [block, offset] = place(size_m);
        if (block == blocks_m.size()) {
            // Room for the pointer first, so a failing push cannot lose the new block.
            if (blocks_m.size() == blocks_m.capacity())
                blocks_m.reserve(std::max<std::size_t>(8, 2 * blocks_m.size()));
            blocks_m.push_back(std::allocator<T>().allocate(block_size(block)));
        }
        T* element = std::construct_at(blocks_m[block] + offset, std::forward<Args>(args)...);
        ++size_m;
        return *element;
    }
    void pop_back() noexcept {
        std::destroy_at(&back());
        --size_m;
    }

    template <typename List, typename Element> class basic_iterator_t {
    public:
        basic_iterator_t(List* list, std::size_t i) noexcept : list_m(list), i_m(i) {}
        Element& operator*() const noexcept { return (*list_m)[i_m]; }
        basic_iterator_t& operator++() noexcept {
            ++i_m;
            return *this;
        }
        bool operator!=(const basic_iterator_t& x) const noexcept { return i_m != x.i_m; }
        bool operator==(const basic_iterator_t& x) const noexcept { return i_m == x.i_m; }

    private:
        List* list_m;
        std::size_t i_m;
    };
    using iterator = basic_iterator_t<stable_list_t, T>;
    using const_iterator = basic_iterator_t<const stable_list_t, const T>;
    iterator begin() noexcept { return {this, 0}; }
    iterator end() noexcept { return {this, size_m}; }
    const_iterator begin() const noexcept { return {this, 0}; }
    const_iterator end() const noexcept { return {this, size_m}; }

private:
    static constexpr std::size_t first_blocks = 3, first_elements = 28, full_block = 32;
    static std::size_t block_size(std::size_t block) noexcept {
        return block < first_blocks ? std::size_t(4) << block : full_block;
    }
    // (block, offset) of position i.
    static std::pair<std::size_t, std::size_t> place(std::size_t i) noexcept {
        if (i < first_elements) {
            // Block b of the first ones starts at 4 * (2^b - 1): i + 4 lies in [4 << b, 8 << b).
            const std::size_t j = i + 4;
            const std::size_t block = static_cast<std::size_t>(std::bit_width(j)) - 3;
            return {block, j - (std::size_t(4) << block)};
        }
        i -= first_elements;
        return {first_blocks + i / full_block, i % full_block};
    }

    std::vector<T*> blocks_m;
    std::size_t size_m = 0;
};

/*
    Room for short lists of a trivial type that live as long as their owner, carved out of
    shared blocks: a relate clause's lists of cells cost no allocation of their own. A list is
    contiguous; room once handed out is never given back.
*/
template <typename T> class span_pool_t {
public:
    /// Room for `count` elements (left uninitialized); a failure changes nothing.
    std::span<T> allocate(std::size_t count) {
        if (count > free_m) {
            const std::size_t size = std::max(count, block_elements);
            if (blocks_m.size() == blocks_m.capacity())
                blocks_m.reserve(std::max<std::size_t>(8, 2 * blocks_m.size()));
            blocks_m.emplace_back(new T[size]);
            next_m = blocks_m.back().get();
            free_m = size;
        }
        const std::span<T> room(next_m, count);
        next_m += count;
        free_m -= count;
        return room;
    }

private:
    static constexpr std::size_t block_elements = 256;
    std::vector<std::unique_ptr<T[]>> blocks_m;
    T* next_m = nullptr;
    std::size_t free_m = 0;
};

/*
    Records that live as long as their owner, made in shared blocks: a relate clause's relations
    lie one after another without an allocation of their own. Room is asked for a whole list
    first (`reserve`), then its records are made one by one at its end; every record made is
    destroyed with the pool.
*/
template <typename T> class record_pool_t {
public:
    record_pool_t() = default;
    record_pool_t(const record_pool_t&) = delete;
    record_pool_t& operator=(const record_pool_t&) = delete;
    ~record_pool_t() {
        for (block_t& block : blocks_m) {
            std::destroy_n(block.room, block.used);
            std::allocator<T>().deallocate(block.room, block.capacity);
        }
    }

    /// Where the next `count` records made go, one after another; a failure changes nothing.
    T* reserve(std::size_t count) {
        if (blocks_m.empty() || blocks_m.back().capacity - blocks_m.back().used < count) {
            const std::size_t size = std::max(count, next_size_m);
            if (blocks_m.size() == blocks_m.capacity())
                blocks_m.reserve(std::max<std::size_t>(8, 2 * blocks_m.size()));
            blocks_m.push_back({std::allocator<T>().allocate(size), size, 0});
            next_size_m = std::min<std::size_t>(2 * next_size_m, largest_block);
        }
        return blocks_m.back().room + blocks_m.back().used;
    }
    /// Makes a record in the room of the last `reserve`; a failing constructor changes nothing.
    template <typename... Args> T& emplace_back(Args&&... args) {
        block_t& block = blocks_m.back();
        T* record = std::construct_at(block.room + block.used, std::forward<Args>(args)...);
        ++block.used;
        return *record;
    }

private:
    static constexpr std::size_t largest_block = 64;
    struct block_t {
        T* room;
        std::size_t capacity;
        std::size_t used; // records made, at the start of `room`
    };
    std::vector<block_t> blocks_m;
    std::size_t next_size_m = 8; // records in the next block
};

// One clause in the list of the clauses that name a cell.
template <typename Clause> struct clause_link_t {
    Clause* clause;
    clause_link_t* next; // the next clause naming the cell, or null
};

// Asks for the line of a cell record that a pass reads first (its flags, value and contributing
// cells), for a loop that comes to the record soon: the records lie apart on the heap.
inline void prefetch_cell(const void* cell) noexcept {
#if defined(__GNUC__)
    __builtin_prefetch(cell);
#else
    (void)cell;
#endif
}

// Name equality for the cell indexes, compared in place: the names of one hash chain share their
// hash, and often their first bytes.
struct name_equal_t {
    bool operator()(const name_t& a, const name_t& b) const noexcept {
        const char* x = a.c_str();
        const char* y = b.c_str();
        if (x == y) return true;
        while (*x && *x == *y) ++x, ++y;
        return *x == *y;
    }
};

// Whether a stored value is bit for bit the one that was there (false when unsure).
inline bool identical_value(const any_regular_t& x, const any_regular_t& y) {
    if (x.holds_local<double>() && y.holds_local<double>()) {
        const double a = x.cast<double>(), b = y.cast<double>();
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    if (x.holds_local<bool>() && y.holds_local<bool>()) return x.cast<bool>() == y.cast<bool>();
    return false;
}

// The most slots a number-only expression may need on the small stack of a loop that runs it.
constexpr std::size_t max_numeric_depth = 16;

// Whether the program is numbers and arithmetic only (no comparison, branch, call or index),
// needing at most max_numeric_depth slots; then its deepest stack.
bool numeric_program(const vm_detail::program_t& program, std::size_t& depth);

// Runs the instructions of a number-only program from `ip` to `end` on `stack`, each variable's
// number given by load(variable, number); a load that answers false stops the run past that
// variable. Returns the top of the stack (below `stack` when it is empty), `ip` where it stopped.
template <typename Load>
[[gnu::always_inline]] inline double* run_numbers(const vm_detail::instruction_t*& ip,
                                                  const vm_detail::instruction_t* end, double* stack,
                                                  Load&& load) {
    using vm_detail::op_t;
    double* top = stack - 1;
    for (; ip != end; ++ip) {
        switch (ip->op) {
        case op_t::push_number:
            *++top = ip->number;
            break;
        case op_t::load_variable:
            if (!load(ip->a, top[1])) {
                ++ip;
                return top;
            }
            ++top;
            break;
        case op_t::add:
            top[-1] = top[-1] + top[0];
            --top;
            break;
        case op_t::subtract:
            top[-1] = top[-1] - top[0];
            --top;
            break;
        case op_t::multiply:
            top[-1] = top[-1] * top[0];
            --top;
            break;
        case op_t::divide:
            top[-1] = top[-1] / top[0];
            --top;
            break;
        case op_t::negate:
            *top = -*top;
            break;
        case op_t::add_number:
            *top = *top + ip->number;
            break;
        case op_t::subtract_number:
            *top = *top - ip->number;
            break;
        case op_t::multiply_number:
            *top = *top * ip->number;
            break;
        default: // divide_number
            *top = *top / ip->number;
            break;
        }
    }
    return top;
}

} // namespace sheet_detail

// A positioned expression: where it stands, its tokens with their translation, and the cells its
// variables name (found on first use; cells never move and are never removed).
struct sheet_t::expression_t {
    // `at` stays where it is while the expression lives (the sheet keeps its positions). The
    // translation goes into a block of `pool`; the tokens are kept only for an expression left to
    // the interpreter (see compiled_expression_t::translate_only): copied from a lent array, or
    // taken without spare room from one handed over.
    expression_t(const line_position_t& at, const array_t& tokens, vm_detail::program_pool_t& pool);
    expression_t(const line_position_t& at, array_t&& tokens, vm_detail::program_pool_t& pool);
    /// The empty expression at `at`.
    explicit expression_t(const line_position_t& at) noexcept
        : program(nullptr), translated(false), at(&at) {}

    const line_position_t& position() const noexcept { return *at; }

    /// Where the cell named by variable i of the translation is kept (null until found).
    cell_t** cell_of(std::size_t i) noexcept { return i < 2 ? &first_cells[i] : &more_cells[i - 2]; }

    /// Whether the translation is one written number: running it reads no cell and runs no
    /// code of the host.
    bool lone_number() const noexcept {
        return translated && program->code_size == 1 &&
               program->code_begin[0].op == vm_detail::op_t::push_number;
    }

    const vm_detail::program_t* program; // the translation of `expression`, null when empty
    bool translated;                     // whether `program` has translated code
    std::uint8_t numeric = 0;            // sheet_detail::numeric_program: 0 not known yet, 1 yes, 2 no
    cell_t* first_cells[2] = {nullptr, nullptr};
    std::unique_ptr<cell_t*[]> more_cells; // for the third variable on
    compiled_expression_t expression;
    const line_position_t* at; // kept apart: errors alone read it

private:
    // Reads the translation of `expression` into the members before it.
    void take_program();
};

// What computes a cell during a recalculation.
enum class calculator_kind_t : std::uint8_t {
    none,       // input and constant cells
    expression, // the cell's expression (for an interface input half: its initializer)
    own_value   // an interface output half without a define expression: its term or input half
};

// One record per cell; records live in a stable list and never move.
struct alignas(64) sheet_t::cell_t {
    cell_t(cell_kind_t kind, name_t name, std::uint64_t index, calculator_kind_t calculator,
           std::optional<expression_t> expression = std::nullopt);
    // With its expression made in place.
    cell_t(cell_kind_t kind, name_t name, std::uint64_t index, calculator_kind_t calculator,
           const line_position_t& at, array_t&& tokens, vm_detail::program_pool_t& pool);
    cell_t(cell_kind_t kind, name_t name, std::uint64_t index, calculator_kind_t calculator,
           const line_position_t& at, const array_t& tokens, vm_detail::program_pool_t& pool);

    // What every pass reads and resets, in the record's first cache line (the record is aligned
    // to one): a pass over many cells fetches one line of each.
    bool evaluated = false;                  // recalculation: computed in this pass
    bool changed = false;                    // the last computation changed the value
    bool resolved = false;                   // recalculation: the value source is fixed
    bool linked = false;                     // interface input half: takes the output half's value
    bool invariant_state = false;            // the state last reported to the invariant monitors
    bool demanded = false;                   // computed ahead: a lookup asked for it since
    bool watched = false;                    // in the list of cells with contributing monitors
    bool monitored = false;                  // a value, state or contributing monitor was connected
    calculator_kind_t calculator;            // how the value is computed
    cell_kind_t kind;                        // one of the seven codes
    std::uint32_t pending_clauses = 0;       // recalculation: active clauses not yet settled
    std::uint32_t clause_count = 0;          // relate clauses naming this cell
    const relation_record_t* term = nullptr; // recalculation: the relation chosen to compute it
    any_regular_t value;                     // current value; empty until computed or set
    sheet_detail::cell_bits_t contributing;  // interface input halves the value was computed from

    std::uint32_t ordinal = 0;                      // settable cells: their bit in every cell set
    std::uint32_t term_element = 0;                 // recalculation: which element of the term's array
    cell_t* input_half = nullptr;                   // interface output half: its input half
    std::optional<expression_t> expression;         // the calculator's expression, if any
    sheet_detail::cell_bits_t initial_contributing; // plain input cells the initializer read
    name_t name;                                    // the cell's name
    std::uint64_t index;                            // position in the cell list
    using clause_link_t = sheet_detail::clause_link_t<relate_clause_t>;
    clause_link_t* first_clause = nullptr; // clauses naming this cell, in the order added
    clause_link_t* last_clause = nullptr;  // ... the last of them
    sheet_detail::signal_t<void(const any_regular_t&)> value_signal;
    sheet_detail::signal_t<void(const cell_t&)> contributing_signal;
    sheet_detail::signal_t<void(bool)> invariant_signal;
};

struct sheet_t::relation_record_t {
    relation_record_t(std::span<const name_t> names, const array_t& tokens, const line_position_t& at,
                      vm_detail::program_pool_t& pool);

    std::span<const name_t> names; // the cells it computes, in the sheet's pool of relation names
    expression_t expression;       // its expression at its position
    std::span<cell_t*> cells;      // the cells of `names`, found when the clause is added
};

struct sheet_t::relate_clause_t {
    relate_clause_t(const line_position_t& at, const array_t& conditional, vm_detail::program_pool_t& pool);

    bool done = false;                      // recalculation: switched off or resolved
    expression_t conditional;               // guard at the clause's position; empty: always active
    std::span<relation_record_t> relations; // in the order given, in the sheet's pool
    std::span<cell_t*> cells;               // interface output halves named, each once, in text order
};

struct sheet_t::implementation_t {
    // Iterated: its order is the order in which monitors are called.
    using index_t = closed_hash_map<name_t, cell_t*, name_hash_t, sheet_detail::name_equal_t>;
    // Only looked up.
    using lookup_index_t = sheet_detail::name_index_t<cell_t>;
    using bits_t = sheet_detail::cell_bits_t;

    explicit implementation_t(sheet_t& owner_sheet) : owner(&owner_sheet) {}

    lookup_index_t name_index;        // every cell except interface input halves
    lookup_index_t settable_index;    // input cells and interface input halves
    index_t monitorable_index;        // output, invariant and interface output cells
    std::vector<cell_t*> invariants;  // in the order added
    std::vector<cell_t*> settable;    // settable cells by ordinal
    std::int32_t stamp_counter = 0;   // raised before each stamp is handed out
    std::vector<std::int32_t> stamps; // settable cells by ordinal: order of the last set or touch;
                                      // greater is newer
    std::int32_t linked_counter = 0;  // lowered before each stamp given to a linked interface
    bits_t conditional_contributing;  // interface input halves read by the relate conditions
    sheet_t* owner;                   // whose machine runs every expression
    std::vector<std::pair<name_t, bool>> interface_stack; // interface output halves being computed
    std::uint64_t lookup_depth = 0;                       // nesting of variable lookups, for the cycle check
    bits_t changed_inputs;                                // plain input cells set since the last update
    bits_t relate_involved; // last recalculation: halves in active relate clauses
    bits_t self_read;       // this recalculation: halves read through their own name
    bits_t enabling;        // last recalculation: relate_involved and output sources
    sheet_detail::signal_t<void(const bits_t&, const bits_t&)> enablement_signal;
    bits_t accumulator;                                            // cells read by the evaluation in progress
    bool has_outputs = false;                                      // an output cell was added
    bool initializing = false;                                     // an initializer runs: add-time lookup
    sheet_detail::stable_list_t<cell_t> cells;                     // all cells in the order added
    sheet_detail::stable_list_t<relate_clause_t> clauses;          // all relate clauses in the order added
    sheet_detail::span_pool_t<cell_t*> clause_cells;               // the lists of cells of the clauses
    sheet_detail::span_pool_t<cell_t::clause_link_t> clause_links; // the lists of clauses naming a cell
    bool recalculating = false;                                    // a recalculation pass is running
    bool recalculate_requested = false; // recalculate was called during the running pass

    // The relations of the clauses, each clause's one after another.
    sheet_detail::record_pool_t<relation_record_t> relation_records;
    sheet_detail::span_pool_t<name_t> relation_names; // the names of the relations

    // The evaluation engine (sheet_recalculate.cpp): expressions run as frames on an explicit
    // stack, so no cell's computation nests on the processor stack.

    // What a frame's result becomes when the frame ends.
    struct completion_t {
        cell_t* calculated = nullptr;                // finishes the computation of this cell
        const relation_record_t* relation = nullptr; // a term of several cells: take an element
        std::uint32_t element = 0;                   // which one
        bool self_close = false;                     // ends the cell calculator's lookup of its own name
    };
    // What a frame (or the root of a run) waits for.
    enum class wait_t : std::uint8_t {
        none,      // nothing: a cell computed for its own sake
        value,     // the value of an expression, pushed as a slot
        lookup,    // a cell named by the frame's expression that had to be computed first
        self_term, // the relate term of the interface cell whose expression names itself
        // Under a lookup other than the sheet's own: what the sheet's own lookup of a name would
        // compute, computed before that lookup is asked (see start_foreign_lookup), and then the
        // frame's variable is loaded again.
        prepare,     // the cell of the name
        prepare_term // the relate term that the interface cell's own name gives
    };
    // An accumulator set aside while a lookup computes its cell with one of its own.
    struct aside_t {
        std::uint32_t words = 0; // its words
        std::uint32_t first = 0; // ... the first of them
        std::uint64_t word = 0;  // ... the one word, when one (the others are in `asides`)
    };
    struct frame_t {
        vm_detail::exec_frame_t exec;
        expression_t* expression = nullptr; // null: the root of a run
        completion_t completion;
        wait_t wait = wait_t::none;
        bool wait_pushed = false;      // the lookup put its cell on the interface stack
        cell_t* wait_target = nullptr; // the cell it waits for
        aside_t aside;                 // the accumulator it set aside
    };
    class source_t;
    class ready_source_t;

    std::vector<frame_t> frames;       // running expressions, innermost last (they move as it grows)
    vm_detail::slot_stack_t slots;     // their values
    std::vector<std::uint64_t> asides; // accumulators set aside by lookups in progress
    // Sets the accumulator aside and starts an empty one; take_back joins it in again.
    aside_t set_aside() {
        aside_t aside{static_cast<std::uint32_t>(accumulator.words()),
                      static_cast<std::uint32_t>(accumulator.first_word()), 0};
        if (aside.words == 1)
            aside.word = accumulator.only_word();
        else
            asides.insert(asides.end(), accumulator.data(), accumulator.data() + aside.words);
        accumulator.reset();
        return aside;
    }
    void take_back(const aside_t& aside) {
        if (aside.words == 1) {
            accumulator.join(&aside.word, 1, aside.first);
        } else {
            accumulator.join(asides.data() + asides.size() - aside.words, aside.words);
            asides.resize(asides.size() - aside.words);
        }
    }
    std::size_t foreign_slots = 0; // slots of expressions that were running when the pass began
    bool own_lookup = false;       // the machine's variable lookup is this sheet's own

    /*
        Under another lookup (a host's, or one that forwards to lookup_variable) every variable of a
        frame is asked of that lookup, after the cell of its name has been computed on the work
        stack; a lookup_variable made while the lookup is asked then reads a computed cell and
        nests no computation. When it would have to compute a cell all the same (the lookup asked
        for another name), the ask is ended, the cell computed, and the lookup asked again.
    */
    struct ask_t {
        name_t name;              // the name asked
        cell_t* cell = nullptr;   // its cell, or null
        cell_t* needed = nullptr; // the cell a lookup_variable found uncomputed, if any
        bool needed_term = false; // ... whose relate term it asked for through the cell's own name
    };
    ask_t* asking = nullptr; // the ask in progress
    // The relate term of the interface on top of the interface stack, computed before a lookup
    // was asked for the interface's own name; the lookup_variable of that name takes it.
    struct prepared_term_t {
        bool ready = false;
        bool taken = false;    // taken by the ask in progress
        std::size_t depth = 0; // the size of the interface stack it belongs to
        any_regular_t value;   // the term's result
        bits_t reads;          // the cells the term read, joined when it is taken
        void clear() noexcept { ready = taken = false; }
    } prepared;
    struct foreign_suspend_t {}; // ends an ask: a lookup_variable found a cell to compute first

    bool check_own_lookup();
    void push_value(const any_regular_t& value);
    void end_lookup(cell_t& cell, bool pushed);
    // What a lookup reads of a computed cell, and of the input half of the interface computed.
    const any_regular_t& read_computed(cell_t& cell);
    const any_regular_t& read_own_half(cell_t& half);
    bool start_lookup(name_t name, cell_t** bound);
    bool start_cell_lookup(cell_t& cell, wait_t wait);
    bool start_foreign_lookup(name_t name, cell_t** bound);
    bool prepare_term(cell_t& cell);
    bool is_own_name(const cell_t& cell, name_t name) const {
        return cell.input_half && !interface_stack.empty() && interface_stack.back().first == name;
    }
    bool term_prepared() const noexcept { return prepared.ready && prepared.depth == interface_stack.size(); }
    cell_t* ask(ask_t& question);
    any_regular_t answer_asked(name_t name);
    bool start_calculation(cell_t& cell);
    bool start_term(cell_t& cell, completion_t completion);
    bool start_expression(expression_t& expression, const completion_t& completion);
    bool complete(const completion_t& completion, any_regular_t value);
    void complete_number(const completion_t& completion, double number);
    void deliver(any_regular_t&& value);
    void deliver_lookup(frame_t& issuer);
    void drive(std::size_t root);
    template <typename Start> void run_root(wait_t wait, Start start);
    any_regular_t evaluate_for_value(expression_t& expression);
    void compute(cell_t& cell);
    bool ready(cell_t& cell, const std::pair<name_t, bool>* top);
    void compute_ready(cell_t& cell, const std::pair<name_t, bool>* top);
    template <typename Source> void compute_ready(cell_t& cell, Source& source);
    void compute_asked_numbers(cell_t& cell);
    class asking_source_t;
    // A read of a computed cell: it is asked for now, or, while a cell is computed ahead, once that
    // cell is (settle_ahead).
    void note_demand(cell_t& cell) {
        if (!ahead_cell)
            cell.demanded = true;
        else if (!cell.demanded)
            ahead_reads.emplace_back(ahead_cell, &cell);
    }
    class term_source_t;
    bool term_ready(cell_t& cell);
    void compute_term_ready(cell_t& cell);
    void compute_ahead(const std::vector<cell_t*>& order);
    void compute_monitorables(const std::vector<cell_t*>& monitorables);
    void compute_monitorable(cell_t& cell);
    bool settle_ahead(bool passed);
    void note_expression(const expression_t& expression);

    // Computing ahead (sheet_recalculate.cpp). The cells the last pass computed, in the order
    // their computations ended, are computed again in that order before the monitorable cells,
    // each once the cells it reads are computed, without frames.
    bool host_code = false;          // some expression calls a function or is interpreted
    bool fresh = true;               // no pass has begun and no lookup has computed a cell
    bool recording = false;          // the monitorable cells are being computed
    std::vector<cell_t*> finished;   // this pass: cells in the order their computations ended
    std::vector<cell_t*> last_order; // the same of the last pass that got that far
    cell_t* ahead_cell = nullptr;    // the cell being computed ahead, if any
    std::vector<std::pair<cell_t*, cell_t*>> ahead_reads; // (cell computed ahead, cell it read)
    // What a cell computed ahead held before, in the order computed: its value (a number here,
    // any other value in `ahead_values`), and its contributing cells (one word here, more at
    // [words_at, words_at + words) of `ahead_words`).
    struct ahead_t {
        cell_t* cell;
        double number;
        std::uint64_t word;
        std::uint32_t words_at;
        std::uint32_t words;
        std::uint32_t first; // the offset of `word` (a set of more words starts at word 0)
        bool is_number;
        bool held_nothing;  // an empty value (not in `ahead_values`)
        bool planned;       // a number-only step of the plan: its reads are the step's, not in `ahead_reads`
        std::uint32_t step; // planned: its step
    };
    std::vector<ahead_t> ahead;
    std::vector<std::pair<std::size_t, any_regular_t>> ahead_values; // (index in `ahead`, value)
    std::vector<std::uint64_t> ahead_words;
    std::size_t ahead_logic = 0; // logic cells among them
    enum class ahead_result_t : std::uint8_t { computed, skipped, failed };
    ahead_result_t compute_ahead_cell(cell_t& cell);
    const ahead_t& save_ahead(cell_t& cell);

    /*
        The plan of computing ahead (sheet_plan.cpp): the cells of `last_order` with the cells their
        variables name, made once and kept while `last_order` stays the same. A pass over the plan
        computes a plain cell whose expression is numbers and arithmetic over cells that hold
        numbers (and one-word contributing sets) in a loop of its own; every other cell as
        compute_ahead does.
    */
    struct plan_read_t {
        cell_t* cell;
        std::uint32_t index; // its position
        bool computed;       // neither an input nor a constant cell
    };
    struct plan_step_t {
        cell_t* cell;
        std::uint32_t index;    // the cell's position
        std::uint32_t reads_at; // the cells of its variables: [reads_at, reads_at + reads) of plan_reads
        std::uint32_t reads;
        std::uint32_t code_at; // numeric: its program, [code_at, code_at + code) of plan_code
        std::uint32_t code;
        bool numeric; // numbers and arithmetic only, no relate clause, no interface cell named
        bool linear;  // numeric: a variable or a number, then only operations with a written number
        bool direct;  // numeric: every computed cell it reads is an earlier numeric step
        // What the loop of the numeric steps asks of a step, in one byte: loop_step when it is
        // numeric and direct; short_code when linear of at most three instructions, affine when
        // its program is a variable times `factor` plus `term` (see make_plan); one_read when it
        // reads one cell; and whether its cell is an output or a logic cell (a cell's kind stays
        // while the plan does).
        std::uint8_t form;
        static constexpr std::uint8_t loop_step = 1, short_code = 2, output_cell = 4, logic_cell = 8,
                                      one_read = 16, affine = 32;
        // affine: the numbers of its program, kept in the step so that the loop reads no code.
        double factor;
        double term;
    };
    std::vector<plan_step_t> plan;                   // made from `last_order`
    std::vector<plan_read_t> plan_reads;             // the cells the steps read
    std::vector<vm_detail::instruction_t> plan_code; // the programs of the numeric steps
    bool plan_valid = false;                         // `plan` describes `last_order`
    bool plan_ran = false;                           // this pass computed ahead by the plan
    bool plan_complete = false;                      // ... and every step of it was computed ahead
    bool plan_all_fast = false;                      // ... each in the loop of the numeric steps
    std::uint64_t plan_sources = 0;       // plan_all_fast: the contributing cells of the output cells joined
    std::vector<double> plan_stack;       // scratch of the number-only steps
    bool plan_covers = false;             // every monitorable cell is a step, none an interface cell
    std::size_t plan_monitorables = 0;    // the number of monitorable cells when the plan was made
    std::vector<std::uint8_t> plan_marks; // scratch of make_plan
    std::vector<cell_t*> plan_inputs;     // the input and constant cells the numeric steps read, once each
    std::vector<double> plan_saved_numbers;      // what the first steps of a pass held, by step
    std::vector<std::uint64_t> plan_saved_words; // ... their contributing cells
    std::size_t plan_unfolded = 0;               // those steps, not yet entries of `ahead`
    // This pass: the plan's loop resets the cells of the numeric steps (see recalculate_pass).
    bool plan_reset_deferred = false;
    std::size_t plan_numeric = 0;     // the number of numeric steps
    std::vector<cell_t*> plan_others; // with numeric steps: the other cells, in the order added
    void make_plan();
    void compute_first_ahead();                       // computing ahead in a pass without `last_order`
    static constexpr std::size_t max_first_reads = 8; // the most variables of a cell it computes alone
    ahead_result_t compute_first_ahead_cell(cell_t& cell, plan_read_t* reads);
    bool compute_first_short(cell_t& cell); // the common cell of compute_first_ahead
    std::size_t first_monitorables = 0;     // output and invariant cells compute_first_ahead computed
    std::vector<cell_t*> first_candidates;  // the cells compute_first_ahead looks at, in the order added
    void finish_ahead_number(cell_t& cell, double number, bool held_number, std::uint32_t reads_begin);
    void trace_ahead_number(cell_t& cell, double number, std::uint32_t reads_begin);
    void finish_with_result(cell_t& cell, std::uint32_t base);
    void enter_lookup();
    void compute_ahead_planned();
    void finish_plan_reset(std::size_t from); // resets the cells of the numeric steps from `from` on
    // The reset of a cell at the start of a full pass.
    static void reset_cell(cell_t& cell) noexcept {
        cell.changed = false;
        cell.pending_clauses = cell.clause_count;
        cell.term = nullptr;
        cell.resolved = cell.evaluated = cell.kind == input || cell.kind == constant;
    }
    void unfold_plan_saves(std::size_t steps); // makes entries of `ahead` of the first steps
    // Stores a new value; `shared` when expressions that are still running may have read the old one.
    void store_value(cell_t& cell, any_regular_t value, bool shared);
    // Stores a computed number, in place when the cell held a number, and sets `changed`.
    void store_number(cell_t& cell, double number);

    // Storage (sheet.cpp).
    static cell_t* find(const index_t& index, name_t name);
    static cell_t* find(const lookup_index_t& index, name_t name) { return index.find(name); }
    sheet_detail::stable_list_t<line_position_t> positions; // of every expression, where they never move
    vm_detail::program_pool_t programs;                     // the translations of every expression
    const line_position_t& keep_position(const line_position_t& position);
    const line_position_t& keep_position(line_position_t&& position);
    std::optional<expression_t> make_expression(const line_position_t& position, array_t&& tokens);
    std::optional<expression_t> make_expression(const line_position_t& position, const array_t& tokens);
    any_regular_t evaluate(const compiled_expression_t& expression);
    any_regular_t evaluate(const array_t& tokens);
    // Positioned evaluation on the machine: errors become stream_error_t at the position.
    any_regular_t evaluate_at(const line_position_t& position, const compiled_expression_t& expression);
    any_regular_t evaluate_at(const line_position_t& position, const array_t& tokens);

    // Adders (sheet_add.cpp).
    // Where a new name goes in the name index, with room made; throws when the name is taken.
    lookup_index_t::place_t check_new_name(name_t name, const line_position_t& position);
    // The same with the name's hash in the name index given.
    lookup_index_t::place_t check_new_name(name_t name, const line_position_t& position, std::uint64_t hash);
    // Throws std::out_of_range when a settable cell `name` would pass the cell sets' size.
    void check_settable_position(name_t name) const;
    // The cell's record made of the arguments after `calculator` (none, an optional expression,
    // or a position and tokens); nothing is changed when it fails.
    template <typename... Expression>
    cell_t& append_cell(cell_kind_t kind, name_t name, calculator_kind_t calculator,
                        Expression&&... expression);
    // Enters the cell just appended into the monitorable index (when `monitorable`) and then at
    // `named` (a place of check_new_name); a failure takes the cell out again. `text_hash` is the
    // name's own hash (name_t::hash), read only when `monitorable`.
    void enter_cell(cell_t& cell, bool monitorable, const lookup_index_t::place_t& named,
                    std::uint64_t text_hash = 0);
    void remove_last_cell();
    // The adders of sheet_t that keep expressions, for tokens handed over (array_t) or lent
    // (const array_t&): see expression_t.
    template <typename Tokens>
    void add_calculated(cell_kind_t kind, name_t name, const line_position_t& position, Tokens&& expression);
    template <typename Tokens>
    void add_interface(name_t name, bool linked, const line_position_t& initializer_position,
                       Tokens&& initializer, const line_position_t& define_position,
                       Tokens&& define_expression);
    void initialize_interface(cell_t& half);
    any_regular_t lookup_at_add(name_t name);

    // Recalculation (sheet_recalculate.cpp).
    void recalculate_pass();
    any_regular_t lookup_variable(name_t name);
    any_regular_t run_initializer(expression_t& expression);
    std::int32_t next_stamp();

    // Relate resolution (sheet_relate.cpp).
    bits_t resolve_relations();
    std::vector<cell_t*> resolved_order;          // last resolution: the work list, most recent last
    std::vector<std::uint32_t> resolved_ordinals; // the ordinals of their input halves
    std::vector<std::uint32_t> restamped; // last resolution: ordinals of linked halves restamped, in order
    std::vector<std::uint8_t> resolution_marks;   // scratch of same_resolution
    std::vector<std::uint32_t> resolution_recent; // scratch of same_resolution
    std::vector<std::uint8_t> visit_marks;        // scratch of recalculate_changes
    std::vector<cell_t*> recompute_order;         // scratch of recalculate_changes
    struct source_set_t {
        cell_t* cell;
        std::size_t at, first, words; // its contributing cells before: words [first, first + words)
                                      // of the set, at `at` in `source_words`
    };
    std::vector<source_set_t> source_sets; // scratch of recalculate_changes
    std::vector<std::uint64_t> source_words;

    /*
        Passes that recompute only what a change reaches (sheet_incremental.cpp). A pass that
        traces records, for every cell it computes, the cells its computation read and the
        version each had then; the entries come in the order the computations ended, so every
        cell read comes before the cells that read it. A version changes whenever a cell's
        value or contributing cells may have changed.
    */
    struct trace_read_t {
        static constexpr std::uint32_t none = 0xffffffffu;
        // Left uninitialized when made by resizing: the plan's loop fills in every read it makes.
        trace_read_t() noexcept {}
        trace_read_t(std::uint32_t read, std::uint32_t read_version, std::uint32_t ordinal) noexcept
            : index(read), version(read_version), half_ordinal(ordinal) {}
        std::uint32_t index;        // position of the cell read (an input half for its own interface)
        std::uint32_t version;      // its version when read
        std::uint32_t half_ordinal; // an input half: its ordinal (the read marks it self-read); else none
    };
    struct trace_entry_t {
        trace_entry_t() noexcept {} // left uninitialized: whoever makes an entry fills in every field
        cell_t* cell;
        std::uint32_t reads_begin; // its reads: [reads_begin, reads_end) of the reads
        std::uint32_t reads_end;
        bool context_bound; // read an input half without being its interface: always recomputed
        bool half_reads;    // some read is of an input half
        bool logic;         // the cell is a logic cell (kept here: the check of a trace reads no cell)
        bool self_unequal;  // its value is not equal to itself (a NaN): computing it again
                            // always counts as a change
    };
    bool tracing = false;                  // this pass records a trace
    bool trace_valid = false;              // the trace describes the last pass
    bool trace_spoiled = false;            // this pass: a cell was computed outside the trace
    std::vector<trace_entry_t> trace;      // the last pass's computations
    std::vector<trace_read_t> trace_reads; // their reads
    std::vector<trace_entry_t> next_trace; // being recorded
    std::vector<trace_read_t> next_reads;
    std::vector<trace_read_t> read_scratch;                   // reads of computations still running
    std::vector<std::pair<cell_t*, std::uint32_t>> computing; // (cell, its first read in the scratch)
    std::vector<std::uint32_t> versions;                      // by cell position
    // Cells whose `changed` was set since the last pass began (the plan's loop makes room for a
    // cell per step and writes through a cursor; see uninitialized_allocator_t).
    using cell_list_t = std::vector<cell_t*, sheet_detail::uninitialized_allocator_t<cell_t*>>;
    cell_list_t changed_cells;
    cell_list_t changed_before;                // scratch of recalculate_changes
    std::vector<cell_t*> stamped;              // settable cells set or touched since the last pass
    std::vector<cell_t*> monitorable_list;     // monitorable cells in the order of the index
    std::vector<std::uint32_t> loop_position;  // by cell position: place in monitorable_list
    std::size_t monitorable_count = 0;         // size of the index when the list was made
    bool states_all_true = false;              // every monitorable cell last reported state true
    std::size_t states_walked = 0;             // monitorable cells at the last walk through all of them
    bool has_conditions = false;               // a relate clause has a condition
    bits_t enabling_next;                      // the enabled set for the monitors of the running pass
    std::vector<cell_t*> contributing_watched; // cells that had a contributing monitor, once each
    std::uint64_t monitor_connections = 0;     // connections made, to notice one made by a monitor
    std::size_t monitored_cells = 0;           // cells with `monitored` set
    void note_monitored(cell_t& cell) {
        if (!cell.monitored) ++monitored_cells;
        cell.monitored = true;
    }

    const std::vector<cell_t*>& monitorables_in_order();
    bool traceable() const;
    void begin_computation(cell_t& cell) {
        if (tracing) computing.emplace_back(&cell, static_cast<std::uint32_t>(read_scratch.size()));
    }
    // Counts the computation and, in a traced pass, appends its trace entry with its reads.
    void end_computation(cell_t& cell) {
        if (!count_computation(cell)) return;
        const std::uint32_t first = computing.back().second;
        computing.pop_back();
        const bool self_unequal = cell.value.holds_local<double>() ? std::isnan(cell.value.cast<double>())
                                                                   : !(cell.value == cell.value);
        trace_computed(cell, self_unequal, read_scratch.data() + first, read_scratch.size() - first);
        read_scratch.resize(first);
    }
    // Counts a computation of `cell` and notes whether it changed the cell; false, with the trace
    // spoiled, when no traced pass runs (a cell computed by a lookup between passes or by a
    // monitor is not in the trace).
    bool count_computation(cell_t& cell) {
        ++versions[cell.index];
        if (cell.changed) changed_cells.push_back(&cell);
        if (tracing) return true;
        trace_valid = false;
        trace_spoiled = true;
        return false;
    }
    // Appends the trace entry of `cell`, just computed, with its reads.
    void trace_computed(cell_t& cell, bool self_unequal, const trace_read_t* reads, std::size_t count) {
        trace_entry_t& entry = next_trace.emplace_back();
        entry.cell = &cell;
        entry.logic = cell.kind == logic;
        entry.self_unequal = self_unequal;
        entry.reads_begin = static_cast<std::uint32_t>(next_reads.size());
        // A cell other than an interface cell reads an input half only when its computation nests
        // in that interface cell's: elsewhere the same lookup would compute the interface cell.
        bool half_reads = false;
        for (std::size_t r = 0; r != count; ++r) {
            half_reads = half_reads || reads[r].half_ordinal != trace_read_t::none;
            next_reads.push_back(reads[r]);
        }
        entry.half_reads = half_reads;
        entry.context_bound = half_reads && cell.kind != interface_output;
        entry.reads_end = static_cast<std::uint32_t>(next_reads.size());
    }
    void note_read(const cell_t& cell) {
        if (!tracing || computing.empty()) return;
        const std::uint32_t half = cell.kind == interface_input ? cell.ordinal : trace_read_t::none;
        read_scratch.push_back({static_cast<std::uint32_t>(cell.index), versions[cell.index], half});
    }
    void note_value(cell_t& cell, bool same) {
        if (!same) ++versions[cell.index];
    }
    void invalidate_trace() noexcept { trace_valid = false; }
    // The computation of an interface output half without a define expression whose value comes
    // out a number with no frame (see sheet_plan.cpp); false, having changed nothing, otherwise.
    bool compute_interface_number(cell_t& cell);
    // compute_monitorable of an uncomputed interface cell that compute_interface_number computes.
    bool compute_monitorable_number(cell_t& cell);
    // Gives a linked input half the value of its interface cell computed in a full pass.
    void store_linked(cell_t& half, const any_regular_t& value);
    // The end of a computation of a number: its store and what end_computation records, with the
    // reads noted by the computation (those of a traced one alone).
    void end_number_computation(cell_t& cell, double number, const trace_read_t* reads, std::size_t count);
    bool same_resolution();
    bool recalculate_changes();
    void call_monitors(const std::vector<cell_t*>& monitorables, const bits_t& involved,
                       const std::vector<std::uint8_t>* visit, const std::uint64_t* sources = nullptr);

    // Monitors and queries (sheet_monitor.cpp).
    dictionary_t contributing_values(const bits_t& set, const dictionary_t& reference) const;
    bool input_enabled(std::uint32_t ordinal, const bits_t& touch, const bits_t& involved,
                       const bits_t& enabled) const;
};

} // namespace tolvu
