#pragma once

// The adders of a sheet for a script parser that reads declaration after declaration into arrays
// of its own and lends them: the sheet copies of an expression's tokens only what it keeps (the
// tokens of an expression that its translation leaves to the interpreter), so that the parser's
// arrays keep their room for the next declaration. Otherwise they are sheet_t's adders, with the
// same checks, errors and effects.

#include "expression/stream_error.hpp"
#include "property_model/sheet.hpp"
#include "values/any_regular.hpp"
#include "values/name.hpp"

namespace tolvu {

struct sheet_lent_adders_t {
    /// add_output, add_logic or add_invariant, by `kind`.
    static void add_calculated(sheet_t& sheet, sheet_t::cell_kind_t kind, name_t name,
                               const line_position_t& position, const array_t& expression);
    /// add_interface.
    static void add_interface(sheet_t& sheet, name_t name, bool linked,
                              const line_position_t& initializer_position, const array_t& initializer,
                              const line_position_t& define_position, const array_t& define_expression);
};

} // namespace tolvu
