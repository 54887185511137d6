#include "expression/compiled_expression.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "expression/compiled_expression_impl.hpp"
#include "expression/compiled_expression_loop_impl.hpp"
#include "expression/lexer.hpp"
#include "expression/virtual_machine_impl.hpp"
#include "values/type_info.hpp"

namespace tolvu {
namespace vm_detail {

/**************************************************************************************************/

// Translation. It follows the machine's stack as the token array would leave it and gives up
// (leaving the array to the interpreter) wherever the interpreter could fail for want of operands
// or where an operand of an operator is computed rather than written next to it.

namespace {

// What the translation makes of each operator of the machine.
enum class form_t : std::uint8_t {
    none,
    simple,
    variable,
    index,
    function,
    array,
    dictionary,
    logical,
    ifelse
};

struct operator_form_t {
    form_t form = form_t::none;
    op_t op = op_t::add;          // simple: the operation
    op_t with_number = op_t::add; // simple: the operation when its right operand is a written number
    std::uint8_t operands = 0;    // simple: the operands it takes; logical: 1 for .and, 0 for .or
};

// The form of the operator of each handler of the machine's table.
operator_form_t form_of_handler(operator_handler_t handler) {
    struct entry_t {
        operator_handler_t handler;
        operator_form_t form;
    };
    static const entry_t forms[] = {
        {&op_add, {form_t::simple, op_t::add, op_t::add_number, 2}},
        {&op_subtract, {form_t::simple, op_t::subtract, op_t::subtract_number, 2}},
        {&op_multiply, {form_t::simple, op_t::multiply, op_t::multiply_number, 2}},
        {&op_divide, {form_t::simple, op_t::divide, op_t::divide_number, 2}},
        {&op_modulus, {form_t::simple, op_t::modulus, op_t::modulus, 2}},
        {&op_less, {form_t::simple, op_t::less, op_t::less_number, 2}},
        {&op_greater, {form_t::simple, op_t::greater, op_t::greater_number, 2}},
        {&op_less_equal, {form_t::simple, op_t::less_equal, op_t::less_equal_number, 2}},
        {&op_greater_equal, {form_t::simple, op_t::greater_equal, op_t::greater_equal_number, 2}},
        {&op_equal, {form_t::simple, op_t::equal, op_t::equal, 2}},
        {&op_not_equal, {form_t::simple, op_t::not_equal, op_t::not_equal, 2}},
        {&op_not, {form_t::simple, op_t::logical_not, op_t::logical_not, 1}},
        {&op_unary_negate, {form_t::simple, op_t::negate, op_t::negate, 1}},
        {&op_variable, {form_t::variable}},
        {&op_index, {form_t::index}},
        {&op_function, {form_t::function}},
        {&op_array, {form_t::array}},
        {&op_dictionary, {form_t::dictionary}},
        {&op_and, {form_t::logical, op_t::add, op_t::add, 1}},
        {&op_or, {form_t::logical, op_t::add, op_t::add, 0}},
        {&op_ifelse, {form_t::ifelse}},
    };
    for (const entry_t& e : forms)
        if (e.handler == handler) return e.form;
    return {};
}

/*
    The forms of the operators by the text pointers of the machine's own operator names (the very
    constants the parser writes), in a small open-addressed index; any other name of an operator
    (an interned copy) is left to the translator. Built once, from that table.
*/
class operator_forms_t {
public:
    operator_forms_t() {
        const op_table_t& table = vm_tables().op_table;
        for (const auto& entry : table.table_m) {
            std::size_t slot = vm_tables_t::pointer_slot(entry.first.c_str());
            while (slots_m[slot].text) slot = (slot + 1) % slot_count;
            slots_m[slot] = {entry.first.c_str(), form_of_handler(entry.second)};
        }
    }

    // The form of operator `name` when its text is one of the machine's own, else form_t::none.
    operator_form_t find_own(name_t name) const {
        for (std::size_t slot = vm_tables_t::pointer_slot(name.c_str()); slots_m[slot].text;
             slot = (slot + 1) % slot_count)
            if (slots_m[slot].text == name.c_str()) return slots_m[slot].form;
        return {};
    }

private:
    static constexpr std::size_t slot_count = vm_tables_t::pointer_slots;
    struct entry_t {
        const char* text = nullptr;
        operator_form_t form;
    };
    entry_t slots_m[slot_count];
};

const operator_forms_t& operator_forms() {
    static const operator_forms_t forms;
    return forms;
}

// The index of `name` among the variables, added at the end when it is new.
inline std::uint32_t add_variable(name_list_t& variables, name_t name) {
    for (std::size_t i = 0; i != variables.size(); ++i)
        if (variables[i].c_str() == name.c_str()) return static_cast<std::uint32_t>(i);
    variables.push_back(name);
    return static_cast<std::uint32_t>(variables.size() - 1);
}

class translator_t {
public:
    translator_t(program_t& program, std::vector<instruction_t>& code) : program_m(program), code_m(code) {}

    // Appends the code of `tokens`, which must leave `results` values; false when not covered.
    bool translate(const array_t& tokens, std::size_t nesting, std::size_t results) {
        std::size_t depth = 0;
        // Instruction indices of the literal pushes of the last two tokens (none: npos).
        std::size_t last = npos, before_last = npos;
        // Whether the token before the last one was .array.
        bool array_before_last = false, array_last = false;
        const vm_tables_t& tables = vm_tables();
        using namespace literals;
        static const name_t variable_operator = ".variable"_name;
        for (auto at = tokens.begin(), end = tokens.end(); at != end; ++at) {
            const any_regular_t& token = *at;
            std::size_t pushed = npos;
            bool array = false;
            const bool is_name = holds_name(token);
            if (is_name && token.cast<name_t>().c_str()[0] != '.' && at + 1 != end && holds_name(at[1]) &&
                at[1].cast<name_t>() == variable_operator) {
                // A name and .variable: the read of the variable, made at once rather than as a push
                // of the name that the operator then turns into the read (which would leave the name
                // behind among the constants).
                emit(op_t::load_variable, add_variable(token.cast<name_t>()));
                ++depth;
                // As after the two tokens: the last one (the operator) pushed no literal.
                before_last = code().size() - 1;
                last = npos;
                array_before_last = array_last = false;
                ++at;
                continue;
            }
            if (is_name && token.cast<name_t>().c_str()[0] == '.') {
                const operator_handler_t handler = tables.find_operator_if(token.cast<name_t>());
                if (!handler) return false;
                if (!translate_operator(handler, depth, last, before_last, array_before_last, nesting))
                    return false;
                array = handler == &op_array;
            } else {
                pushed = code().size();
                push_literal(token);
                ++depth;
            }
            before_last = last;
            last = pushed;
            array_before_last = array_last;
            array_last = array;
        }
        return depth == results;
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Whether the token is a name: by this module's own models of names and numbers first (a
    // comparison of pointers), by the type record as the interpreter tests it otherwise.
    static bool holds_name(const any_regular_t& token) {
        if (token.holds_local<name_t>()) return true;
        return !token.holds_local<double>() && is_held<name_t>(token);
    }

    std::vector<instruction_t>& code() { return code_m; }

    void emit(op_t op, std::uint32_t a = 0, std::uint8_t b = 0) {
        instruction_t i;
        i.op = op;
        i.a = a;
        i.b = b;
        code().push_back(i);
    }

    std::uint32_t add_constant(const any_regular_t& value) {
        program_m.constants.push_back(value);
        return static_cast<std::uint32_t>(program_m.constants.size() - 1);
    }

    std::uint32_t add_variable(name_t name) { return vm_detail::add_variable(program_m.variables, name); }

    void push_literal(const any_regular_t& token) {
        if (token.holds<double>()) {
            instruction_t i;
            i.op = op_t::push_number;
            i.number = token.cast<double>();
            code().push_back(i);
        } else if (token.holds<bool>()) {
            emit(op_t::push_bool, token.cast<bool>() ? 1 : 0);
        } else {
            emit(op_t::push_constant, add_constant(token));
        }
    }

    // The literal of the push at `index` (a push_constant), or null.
    const any_regular_t* literal_at(std::size_t index) const {
        if (index == npos || code_m[index].op != op_t::push_constant) return nullptr;
        return &program_m.constants[code_m[index].a];
    }
    const name_t* literal_name_at(std::size_t index) const {
        const any_regular_t* value = literal_at(index);
        return value && is_held<name_t>(*value) ? &value->cast<name_t>() : nullptr;
    }
    const array_t* literal_array_at(std::size_t index) const {
        const any_regular_t* value = literal_at(index);
        return value && is_held<array_t>(*value) ? &value->cast<array_t>() : nullptr;
    }

    // The count written right before .array or .dictionary: a whole number of items the frame holds.
    bool literal_count(std::size_t last, std::size_t per_item, std::size_t depth,
                       std::uint32_t& count) const {
        if (last == npos || code_m[last].op != op_t::push_number) return false;
        const double value = code_m[last].number;
        if (!(value >= 0 && value <= static_cast<double>((depth - 1) / per_item)) ||
            value != std::floor(value))
            return false;
        count = static_cast<std::uint32_t>(value);
        return true;
    }

    bool translate_operator(operator_handler_t handler, std::size_t& depth, std::size_t last,
                            std::size_t before_last, bool array_before_last, std::size_t nesting) {
        const operator_form_t form = form_of_handler(handler);
        if (form.form == form_t::simple) {
            if (depth < form.operands) return false;
            depth -= form.operands - 1;
            // A number written as the right operand goes into the operation itself.
            if (last != npos && code()[last].op == op_t::push_number && form.with_number != form.op) {
                code()[last].op = form.with_number;
                return true;
            }
            emit(form.op);
            return true;
        }

        if (handler == &op_variable) {
            const name_t* name = literal_name_at(last);
            if (!name) return false;
            instruction_t& i = code()[last];
            i.op = op_t::load_variable;
            i.a = add_variable(*name);
            return true;
        }
        if (handler == &op_index) {
            if (depth < 2) return false;
            if (literal_name_at(last)) {
                code()[last].op = op_t::index_name; // keeps its constant
            } else if (last != npos && code()[last].op == op_t::push_number) {
                instruction_t& i = code()[last];
                i.op = op_t::index_number; // keeps its number
                // A number that selects an element of a long enough array: the element's position.
                if (i.number > -1.0 && i.number < 4294967296.0) {
                    i.a = static_cast<std::uint32_t>(i.number);
                    i.b = 1;
                }
            } else {
                emit(op_t::index);
            }
            --depth;
            return true;
        }
        if (handler == &op_function) {
            const name_t* name = literal_name_at(last);
            if (!name || depth < 2) return false;
            const std::uint32_t name_constant = code()[last].a;
            code().pop_back();
            --depth;
            // min, max, round and typeof take their operands straight off the stack.
            if (array_before_last) {
                using namespace literals;
                static const std::pair<name_t, op_t> fused[] = {{"min"_name, op_t::call_min},
                                                                {"max"_name, op_t::call_max},
                                                                {"round"_name, op_t::call_round},
                                                                {"typeof"_name, op_t::call_typeof}};
                for (const auto& f : fused) {
                    if (f.first == *name) {
                        code().back().op = f.second;
                        return true;
                    }
                }
            }
            emit(op_t::call, name_constant);
            program_m.calls = true;
            return true;
        }
        if (handler == &op_array || handler == &op_dictionary) {
            const bool array = handler == &op_array;
            std::uint32_t count = 0;
            if (!literal_count(last, array ? 1 : 2, depth, count)) return false;
            instruction_t& i = code()[last];
            i.op = array ? op_t::make_array : op_t::make_dictionary;
            i.a = count;
            i.number = 0;
            depth -= std::size_t(count) * (array ? 1 : 2);
            return true;
        }
        if (handler == &op_and || handler == &op_or) {
            const array_t* block = literal_array_at(last);
            if (!block || depth < 2 || nesting >= virtual_machine_t::max_nesting_depth) return false;
            const array_t tokens = *block; // the constant goes with the push it replaces
            program_m.constants.pop_back();
            code().pop_back();
            --depth;
            const std::size_t test = code().size();
            emit(op_t::logical, 0, handler == &op_and ? 1 : 0);
            if (!translate(tokens, nesting + 1, 1)) return false;
            emit(op_t::check_bool);
            code()[test].a = static_cast<std::uint32_t>(code().size());
            return true;
        }
        if (handler == &op_ifelse) {
            const array_t* then_block = literal_array_at(before_last);
            const array_t* else_block = literal_array_at(last);
            if (!then_block || !else_block || before_last + 1 != last || depth < 3 ||
                nesting >= virtual_machine_t::max_nesting_depth)
                return false;
            const array_t then_tokens = *then_block;
            const array_t else_tokens = *else_block;
            program_m.constants.pop_back();
            program_m.constants.pop_back();
            code().pop_back();
            code().pop_back();
            depth -= 2;
            const std::size_t branch = fuse_branch() ? code().size() - 1 : code().size();
            if (branch == code().size()) emit(op_t::branch_false);
            if (!translate(then_tokens, nesting + 1, 1)) return false;
            const std::size_t jump = code().size();
            emit(op_t::jump);
            code()[branch].a = static_cast<std::uint32_t>(code().size());
            if (!translate(else_tokens, nesting + 1, 1)) return false;
            code()[jump].a = static_cast<std::uint32_t>(code().size());
            return true;
        }
        return false;
    }

    // Turns a comparison that ends the code, and so made the condition of a block about to be
    // chosen, into the branch on it: unless some jump lands right after it (the comparison then
    // made the condition on one way to the branch only).
    bool fuse_branch() {
        if (code().empty()) return false;
        static const std::pair<op_t, op_t> fused[] = {
            {op_t::less, op_t::branch_unless_less},
            {op_t::greater, op_t::branch_unless_greater},
            {op_t::less_equal, op_t::branch_unless_less_equal},
            {op_t::greater_equal, op_t::branch_unless_greater_equal},
            {op_t::less_number, op_t::branch_unless_less_number},
            {op_t::greater_number, op_t::branch_unless_greater_number},
            {op_t::less_equal_number, op_t::branch_unless_less_equal_number},
            {op_t::greater_equal_number, op_t::branch_unless_greater_equal_number}};
        instruction_t& last = code().back();
        const auto f = std::find_if(std::begin(fused), std::end(fused),
                                    [&](const std::pair<op_t, op_t>& x) { return x.first == last.op; });
        if (f == std::end(fused)) return false;
        const std::uint32_t end = static_cast<std::uint32_t>(code().size());
        for (const instruction_t& i : code())
            if (jumps(i.op) && i.a == end) return false;
        last.op = f->second;
        return true;
    }

    // Whether the operation goes on at the instruction `a` (always or on a condition).
    static bool jumps(op_t op) {
        return op == op_t::logical || op == op_t::branch_false || op == op_t::jump ||
               (op >= op_t::branch_unless_less && op <= op_t::branch_unless_greater_equal_number);
    }

    program_t& program_m;
    std::vector<instruction_t>& code_m; // the code being made
};

} // namespace

/**************************************************************************************************/

// Running the translated form.

void slot_stack_t::grow() {
    const std::size_t capacity = capacity_m ? 2 * capacity_m : 64;
    slot_t* data = static_cast<slot_t*>(::operator new(capacity * sizeof(slot_t)));
    for (std::size_t i = 0; i != size_m; ++i) {
        ::new (static_cast<void*>(data + i)) slot_t();
        data[i].take(data_m[i]);
        data_m[i].~slot_t();
    }
    ::operator delete(data_m);
    data_m = data;
    capacity_m = capacity;
}

void slot_stack_t::detach(const any_regular_t* value, std::size_t limit) {
    for (std::size_t i = 0; i != limit; ++i) {
        slot_t& slot = data_m[i];
        if (slot.tag == slot_t::borrowed_tag && slot.borrowed == value) slot.set_owned(any_regular_t(*value));
    }
}

// The typed reads of the slots and the operations that the loop calls out of line.

// The typed reads of the machine: the same results and the same bad_cast as any_regular_t's.
double number_of_slot(const slot_t& slot) {
    switch (slot.tag) {
    case slot_t::number_tag:
        return slot.number;
    case slot_t::bool_tag:
        return any_regular_t(slot.boolean).cast<double>();
    default:
        return slot.value().cast<double>();
    }
}

bool bool_of_slot(const slot_t& slot) {
    switch (slot.tag) {
    case slot_t::bool_tag:
        return slot.boolean;
    case slot_t::number_tag:
        return any_regular_t(slot.number).cast<bool>();
    default:
        return slot.value().cast<bool>();
    }
}

bool holds_bool_slot(const slot_t& slot) {
    switch (slot.tag) {
    case slot_t::bool_tag:
        return true;
    case slot_t::number_tag:
        return false;
    default:
        return is_held<bool>(slot.value());
    }
}

bool slots_equal(const slot_t& x, const slot_t& y) {
    if (x.tag == slot_t::number_tag && y.tag == slot_t::number_tag) return x.number == y.number;
    if (x.tag == slot_t::bool_tag && y.tag == slot_t::bool_tag) return x.boolean == y.boolean;
    const auto as_value = [](const slot_t& s, any_regular_t& scratch) -> const any_regular_t& {
        if (s.tag == slot_t::number_tag) return scratch = any_regular_t(s.number);
        if (s.tag == slot_t::bool_tag) return scratch = any_regular_t(s.boolean);
        return s.value();
    };
    any_regular_t scratch_x, scratch_y;
    return as_value(x, scratch_x) == as_value(y, scratch_y);
}

name_t typeof_slot(const slot_t& slot) {
    switch (slot.tag) {
    case slot_t::number_tag:
        return typeof_name(type_info<double>());
    case slot_t::bool_tag:
        return typeof_name(type_info<bool>());
    default:
        return typeof_name(slot.value().type_info());
    }
}

// .index with the index in `index` and the container in `container`, which takes the result.
void index_into(slot_t& container, const slot_t& index) {
    const bool by_name =
        index.tag != slot_t::number_tag && index.tag != slot_t::bool_tag && is_held<name_t>(index.value());
    const bool unboxed = container.tag == slot_t::number_tag || container.tag == slot_t::bool_tag;
    const any_regular_t* element;
    if (by_name) {
        const name_t key = index.value().cast<name_t>();
        if (unboxed) any_regular_t(container.take_value()).cast<dictionary_t>();
        element = &get_value(container.value().cast<dictionary_t>(), key);
    } else {
        const double position = number_of(index);
        if (unboxed) any_regular_t(container.take_value()).cast<array_t>();
        const array_t& array = container.value().cast<array_t>();
        if (array.empty() || !(position > -1.0 && position < static_cast<double>(array.size())))
            throw std::runtime_error("index: array index out of range");
        element = &array[static_cast<std::size_t>(position)];
    }
    // The element lives in the container, which the result replaces: read it first.
    if (holds_double(*element)) {
        const double number = element->cast<double>();
        container.set_number(number);
    } else if (container.tag == slot_t::owned_tag) {
        any_regular_t result = std::move(*const_cast<any_regular_t*>(element));
        container.set_owned(std::move(result));
    } else {
        container.set_owned(any_regular_t(*element));
    }
}

// min and max over slots [first, first + count): the first slot with the smallest (largest)
// number, ties keep the earliest; the choice ends up in the first slot.
void extreme_of(slot_stack_t& stack, std::size_t first, std::size_t count, bool smallest,
                const char* parameter_error) {
    if (count == 0) throw std::runtime_error(parameter_error);
    std::size_t choice = first;
    for (std::size_t i = first + 1; i != first + count; ++i) {
        const double candidate = number_of(stack[i]);
        const double current = number_of(stack[choice]);
        if (smallest ? candidate < current : candidate > current) choice = i;
    }
    if (choice != first) {
        stack[first].destroy();
        stack[first].take(stack[choice]);
    }
}

inline void machine_variable_source_t::load_reference(name_t name, slot_stack_t& stack) {
    // The value stays where it is until the evaluation ends.
    const any_regular_t& value = reference_lookup(machine_m, name);
    if (holds_double(value))
        stack.push().number = value.cast<double>();
    else
        stack.push().set_borrowed(&value);
}

inline void machine_variable_source_t::load(name_t name, slot_stack_t& stack) {
    if (!machine_m.variable_reference_lookup_m) [[unlikely]]
        load_copy(name, stack);
    else
        load_reference(name, stack);
}

void machine_variable_source_t::load_named(name_t name, slot_stack_t& stack) {
    load(name, stack);
}

void machine_variable_source_t::load_copy(name_t name, slot_stack_t& stack) {
    if (!machine_m.variable_lookup_m) throw_no_variable_lookup();
    const std::size_t size = machine_m.value_stack_m.size();
    any_regular_t result = machine_m.variable_lookup_m(name);
    check_stack_after_lookup(machine_m, size, token_names::variable_k);
    if (holds_double(result))
        stack.push().number = result.cast<double>();
    else
        stack.push().set_owned(std::move(result));
}

bool execute(virtual_machine_t::implementation_t& machine, exec_frame_t& frame, slot_stack_t& stack,
             variable_source_t& source) {
    return run_frame(machine, frame, stack, source);
}

bool execute(virtual_machine_t::implementation_t& machine, exec_frame_t& frame, slot_stack_t& stack,
             machine_variable_source_t& source) {
    return run_frame(machine, frame, stack, source);
}

} // namespace vm_detail

/**************************************************************************************************/

namespace vm_detail {

struct program_pool_t::block_t {
    explicit block_t(std::size_t size) : room(std::allocator<program_t>().allocate(size)), capacity(size) {}
    block_t(const block_t&) = delete;
    block_t& operator=(const block_t&) = delete;
    ~block_t() {
        for (std::size_t i = 0; i != used; ++i) std::destroy_at(room + i);
        std::allocator<program_t>().deallocate(room, capacity);
    }

    program_t* room;
    std::size_t capacity;
    std::size_t used = 0; // records made, at the start of `room`
};

void program_pool_t::start_block() {
    block_m = std::make_shared<block_t>(next_size_m);
    next_size_m = std::min<std::size_t>(2 * next_size_m, 32);
}

std::shared_ptr<program_t> program_pool_t::make() {
    if (!block_m || block_m->used == block_m->capacity) [[unlikely]]
        start_block();
    // Default-initialised: every member has its initial value, so the record needs no zeroing first.
    program_t* program = ::new (static_cast<void*>(block_m->room + block_m->used)) program_t;
    ++block_m->used;
    // Shares the block's count: the block lives while any of its records is held.
    return std::shared_ptr<program_t>(block_m, program);
}

namespace {

/*
    The common cell expressions ("1", "c4 + 1", "b7 / 2"): numbers, reads of variables (a name and
    .variable) and the operators that take their operands off the stack, in at most small_size
    instructions. Made in one pass straight into the record's own room, as the translator would
    make them: a number right before a binary operator goes into the operation (the last token
    pushed that number), a variable is read at once. It relies on this module's own models of
    names and numbers and on the machine's own operator names (the very constants the parser
    writes); for anything else it returns false with no code made and no variables kept, and the
    translator does the work.
*/
bool give_up_straight(program_t& program) {
    program.variables.clear();
    return false;
}

bool translate_straight(program_t& program, const array_t& tokens) {
    const operator_forms_t& forms = operator_forms();
    const char* const variable_text = token_names::variable_k.c_str();
    instruction_t* const code = program.small;
    std::uint32_t size = 0;
    std::size_t depth = 0;
    bool last_number = false; // whether the last token pushed a number
    for (auto at = tokens.begin(), end = tokens.end(); at != end; ++at) {
        if (size == program_t::small_size) return give_up_straight(program);
        instruction_t& i = code[size];
        if (at->holds_local<double>()) {
            i = instruction_t{op_t::push_number};
            i.number = at->cast<double>();
            ++size;
            ++depth;
            last_number = true;
            continue;
        }
        if (!at->holds_local<name_t>()) return give_up_straight(program);
        const name_t name = at->cast<name_t>();
        if (name.c_str()[0] != '.') {
            if (at + 1 == end || !at[1].holds_local<name_t>() ||
                at[1].cast<name_t>().c_str() != variable_text)
                return give_up_straight(program);
            i = instruction_t{op_t::load_variable};
            i.a = add_variable(program.variables, name);
            ++size;
            ++depth;
            ++at;
            last_number = false;
            continue;
        }
        const operator_form_t form = forms.find_own(name);
        if (form.form != form_t::simple || depth < form.operands) return give_up_straight(program);
        depth -= form.operands - 1;
        if (last_number && form.with_number != form.op) {
            code[size - 1].op = form.with_number;
        } else {
            i = instruction_t{form.op};
            ++size;
        }
        last_number = false;
    }
    if (depth != 1) return give_up_straight(program);
    program.code_begin = code;
    program.code_size = size;
    program.translated = true;
    return true;
}

// Translates the tokens into the new record, which takes nothing of them but the constants its
// code pushes (copies); whether the translation covers them.
bool translate_record(program_t& record, const array_t& tokens) {
    program_t* const program = &record;
    if (translate_straight(*program, tokens)) return true;
    // The code is made in a buffer of the thread that keeps its room, then copied to its place.
    thread_local std::vector<vm_detail::instruction_t> code;
    code.clear();
    vm_detail::translator_t translator(*program, code);
    program->translated = translator.translate(tokens, 0, 1);
    if (!program->translated) {
        code.clear();
        program->constants.clear();
        program->variables.clear();
        program->calls = false;
    }
    if (code.size() <= vm_detail::program_t::small_size) {
        std::copy(code.begin(), code.end(), program->small);
        program->code_begin = program->small;
    } else {
        program->code.assign(code.begin(), code.end());
        program->code_begin = program->code.data();
    }
    program->code_size = static_cast<std::uint32_t>(code.size());
    return program->translated;
}

// Takes the tokens into the new record and translates them.
void translate_into(program_t& record, array_t&& tokens) {
    record.tokens = std::move(tokens);
    translate_record(record, record.tokens);
}

// An array with the tokens and no spare room: a copy is tight, but an array handed over may have some.
array_t tight(array_t&& tokens) {
    if (tokens.capacity() == tokens.size()) return std::move(tokens);
    array_t result;
    result.reserve(tokens.size());
    result.append(std::make_move_iterator(tokens.begin()), std::make_move_iterator(tokens.end()));
    return result;
}
array_t tight(const array_t& tokens) {
    return tokens;
}

} // namespace
} // namespace vm_detail

compiled_expression_t::compiled_expression_t() noexcept = default;

compiled_expression_t::compiled_expression_t(array_t tokens) {
    if (tokens.empty()) return;
    auto program = std::make_shared<vm_detail::program_t>();
    vm_detail::translate_into(*program, std::move(tokens));
    program_m = std::move(program);
}

namespace vm_detail {

std::shared_ptr<const program_t>& program_pool_t::number_slot(double number) {
    std::uint64_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    return numbers_m[(bits * 0x9e3779b97f4a7c15ull) >> 61];
}

std::shared_ptr<const program_t> program_pool_t::lone_number(array_t&& tokens) {
    const double number = tokens.front().cast<double>();
    std::shared_ptr<const program_t>& kept = number_slot(number);
    // A record of lone_number_only holds no tokens: it is not shared with an expression whose
    // tokens() are asked for.
    if (kept && std::memcmp(&kept->small[0].number, &number, sizeof number) == 0 && !kept->tokens.empty()) {
        // Room first: a failure leaves the pool as it was.
        if (shared_tokens_m.size() == shared_tokens_m.capacity())
            shared_tokens_m.reserve(std::max<std::size_t>(16, 2 * shared_tokens_m.size()));
        shared_tokens_m.push_back(std::move(tokens));
        return kept;
    }
    std::shared_ptr<program_t> program = make();
    translate_into(*program, std::move(tokens));
    kept = program;
    return kept;
}

std::shared_ptr<const program_t> program_pool_t::lone_number_only(const array_t& tokens) {
    const double number = tokens.front().cast<double>();
    std::shared_ptr<const program_t>& kept = number_slot(number);
    if (kept && std::memcmp(&kept->small[0].number, &number, sizeof number) == 0) return kept;
    std::shared_ptr<program_t> program = make();
    translate_record(*program, tokens);
    kept = program;
    return kept;
}

} // namespace vm_detail

compiled_expression_t::compiled_expression_t(array_t tokens, vm_detail::program_pool_t& pool) {
    if (tokens.empty()) return;
    if (tokens.size() == 1 && tokens.front().holds_local<double>()) {
        program_m = pool.lone_number(std::move(tokens));
        return;
    }
    auto program = pool.make();
    vm_detail::translate_into(*program, std::move(tokens));
    program_m = std::move(program);
}

namespace {

template <typename Tokens>
std::shared_ptr<const vm_detail::program_t> record_of(Tokens&& tokens, vm_detail::program_pool_t& pool) {
    const array_t& read = tokens;
    if (read.empty()) return nullptr;
    if (read.size() == 1 && read.front().holds_local<double>()) return pool.lone_number_only(read);
    std::shared_ptr<vm_detail::program_t> program = pool.make();
    // The tokens are kept only for the interpreter.
    if (!vm_detail::translate_record(*program, read))
        program->tokens = vm_detail::tight(std::forward<Tokens>(tokens));
    return program;
}

} // namespace

compiled_expression_t compiled_expression_t::translate_only(const array_t& tokens,
                                                            vm_detail::program_pool_t& pool) {
    compiled_expression_t result;
    result.program_m = record_of(tokens, pool);
    return result;
}

compiled_expression_t compiled_expression_t::translate_only(array_t&& tokens,
                                                            vm_detail::program_pool_t& pool) {
    compiled_expression_t result;
    result.program_m = record_of(std::move(tokens), pool);
    return result;
}

const array_t& compiled_expression_t::tokens() const noexcept {
    static const array_t none;
    return program_m ? program_m->tokens : none;
}

bool compiled_expression_t::translated() const noexcept {
    return program_m && program_m->translated;
}

} // namespace tolvu
