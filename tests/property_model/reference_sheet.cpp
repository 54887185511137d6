#include "property_model/reference_sheet.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

#include "values/closed_hash.hpp"
#include "values/dictionary.hpp"

namespace tolvu {

namespace reference_sheet_detail {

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

} // namespace reference_sheet_detail

// One record per cell; records live in a deque and never move.
struct reference_sheet_t::cell_t {
    cell_t(cell_kind_t kind, name_t name, std::uint64_t index,
           reference_sheet_detail::calculator_t calculator);

    cell_kind_t kind;                                // one of the seven codes
    name_t name;                                     // the cell's name
    reference_sheet_detail::calculator_t calculator; // computes the value; empty for input and constant
    bool linked = false;                             // interface input half: takes the output half's value
    bool invariant_state = false;                    // the state last reported to the invariant monitors
    std::int32_t stamp = 0;                          // order of the last set or touch; greater is newer
    bool resolved = false;                           // recalculation: the value source is fixed
    bool evaluated = false;                          // recalculation: computed in this pass
    std::uint64_t pending_clauses = 0;               // recalculation: active clauses not yet settled
    std::uint64_t clause_count = 0;                  // relate clauses naming this cell
    bool changed = false;                            // the last computation changed the value
    any_regular_t value;                             // current value; empty until computed or set
    cell_set_t contributing;                         // interface input halves the value was computed from
    cell_set_t initial_contributing;                 // plain input cells the initializer read
    std::uint64_t index;                             // position in the cell list; its bit in every set
    reference_sheet_detail::calculator_t term;       // recalculation: the relate expression chosen for it
    cell_t* input_half = nullptr;                    // interface output half: its input half
    std::vector<relate_clause_t*> clauses;           // clauses naming this cell, in the order added
    reference_sheet_detail::signal_t<void(const any_regular_t&)> value_signal;
    reference_sheet_detail::signal_t<void(const cell_set_t&)> contributing_signal;
    reference_sheet_detail::signal_t<void(bool)> invariant_signal;
};

struct reference_sheet_t::relate_clause_t {
    bool done = false;                 // recalculation: switched off or resolved
    line_position_t position;          // where the clause stands
    array_t conditional;               // guard; empty means always active
    std::vector<relation_t> relations; // copies, in the order given
    std::vector<cell_t*> cells;        // interface output halves named, each once, in text order
};

struct reference_sheet_t::implementation_t {
    using index_t = closed_hash_map<name_t, cell_t*, name_hash_t>;

    explicit implementation_t(reference_sheet_t& owner_sheet) : owner(&owner_sheet) {}

    index_t name_index;                  // every cell except interface input halves
    index_t settable_index;              // input cells and interface input halves
    index_t monitorable_index;           // output, invariant and interface output cells
    std::vector<cell_t*> invariants;     // in the order added
    std::int32_t stamp_counter = 0;      // raised before each stamp is handed out
    std::int32_t linked_counter = 0;     // lowered before each stamp given to a linked interface
    cell_set_t conditional_contributing; // interface input halves read by the relate conditions
    reference_sheet_t* owner;            // whose machine runs every expression
    std::vector<std::pair<name_t, bool>> interface_stack; // interface output halves being computed
    std::uint64_t lookup_depth = 0;                       // nesting of variable lookups, for the cycle check
    cell_set_t changed_inputs;                            // plain input cells set since the last update
    cell_set_t relate_involved; // last recalculation: halves in active relate clauses
    cell_set_t self_read;       // this recalculation: halves read through their own name
    cell_set_t enabling;        // last recalculation: relate_involved and output sources
    reference_sheet_detail::signal_t<void(const cell_set_t&, const cell_set_t&)> enablement_signal;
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
    reference_sheet_detail::calculator_t positioned_calculator(const line_position_t& position,
                                                               const array_t& expression);

    // Adders (sheet_add.cpp).
    void check_new_name(name_t name, const line_position_t& position) const;
    void check_settable_position() const;
    cell_t& append_cell(cell_kind_t kind, name_t name, reference_sheet_detail::calculator_t calculator);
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

namespace tolvu {

reference_sheet_t::cell_t::cell_t(cell_kind_t cell_kind, name_t cell_name, std::uint64_t position,
                                  reference_sheet_detail::calculator_t cell_calculator)
    : kind(cell_kind), name(cell_name), calculator(std::move(cell_calculator)), index(position) {
    switch (kind) {
    case input:
        resolved = evaluated = true;
        initial_contributing.set(index);
        break;
    case interface_input:
        resolved = evaluated = true;
        contributing.set(index);
        break;
    case constant:
        resolved = evaluated = true;
        break;
    default:
        evaluated = calculator.empty();
        break;
    }
}

reference_sheet_t::reference_sheet_t() : implementation_m(std::make_unique<implementation_t>(*this)) {}

reference_sheet_t::~reference_sheet_t() = default;

reference_sheet_t::cell_t* reference_sheet_t::implementation_t::find(const index_t& index, name_t name) {
    auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

any_regular_t reference_sheet_t::implementation_t::evaluate(const array_t& expression) {
    // An empty token array pushes nothing; reading the top would take another evaluation's operand.
    if (expression.empty()) return any_regular_t();
    virtual_machine_t& machine = owner->machine;
    machine.evaluate(expression);
    any_regular_t result(std::move(machine.back()));
    machine.pop_back();
    return result;
}

any_regular_t reference_sheet_t::implementation_t::evaluate_at(const line_position_t& position,
                                                               const array_t& expression) {
    try {
        return evaluate(expression);
    } catch (const std::exception& error) {
        throw stream_error_t(error, position);
    }
}

any_regular_t reference_sheet_t::implementation_t::evaluate_element_at(const line_position_t& position,
                                                                       const array_t& expression,
                                                                       std::uint64_t element,
                                                                       std::size_t name_count) {
    const any_regular_t whole = evaluate_at(position, expression);
    const array_t& elements = whole.cast<array_t>();
    if (elements.size() < name_count || element >= elements.size())
        throw stream_error_t("relate expression yields fewer values than the cells it names.", position);
    return elements[static_cast<std::size_t>(element)];
}

reference_sheet_detail::calculator_t
reference_sheet_t::implementation_t::positioned_calculator(const line_position_t& position,
                                                           const array_t& expression) {
    return [this, position, expression] { return evaluate_at(position, expression); };
}

} // namespace tolvu

namespace tolvu {

namespace {

// Sets a flag for the lifetime of the guard and restores its earlier value on every exit.
class flag_guard_t {
public:
    explicit flag_guard_t(bool& flag) : flag_m(flag), saved_m(flag) { flag = true; }
    ~flag_guard_t() { flag_m = saved_m; }
    flag_guard_t(const flag_guard_t&) = delete;
    flag_guard_t& operator=(const flag_guard_t&) = delete;

private:
    bool& flag_m;
    bool saved_m;
};

std::string duplicate_message(name_t name) {
    return std::string("cell named '") + name.c_str() + "'already exists.";
}

} // namespace

void reference_sheet_t::implementation_t::check_new_name(name_t name, const line_position_t& position) const {
    // Checked before anything is appended, so a failed adder leaves the sheet as it was.
    if (find(name_index, name)) throw stream_error_t(duplicate_message(name), position);
}

void reference_sheet_t::implementation_t::check_settable_position() const {
    if (cells.size() >= cell_set_t().size()) throw std::out_of_range("invalid bitset<N> position");
}

reference_sheet_t::cell_t&
reference_sheet_t::implementation_t::append_cell(cell_kind_t kind, name_t name,
                                                 reference_sheet_detail::calculator_t calculator) {
    cells.emplace_back(kind, name, cells.size(), std::move(calculator));
    return cells.back();
}

void reference_sheet_t::implementation_t::remove_last_cell(std::initializer_list<index_t*> indices) {
    // The name was absent from these indices before the cell was entered (checked by the adders).
    const name_t name = cells.back().name;
    for (index_t* index : indices) index->erase(name);
    cells.pop_back();
}

void reference_sheet_t::implementation_t::enter_cell(cell_t& cell, std::initializer_list<index_t*> indices) {
    auto entered = indices.begin();
    try {
        for (; entered != indices.end(); ++entered) (*entered)->insert({cell.name, &cell});
    } catch (...) {
        for (auto i = indices.begin(); i != entered; ++i) (*i)->erase(cell.name);
        cells.pop_back();
        throw;
    }
}

void reference_sheet_t::implementation_t::add_calculated(cell_kind_t kind, name_t name,
                                                         const line_position_t& position,
                                                         const array_t& expression) {
    reference_sheet_detail::calculator_t calculator = positioned_calculator(position, expression);
    check_new_name(name, position);
    if (kind == invariant) invariants.reserve(invariants.size() + 1);
    cell_t& cell = append_cell(kind, name, std::move(calculator));
    if (kind == logic)
        enter_cell(cell, {&name_index});
    else
        enter_cell(cell, {&monitorable_index, &name_index});
    if (kind == output) has_outputs = true;
    if (kind == invariant) invariants.push_back(&cell);
}

void reference_sheet_t::implementation_t::initialize_interface(cell_t& half) {
    accumulator.reset();
    half.value = half.calculator();
    half.stamp = next_stamp();
    half.initial_contributing |= accumulator;
}

any_regular_t reference_sheet_t::implementation_t::lookup_at_add(name_t name) {
    cell_t* cell = find(settable_index, name);
    if (!cell) {
        cell = find(name_index, name);
        if (!cell || cell->kind != constant)
            throw std::logic_error(std::string("Variable ") + name.c_str() + " not found.");
    }
    accumulator |= cell->initial_contributing;
    return cell->value;
}

void reference_sheet_t::add_input(name_t name, const line_position_t& position, const array_t& initializer) {
    implementation_t& self = *implementation_m;
    flag_guard_t initializing(self.initializing);
    any_regular_t value = self.evaluate_at(position, initializer);
    self.check_settable_position();
    self.check_new_name(name, position);
    cell_t& cell = self.append_cell(input, name, {});
    cell.value = std::move(value);
    self.enter_cell(cell, {&self.settable_index, &self.name_index});
}

void reference_sheet_t::add_output(name_t name, const line_position_t& position, const array_t& expression) {
    implementation_m->add_calculated(output, name, position, expression);
}

void reference_sheet_t::add_constant(name_t name, const line_position_t& position,
                                     const array_t& initializer) {
    implementation_t& self = *implementation_m;
    flag_guard_t initializing(self.initializing);
    any_regular_t value = self.evaluate_at(position, initializer);
    self.check_new_name(name, position);
    cell_t& cell = self.append_cell(constant, name, {});
    cell.value = std::move(value);
    self.enter_cell(cell, {&self.name_index});
}

void reference_sheet_t::add_logic(name_t name, const line_position_t& position, const array_t& expression) {
    implementation_m->add_calculated(logic, name, position, expression);
}

void reference_sheet_t::add_invariant(name_t name, const line_position_t& position,
                                      const array_t& expression) {
    implementation_m->add_calculated(invariant, name, position, expression);
}

void reference_sheet_t::add_interface(name_t name, bool linked, const line_position_t& initializer_position,
                                      const array_t& initializer, const line_position_t& define_position,
                                      const array_t& define_expression) {
    implementation_t& self = *implementation_m;
    flag_guard_t initializing(self.initializing);
    self.check_settable_position();
    // Before the input half enters the settable index, where it would replace an input cell's entry.
    self.check_new_name(name, define_position);

    reference_sheet_detail::calculator_t initialize;
    if (!initializer.empty()) initialize = self.positioned_calculator(initializer_position, initializer);
    reference_sheet_detail::calculator_t define;
    if (define_expression.empty()) {
        implementation_t* sheet = &self;
        define = [sheet, name] { return sheet->lookup_variable(name); };
    } else {
        define = self.positioned_calculator(define_position, define_expression);
    }

    cell_t& half = self.append_cell(interface_input, name, std::move(initialize));
    half.linked = linked;
    self.enter_cell(half, {&self.settable_index});
    try {
        if (half.calculator) self.initialize_interface(half);
        cell_t& cell = self.append_cell(interface_output, name, std::move(define));
        cell.input_half = &half;
        self.enter_cell(cell, {&self.monitorable_index, &self.name_index});
    } catch (...) {
        // A failing enter_cell has already taken the output half out again.
        if (&self.cells.back() != &half) self.cells.pop_back();
        self.remove_last_cell({&self.settable_index});
        throw;
    }
}

void reference_sheet_t::add_relation(const line_position_t& position, const array_t& conditional,
                                     const relation_t* first, const relation_t* last) {
    implementation_t& self = *implementation_m;

    std::vector<name_t> names;
    for (const relation_t* r = first; r != last; ++r)
        names.insert(names.end(), r->names.begin(), r->names.end());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());

    // Every name is checked before the clause is appended: a failed clause leaves no trace that
    // recalculation would trip over.
    std::vector<cell_t*> linked;
    linked.reserve(names.size());
    for (name_t name : names) {
        cell_t* cell = implementation_t::find(self.monitorable_index, name);
        if (!cell || !cell->input_half)
            throw stream_error_t(std::string("interface cell ") + name.c_str() + " does not exist.",
                                 position);
        linked.push_back(cell);
    }

    relate_clause_t& clause = self.clauses.emplace_back();
    clause.position = position;
    clause.conditional = conditional;
    clause.relations.assign(first, last);
    clause.cells = linked;
    for (cell_t* cell : linked) {
        cell->clauses.push_back(&clause);
        ++cell->clause_count;
    }
}

void reference_sheet_t::add_constant(name_t name, const any_regular_t& value) {
    implementation_t& self = *implementation_m;
    if (implementation_t::find(self.name_index, name)) throw std::logic_error(duplicate_message(name));
    cell_t& cell = self.append_cell(constant, name, {});
    cell.value = value;
    self.enter_cell(cell, {&self.name_index});
}

void reference_sheet_t::add_interface(name_t name, const any_regular_t& value) {
    implementation_t& self = *implementation_m;
    self.check_settable_position();
    if (implementation_t::find(self.name_index, name)) throw std::logic_error(duplicate_message(name));

    implementation_t* sheet = &self;
    reference_sheet_detail::calculator_t define = [sheet, name] { return sheet->lookup_variable(name); };

    cell_t& half = self.append_cell(interface_input, name, {});
    half.linked = true;
    half.value = value;
    half.stamp = self.next_stamp();
    self.enter_cell(half, {&self.settable_index});
    try {
        cell_t& cell = self.append_cell(interface_output, name, std::move(define));
        cell.input_half = &half;
        self.enter_cell(cell, {&self.monitorable_index, &self.name_index});
    } catch (...) {
        if (&self.cells.back() != &half) self.cells.pop_back();
        self.remove_last_cell({&self.settable_index});
        throw;
    }
}

void reference_sheet_t::update() {
    implementation_t& self = *implementation_m;
    flag_guard_t initializing(self.initializing);
    for (auto& entry : self.monitorable_index) {
        cell_t* half = entry.second->input_half;
        if (half && (half->initial_contributing & self.changed_inputs).any())
            self.initialize_interface(*half);
    }
    self.changed_inputs.reset();
}

} // namespace tolvu

namespace tolvu {

namespace {

// Queued passes in a row after which monitors that keep asking for one are stopped.
constexpr std::size_t max_queued_passes = 1000;

// Pushes an interface output half onto the interface stack and pops it on every exit.
class interface_entry_t {
public:
    interface_entry_t(std::vector<std::pair<name_t, bool>>& stack, name_t name, bool push)
        : stack_m(stack), pushed_m(push) {
        if (pushed_m) stack_m.emplace_back(name, false);
    }
    ~interface_entry_t() {
        if (pushed_m) stack_m.pop_back();
    }
    interface_entry_t(const interface_entry_t&) = delete;
    interface_entry_t& operator=(const interface_entry_t&) = delete;

private:
    std::vector<std::pair<name_t, bool>>& stack_m;
    bool pushed_m;
};

class depth_guard_t {
public:
    explicit depth_guard_t(std::uint64_t& depth) : depth_m(depth) { ++depth_m; }
    ~depth_guard_t() { --depth_m; }
    depth_guard_t(const depth_guard_t&) = delete;
    depth_guard_t& operator=(const depth_guard_t&) = delete;

private:
    std::uint64_t& depth_m;
};

} // namespace

std::int32_t reference_sheet_t::implementation_t::next_stamp() {
    // Wraps instead of overflowing after 2^31 stamps.
    stamp_counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(stamp_counter) + 1u);
    return stamp_counter;
}

void reference_sheet_t::set_input_cell(name_t name, const any_regular_t& value) {
    implementation_t& self = *implementation_m;
    cell_t* cell = implementation_t::find(self.settable_index, name);
    if (!cell) throw std::logic_error(std::string("input cell ") + name.c_str() + " does not exist.");
    any_regular_t copy(value);
    cell->stamp = self.next_stamp();
    cell->value = std::move(copy);
    if (cell->kind == input) self.changed_inputs.set(cell->index);
}

void reference_sheet_t::set_input_cells(const dictionary_t& values) {
    for (const auto& entry : values) set_input_cell(entry.first, entry.second);
}

void reference_sheet_t::touch_cells(const name_t* first, const name_t* last) {
    implementation_t& self = *implementation_m;
    std::vector<cell_t*> touched;
    for (; first != last; ++first) {
        if (cell_t* cell = implementation_t::find(self.settable_index, *first)) touched.push_back(cell);
    }
    std::stable_sort(touched.begin(), touched.end(),
                     [](const cell_t* a, const cell_t* b) { return a->stamp < b->stamp; });
    for (cell_t* cell : touched) cell->stamp = self.next_stamp();
}

void reference_sheet_t::recalculate() {
    implementation_t& self = *implementation_m;
    if (self.recalculating) {
        // Called from a monitor (or an expression) of the running pass: run once that pass ends.
        self.recalculate_requested = true;
        return;
    }
    std::size_t passes = 0;
    do {
        if (passes++ == max_queued_passes) {
            self.recalculate_requested = false;
            throw std::logic_error("recalculate: monitors keep requesting recalculation.");
        }
        self.recalculate_requested = false;
        self.recalculating = true;
        try {
            self.recalculate_pass();
        } catch (...) {
            self.recalculating = false;
            self.recalculate_requested = false;
            throw;
        }
        self.recalculating = false;
    } while (self.recalculate_requested);
}

void reference_sheet_t::implementation_t::recalculate_pass() {
    // 1, 2: reset the pass state.
    conditional_contributing.reset();
    self_read.reset();
    for (cell_t& cell : cells) {
        cell.changed = false;
        cell.pending_clauses = cell.clause_count;
        cell.term.clear();
        cell.resolved = cell.evaluated = cell.kind == input || cell.kind == constant;
    }
    for (relate_clause_t& clause : clauses) clause.done = false;

    // 3, 4: conditions switch clauses off.
    accumulator.reset();
    for (relate_clause_t& clause : clauses) {
        if (clause.conditional.empty()) continue;
        if (evaluate_at(clause.position, clause.conditional).cast<bool>()) continue;
        for (cell_t* cell : clause.cells) --cell->pending_clauses;
        clause.done = true;
    }
    conditional_contributing = accumulator;

    // 5: choose the relate terms.
    const cell_set_t involved = resolve_relations();

    // 6: compute every monitorable cell. The snapshot keeps the walk stable should a monitor
    // add cells while step 8 runs.
    std::vector<cell_t*> monitorables;
    monitorables.reserve(monitorable_index.size());
    for (auto& entry : monitorable_index) monitorables.push_back(entry.second);

    for (cell_t* cell : monitorables) {
        if (!cell->evaluated) {
            accumulator.reset();
            {
                interface_entry_t entry(interface_stack, cell->name, cell->kind == interface_output);
                calculate(*cell);
            }
            cell->contributing = accumulator | conditional_contributing;
        }
        if (cell->input_half && cell->input_half->linked) cell->input_half->value = cell->value;
    }

    // 7: the cells that failing invariants depend on.
    cell_set_t failing;
    for (cell_t* cell : invariants) {
        if (!cell->value.cast<bool>()) failing |= cell->contributing;
    }

    // 8: cell monitors, only now that every cell is computed.
    cell_set_t enabled = involved;
    for (cell_t* cell : monitorables) {
        const bool state = (failing & cell->contributing).none();
        if (state != cell->invariant_state) {
            cell->invariant_signal(state);
            cell->invariant_state = state;
        }
        if (cell->changed) cell->value_signal(cell->value);
        cell->contributing_signal(cell->contributing);
        if (cell->kind == output || (cell->kind == interface_output && !has_outputs))
            enabled |= cell->contributing;
    }

    // 9, 10: the enablement monitors compare against the sets of the last pass, so store after.
    enablement_signal(involved, enabled);
    relate_involved = involved;
    enabling = enabled;
}

void reference_sheet_t::implementation_t::calculate(cell_t& cell) {
    if (cell.evaluated) return;
    if (cell.pending_clauses != 0)
        throw std::logic_error(std::string("cell ") + cell.name.c_str() +
                               " is attached to an unresolved relate clause.");
    any_regular_t value = cell.calculator();
    cell.changed = !(value == cell.value);
    cell.value = std::move(value);
    cell.evaluated = true;
}

any_regular_t reference_sheet_t::lookup_variable(name_t name) {
    return implementation_m->lookup_variable(name);
}

any_regular_t reference_sheet_t::implementation_t::lookup_variable(name_t name) {
    return initializing ? lookup_at_add(name) : lookup_at_recalculation(name);
}

any_regular_t reference_sheet_t::implementation_t::lookup_at_recalculation(name_t name) {
    depth_guard_t depth(lookup_depth);
    // Nesting deeper than the number of cells means a cell was entered twice. A sheet without
    // cells has no cycle to find: its lookups fall through to "not found".
    if (lookup_depth > std::max<std::size_t>(cells.size(), 1))
        throw std::logic_error("cycle detected, consider using a relate { } clause.");

    cell_t* cell = find(name_index, name);
    if (!cell) throw std::logic_error(std::string("variable ") + name.c_str() + " not found.");

    if (!interface_stack.empty() && interface_stack.back().first == name && cell->input_half) {
        // An interface output half's expression names its own cell.
        auto& top = interface_stack.back();
        if (!top.second && cell->term) {
            top.second = true;
            return cell->term();
        }
        cell_t& half = *cell->input_half;
        self_read.set(half.index);
        accumulator |= half.contributing;
        return half.value;
    }

    {
        interface_entry_t entry(interface_stack, name, cell->kind == interface_output);
        if (cell->evaluated) {
            accumulator |= cell->contributing;
        } else {
            const cell_set_t aside = accumulator;
            accumulator.reset();
            calculate(*cell);
            cell->contributing = accumulator;
            accumulator |= aside;
        }
        if (cell->kind != input && cell->kind != constant) cell->contributing |= conditional_contributing;
    }
    return cell->value;
}

} // namespace tolvu

namespace tolvu {

reference_sheet_t::cell_set_t reference_sheet_t::implementation_t::resolve_relations() {
    // 1: the cells of the active clauses, each once, in clause order.
    std::vector<cell_t*> work;
    std::vector<bool> gathered(cells.size(), false);
    for (relate_clause_t& clause : clauses) {
        if (clause.done) continue;
        for (cell_t* cell : clause.cells) {
            if (gathered[cell->index]) continue;
            gathered[cell->index] = true;
            work.push_back(cell);
        }
    }

    // 2: most recent last. The stamp of the input half; linked halves a relation computed are negative.
    auto priority = [](const cell_t* cell) {
        return cell->input_half ? cell->input_half->stamp : cell->stamp;
    };
    std::stable_sort(work.begin(), work.end(),
                     [&](const cell_t* a, const cell_t* b) { return priority(a) < priority(b); });

    // 3
    cell_set_t involved;
    for (const cell_t* cell : work) involved.set(cell->input_half ? cell->input_half->index : cell->index);

    // 4
    std::vector<name_t> others;
    while (!work.empty()) {
        cell_t* source = work.back();
        work.pop_back();
        if (source->pending_clauses == 0) continue;
        source->resolved = true;

        for (relate_clause_t* clause : source->clauses) {
            if (clause->done) continue;
            --source->pending_clauses;

            // The clause settles when exactly one relation computes unfixed cells only.
            const relation_t* chosen = nullptr;
            std::size_t candidates = 0;
            for (const relation_t& relation : clause->relations) {
                const bool open = std::all_of(relation.names.begin(), relation.names.end(), [&](name_t name) {
                    const cell_t* cell = find(monitorable_index, name);
                    return cell && !cell->resolved;
                });
                if (open) {
                    ++candidates;
                    chosen = &relation;
                }
            }
            if (candidates != 1) continue;
            clause->done = true;

            const std::vector<name_t>& names = chosen->names;
            const std::size_t count = names.size();
            for (std::size_t i = 0; i != count; ++i) {
                cell_t* cell = find(monitorable_index, names[i]);
                if (count == 1)
                    cell->term = [this, chosen] { return evaluate_at(chosen->position, chosen->expression); };
                else
                    cell->term = [this, chosen, i, count] {
                        return evaluate_element_at(chosen->position, chosen->expression, i, count);
                    };
                // A name given twice gets the later element but counts this clause down once.
                const bool repeated = std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i),
                                                names[i]) != names.begin() + static_cast<std::ptrdiff_t>(i);
                if (!repeated) --cell->pending_clauses;
                if (cell->input_half && cell->input_half->linked) {
                    // Older than every set or touched cell from now on.
                    linked_counter =
                        static_cast<std::int32_t>(static_cast<std::uint32_t>(linked_counter) - 1u);
                    cell->input_half->stamp = linked_counter;
                }
                if (cell->pending_clauses != 0)
                    work.push_back(cell);
                else
                    cell->resolved = true;
            }

            // The cells of the other relations that this clause will not compute count it down;
            // those the chosen relation computes were counted above already.
            others.clear();
            for (const relation_t& relation : clause->relations) {
                if (&relation != chosen)
                    others.insert(others.end(), relation.names.begin(), relation.names.end());
            }
            std::sort(others.begin(), others.end());
            others.erase(std::unique(others.begin(), others.end()), others.end());
            for (name_t name : others) {
                if (std::find(names.begin(), names.end(), name) != names.end()) continue;
                cell_t* cell = find(monitorable_index, name);
                if (cell && !cell->resolved) --cell->pending_clauses;
            }
        }
    }
    return involved;
}

} // namespace tolvu

namespace tolvu {

namespace {

[[noreturn]] void throw_nonexistent(name_t name) {
    throw std::logic_error(std::string("Attempt to monitor nonexistent cell: ") + name.c_str());
}

} // namespace

dictionary_t reference_sheet_t::implementation_t::contributing_values(const cell_set_t& set,
                                                                      const dictionary_t& reference) const {
    dictionary_t result;
    dictionary_t aside;
    bool missing = false;
    // A set holds no position beyond its size, so cells past it need no visit.
    const std::size_t end = std::min<std::size_t>(cells.size(), set.size());
    auto visit = [&](std::size_t i) {
        const cell_t& cell = cells[i];
        auto found = reference.find(cell.name);
        if (found == reference.end()) {
            result.insert({cell.name, cell.value});
            missing = true;
        } else if (!(found->second == cell.value)) {
            result.insert({cell.name, cell.value});
        } else if (relate_involved.test(i)) {
            aside.insert({cell.name, cell.value});
        }
    };
#if defined(__GLIBCXX__)
    // Word-wise search for the set positions; monitors run this for every cell at each pass.
    for (std::size_t i = set._Find_first(); i < end; i = set._Find_next(i)) visit(i);
#else
    for (std::size_t i = 0; i != end; ++i)
        if (set.test(i)) visit(i);
#endif
    // An incomplete reference lets relate clauses resolve differently: the relate values decide.
    if (missing) {
        for (const auto& entry : aside) result.insert(entry);
    }
    return result;
}

bool reference_sheet_t::implementation_t::input_enabled(std::uint64_t position, const cell_set_t& touch,
                                                        const cell_set_t& involved,
                                                        const cell_set_t& enabled) const {
    return enabled.test(position) || (self_read.test(position) && (touch & involved).any());
}

reference_sheet_t::connection_t reference_sheet_t::monitor_cell_value(name_t name,
                                                                      const value_monitor_t& callback) {
    cell_t* cell = implementation_t::find(implementation_m->monitorable_index, name);
    if (!cell) throw_nonexistent(name);
    callback(cell->value);
    return cell->value_signal.connect(callback);
}

reference_sheet_t::connection_t reference_sheet_t::monitor_invariant_state(name_t name,
                                                                           const state_monitor_t& callback) {
    cell_t* cell = implementation_t::find(implementation_m->monitorable_index, name);
    if (!cell) throw_nonexistent(name);
    callback(cell->invariant_state);
    return cell->invariant_signal.connect(callback);
}

namespace {

// Reports an input cell's enabled state when the sets of a recalculation may have changed it.
template <typename Sheet, typename Set> struct input_enabled_slot {
    const Sheet* sheet;
    Set touch;
    std::uint64_t position;
    reference_sheet_t::state_monitor_t callback;

    void operator()(const Set& involved, const Set& enabled) const {
        // The sheet still holds the sets of the previous recalculation.
        if ((touch & involved) == (touch & sheet->relate_involved) &&
            enabled.test(position) == sheet->enabling.test(position))
            return;
        callback(sheet->input_enabled(position, touch, involved, enabled));
    }
};

template <typename Sheet, typename Set> struct contributing_slot {
    const Sheet* sheet;
    dictionary_t reference;
    reference_sheet_t::contributing_monitor_t callback;

    void operator()(const Set& set) const { callback(sheet->contributing_values(set, reference)); }
};

} // namespace

reference_sheet_t::connection_t reference_sheet_t::monitor_input_enabled(name_t name,
                                                                         const name_t* touch_first,
                                                                         const name_t* touch_last,
                                                                         const state_monitor_t& callback) {
    implementation_t& self = *implementation_m;
    cell_t* cell = implementation_t::find(self.settable_index, name);
    if (!cell) throw_nonexistent(name);
    cell_set_t touch;
    for (const name_t* t = touch_first; t != touch_last; ++t) {
        cell_t* touched = implementation_t::find(self.settable_index, *t);
        if (!touched) throw_nonexistent(*t);
        touch.set(touched->index);
    }
    callback(self.input_enabled(cell->index, touch, self.relate_involved, self.enabling));
    return self.enablement_signal.connect(
        input_enabled_slot<implementation_t, cell_set_t>{&self, touch, cell->index, callback});
}

reference_sheet_t::connection_t
reference_sheet_t::monitor_contributing_values(name_t name, const dictionary_t& reference,
                                               const contributing_monitor_t& callback) {
    implementation_t& self = *implementation_m;
    cell_t* cell = implementation_t::find(self.monitorable_index, name);
    if (!cell) throw_nonexistent(name);
    callback(self.contributing_values(cell->contributing, reference));
    return cell->contributing_signal.connect(
        contributing_slot<implementation_t, cell_set_t>{&self, reference, callback});
}

dictionary_t reference_sheet_t::contributing_to_outputs(const dictionary_t& reference) const {
    const implementation_t& self = *implementation_m;
    const cell_kind_t sources = self.has_outputs ? output : interface_output;
    cell_set_t set;
    for (const cell_t& cell : self.cells) {
        if (cell.kind == sources) set |= cell.contributing;
    }
    return self.contributing_values(set, reference);
}

dictionary_t reference_sheet_t::contributing_to_outputs() const {
    return contributing_to_outputs(dictionary_t());
}

dictionary_t reference_sheet_t::contributing_to_cell(name_t name) const {
    const implementation_t& self = *implementation_m;
    const cell_t* cell = implementation_t::find(self.monitorable_index, name);
    if (!cell) throw std::logic_error(std::string("No monitorable cell: ") + name.c_str());
    return self.contributing_values(cell->contributing, dictionary_t());
}

bool reference_sheet_t::has_input_cell(name_t name) const {
    return implementation_t::find(implementation_m->settable_index, name) != nullptr;
}

bool reference_sheet_t::has_monitorable_cell(name_t name) const {
    return implementation_t::find(implementation_m->monitorable_index, name) != nullptr;
}

any_regular_t reference_sheet_t::evaluate_expression(const array_t& expression) {
    return implementation_m->evaluate(expression);
}

std::int32_t reference_sheet_t::input_stamp(name_t name) const {
    const cell_t* cell = implementation_t::find(implementation_m->settable_index, name);
    if (!cell) throw std::logic_error(std::string("input cell ") + name.c_str() + " does not exist.");
    return cell->stamp;
}

} // namespace tolvu
