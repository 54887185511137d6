#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "expression/compiled_expression_impl.hpp"
#include "property_model/sheet.hpp"
#include "property_model/sheet_impl.hpp"

namespace tolvu {

/*
    The plan of computing ahead.

    Computing ahead takes the cells of `last_order` in turn and, for each, checks what it can
    read, resolves its variables and runs its expression through a variable source. Between
    passes that compute the same cells ahead in the same order, all of that but the values is
    the same, so the plan keeps it: for every cell of the order the cells its variables name,
    and whether its expression is numbers and arithmetic only (no comparison, branch, call or
    index), the cell is free of relate clauses, and it names no interface cell.

    Such a cell, when every cell it reads is computed and holds a number, is computed here with
    the effects compute_ahead_cell would have: what it held is kept for settle_ahead, each cell
    read joins its contributing cells and (a computed cell) the cells of the relate conditions,
    the trace gets the computation with its reads, and the value is stored in place; the cells it
    read are its step's, which settle_ahead takes instead of a list of reads. Its expression
    cannot fail: every operand is a number and none of its operations refuses one. An expression
    that is a variable or a number followed by operations with written numbers only keeps its
    value in a register. Every other cell goes through compute_ahead_cell.

    A step is direct when every computed cell it reads is an earlier numeric step; then, as long
    as every step of the pass went through the loop, its reads need no check of their own: the
    input and constant cells the steps read are checked once when the pass begins. What the steps
    held is kept in two arrays by step until a step leaves the loop or settle_ahead needs it as
    entries of `ahead`. The loop joins the contributing cells of the output cells it computes, for
    call_monitors to take when every monitorable cell was a step of the loop.

    The plan is kept while `last_order` stays: settle_ahead leaves the order as it is when every
    step was computed ahead, no cell was left out and the pass computed nothing beyond them.
*/

bool sheet_detail::numeric_program(const vm_detail::program_t& program, std::size_t& depth) {
    using vm_detail::op_t;
    std::size_t size = 0;
    depth = 0;
    for (std::uint32_t pc = 0; pc != program.code_size; ++pc) {
        switch (program.code_begin[pc].op) {
        case op_t::push_number:
        case op_t::load_variable:
            ++size;
            break;
        case op_t::add:
        case op_t::subtract:
        case op_t::multiply:
        case op_t::divide:
            if (size < 2) return false;
            --size;
            break;
        case op_t::negate:
        case op_t::add_number:
        case op_t::subtract_number:
        case op_t::multiply_number:
        case op_t::divide_number:
            if (size < 1) return false;
            break;
        default:
            return false;
        }
        if (size > depth) depth = size;
    }
    return size == 1 && depth <= max_numeric_depth;
}

using sheet_detail::max_numeric_depth;
using sheet_detail::numeric_program;

namespace {

// How many steps ahead the plan's loop fetches the cells.
constexpr std::size_t prefetch_distance = 32;

// Runs a number-only program whose variable i holds the number of the cell of reads[i].
template <typename Read>
double run_numeric(const vm_detail::instruction_t* ip, std::uint32_t size, const Read* reads, double* stack) {
    return *sheet_detail::run_numbers(ip, ip + size, stack, [reads](std::uint32_t variable, double& number) {
        number = reads[variable].cell->value.template cast<double>();
        return true;
    });
}

// Whether the program starts with its one operand and goes on with operations on the top alone.
bool linear_program(const vm_detail::program_t& program) {
    using vm_detail::op_t;
    for (std::uint32_t pc = 1; pc < program.code_size; ++pc) {
        const op_t op = program.code_begin[pc].op;
        if (op != op_t::add_number && op != op_t::subtract_number && op != op_t::multiply_number &&
            op != op_t::divide_number && op != op_t::negate)
            return false;
    }
    return program.code_size != 0;
}

// run_numeric of a linear program, with its value kept in a register.
template <typename Read>
double run_linear(const vm_detail::instruction_t* ip, std::uint32_t size, const Read* reads) {
    using vm_detail::op_t;
    double x = ip->op == op_t::load_variable ? reads[ip->a].cell->value.template cast<double>() : ip->number;
    const vm_detail::instruction_t* const end = ip + size;
    for (++ip; ip != end; ++ip) {
        switch (ip->op) {
        case op_t::add_number:
            x += ip->number;
            break;
        case op_t::subtract_number:
            x -= ip->number;
            break;
        case op_t::multiply_number:
            x *= ip->number;
            break;
        case op_t::divide_number:
            x /= ip->number;
            break;
        default: // negate
            x = -x;
            break;
        }
    }
    return x;
}

// The longest linear program that run_short runs.
constexpr std::uint32_t max_short_code = 3;

// One operation of a linear program on `x`.
inline double apply_linear(const vm_detail::instruction_t& instruction, double x) {
    using vm_detail::op_t;
    // Adding and multiplying are the common ones: tested before the jump of the switch.
    if (instruction.op == op_t::add_number) return x + instruction.number;
    if (instruction.op == op_t::multiply_number) return x * instruction.number;
    switch (instruction.op) {
    case op_t::subtract_number:
        return x - instruction.number;
    case op_t::divide_number:
        return x / instruction.number;
    default: // negate
        return -x;
    }
}

// run_linear of a program of at most max_short_code instructions (the common shapes: a cell or
// a number, then one or two operations with written numbers), unrolled in the caller's loop.
template <typename Read>
[[gnu::always_inline]] inline double run_short(const vm_detail::instruction_t* ip, std::uint32_t size,
                                               const Read* reads) {
    double x = ip[0].op == vm_detail::op_t::load_variable ? reads[ip[0].a].cell->value.template cast<double>()
                                                          : ip[0].number;
    if (size > 1) x = apply_linear(ip[1], x);
    if (size > 2) x = apply_linear(ip[2], x);
    return x;
}

// run_linear of a program that affine_program wrote, whose operand is variable 0 (the step's
// one read), with the two numbers of the program.
template <typename Read>
[[gnu::always_inline]] inline double run_affine(double factor, double term, const Read* reads) {
    const double x = reads[0].cell->value.template cast<double>();
    const double product = x * factor;
    return product + term;
}

// Writes a program of two or three instructions, its operand followed by multiplying and then
// adding or subtracting written numbers (one of them may be missing), as the same operand
// followed by multiply_number and add_number, for the loop to run without looking at the
// operations. The value is the same for every operand: a missing multiplication is by 1 (x * 1
// is x, a NaN stays the NaN it is), a missing addition adds -0 (x + -0 is x, zeros keep their
// sign), and subtracting n is adding -n. The operand of a one-instruction program is taken as it
// is, so such a program is left alone.
bool affine_program(const vm_detail::program_t& program, vm_detail::instruction_t* out) {
    using vm_detail::op_t;
    const vm_detail::instruction_t* code = program.code_begin;
    const std::uint32_t size = program.code_size;
    if (size < 2 || size > 3) return false;
    if (code[0].op != op_t::load_variable && code[0].op != op_t::push_number) return false;
    double factor = 1, term = -0.0;
    std::uint32_t pc = 1;
    if (code[pc].op == op_t::multiply_number) factor = code[pc++].number;
    if (pc != size && code[pc].op == op_t::add_number) {
        term = code[pc++].number;
    } else if (pc != size && code[pc].op == op_t::subtract_number) {
        term = -code[pc++].number;
    }
    if (pc != size) return false;
    out[0] = code[0];
    out[1] = code[1];
    out[1].op = op_t::multiply_number;
    out[1].number = factor;
    out[2] = code[size - 1];
    out[2].op = op_t::add_number;
    out[2].number = term;
    return true;
}

} // namespace

// The trace entry of a cell computed ahead as a number, whose reads are those since
// `reads_begin` (none of an input half); without a trace, the trace is given up.
[[gnu::always_inline]] inline void sheet_t::implementation_t::trace_ahead_number(cell_t& cell, double number,
                                                                                 std::uint32_t reads_begin) {
    if (tracing) {
        trace_entry_t& entry = next_trace.emplace_back();
        entry.cell = &cell;
        entry.reads_begin = reads_begin;
        entry.reads_end = static_cast<std::uint32_t>(next_reads.size());
        entry.context_bound = false;
        entry.half_reads = false;
        entry.logic = cell.kind == logic;
        entry.self_unequal = std::isnan(number);
    } else {
        trace_valid = false;
        trace_spoiled = true;
    }
}

// Stores a number computed ahead in its cell and records the computation as end_computation
// would: the cell's version, the changed list and its trace entry, whose reads are those since
// `reads_begin`. `held_number`: the cell holds a number of its own.
inline void sheet_t::implementation_t::finish_ahead_number(cell_t& cell, double number, bool held_number,
                                                           std::uint32_t reads_begin) {
    if (held_number) {
        double& value = cell.value.cast<double>();
        cell.changed = !(value == number);
        value = number;
    } else if (foreign_slots == 0 && cell.value.holds_local<empty_t>()) {
        // As store_number stores it: no running expression can hold the empty value.
        cell.changed = true;
        cell.value.assign(number);
    } else {
        store_number(cell, number);
    }
    cell.evaluated = true;
    ++versions[cell.index];
    if (cell.changed) changed_cells.push_back(&cell);
    trace_ahead_number(cell, number, reads_begin);
}

/*
    Computing ahead in a pass without the order of a last pass (the first pass, or the first after
    one that failed): the cells free of relate clauses whose calculator is a translated expression,
    in the order added, each once every cell it reads is computed. Their variables are bound on the
    way to the cells they name, as their first lookups would bind them; a name no cell has stays
    unbound, and its cell is left to the pass, which reports it. This is as safe as computing ahead
    by the order of a last pass: a cell is computed only once every cell it reads is computed, and
    one that the pass does not ask for takes back what it held (settle_ahead).

    A cell whose expression is numbers and arithmetic only, over cells that hold numbers, is
    computed here with the effects compute_ahead_cell would have: each load of a variable does what
    the ready source's does (in the order of the loads), and the end what end_computation and
    compute_ahead_cell do. Its expression cannot fail. Every other cell goes through
    compute_ahead_cell.
*/
void sheet_t::implementation_t::compute_first_ahead() {
    ahead_reads.clear();
    ahead_logic = 0;
    first_monitorables = 0;
    if (first_candidates.empty()) return;
    ahead.reserve(first_candidates.size()); // each computed once
    ahead_reads.reserve(first_candidates.size());
    if (plan_stack.size() < max_numeric_depth) plan_stack.resize(max_numeric_depth);
    plan_read_t reads[max_first_reads];
    // The cells free of relate clauses whose calculator is an expression, and no interface cells,
    // gathered by the reset of the pass in the order added. The records lie apart on the heap:
    // each cell is fetched well ahead, and its translation once the cell has come.
    constexpr std::size_t cell_distance = 16, program_distance = 8;
    const std::size_t candidates = first_candidates.size();
    for (std::size_t i = 0; i != candidates; ++i) {
        if (i + cell_distance < candidates) {
            const char* ahead_cell = reinterpret_cast<const char*>(first_candidates[i + cell_distance]);
            sheet_detail::prefetch_cell(ahead_cell);
            sheet_detail::prefetch_cell(ahead_cell + 64); // its expression
        }
        if (i + program_distance < candidates) {
            const cell_t& ahead_cell = *first_candidates[i + program_distance];
            if (ahead_cell.expression && ahead_cell.expression->program) {
                const char* program = reinterpret_cast<const char*>(ahead_cell.expression->program);
                sheet_detail::prefetch_cell(program);
                sheet_detail::prefetch_cell(program + 64);
                sheet_detail::prefetch_cell(program + 127);
            }
        }
        cell_t& cell = *first_candidates[i];
        if (cell.evaluated) continue; // computed by a relate condition
        const ahead_result_t result =
            compute_first_short(cell) ? ahead_result_t::computed : compute_first_ahead_cell(cell, reads);
        if (result == ahead_result_t::failed) break;
        if (result == ahead_result_t::computed && (cell.kind == output || cell.kind == invariant))
            ++first_monitorables;
    }
    std::vector<cell_t*>().swap(first_candidates); // a sheet has one first pass
}

/*
    The common cell of a first pass, computed without the checks and loops of the general path of
    compute_first_ahead_cell, with its effects: one variable, read first, that names a computed
    cell holding a number with a one-word set at word 0, and a linear program of at most
    max_short_code instructions; the cell holds nothing yet and no contributing cells (as every
    calculated cell of a fresh sheet), and the relate conditions read cells of one word at word 0.
    False for any other cell, having changed nothing but the binding of a lone variable.
*/
inline bool sheet_t::implementation_t::compute_first_short(cell_t& cell) {
    using vm_detail::op_t;
    const expression_t& expression = *cell.expression;
    const vm_detail::program_t* const program = expression.program;
    if (!program || !expression.translated || program->variables.size() != 1) return false;
    const vm_detail::instruction_t* const code = program->code_begin;
    const std::uint32_t size = program->code_size;
    if (size < 2 || size > max_short_code || code[0].op != op_t::load_variable || code[0].a != 0)
        return false;
    for (std::uint32_t pc = 1; pc != size; ++pc) {
        const op_t op = code[pc].op;
        if (op != op_t::add_number && op != op_t::subtract_number && op != op_t::multiply_number &&
            op != op_t::divide_number && op != op_t::negate)
            return false;
    }
    if (!cell.value.holds_local<empty_t>() || !cell.contributing.narrow() ||
        cell.contributing.only_word() != 0 || !conditional_contributing.narrow() || foreign_slots != 0)
        return false;
    // Bound as compute_first_ahead_cell binds it (whether or not the cell is computed here).
    cell_t*& bound = const_cast<expression_t&>(expression).first_cells[0];
    if (!bound && cell.index != 0) {
        cell_t& before = cells[cell.index - 1];
        if (before.name.c_str() == program->variables[0].c_str() && before.kind != interface_input)
            bound = &before;
    }
    if (!bound) bound = find(name_index, program->variables[0]);
    cell_t* const read = bound;
    if (!read || !read->evaluated || read->input_half || !read->value.holds_local<double>() ||
        !read->contributing.narrow())
        return false;

    // What it holds, for settle_ahead: nothing.
    ahead_t& saved = ahead.emplace_back();
    saved.cell = &cell;
    saved.held_nothing = true;
    saved.words = 1;
    saved.words_at = static_cast<std::uint32_t>(ahead_words.size());
    if (cell.kind == logic) ++ahead_logic;

    // The load of its variable (as the ready source's).
    const std::uint64_t condition_word = conditional_contributing.only_word();
    const std::uint32_t reads_begin = static_cast<std::uint32_t>(next_reads.size());
    if (!read->demanded) ahead_reads.emplace_back(&cell, read);
    std::uint64_t& read_word = read->contributing.only_word();
    const std::uint64_t word = read_word;
    if (read->kind != input && read->kind != constant) read_word |= condition_word;
    if (tracing)
        next_reads.push_back(
            {static_cast<std::uint32_t>(read->index), versions[read->index], trace_read_t::none});
    const plan_read_t holder{read, 0, false};
    const double number = run_short(code, size, &holder);
    // As finish_ahead_number stores it: into a cell that holds nothing, which no running
    // expression can hold.
    cell.changed = true;
    cell.value.assign(number);
    cell.evaluated = true;
    ++versions[cell.index];
    changed_cells.push_back(&cell);
    trace_ahead_number(cell, number, reads_begin);
    cell.contributing.only_word() = word | condition_word;
    cell.demanded = false;
    return true;
}

// One cell of compute_first_ahead, an uncomputed one free of relate clauses whose calculator is
// an expression, and no interface cell; `reads` has room for max_first_reads cells.
sheet_t::implementation_t::ahead_result_t
sheet_t::implementation_t::compute_first_ahead_cell(cell_t& cell, plan_read_t* reads) {
    using vm_detail::op_t;
    expression_t& expression = *cell.expression;
    const vm_detail::program_t* const program = expression.program;
    if (!program || !expression.translated) return ahead_result_t::skipped;
    const vm_detail::name_list_t& variables = program->variables;
    bool ready = true, numbers = variables.size() <= max_first_reads;
    // Every set involved one word at word 0 (the common case): the contributing cells are joined
    // in a word instead of the accumulator, which gives the same set.
    bool narrow_sets = conditional_contributing.narrow() && cell.contributing.narrow();
    // The cell added just before this one, when it is the name index's cell of the name (the
    // same text, told by its address, and no interface input half): the one a chain of cells
    // names most often.
    const auto added_before = [&](name_t name) -> cell_t* {
        if (cell.index == 0) return nullptr;
        cell_t& before = cells[cell.index - 1];
        return before.name.c_str() == name.c_str() && before.kind != interface_input ? &before : nullptr;
    };
    for (std::size_t i = 0; i != variables.size() && ready; ++i) {
        cell_t*& read = *expression.cell_of(i);
        if (!read) read = added_before(variables[i]);
        if (!read) read = find(name_index, variables[i]);
        ready = read && read->evaluated;
        numbers = numbers && ready && !read->input_half && read->value.holds_local<double>();
        narrow_sets = narrow_sets && numbers && read->contributing.narrow();
        if (numbers) reads[i].cell = read;
    }
    if (!ready) return ahead_result_t::skipped; // left to the pass
    // A linear program (see linear_program) reads at most its first operand.
    const vm_detail::instruction_t* const code = program->code_begin;
    const std::uint32_t size = program->code_size;
    const bool linear = size != 0 && (code[0].op == op_t::load_variable || code[0].op == op_t::push_number) &&
                        linear_program(*program);
    std::size_t depth = 0;
    if (!numbers || !(linear || numeric_program(*program, depth))) return compute_ahead_cell(cell);

    // What it holds, for settle_ahead (as save_ahead keeps it).
    const bool held_number = cell.value.holds_local<double>();
    if ((held_number || cell.value.holds_local<empty_t>()) && cell.contributing.narrow()) {
        ahead_t& saved = ahead.emplace_back();
        saved.cell = &cell;
        saved.is_number = held_number;
        saved.held_nothing = !held_number;
        saved.number = held_number ? cell.value.cast<double>() : 0;
        saved.word = cell.contributing.only_word();
        saved.words = 1;
        saved.words_at = static_cast<std::uint32_t>(ahead_words.size());
        saved.planned = false;
        if (cell.kind == logic) ++ahead_logic;
    } else {
        save_ahead(cell);
    }
    std::uint64_t word = 0;
    const std::uint64_t condition_word = narrow_sets ? conditional_contributing.only_word() : 0;
    if (!narrow_sets) accumulator.reset();
    const std::uint32_t reads_begin = static_cast<std::uint32_t>(next_reads.size());
    // A load of the ready source.
    const auto load = [&](std::uint32_t variable) __attribute__((always_inline)) {
        cell_t& read = *reads[variable].cell;
        if (!read.demanded) ahead_reads.emplace_back(&cell, &read);
        const bool computed = read.kind != input && read.kind != constant;
        if (narrow_sets) {
            std::uint64_t& read_word = read.contributing.only_word();
            word |= read_word;
            if (computed) read_word |= condition_word;
        } else {
            accumulator.join(read.contributing);
            if (computed) read.contributing.join(conditional_contributing);
        }
        if (tracing)
            next_reads.push_back(
                {static_cast<std::uint32_t>(read.index), versions[read.index], trace_read_t::none});
    };
    double number;
    if (linear) {
        if (code[0].op == op_t::load_variable) load(code[0].a);
        number = size <= max_short_code ? run_short(code, size, reads) : run_linear(code, size, reads);
    } else {
        for (std::uint32_t pc = 0; pc != size; ++pc)
            if (code[pc].op == op_t::load_variable) load(code[pc].a);
        number = run_numeric(code, size, reads, plan_stack.data());
    }
    finish_ahead_number(cell, number, held_number, reads_begin);
    if (narrow_sets) {
        cell.contributing.only_word() = word | condition_word;
    } else {
        cell.contributing = accumulator;
        cell.contributing.join(conditional_contributing);
    }
    cell.demanded = false;
    return ahead_result_t::computed;
}

inline void sheet_t::implementation_t::end_number_computation(cell_t& cell, double number,
                                                              const trace_read_t* reads, std::size_t count) {
    if (foreign_slots == 0 && cell.value.holds_local<empty_t>()) {
        // As store_number stores it: no running expression can hold the empty value.
        cell.changed = true;
        cell.value.assign(number);
    } else {
        store_number(cell, number);
    }
    cell.evaluated = true;
    if (recording) finished.push_back(&cell);
    if (count_computation(cell)) trace_computed(cell, std::isnan(number), reads, count);
}

/*
    compute() of an interface output half without a define expression, with the same effects,
    when its value comes out a number without a frame: its input half's value when it has no
    term, or its term when term_ready finds it so and its expression is numbers and arithmetic
    over cells that hold numbers (the interface itself read as its input half, and an interface
    taking its input half's value computed where its lookup would compute it). Each load does
    what the term source's does, in the order of the loads; the entries a lookup would put on the
    interface stack are left out, since nothing reads them before they come off again. Such an
    expression cannot fail, and the lookups nest no deeper than three: with room for that under
    the cycle check, nothing here can throw but an allocation. It is inlined in its one caller,
    compute_monitorable_number, with its helpers (flatten): it runs for most interface cells of a
    pass, and its work is mostly theirs.
*/
[[gnu::always_inline]] inline bool sheet_t::implementation_t::compute_interface_number(cell_t& cell) {
    using vm_detail::op_t;
    if (cell.calculator != calculator_kind_t::own_value || cell.pending_clauses != 0 || !own_lookup ||
        (tracing && !computing.empty()) || lookup_depth + 3 > std::max<std::size_t>(cells.size(), 1))
        return false;
    const auto half_read = [](const cell_t& half) {
        return trace_read_t(static_cast<std::uint32_t>(half.index), 0, half.ordinal);
    };
    if (!cell.term) {
        cell_t& half = *cell.input_half;
        if (!half.value.holds_local<double>()) return false;
        self_read.set(half.ordinal);
        accumulator.join(half.contributing);
        trace_read_t read = half_read(half);
        read.version = versions[half.index];
        end_number_computation(cell, half.value.cast<double>(), &read, tracing ? 1 : 0);
        return true;
    }
    if (!term_ready(cell)) return false;
    expression_t& expression = const_cast<expression_t&>(cell.term->expression);
    const vm_detail::program_t& program = *expression.program;
    const vm_detail::instruction_t* const code = program.code_begin;
    const std::uint32_t size = program.code_size;
    const std::size_t variables = program.variables.size();
    if (variables > max_first_reads) return false;
    // The cell holding each variable's number: the input half for the interface itself, else the
    // cell named (an interface computed here then holds its input half's number).
    plan_read_t holders[max_first_reads];
    for (std::size_t i = 0; i != variables; ++i) {
        cell_t* read = *expression.cell_of(i);
        cell_t* holder = read == &cell || !read->evaluated ? read->input_half : read;
        if (!holder->value.holds_local<double>()) return false;
        holders[i].cell = read == &cell ? holder : read;
    }
    const bool linear = size != 0 && (code[0].op == op_t::load_variable || code[0].op == op_t::push_number) &&
                        linear_program(program);
    std::size_t depth = 0;
    if (!(linear || numeric_program(program, depth))) return false;
    if (size > max_first_reads) {
        std::uint32_t loads = 0;
        for (std::uint32_t pc = 0; pc != size; ++pc) loads += code[pc].op == op_t::load_variable;
        if (loads > max_first_reads) return false;
    }
    if (plan_stack.size() < max_numeric_depth) plan_stack.resize(max_numeric_depth);

    trace_read_t reads[max_first_reads];
    std::size_t noted = 0;
    const bool conditions_read = conditional_contributing.any(); // else joining them changes nothing
    for (std::uint32_t pc = 0; pc != size; ++pc) {
        if (code[pc].op != op_t::load_variable) continue;
        cell_t& read = **expression.cell_of(code[pc].a);
        if (&read == &cell) {
            cell_t& half = *cell.input_half;
            self_read.set(half.ordinal);
            accumulator.join(half.contributing);
            reads[noted] = half_read(half);
            reads[noted].version = versions[half.index];
            noted += tracing;
            continue;
        }
        read.demanded = true;
        if (!read.evaluated) {
            // With an accumulator of its own, which its lookup then joins to this one.
            cell_t& half = *read.input_half;
            self_read.set(half.ordinal);
            trace_read_t own = half_read(half);
            own.version = versions[half.index];
            end_number_computation(read, half.value.cast<double>(), &own, tracing ? 1 : 0);
            read.contributing.reset();
            read.contributing.join(half.contributing);
        }
        accumulator.join(read.contributing);
        if (read.kind != input && read.kind != constant && conditions_read)
            read.contributing.join(conditional_contributing);
        reads[noted] = trace_read_t(static_cast<std::uint32_t>(read.index), versions[read.index],
                                    read.kind == interface_input ? read.ordinal : trace_read_t::none);
        noted += tracing;
    }
    const double number = !linear                  ? run_numeric(code, size, holders, plan_stack.data())
                          : size <= max_short_code ? run_short(code, size, holders)
                                                   : run_linear(code, size, holders);
    end_number_computation(cell, number, reads, noted);
    return true;
}

// As compute_monitorable stores what the computation read (with the helpers inlined, as above).
__attribute__((flatten)) bool sheet_t::implementation_t::compute_monitorable_number(cell_t& cell) {
    accumulator.reset();
    if (!compute_interface_number(cell)) return false;
    // One word (the common case) copied in place.
    if (accumulator.words() == 1 && cell.contributing.words() == 1)
        cell.contributing.assign(accumulator.data(), 1, accumulator.first_word());
    else
        cell.contributing = accumulator;
    if (conditional_contributing.any()) cell.contributing.join(conditional_contributing);
    return true;
}

void sheet_t::implementation_t::make_plan() {
    plan.clear();
    plan_reads.clear();
    plan_code.clear();
    plan_inputs.clear();
    // 1: the cell of a numeric step made so far; 2: an input or constant cell in plan_inputs.
    plan_marks.assign(cells.size(), 0);
    for (cell_t* cell : last_order) {
        plan_step_t& step = plan.emplace_back();
        step.cell = cell;
        step.index = static_cast<std::uint32_t>(cell->index);
        step.reads_at = static_cast<std::uint32_t>(plan_reads.size());
        step.reads = step.code_at = step.code = 0;
        step.numeric = step.linear = step.direct = false;
        step.form = (cell->kind == output ? plan_step_t::output_cell : 0) |
                    (cell->kind == logic ? plan_step_t::logic_cell : 0);
        if (cell->calculator != calculator_kind_t::expression || cell->clause_count != 0 ||
            cell->kind == interface_output || cell->kind == interface_input)
            continue;
        expression_t& expression = *cell->expression;
        const vm_detail::program_t* program = expression.program;
        std::size_t depth = 0;
        if (!program || !expression.translated || !numeric_program(*program, depth)) continue;
        bool numeric = true;
        for (std::size_t i = 0; i != program->variables.size() && numeric; ++i) {
            cell_t* read = *expression.cell_of(i);
            numeric = read && read != cell && !read->input_half && read->kind != interface_input;
        }
        if (!numeric) continue;
        bool direct = true;
        for (std::size_t i = 0; i != program->variables.size(); ++i) {
            cell_t* read = *expression.cell_of(i);
            const bool computed = read->kind != input && read->kind != constant;
            plan_reads.push_back({read, static_cast<std::uint32_t>(read->index), computed});
            if (computed) {
                direct = direct && (plan_marks[read->index] & 1);
            } else if (!(plan_marks[read->index] & 2)) {
                plan_marks[read->index] |= 2;
                plan_inputs.push_back(read);
            }
        }
        plan_marks[step.index] |= 1;
        step.direct = direct;
        step.reads = static_cast<std::uint32_t>(program->variables.size());
        step.code_at = static_cast<std::uint32_t>(plan_code.size());
        vm_detail::instruction_t affine[3];
        step.factor = step.term = 0;
        if (affine_program(*program, affine)) {
            step.code = 3;
            plan_code.insert(plan_code.end(), affine, affine + 3);
            if (affine[0].op == vm_detail::op_t::load_variable) {
                // Its one variable is variable 0, read as the step's first read.
                step.form |= plan_step_t::affine;
                step.factor = affine[1].number;
                step.term = affine[2].number;
            }
        } else {
            step.code = program->code_size;
            plan_code.insert(plan_code.end(), program->code_begin, program->code_begin + program->code_size);
        }
        step.numeric = true;
        step.linear = linear_program(*program);
        if (direct) step.form |= plan_step_t::loop_step;
        if (step.linear && step.code <= max_short_code) step.form |= plan_step_t::short_code;
        if (step.reads == 1) step.form |= plan_step_t::one_read;
    }
    if (plan_stack.size() < max_numeric_depth) plan_stack.resize(max_numeric_depth);
    plan_marks.assign(cells.size(), 0);
    plan_numeric = 0;
    for (const plan_step_t& step : plan) {
        plan_marks[step.index] = step.numeric ? 2 : 1;
        plan_numeric += step.numeric;
    }
    // The cells a pass resets at once when the loop resets the numeric steps; kept only when
    // there are such steps (a plan made after the first pass has none).
    plan_others.clear();
    if (plan_numeric == 0) {
        std::vector<cell_t*>().swap(plan_others);
    } else {
        plan_others.reserve(cells.size() - plan_numeric);
        for (cell_t& cell : cells)
            if (plan_marks[cell.index] != 2) plan_others.push_back(&cell);
    }
    plan_covers = true;
    for (const cell_t* cell : monitorables_in_order())
        if (!plan_marks[cell->index] || cell->input_half) plan_covers = false;
    plan_monitorables = monitorable_index.size();
    plan_valid = true;
}

void sheet_t::implementation_t::unfold_plan_saves(std::size_t steps) {
    for (std::size_t s = 0; s != steps; ++s) {
        ahead_t& saved = ahead.emplace_back();
        saved.cell = plan[s].cell;
        saved.number = plan_saved_numbers[s];
        saved.is_number = true;
        saved.word = plan_saved_words[s];
        saved.words = 1;
        saved.words_at = static_cast<std::uint32_t>(ahead_words.size());
        saved.planned = true;
        saved.step = static_cast<std::uint32_t>(s);
    }
}

void sheet_t::implementation_t::finish_plan_reset(std::size_t from) {
    if (!plan_reset_deferred) return;
    plan_reset_deferred = false;
    for (std::size_t s = from; s < plan.size(); ++s)
        if (plan[s].numeric) reset_cell(*plan[s].cell);
}

void sheet_t::implementation_t::compute_ahead_planned() {
    if (!plan_valid) make_plan();
    ahead_reads.clear();
    ahead_logic = 0;
    ahead.reserve(plan.size());
    changed_cells.reserve(changed_cells.size() + plan.size());
    if (tracing) {
        next_trace.reserve(next_trace.size() + plan.size());
        next_reads.reserve(next_reads.size() + plan_reads.size() + 1); // the loop below writes one more
    }
    plan_ran = true;
    plan_complete = true;
    plan_all_fast = true;
    std::uint64_t sources = 0;
    // While every step goes through the loop below holding a number, what the steps held is kept
    // by step, and made entries of `ahead` only when something needs them.
    bool lazy = ahead.empty();
    plan_saved_numbers.resize(plan.size());
    plan_saved_words.resize(plan.size());
    double* const saved_numbers = plan_saved_numbers.data();
    std::uint64_t* const saved_words = plan_saved_words.data();
    const bool narrow = conditional_contributing.narrow();
    const std::uint64_t condition_word = narrow ? *conditional_contributing.data() : 0;
    // While every step so far went through the loop below, the computed cells a direct step reads
    // hold numbers with one-word sets; its input and constant cells stay as they are in the pass.
    bool clean = narrow;
    for (const cell_t* read : plan_inputs)
        clean = clean && read->evaluated && read->value.holds_local<double>() && read->contributing.narrow();
    std::size_t s = 0;
    if (lazy && clean) {
        // The steps in order while each is numeric and direct, and its cell (reset here when the
        // pass left that to the loop) holds a number with a one-word set: the general loop below
        // in the state it has for them (lazy and clean), without its checks. The trace and the
        // changed cells are written through cursors into room made for every step (when not
        // tracing, each read is written to one place and dropped); what is left over goes after
        // the loop.
        // Members used in the loop are read into locals once: the loop's stores through cells
        // could otherwise alias them.
        std::size_t logic_cells = ahead_logic;
        double* const stack = plan_stack.data();
        const std::size_t steps = plan.size();
        const std::size_t prefetch_end = steps > prefetch_distance ? steps - prefetch_distance : 0;
        const plan_step_t* const step_at = plan.data();
        const plan_read_t* const plan_read_at = plan_reads.data();
        const vm_detail::instruction_t* const code_at = plan_code.data();
        std::uint32_t* const version = versions.data();
        const std::size_t reads_size = next_reads.size(), trace_size = next_trace.size();
        const std::size_t changed_size = changed_cells.size();
        next_reads.resize(reads_size + (tracing ? plan_reads.size() : 0) + 1);
        if (tracing) next_trace.resize(trace_size + steps);
        changed_cells.resize(changed_size + steps);
        trace_read_t* const reads_base = next_reads.data();
        std::uint32_t out_read = static_cast<std::uint32_t>(reads_size); // the next read's place
        trace_entry_t* out_entry = next_trace.data() + trace_size;
        cell_t** out_changed = changed_cells.data() + changed_size;
        // One copy of the loop for each of tracing and resetting, so that neither is looked at
        // in it.
        const auto run_steps = [&](auto trace_flag, auto reset_flag) __attribute__((always_inline)) {
            constexpr bool trace = decltype(trace_flag)::value;
            constexpr bool reset = decltype(reset_flag)::value;
            for (; s != steps; ++s) {
                const plan_step_t& step = step_at[s];
                const std::uint8_t form = step.form;
                if (!(form & plan_step_t::loop_step)) break;
                cell_t& cell = *step.cell;
                if (s < prefetch_end) sheet_detail::prefetch_cell(step_at[s + prefetch_distance].cell);
                if constexpr (reset) {
                    // reset_cell of a computed cell, whose changed and evaluated states are set
                    // below (a step left for the general loop is reset again by finish_plan_reset).
                    cell.pending_clauses = cell.clause_count;
                    cell.term = nullptr;
                    cell.resolved = false;
                } else if (cell.evaluated) {
                    break;
                }
                if (!cell.contributing.narrow() || !cell.value.holds_local<double>()) break;
                double& value = cell.value.cast<double>();
                std::uint64_t& cell_word = cell.contributing.only_word();
                saved_numbers[s] = value;
                saved_words[s] = cell_word;
                const bool is_logic = form & plan_step_t::logic_cell;
                logic_cells += is_logic;
                const plan_read_t* reads = plan_read_at + step.reads_at;
                const vm_detail::instruction_t* code = code_at + step.code_at;
                const double number = form & plan_step_t::affine ? run_affine(step.factor, step.term, reads)
                                      : form & plan_step_t::short_code ? run_short(code, step.code, reads)
                                      : step.linear                    ? run_linear(code, step.code, reads)
                                                    : run_numeric(code, step.code, reads, stack);
                std::uint64_t word = condition_word;
                const std::uint32_t reads_begin = out_read;
                // Every cell a step of this loop reads holds a one-word set (see `clean`).
                const auto take_read = [&](const plan_read_t& read) __attribute__((always_inline)) {
                    std::uint64_t& read_word = read.cell->contributing.only_word();
                    word |= read_word;
                    if (read.computed) read_word |= condition_word;
                    reads_base[out_read] = trace_read_t(read.index, version[read.index], trace_read_t::none);
                    if constexpr (trace) ++out_read;
                };
                if (form & plan_step_t::one_read)
                    take_read(reads[0]);
                else
                    for (std::uint32_t i = 0; i != step.reads; ++i) take_read(reads[i]);
                const bool changed = !(value == number);
                cell.changed = changed;
                value = number;
                cell.evaluated = true;
                ++version[step.index];
                *out_changed = &cell;
                out_changed += changed;
                if constexpr (trace) {
                    trace_entry_t& entry = *out_entry++;
                    entry.cell = &cell;
                    entry.reads_begin = reads_begin;
                    entry.reads_end = out_read;
                    entry.context_bound = false;
                    entry.half_reads = false;
                    entry.logic = is_logic;
                    entry.self_unequal = std::isnan(number);
                }
                cell_word = word;
                if (form & plan_step_t::output_cell) sources |= word;
                cell.demanded = false;
            }
        };
        if (tracing && plan_reset_deferred)
            run_steps(std::true_type(), std::true_type());
        else if (tracing)
            run_steps(std::true_type(), std::false_type());
        else if (plan_reset_deferred)
            run_steps(std::false_type(), std::true_type());
        else
            run_steps(std::false_type(), std::false_type());
        ahead_logic = logic_cells;
        next_reads.resize(tracing ? out_read : reads_size);
        if (tracing) next_trace.resize(static_cast<std::size_t>(out_entry - next_trace.data()));
        changed_cells.resize(static_cast<std::size_t>(out_changed - changed_cells.data()));
        if (!tracing && s != 0) {
            trace_valid = false;
            trace_spoiled = true;
        }
    }
    finish_plan_reset(s);
    for (; s != plan.size(); ++s) {
        const plan_step_t& step = plan[s];
        cell_t& cell = *step.cell;
        if (s + prefetch_distance < plan.size())
            sheet_detail::prefetch_cell(plan[s + prefetch_distance].cell);
        const plan_read_t* reads = plan_reads.data() + step.reads_at;
        bool fast = step.numeric && narrow && !cell.evaluated && cell.contributing.narrow();
        if (!(fast && clean && step.direct)) {
            for (std::uint32_t i = 0; i != step.reads && fast; ++i) {
                const cell_t& read = *reads[i].cell;
                fast = read.evaluated && read.value.holds_local<double>() && read.contributing.narrow();
            }
        }
        if (!fast) {
            if (lazy) unfold_plan_saves(s);
            lazy = false;
            clean = false;
            plan_all_fast = false;
            const ahead_result_t result = compute_ahead_cell(cell);
            if (result == ahead_result_t::computed) continue;
            plan_complete = false;
            if (result == ahead_result_t::failed) break;
            continue;
        }

        // What it holds, for settle_ahead (as save_ahead keeps it).
        const bool held_number = cell.value.holds_local<double>();
        if (held_number && lazy) {
            saved_numbers[s] = cell.value.cast<double>();
            saved_words[s] = *cell.contributing.data();
            if (cell.kind == logic) ++ahead_logic;
        } else if (held_number) {
            ahead_t& saved = ahead.emplace_back();
            saved.cell = &cell;
            saved.number = cell.value.cast<double>();
            saved.is_number = true;
            saved.word = *cell.contributing.data();
            saved.words = 1;
            saved.words_at = static_cast<std::uint32_t>(ahead_words.size());
            if (cell.kind == logic) ++ahead_logic;
        } else {
            if (lazy) unfold_plan_saves(s);
            lazy = false;
            save_ahead(cell);
        }
        if (!lazy) {
            ahead.back().planned = true;
            ahead.back().step = static_cast<std::uint32_t>(s);
        }
        const double number =
            step.linear ? run_linear(plan_code.data() + step.code_at, step.code, reads)
                        : run_numeric(plan_code.data() + step.code_at, step.code, reads, plan_stack.data());
        std::uint64_t word = condition_word;
        const std::uint32_t reads_begin = static_cast<std::uint32_t>(next_reads.size());
        for (std::uint32_t i = 0; i != step.reads; ++i) {
            const plan_read_t& read = reads[i];
            std::uint64_t& read_word = *read.cell->contributing.data();
            word |= read_word;
            if (read.computed) read_word |= condition_word;
            if (tracing) next_reads.push_back({read.index, versions[read.index], trace_read_t::none});
        }
        finish_ahead_number(cell, number, held_number, reads_begin);
        *cell.contributing.data() = word;
        if (cell.kind == output) sources |= word;
        cell.demanded = false;
    }
    plan_sources = sources;
    plan_unfolded = lazy ? plan.size() : 0;
}

} // namespace tolvu
