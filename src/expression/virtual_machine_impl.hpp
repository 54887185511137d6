#pragma once

// Internals of virtual_machine_t shared by its implementation files: the machine and its run loop
// (virtual_machine.cpp), the operators (virtual_machine_operators.cpp), the built-in functions
// (virtual_machine_builtins.cpp) and the translated form (compiled_expression.cpp).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/function.hpp>

#include "expression/compiled_expression.hpp"
#include "expression/compiled_expression_impl.hpp"
#include "expression/static_table.hpp"
#include "expression/virtual_machine.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/type_info.hpp"

namespace tolvu {

namespace vm_detail {

/*
    The translations of token arrays that `evaluate` is given as they stand, by the address and size
    of their elements: a host (or a layer of the library) that evaluates one parsed array again and
    again gets the translated form the sheet's cells run. An array is translated once it has been
    met unchanged `translate_after` times in a row (one evaluated only a few times, as a sheet
    evaluates the expressions it is built from, is cheaper to interpret); a translation is used
    only while the array's tokens are the very ones it was made from, so an array changed in place,
    or another one at the same address, is never run through a translation of other tokens.

    That check reads the array once more on every evaluation, so it is made cheap: an array of
    numbers, bools, names, empties and nested arrays of them (what the parser writes for most
    expressions) is checked against the bytes its tokens had when it was translated, kept in the
    entry in order (`image`); nested arrays by their contents, whatever their address. Other
    arrays are compared with the translation's own copy of the tokens.
*/
class translation_cache_t {
public:
    /// Sixteen bytes of an image, aligned as a token's are, so that a token compares with its image
    /// in one operation.
    struct alignas(16) image_chunk_t {
        std::uint64_t first;
        std::uint64_t second;
    };
    /// The translation to run for `tokens`, or null to interpret them. Not reentrant-safe by
    /// itself: the caller marks the returned entry busy while it runs (see busy_t).
    struct entry_t {
        const any_regular_t* data = nullptr; ///< the array's elements when last met
        std::size_t size = 0;                ///< its size
        std::uint64_t fingerprint = 0;       ///< of its tokens' bytes when last met
        std::uint32_t met = 0;               ///< times met unchanged, while not translated
        compiled_expression_t compiled;      ///< its translation (with a copy of the tokens), or empty
        std::size_t busy = 0;                ///< evaluations of `compiled` in progress
        /// With a translation: the image of its tokens, or empty when they are not all of the
        /// kinds an image describes.
        std::vector<image_chunk_t> image;
    };
    entry_t* find(const array_t& tokens);
    static constexpr std::uint32_t translate_after = 4;
    /// The entry of `tokens` when they have its image (a translation made of these very tokens,
    /// not running), else null: the common case of `find`, without its other work.
    entry_t* find_matching(const array_t& tokens) noexcept;

    /// Marks an entry in use for the scope, so that a reentrant evaluation does not replace it.
    class busy_t {
    public:
        explicit busy_t(entry_t& e) noexcept : e_m(e) { ++e_m.busy; }
        busy_t(const busy_t&) = delete;
        busy_t& operator=(const busy_t&) = delete;
        ~busy_t() { --e_m.busy; }

    private:
        entry_t& e_m;
    };

private:
    entry_t& entry_of(const array_t& tokens) noexcept {
        return entries_m[(reinterpret_cast<std::uintptr_t>(tokens.data()) >> 4) % entry_count];
    }

    static constexpr std::size_t entry_count = 8;
    entry_t entries_m[entry_count];
};

} // namespace vm_detail

struct virtual_machine_t::implementation_t {
    implementation_t() = default;

    // A copy takes the lookups and the stack, never the state of an evaluation in progress.
    implementation_t(const implementation_t& x)
        : variable_lookup_m(x.variable_lookup_m), variable_reference_lookup_m(x.variable_reference_lookup_m),
          array_function_lookup_m(x.array_function_lookup_m),
          dictionary_function_lookup_m(x.dictionary_function_lookup_m),
          named_index_lookup_m(x.named_index_lookup_m), numeric_index_lookup_m(x.numeric_index_lookup_m),
          value_stack_m(x.value_stack_m) {}

    implementation_t& operator=(const implementation_t&) = delete;

    variable_lookup_t variable_lookup_m;
    variable_reference_lookup_t variable_reference_lookup_m;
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
    // Slots of the translated expressions running on this machine.
    vm_detail::slot_stack_t slots_m;
    // Translations of the token arrays evaluated as they stand; made when the first is met.
    std::unique_ptr<vm_detail::translation_cache_t> translations_m;
};

namespace vm_detail {

using implementation_t = virtual_machine_t::implementation_t;

// The record of a machine, for the expression engines of its owners.
struct machine_access_t {
    static implementation_t& of(virtual_machine_t& machine) noexcept { return *machine.object_m; }
};
using operator_handler_t = void (*)(implementation_t&);
using array_function_t = boost::function<any_regular_t(const array_t&)>;
using dictionary_function_t = boost::function<any_regular_t(const dictionary_t&)>;

// Whether x holds T. The records of the common held types are told apart by address first; any
// other record (say a duplicate from another module) is compared by content.
template <typename T> inline bool is_held(const any_regular_t& x) {
    if (x.holds_local<T>()) return true; // the library's types carry one table in every module
    const type_record_t* record = &x.type_info().record();
    if (record == &type_record<T>::value) return true;
    if (record == &type_record<double>::value || record == &type_record<bool>::value ||
        record == &type_record<name_t>::value || record == &type_record<string_t>::value ||
        record == &type_record<array_t>::value || record == &type_record<dictionary_t>::value ||
        record == &type_record<empty_t>::value)
        return false;
    return x.holds<T>();
}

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

[[noreturn]] void throw_malformed(name_t op, const char* problem);

// The number of values of the running frame.
inline std::size_t frame_size(const implementation_t& machine) {
    return machine.value_stack_m.size() - machine.frame_base_m;
}

inline void require_operands(const implementation_t& machine, std::size_t count, name_t op) {
    if (frame_size(machine) < count) throw_malformed(op, "too few operands");
}

// The value `depth` places below the top (0 is the top).
inline any_regular_t& operand(implementation_t& machine, std::size_t depth) {
    array_t& stack = machine.value_stack_m;
    return stack[stack.size() - 1 - depth];
}

// Takes a nested token array out of the top slot (bad_cast when it holds none) and pops it.
array_t pop_token_array(implementation_t& machine);

// Runs a token array in the current frame.
void run(implementation_t& machine, const array_t& expression);

// Runs a deferred operand in a frame of its own; it must leave exactly one value, its result.
void run_nested(implementation_t& machine, const array_t& expression, name_t op);

// A lookup may evaluate further token arrays on this machine but must leave the stack as it found it.
void check_stack_after_lookup(const implementation_t& machine, std::size_t size, name_t op);

[[noreturn]] void throw_function_not_defined(name_t name);

// The operators (virtual_machine_operators.cpp).
void op_add(implementation_t& m);
void op_subtract(implementation_t& m);
void op_multiply(implementation_t& m);
void op_divide(implementation_t& m);
void op_modulus(implementation_t& m);
void op_less(implementation_t& m);
void op_greater(implementation_t& m);
void op_less_equal(implementation_t& m);
void op_greater_equal(implementation_t& m);
void op_equal(implementation_t& m);
void op_not_equal(implementation_t& m);
void op_not(implementation_t& m);
void op_unary_negate(implementation_t& m);
void op_and(implementation_t& m);
void op_or(implementation_t& m);
void op_ifelse(implementation_t& m);
void op_index(implementation_t& m);
void op_function(implementation_t& m);
void op_array(implementation_t& m);
void op_dictionary(implementation_t& m);
void op_variable(implementation_t& m);

// The value of a variable through the installed lookup, as .variable reads it: pushed onto the
// machine's own stack (interpreter) or handed to `push` (translated form).
[[noreturn]] void throw_no_variable_lookup();
[[noreturn]] void throw_lookup_changed_stack();
[[noreturn]] void throw_no_variable_value(name_t name);

// The value of a variable through the installed reference lookup, which must leave the stack as
// it found it and give a value.
inline const any_regular_t& reference_lookup(implementation_t& m, name_t name) {
    // Where the stack's elements lie and end, compared after the lookup before its size is: a
    // lookup that leaves the stack alone leaves both.
    const array_t& values = m.value_stack_m;
    const any_regular_t* const begin = values.begin();
    const any_regular_t* const end = values.end();
    const any_regular_t* result = m.variable_reference_lookup_m(name);
    if ((values.begin() != begin || values.end() != end) &&
        values.size() != static_cast<std::size_t>(end - begin)) [[unlikely]]
        throw_lookup_changed_stack();
    if (!result) [[unlikely]]
        throw_no_variable_value(name);
    return *result;
}

// Calls the function `name` with `argument` (an array or a dictionary, whose contents are taken):
// built-ins first, then the installed lookups; the rules of .function.
any_regular_t call_function(implementation_t& m, name_t name, any_regular_t& argument);

// Truncation toward zero into a signed 32-bit integer; throws where no result exists.
std::int32_t modulus_operand(double x);
// The remainder of .modulus, with its checks.
double modulus(double x, double y);

// The built-in functions (virtual_machine_builtins.cpp).
any_regular_t builtin_typeof(const array_t& arguments);
any_regular_t builtin_min(const array_t& arguments);
any_regular_t builtin_max(const array_t& arguments);
any_regular_t builtin_round(const array_t& arguments);
any_regular_t builtin_localize(const array_t& arguments);
any_regular_t builtin_xml_escape(const array_t& arguments);
any_regular_t builtin_xml_unescape(const array_t& arguments);
any_regular_t builtin_scale(const dictionary_t& arguments);
// The name of the type `typeof` reports for a value of that type.
name_t typeof_name(const type_info_t& type);
// round's arithmetic: half away from zero.
double round_half_away(double x);

using op_table_t = static_table<name_t, operator_handler_t, 21>;
using array_function_table_t = static_table<name_t, array_function_t, 7>;
using dictionary_function_table_t = static_table<name_t, dictionary_function_t, 1>;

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

    // The handler of an operator whose text is one of the table's own, or null.
    operator_handler_t find_by_pointer(const char* text) const {
        for (std::size_t slot = pointer_slot(text); by_pointer[slot].first; slot = (slot + 1) % pointer_slots)
            if (by_pointer[slot].first == text) return by_pointer[slot].second;
        return nullptr;
    }

    // The handler of an operator; throws std::logic_error "static_table key not found".
    operator_handler_t find_operator(name_t name) const {
        if (const operator_handler_t handler = find_by_pointer(name.c_str())) return handler;
        return op_table(name);
    }

    // The handler of an operator, or null when the table lacks it.
    operator_handler_t find_operator_if(name_t name) const {
        if (const operator_handler_t handler = find_by_pointer(name.c_str())) return handler;
        const op_table_t::entry_type* entry = op_table.find_entry(name);
        return entry ? entry->second : nullptr;
    }
};

// The shared tables, built once per process (a function-local static initialises under a
// call-once guard).
const vm_tables_t& vm_tables();

} // namespace vm_detail

} // namespace tolvu
