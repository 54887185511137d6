#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "property_model/sheet.hpp"
#include "property_model/sheet_impl.hpp"

namespace tolvu {

/*
    Passes that recompute only what a change reaches.

    A pass computes every cell from scratch. When the last pass traced its computations and
    nothing has changed the sheet's shape since, the next pass can instead keep every cell whose
    computation would read exactly what it read last time: its value, contributing cells and
    changed state would come out the same, since every expression it runs is free of host code
    and reads nothing but cells. A cell whose reads changed (or that reads a cell that is
    recomputed) is marked uncomputed and left to the pass, which computes it on demand where the
    full pass would, since every cell that asks for it is recomputed as well. The pass ends with
    the state a full pass would leave, and calls the same monitors in the same order.

    The last pass's relate resolution is kept when the resolution would come out the same: when the
    cells of the clauses would be sorted in the same order (no clause has a condition, so every
    clause stays active). Then only the stamps that the resolution gives linked halves are given
    again, in the same order.

    A cell other than an interface cell whose computation read an interface cell through the
    interface's own name (its computation nested in the interface cell's) is recomputed every
    time: its result depends on where its computation nests. Every other lookup of an interface
    cell found it computed before, so the interface cell's computation did not read the cell, and
    cannot come to while the interface cell is kept. A logic cell kept from the last pass that
    nothing reads any more is marked uncomputed, as a full pass would leave it. When the pass
    fails, what it did is undone and a full pass runs in its place and reports the failure.
*/

using sheet_detail::identical_value;

const std::vector<sheet_t::cell_t*>& sheet_t::implementation_t::monitorables_in_order() {
    if (monitorable_count != monitorable_index.size() || loop_position.size() != cells.size()) {
        monitorable_list.clear();
        monitorable_list.reserve(monitorable_index.size());
        for (auto& entry : monitorable_index) monitorable_list.push_back(entry.second);
        loop_position.assign(cells.size(), 0);
        for (std::size_t i = 0; i != monitorable_list.size(); ++i)
            loop_position[monitorable_list[i]->index] = static_cast<std::uint32_t>(i);
        monitorable_count = monitorable_index.size();
    }
    return monitorable_list;
}

bool sheet_t::implementation_t::traceable() const {
    return !host_code && !has_conditions && own_lookup && interface_stack.empty() && frames.empty() &&
           slots.size() == 0;
}

void sheet_t::implementation_t::end_computation(cell_t& cell) {
    ++versions[cell.index];
    if (cell.changed) changed_cells.push_back(&cell);
    if (!tracing) {
        // A cell computed outside a traced pass (a lookup between passes or by a monitor) is not
        // in the trace.
        trace_valid = false;
        trace_spoiled = true;
        return;
    }
    const std::uint32_t first = computing.back().second;
    computing.pop_back();
    trace_entry_t& entry = next_trace.emplace_back();
    entry.cell = &cell;
    entry.self_unequal = cell.value.holds_local<double>() ? std::isnan(cell.value.cast<double>())
                                                          : !(cell.value == cell.value);
    // A cell other than an interface cell reads an input half only when its computation nests in
    // that interface cell's: elsewhere the same lookup would compute the interface cell.
    entry.context_bound = false;
    if (cell.kind != interface_output) {
        for (auto r = read_scratch.begin() + first; r != read_scratch.end() && !entry.context_bound; ++r)
            entry.context_bound = r->half_ordinal != trace_read_t::none;
    }
    entry.reads_begin = static_cast<std::uint32_t>(next_reads.size());
    next_reads.insert(next_reads.end(), read_scratch.begin() + first, read_scratch.end());
    read_scratch.resize(first);
    entry.reads_end = static_cast<std::uint32_t>(next_reads.size());
}

// Whether relate resolution would come out as it did in the last pass; see above. The work list
// is sorted by stamp: the halves the last resolution restamped are the oldest (newest first
// restamped), then the others in their old order, then those set or touched since, in the
// order they were.
bool sheet_t::implementation_t::same_resolution() {
    if (resolved_order.empty()) return true;
    if (stamped.size() > 4 * settable.size() + 64) return false;
    // 1: set or touched since; 2: restamped by the last resolution; 4: in the work list.
    std::vector<std::uint8_t> mark(settable.size(), 0);
    for (const cell_t* cell : resolved_order) mark[cell->input_half->ordinal] = 4;
    std::vector<cell_t*> recent;
    for (std::size_t i = stamped.size(); i-- > 0;) {
        cell_t* half = stamped[i];
        if (mark[half->ordinal] & 1) continue;
        mark[half->ordinal] |= 1;
        if (mark[half->ordinal] & 4) recent.push_back(half);
    }
    std::reverse(recent.begin(), recent.end());
    for (cell_t* half : restamped)
        if (!(mark[half->ordinal] & 1)) mark[half->ordinal] |= 2;

    std::size_t at = 0;
    const auto next_is = [&](const cell_t* half) {
        return at != resolved_order.size() && resolved_order[at++]->input_half == half;
    };
    for (std::size_t i = restamped.size(); i-- > 0;)
        if ((mark[restamped[i]->ordinal] & 2) && !next_is(restamped[i])) return false;
    for (const cell_t* cell : resolved_order)
        if (mark[cell->input_half->ordinal] == 4 && !next_is(cell->input_half)) return false;
    for (const cell_t* half : recent)
        if (!next_is(half)) return false;
    return at == resolved_order.size();
}

// The pass after a traced one; false (having changed nothing a full pass depends on) when a
// full pass must run instead.
bool sheet_t::implementation_t::recalculate_changes() {
    if (!traceable()) return false;
    // Far from the ends of the stamp counters, so that fresh stamps stay above and below the rest.
    if (stamp_counter < 0 || stamp_counter > 0x40000000 || linked_counter < -0x40000000) return false;
    if (!same_resolution()) return false;
    const std::vector<cell_t*>& monitorables = monitorables_in_order();

    // Which computations would read something else than last time.
    std::vector<std::uint8_t> dirty(trace.size(), 0);
    std::vector<cell_t*> order; // the cells to recompute, in the order of the trace
    for (std::size_t i = 0; i != trace.size(); ++i) {
        const trace_entry_t& entry = trace[i];
        bool stale = entry.context_bound;
        for (std::uint32_t r = entry.reads_begin; r != entry.reads_end && !stale; ++r)
            stale = versions[trace_reads[r].index] != trace_reads[r].version;
        if (!stale) continue;
        dirty[i] = 1;
        order.push_back(entry.cell);
        ++versions[entry.cell->index];
        // With most of a large sheet to recompute, a full pass costs less.
        if (trace.size() >= 64 && 2 * order.size() > i + 64) return false;
    }
    // Undo of what the pass changes outside the cells it recomputes, should it fail.
    const std::int32_t linked_before = linked_counter;
    std::vector<std::int32_t> stamps_before;
    stamps_before.reserve(restamped.size());
    for (const cell_t* half : restamped) stamps_before.push_back(half->stamp);
    std::vector<std::pair<cell_t*, any_regular_t>> stored;

    for (cell_t* cell : changed_cells) cell->changed = false;
    changed_cells.clear();
    self_read.reset();
    next_trace.clear();
    next_reads.clear();
    std::vector<std::uint8_t> visit(monitorables.size(), 0);
    bool sources_recomputed = false, kept_logic = false;
    for (std::size_t i = 0; i != trace.size(); ++i) {
        const trace_entry_t& entry = trace[i];
        cell_t& cell = *entry.cell;
        if (dirty[i]) {
            cell.evaluated = false;
            if (cell.kind != logic) visit[loop_position[cell.index]] = 1;
            if (cell.kind == output || (cell.kind == interface_output && !has_outputs))
                sources_recomputed = true;
            continue;
        }
        trace_entry_t& kept = next_trace.emplace_back(entry);
        kept.reads_begin = static_cast<std::uint32_t>(next_reads.size());
        for (std::uint32_t r = entry.reads_begin; r != entry.reads_end; ++r) {
            const trace_read_t& read = trace_reads[r];
            next_reads.push_back(read);
            if (read.half_ordinal != trace_read_t::none) self_read.set(read.half_ordinal);
        }
        kept.reads_end = static_cast<std::uint32_t>(next_reads.size());
        kept_logic = kept_logic || cell.kind == logic;
        if (entry.self_unequal) {
            cell.changed = true;
            changed_cells.push_back(&cell);
            if (cell.kind != logic) visit[loop_position[cell.index]] = 1;
        }
    }
    for (cell_t* half : restamped) {
        linked_counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(linked_counter) - 1u);
        half->stamp = linked_counter;
    }

    // The recomputation, in the order of the monitorable cells.
    const auto store = [&](cell_t& half, const any_regular_t& value) {
        stored.emplace_back(&half, half.value);
        const bool same = identical_value(half.value, value);
        store_value(half, value, false);
        note_value(half, same);
    };
    accumulator.reset();
    computing.clear();
    read_scratch.clear();
    std::vector<cell_t*> full_order; // the order for the next full pass stays
    full_order.swap(last_order);
    tracing = true;
    compute_ahead(order);
    finished.clear();
    recording = true;
    try {
        for (std::size_t p = 0; p != monitorables.size(); ++p) {
            if (!visit[p]) continue;
            cell_t& cell = *monitorables[p];
            compute_monitorable(cell);
            if (cell.input_half && cell.input_half->linked) store(*cell.input_half, cell.value);
        }
        // Linked halves set since the last pass take the value of their kept interface cell.
        for (cell_t* half : stamped) {
            if (half->kind != interface_input || !half->linked) continue;
            cell_t& cell = *find(monitorable_index, half->name);
            if (!visit[loop_position[cell.index]] && !identical_value(half->value, cell.value))
                store(*half, cell.value);
        }
    } catch (...) {
        recording = false;
        tracing = false;
        settle_ahead(false);
        last_order.swap(full_order);
        for (std::size_t i = stored.size(); i-- > 0;) stored[i].first->value = std::move(stored[i].second);
        linked_counter = linked_before;
        for (std::size_t i = 0; i != restamped.size(); ++i) restamped[i]->stamp = stamps_before[i];
        trace_valid = false;
        return false;
    }
    recording = false;
    tracing = false;
    if (settle_ahead(true)) {
        std::size_t out = 0;
        for (const trace_entry_t& entry : next_trace)
            if (entry.cell->evaluated) next_trace[out++] = entry;
        next_trace.resize(out);
    }
    last_order.swap(full_order);

    if (kept_logic) {
        // Logic cells that no computation of this pass read any more go uncomputed.
        std::vector<std::uint8_t> asked(cells.size(), 0);
        for (std::size_t i = next_trace.size(); i-- > 0;) {
            const trace_entry_t& entry = next_trace[i];
            if (entry.cell->kind == logic && !asked[entry.cell->index]) continue;
            for (std::uint32_t r = entry.reads_begin; r != entry.reads_end; ++r)
                asked[next_reads[r].index] = 1;
        }
        std::size_t out = 0;
        for (std::size_t i = 0; i != next_trace.size(); ++i) {
            const trace_entry_t& entry = next_trace[i];
            if (entry.cell->kind == logic && !asked[entry.cell->index]) {
                entry.cell->evaluated = false;
                continue;
            }
            next_trace[out++] = entry;
        }
        next_trace.resize(out);
    }
    trace.swap(next_trace);
    trace_reads.swap(next_reads);
    stamped.clear();

    // Monitors: only cells recomputed or watched for their contributing values can call one.
    const bits_t involved = relate_involved;
    if (sources_recomputed) {
        bits_t enabled = involved;
        for (const cell_t* cell : monitorables)
            if (cell->kind == output || (cell->kind == interface_output && !has_outputs))
                enabled.join(cell->contributing);
        enabling_next = enabled;
    } else {
        enabling_next = enabling;
    }
    for (const cell_t* cell : contributing_watched) visit[loop_position[cell->index]] = 1;
    call_monitors(monitorables, involved, &visit);
    return true;
}

/*
    The monitors of a pass, in the order of the monitorable cells: for each, its invariant state
    when it changed, its value when it changed, its contributing values; then the enablement
    monitors. With `visit`, the pass calls only the cells marked there, since no other cell can
    call a monitor: no invariant fails and none did, and only marked cells changed or have a
    contributing monitor. Should a monitor connect another, the pass goes on through every cell.
    `enabling_next` holds the enabled set for the enablement monitors.
*/
void sheet_t::implementation_t::call_monitors(const std::vector<cell_t*>& monitorables,
                                              const bits_t& involved,
                                              const std::vector<std::uint8_t>* visit) {
    bits_t failing;
    bool any_failing = false;
    for (cell_t* cell : invariants) {
        if (!cell->value.cast<bool>()) {
            failing.join(cell->contributing);
            any_failing = true;
        }
    }
    if (any_failing || !states_all_true) visit = nullptr;
    const std::uint64_t connections = monitor_connections;
    for (std::size_t p = 0; p != monitorables.size(); ++p) {
        if (visit && connections != monitor_connections) visit = nullptr;
        if (visit && !(*visit)[p]) continue;
        cell_t* cell = monitorables[p];
        const bool state = !any_failing || !failing.intersects(cell->contributing);
        if (state != cell->invariant_state) {
            cell->invariant_signal(state);
            cell->invariant_state = state;
        }
        if (cell->changed) cell->value_signal(cell->value);
        cell->contributing_signal(*cell);
    }
    states_all_true = !any_failing;

    // Enablement monitors: they compare against the sets of the last pass, so these are stored after.
    enablement_signal(involved, enabling_next);
    relate_involved = involved;
    enabling = enabling_next;
}

} // namespace tolvu
