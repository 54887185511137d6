/*
 * Carries out the operators of the expression machine on its value stack. A handler first checks
 * that the running frame holds enough operands, so it cannot eat into the values of an outer
 * frame, and then leaves one result in their place. Most work on values already pushed; the
 * logical operators and ifelse instead receive token arrays and run one only when it is needed,
 * through run_nested. Variables and functions reach the installed lookups, after which the size of
 * the stack is checked before the result is stored.
 */
#include <cstdint>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "expression/lexer.hpp"
#include "expression/virtual_machine_impl.hpp"

namespace tolvu {
namespace vm_detail {

namespace {

// Numeric operands are read right (the top) first, so the bad_cast names the right operand's type
// when both are wrong.
template <typename Operation> void arithmetic(implementation_t& machine, name_t op, Operation operation) {
    require_operands(machine, 2, op);
    const double right = operand(machine, 0).cast<double>();
    double& left = operand(machine, 1).cast<double>();
    // The result overwrites the left slot and the right one is popped: 7 and 3 under .subtract
    // become 4. If a cast or the operation throws, both operands are still as they were.
    left = operation(left, right);
    machine.value_stack_m.pop_back();
}

template <typename Comparison> void comparison(implementation_t& machine, name_t op, Comparison compare) {
    require_operands(machine, 2, op);
    const double right = operand(machine, 0).cast<double>();
    any_regular_t& left = operand(machine, 1);
    // The number must be read out before the assignment below, which changes the type held in that
    // slot from double to bool.
    const bool result = compare(left.cast<double>(), right);
    left.assign(result);
    machine.value_stack_m.pop_back();
}

} // namespace

void op_add(implementation_t& m) {
    arithmetic(m, token_names::add_k, [](double x, double y) { return x + y; });
}
void op_subtract(implementation_t& m) {
    arithmetic(m, token_names::subtract_k, [](double x, double y) { return x - y; });
}
void op_multiply(implementation_t& m) {
    arithmetic(m, token_names::multiply_k, [](double x, double y) { return x * y; });
}
void op_divide(implementation_t& m) {
    // Zero is not tested for: with IEEE doubles 1 / 0 gives infinity and 0 / 0 gives NaN, whereas
    // modulus throws.
    arithmetic(m, token_names::divide_k, [](double x, double y) { return x / y; });
}

std::int32_t modulus_operand(double x) {
    // The open bounds lie one beyond the 32-bit range on either side because the fraction is
    // dropped: 2147483647.9 becomes 2147483647 and -2147483648.5 becomes -2147483648. The negated
    // form also turns away NaN. Outside these bounds the conversion below would be undefined.
    if (!(x > -2147483649.0 && x < 2147483648.0)) throw std::runtime_error("modulus: operand out of range");
    return static_cast<std::int32_t>(x);
}

double modulus(double x, double y) {
    const std::int32_t divisor = modulus_operand(y);
    const std::int32_t dividend = modulus_operand(x);
    // Tested after truncation, so a divisor of 0.5 counts as zero as well.
    if (divisor == 0) throw std::runtime_error("modulus: division by zero");
    // The quotient, 2147483648, does not fit in 32 bits, which makes the % below undefined for
    // this one pair even though the remainder would be 0.
    if (divisor == -1 && dividend == std::numeric_limits<std::int32_t>::min())
        throw std::runtime_error("modulus: integer overflow");
    // The sign follows the dividend: -7 and 3 give -1. Fractions are already gone, so 7.9 and 3.5
    // give 7 % 3, which is 1.
    return static_cast<double>(dividend % divisor);
}

void op_modulus(implementation_t& m) {
    arithmetic(m, token_names::modulus_k, &modulus);
}

void op_less(implementation_t& m) {
    comparison(m, token_names::less_k, [](double x, double y) { return x < y; });
}
void op_greater(implementation_t& m) {
    comparison(m, token_names::greater_k, [](double x, double y) { return x > y; });
}
void op_less_equal(implementation_t& m) {
    comparison(m, token_names::less_equal_k, [](double x, double y) { return x <= y; });
}
void op_greater_equal(implementation_t& m) {
    comparison(m, token_names::greater_equal_k, [](double x, double y) { return x >= y; });
}

namespace {

void equality(implementation_t& machine, name_t op, bool equal) {
    require_operands(machine, 2, op);
    any_regular_t& left = operand(machine, 1);
    // Compares whole values without a cast to a number. For .not_equal `equal` is false, so
    // unequal operands give false == false, which is true.
    const bool result = (left == operand(machine, 0)) == equal;
    left.assign(result);
    machine.value_stack_m.pop_back();
}

} // namespace

void op_equal(implementation_t& m) {
    equality(m, token_names::equal_k, true);
}
void op_not_equal(implementation_t& m) {
    equality(m, token_names::not_equal_k, false);
}

void op_not(implementation_t& m) {
    require_operands(m, 1, token_names::not_k);
    bool& value = operand(m, 0).cast<bool>();
    value = !value;
}

void op_unary_negate(implementation_t& m) {
    require_operands(m, 1, token_names::unary_negate_k);
    double& value = operand(m, 0).cast<double>();
    value = -value;
}

namespace {

// .and runs its right operand when the left one is true, .or when it is false; otherwise the left
// operand stays as the result.
void logical(implementation_t& machine, name_t op, bool run_when) {
    require_operands(machine, 2, op);
    // Moved off the stack into a local because the nested run pushes onto that same stack, which
    // may relocate its elements while the tokens are still being read.
    const array_t tokens = pop_token_array(machine);
    // When the left operand decides, the right one is neither run nor checked to give a bool.
    if (operand(machine, 0).cast<bool>() != run_when) return;
    // The left value leaves first, so the single result of the nested run takes its place.
    machine.value_stack_m.pop_back();
    run_nested(machine, tokens, op);
    if (!is_held<bool>(operand(machine, 0))) throw platform_bad_cast_t();
}

} // namespace

void op_and(implementation_t& m) {
    logical(m, token_names::and_k, true);
}
void op_or(implementation_t& m) {
    logical(m, token_names::or_k, false);
}

void op_ifelse(implementation_t& m) {
    require_operands(m, 3, token_names::ifelse_k);
    // The else branch was pushed last and so comes off first. Both branches must be token arrays,
    // though only one of them runs.
    const array_t else_tokens = pop_token_array(m);
    const array_t then_tokens = pop_token_array(m);
    const bool condition = operand(m, 0).cast<bool>();
    m.value_stack_m.pop_back();
    run_nested(m, condition ? then_tokens : else_tokens, token_names::ifelse_k);
}

void op_index(implementation_t& m) {
    require_operands(m, 2, token_names::index_k);
    const any_regular_t& index = operand(m, 0);
    any_regular_t& container = operand(m, 1);
    any_regular_t result;
    // The type of the index decides what the container must be: a name needs a dictionary, and
    // anything else must be a number and needs an array.
    if (is_held<name_t>(index)) {
        dictionary_t& dictionary = container.cast<dictionary_t>();
        // The container is the machine's own copy and is replaced below, so its entry can be moved.
        result = std::move(get_value(dictionary, index.cast<name_t>()));
    } else {
        const double position = index.cast<double>();
        array_t& array = container.cast<array_t>();
        // Truncation toward zero: (-1, size) selects an element; NaN fails both tests. An empty
        // array has no element, not even for an index between -1 and 0.
        if (array.empty() || !(position > -1.0 && position < static_cast<double>(array.size())))
            throw std::runtime_error("index: array index out of range");
        // With three elements, 2.9 picks the last and -0.5 the first, while 3.0 has been refused
        // above.
        result = std::move(array[static_cast<std::size_t>(position)]);
    }
    // The detour through `result` is needed because the chosen value lives inside the container
    // that is overwritten here.
    container = std::move(result);
    m.value_stack_m.pop_back();
}

namespace {

// A count operand: truncated toward zero; it must be a number of items the frame can supply.
std::size_t count_operand(implementation_t& machine, name_t op, std::size_t per_item) {
    require_operands(machine, 1, op);
    const double count = operand(machine, 0).cast<double>();
    // The count occupies a slot itself, hence the minus one. With five values below it and two per
    // item, (6 - 1) / 2 allows two pairs, so 2.7 passes as 2 and 3.0 is refused. NaN is refused
    // too.
    const std::size_t available = (frame_size(machine) - 1) / per_item;
    if (!(count > -1.0 && count < static_cast<double>(available) + 1.0))
        throw_malformed(op, "count out of range");
    machine.value_stack_m.pop_back();
    return static_cast<std::size_t>(count);
}

} // namespace

void op_array(implementation_t& m) {
    const std::size_t count = count_operand(m, token_names::array_k, 1);
    array_t& stack = m.value_stack_m;
    auto first = stack.end() - static_cast<std::ptrdiff_t>(count);
    // The deepest of the counted values becomes the first element, which keeps the order of
    // pushing. A count of 0 gives an empty array and erases nothing.
    array_t result(std::make_move_iterator(first), std::make_move_iterator(stack.end()));
    stack.erase(first, stack.end());
    stack.push_back(any_regular_t(std::move(result)));
}

void op_dictionary(implementation_t& m) {
    const std::size_t count = count_operand(m, token_names::dictionary_k, 2);
    array_t& stack = m.value_stack_m;
    auto first = stack.end() - static_cast<std::ptrdiff_t>(2 * count);
    // Pairs go in one at a time, so growth and the iteration order follow the insertion rules.
    dictionary_t result;
    // A pair lies with its key below its value. count_operand has made sure of two slots for each,
    // so pair[1] stays within the stack. A key that is not a name makes the cast throw.
    for (auto pair = first; pair != stack.end(); pair += 2)
        result.insert(dictionary_t::value_type(pair[0].cast<name_t>(), std::move(pair[1])));
    stack.erase(first, stack.end());
    stack.push_back(any_regular_t(std::move(result)));
}

void op_variable(implementation_t& m) {
    require_operands(m, 1, token_names::variable_k);
    const name_t name = operand(m, 0).cast<name_t>();
    // Popped before the lookup, so that the size compared afterwards is that of the stack without
    // the name.
    m.value_stack_m.pop_back();
    // The reference lookup takes precedence when both kinds are installed.
    if (m.variable_reference_lookup_m) {
        any_regular_t result = reference_lookup(m, name);
        m.value_stack_m.push_back(std::move(result));
        return;
    }
    if (!m.variable_lookup_m) throw_no_variable_lookup();
    const std::size_t size = m.value_stack_m.size();
    any_regular_t result = m.variable_lookup_m(name);
    check_stack_after_lookup(m, size, token_names::variable_k);
    m.value_stack_m.push_back(std::move(result));
}
void throw_no_variable_lookup() {
    throw std::logic_error("No variable lookup installed.");
}

void throw_lookup_changed_stack() {
    throw_malformed(token_names::variable_k, "a lookup changed the value stack");
}

void throw_no_variable_value(name_t name) {
    throw std::logic_error(std::string("variable lookup gave no value for ") + name.c_str());
}

any_regular_t call_function(implementation_t& m, name_t name, any_regular_t& argument) {
    const vm_tables_t& tables = vm_tables();
    const std::size_t size = m.value_stack_m.size();
    any_regular_t result;
    if (is_held<array_t>(argument)) {
        // The argument is overwritten by the result, so its contents can be taken.
        array_t arguments;
        // Holding the arguments in a local keeps them valid if the function evaluates more tokens
        // on this machine and the stack grows. Until the caller stores the result, the argument
        // slot holds an empty array.
        swap(arguments, argument.cast<array_t>());
        // A host function with the name of a built-in is never reached for the same kind of
        // argument.
        if (const array_function_table_t::entry_type* entry = tables.array_function_table.find_entry(name))
            result = entry->second(arguments);
        else if (m.array_function_lookup_m)
            result = m.array_function_lookup_m(name, arguments);
        else
            throw_function_not_defined(name);
    } else {
        // Anything that is not an array has to be a dictionary, or the cast throws.
        dictionary_t arguments;
        swap(arguments, argument.cast<dictionary_t>());
        if (const dictionary_function_table_t::entry_type* entry =
                tables.dictionary_function_table.find_entry(name))
            result = entry->second(arguments);
        else if (m.dictionary_function_lookup_m)
            result = m.dictionary_function_lookup_m(name, arguments);
        else
            throw_function_not_defined(name);
    }
    check_stack_after_lookup(m, size, token_names::function_k);
    return result;
}

void op_function(implementation_t& m) {
    vm_tables();
    require_operands(m, 2, token_names::function_k);
    const name_t name = operand(m, 0).cast<name_t>();
    m.value_stack_m.pop_back();
    any_regular_t result = call_function(m, name, operand(m, 0));
    // The slot is looked up again after the call, since a re-entrant evaluation may have relocated
    // the stack and left the earlier reference dangling.
    operand(m, 0) = std::move(result);
}

} // namespace vm_detail
} // namespace tolvu
