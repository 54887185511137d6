#include <algorithm>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "property_model/sheet.hpp"
#include "property_model/sheet_impl.hpp"
#include "property_model/sheet_lent_adders.hpp"
#include "values/scope_exit.hpp"

namespace tolvu {

namespace {

// Sets the flag until the scope ends, then restores its earlier value, on every exit.
auto raise_for_scope(bool& flag) {
    const bool saved = std::exchange(flag, true);
    return scope_exit([&flag, saved] { flag = saved; });
}

// Room for one more element, made before anything else changes so that the push_back after it
// cannot fail. The room grows by doubling: growing by one would move the whole list at every add.
template <typename T> void reserve_one_more(std::vector<T>& list) {
    if (list.size() == list.capacity()) list.reserve(list.empty() ? 8 : 2 * list.size());
}

std::string duplicate_message(name_t name) {
    // The missing space before "already" is the message's known text, kept as it is on purpose.
    return std::string("cell named '") + name.c_str() + "'already exists.";
}

// Out of line, so that the check of every added name stays small enough to be inlined.
[[noreturn, gnu::noinline]] void throw_duplicate(name_t name, const line_position_t& position) {
    throw stream_error_t(duplicate_message(name), position);
}

} // namespace

// The adders' steps are used in this file alone: inline, so that a cell's add is one call.
inline sheet_t::implementation_t::lookup_index_t::place_t
sheet_t::implementation_t::check_new_name(name_t name, const line_position_t& position, std::uint64_t hash) {
    // Checked, and room made, before anything is appended, so a failed adder leaves the sheet as it was.
    const lookup_index_t::place_t at = name_index.place(name, hash);
    if (at.found) throw_duplicate(name, position);
    return at;
}

inline sheet_t::implementation_t::lookup_index_t::place_t
sheet_t::implementation_t::check_new_name(name_t name, const line_position_t& position) {
    return check_new_name(name, position, lookup_index_t::hash(name));
}

// The standard bitset's text comes first, as the sheet has always raised it; the rest says which
// limit was reached and by which cell.
[[gnu::noinline]] void sheet_t::implementation_t::check_settable_position(name_t name) const {
    if (cells.size() < cell_set_t().size()) return;
    throw std::out_of_range("invalid bitset<N> position: input and interface cells must be among the first " +
                            std::to_string(cell_set_t().size()) + " cells of a sheet, and " + name.c_str() +
                            " would be cell " + std::to_string(cells.size() + 1) + ".");
}

template <typename... Expression>
inline sheet_t::cell_t& sheet_t::implementation_t::append_cell(cell_kind_t kind, name_t name,
                                                               calculator_kind_t calculator,
                                                               Expression&&... expression) {
    const bool is_settable = kind == input || kind == interface_input;
    const std::size_t index = cells.size();
    // Room in the lists by position and ordinal first; spare elements there do no harm.
    if (versions.size() == index)
        versions.push_back(0);
    else if (versions.size() < index)
        versions.resize(index + 1, 0);
    if (is_settable) {
        reserve_one_more(settable);
        if (stamps.size() <= settable.size()) stamps.resize(settable.size() + 1);
    }
    cell_t& cell = cells.emplace_back(kind, name, index, calculator, std::forward<Expression>(expression)...);
    // The sheet's shape changes: the next pass computes everything.
    trace_valid = false;
    monitorable_count = static_cast<std::size_t>(-1);
    if (is_settable) {
        cell.ordinal = static_cast<std::uint32_t>(settable.size());
        try {
            // A set of more than one word is made on the heap.
            (kind == input ? cell.initial_contributing : cell.contributing).set(cell.ordinal);
        } catch (...) {
            cells.pop_back();
            throw;
        }
        settable.push_back(&cell);
        stamps[cell.ordinal] = 0;
    }
    return cell;
}

// Takes the last cell out of the cell list (and the list of settable cells).
void sheet_t::implementation_t::remove_last_cell() {
    cell_t& cell = cells.back();
    trace_valid = false;
    monitorable_count = static_cast<std::size_t>(-1);
    if (!settable.empty() && settable.back() == &cell) settable.pop_back();
    cells.pop_back();
}

inline void sheet_t::implementation_t::enter_cell(cell_t& cell, bool monitorable,
                                                  const lookup_index_t::place_t& named,
                                                  std::uint64_t text_hash) {
    // The name index has its room already: only the monitorable index may fail.
    if (monitorable) {
        try {
            // A name the name index lacks is absent here too: every name entered here is entered
            // there, and neither index loses names.
            if (named.found)
                monitorable_index.insert({cell.name, &cell});
            else
                monitorable_index.insert_new({cell.name, &cell}, text_hash);
        } catch (...) {
            remove_last_cell();
            throw;
        }
    }
    name_index.fill(named, cell.name, &cell);
}

inline void sheet_t::implementation_t::note_expression(const expression_t& expression) {
    if (expression.program && (!expression.translated || expression.program->calls)) host_code = true;
}

template <typename Tokens>
void sheet_t::implementation_t::add_calculated(cell_kind_t kind, name_t name, const line_position_t& position,
                                               Tokens&& expression) {
    const lookup_index_t::hashes_t hashes = lookup_index_t::hashes(name);
    // A large sheet finds neither index in the cache: both are asked for, and the expression is
    // translated while they come (before the name is checked nothing of the sheet changes but the
    // pool of translations, whose record a failed add drops again).
    if (kind != logic) monitorable_index.prefetch(hashes.text);
    name_index.prefetch(hashes.index);
    std::optional<expression_t> made(std::in_place, position, std::forward<Tokens>(expression), programs);
    const lookup_index_t::place_t named = check_new_name(name, position, hashes.index);
    if (kind == invariant) reserve_one_more(invariants);
    made->at = &keep_position(position);
    cell_t& cell = append_cell(kind, name, calculator_kind_t::expression, std::move(made));
    note_expression(*cell.expression);
    enter_cell(cell, kind != logic, named, hashes.text);
    if (kind == output) has_outputs = true;
    if (kind == invariant) invariants.push_back(&cell);
}

void sheet_t::implementation_t::initialize_interface(cell_t& half) {
    trace_valid = false;
    accumulator.reset();
    if (half.expression->lone_number()) {
        // Its value at once: it reads no cell, so the accumulator stays empty.
        half.value = any_regular_t(half.expression->program->code_begin[0].number);
        stamps[half.ordinal] = next_stamp();
        return;
    }
    half.value = run_initializer(*half.expression);
    stamps[half.ordinal] = next_stamp();
    half.initial_contributing.join(accumulator);
}

any_regular_t sheet_t::implementation_t::lookup_at_add(name_t name) {
    cell_t* cell = find(settable_index, name);
    if (!cell) {
        cell = find(name_index, name);
        // Capital "Variable" at add time, "variable" at recalculation: both texts kept on purpose.
        if (!cell || cell->kind != constant)
            throw std::logic_error(std::string("Variable ") + name.c_str() + " not found.");
    }
    accumulator.join(cell->initial_contributing);
    return cell->value;
}

void sheet_t::add_input(name_t name, const line_position_t& position, const array_t& initializer) {
    implementation_t& self = *implementation_m;
    auto initializing = raise_for_scope(self.initializing);
    any_regular_t value = self.evaluate_at(position, initializer);
    self.check_settable_position(name);
    const auto named = self.check_new_name(name, position);
    // Absent there too: every settable name is in the name index, by its cell or its output half.
    const auto settable_at = self.settable_index.place(name, named.hash);
    cell_t& cell = self.append_cell(input, name, calculator_kind_t::none);
    cell.value = std::move(value);
    self.settable_index.fill(settable_at, name, &cell);
    self.enter_cell(cell, false, named);
}

void sheet_t::add_output(name_t name, const line_position_t& position, array_t expression) {
    implementation_m->add_calculated(output, name, position, std::move(expression));
}

void sheet_t::add_constant(name_t name, const line_position_t& position, const array_t& initializer) {
    implementation_t& self = *implementation_m;
    auto initializing = raise_for_scope(self.initializing);
    any_regular_t value = self.evaluate_at(position, initializer);
    const auto named = self.check_new_name(name, position);
    cell_t& cell = self.append_cell(constant, name, calculator_kind_t::none);
    cell.value = std::move(value);
    self.enter_cell(cell, false, named);
}

void sheet_t::add_logic(name_t name, const line_position_t& position, array_t expression) {
    implementation_m->add_calculated(logic, name, position, std::move(expression));
}

void sheet_t::add_invariant(name_t name, const line_position_t& position, array_t expression) {
    implementation_m->add_calculated(invariant, name, position, std::move(expression));
}

void sheet_t::add_interface(name_t name, bool linked, const line_position_t& initializer_position,
                            array_t initializer, const line_position_t& define_position,
                            array_t define_expression) {
    implementation_m->add_interface(name, linked, initializer_position, std::move(initializer),
                                    define_position, std::move(define_expression));
}

template <typename Tokens>
void sheet_t::implementation_t::add_interface(name_t name, bool linked,
                                              const line_position_t& initializer_position,
                                              Tokens&& initializer, const line_position_t& define_position,
                                              Tokens&& define_expression) {
    implementation_t& self = *this;
    auto initializing = raise_for_scope(self.initializing);
    self.check_settable_position(name);
    // Before the input half enters the settable index, where it would replace an input cell's entry.
    const lookup_index_t::hashes_t hashes = lookup_index_t::hashes(name);
    const auto checked = self.check_new_name(name, define_position, hashes.index);

    std::optional<expression_t> define;
    if (!define_expression.empty())
        define = self.make_expression(define_position, std::forward<Tokens>(define_expression));
    if (define) self.note_expression(*define);
    const calculator_kind_t define_kind =
        define ? calculator_kind_t::expression : calculator_kind_t::own_value;

    const auto settable_at = self.settable_index.place(name, checked.hash);
    // The initializer is made in its cell's record.
    cell_t& half = initializer.empty()
                       ? self.append_cell(interface_input, name, calculator_kind_t::none)
                       : self.append_cell(interface_input, name, calculator_kind_t::expression,
                                          self.keep_position(initializer_position),
                                          std::forward<Tokens>(initializer), self.programs);
    half.linked = linked;
    self.settable_index.fill(settable_at, name, &half);
    try {
        if (half.expression) self.initialize_interface(half);
        // Placed again when the initializer ran code of the host, which may have changed the
        // index; a lone number runs none, and the place of the check stays good.
        const bool ran_code = half.expression && !half.expression->lone_number();
        const auto named = ran_code ? self.name_index.place(name, checked.hash) : checked;
        cell_t& cell = self.append_cell(interface_output, name, define_kind, std::move(define));
        cell.input_half = &half;
        self.enter_cell(cell, true, named, hashes.text);
    } catch (...) {
        // A failing enter_cell has already taken the output half out again.
        if (&self.cells.back() != &half) self.cells.pop_back();
        self.settable_index.erase(name);
        self.remove_last_cell();
        throw;
    }
}

void sheet_t::add_relation(const line_position_t& position, const array_t& conditional,
                           std::vector<relation_t> relations) {
    add_relation(position, conditional, relations.data(), relations.data() + relations.size());
}

void sheet_t::add_relation(const line_position_t& position, const array_t& conditional,
                           const relation_t* first, const relation_t* last) {
    implementation_t& self = *implementation_m;
    const std::span<const relation_t> relations(first, last);

    // The names of all relations, each once, in text order; a clause names few, sorted in place here.
    std::size_t count = 0;
    for (const relation_t& r : relations) count += r.names.size();
    constexpr std::size_t few = 16;
    name_t few_names[few];
    std::vector<name_t> many_names;
    if (count > few) many_names.resize(count);
    name_t* const names = count > few ? many_names.data() : few_names;
    name_t* names_end = names;
    for (const relation_t& r : relations) names_end = std::copy(r.names.begin(), r.names.end(), names_end);
    std::sort(names, names_end);
    names_end = std::unique(names, names_end);

    // Every name is checked before the clause is appended: a failed clause leaves no trace that
    // recalculation would trip over. An interface cell's output half is its entry in the name index
    // as in the monitorable one.
    const std::size_t named = static_cast<std::size_t>(names_end - names);
    cell_t* few_linked[few];
    std::vector<cell_t*> many_linked;
    if (named > few) many_linked.resize(named);
    cell_t** const linked = named > few ? many_linked.data() : few_linked;
    for (std::size_t i = 0; i != named; ++i) {
        const name_t name = names[i];
        cell_t* cell = implementation_t::find(self.name_index, name);
        if (!cell || !cell->input_half)
            throw stream_error_t(std::string("interface cell ") + name.c_str() + " does not exist.",
                                 position);
        linked[i] = cell;
    }
    // The clause's lists of cells and the links of its cells to it, in the sheet's pools; room
    // handed out by a clause that fails later is only lost.
    const std::span<cell_t*> clause_cells = self.clause_cells.allocate(named + count);
    const std::span<cell_t::clause_link_t> links = self.clause_links.allocate(named);
    const std::span<name_t> relation_names = self.relation_names.allocate(count);

    // An empty condition is never run, so nothing reads its position: it is not kept.
    static const line_position_t unread_position;
    relate_clause_t& clause = self.clauses.emplace_back(
        conditional.empty() ? unread_position : self.keep_position(position), conditional, self.programs);
    self.trace_valid = false;
    if (!conditional.empty()) self.has_conditions = true;
    self.note_expression(clause.conditional);
    relation_record_t* const records = self.relation_records.reserve(relations.size());
    std::size_t taken = named; // the lists of the relations follow the clause's own
    std::size_t names_taken = 0;
    for (const relation_t& r : relations) {
        const std::span<name_t> kept_names = relation_names.subspan(names_taken, r.names.size());
        std::copy(r.names.begin(), r.names.end(), kept_names.begin());
        names_taken += kept_names.size();
        const line_position_t& at = self.keep_position(r.position);
        relation_record_t& relation =
            self.relation_records.emplace_back(kept_names, r.expression, at, self.programs);
        clause.relations = {records, clause.relations.size() + 1};
        self.note_expression(relation.expression);
        relation.cells = clause_cells.subspan(taken, relation.names.size());
        taken += relation.names.size();
        // Each name is among the clause's, sorted, whose cells were found above: few are searched
        // in turn (equal names are most often one pointer), many by their order.
        for (std::size_t i = 0; i != relation.cells.size(); ++i) {
            const name_t name = relation.names[i];
            const name_t* at =
                named <= few ? std::find(names, names_end, name) : std::lower_bound(names, names_end, name);
            relation.cells[i] = linked[at - names];
        }
    }
    // Nothing fails from here on.
    clause.cells = clause_cells.first(named);
    std::copy(linked, linked + named, clause.cells.begin());
    for (std::size_t i = 0; i != named; ++i) {
        cell_t* cell = clause.cells[i];
        cell_t::clause_link_t& link = links[i];
        link = {&clause, nullptr};
        (cell->last_clause ? cell->last_clause->next : cell->first_clause) = &link;
        cell->last_clause = &link;
        ++cell->clause_count;
    }
}

void sheet_t::add_constant(name_t name, const any_regular_t& value) {
    implementation_t& self = *implementation_m;
    const auto named = self.name_index.place(name);
    if (named.found) throw std::logic_error(duplicate_message(name));
    any_regular_t copy(value); // before the cell is appended: a failing copy leaves the sheet as it was
    cell_t& cell = self.append_cell(constant, name, calculator_kind_t::none);
    cell.value = std::move(copy);
    self.enter_cell(cell, false, named);
}

void sheet_t::add_interface(name_t name, const any_regular_t& value) {
    implementation_t& self = *implementation_m;
    self.check_settable_position(name);
    const auto hashes = implementation_t::lookup_index_t::hashes(name);
    const auto named = self.name_index.place(name, hashes.index);
    if (named.found) throw std::logic_error(duplicate_message(name));

    any_regular_t copy(value); // before the cell is appended: a failing copy leaves the sheet as it was
    const auto settable_at = self.settable_index.place(name, named.hash);
    cell_t& half = self.append_cell(interface_input, name, calculator_kind_t::none);
    half.linked = true;
    half.value = std::move(copy);
    self.stamps[half.ordinal] = self.next_stamp();
    self.settable_index.fill(settable_at, name, &half);
    try {
        cell_t& cell = self.append_cell(interface_output, name, calculator_kind_t::own_value);
        cell.input_half = &half;
        self.enter_cell(cell, true, named, hashes.text);
    } catch (...) {
        if (&self.cells.back() != &half) self.cells.pop_back();
        self.settable_index.erase(name);
        self.remove_last_cell();
        throw;
    }
}

void sheet_lent_adders_t::add_calculated(sheet_t& sheet, sheet_t::cell_kind_t kind, name_t name,
                                         const line_position_t& position, const array_t& expression) {
    sheet.implementation_m->add_calculated(kind, name, position, expression);
}

void sheet_lent_adders_t::add_interface(sheet_t& sheet, name_t name, bool linked,
                                        const line_position_t& initializer_position,
                                        const array_t& initializer, const line_position_t& define_position,
                                        const array_t& define_expression) {
    sheet.implementation_m->add_interface(name, linked, initializer_position, initializer, define_position,
                                          define_expression);
}

void sheet_t::update() {
    implementation_t& self = *implementation_m;
    auto initializing = raise_for_scope(self.initializing);
    for (auto& entry : self.monitorable_index) {
        cell_t* half = entry.second->input_half;
        if (half && half->initial_contributing.intersects(self.changed_inputs))
            self.initialize_interface(*half);
    }
    self.changed_inputs.reset();
}

} // namespace tolvu
