#pragma once

// The loop that runs the translated form, for any variable source. The machine instantiates it
// for its own source and for any source (compiled_expression.cpp); a caller with a source of its
// own whose type is known where it calls (the sheet) instantiates it there, so that the loads of
// variables are inlined into the loop.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>

#include "expression/compiled_expression_impl.hpp"
#include "expression/virtual_machine_impl.hpp"

namespace tolvu {
namespace vm_detail {

// The operations the loop calls out of line (compiled_expression.cpp).
double number_of_slot(const slot_t& slot);
bool bool_of_slot(const slot_t& slot);
bool holds_bool_slot(const slot_t& slot);
bool slots_equal(const slot_t& x, const slot_t& y);
name_t typeof_slot(const slot_t& slot);
void index_into(slot_t& container, const slot_t& index);
void extreme_of(slot_stack_t& stack, std::size_t first, std::size_t count, bool smallest,
                const char* parameter_error);

/// The number in a slot, as any_regular_t's cast reads it (bad_cast for other types).
inline double number_of(const slot_t& slot) {
    return slot.tag == slot_t::number_tag ? slot.number : number_of_slot(slot);
}

/// The bool in a slot, as any_regular_t's cast reads it (bad_cast for other types).
inline bool bool_of(const slot_t& slot) {
    return slot.tag == slot_t::bool_tag ? slot.boolean : bool_of_slot(slot);
}

/// Whether the slot holds a bool.
inline bool holds_bool(const slot_t& slot) {
    return slot.tag == slot_t::bool_tag || (slot.tag != slot_t::number_tag && holds_bool_slot(slot));
}

/// A variable source that never suspends a frame and is given the variable's name: the loop then
/// keeps no position in the frame while it runs, and reads the names of its program directly.
template <typename Source>
concept loads_by_name = requires {
    requires Source::loads_by_name;
};

/// Runs the frame until it ends (true) or `source` suspends it at a variable (false); see execute.
template <typename Source>
bool run_frame(virtual_machine_t::implementation_t& machine, exec_frame_t& frame, slot_stack_t& stack,
               Source& source) {
    const program_t& program = *frame.program;
    const instruction_t* code = program.code_begin;
    const std::uint32_t end = program.code_size;
    const name_t* const variables = program.variables.begin();
    std::uint32_t pc = frame.pc;
    const instruction_t* ip = nullptr;
#if defined(__GNUC__)
    // Threaded dispatch: every operation ends with a jump of its own to the next one, which
    // predicts better than one shared jump. The table follows the order of op_t.
    static void* const labels[] = {&&op_push_number,
                                   &&op_push_bool,
                                   &&op_push_constant,
                                   &&op_load_variable,
                                   &&op_add,
                                   &&op_subtract,
                                   &&op_multiply,
                                   &&op_divide,
                                   &&op_modulus,
                                   &&op_less,
                                   &&op_greater,
                                   &&op_less_equal,
                                   &&op_greater_equal,
                                   &&op_equal,
                                   &&op_not_equal,
                                   &&op_logical_not,
                                   &&op_negate,
                                   &&op_add_number,
                                   &&op_subtract_number,
                                   &&op_multiply_number,
                                   &&op_divide_number,
                                   &&op_less_number,
                                   &&op_greater_number,
                                   &&op_less_equal_number,
                                   &&op_greater_equal_number,
                                   &&op_logical,
                                   &&op_check_bool,
                                   &&op_branch_false,
                                   &&op_jump,
                                   &&op_index_name,
                                   &&op_index,
                                   &&op_index_number,
                                   &&op_make_array,
                                   &&op_make_dictionary,
                                   &&op_call,
                                   &&op_call_min,
                                   &&op_call_max,
                                   &&op_call_round,
                                   &&op_call_typeof,
                                   &&op_branch_unless_less,
                                   &&op_branch_unless_greater,
                                   &&op_branch_unless_less_equal,
                                   &&op_branch_unless_greater_equal,
                                   &&op_branch_unless_less_number,
                                   &&op_branch_unless_greater_number,
                                   &&op_branch_unless_less_equal_number,
                                   &&op_branch_unless_greater_equal_number};
    static_assert(sizeof(labels) / sizeof(labels[0]) ==
                  static_cast<std::size_t>(op_t::branch_unless_greater_equal_number) + 1);
// A handler keeps its locals in a block of their own, ended before it jumps on.
#define VM_CASE(name) op_##name:
#define VM_NEXT()                                                                                            \
    do {                                                                                                     \
        if (pc == end) goto done;                                                                            \
        ip = &code[pc++];                                                                                    \
        goto* labels[static_cast<std::size_t>(ip->op)];                                                      \
    } while (0)
    VM_NEXT();
    {
        {
#else
#define VM_CASE(name) case op_t::name:
#define VM_NEXT() break
    for (;;) {
        if (pc == end) goto done;
        ip = &code[pc++];
        switch (ip->op) {
#endif
            VM_CASE(push_number)
            stack.push().number = ip->number;
            VM_NEXT();
            VM_CASE(push_bool)
            stack.push().set_bool(ip->a != 0);
            VM_NEXT();
            VM_CASE(push_constant)
            stack.push().set_borrowed(&program.constants[ip->a]);
            VM_NEXT();
            VM_CASE(load_variable)
            if constexpr (loads_by_name<Source>) {
                source.load(variables[ip->a], stack);
            } else {
                frame.pc = pc;
                if (!source.load(frame, ip->a, stack)) return false;
            }
            VM_NEXT();
// Each operation its own handler (no second dispatch on the operation inside): a binary
// operation on the two top slots, one with the written number on the top slot.
#define VM_BINARY(name, type, setter, expression)                                                            \
    VM_CASE(name) {                                                                                          \
        slot_t& left_slot = stack[stack.size() - 2];                                                         \
        const double right = number_of(stack.top());                                                         \
        const double left = number_of(left_slot);                                                            \
        const type result = expression;                                                                      \
        left_slot.setter(result);                                                                            \
        stack.pop();                                                                                         \
        VM_NEXT();                                                                                           \
    }
#define VM_WITH_NUMBER(name, type, setter, expression)                                                       \
    VM_CASE(name) {                                                                                          \
        slot_t& slot = stack.top();                                                                          \
        const double left = number_of(slot);                                                                 \
        const double right = ip->number;                                                                     \
        const type result = expression;                                                                      \
        slot.setter(result);                                                                                 \
        VM_NEXT();                                                                                           \
    }
            VM_BINARY(add, double, set_number, left + right)
            VM_BINARY(subtract, double, set_number, left - right)
            VM_BINARY(multiply, double, set_number, std::multiplies<>()(left, right))
            VM_BINARY(divide, double, set_number, left / right)
            VM_BINARY(modulus, double, set_number, modulus(left, right))
            VM_BINARY(less, bool, set_bool, left < right)
            VM_BINARY(greater, bool, set_bool, left > right)
            VM_BINARY(less_equal, bool, set_bool, left <= right)
            VM_BINARY(greater_equal, bool, set_bool, left >= right)
            VM_WITH_NUMBER(add_number, double, set_number, left + right)
            VM_WITH_NUMBER(subtract_number, double, set_number, left - right)
            VM_WITH_NUMBER(multiply_number, double, set_number, std::multiplies<>()(left, right))
            VM_WITH_NUMBER(divide_number, double, set_number, left / right)
            VM_WITH_NUMBER(less_number, bool, set_bool, left < right)
            VM_WITH_NUMBER(greater_number, bool, set_bool, left > right)
            VM_WITH_NUMBER(less_equal_number, bool, set_bool, left <= right)
            VM_WITH_NUMBER(greater_equal_number, bool, set_bool, left >= right)
// The same comparisons choosing a block: the operands are popped, and the else block is run
// when the comparison does not hold.
#define VM_BRANCH_UNLESS(name, expression)                                                                   \
    VM_CASE(name) {                                                                                          \
        const double right = number_of(stack.top());                                                         \
        const double left = number_of(stack[stack.size() - 2]);                                              \
        const bool condition = expression;                                                                   \
        stack.pop();                                                                                         \
        stack.pop();                                                                                         \
        if (!condition) pc = ip->a;                                                                          \
        VM_NEXT();                                                                                           \
    }
#define VM_BRANCH_UNLESS_NUMBER(name, expression)                                                            \
    VM_CASE(name) {                                                                                          \
        const double left = number_of(stack.top());                                                          \
        const double right = ip->number;                                                                     \
        const bool condition = expression;                                                                   \
        stack.pop();                                                                                         \
        if (!condition) pc = ip->a;                                                                          \
        VM_NEXT();                                                                                           \
    }
            VM_BRANCH_UNLESS(branch_unless_less, left < right)
            VM_BRANCH_UNLESS(branch_unless_greater, left > right)
            VM_BRANCH_UNLESS(branch_unless_less_equal, left <= right)
            VM_BRANCH_UNLESS(branch_unless_greater_equal, left >= right)
            VM_BRANCH_UNLESS_NUMBER(branch_unless_less_number, left < right)
            VM_BRANCH_UNLESS_NUMBER(branch_unless_greater_number, left > right)
            VM_BRANCH_UNLESS_NUMBER(branch_unless_less_equal_number, left <= right)
            VM_BRANCH_UNLESS_NUMBER(branch_unless_greater_equal_number, left >= right)
#undef VM_BINARY
#undef VM_WITH_NUMBER
#undef VM_BRANCH_UNLESS
#undef VM_BRANCH_UNLESS_NUMBER
            VM_CASE(equal)
            VM_CASE(not_equal) {
                slot_t& left_slot = stack[stack.size() - 2];
                const bool result = slots_equal(left_slot, stack.top()) == (ip->op == op_t::equal);
                left_slot.set_bool(result);
                stack.pop();
                VM_NEXT();
            }
            VM_CASE(logical_not) {
                slot_t& slot = stack.top();
                slot.set_bool(!bool_of(slot));
                VM_NEXT();
            }
            VM_CASE(negate) {
                slot_t& slot = stack.top();
                slot.set_number(-number_of(slot));
                VM_NEXT();
            }
            VM_CASE(logical) {
                if (bool_of(stack.top()) != (ip->b != 0)) {
                    pc = ip->a;
                } else {
                    stack.pop();
                }
                VM_NEXT();
            }
            VM_CASE(check_bool)
            if (!holds_bool(stack.top())) throw platform_bad_cast_t();
            VM_NEXT();
            VM_CASE(branch_false) {
                const bool condition = bool_of(stack.top());
                stack.pop();
                if (!condition) pc = ip->a;
                VM_NEXT();
            }
            VM_CASE(jump)
            pc = ip->a;
            VM_NEXT();
            VM_CASE(index_name) {
                {
                    slot_t index;
                    index.set_borrowed(&program.constants[ip->a]);
                    index_into(stack.top(), index);
                }
                VM_NEXT();
            }
            VM_CASE(index) {
                index_into(stack[stack.size() - 2], stack.top());
                stack.pop();
                VM_NEXT();
            }
            VM_CASE(index_number) {
                {
                    slot_t& container = stack.top();
                    // A number read from an array of this module in place; anything else as .index does.
                    const any_regular_t* element = nullptr;
                    if (ip->b != 0 && container.tag == slot_t::borrowed_tag &&
                        container.borrowed->holds_local<array_t>()) {
                        const array_t& array = container.borrowed->cast<array_t>();
                        if (ip->a < array.size()) element = &array[ip->a];
                    }
                    if (element && element->holds_local<double>()) {
                        container.set_number(element->cast<double>());
                    } else {
                        slot_t index;
                        index.number = ip->number;
                        index_into(container, index);
                    }
                }
                VM_NEXT();
            }
            VM_CASE(make_array) {
                {
                    const std::size_t first = stack.size() - ip->a;
                    array_t result;
                    result.reserve(ip->a);
                    for (std::size_t k = first; k != stack.size(); ++k)
                        result.push_back(stack[k].take_value());
                    stack.truncate(first);
                    stack.push().set_owned(any_regular_t(std::move(result)));
                }
                VM_NEXT();
            }
            VM_CASE(make_dictionary) {
                {
                    const std::size_t first = stack.size() - 2 * std::size_t(ip->a);
                    dictionary_t result;
                    for (std::size_t k = first; k != stack.size(); k += 2) {
                        any_regular_t key = stack[k].take_value();
                        result.insert(
                            dictionary_t::value_type(key.cast<name_t>(), stack[k + 1].take_value()));
                    }
                    stack.truncate(first);
                    stack.push().set_owned(any_regular_t(std::move(result)));
                }
                VM_NEXT();
            }
            VM_CASE(call) {
                {
                    const std::size_t at = stack.size() - 1;
                    any_regular_t argument = stack[at].take_value();
                    any_regular_t result =
                        call_function(machine, program.constants[ip->a].cast<name_t>(), argument);
                    // The function may have run other expressions on this stack: find the slot again.
                    slot_t& slot = stack[at];
                    if (holds_double(result))
                        slot.set_number(result.cast<double>());
                    else
                        slot.set_owned(std::move(result));
                }
                VM_NEXT();
            }
            VM_CASE(call_min)
            VM_CASE(call_max) {
                const std::size_t first = stack.size() - ip->a;
                if (ip->a == 0) stack.push(); // the result's place
                extreme_of(stack, first, ip->a, ip->op == op_t::call_min,
                           ip->op == op_t::call_min ? "min: parameter error" : "max: parameter error");
                stack.truncate(first + 1);
                VM_NEXT();
            }
            VM_CASE(call_round) {
                if (ip->a == 0) throw std::runtime_error("round: parameter error");
                const std::size_t first = stack.size() - ip->a;
                const double x = number_of(stack[first]);
                stack.truncate(first + 1);
                stack[first].set_number(round_half_away(x));
                VM_NEXT();
            }
            VM_CASE(call_typeof) {
                if (ip->a == 0) throw std::runtime_error("typeof: parameter error");
                const std::size_t first = stack.size() - ip->a;
                const name_t type = typeof_slot(stack[first]);
                stack.truncate(first + 1);
                stack[first].set_owned(any_regular_t(type));
                VM_NEXT();
            }
        }
    }
#undef VM_CASE
#undef VM_NEXT
done:
    frame.pc = pc;
    return true;
}

} // namespace vm_detail
} // namespace tolvu
