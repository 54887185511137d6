#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "property_model/sheet.hpp"
#include "property_model/sheet_impl.hpp"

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

std::int32_t sheet_t::implementation_t::next_stamp() {
    // Wraps instead of overflowing after 2^31 stamps.
    stamp_counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(stamp_counter) + 1u);
    return stamp_counter;
}

void sheet_t::set_input_cell(name_t name, const any_regular_t& value) {
    implementation_t& self = *implementation_m;
    cell_t* cell = implementation_t::find(self.settable_index, name);
    if (!cell) throw std::logic_error(std::string("input cell ") + name.c_str() + " does not exist.");
    any_regular_t copy(value);
    cell->stamp = self.next_stamp();
    cell->value = std::move(copy);
    if (cell->kind == input) self.changed_inputs.set(cell->index);
}

void sheet_t::set_input_cells(const dictionary_t& values) {
    for (const auto& entry : values) set_input_cell(entry.first, entry.second);
}

void sheet_t::touch_cells(const name_t* first, const name_t* last) {
    implementation_t& self = *implementation_m;
    std::vector<cell_t*> touched;
    for (; first != last; ++first) {
        if (cell_t* cell = implementation_t::find(self.settable_index, *first)) touched.push_back(cell);
    }
    std::stable_sort(touched.begin(), touched.end(),
                     [](const cell_t* a, const cell_t* b) { return a->stamp < b->stamp; });
    for (cell_t* cell : touched) cell->stamp = self.next_stamp();
}

void sheet_t::recalculate() {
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

void sheet_t::implementation_t::recalculate_pass() {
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

void sheet_t::implementation_t::calculate(cell_t& cell) {
    if (cell.evaluated) return;
    if (cell.pending_clauses != 0)
        throw std::logic_error(std::string("cell ") + cell.name.c_str() +
                               " is attached to an unresolved relate clause.");
    any_regular_t value = cell.calculator();
    cell.changed = !(value == cell.value);
    cell.value = std::move(value);
    cell.evaluated = true;
}

any_regular_t sheet_t::lookup_variable(name_t name) {
    return implementation_m->lookup_variable(name);
}

any_regular_t sheet_t::implementation_t::lookup_variable(name_t name) {
    return initializing ? lookup_at_add(name) : lookup_at_recalculation(name);
}

any_regular_t sheet_t::implementation_t::lookup_at_recalculation(name_t name) {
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
