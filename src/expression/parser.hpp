#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <memory>

#include "expression/lexer.hpp"
#include "expression/stream_error.hpp"
#include "values/any_regular.hpp"
#include "values/export.hpp"
#include "values/name.hpp"
#include "values/string.hpp"

namespace tolvu {

/*
    The recursive-descent parser of the shared expression syntax, and the token toolkit of the
    script grammars built on it (the Mirt and Kiv parsers derive from it or drive it).

    Token arrays. An expression becomes an `array_t` in postfix order:
      - values pushed unchanged: numbers (double), strings (string_t), bools, empty_t, names whose
        text does not begin with "." (variable, function, key and index names, @name literals),
        arrays and dictionaries (the empty literals);
      - operators: names whose text begins with "." (the `token_names` operator constants);
      - deferred operands: one array value holding a complete token array of its own, run only when
        needed: the right operand of ".and" and ".or", both branches of ".ifelse".
    Examples (names of variables and functions stand for their name values, [x] for one deferred
    array holding the tokens x):
      1 + 2 * 3        1 2 3 .multiply .add
      a && b || c      a .variable [b .variable] .and [c .variable] .or
      c ? 1 : 2        c .variable [1] [2] .ifelse
      f(a, 2)          a .variable 2 2 .array f .function
      f(x: 1)          x 1 1 .dictionary f .function
      f()              <empty array> f .function
      p.q[0]           p .variable q .index 0 .index
      [1, 2]  {k: 1}   1 2 2 .array      k 1 1 .dictionary
      []  {}  @w       <empty array>  <empty dictionary>  w
    Routines append to the caller's array; they never clear it.

    Tests (`is_...`) return false and consume nothing when their rule does not start here, and true
    after appending the rule's tokens; once a rule has consumed its committing token a missing part
    is an error. Requirements (`require_...`) raise instead of returning false.

    Every error is a `stream_error_t` with one position: messages ("Expression required.",
    "Primary required.", ...) at the token where the missing part was expected; expected-token
    errors (`Expected "close_parenthesis", Found "colon"`) at the token after the unexpected one.
    Text nested more than `max_nesting_depth` levels (brackets, calls, conditionals, prefix
    operators) raises "expression nested too deeply" at the token that would go deeper, so user
    files cannot exhaust the stack. The lexer's errors pass through. After an error neither the
    parser nor the partly filled array is used again.
*/
class QMK_EXPORT expression_parser_t {
public:
    /// Deepest nesting accepted.
    static constexpr std::size_t max_nesting_depth = 256;

    /// Creates the lexer over `in` (not owned; must outlive the parser) starting at `start`.
    expression_parser_t(std::istream& in, const line_position_t& start);
    expression_parser_t(const expression_parser_t&) = delete;
    expression_parser_t& operator=(const expression_parser_t&) = delete;
    virtual ~expression_parser_t();

    /// Identifiers the predicate accepts arrive as keywords from now on.
    void set_keyword_extension_lookup(const keyword_extension_lookup_proc_t& lookup);

    /// Position of the next token (may lex, and throw, as reading does).
    line_position_t next_position();
    /// Makes the last token read the next one again (at most two in a row).
    void putback();

    // Token tests: read one token; on a mismatch put it back and return false.
    bool is_token(name_t kind);
    bool is_token(name_t kind, any_regular_t& value);
    bool is_identifier(name_t& name);
    bool is_keyword(name_t keyword);
    bool is_lead_comment(string_t& text);
    bool is_trail_comment(string_t& text);

    // Requirements: read one token; on a mismatch raise (the token stays consumed).
    void require_token(name_t kind);
    void require_token(name_t kind, any_regular_t& value);
    /// Found text: the name the token carries, else its kind ("number", "string", "eof", ...).
    void require_keyword(name_t keyword);
    /// "Expression required." when no expression starts here.
    void require_expression(array_t& out);

    /// Raises `stream_error_t` with `message` at `next_position()`.
    [[noreturn]] void throw_exception(const char* message);
    /// Raises the expected-token error for these texts at `next_position()`.
    [[noreturn]] void throw_exception(name_t expected, name_t found);

    // Expressions.
    bool is_expression(array_t& out);
    /// name: expr {, name: expr}  ->  pairs, count, ".dictionary"
    bool is_named_argument_list(array_t& out);
    /// expr {, expr}  ->  expressions, count, ".array"
    bool is_argument_list(array_t& out);
    /// A named argument list if one starts here, else an argument list.
    bool is_argument_expression_list(array_t& out);

protected:
    /// The lexer's state, for grammars that read tokens through its inline paths (see
    /// expression/lexer_impl.hpp).
    lex_stream_t::implementation_t& lexer_state() { return *lexer_m->object_m; }

private:
    // Counts one more level of nesting; too deep a nesting is a parse error.
    void enter_nesting();

    // Operands and the two-operand operators between them ("||" ... multiplicative).
    bool is_or_expression(array_t& out);
    bool is_unary_expression(array_t& out);
    bool is_postfix_expression(array_t& out);
    bool is_primary_expression(array_t& out);
    bool is_named_argument(array_t& out);
    bool parse_expression(array_t& out);
    // The parts of an expression after its first operand (see is_expression).
    void finish_or_expression(array_t& out);
    bool finish_expression(array_t& out);
    bool parse_argument_list(array_t& out);
    bool parse_named_argument_list(array_t& out);
    bool parse_argument_expression_list(array_t& out);
    // Runs the rule on the scratch array and moves what it appended to the end of `out`.
    template <typename Rule> bool in_scratch(array_t& out, Rule rule);
    // The room of an earlier parser's scratch array on this thread (empty, or holding no tokens).
    static array_t& spare_scratch();

    std::unique_ptr<lex_stream_t> lexer_m;
    std::size_t depth_m = 0; // nesting of the expression being read
    array_t scratch_m;       // the tokens of the rules being read, innermost last
};

/// The keywords of the layout language, in byte order of their texts.
extern QMK_EXPORT const std::array<name_t, 8> kiv_keyword_table;
/// The keywords of the property-model language, in byte order of their texts.
extern QMK_EXPORT const std::array<name_t, 11> mirt_keyword_table;

/// True when `name` is an entry of the table (exact, case-sensitive). Thread-safe.
QMK_EXPORT bool is_kiv_keyword(name_t name);
QMK_EXPORT bool is_mirt_keyword(name_t name);

} // namespace tolvu
