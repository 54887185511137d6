#include <algorithm>
#include <bit>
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

namespace {

// The first place at or after `p` that `marks` marks (marks.size() when none), looked for eight
// marks at a time: few of a sheet's cells are marked in a pass that recomputes a change.
std::size_t next_marked(const std::vector<std::uint8_t>& marks, std::size_t p) {
    const std::size_t n = marks.size();
    if constexpr (std::endian::native == std::endian::little) {
        for (; p + 8 <= n; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, marks.data() + p, sizeof word);
            if (word) return p + static_cast<std::size_t>(std::countr_zero(word)) / 8;
        }
    }
    while (p < n && !marks[p]) ++p;
    return p;
}

} // namespace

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

// Whether relate resolution would come out as it did in the last pass; see above. The work list
// is sorted by stamp: the halves the last resolution restamped are the oldest (newest first
// restamped), then the others in their old order, then those set or touched since, in the
// order they were.
bool sheet_t::implementation_t::same_resolution() {
    if (resolved_ordinals.empty()) return true;
    if (stamped.size() > 4 * settable.size() + 64) return false;
    // 1: set or touched since; 2: restamped by the last resolution; 4: in the work list.
    std::vector<std::uint8_t>& mark = resolution_marks;
    mark.assign(settable.size(), 0);
    for (const std::uint32_t ordinal : resolved_ordinals) mark[ordinal] = 4;
    std::vector<std::uint32_t>& recent = resolution_recent;
    recent.clear();
    for (std::size_t i = stamped.size(); i-- > 0;) {
        const std::uint32_t ordinal = stamped[i]->ordinal;
        if (mark[ordinal] & 1) continue;
        mark[ordinal] |= 1;
        if (mark[ordinal] & 4) recent.push_back(ordinal);
    }
    for (const std::uint32_t ordinal : restamped)
        if (!(mark[ordinal] & 1)) mark[ordinal] |= 2;

    std::size_t at = 0;
    const auto next_is = [&](std::uint32_t ordinal) {
        return at != resolved_ordinals.size() && resolved_ordinals[at++] == ordinal;
    };
    for (std::size_t i = restamped.size(); i-- > 0;)
        if ((mark[restamped[i]] & 2) && !next_is(restamped[i])) return false;
    for (const std::uint32_t ordinal : resolved_ordinals)
        if (mark[ordinal] == 4 && !next_is(ordinal)) return false;
    for (std::size_t i = recent.size(); i-- > 0;) // `recent` runs newest first
        if (!next_is(recent[i])) return false;
    return at == resolved_ordinals.size();
}

// The pass after a traced one; false (having changed nothing a full pass depends on) when a
// full pass must run instead.
bool sheet_t::implementation_t::recalculate_changes() {
    if (!traceable()) return false;
    // Far from the ends of the stamp counters, so that fresh stamps stay above and below the rest.
    if (stamp_counter < 0 || stamp_counter > 0x40000000 || linked_counter < -0x40000000) return false;
    if (!same_resolution()) return false;
    const std::vector<cell_t*>& monitorables = monitorables_in_order();

    // Which computations would read something else than last time. The trace is worked on in
    // place: the entries of cells to recompute go, those of their new computations are appended.
    next_trace.swap(trace);
    next_reads.swap(trace_reads);
    self_read.reset();
    // The cells changed in the last pass are set back once this pass is sure to run (a full
    // pass sets back every cell).
    changed_before.swap(changed_cells);
    changed_cells.clear();
    std::vector<std::uint8_t>& visit = visit_marks;
    visit.assign(monitorables.size(), 0);
    std::vector<cell_t*>& order = recompute_order; // the cells to recompute, in the order of the trace
    order.clear();
    bool kept_logic = false;
    source_sets.clear();
    source_words.clear();
    std::size_t live = 0;
    for (std::size_t i = 0; i != next_trace.size(); ++i) {
        trace_entry_t& entry = next_trace[i];
        if (!entry.cell) continue;
        cell_t& cell = *entry.cell;
        bool stale = entry.context_bound;
        for (std::uint32_t r = entry.reads_begin; r != entry.reads_end && !stale; ++r)
            stale = versions[next_reads[r].index] != next_reads[r].version;
        if (!stale) {
            ++live;
            if (entry.half_reads) {
                for (std::uint32_t r = entry.reads_begin; r != entry.reads_end; ++r)
                    if (next_reads[r].half_ordinal != trace_read_t::none)
                        self_read.set(next_reads[r].half_ordinal);
            }
            kept_logic = kept_logic || entry.logic;
            if (entry.self_unequal) {
                cell.changed = true;
                changed_cells.push_back(&cell);
                if (cell.kind != logic) visit[loop_position[cell.index]] = 1;
            }
            continue;
        }
        order.push_back(&cell);
        ++versions[cell.index];
        entry.cell = nullptr;
        cell.evaluated = false;
        if (cell.kind != logic) visit[loop_position[cell.index]] = 1;
        if (cell.kind == output || (cell.kind == interface_output && !has_outputs)) {
            // Its contributing cells as they were, to tell whether the enabled set changes.
            const bits_t& sources = cell.contributing;
            source_sets.push_back({&cell, source_words.size(), sources.first_word(), sources.words()});
            source_words.insert(source_words.end(), sources.data(), sources.data() + sources.words());
        }
        // With most of a large sheet to recompute, a full pass costs less (it resets what this
        // changed and traces anew).
        if (next_trace.size() >= 32 && 2 * order.size() > i + 32) return false;
    }
    for (cell_t* cell : changed_before) cell->changed = false;
    for (cell_t* cell : changed_cells) cell->changed = true;
    changed_before.clear();
    if (2 * live < next_trace.size()) {
        // More gone than kept: the trace is made compact.
        trace.clear();
        trace_reads.clear();
        for (const trace_entry_t& entry : next_trace) {
            if (!entry.cell) continue;
            trace_entry_t& kept = trace.emplace_back(entry);
            kept.reads_begin = static_cast<std::uint32_t>(trace_reads.size());
            trace_reads.insert(trace_reads.end(), next_reads.begin() + entry.reads_begin,
                               next_reads.begin() + entry.reads_end);
            kept.reads_end = static_cast<std::uint32_t>(trace_reads.size());
        }
        next_trace.swap(trace);
        next_reads.swap(trace_reads);
    }

    // Undo of what the pass changes outside the cells it recomputes, should it fail.
    const std::int32_t linked_before = linked_counter;
    std::vector<std::int32_t> stamps_before;
    stamps_before.reserve(restamped.size());
    for (const std::uint32_t ordinal : restamped) stamps_before.push_back(stamps[ordinal]);
    std::vector<std::pair<cell_t*, any_regular_t>> stored;
    for (const std::uint32_t ordinal : restamped) {
        linked_counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(linked_counter) - 1u);
        stamps[ordinal] = linked_counter;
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
    const bool plan_kept = plan_valid; // settle_ahead sees the order of this pass alone
    tracing = true;
    compute_ahead(order);
    finished.clear();
    recording = true;
    try {
        for (std::size_t p = next_marked(visit, 0); p < monitorables.size(); p = next_marked(visit, p + 1)) {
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
        plan_valid = plan_kept;
        for (std::size_t i = stored.size(); i-- > 0;) stored[i].first->value = std::move(stored[i].second);
        linked_counter = linked_before;
        for (std::size_t i = 0; i != restamped.size(); ++i) stamps[restamped[i]] = stamps_before[i];
        trace_valid = false;
        return false;
    }
    recording = false;
    tracing = false;
    if (settle_ahead(true)) {
        std::size_t out = 0;
        for (const trace_entry_t& entry : next_trace)
            if (entry.cell && entry.cell->evaluated) next_trace[out++] = entry;
        next_trace.resize(out);
    }
    last_order.swap(full_order);
    plan_valid = plan_kept;

    if (kept_logic) {
        // Logic cells that no computation of this pass read any more go uncomputed.
        std::vector<std::uint8_t> asked(cells.size(), 0);
        for (std::size_t i = next_trace.size(); i-- > 0;) {
            const trace_entry_t& entry = next_trace[i];
            if (!entry.cell || (entry.cell->kind == logic && !asked[entry.cell->index])) continue;
            for (std::uint32_t r = entry.reads_begin; r != entry.reads_end; ++r)
                asked[next_reads[r].index] = 1;
        }
        std::size_t out = 0;
        for (std::size_t i = 0; i != next_trace.size(); ++i) {
            const trace_entry_t& entry = next_trace[i];
            if (!entry.cell) continue;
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
    bool sources_changed = false;
    for (const source_set_t& set : source_sets) {
        const bits_t& now = set.cell->contributing;
        // Word by word over both sets' words (the words outside a set's are zero).
        const std::size_t lo = std::min(set.first, now.first_word());
        const std::size_t hi = std::max(set.first + set.words, now.first_word() + now.words());
        for (std::size_t w = lo; w != hi && !sources_changed; ++w) {
            const std::uint64_t before =
                w - set.first < set.words ? source_words[set.at + (w - set.first)] : 0;
            sources_changed = before != now.word(w);
        }
    }
    if (sources_changed) {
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
    `enabling_next` holds the enabled set for the enablement monitors: with `visit`, all of it;
    without, `involved`, and the pass joins the contributing cells of the source cells to it, or
    `sources` when given (the join of the contributing cells of every output cell, one word).
*/
void sheet_t::implementation_t::call_monitors(const std::vector<cell_t*>& monitorables,
                                              const bits_t& involved, const std::vector<std::uint8_t>* visit,
                                              const std::uint64_t* sources) {
    bits_t failing;
    bool any_failing = false;
    for (cell_t* cell : invariants) {
        if (!cell->value.cast<bool>()) {
            failing.join(cell->contributing);
            any_failing = true;
        }
    }
    const bool join_sources = !visit;
    if (any_failing || !states_all_true) visit = nullptr;
    const std::uint64_t connections = monitor_connections;
    // With no monitor on any cell and every state true as it stays, the walk would only join the
    // sources' sets, which `sources` holds already.
    const bool quiet = sources && join_sources && !any_failing && states_all_true && monitored_cells == 0 &&
                       states_walked == monitorables.size();
    const bool walk_all = !visit && !quiet;
    if (quiet) enabling_next.join(sources, 1);
    for (std::size_t p = 0; p != (quiet ? 0 : monitorables.size()); ++p) {
        if (visit && connections != monitor_connections) visit = nullptr;
        if (visit && !(*visit)[p]) {
            p = next_marked(*visit, p) - 1; // monitors are called at marked cells alone
            continue;
        }
        if (p + 16 < monitorables.size()) sheet_detail::prefetch_cell(monitorables[p + 16]);
        cell_t* cell = monitorables[p];
        const bool state = !any_failing || !failing.intersects(cell->contributing);
        if (!cell->monitored) {
            // No monitor to call: only the state to keep and the enabled set to join.
            cell->invariant_state = state;
            if (join_sources && (cell->kind == output || (cell->kind == interface_output && !has_outputs)))
                enabling_next.join(cell->contributing);
            continue;
        }
        if (state != cell->invariant_state) {
            cell->invariant_signal(state);
            cell->invariant_state = state;
        }
        if (cell->changed) cell->value_signal(cell->value);
        cell->contributing_signal(*cell);
        if (join_sources && (cell->kind == output || (cell->kind == interface_output && !has_outputs)))
            enabling_next.join(cell->contributing);
    }
    states_all_true = !any_failing;
    if (walk_all) states_walked = monitorables.size();

    // Enablement monitors: they compare against the sets of the last pass, so these are stored after.
    enablement_signal(involved, enabling_next);
    relate_involved = involved;
    enabling = enabling_next;
}

} // namespace tolvu
