#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "property_model/sheet.hpp"
#include "property_model/sheet_impl.hpp"

namespace tolvu {

sheet_t::implementation_t::bits_t sheet_t::implementation_t::resolve_relations() {
    // Work list: the cells of the active clauses, each once, in clause order. A cell takes part
    // in an active clause exactly when its count of pending clauses is not zero.
    resolved_order.clear();
    resolved_ordinals.clear();
    restamped.clear();
    std::size_t named = 0; // room for every cell named, made at once
    clauses.for_each_in_blocks(0, [&](const relate_clause_t& clause, const relate_clause_t*) {
        if (!clause.done) named += clause.cells.size();
    });
    if (named == 0) return bits_t();
    resolved_order.reserve(named);
    resolved_ordinals.reserve(named);
    restamped.reserve(named);
    // Most recent last: sorted by the stamp of the input half (linked halves that a relation
    // computed have negative stamps); equal stamps keep the clause order. Often in order already
    // (the stamps of cells set in the order of their clauses, as on a sheet's first pass), which
    // the gathering tells. A cell of one clause comes once without a mark.
    bool in_order = true, marked = false;
    std::int32_t last_stamp = 0;
    std::uint32_t least = static_cast<std::uint32_t>(-1), greatest = 0;
    clauses.for_each_in_blocks(0, [&](const relate_clause_t& clause, const relate_clause_t*) {
        if (clause.done) return;
        for (cell_t* cell : clause.cells) {
            if (cell->clause_count > 1) {
                if (cell->resolved) continue; // marks the cells gathered already; reset below
                cell->resolved = marked = true;
            }
            const std::uint32_t ordinal = cell->input_half->ordinal;
            const std::int32_t stamp = stamps[ordinal];
            in_order = in_order && (resolved_order.empty() || last_stamp <= stamp);
            last_stamp = stamp;
            resolved_order.push_back(cell);
            resolved_ordinals.push_back(ordinal);
            least = std::min(least, ordinal);
            greatest = std::max(greatest, ordinal);
        }
    });
    if (marked)
        for (cell_t* cell : resolved_order) cell->resolved = false;
    if (!in_order) {
        std::vector<std::pair<std::int64_t, cell_t*>> work;
        work.reserve(resolved_order.size());
        for (std::size_t i = 0; i != resolved_order.size(); ++i) {
            const std::int32_t stamp = stamps[resolved_ordinals[i]];
            work.emplace_back((static_cast<std::int64_t>(stamp) << 32) | static_cast<std::int64_t>(i),
                              resolved_order[i]);
        }
        std::sort(work.begin(), work.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i != work.size(); ++i) {
            resolved_order[i] = work[i].second;
            resolved_ordinals[i] = work[i].second->input_half->ordinal;
        }
    }

    // Relate-involved: the input halves of every cell of the work list, made as wide as the
    // greatest ordinal at once when the bits lie in more than one word.
    bits_t involved;
    if (least / 64 != greatest / 64) involved.widen(greatest / 64 + 1);
    for (const std::uint32_t ordinal : resolved_ordinals) involved.set(ordinal);

    // Resolution: take the most recent cell, fix it as a source, and settle each of its open
    // clauses that has exactly one relation left whose cells are all unfixed. The cells to take:
    // the work list from its end, after the cells that settling a clause left with clauses
    // still open (`pending`, the latest first).
    std::vector<cell_t*> others;
    std::vector<cell_t*> pending;
    std::size_t unseen = resolved_order.size();
    while (!pending.empty() || unseen != 0) {
        cell_t* source;
        if (!pending.empty()) {
            source = pending.back();
            pending.pop_back();
        } else {
            source = resolved_order[--unseen];
        }
        if (source->pending_clauses == 0) continue;
        source->resolved = true;

        for (const cell_t::clause_link_t* link = source->first_clause; link; link = link->next) {
            relate_clause_t* const clause = link->clause;
            if (clause->done) continue;
            --source->pending_clauses;

            const relation_record_t* chosen = nullptr;
            std::size_t candidates = 0;
            for (const relation_record_t& relation : clause->relations) {
                bool open = true;
                for (const cell_t* cell : relation.cells) open = open && cell && !cell->resolved;
                if (open) {
                    ++candidates;
                    chosen = &relation;
                }
            }
            if (candidates != 1) continue;
            clause->done = true;

            const std::size_t count = chosen->cells.size();
            for (std::size_t i = 0; i != count; ++i) {
                cell_t* cell = chosen->cells[i];
                cell->term = chosen;
                cell->term_element = static_cast<std::uint32_t>(i);
                // A name given twice gets the later element but counts this clause down once.
                bool repeated = false;
                for (std::size_t j = 0; j != i && !repeated; ++j) repeated = chosen->cells[j] == cell;
                if (!repeated) --cell->pending_clauses;
                if (cell->input_half && cell->input_half->linked) {
                    // Older than every set or touched cell from now on.
                    linked_counter =
                        static_cast<std::int32_t>(static_cast<std::uint32_t>(linked_counter) - 1u);
                    stamps[cell->input_half->ordinal] = linked_counter;
                    restamped.push_back(cell->input_half->ordinal);
                }
                if (cell->pending_clauses != 0)
                    pending.push_back(cell);
                else
                    cell->resolved = true;
            }

            // The cells of the other relations that this clause will not compute count it down,
            // each once (in any order); those the chosen relation computes were counted above.
            const auto chosen_computes = [chosen](const cell_t* cell) {
                for (const cell_t* computed : chosen->cells)
                    if (computed == cell) return true;
                return false;
            };
            std::size_t other_count = 0;
            for (const relation_record_t& relation : clause->relations)
                if (&relation != chosen) other_count += relation.cells.size();
            constexpr std::size_t few = 16;
            if (other_count <= few) {
                // Few: each told from those before it by looking at them.
                cell_t* counted[few];
                std::size_t counted_count = 0;
                for (const relation_record_t& relation : clause->relations) {
                    if (&relation == chosen) continue;
                    for (cell_t* cell : relation.cells) {
                        bool seen = chosen_computes(cell);
                        for (std::size_t k = 0; k != counted_count && !seen; ++k) seen = counted[k] == cell;
                        if (seen) continue;
                        counted[counted_count++] = cell;
                        if (!cell->resolved) --cell->pending_clauses;
                    }
                }
                continue;
            }
            others.clear();
            for (const relation_record_t& relation : clause->relations) {
                if (&relation != chosen)
                    others.insert(others.end(), relation.cells.begin(), relation.cells.end());
            }
            std::sort(others.begin(), others.end(),
                      [](const cell_t* a, const cell_t* b) { return a->name < b->name; });
            others.erase(std::unique(others.begin(), others.end()), others.end());
            for (cell_t* cell : others) {
                if (chosen_computes(cell)) continue;
                if (!cell->resolved) --cell->pending_clauses;
            }
        }
    }
    return involved;
}

} // namespace tolvu
