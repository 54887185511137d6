#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <boost/function.hpp>

#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace tolvu {

class compiled_expression_t;
namespace vm_detail {
struct machine_access_t;
} // namespace vm_detail

/*
    The stack machine that evaluates token arrays (postfix `array_t`s as the expression parser
    writes them).

    A token that holds a name whose text begins with "." is an operator; every other token
    (including other names and nested token arrays) is pushed onto the value stack unchanged. A
    well-formed token array leaves exactly one value more on the stack; the caller reads it with
    `back` and removes it with `pop_back`. Names of variables and of functions that the built-in
    tables lack are resolved through lookups that the owner installs; the machine never caches
    their results, and lookups may evaluate further token arrays on the same machine.

    Operators: .add .subtract .multiply .divide .modulus .less .greater .less_equal .greater_equal
    .equal .not_equal .not .unary_negate .and .or .ifelse .index .function .array .dictionary
    .variable. Built-in functions: typeof, min, max, round, localize, xml_escape, xml_unescape (with
    an array argument) and scale (with a dictionary argument); they take precedence over the
    installed function lookups.

    Errors leave `evaluate` as exceptions: `std::logic_error` "static_table key not found" for an
    unknown operator, "No variable lookup installed." and "Function '<name>' not defined.";
    `bad_cast` for operands of the wrong type (`std::bad_cast` "bad cast" for a non-bool result of
    the right operand of .and/.or); `std::runtime_error` for the built-ins' parameter errors,
    "index: array index out of range" and the checks below; `std::out_of_range` for a missing
    dictionary key; whatever an installed lookup throws passes unchanged.

    Malformed token arrays raise `std::runtime_error` and never reach outside the stack: every
    operator checks that its operands were pushed by the evaluation in progress, the counts of
    .array and .dictionary must be whole numbers the stack can supply, a nested token array run by
    .and, .or or .ifelse must leave exactly one value, and nesting deeper than
    `max_nesting_depth` token arrays is refused. .modulus refuses a divisor that truncates to 0,
    operands outside the signed 32-bit range (infinities and NaN included) and
    -2147483648 % -1. After any failed `evaluate` the stack is as it was before the call.

    A machine is used by one thread at a time. The operator and function tables are shared by all
    machines, built once per process under a call-once flag.
*/
class QMK_EXPORT virtual_machine_t {
public:
    using variable_lookup_t = boost::function<any_regular_t(name_t)>;
    /// A variable lookup that hands out the value where it lies, for owners that keep their values
    /// (a dictionary, a table): the value must stay unchanged until the evaluation has ended.
    /// Unknown names are the lookup's to report (it throws); it never returns null.
    using variable_reference_lookup_t = boost::function<const any_regular_t*(name_t)>;
    using array_function_lookup_t = boost::function<any_regular_t(name_t, const array_t&)>;
    using dictionary_function_lookup_t = boost::function<any_regular_t(name_t, const dictionary_t&)>;
    /// Index lookups: slots kept for extension; nothing installs them, so .index uses its own rules.
    using named_index_lookup_t = boost::function<any_regular_t(const any_regular_t&, name_t)>;
    using numeric_index_lookup_t = boost::function<any_regular_t(const any_regular_t&, std::uint64_t)>;

    /// Deepest nesting of token arrays run by .and, .or and .ifelse within one evaluation.
    static constexpr std::size_t max_nesting_depth = 512;

    /// No lookups, an empty stack; builds the shared tables on first use.
    virtual_machine_t();
    /// Copies the lookups and the value stack; the copies are independent afterwards.
    virtual_machine_t(const virtual_machine_t& x);
    virtual_machine_t& operator=(const virtual_machine_t& x);
    ~virtual_machine_t();

    /// Each replaces the lookup installed before by a copy of the argument (an empty function
    /// object uninstalls it). The two forms of variable lookup share one place: installing either
    /// removes the other. .variable pushes a copy of what the reference lookup points to.
    void set_variable_lookup(const variable_lookup_t& lookup);
    void set_variable_reference_lookup(const variable_reference_lookup_t& lookup);
    void set_array_function_lookup(const array_function_lookup_t& lookup);
    void set_dictionary_function_lookup(const dictionary_function_lookup_t& lookup);
    /// The installed variable lookup (empty when none is).
    const variable_lookup_t& variable_lookup() const;

    /// Runs the token array on this machine; the result is left on top of the stack. The array is
    /// not changed. On failure the exception passes and the stack is restored to its size before
    /// the call.
    void evaluate(const array_t& expression);
    /// The same for the token array of `expression`, through its translated form when it has one.
    void evaluate(const compiled_expression_t& expression);

    /// The top of the stack. Throws `std::runtime_error` when the stack is empty.
    const any_regular_t& back() const;
    any_regular_t& back();

    /// Removes the top of the stack. Throws `std::runtime_error` when the stack is empty.
    void pop_back();

    /// Number of values on the stack; a caller that shares the machine restores it after reading
    /// a result, since a token array may leave more than one value.
    std::size_t size() const;

    struct QMK_NO_EXPORT implementation_t;

private:
    friend struct vm_detail::machine_access_t;
    std::unique_ptr<implementation_t> object_m;
};

} // namespace tolvu
