/*
 * Connects callbacks to a sheet's cells and answers queries about which input values a result
 * depends on. A cell name is looked up in one of two indexes, for settable or monitorable cells,
 * and an unknown name in a connecting call throws std::logic_error. Connecting calls the callback
 * at once with the present state, then stores it in a signal that call_monitors fires at the end
 * of a pass. Value, invariant and contributing callbacks hang on the cell itself, enablement
 * callbacks on one signal shared by the sheet. The contributing sets, relate_involved and enabling
 * read here are those the last pass left.
 */
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "property_model/sheet.hpp"
#include "property_model/sheet_impl.hpp"

namespace tolvu {

namespace {

[[noreturn]] void throw_nonexistent(name_t name) {
    throw std::logic_error(std::string("Attempt to monitor nonexistent cell: ") + name.c_str());
}

} // namespace

// Picks from the set the cells whose values the reference lacks or holds differently. Given a
// reference of a=1, b=2 and cells a=1, b=3, the result is b=3 alone. If the set also has c, which
// the reference lacks, c is added, and a=1 too when a is in relate_involved. An empty reference
// yields the whole set.
dictionary_t sheet_t::implementation_t::contributing_values(const bits_t& set,
                                                            const dictionary_t& reference) const {
    dictionary_t result;
    dictionary_t aside;
    bool missing = false;
    // In ascending order of the cells' positions (ordinals follow them).
    set.for_each([&](std::size_t ordinal) {
        const cell_t& cell = *settable[ordinal];
        auto found = reference.find(cell.name);
        if (found == reference.end()) {
            result.insert({cell.name, cell.value});
            missing = true;
        } else if (!(found->second == cell.value)) {
            result.insert({cell.name, cell.value});
        } else if (relate_involved.test(ordinal)) {
            aside.insert({cell.name, cell.value});
        }
    });
    // An incomplete reference lets relate clauses resolve differently: the relate values decide.
    if (missing) {
        for (const auto& entry : aside) result.insert(entry);
    }
    return result;
}

// A cell counts as enabled when it contributes to the enabled set, or when its self_read bit is
// set and one of the touch cells took part in relate resolution. With an empty touch set only the
// first test can succeed.
bool sheet_t::implementation_t::input_enabled(std::uint32_t ordinal, const bits_t& touch,
                                              const bits_t& involved, const bits_t& enabled) const {
    return enabled.test(ordinal) || (self_read.test(ordinal) && touch.intersects(involved));
}

sheet_t::connection_t sheet_t::monitor_cell_value(name_t name, const value_monitor_t& callback) {
    cell_t* cell = implementation_t::find(implementation_m->monitorable_index, name);
    if (!cell) throw_nonexistent(name);
    // Runs before anything is registered, so a callback that throws leaves no connection behind.
    callback(cell->value);
    // call_monitors compares this count while it walks the cells: a monitor connected from inside
    // a callback makes it drop its marks and go on through every cell.
    ++implementation_m->monitor_connections;
    implementation_m->note_monitored(*cell);
    return cell->value_signal.connect(callback);
}

sheet_t::connection_t sheet_t::monitor_invariant_state(name_t name, const state_monitor_t& callback) {
    cell_t* cell = implementation_t::find(implementation_m->monitorable_index, name);
    if (!cell) throw_nonexistent(name);
    callback(cell->invariant_state);
    ++implementation_m->monitor_connections;
    implementation_m->note_monitored(*cell);
    return cell->invariant_signal.connect(callback);
}

namespace {

// Reports an input cell's enabled state when the sets of a recalculation may have changed it.
template <typename Sheet, typename Set> struct input_enabled_slot {
    const Sheet* sheet;
    Set touch;
    std::uint32_t ordinal;
    sheet_t::state_monitor_t callback;

    // Stays silent only if both tests hold, since either the touch cells' involvement or the
    // cell's own enabled bit can alter the answer.
    void operator()(const Set& involved, const Set& enabled) const {
        // The sheet still holds the sets of the previous recalculation.
        if (Set::equal_under(touch, involved, sheet->relate_involved) &&
            enabled.test(ordinal) == sheet->enabling.test(ordinal))
            return;
        callback(sheet->input_enabled(ordinal, touch, involved, enabled));
    }
};

// Fires whether or not the values differ from the last call, each time against the reference
// copied at connection.
template <typename Sheet, typename Cell> struct contributing_slot {
    const Sheet* sheet;
    dictionary_t reference;
    sheet_t::contributing_monitor_t callback;

    void operator()(const Cell& cell) const {
        callback(sheet->contributing_values(cell.contributing, reference));
    }
};

} // namespace

sheet_t::connection_t sheet_t::monitor_input_enabled(name_t name, const name_t* touch_first,
                                                     const name_t* touch_last,
                                                     const state_monitor_t& callback) {
    implementation_t& self = *implementation_m;
    cell_t* cell = implementation_t::find(self.settable_index, name);
    if (!cell) throw_nonexistent(name);
    implementation_t::bits_t touch;
    for (const name_t* t = touch_first; t != touch_last; ++t) {
        cell_t* touched = implementation_t::find(self.settable_index, *t);
        // Thrown before the first callback, so a bad touch name connects nothing.
        if (!touched) throw_nonexistent(*t);
        touch.set(touched->ordinal);
    }
    callback(self.input_enabled(cell->ordinal, touch, self.relate_involved, self.enabling));
    // The connection count stays as it is, because this signal fires once after the walk over the
    // cells, not during it.
    return self.enablement_signal.connect(input_enabled_slot<implementation_t, implementation_t::bits_t>{
        &self, touch, cell->ordinal, callback});
}

sheet_t::connection_t sheet_t::monitor_contributing_values(name_t name, const dictionary_t& reference,
                                                           const contributing_monitor_t& callback) {
    implementation_t& self = *implementation_m;
    cell_t* cell = implementation_t::find(self.monitorable_index, name);
    if (!cell) throw_nonexistent(name);
    callback(self.contributing_values(cell->contributing, reference));
    ++self.monitor_connections;
    self.note_monitored(*cell);
    // Listed cells are visited even by a pass that keeps them uncomputed; the flag lists a cell
    // once however many monitors it gets.
    if (!cell->watched) {
        cell->watched = true;
        self.contributing_watched.push_back(cell);
    }
    return cell->contributing_signal.connect(
        contributing_slot<implementation_t, cell_t>{&self, reference, callback});
}

dictionary_t sheet_t::contributing_to_outputs(const dictionary_t& reference) const {
    const implementation_t& self = *implementation_m;
    // Interface cells stand in as sources only when the sheet has no output cell, the same choice
    // a pass makes for its enabled set.
    const cell_kind_t sources = self.has_outputs ? output : interface_output;
    implementation_t::bits_t set;
    for (const cell_t& cell : self.cells) {
        if (cell.kind == sources) set.join(cell.contributing);
    }
    return self.contributing_values(set, reference);
}

dictionary_t sheet_t::contributing_to_outputs() const {
    return contributing_to_outputs(dictionary_t());
}

dictionary_t sheet_t::contributing_to_cell(name_t name) const {
    const implementation_t& self = *implementation_m;
    const cell_t* cell = implementation_t::find(self.monitorable_index, name);
    if (!cell) throw std::logic_error(std::string("No monitorable cell: ") + name.c_str());
    return self.contributing_values(cell->contributing, dictionary_t());
}

bool sheet_t::has_input_cell(name_t name) const {
    return implementation_t::find(implementation_m->settable_index, name) != nullptr;
}

bool sheet_t::has_monitorable_cell(name_t name) const {
    return implementation_t::find(implementation_m->monitorable_index, name) != nullptr;
}

any_regular_t sheet_t::evaluate_expression(const array_t& expression) {
    return implementation_m->evaluate(expression);
}

// The stamp orders cells for relate resolution. A pass can give linked halves fresh, ever lower
// stamps, so the number may change without the cell being set.
std::int32_t sheet_t::input_stamp(name_t name) const {
    const cell_t* cell = implementation_t::find(implementation_m->settable_index, name);
    if (!cell) throw std::logic_error(std::string("input cell ") + name.c_str() + " does not exist.");
    return implementation_m->stamps[cell->ordinal];
}

} // namespace tolvu
