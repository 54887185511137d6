#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/function.hpp>
#include <boost/signals2/connection.hpp>

#include "expression/stream_error.hpp"
#include "expression/virtual_machine.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace tolvu {

/*
    The property model: named cells tied together by expressions.

    A sheet is filled by the adders, then used in rounds: set or touch settable cells, then
    `recalculate`, which settles the relate clauses, computes every monitorable cell, evaluates
    the invariants and only then calls the monitors. Setting a cell notifies nobody.

    Every expression runs on `machine`. The owner installs the machine's variable lookup (the
    sheet does not do it itself): the sheet's own, with `install_sheet_lookup(sheet)`, or one of
    the owner's that answers names itself and forwards the others to `lookup_variable`. Either
    way the sheet resolves the cells an expression names once and computes cells on an explicit
    work stack: recalculation takes no processor stack in proportion to the sheet, whatever its
    size (a cycle is still reported as the nesting of lookups exceeding the number of cells).
    Another lookup is asked for every variable, as the machine asks it, once the cell of that
    name (if there is one) is computed, so that a lookup that forwards reads a computed cell; a
    lookup that asks `lookup_variable` for a cell still to compute under another name is asked
    again once the sheet has computed it. Such a lookup may thus be asked for a variable more
    than once, and the cell of a name it answers itself may be computed all the same (a failure
    of that computation ends the recalculation, as it would if the lookup forwarded the name).
    Only under its own lookup does the sheet read cells without a call, as its fastest loops do.

    A sheet holds at most 1024 settable cells (input cells and interface cells); any number of
    other cells. Failures are exceptions; there is no error state.

    Monitors run synchronously inside `recalculate`. They may set cells and call `recalculate`
    again: a nested call is queued and runs as a fresh pass once the running pass has ended.

    An empty token array evaluates to the empty value without touching the machine.

    Single-threaded; no locks. Not copyable: cells, clauses and slots point into the sheet.
*/
class QMK_EXPORT sheet_t {
public:
    // Stored as an unsigned 32-bit code.
    enum cell_kind_t : std::uint32_t {
        input = 0,
        interface_input = 1,
        interface_output = 2,
        output = 3,
        logic = 4,
        constant = 5,
        invariant = 6
    };

    // One relation of a relate clause, as the callers hand it in.
    struct relation_t {
        std::vector<name_t> names; // the cells it computes; several when it yields an array
        line_position_t position;  // where it stands in the script
        array_t expression;        // its token array
    };

    using cell_set_t = std::bitset<1024>;
    using connection_t = boost::signals2::connection;
    using value_monitor_t = boost::function<void(const any_regular_t&)>;
    using state_monitor_t = boost::function<void(bool)>;
    using contributing_monitor_t = boost::function<void(const dictionary_t&)>;

    sheet_t();
    ~sheet_t();
    sheet_t(const sheet_t&) = delete;
    sheet_t& operator=(const sheet_t&) = delete;

    // The sheet's own machine; constructed first, destroyed last. The owner installs its lookups.
    virtual_machine_t machine;

    /*
        Adders. A name that the sheet already holds raises stream_error_t
        "cell named '" + name + "'already exists." at the adder's position (the define position
        for an interface) and the sheet stays unchanged. Initializers (input, constant, interface)
        run at once and see only settable cells and constants added before them; their errors
        arrive as stream_error_t at the initializer's position and the cell is not added. Other
        expressions become calculators and run at recalculation.
        An input cell or interface beyond the 1024th position raises std::out_of_range
        "invalid bitset<N> position: input and interface cells must be among the first 1024 cells
        of a sheet, and " + name + " would be cell " + its number + "." and is not added.
        The expressions a cell keeps are taken by value: a caller done with its array moves it in.
    */
    void add_input(name_t name, const line_position_t& position, const array_t& initializer);
    void add_output(name_t name, const line_position_t& position, array_t expression);
    // `initializer` must hold at least one token.
    void add_constant(name_t name, const line_position_t& position, const array_t& initializer);
    void add_logic(name_t name, const line_position_t& position, array_t expression);
    // The value must be a bool at recalculation.
    void add_invariant(name_t name, const line_position_t& position, array_t expression);

    /*
        An interface cell: an input half reachable through the settable index and an output half
        computed from `define_expression` (or, when that is empty, from its own input half or
        its relate term). A `linked` input half takes the computed value at each recalculation.
    */
    void add_interface(name_t name, bool linked, const line_position_t& initializer_position,
                       array_t initializer, const line_position_t& define_position,
                       array_t define_expression);

    /*
        A relate clause over [first, last). Every named cell must be an interface cell, else
        stream_error_t "interface cell " + name + " does not exist." at `position` (names checked
        in text order) and the sheet stays unchanged. An empty `conditional` means always active.
        The relations are only read: the sheet copies what it keeps of them, and a caller may read
        the next clause into the same relations.
    */
    void add_relation(const line_position_t& position, const array_t& conditional, const relation_t* first,
                      const relation_t* last);
    // The same over the relations of a vector.
    void add_relation(const line_position_t& position, const array_t& conditional,
                      std::vector<relation_t> relations);

    // Ready-value forms; a duplicate name raises std::logic_error (same message, no position).
    void add_constant(name_t name, const any_regular_t& value);
    void add_interface(name_t name, const any_regular_t& value);

    // Re-runs the initializers of interfaces that read input cells set since the last update.
    void update();

    /*
        Stores the value in the settable cell and gives it the next stamp; nothing is recomputed.
        Throws std::logic_error "input cell " + name + " does not exist.".
    */
    void set_input_cell(name_t name, const any_regular_t& value);
    // set_input_cell for each pair, in the dictionary's iteration order; stops at the first failure.
    void set_input_cells(const dictionary_t& values);
    // Makes the named settable cells the most recent, keeping their order; unknown names are skipped.
    void touch_cells(const name_t* first, const name_t* last);

    /*
        Settles relate clauses, computes every monitorable cell, evaluates invariants, then calls
        the monitors. Failures (stream_error_t from positioned expressions, std::logic_error
        "cycle detected, consider using a relate { } clause.", "variable " + name + " not found.",
        "cell " + name + " is attached to an unresolved relate clause.", bad_cast for non-bool
        conditions and invariants) leave at once before any monitor runs; the sheet stays usable
        and the sets the enablement monitors compare against stay those of the last good pass.
        A relation naming k cells whose expression yields a shorter array raises stream_error_t
        at the relation's position. An exception of a monitor ends the pass there.
        A call made while a pass runs (from a monitor) is queued and runs after that pass; a
        failing pass drops it. Monitors that keep queueing passes are stopped after 1000 passes
        in a row with std::logic_error "recalculate: monitors keep requesting recalculation.".
    */
    void recalculate();
    // True while a recalculation pass runs: a recalculate called now is queued (see above).
    bool recalculating() const noexcept;

    // The value of a cell for an expression: add-time form while an initializer runs,
    // recalculation form (computing cells on demand) otherwise. Called by another lookup that the
    // sheet is asking for a variable, it computes nothing itself (see above).
    any_regular_t lookup_variable(name_t name);

    /*
        Monitors. Each calls the callback at once with the current state, then connects it; a
        callback that throws there leaves nothing connected. An unknown name raises
        std::logic_error "Attempt to monitor nonexistent cell: " + name. The caller keeps the
        connection and disconnects it when done.
    */
    // Monitorable cell; called again when a recalculation changed the value.
    connection_t monitor_cell_value(name_t name, const value_monitor_t& callback);
    // Monitorable cell; called again when the invariant state changed.
    connection_t monitor_invariant_state(name_t name, const state_monitor_t& callback);
    // Settable cell with its touch set; called again when the enabled state may have changed.
    connection_t monitor_input_enabled(name_t name, const name_t* touch_first, const name_t* touch_last,
                                       const state_monitor_t& callback);
    // Monitorable cell; called at every recalculation with the values not fixed by `reference`.
    connection_t monitor_contributing_values(name_t name, const dictionary_t& reference,
                                             const contributing_monitor_t& callback);

    // The contributing values of the outputs (of the interface cells when there are no outputs)
    // that `reference` does not already fix.
    dictionary_t contributing_to_outputs(const dictionary_t& reference) const;
    dictionary_t contributing_to_outputs() const;
    // Throws std::logic_error "No monitorable cell: " + name.
    dictionary_t contributing_to_cell(name_t name) const;

    bool has_input_cell(name_t name) const;
    bool has_monitorable_cell(name_t name) const;

    // Runs the token array on `machine` and returns its value; errors pass unchanged.
    any_regular_t evaluate_expression(const array_t& expression);

    // Throws std::logic_error "input cell " + name + " does not exist.".
    std::int32_t input_stamp(name_t name) const;

private:
    friend struct sheet_lent_adders_t; // the adders for arrays a parser lends (sheet_lent_adders.hpp)

    // The implementation (sheet_impl.hpp), internal to the library.
    struct QMK_NO_EXPORT expression_t;
    struct QMK_NO_EXPORT cell_t;
    struct QMK_NO_EXPORT relation_record_t;
    struct QMK_NO_EXPORT relate_clause_t;
    struct QMK_NO_EXPORT implementation_t;

    std::unique_ptr<implementation_t> implementation_m;
};

/// The variable lookup that reads the cells of `sheet` (`sheet_t::lookup_variable`).
struct QMK_EXPORT sheet_variable_lookup_t {
    sheet_t* sheet;
    any_regular_t operator()(name_t name) const { return sheet->lookup_variable(name); }
};

/// Installs the sheet's own variable lookup on its machine, replacing any installed before. Every
/// owner of a sheet whose expressions read its cells calls this once after creating it.
QMK_EXPORT void install_sheet_lookup(sheet_t& sheet);

} // namespace tolvu
