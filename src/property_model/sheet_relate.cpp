#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "property_model/sheet.hpp"
#include "property_model/sheet_impl.hpp"

namespace tolvu {

sheet_t::cell_set_t sheet_t::implementation_t::resolve_relations() {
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
