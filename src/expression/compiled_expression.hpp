#pragma once

#include <memory>

#include "values/any_regular.hpp"
#include "values/export.hpp"

namespace tolvu {

namespace vm_detail {
struct program_t;
class program_pool_t;
} // namespace vm_detail

/*
    A token array together with its translation into the machine's internal form, made once for
    expressions that are evaluated again and again (sheet cells, layout expressions).

    `virtual_machine_t::evaluate` of a compiled expression has exactly the effect of evaluating its
    token array: the same result, the same lookups called in the same order, the same errors, the
    stack as it was after a failure. The translated form runs deferred operands in place, keeps
    numbers and bools unboxed, reads constants without copying them and calls the built-in
    functions on their operands directly.

    Token arrays the translation does not cover keep only their tokens and are interpreted: arrays
    that are not well formed, operators whose operand the array computes (a variable, function,
    count or deferred operand that is not a literal token right before its operator), operator
    names the machine lacks, and nesting deeper than `virtual_machine_t::max_nesting_depth`.

    Immutable; copies share one translation. Translating throws only std::bad_alloc.
*/
class QMK_EXPORT compiled_expression_t {
public:
    /// An empty token array.
    compiled_expression_t() noexcept;
    /// Takes the tokens and translates them.
    explicit compiled_expression_t(array_t tokens);
    /// The same, with the translation kept in a block of `pool` (for an owner that makes many
    /// translations that go away together; see program_pool_t). Internal, as the pool is.
    QMK_NO_EXPORT compiled_expression_t(array_t tokens, vm_detail::program_pool_t& pool);

    /*
        The same, for an owner that only evaluates the expression and never asks for its tokens
        (the cells of a sheet, which reads them from its caller's array): the record keeps the
        tokens only when the translation leaves them to the interpreter (a copy of them, or the
        array taken without spare room). tokens() of a translated result is empty; evaluation is
        that of the constructors. A lone number shares its record as in the pool's lone_number.
    */
    QMK_NO_EXPORT static compiled_expression_t translate_only(const array_t& tokens,
                                                              vm_detail::program_pool_t& pool);
    QMK_NO_EXPORT static compiled_expression_t translate_only(array_t&& tokens,
                                                              vm_detail::program_pool_t& pool);

    /// The token array, unchanged (but see translate_only).
    const array_t& tokens() const noexcept;
    bool empty() const noexcept { return !program_m; }
    /// Whether the translated form exists (else evaluation interprets the tokens).
    bool translated() const noexcept;

    /// The translation, for the machine and the sheet; null for an empty token array.
    const vm_detail::program_t* program() const noexcept { return program_m.get(); }

private:
    std::shared_ptr<const vm_detail::program_t> program_m;
};

} // namespace tolvu
