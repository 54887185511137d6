#pragma once

// The translated form of token arrays and the loop that runs it; shared by the machine
// (virtual_machine.cpp), the translation (compiled_expression.cpp) and the sheet, which runs the
// translated cell expressions with a variable source of its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "expression/compiled_expression.hpp"
#include "expression/virtual_machine.hpp"
#include "values/any_regular.hpp"
#include "values/name.hpp"
#include "values/type_info.hpp"

namespace tolvu {
namespace vm_detail {

/// One operation of the translated form.
enum class op_t : std::uint8_t {
    push_number,   // number
    push_bool,     // a: 0 or 1
    push_constant, // a: constant index; pushed by reference, never copied
    load_variable, // a: variable index; the value of the variable through the variable source
    add,
    subtract,
    multiply,
    divide,
    modulus,
    less,
    greater,
    less_equal,
    greater_equal,
    equal,
    not_equal,
    logical_not,
    negate,
    // The binary operators whose right operand is a number written in the expression: number.
    add_number,
    subtract_number,
    multiply_number,
    divide_number,
    less_number,
    greater_number,
    less_equal_number,
    greater_equal_number,
    // .and and .or: a: where the block ends; b: 1 for .and (runs the block when the left operand
    // is true), 0 for .or. Leaves the left operand (a bool) or pops it and runs the block.
    logical,
    check_bool,      // end of a .and/.or block: the result must hold a bool ("bad cast")
    branch_false,    // a: the else block; pops the condition (a bool)
    jump,            // a: target
    index_name,      // a: constant index of the key name; the container is the top
    index,           // the index is the top, the container below it
    index_number,    // number: the index, written in the expression; the container is the top;
                     // b: 1 when the index selects the element at position a of a longer array
    make_array,      // a: count
    make_dictionary, // a: count of pairs
    call,            // a: constant index of the function name; the argument is the top
    call_min,        // a: count; `min` over the top a values, without building the argument array
    call_max,
    call_round,
    call_typeof,
    // A comparison whose result only chooses the block to run, as the comparison and branch_false:
    // the operands as the comparison takes them (the _number forms: number, the right operand);
    // a: the else block. Pops the operands.
    branch_unless_less,
    branch_unless_greater,
    branch_unless_less_equal,
    branch_unless_greater_equal,
    branch_unless_less_number,
    branch_unless_greater_number,
    branch_unless_less_equal_number,
    branch_unless_greater_equal_number
};

struct instruction_t {
    op_t op;
    std::uint8_t b = 0;
    std::uint32_t a = 0;
    double number = 0;
};

/*
    The names of a program's variables: the first two are kept in the record, the rest on the
    heap. Most expressions read at most two variables, and a sheet makes one record for each of
    its expressions.
*/
class name_list_t {
public:
    static constexpr std::uint32_t in_place = 2;
    name_list_t() noexcept = default;
    name_list_t(const name_list_t&) = delete;
    name_list_t& operator=(const name_list_t&) = delete;
    ~name_list_t() {
        if (capacity_m > in_place) delete[] heap_m;
    }

    std::size_t size() const noexcept { return size_m; }
    bool empty() const noexcept { return size_m == 0; }
    const name_t* begin() const noexcept { return capacity_m > in_place ? heap_m : place_m; }
    const name_t* end() const noexcept { return begin() + size_m; }
    const name_t& operator[](std::size_t i) const noexcept { return begin()[i]; }

    void push_back(name_t name) {
        if (size_m == capacity_m) grow();
        (capacity_m > in_place ? heap_m : place_m)[size_m++] = name;
    }
    void clear() noexcept { size_m = 0; }

private:
    void grow() {
        const std::uint32_t capacity = 2 * capacity_m;
        name_t* wider = new name_t[capacity];
        std::copy(begin(), end(), wider);
        if (capacity_m > in_place) delete[] heap_m;
        heap_m = wider;
        capacity_m = capacity;
    }

    std::uint32_t size_m = 0;
    std::uint32_t capacity_m = in_place; // more than in_place: the names are at heap_m
    name_t place_m[in_place];
    name_t* heap_m = nullptr;
};

/// A translated token array.
struct program_t {
    program_t() = default;
    program_t(const program_t&) = delete; // `code_begin` may point into the record itself
    program_t& operator=(const program_t&) = delete;

    static constexpr std::size_t small_size = 4;

    const instruction_t* code_begin = nullptr; // the translation: in `small` when it fits, else `code`
    std::uint32_t code_size = 0;
    bool translated = false;         // whether there is a translation
    bool calls = false;              // whether the translation calls a function of the machine
    instruction_t small[small_size]; // short code, kept beside the rest of the record
    std::vector<instruction_t> code; // longer code; ends with the result on top
    array_t constants;               // values pushed by reference, names of keys and functions
    name_list_t variables;           // names read through .variable, each once, in first-use order
    array_t tokens;                  // the token array as given
};

/*
    Records of translations made in shared blocks, for an owner that makes many translations that
    go away together (the cells of a sheet): one allocation for a block rather than one for each
    record. The blocks hold 4, 8, 16 and then 32 records each. A block, with every record in it,
    is destroyed once none of its records is held any longer (the pool holds the block it fills).

    A token array of one number is translated once for a few numbers: the expressions of that
    number share its record (records are immutable, so a shared one is as good as a copy). The
    pool holds the records of the last numbers made, and the arrays of the expressions that share
    one, which go with the pool as the records would have taken them.
*/
class program_pool_t {
public:
    program_pool_t() noexcept = default;
    program_pool_t(const program_pool_t&) = delete;
    program_pool_t& operator=(const program_pool_t&) = delete;

    /// A new empty record. Throws std::bad_alloc; the pool is then as it was.
    std::shared_ptr<program_t> make();

    /// The translated record of `tokens`, an array of one number (a double of this module): one
    /// made before for the same number (the same bits), or a new one. Throws std::bad_alloc.
    std::shared_ptr<const program_t> lone_number(array_t&& tokens);
    /// The same for compiled_expression_t::translate_only: the record keeps no tokens, and is
    /// shared only with expressions made the same way (lone_number makes a record of its own
    /// rather than share one without tokens).
    std::shared_ptr<const program_t> lone_number_only(const array_t& tokens);

private:
    struct block_t;
    // A new block to fill, of next_size_m records.
    [[gnu::noinline]] void start_block();

    std::shared_ptr<block_t> block_m; // the block being filled
    std::size_t next_size_m = 4;      // records in the next block
    static constexpr std::size_t number_slots = 8;
    // The slot of numbers_m for `number`, chosen by its bits.
    std::shared_ptr<const program_t>& number_slot(double number);
    std::shared_ptr<const program_t> numbers_m[number_slots]; // records of lone numbers, by their bits
    std::vector<array_t> shared_tokens_m; // the arrays of the expressions that share a record
};

/// Whether x holds a double: by the address of the record first, so that a value of another type
/// is told apart without comparing names.
inline bool holds_double(const any_regular_t& x) noexcept {
    // A double of another module (another record) is taken as a value like any other. The tables
    // of this module's common types answer without asking the value for its type.
    if (x.holds_local<double>()) return true;
    if (x.holds_local<array_t>() || x.holds_local<bool>() || x.holds_local<name_t>() ||
        x.holds_local<dictionary_t>())
        return false;
    return &x.type_info().record() == &type_record<double>::value;
}

/// One value of the running translated form: numbers and bools unboxed, constants and cell values
/// by reference, computed values of other types owned.
class slot_t {
public:
    enum tag_t : std::uint8_t { number_tag, bool_tag, borrowed_tag, owned_tag };

    slot_t() noexcept : tag(number_tag), number(0) {}
    slot_t(const slot_t&) = delete;
    slot_t& operator=(const slot_t&) = delete;
    ~slot_t() { destroy(); }

    void destroy() noexcept {
        if (tag == owned_tag) owned.~any_regular_t();
        tag = number_tag;
    }
    void set_number(double x) noexcept {
        destroy();
        number = x;
    }
    void set_bool(bool x) noexcept {
        destroy();
        tag = bool_tag;
        boolean = x;
    }
    void set_borrowed(const any_regular_t* x) noexcept {
        destroy();
        tag = borrowed_tag;
        borrowed = x;
    }
    void set_owned(any_regular_t&& x) noexcept {
        destroy();
        ::new (static_cast<void*>(&owned)) any_regular_t(std::move(x));
        tag = owned_tag;
    }
    // Moves `x` into this slot, which must be destroyed (number_tag with nothing owned).
    void take(slot_t& x) noexcept {
        switch (x.tag) {
        case number_tag:
            number = x.number;
            break;
        case bool_tag:
            boolean = x.boolean;
            break;
        case borrowed_tag:
            borrowed = x.borrowed;
            break;
        case owned_tag:
            ::new (static_cast<void*>(&owned)) any_regular_t(std::move(x.owned));
            break;
        }
        tag = x.tag;
        x.destroy();
    }

    /// The value held by reference or owned.
    const any_regular_t& value() const noexcept { return tag == owned_tag ? owned : *borrowed; }
    /// A copy of the value (the owned value is moved out).
    any_regular_t take_value() {
        switch (tag) {
        case number_tag:
            return any_regular_t(number);
        case bool_tag:
            return any_regular_t(boolean);
        case borrowed_tag:
            return *borrowed;
        default:
            return std::move(owned);
        }
    }

    tag_t tag;
    union {
        double number;
        bool boolean;
        const any_regular_t* borrowed;
        any_regular_t owned;
    };
};

/// The slots of all translated forms running on one owner; frames keep their base index.
class slot_stack_t {
public:
    slot_stack_t() = default;
    slot_stack_t(const slot_stack_t&) = delete;
    slot_stack_t& operator=(const slot_stack_t&) = delete;
    ~slot_stack_t() {
        truncate(0);
        ::operator delete(data_m);
    }

    std::size_t size() const noexcept { return size_m; }
    slot_t& operator[](std::size_t i) noexcept { return data_m[i]; }
    slot_t& top() noexcept { return data_m[size_m - 1]; }

    /// A new slot on top holding the number 0.
    slot_t& push() {
        if (size_m == capacity_m) grow();
        return *::new (static_cast<void*>(data_m + size_m++)) slot_t();
    }
    void pop() noexcept { data_m[--size_m].~slot_t(); }
    void truncate(std::size_t size) noexcept {
        while (size_m > size) pop();
    }

    /// Replaces every slot below `limit` that refers to `value` with its own copy: the value is
    /// about to change while a translated form that read it is still running.
    void detach(const any_regular_t* value, std::size_t limit);

private:
    void grow();

    slot_t* data_m = nullptr;
    std::size_t size_m = 0;
    std::size_t capacity_m = 0;
};

/// The state of one running translated form.
struct exec_frame_t {
    const program_t* program = nullptr;
    std::uint32_t pc = 0;   // next instruction
    std::uint32_t base = 0; // its first slot
};

/// Where a running translated form gets the values of its variables.
class variable_source_t {
public:
    /// Pushes the value of variable `index` of the frame's program and returns true, or returns
    /// false to suspend the frame: the caller then pushes the value itself and runs the frame again.
    virtual bool load(exec_frame_t& frame, std::uint32_t index, slot_stack_t& stack) = 0;

protected:
    ~variable_source_t() = default;
};

/// Runs the frame on `machine` (its function lookups; the value stack is only checked around
/// them) until it has ended (true: its result is the one slot above the base) or suspends at a
/// variable (false). Errors pass; the slots above the base are then the caller's to drop.
bool execute(virtual_machine_t::implementation_t& machine, exec_frame_t& frame, slot_stack_t& stack,
             variable_source_t& source);

/// The machine's own variable source: the installed variable lookup, as .variable calls it. The
/// loop calls it directly (no virtual call), so that the load of a reference is inlined there.
class machine_variable_source_t {
public:
    /// It never suspends a frame, and reads a variable by its name (see run_frame).
    static constexpr bool loads_by_name = true;

    explicit machine_variable_source_t(virtual_machine_t::implementation_t& machine) : machine_m(machine) {}
    // Defined where the loop is instantiated for this source (compiled_expression.cpp).
    inline void load(name_t name, slot_stack_t& stack);
    /// The same for the variable `name`, for an owner whose own source leaves a variable to the
    /// machine's lookup (a sheet under a lookup other than its own).
    void load_named(name_t name, slot_stack_t& stack);

private:
    // Through the lookup that hands out the value where it lies.
    inline void load_reference(name_t name, slot_stack_t& stack);
    // Through the lookup that copies values out.
    void load_copy(name_t name, slot_stack_t& stack);

    virtual_machine_t::implementation_t& machine_m;
};

/// The same loop with the machine's own source called directly.
bool execute(virtual_machine_t::implementation_t& machine, exec_frame_t& frame, slot_stack_t& stack,
             machine_variable_source_t& source);

} // namespace vm_detail
} // namespace tolvu
