#include "expression/virtual_machine.hpp"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "expression/lexer.hpp"
#include "expression/locale.hpp"
#include "values/string.hpp"
#include "values/type_info.hpp"
#include "values/xml_entities.hpp"

namespace tolvu {

struct virtual_machine_t::implementation_t {
    implementation_t() = default;

    // A copy takes the lookups and the stack, never the state of an evaluation in progress.
    implementation_t(const implementation_t& x)
        : variable_lookup_m(x.variable_lookup_m), array_function_lookup_m(x.array_function_lookup_m),
          dictionary_function_lookup_m(x.dictionary_function_lookup_m),
          named_index_lookup_m(x.named_index_lookup_m), numeric_index_lookup_m(x.numeric_index_lookup_m),
          value_stack_m(x.value_stack_m) {}

    implementation_t& operator=(const implementation_t&) = delete;

    variable_lookup_t variable_lookup_m;
    array_function_lookup_t array_function_lookup_m;
    dictionary_function_lookup_t dictionary_function_lookup_m;
    named_index_lookup_t named_index_lookup_m;
    numeric_index_lookup_t numeric_index_lookup_m;
    array_t value_stack_m;

    // Operators may only take values at or above this position: the ones pushed by the token array
    // that is running (a nested array or a re-entrant evaluate starts a new frame).
    std::size_t frame_base_m = 0;
    // Nested token arrays being run within the current evaluate.
    std::size_t depth_m = 0;
};

namespace {

using implementation_t = virtual_machine_t::implementation_t;
using operator_handler_t = void (*)(implementation_t&);
using array_function_t = boost::function<any_regular_t(const array_t&)>;
using dictionary_function_t = boost::function<any_regular_t(const dictionary_t&)>;

/**************************************************************************************************/

// Whether x holds T. The records of the common held types are told apart by address first; any
// other record (say a duplicate from another module) is compared by content.
template <typename T> bool is_held(const any_regular_t& x) {
    const type_record_t* record = &x.type_info().record();
    if (record == &type_record<T>::value) return true;
    if (record == &type_record<double>::value || record == &type_record<bool>::value ||
        record == &type_record<name_t>::value || record == &type_record<string_t>::value ||
        record == &type_record<array_t>::value || record == &type_record<dictionary_t>::value ||
        record == &type_record<empty_t>::value)
        return false;
    return x.holds<T>();
}

/**************************************************************************************************/

// Restores the frame of the caller when a token array has run (or failed).
class frame_guard_t {
public:
    frame_guard_t(implementation_t& machine, std::size_t base, std::size_t depth)
        : machine_m(machine), base_m(machine.frame_base_m), depth_m(machine.depth_m) {
        machine.frame_base_m = base;
        machine.depth_m = depth;
    }
    frame_guard_t(const frame_guard_t&) = delete;
    frame_guard_t& operator=(const frame_guard_t&) = delete;
    ~frame_guard_t() {
        machine_m.frame_base_m = base_m;
        machine_m.depth_m = depth_m;
    }

private:
    implementation_t& machine_m;
    std::size_t base_m;
    std::size_t depth_m;
};

[[noreturn]] void throw_malformed(name_t op, const char* problem) {
    throw std::runtime_error(std::string(op.c_str()) + ": " + problem);
}

// The number of values of the running frame.
std::size_t frame_size(const implementation_t& machine) {
    return machine.value_stack_m.size() - machine.frame_base_m;
}

void require_operands(const implementation_t& machine, std::size_t count, name_t op) {
    if (frame_size(machine) < count) throw_malformed(op, "too few operands");
}

// The value `depth` places below the top (0 is the top).
any_regular_t& operand(implementation_t& machine, std::size_t depth) {
    array_t& stack = machine.value_stack_m;
    return stack[stack.size() - 1 - depth];
}

// Takes a nested token array out of the top slot (bad_cast when it holds none) and pops it.
array_t pop_token_array(implementation_t& machine) {
    array_t tokens;
    swap(tokens, operand(machine, 0).cast<array_t>());
    machine.value_stack_m.pop_back();
    return tokens;
}

void run(implementation_t& machine, const array_t& expression);

// Runs a deferred operand in a frame of its own; it must leave exactly one value, its result.
void run_nested(implementation_t& machine, const array_t& expression, name_t op) {
    if (machine.depth_m >= virtual_machine_t::max_nesting_depth)
        throw_malformed(op, "token arrays nested too deeply");
    const std::size_t start = machine.value_stack_m.size();
    frame_guard_t frame(machine, start, machine.depth_m + 1);
    run(machine, expression);
    if (machine.value_stack_m.size() != start + 1)
        throw_malformed(op, "a nested token array must leave one value");
}

/**************************************************************************************************/

// Numeric operands are read right (the top) first, so the bad_cast names the right operand's type
// when both are wrong.
template <typename Operation> void arithmetic(implementation_t& machine, name_t op, Operation operation) {
    require_operands(machine, 2, op);
    const double right = operand(machine, 0).cast<double>();
    double& left = operand(machine, 1).cast<double>();
    left = operation(left, right);
    machine.value_stack_m.pop_back();
}

template <typename Comparison> void comparison(implementation_t& machine, name_t op, Comparison compare) {
    require_operands(machine, 2, op);
    const double right = operand(machine, 0).cast<double>();
    any_regular_t& left = operand(machine, 1);
    const bool result = compare(left.cast<double>(), right);
    left.assign(result);
    machine.value_stack_m.pop_back();
}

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
    arithmetic(m, token_names::divide_k, [](double x, double y) { return x / y; });
}

// Truncation toward zero into a signed 32-bit integer; no result exists outside that range.
std::int32_t modulus_operand(double x) {
    if (!(x > -2147483649.0 && x < 2147483648.0)) throw std::runtime_error("modulus: operand out of range");
    return static_cast<std::int32_t>(x);
}

void op_modulus(implementation_t& m) {
    arithmetic(m, token_names::modulus_k, [](double x, double y) {
        const std::int32_t divisor = modulus_operand(y);
        const std::int32_t dividend = modulus_operand(x);
        if (divisor == 0) throw std::runtime_error("modulus: division by zero");
        if (divisor == -1 && dividend == std::numeric_limits<std::int32_t>::min())
            throw std::runtime_error("modulus: integer overflow");
        return static_cast<double>(dividend % divisor);
    });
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

void equality(implementation_t& machine, name_t op, bool equal) {
    require_operands(machine, 2, op);
    any_regular_t& left = operand(machine, 1);
    const bool result = (left == operand(machine, 0)) == equal;
    left.assign(result);
    machine.value_stack_m.pop_back();
}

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

// .and runs its right operand when the left one is true, .or when it is false; otherwise the left
// operand stays as the result.
void logical(implementation_t& machine, name_t op, bool run_when) {
    require_operands(machine, 2, op);
    const array_t tokens = pop_token_array(machine);
    if (operand(machine, 0).cast<bool>() != run_when) return;
    machine.value_stack_m.pop_back();
    run_nested(machine, tokens, op);
    if (!is_held<bool>(operand(machine, 0))) throw platform_bad_cast_t();
}

void op_and(implementation_t& m) {
    logical(m, token_names::and_k, true);
}
void op_or(implementation_t& m) {
    logical(m, token_names::or_k, false);
}

void op_ifelse(implementation_t& m) {
    require_operands(m, 3, token_names::ifelse_k);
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
    if (is_held<name_t>(index)) {
        dictionary_t& dictionary = container.cast<dictionary_t>();
        // The container is the machine's own copy and is replaced below, so its entry can be moved.
        result = std::move(get_value(dictionary, index.cast<name_t>()));
    } else {
        const double position = index.cast<double>();
        array_t& array = container.cast<array_t>();
        // Truncation toward zero: (-1, size) selects an element; NaN fails both tests.
        if (!(position > -1.0 && position < static_cast<double>(array.size())))
            throw std::runtime_error("index: array index out of range");
        result = std::move(array[static_cast<std::size_t>(position)]);
    }
    container = std::move(result);
    m.value_stack_m.pop_back();
}

// A count operand: truncated toward zero; it must be a number of items the frame can supply.
std::size_t count_operand(implementation_t& machine, name_t op, std::size_t per_item) {
    require_operands(machine, 1, op);
    const double count = operand(machine, 0).cast<double>();
    const std::size_t available = (frame_size(machine) - 1) / per_item;
    if (!(count > -1.0 && count < static_cast<double>(available) + 1.0))
        throw_malformed(op, "count out of range");
    machine.value_stack_m.pop_back();
    return static_cast<std::size_t>(count);
}

void op_array(implementation_t& m) {
    const std::size_t count = count_operand(m, token_names::array_k, 1);
    array_t& stack = m.value_stack_m;
    auto first = stack.end() - static_cast<std::ptrdiff_t>(count);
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
    for (auto pair = first; pair != stack.end(); pair += 2)
        result.insert(dictionary_t::value_type(pair[0].cast<name_t>(), std::move(pair[1])));
    stack.erase(first, stack.end());
    stack.push_back(any_regular_t(std::move(result)));
}

// A lookup may evaluate further token arrays on this machine but must leave the stack as it found it.
void check_stack_after_lookup(const implementation_t& machine, std::size_t size, name_t op) {
    if (machine.value_stack_m.size() != size) throw_malformed(op, "a lookup changed the value stack");
}

void op_variable(implementation_t& m) {
    require_operands(m, 1, token_names::variable_k);
    const name_t name = operand(m, 0).cast<name_t>();
    m.value_stack_m.pop_back();
    if (!m.variable_lookup_m) throw std::logic_error("No variable lookup installed.");
    const std::size_t size = m.value_stack_m.size();
    any_regular_t result = m.variable_lookup_m(name);
    check_stack_after_lookup(m, size, token_names::variable_k);
    m.value_stack_m.push_back(std::move(result));
}

/**************************************************************************************************/

using op_table_t = static_table<name_t, operator_handler_t, 21>;
using array_function_table_t = static_table<name_t, array_function_t, 7>;
using dictionary_function_table_t = static_table<name_t, dictionary_function_t, 1>;

void op_function(implementation_t& m);

struct vm_tables_t {
    op_table_t op_table;
    array_function_table_t array_function_table;
    dictionary_function_table_t dictionary_function_table;

    // Operator names usually arrive as the very constants the table holds, so their text pointers
    // are looked up in a small open-addressed index first; any other name (an interned copy, an
    // unknown operator) takes the binary search by text.
    static constexpr std::size_t pointer_slots = 64;
    std::pair<const char*, operator_handler_t> by_pointer[pointer_slots] = {};

    static std::size_t pointer_slot(const char* text) {
        return static_cast<std::size_t>(
            (reinterpret_cast<std::uintptr_t>(text) >> 3) * 0x9E3779B97F4A7C15ull >> 58);
    }

    void index_pointers() {
        for (const op_table_t::entry_type& entry : op_table.table_m) {
            std::size_t slot = pointer_slot(entry.first.c_str());
            while (by_pointer[slot].first) slot = (slot + 1) % pointer_slots;
            by_pointer[slot] = {entry.first.c_str(), entry.second};
        }
    }

    // The handler of an operator; throws std::logic_error "static_table key not found".
    operator_handler_t find_operator(name_t name) const {
        for (std::size_t slot = pointer_slot(name.c_str()); by_pointer[slot].first;
             slot = (slot + 1) % pointer_slots)
            if (by_pointer[slot].first == name.c_str()) return by_pointer[slot].second;
        return op_table(name);
    }
};

any_regular_t builtin_typeof(const array_t& arguments);
any_regular_t builtin_min(const array_t& arguments);
any_regular_t builtin_max(const array_t& arguments);
any_regular_t builtin_round(const array_t& arguments);
any_regular_t builtin_localize(const array_t& arguments);
any_regular_t builtin_xml_escape(const array_t& arguments);
any_regular_t builtin_xml_unescape(const array_t& arguments);
any_regular_t builtin_scale(const dictionary_t& arguments);

vm_tables_t* build_vm_tables() {
    using namespace token_names;
    using namespace literals;
    static vm_tables_t tables{{{{add_k, &op_add},
                                {subtract_k, &op_subtract},
                                {multiply_k, &op_multiply},
                                {divide_k, &op_divide},
                                {modulus_k, &op_modulus},
                                {less_k, &op_less},
                                {greater_k, &op_greater},
                                {less_equal_k, &op_less_equal},
                                {greater_equal_k, &op_greater_equal},
                                {equal_k, &op_equal},
                                {not_equal_k, &op_not_equal},
                                {not_k, &op_not},
                                {unary_negate_k, &op_unary_negate},
                                {and_k, &op_and},
                                {or_k, &op_or},
                                {ifelse_k, &op_ifelse},
                                {index_k, &op_index},
                                {function_k, &op_function},
                                {array_k, &op_array},
                                {dictionary_k, &op_dictionary},
                                {variable_k, &op_variable}}},
                              {{{"typeof"_name, &builtin_typeof},
                                {"min"_name, &builtin_min},
                                {"max"_name, &builtin_max},
                                {"round"_name, &builtin_round},
                                {"localize"_name, &builtin_localize},
                                {"xml_escape"_name, &builtin_xml_escape},
                                {"xml_unescape"_name, &builtin_xml_unescape}}},
                              {{{"scale"_name, &builtin_scale}}}};
    tables.op_table.sort();
    tables.array_function_table.sort();
    tables.dictionary_function_table.sort();
    tables.index_pointers();
    return &tables;
}

// Built once per process (a function-local static initialises under a call-once guard).
const vm_tables_t& vm_tables() {
    static const vm_tables_t* tables = build_vm_tables();
    return *tables;
}

[[noreturn]] void throw_function_not_defined(name_t name) {
    throw std::logic_error(std::string("Function '") + name.c_str() + "' not defined.");
}

void op_function(implementation_t& m) {
    const vm_tables_t& tables = vm_tables();
    require_operands(m, 2, token_names::function_k);
    const name_t name = operand(m, 0).cast<name_t>();
    m.value_stack_m.pop_back();
    any_regular_t& argument = operand(m, 0);
    const std::size_t size = m.value_stack_m.size();
    any_regular_t result;
    if (is_held<array_t>(argument)) {
        // The argument slot is overwritten by the result, so its contents can be taken.
        array_t arguments;
        swap(arguments, argument.cast<array_t>());
        if (const array_function_table_t::entry_type* entry = tables.array_function_table.find_entry(name))
            result = entry->second(arguments);
        else if (m.array_function_lookup_m)
            result = m.array_function_lookup_m(name, arguments);
        else
            throw_function_not_defined(name);
    } else {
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
    operand(m, 0) = std::move(result);
}

/**************************************************************************************************/

void run(implementation_t& machine, const array_t& expression) {
    const vm_tables_t& tables = vm_tables();
    for (const any_regular_t& token : expression) {
        if (is_held<name_t>(token)) {
            const name_t name = token.cast<name_t>();
            if (name.c_str()[0] == '.') {
                tables.find_operator(name)(machine);
                continue;
            }
        }
        machine.value_stack_m.push_back(token);
    }
}

/**************************************************************************************************/

// Built-in functions.

using typeof_table_t = static_table<type_info_t, name_t, 7>;

const typeof_table_t& typeof_table() {
    static const typeof_table_t table = [] {
        using namespace literals;
        typeof_table_t result{{{type_info<double>(), "number"_name},
                               {type_info<bool>(), "boolean"_name},
                               {type_info<empty_t>(), "empty"_name},
                               {type_info<string_t>(), "string"_name},
                               {type_info<array_t>(), "array"_name},
                               {type_info<dictionary_t>(), "dictionary"_name},
                               {type_info<name_t>(), "name"_name}}};
        result.sort();
        return result;
    }();
    return table;
}

any_regular_t builtin_typeof(const array_t& arguments) {
    using namespace literals;
    if (arguments.empty()) throw std::runtime_error("typeof: parameter error");
    const typeof_table_t::entry_type* entry = typeof_table().find_entry(arguments[0].type_info());
    return any_regular_t(entry ? entry->second : "unknown"_name);
}

// The first element with the smallest (or largest) number; ties keep the earliest. A single
// element is returned without being read as a number.
any_regular_t extreme(const array_t& arguments, bool smallest, const char* parameter_error) {
    if (arguments.empty()) throw std::runtime_error(parameter_error);
    const any_regular_t* choice = &arguments[0];
    for (auto i = arguments.begin() + 1; i != arguments.end(); ++i) {
        const double candidate = i->cast<double>();
        const double current = choice->cast<double>();
        if (smallest ? candidate < current : candidate > current) choice = &*i;
    }
    return *choice;
}

any_regular_t builtin_min(const array_t& arguments) {
    return extreme(arguments, true, "min: parameter error");
}
any_regular_t builtin_max(const array_t& arguments) {
    return extreme(arguments, false, "max: parameter error");
}

// Half away from zero: 2.5 gives 3, -2.5 gives -3.
any_regular_t builtin_round(const array_t& arguments) {
    if (arguments.empty()) throw std::runtime_error("round: parameter error");
    const double x = arguments[0].cast<double>();
    const double shifted = x + (x < 0 ? -0.5 : 0.5);
    return any_regular_t(shifted < 0 ? std::ceil(shifted) : std::floor(shifted));
}

any_regular_t builtin_localize(const array_t& arguments) {
    if (arguments.size() != 1) throw std::runtime_error("localize: parameter error");
    const string_t& text = arguments[0].cast<string_t>();
    if (!localization_ready()) return any_regular_t(text);
    return any_regular_t(localization_invoke(text.str()));
}

const string_t& entity_argument(const array_t& arguments, const char* parameter_error) {
    if (arguments.size() != 1 || !is_held<string_t>(arguments[0])) throw std::runtime_error(parameter_error);
    return arguments[0].cast<string_t>();
}

any_regular_t builtin_xml_escape(const array_t& arguments) {
    return any_regular_t(entity_escape(entity_argument(arguments, "xml_escape: parameter error")));
}

any_regular_t builtin_xml_unescape(const array_t& arguments) {
    return any_regular_t(entity_unescape(entity_argument(arguments, "xml_unescape: parameter error")));
}

// x * m + b; a key that is missing or holds no number keeps its default.
any_regular_t builtin_scale(const dictionary_t& arguments) {
    using namespace literals;
    double m = 1;
    double x = 0;
    double b = 0;
    get_value(arguments, "m"_name, m);
    get_value(arguments, "x"_name, x);
    get_value(arguments, "b"_name, b);
    return any_regular_t(x * m + b);
}

} // namespace

/**************************************************************************************************/

virtual_machine_t::virtual_machine_t() : object_m(new implementation_t) {
    vm_tables();
}

virtual_machine_t::virtual_machine_t(const virtual_machine_t& x)
    : object_m(new implementation_t(*x.object_m)) {}

virtual_machine_t& virtual_machine_t::operator=(const virtual_machine_t& x) {
    implementation_t* copy = new implementation_t(*x.object_m);
    delete object_m;
    object_m = copy;
    return *this;
}

virtual_machine_t::~virtual_machine_t() {
    delete object_m;
}

void virtual_machine_t::set_variable_lookup(const variable_lookup_t& lookup) {
    object_m->variable_lookup_m = lookup;
}

void virtual_machine_t::set_array_function_lookup(const array_function_lookup_t& lookup) {
    object_m->array_function_lookup_m = lookup;
}

void virtual_machine_t::set_dictionary_function_lookup(const dictionary_function_lookup_t& lookup) {
    object_m->dictionary_function_lookup_m = lookup;
}

void virtual_machine_t::evaluate(const array_t& expression) {
    implementation_t& machine = *object_m;
    const std::size_t start = machine.value_stack_m.size();
    try {
        // Each evaluate is a frame of its own with its own nesting budget: lookups evaluate cell
        // expressions re-entrantly, and those must not see or take the caller's operands.
        frame_guard_t frame(machine, start, 0);
        run(machine, expression);
    } catch (...) {
        // Handlers only take values above `start`, so dropping what lies above restores the stack.
        array_t& stack = machine.value_stack_m;
        if (stack.size() > start)
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(start), stack.end());
        throw;
    }
}

const any_regular_t& virtual_machine_t::back() const {
    if (object_m->value_stack_m.empty())
        throw std::runtime_error("virtual_machine_t: the value stack is empty");
    return object_m->value_stack_m.back();
}

any_regular_t& virtual_machine_t::back() {
    return const_cast<any_regular_t&>(static_cast<const virtual_machine_t&>(*this).back());
}

void virtual_machine_t::pop_back() {
    if (object_m->value_stack_m.empty())
        throw std::runtime_error("virtual_machine_t: the value stack is empty");
    object_m->value_stack_m.pop_back();
}

std::size_t virtual_machine_t::size() const {
    return object_m->value_stack_m.size();
}

} // namespace tolvu
