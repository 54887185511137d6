#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "expression/compiled_expression_impl.hpp"
#include "expression/compiled_expression_loop_impl.hpp"
#include "expression/virtual_machine_impl.hpp"
#include "property_model/sheet.hpp"
#include "property_model/sheet_impl.hpp"

namespace tolvu {

/*
    The evaluation engine.

    A cell is computed on demand, when the monitorable cells are computed or when an expression
    names it, exactly as if every lookup called the computation of the cell it names, and that
    called the cell's expression, nested on the processor stack. Instead, each expression that
    runs is a frame on `frames`: a lookup of a cell that still has to be computed suspends the
    frame that made it, pushes a frame for the cell's expression, and resumes the first frame with
    the value once the second has ended. The bookkeeping that the nested calls would do on entry
    and on exit (the lookup depth for the cycle check, the stack of interface cells being computed,
    the accumulator of contributing cells set aside and joined again) happens at the same points.
    An error unwinds the frames and names the position of every expression it passed through,
    innermost first, as nested positioned evaluations would.

    Under another variable lookup every variable is asked of that lookup, as the machine would ask
    it, but only once the cell of its name is computed: see start_foreign_lookup. Expressions
    without a translation run on the machine as nested calls.
*/

using sheet_detail::identical_value;

namespace {

// Queued passes in a row after which monitors that keep asking for one are stopped.
constexpr std::size_t max_queued_passes = 1000;

[[noreturn]] void throw_cycle() {
    throw std::logic_error("cycle detected, consider using a relate { } clause.");
}

[[noreturn]] void throw_not_found(name_t name) {
    throw std::logic_error(std::string("variable ") + name.c_str() + " not found.");
}

[[noreturn]] void throw_unresolved(name_t name) {
    throw std::logic_error(std::string("cell ") + name.c_str() +
                           " is attached to an unresolved relate clause.");
}

// Runs a frame to its end. On a failure `undo` runs first, and an error reaches the caller with
// the position of the expression that ran.
template <typename Source, typename Undo>
void run_to_end(virtual_machine_t& machine, vm_detail::exec_frame_t& frame, vm_detail::slot_stack_t& slots,
                Source& source, const line_position_t& position, const Undo& undo) {
    try {
        vm_detail::run_frame(vm_detail::machine_access_t::of(machine), frame, slots, source);
    } catch (const std::exception& error) {
        undo();
        throw stream_error_t(error, stream_error_t::position_set_t{position});
    } catch (...) {
        undo();
        throw;
    }
}

} // namespace

// One lookup deeper. Nesting deeper than the number of cells means a cell was entered twice; a
// sheet without cells has no cycle to find: its lookups fall through to "not found".
inline void sheet_t::implementation_t::enter_lookup() {
    ++lookup_depth;
    if (lookup_depth > std::max<std::size_t>(cells.size(), 1)) throw_cycle();
}

// The source of the frame that drive runs: its expression's variables, looked up by start_lookup.
class sheet_t::implementation_t::source_t {
public:
    explicit source_t(implementation_t& sheet) : sheet_m(sheet) {}
    void run(expression_t& expression) noexcept { expression_m = &expression; }
    bool load(vm_detail::exec_frame_t& frame, std::uint32_t index, vm_detail::slot_stack_t&) {
        const name_t name = frame.program->variables[index];
        if (sheet_m.own_lookup) return sheet_m.start_lookup(name, expression_m->cell_of(index));
        if (sheet_m.start_foreign_lookup(name, expression_m->cell_of(index))) return true;
        --frame.pc; // the variable is loaded again once the frames pushed for it have ended
        return false;
    }

private:
    implementation_t& sheet_m;
    expression_t* expression_m = nullptr;
};

/*
    The source of a cell expression whose variables all name cells already computed in this pass
    (see `ready`): each lookup has the effect of start_lookup on a computed cell and never has to
    suspend the expression, so the expression runs to its end without a frame of its own.
*/
class sheet_t::implementation_t::ready_source_t {
public:
    // `top`: the top of the interface stack (null: empty) as the lookups would find it.
    ready_source_t(implementation_t& sheet, expression_t& expression, const std::pair<name_t, bool>* top)
        : sheet_m(sheet), expression_m(expression), top_m(top) {}
    bool load(vm_detail::exec_frame_t& frame, std::uint32_t index, vm_detail::slot_stack_t&) {
        cell_t& cell = **expression_m.cell_of(index);
        if (cell.input_half && top_m && top_m->first == frame.program->variables[index]) {
            // The interface being computed named by its own name, with no relate term to run.
            cell_t& half = *cell.input_half;
            sheet_m.self_read.set(half.ordinal);
            sheet_m.accumulator.join(half.contributing);
            sheet_m.note_read(half);
            sheet_m.push_value(half.value);
            return true;
        }
        // A lookup of a computed cell; the entry it would put on the interface stack is taken
        // off again at once, and the lookup depth comes back to where it was.
        sheet_m.note_demand(cell);
        sheet_m.accumulator.join(cell.contributing);
        if (cell.kind != input && cell.kind != constant)
            cell.contributing.join(sheet_m.conditional_contributing);
        sheet_m.note_read(cell);
        sheet_m.push_value(cell.value);
        return true;
    }

private:
    implementation_t& sheet_m;
    expression_t& expression_m;
    const std::pair<name_t, bool>* top_m;
};

/*
    The same under a lookup other than the sheet's own: each variable, whose cell is computed, is
    asked of that lookup as start_foreign_lookup asks it. A lookup that asks lookup_variable for a
    cell still to compute ends the computation (left_to_pass_t): it is left to the pass.
*/
class sheet_t::implementation_t::asking_source_t {
public:
    struct left_to_pass_t {};
    asking_source_t(implementation_t& sheet, expression_t& expression)
        : sheet_m(sheet), expression_m(expression) {}
    bool load(vm_detail::exec_frame_t& frame, std::uint32_t index, vm_detail::slot_stack_t&) {
        ask_t question;
        question.name = frame.program->variables[index];
        question.cell = *expression_m.cell_of(index);
        if (sheet_m.ask(question)) throw left_to_pass_t();
        return true;
    }

private:
    implementation_t& sheet_m;
    expression_t& expression_m;
};

/**************************************************************************************************/

std::int32_t sheet_t::implementation_t::next_stamp() {
    // Wraps instead of overflowing after 2^31 stamps.
    stamp_counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(stamp_counter) + 1u);
    return stamp_counter;
}

bool sheet_t::implementation_t::check_own_lookup() {
    const sheet_variable_lookup_t* lookup =
        owner->machine.variable_lookup().target<sheet_variable_lookup_t>();
    own_lookup = lookup && lookup->sheet == owner;
    return own_lookup;
}

void sheet_t::implementation_t::store_value(cell_t& cell, any_regular_t value, bool shared) {
    // A running expression may hold the old value by reference; it keeps what it read. Within a
    // pass a cell is computed before anything reads it, so only expressions that were running
    // when the pass began can hold it.
    slots.detach(&cell.value, shared ? slots.size() : foreign_slots);
    cell.value = std::move(value);
}

void sheet_t::implementation_t::store_number(cell_t& cell, double number) {
    // A number made here, or nothing yet (a cell's first computation), is known by its table alone.
    if (cell.value.holds_local<double>()) {
        double& held = cell.value.cast<double>();
        cell.changed = !(held == number);
        held = number;
        return;
    }
    double old;
    if (!cell.value.holds_local<empty_t>() && cell.value.cast(old)) {
        cell.changed = !(old == number);
        cell.value.cast<double>() = number;
        return;
    }
    cell.changed = true; // another type is never equal
    slots.detach(&cell.value, foreign_slots);
    cell.value.assign(number);
}

any_regular_t sheet_t::implementation_t::evaluate_at(const line_position_t& position,
                                                     const compiled_expression_t& expression) {
    try {
        return evaluate(expression);
    } catch (const std::exception& error) {
        throw stream_error_t(error, position);
    }
}

any_regular_t sheet_t::implementation_t::evaluate_at(const line_position_t& position, const array_t& tokens) {
    try {
        return evaluate(tokens);
    } catch (const std::exception& error) {
        throw stream_error_t(error, position);
    }
}

any_regular_t sheet_t::implementation_t::run_initializer(expression_t& expression) {
    // A lone number (the most common initializer) is its value: running it reads no cell and
    // cannot fail.
    const vm_detail::program_t* program = expression.program;
    if (program && expression.translated && program->code_size == 1 &&
        program->code_begin[0].op == vm_detail::op_t::push_number)
        return any_regular_t(program->code_begin[0].number);
    return evaluate_at(expression.position(), expression.expression);
}

/**************************************************************************************************/

// The engine's steps. Each start_ function either finishes at once, delivering its result to the
// frame on top (and returns true), or pushes a frame whose end delivers it (and returns false).

void sheet_t::implementation_t::push_value(const any_regular_t& value) {
    vm_detail::slot_t& slot = slots.push();
    if (vm_detail::holds_double(value))
        slot.number = value.cast<double>();
    else
        slot.set_borrowed(&value);
}

void sheet_t::implementation_t::end_lookup(cell_t& cell, bool pushed) {
    if (cell.kind != input && cell.kind != constant) cell.contributing.join(conditional_contributing);
    if (pushed) interface_stack.pop_back();
    --lookup_depth;
}

// The end of a lookup of a cell computed in this pass: the value it reads.
inline const any_regular_t& sheet_t::implementation_t::read_computed(cell_t& cell) {
    accumulator.join(cell.contributing);
    end_lookup(cell, false);
    note_read(cell);
    return cell.value;
}

// The end of a lookup that reads the input half of the interface being computed (its own name).
inline const any_regular_t& sheet_t::implementation_t::read_own_half(cell_t& half) {
    self_read.set(half.ordinal);
    accumulator.join(half.contributing);
    --lookup_depth;
    note_read(half);
    return half.value;
}

bool sheet_t::implementation_t::start_lookup(name_t name, cell_t** bound) {
    if (initializing) {
        slots.push().set_owned(lookup_at_add(name));
        return true;
    }
    enter_lookup();
    cell_t* cell = bound ? *bound : nullptr;
    if (!cell) {
        cell = find(name_index, name);
        if (!cell) throw_not_found(name);
        if (bound) *bound = cell;
    }

    if (is_own_name(*cell, name)) {
        // An interface output half's expression names its own cell.
        auto& top = interface_stack.back();
        if (!top.second && cell->term) {
            top.second = true;
            frames.back().wait = wait_t::self_term;
            return start_term(*cell, completion_t{});
        }
        push_value(read_own_half(*cell->input_half));
        return true;
    }

    cell->demanded = true;
    if (cell->evaluated) {
        push_value(read_computed(*cell));
        return true;
    }
    return start_cell_lookup(*cell, wait_t::lookup);
}

// The lookup of a cell still to compute: the cell is computed first, with an accumulator of its
// own, and the frame on top waits for it as `wait` says.
bool sheet_t::implementation_t::start_cell_lookup(cell_t& cell, wait_t wait) {
    const bool pushed = cell.kind == interface_output;
    if (pushed) interface_stack.emplace_back(cell.name, false);
    frame_t& issuer = frames.back();
    issuer.wait = wait;
    issuer.wait_target = &cell;
    issuer.wait_pushed = pushed;
    issuer.aside = set_aside();
    return start_calculation(cell);
}

/*
    A variable under a lookup other than the sheet's own, which may answer it itself or forward it
    to lookup_variable. What the sheet's own lookup of the name would compute on the way (the
    name's cell, or the relate term of the interface named by its own name) is computed first, on
    the work stack, so that a lookup that forwards finds it done; then the lookup is asked, as the
    machine asks it. When the lookup asked lookup_variable for a cell still to compute all the
    same (another name than the one asked), its answer is dropped, that cell computed, and the
    lookup asked again. False when a frame was pushed on the way: the variable is then loaded
    again once that frame has ended.
*/
bool sheet_t::implementation_t::start_foreign_lookup(name_t name, cell_t** bound) {
    cell_t* cell = *bound;
    if (!cell && (cell = find(name_index, name))) *bound = cell;
    ask_t question;
    question.name = name;
    question.cell = cell;
    cell_t* next = initializing ? nullptr : cell;
    bool term = false;
    for (;;) {
        if (next) {
            if (is_own_name(*next, name) || term) {
                if (!interface_stack.back().second && next->term && !term_prepared() && !prepare_term(*next))
                    return false;
            } else if (!next->evaluated) {
                enter_lookup();
                next->demanded = true;
                if (!start_cell_lookup(*next, wait_t::prepare)) return false;
            }
        }
        next = ask(question);
        if (!next) return true;
        term = question.needed_term;
    }
}

// Computes the relate term that the interface cell's own name gives, for the lookup about to be
// asked for that name (answer_asked hands it out).
bool sheet_t::implementation_t::prepare_term(cell_t& cell) {
    enter_lookup();
    interface_stack.back().second = true;
    frame_t& issuer = frames.back();
    issuer.wait = wait_t::prepare_term;
    issuer.aside = set_aside();
    return start_term(cell, completion_t{});
}

// Asks the machine's variable lookup for the question's name and pushes its answer. Returns null,
// or the cell that a lookup_variable made meanwhile found still to compute (then nothing is
// pushed, and whatever the lookup answered or raised is dropped).
sheet_t::cell_t* sheet_t::implementation_t::ask(ask_t& question) {
    question.needed = nullptr;
    question.needed_term = false;
    ask_t* const outer = asking;
    asking = &question;
    const std::size_t size = slots.size();
    try {
        vm_detail::machine_variable_source_t(vm_detail::machine_access_t::of(owner->machine))
            .load_named(question.name, slots);
    } catch (...) {
        asking = outer;
        if (!question.needed) {
            prepared.clear();
            throw;
        }
    }
    asking = outer;
    if (question.needed) {
        slots.truncate(size);
        if (prepared.taken) {
            // Taken again when the lookup is asked again.
            prepared.taken = false;
            interface_stack.back().second = false;
        }
        return question.needed;
    }
    prepared.clear();
    return nullptr;
}

// lookup_variable while the machine's lookup is asked for a variable of a frame: the answer of the
// sheet's own lookup, which computes nothing now. A cell still to compute ends the ask (ask).
__attribute__((flatten)) any_regular_t sheet_t::implementation_t::answer_asked(name_t name) {
    ask_t& question = *asking;
    cell_t* const cell = name == question.name ? question.cell : find(name_index, name);
    const std::uint64_t depth = lookup_depth;
    try {
        enter_lookup();
        if (!cell) throw_not_found(name);
        if (is_own_name(*cell, name)) {
            auto& top = interface_stack.back();
            if (top.second || !cell->term) return read_own_half(*cell->input_half);
            if (!term_prepared()) {
                question.needed = cell;
                question.needed_term = true;
                throw foreign_suspend_t();
            }
            // The relate term the sheet's own lookup would run now, computed already.
            top.second = true;
            prepared.taken = true;
            accumulator.join(prepared.reads);
            --lookup_depth;
            return prepared.value;
        }
        if (!cell->evaluated) {
            question.needed = cell;
            throw foreign_suspend_t();
        }
        note_demand(*cell);
        return read_computed(*cell);
    } catch (...) {
        lookup_depth = depth;
        throw;
    }
}

bool sheet_t::implementation_t::start_calculation(cell_t& cell) {
    if (cell.pending_clauses != 0) throw_unresolved(cell.name);
    begin_computation(cell);
    if (cell.calculator == calculator_kind_t::expression) {
        completion_t completion;
        completion.calculated = &cell;
        return start_expression(*cell.expression, completion);
    }
    // An interface output half without a define expression: its calculator looks up its own
    // name, whose entry the caller has put on top of the interface stack.
    enter_lookup();
    auto& top = interface_stack.back();
    if (!top.second && cell.term) {
        top.second = true;
        completion_t completion;
        completion.calculated = &cell;
        completion.self_close = true;
        return start_term(cell, completion);
    }
    const any_regular_t& held = read_own_half(*cell.input_half);
    completion_t completion;
    completion.calculated = &cell;
    // A number is stored as complete stores it, without a copy of the value (the frame that waits
    // takes the cell's value, or nothing).
    if (held.holds_local<double>()) {
        complete_number(completion, held.cast<double>());
        return true;
    }
    return complete(completion, any_regular_t(held));
}

bool sheet_t::implementation_t::start_term(cell_t& cell, completion_t completion) {
    const relation_record_t& relation = *cell.term;
    if (relation.names.size() != 1) {
        completion.relation = &relation;
        completion.element = cell.term_element;
    }
    return start_expression(const_cast<expression_t&>(relation.expression), completion);
}

bool sheet_t::implementation_t::start_expression(expression_t& expression, const completion_t& completion) {
    if (!expression.program) return complete(completion, any_regular_t());
    if (!expression.translated)
        return complete(completion, evaluate_at(expression.position(), expression.expression));
    frame_t& frame = frames.emplace_back();
    frame.exec.program = expression.program;
    frame.exec.base = static_cast<std::uint32_t>(slots.size());
    frame.expression = &expression;
    frame.completion = completion;
    return false;
}

bool sheet_t::implementation_t::complete(const completion_t& completion, any_regular_t value) {
    if (completion.relation) {
        // A relation naming several cells yields an array with one element per name.
        const array_t& elements = value.cast<array_t>();
        const std::size_t count = completion.relation->names.size();
        if (elements.size() < count || completion.element >= elements.size())
            throw stream_error_t("relate expression yields fewer values than the cells it names.",
                                 completion.relation->expression.position());
        any_regular_t element = elements[completion.element];
        value = std::move(element);
    }
    if (completion.self_close) --lookup_depth;
    if (cell_t* cell = completion.calculated) {
        cell->changed = !(value == cell->value);
        store_value(*cell, std::move(value), false);
        cell->evaluated = true;
        if (recording) finished.push_back(cell);
        end_computation(*cell);
    }
    deliver(std::move(value));
    return true;
}

// A cell's computation ends with a number: stored in place when the cell held a number before.
void sheet_t::implementation_t::complete_number(const completion_t& completion, double number) {
    if (completion.self_close) --lookup_depth;
    cell_t& cell = *completion.calculated;
    store_number(cell, number);
    cell.evaluated = true;
    if (recording) finished.push_back(&cell);
    end_computation(cell);
    deliver_lookup(frames.back());
}

// Hands the result of a computation to the frame that waits for it.
void sheet_t::implementation_t::deliver(any_regular_t&& value) {
    frame_t& issuer = frames.back();
    switch (issuer.wait) {
    case wait_t::none:
        break;
    case wait_t::value:
        slots.push().set_owned(std::move(value));
        break;
    case wait_t::lookup:
    case wait_t::prepare:
        deliver_lookup(issuer);
        return;
    case wait_t::self_term:
        --lookup_depth;
        slots.push().set_owned(std::move(value));
        break;
    case wait_t::prepare_term:
        // As self_term, for the lookup about to be asked for the interface's own name, which
        // marks the entry used and reads what the term read when it takes the result.
        --lookup_depth;
        interface_stack.back().second = false;
        prepared.value = std::move(value);
        prepared.reads = accumulator;
        accumulator.reset();
        take_back(issuer.aside);
        prepared.depth = interface_stack.size();
        prepared.ready = true;
        prepared.taken = false;
        break;
    }
    issuer.wait = wait_t::none;
}

// The end of the lookup that `issuer` waits for, if any: the cell it asked for is computed.
void sheet_t::implementation_t::deliver_lookup(frame_t& issuer) {
    if (issuer.wait != wait_t::lookup && issuer.wait != wait_t::prepare)
        return; // a cell computed for its own sake
    const bool prepared_only = issuer.wait == wait_t::prepare;
    issuer.wait = wait_t::none;
    cell_t& cell = *issuer.wait_target;
    cell.contributing = accumulator;
    // Computed ahead of the lookup that will read it: the accumulator is given back as it was.
    if (prepared_only) accumulator.reset();
    take_back(issuer.aside);
    end_lookup(cell, issuer.wait_pushed);
    if (prepared_only) return;
    note_read(cell);
    push_value(cell.value);
}

void sheet_t::implementation_t::drive(std::size_t root) {
    source_t source(*this);
    virtual_machine_t::implementation_t& machine = vm_detail::machine_access_t::of(owner->machine);
    try {
        while (frames.size() > root + 1) {
            // The frame runs on a copy of its state: the lookups it makes push frames, and the
            // list moves its frames when it grows.
            const std::size_t at = frames.size() - 1;
            vm_detail::exec_frame_t exec = frames[at].exec;
            source.run(*frames[at].expression);
            if (!vm_detail::run_frame(machine, exec, slots, source)) {
                frames[at].exec.pc = exec.pc;
                continue;
            }
            const std::uint32_t base = exec.base;
            const completion_t completion = frames[at].completion;
            frames.pop_back();
            vm_detail::slot_t& result = slots[base];
            if (result.tag == vm_detail::slot_t::number_tag && completion.calculated &&
                !completion.relation) {
                const double number = result.number;
                slots.truncate(base);
                complete_number(completion, number);
                continue;
            }
            any_regular_t value = result.take_value();
            slots.truncate(base);
            complete(completion, std::move(value));
        }
    } catch (const std::exception& error) {
        stream_error_t::position_set_t positions;
        for (std::size_t i = frames.size(); i-- > root + 1;)
            positions.push_back(frames[i].expression->position());
        frames.resize(root + 1);
        if (positions.empty()) throw;
        throw stream_error_t(error, positions);
    } catch (...) {
        frames.resize(root + 1);
        throw;
    }
}

// Runs `start` as the work of a new root frame that waits for `wait`, drives the frames it pushes
// to their end, and restores the engine's state when it fails.
template <typename Start> void sheet_t::implementation_t::run_root(wait_t wait, Start start) {
    const std::size_t root = frames.size();
    const std::size_t slot_base = slots.size();
    const std::uint64_t depth = lookup_depth;
    const std::size_t interfaces = interface_stack.size();
    const std::size_t aside_size = asides.size();
    frames.emplace_back().wait = wait;
    try {
        if (!start()) drive(root);
    } catch (...) {
        frames.resize(root);
        slots.truncate(slot_base);
        lookup_depth = depth;
        interface_stack.resize(interfaces);
        asides.resize(aside_size);
        throw;
    }
    frames.pop_back();
}

__attribute__((flatten)) any_regular_t sheet_t::implementation_t::lookup_variable(name_t name) {
    if (initializing) return lookup_at_add(name);
    if (asking) return answer_asked(name);
    check_own_lookup();
    fresh = false;
    const std::size_t slot_base = slots.size();
    run_root(wait_t::none, [&] { return start_lookup(name, nullptr); });
    any_regular_t result = slots[slot_base].take_value();
    slots.truncate(slot_base);
    return result;
}

any_regular_t sheet_t::implementation_t::evaluate_for_value(expression_t& expression) {
    const std::size_t slot_base = slots.size();
    run_root(wait_t::value, [&] { return start_expression(expression, completion_t{}); });
    any_regular_t result = slots[slot_base].take_value();
    slots.truncate(slot_base);
    return result;
}

void sheet_t::implementation_t::compute(cell_t& cell) {
    run_root(wait_t::none, [&] { return start_calculation(cell); });
}

// Whether the cell's computation can run without frames: its calculator is a translated
// expression, the cell is free of relate clauses, and every variable names a cell computed in
// this pass (and none names the interface being computed while its relate term is still to run).
bool sheet_t::implementation_t::ready(cell_t& cell, const std::pair<name_t, bool>* top) {
    if (cell.calculator != calculator_kind_t::expression || cell.pending_clauses != 0) return false;
    expression_t& expression = *cell.expression;
    if (!expression.program || !expression.translated) return false;
    const vm_detail::name_list_t& variables = expression.program->variables;
    for (std::size_t i = 0; i != variables.size(); ++i) {
        const cell_t* read = *expression.cell_of(i);
        if (!read || !read->evaluated) return false;
        if (read->input_half && read->term && top && top->first == variables[i] && !top->second) return false;
    }
    return true;
}

// Takes the result a frame left at `base` into the cell and ends the cell's computation.
void sheet_t::implementation_t::finish_with_result(cell_t& cell, std::uint32_t base) {
    vm_detail::slot_t& result = slots[base];
    if (result.tag == vm_detail::slot_t::number_tag) {
        const double number = result.number;
        slots.truncate(base);
        store_number(cell, number);
    } else {
        any_regular_t value = result.take_value();
        slots.truncate(base);
        cell.changed = !(value == cell.value);
        store_value(cell, std::move(value), false);
    }
    cell.evaluated = true;
    if (recording) finished.push_back(&cell);
    end_computation(cell);
}

// compute() of a cell that is `ready`, with the same effects; under another lookup, the cell's own
// entry (for an interface cell) is on top of the interface stack.
void sheet_t::implementation_t::compute_ready(cell_t& cell, const std::pair<name_t, bool>* top) {
    expression_t& expression = *cell.expression;
    if (own_lookup) {
        ready_source_t source(*this, expression, top);
        compute_ready(cell, source);
    } else {
        if (expression.numeric == 0) {
            std::size_t depth;
            expression.numeric = sheet_detail::numeric_program(*expression.program, depth) ? 1 : 2;
        }
        if (expression.numeric == 1) {
            compute_asked_numbers(cell);
            return;
        }
        asking_source_t source(*this, expression);
        compute_ready(cell, source);
    }
}

/*
    compute_ready under another lookup of an expression of numbers and arithmetic alone, without
    the machine's loop: each variable is asked of the lookup where the machine would ask it, and
    the arithmetic runs on the numbers answered, as the machine runs it on numbers. An answer that
    is not a number hands the rest of the program to the machine, with its stack as the machine
    would have it there.
*/
void sheet_t::implementation_t::compute_asked_numbers(cell_t& cell) {
    expression_t& expression = *cell.expression;
    const vm_detail::program_t& program = *expression.program;
    const std::uint32_t base = static_cast<std::uint32_t>(slots.size());
    const std::size_t reads = read_scratch.size();
    begin_computation(cell);
    const auto abandon = [&] {
        slots.truncate(base);
        if (tracing) {
            computing.pop_back();
            read_scratch.resize(reads);
        }
    };
    double stack[sheet_detail::max_numeric_depth];
    const vm_detail::instruction_t* ip = program.code_begin;
    // Runs the program up to its end or past the variable whose answer is no number.
    const auto run = [&] {
        return sheet_detail::run_numbers(ip, program.code_begin + program.code_size, stack,
                                         [&](std::uint32_t variable, double& number) {
                                             ask_t question;
                                             question.name = program.variables[variable];
                                             question.cell = *expression.cell_of(variable);
                                             if (ask(question)) throw asking_source_t::left_to_pass_t();
                                             const vm_detail::slot_t& answer = slots[base];
                                             if (answer.tag != vm_detail::slot_t::number_tag) return false;
                                             number = answer.number;
                                             slots.truncate(base);
                                             return true;
                                         });
    };
    double* top;
    try {
        top = run();
    } catch (const std::exception& error) {
        abandon();
        throw stream_error_t(error, stream_error_t::position_set_t{expression.position()});
    } catch (...) {
        abandon();
        throw;
    }
    if (slots.size() != base) {
        // An answer that is no number, left on the slots: on top of the numbers so far, and the
        // machine goes on from there.
        any_regular_t answer = slots[base].take_value();
        slots.truncate(base);
        for (const double* number = stack; number <= top; ++number) slots.push().number = *number;
        slots.push().set_owned(std::move(answer));
        vm_detail::exec_frame_t frame;
        frame.program = &program;
        frame.base = base;
        frame.pc = static_cast<std::uint32_t>(ip - program.code_begin);
        asking_source_t source(*this, expression);
        run_to_end(owner->machine, frame, slots, source, expression.position(), abandon);
    } else {
        slots.push().number = *top;
    }
    finish_with_result(cell, base);
}

template <typename Source> void sheet_t::implementation_t::compute_ready(cell_t& cell, Source& source) {
    expression_t& expression = *cell.expression;
    vm_detail::exec_frame_t frame;
    frame.program = expression.program;
    frame.base = static_cast<std::uint32_t>(slots.size());
    const std::size_t reads = read_scratch.size();
    begin_computation(cell);
    const auto abandon = [&] {
        slots.truncate(frame.base);
        if (tracing) {
            computing.pop_back();
            read_scratch.resize(reads);
        }
    };
    run_to_end(owner->machine, frame, slots, source, expression.position(), abandon);
    finish_with_result(cell, frame.base);
}

/*
    The relate term of an interface output half whose term is one translated expression for this
    cell alone, when every variable of it names the interface itself, a cell computed in this pass,
    or an interface that takes its input half's value (no define expression, no term) and has no
    pending clause: the term runs without frames, each lookup doing what start_lookup does, and
    such an interface is computed where its lookup would compute it.
*/
class sheet_t::implementation_t::term_source_t {
public:
    term_source_t(implementation_t& sheet, expression_t& expression, cell_t& cell)
        : sheet_m(sheet), expression_m(expression), cell_m(cell) {}
    bool load(vm_detail::exec_frame_t&, std::uint32_t index, vm_detail::slot_stack_t&) {
        implementation_t& s = sheet_m;
        cell_t& read = **expression_m.cell_of(index);
        s.enter_lookup();
        if (&read == &cell_m) {
            // The interface named by its own name once its term runs: its input half.
            s.push_value(s.read_own_half(*read.input_half));
            return true;
        }
        read.demanded = true;
        const bool pushed = read.kind == interface_output;
        if (pushed) s.interface_stack.emplace_back(read.name, false);
        if (read.evaluated) {
            s.accumulator.join(read.contributing);
            s.end_lookup(read, pushed);
            s.note_read(read);
            s.push_value(read.value);
            return true;
        }
        // An interface taking its input half's value, computed with an accumulator of its own.
        const aside_t aside = s.set_aside();
        s.begin_computation(read);
        s.enter_lookup();
        const any_regular_t& held = s.read_own_half(*read.input_half);
        if (held.holds_local<double>()) {
            s.store_number(read, held.cast<double>());
        } else {
            any_regular_t value(held);
            read.changed = !(value == read.value);
            s.store_value(read, std::move(value), false);
        }
        read.evaluated = true;
        if (s.recording) s.finished.push_back(&read);
        s.end_computation(read);
        // As deliver_lookup.
        read.contributing = s.accumulator;
        s.take_back(aside);
        s.end_lookup(read, pushed);
        s.note_read(read);
        s.push_value(read.value);
        return true;
    }

private:
    implementation_t& sheet_m;
    expression_t& expression_m;
    cell_t& cell_m;
};

bool sheet_t::implementation_t::term_ready(cell_t& cell) {
    if (cell.kind != interface_output || cell.calculator != calculator_kind_t::own_value || !cell.term ||
        cell.pending_clauses != 0 || !own_lookup || cell.term->names.size() != 1)
        return false;
    expression_t& expression = const_cast<expression_t&>(cell.term->expression);
    const vm_detail::program_t* program = expression.program;
    if (!program || !expression.translated || program->calls) return false;
    // The cell of a name among the cells of the first relate clauses naming this one (a relate
    // term mostly names the other cells of its clause), or null: the name index gives the same
    // cell, since every cell of a clause is the name index's cell of its name.
    const auto find_in_clauses = [](const cell_t& named_by, name_t name) -> cell_t* {
        constexpr std::size_t most_looked_at = 16;
        std::size_t looked_at = 0;
        for (const cell_t::clause_link_t* link = named_by.first_clause; link; link = link->next) {
            for (cell_t* named : link->clause->cells) {
                if (named->name == name) return named;
                if (++looked_at == most_looked_at) return nullptr;
            }
        }
        return nullptr;
    };
    for (std::size_t i = 0; i != program->variables.size(); ++i) {
        // Bound as its first lookup would bind it (a name that is not found is left to that lookup).
        cell_t*& bound = *expression.cell_of(i);
        if (!bound) bound = find_in_clauses(cell, program->variables[i]);
        if (!bound) bound = find(name_index, program->variables[i]);
        const cell_t* read = bound;
        if (!read) return false;
        if (read == &cell || read->evaluated) continue;
        if (read->kind != interface_output || read->calculator != calculator_kind_t::own_value ||
            read->term || read->pending_clauses != 0)
            return false;
    }
    return true;
}

// compute() of a cell that is `term_ready`, with the same effects; the caller has put the cell's
// entry on top of the interface stack.
void sheet_t::implementation_t::compute_term_ready(cell_t& cell) {
    expression_t& expression = const_cast<expression_t&>(cell.term->expression);
    const std::size_t slot_base = slots.size();
    const std::uint64_t depth = lookup_depth;
    const std::size_t interfaces = interface_stack.size();
    const std::size_t aside_size = asides.size();
    const auto restore = [&] {
        slots.truncate(slot_base);
        lookup_depth = depth;
        interface_stack.resize(interfaces);
        asides.resize(aside_size);
    };
    // As start_calculation: the interface's own lookup, whose term starts.
    begin_computation(cell);
    ++lookup_depth;
    if (lookup_depth > std::max<std::size_t>(cells.size(), 1)) {
        restore();
        throw_cycle();
    }
    interface_stack.back().second = true;
    term_source_t source(*this, expression, cell);
    vm_detail::exec_frame_t frame;
    frame.program = expression.program;
    frame.base = static_cast<std::uint32_t>(slot_base);
    run_to_end(owner->machine, frame, slots, source, expression.position(), restore);
    // As the end of the term's frame, which ends the interface's own lookup.
    --lookup_depth;
    finish_with_result(cell, frame.base);
}

/*
    Computing ahead. A cell that the last pass computed is computed here once every cell it reads
    is computed, in the order the last pass ended the computations, at the top level. It takes the
    value, contributing cells and changed state its computation on demand would give it, since that
    computation would read the same cells with the same values: only expressions free of host
    code are computed ahead (none runs while this does, and nothing else changes a computed cell
    during a pass), cells other than interface cells only when they name no interface cell (the
    one lookup whose result depends on where the computation nests), and interface cells with
    their own entry on the interface stack, as a lookup puts it there. A computation that fails
    is left to the pass, which repeats it where it nests and reports the failure as it does.
    A cell computed ahead that nothing in the pass asks for before it ends (a logic cell no lookup
    reads, or any cell when the pass fails before it gets there) takes back what it held and is
    left uncomputed (settle_ahead).
*/
void sheet_t::implementation_t::compute_ahead(const std::vector<cell_t*>& order) {
    ahead_reads.clear();
    ahead_logic = 0;
    for (cell_t* cell : order) {
        if (compute_ahead_cell(*cell) == ahead_result_t::failed) break;
    }
}

// One cell of compute_ahead.
__attribute__((flatten)) sheet_t::implementation_t::ahead_result_t
sheet_t::implementation_t::compute_ahead_cell(cell_t& cell) {
    if (cell.evaluated) return ahead_result_t::skipped;
    // An interface cell is computed with its own entry on top of the interface stack.
    const std::pair<name_t, bool> own(cell.name, false);
    const bool interface = cell.kind == interface_output;
    if (!ready(cell, interface ? &own : nullptr)) return ahead_result_t::skipped;
    if (!interface) {
        const std::size_t count = cell.expression->program->variables.size();
        for (std::size_t i = 0; i != count; ++i)
            if ((*cell.expression->cell_of(i))->input_half != nullptr) return ahead_result_t::skipped;
    }

    const std::size_t at = ahead.size();
    const ahead_t& saved = save_ahead(cell);
    accumulator.reset();
    ahead_cell = &cell;
    // Another lookup is asked where a lookup would find the interface's own entry.
    const bool pushed = interface && !own_lookup;
    if (pushed) interface_stack.push_back(own);
    try {
        compute_ready(cell, interface ? &own : nullptr);
    } catch (...) {
        // Left to the pass; the cell holds what it held.
        if (pushed) interface_stack.pop_back();
        ahead_cell = nullptr;
        if (!ahead_values.empty() && ahead_values.back().first == at) ahead_values.pop_back();
        ahead_words.resize(saved.words_at);
        ahead.pop_back();
        if (cell.kind == logic) --ahead_logic;
        return ahead_result_t::failed;
    }
    if (pushed) interface_stack.pop_back();
    ahead_cell = nullptr;
    cell.contributing = accumulator;
    cell.contributing.join(conditional_contributing);
    cell.demanded = false;
    return ahead_result_t::computed;
}

// Keeps what a cell about to be computed ahead holds, for settle_ahead.
const sheet_t::implementation_t::ahead_t& sheet_t::implementation_t::save_ahead(cell_t& cell) {
    const std::size_t at = ahead.size();
    ahead_t& saved = ahead.emplace_back();
    saved.cell = &cell;
    saved.planned = false;
    // A number made here, or nothing (a cell not computed yet), is known by its table alone.
    saved.held_nothing = cell.value.holds_local<empty_t>();
    if (cell.value.holds_local<double>()) {
        saved.is_number = true;
        saved.number = cell.value.cast<double>();
    } else {
        saved.is_number = !saved.held_nothing && cell.value.cast(saved.number);
    }
    if (!saved.is_number && !saved.held_nothing) ahead_values.emplace_back(at, cell.value);
    saved.words = static_cast<std::uint32_t>(cell.contributing.words());
    saved.first = static_cast<std::uint32_t>(cell.contributing.first_word());
    saved.words_at = static_cast<std::uint32_t>(ahead_words.size());
    if (saved.words == 1)
        saved.word = *cell.contributing.data();
    else
        ahead_words.insert(ahead_words.end(), cell.contributing.data(),
                           cell.contributing.data() + saved.words);
    if (cell.kind == logic) ++ahead_logic;
    return saved;
}

// Ends computing ahead; after a pass that computed every monitorable cell the cells computed
// ahead that stay computed and those the pass computed make the order for the next pass.
bool sheet_t::implementation_t::settle_ahead(bool passed) {
    bool reverted = false;
    // A cell computed ahead is asked for when a lookup of the pass reads it, when the pass reaches
    // it as a monitorable cell, or when a cell computed ahead that is asked for read it; the latter
    // come after the cells they read. After a pass that got through, only logic cells can have
    // been left out.
    const bool some_left_out = !passed || ahead_logic != 0;
    if (plan_ran) {
        plan_ran = false;
        if (!some_left_out && plan_complete && finished.empty()) {
            // Every step of the plan was computed ahead and nothing else: the order stays.
            plan_unfolded = 0;
            ahead_reads.clear();
            ahead.clear();
            ahead_values.clear();
            ahead_words.clear();
            return false;
        }
    }
    if (plan_unfolded) unfold_plan_saves(plan_unfolded);
    plan_unfolded = 0;
    plan_valid = false;
    if (some_left_out) {
        // The reads come in the order of `ahead`, those of a computation that failed last; the
        // number-only steps of the plan read the cells of their step (all of them: a cell read
        // that was asked for then still is).
        std::size_t r = ahead_reads.size();
        const auto mark = [&](const std::pair<cell_t*, cell_t*>& read) {
            if (read.first->demanded) read.second->demanded = true;
        };
        for (; r > 0 && (ahead.empty() || ahead_reads[r - 1].first != ahead.back().cell); --r)
            mark(ahead_reads[r - 1]);
        for (std::size_t i = ahead.size(); i-- > 0;) {
            const ahead_t& saved = ahead[i];
            if (!saved.planned) {
                for (; r > 0 && ahead_reads[r - 1].first == saved.cell; --r) mark(ahead_reads[r - 1]);
            } else if (saved.cell->demanded) {
                const plan_step_t& step = plan[saved.step];
                for (std::uint32_t k = 0; k != step.reads; ++k)
                    plan_reads[step.reads_at + k].cell->demanded = true;
            }
        }
    }
    last_order.clear();
    last_order.reserve(ahead.size() + (passed ? finished.size() : 0));
    std::size_t next_value = 0;
    if (!some_left_out) {
        // Every cell computed ahead stays computed.
        for (const ahead_t& saved : ahead) last_order.push_back(saved.cell);
    }
    for (std::size_t i = 0; some_left_out && i != ahead.size(); ++i) {
        const ahead_t& saved = ahead[i];
        cell_t& cell = *saved.cell;
        if (!saved.is_number && !saved.held_nothing) ++next_value;
        if (cell.demanded) {
            last_order.push_back(&cell);
            continue;
        }
        reverted = true;
        if (saved.is_number)
            cell.value = any_regular_t(saved.number);
        else if (saved.held_nothing)
            cell.value = any_regular_t();
        else
            cell.value = std::move(ahead_values[next_value - 1].second);
        if (saved.words == 1)
            cell.contributing.assign(&saved.word, 1, saved.first);
        else
            cell.contributing.assign(ahead_words.data() + saved.words_at, saved.words);
        cell.evaluated = false;
    }
    ahead_reads.clear();
    ahead.clear();
    ahead_values.clear();
    ahead_words.clear();
    if (passed)
        last_order.insert(last_order.end(), finished.begin(), finished.end());
    else
        last_order.clear();
    finished.clear();
    return reverted;
}

/**************************************************************************************************/

void sheet_t::set_input_cell(name_t name, const any_regular_t& value) {
    implementation_t& self = *implementation_m;
    cell_t* cell = implementation_t::find(self.settable_index, name);
    if (!cell) throw std::logic_error(std::string("input cell ") + name.c_str() + " does not exist.");
    any_regular_t copy(value);
    self.stamps[cell->ordinal] = self.next_stamp();
    const bool same = identical_value(cell->value, copy);
    self.store_value(*cell, std::move(copy), true);
    self.note_value(*cell, same);
    self.stamped.push_back(cell);
    if (cell->kind == input) self.changed_inputs.set(cell->ordinal);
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
    std::stable_sort(touched.begin(), touched.end(), [&self](const cell_t* a, const cell_t* b) {
        return self.stamps[a->ordinal] < self.stamps[b->ordinal];
    });
    for (cell_t* cell : touched) {
        self.stamps[cell->ordinal] = self.next_stamp();
        self.stamped.push_back(cell);
    }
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

bool sheet_t::recalculating() const noexcept {
    return implementation_m->recalculating;
}

void sheet_t::implementation_t::compute_monitorable(cell_t& cell) {
    cell.demanded = true;
    if (cell.evaluated) return;
    if (cell.kind == interface_output && compute_monitorable_number(cell)) return;
    accumulator.reset();
    const bool pushed = cell.kind == interface_output;
    if (pushed) interface_stack.emplace_back(cell.name, false);
    try {
        const std::pair<name_t, bool>* top = interface_stack.empty() ? nullptr : &interface_stack.back();
        if (own_lookup && ready(cell, top))
            compute_ready(cell, top);
        else if (term_ready(cell))
            compute_term_ready(cell);
        else
            compute(cell);
    } catch (...) {
        if (pushed) interface_stack.pop_back();
        throw;
    }
    if (pushed) interface_stack.pop_back();
    cell.contributing = accumulator;
    cell.contributing.join(conditional_contributing);
}

void sheet_t::implementation_t::compute_monitorables(const std::vector<cell_t*>& monitorables) {
    for (std::size_t p = 0; p != monitorables.size(); ++p) {
        if (p + 8 < monitorables.size()) sheet_detail::prefetch_cell(monitorables[p + 8]);
        cell_t* cell = monitorables[p];
        if (cell->evaluated) {
            cell->demanded = true; // all compute_monitorable does with a computed cell
        } else if (cell->kind == interface_output && compute_monitorable_number(*cell)) {
            // What compute_monitorable does with it, whose first step marks it asked for (a mark
            // its computation does not read).
            cell->demanded = true;
        } else {
            compute_monitorable(*cell);
        }
        if (cell->input_half && cell->input_half->linked) store_linked(*cell->input_half, cell->value);
    }
}

// Its helpers are inlined in it (flatten): it runs for most interface cells of a pass.
__attribute__((flatten)) void sheet_t::implementation_t::store_linked(cell_t& half,
                                                                      const any_regular_t& value) {
    if (half.value.holds_local<double>() && value.holds_local<double>()) {
        // A number over a number, in place: no running expression holds a number by reference
        // (a slot takes a copy of it).
        double& held = half.value.cast<double>();
        const double number = value.cast<double>();
        const bool same = std::memcmp(&held, &number, sizeof number) == 0;
        held = number;
        note_value(half, same);
        return;
    }
    const bool same = identical_value(half.value, value);
    store_value(half, value, false);
    note_value(half, same);
}

void sheet_t::implementation_t::recalculate_pass() {
    check_own_lookup();
    // Computing ahead by the first order (see compute_first_ahead) needs a sheet whose cells are
    // all as they were added.
    const bool first = fresh;
    fresh = false;
    // Expressions of this sheet still running (a host function recalculates from within one) keep
    // the values they read.
    const std::size_t outer_foreign = foreign_slots;
    foreign_slots = slots.size();
    struct restore_t {
        std::size_t& target;
        std::size_t value;
        ~restore_t() { target = value; }
    } restore{foreign_slots, outer_foreign};

    // The last pass traced its computations: recompute only what the changes since reach.
    const bool traced = trace_valid;
    trace_valid = false;
    trace_spoiled = false;
    if (traced && recalculate_changes()) {
        trace_valid = !trace_spoiled;
        return;
    }
    trace_spoiled = false;
    const bool trace_this = traceable();
    changed_cells.clear();
    stamped.clear();
    next_trace.clear();
    next_reads.clear();
    computing.clear();
    read_scratch.clear();
    // Room for a computation of every cell, each reading one cell, so that the lists of a first
    // pass do not grow step by step.
    changed_cells.reserve(cells.size());
    finished.reserve(cells.size());
    if (trace_this) {
        next_trace.reserve(cells.size());
        next_reads.reserve(cells.size());
    }

    // Reset: the state of the previous pass goes. With the plan kept and no relate condition to
    // evaluate first, nothing reads the cells of the plan's numeric steps (which are in no relate
    // clause) before the plan's loop, so the loop resets each as it comes to it, and the rest at
    // once when it stops going through its steps in order (finish_plan_reset).
    conditional_contributing.reset();
    self_read.reset();
    plan_reset_deferred = plan_valid && !host_code && own_lookup && !has_conditions && plan_numeric != 0 &&
                          plan_marks.size() == cells.size();
    if (plan_reset_deferred) {
        for (std::size_t i = 0; i != plan_others.size(); ++i) {
            if (i + 8 < plan_others.size()) sheet_detail::prefetch_cell(plan_others[i + 8]);
            reset_cell(*plan_others[i]);
        }
    } else if (first && !host_code && own_lookup) {
        // On the way, the cells that computing ahead by the first order looks at (none on a sheet
        // of interface cells and relate clauses alone).
        first_candidates.clear();
        cells.for_each_in_blocks(8, [&](cell_t& cell, const cell_t* next) {
            if (next) sheet_detail::prefetch_cell(next);
            reset_cell(cell);
            if (cell.clause_count != 0 || cell.calculator != calculator_kind_t::expression ||
                cell.kind == interface_output || cell.kind == interface_input)
                return;
            if (first_candidates.empty()) first_candidates.reserve(cells.size() - cell.index);
            first_candidates.push_back(&cell);
        });
    } else {
        cells.for_each_in_blocks(8, [](cell_t& cell, const cell_t* next) {
            if (next) sheet_detail::prefetch_cell(next);
            reset_cell(cell);
        });
    }
    clauses.for_each_in_blocks(0,
                               [](relate_clause_t& clause, const relate_clause_t*) { clause.done = false; });

    // Conditions: a clause whose condition is false is switched off; the cells the conditions read
    // contribute to every computed cell.
    accumulator.reset();
    if (has_conditions) { // else every clause's condition is empty
        for (relate_clause_t& clause : clauses) {
            if (clause.conditional.expression.empty()) continue;
            if (evaluate_for_value(clause.conditional).cast<bool>()) continue;
            for (cell_t* cell : clause.cells) --cell->pending_clauses;
            clause.done = true;
        }
    }
    conditional_contributing = accumulator;

    // Relate resolution: which relation computes which cell.
    const auto resolve = [&]() -> bits_t {
        try {
            return resolve_relations();
        } catch (...) {
            finish_plan_reset(0);
            throw;
        }
    };
    const bits_t involved = resolve();
    try {
        monitorables_in_order();
    } catch (...) {
        finish_plan_reset(0);
        throw;
    }

    // Computation of every monitorable cell, in the order of the index when the pass began.
    const std::vector<cell_t*>& monitorables = monitorables_in_order();
    tracing = trace_this;
    if (!host_code && own_lookup) {
        if (first) {
            compute_first_ahead();
        } else {
            compute_ahead_planned();
        }
    } else if (!host_code) {
        // Under another lookup, by the order of the last pass, each variable asked of that lookup.
        compute_ahead(last_order);
    }
    finish_plan_reset(0);
    finished.clear();
    recording = true;
    bool covered = false;
    try {
        // With every monitorable cell computed ahead (none an interface cell), and no logic cell
        // among them, computing them would only mark them asked for, which nothing reads then.
        covered = plan_ran && plan_complete && plan_covers && ahead_logic == 0 &&
                  plan_monitorables == monitorable_index.size();
        // The same after computing ahead by the first order: the monitorable cells are output
        // and invariant cells, each computed once, when as many of them were computed ahead.
        const bool first_covered = first && !host_code && own_lookup && ahead_logic == 0 &&
                                   first_monitorables == monitorable_index.size();
        if (!covered && !first_covered) compute_monitorables(monitorables);
    } catch (...) {
        recording = false;
        tracing = false;
        settle_ahead(false);
        throw;
    }
    recording = false;
    tracing = false;
    if (settle_ahead(true)) {
        // Cells computed ahead that the pass did not ask for are not computed in it.
        std::size_t out = 0;
        for (const trace_entry_t& entry : next_trace)
            if (entry.cell->evaluated) next_trace[out++] = entry;
        next_trace.resize(out);
    }
    if (trace_this) {
        trace.swap(next_trace);
        trace_reads.swap(next_reads);
    }

    enabling_next = involved;
    // Every monitorable cell computed in the plan's loop: their sources' sets were joined there.
    call_monitors(monitorables, involved, nullptr, covered && plan_all_fast ? &plan_sources : nullptr);
    trace_valid = trace_this && !trace_spoiled;
}

any_regular_t sheet_t::lookup_variable(name_t name) {
    return implementation_m->lookup_variable(name);
}

} // namespace tolvu
