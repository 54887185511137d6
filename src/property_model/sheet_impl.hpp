#pragma once

// Internals of sheet_t shared by its implementation files: storage (sheet.cpp), adders
// (sheet_add.cpp), recalculation (sheet_recalculate.cpp), relate resolution (sheet_relate.cpp)
// and monitors and queries (sheet_monitor.cpp).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <boost/function.hpp>
#include <boost/signals2/dummy_mutex.hpp>
#include <boost/signals2/signal_type.hpp>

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

private:
    std::unique_ptr<eager_signal_t<Signature>> signal_m;
};

using calculator_t = boost::function<any_regular_t()>;

} // namespace sheet_detail

// One record per cell; records live in a deque and never move.
struct sheet_t::cell_t {
    cell_t(cell_kind_t kind, name_t name, std::uint64_t index, sheet_detail::calculator_t calculator);

    cell_kind_t kind;                      // one of the seven codes
    name_t name;                           // the cell's name
    sheet_detail::calculator_t calculator; // computes the value; empty for input and constant
    bool linked = false;                   // interface input half: takes the output half's value
    bool invariant_state = false;          // the state last reported to the invariant monitors
    std::int32_t stamp = 0;                // order of the last set or touch; greater is newer
    bool resolved = false;                 // recalculation: the value source is fixed
    bool evaluated = false;                // recalculation: computed in this pass
    std::uint64_t pending_clauses = 0;     // recalculation: active clauses not yet settled
    std::uint64_t clause_count = 0;        // relate clauses naming this cell
    bool changed = false;                  // the last computation changed the value
    any_regular_t value;                   // current value; empty until computed or set
    cell_set_t contributing;               // interface input halves the value was computed from
    cell_set_t initial_contributing;       // plain input cells the initializer read
    std::uint64_t index;                   // position in the cell list; its bit in every set
    sheet_detail::calculator_t term;       // recalculation: the relate expression chosen for it
    cell_t* input_half = nullptr;          // interface output half: its input half
    std::vector<relate_clause_t*> clauses; // clauses naming this cell, in the order added
    sheet_detail::signal_t<void(const any_regular_t&)> value_signal;
    sheet_detail::signal_t<void(const cell_set_t&)> contributing_signal;
    sheet_detail::signal_t<void(bool)> invariant_signal;
};

struct sheet_t::relate_clause_t {
    bool done = false;                 // recalculation: switched off or resolved
    line_position_t position;          // where the clause stands
    array_t conditional;               // guard; empty means always active
    std::vector<relation_t> relations; // copies, in the order given
    std::vector<cell_t*> cells;        // interface output halves named, each once, in text order
};

struct sheet_t::implementation_t {
    using index_t = closed_hash_map<name_t, cell_t*, name_hash_t>;

    explicit implementation_t(sheet_t& owner_sheet) : owner(&owner_sheet) {}

    index_t name_index;                  // every cell except interface input halves
    index_t settable_index;              // input cells and interface input halves
    index_t monitorable_index;           // output, invariant and interface output cells
    std::vector<cell_t*> invariants;     // in the order added
    std::int32_t stamp_counter = 0;      // raised before each stamp is handed out
    std::int32_t linked_counter = 0;     // lowered before each stamp given to a linked interface
    cell_set_t conditional_contributing; // interface input halves read by the relate conditions
    sheet_t* owner;                      // whose machine runs every expression
    std::vector<std::pair<name_t, bool>> interface_stack; // interface output halves being computed
    std::uint64_t lookup_depth = 0;                       // nesting of variable lookups, for the cycle check
    cell_set_t changed_inputs;                            // plain input cells set since the last update
    cell_set_t relate_involved; // last recalculation: halves in active relate clauses
    cell_set_t self_read;       // this recalculation: halves read through their own name
    cell_set_t enabling;        // last recalculation: relate_involved and output sources
    sheet_detail::signal_t<void(const cell_set_t&, const cell_set_t&)> enablement_signal;
    cell_set_t accumulator;              // cells read by the evaluation in progress
    bool has_outputs = false;            // an output cell was added
    bool initializing = false;           // an initializer runs: add-time lookup
    std::deque<cell_t> cells;            // all cells in the order added
    std::deque<relate_clause_t> clauses; // all relate clauses in the order added
    bool recalculating = false;          // a recalculation pass is running
    bool recalculate_requested = false;  // recalculate was called during the running pass

    // Storage (sheet.cpp).
    static cell_t* find(const index_t& index, name_t name);
    any_regular_t evaluate_at(const line_position_t& position, const array_t& expression);
    any_regular_t evaluate_element_at(const line_position_t& position, const array_t& expression,
                                      std::uint64_t element, std::size_t name_count);
    any_regular_t evaluate(const array_t& expression);
    sheet_detail::calculator_t positioned_calculator(const line_position_t& position,
                                                     const array_t& expression);

    // Adders (sheet_add.cpp).
    void check_new_name(name_t name, const line_position_t& position) const;
    void check_settable_position() const;
    cell_t& append_cell(cell_kind_t kind, name_t name, sheet_detail::calculator_t calculator);
    void enter_cell(cell_t& cell, std::initializer_list<index_t*> indices);
    void remove_last_cell(std::initializer_list<index_t*> indices);
    void add_calculated(cell_kind_t kind, name_t name, const line_position_t& position,
                        const array_t& expression);
    void initialize_interface(cell_t& half);
    any_regular_t lookup_at_add(name_t name);

    // Recalculation (sheet_recalculate.cpp).
    void recalculate_pass();
    void calculate(cell_t& cell);
    any_regular_t lookup_variable(name_t name);
    any_regular_t lookup_at_recalculation(name_t name);
    std::int32_t next_stamp();

    // Relate resolution (sheet_relate.cpp).
    cell_set_t resolve_relations();

    // Monitors and queries (sheet_monitor.cpp).
    dictionary_t contributing_values(const cell_set_t& set, const dictionary_t& reference) const;
    bool input_enabled(std::uint64_t position, const cell_set_t& touch, const cell_set_t& involved,
                       const cell_set_t& enabled) const;
};

} // namespace tolvu
