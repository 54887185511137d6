#pragma once

// What the expression parser (parser.cpp) and the grammars built on it (declaration_parser.cpp)
// share of their inline paths over the lexer's state.

#include <cstddef>

#include "expression/lexer_impl.hpp"
#include "expression/parser.hpp"

namespace tolvu {

// Reads the next token and raises the expected-token error unless it has `code` (require_token
// for the lexer's own kinds, which have one code each).
[[gnu::always_inline]] inline void require_code(expression_parser_t& parser,
                                                lex_stream_t::implementation_t& lexer, token_code_t code) {
    const auto& slot = lexer.get_slot();
    if (slot.code != code)
        parser.throw_exception(kind_of_code[static_cast<std::size_t>(code)], slot.token.kind);
}

} // namespace tolvu
