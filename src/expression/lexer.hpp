#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include <boost/function.hpp>

#include "expression/stream_error.hpp"
#include "values/any_regular.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace tolvu {

class expression_parser_t;

/*
    The lexer of the expression syntax that Mirt scripts, Kiv scripts and tpx_cel values share.

    It turns an 8-bit character stream into tokens: a kind (one of the `token_names` constants) and
    a value. Comments are tokens too; the grammars decide where they may stand. Every error is a
    `stream_error_t` at the failing token's first character.
*/

/// Token kinds and operator names. Literal names over static texts; the parsers and the virtual
/// machine compare against these. Each is one object of the program (defined with the lexer), so
/// tokens and these constants compare by pointer in every file. Constant-initialized: safe to
/// read from any static initializer.
namespace token_names {
// Operators the lexer produces (and ".unary_negate", which the parser emits for a prefix minus).
extern QMK_EXPORT const name_t add_k;           // ".add" +
extern QMK_EXPORT const name_t subtract_k;      // ".subtract" -
extern QMK_EXPORT const name_t multiply_k;      // ".multiply" *
extern QMK_EXPORT const name_t divide_k;        // ".divide" /
extern QMK_EXPORT const name_t modulus_k;       // ".modulus" %
extern QMK_EXPORT const name_t not_k;           // ".not" !
extern QMK_EXPORT const name_t unary_negate_k;  // ".unary_negate" (parser only)
extern QMK_EXPORT const name_t less_k;          // ".less" <
extern QMK_EXPORT const name_t greater_k;       // ".greater" >
extern QMK_EXPORT const name_t and_k;           // ".and" &&
extern QMK_EXPORT const name_t or_k;            // ".or" ||
extern QMK_EXPORT const name_t less_equal_k;    // ".less_equal" <=
extern QMK_EXPORT const name_t greater_equal_k; // ".greater_equal" >=
extern QMK_EXPORT const name_t not_equal_k;     // ".not_equal" !=
extern QMK_EXPORT const name_t equal_k;         // ".equal" ==

// Keyword kind and the built-in keyword texts ("empty" also marks "no token" in the lexer tables).
extern QMK_EXPORT const name_t keyword_k; // "keyword"
extern QMK_EXPORT const name_t empty_k;   // "empty"
extern QMK_EXPORT const name_t true_k;    // "true"
extern QMK_EXPORT const name_t false_k;   // "false"

// Virtual-machine operations emitted by the parser.
extern QMK_EXPORT const name_t function_k;   // ".function"
extern QMK_EXPORT const name_t variable_k;   // ".variable"
extern QMK_EXPORT const name_t index_k;      // ".index"
extern QMK_EXPORT const name_t array_k;      // ".array"
extern QMK_EXPORT const name_t dictionary_k; // ".dictionary"
extern QMK_EXPORT const name_t ifelse_k;     // ".ifelse"

// Token kinds with values.
extern QMK_EXPORT const name_t number_k;        // "number" value: double
extern QMK_EXPORT const name_t identifier_k;    // "identifier" value: name_t
extern QMK_EXPORT const name_t string_k;        // "string" value: string_t
extern QMK_EXPORT const name_t lead_comment_k;  // "lead_comment" value: string_t (block comment)
extern QMK_EXPORT const name_t trail_comment_k; // "trail_comment" value: string_t (line comment)

// Punctuation.
extern QMK_EXPORT const name_t semicolon_k;         // "semicolon" ;
extern QMK_EXPORT const name_t comma_k;             // "comma" ,
extern QMK_EXPORT const name_t assign_k;            // "assign" =
extern QMK_EXPORT const name_t question_k;          // "question" ?
extern QMK_EXPORT const name_t colon_k;             // "colon" :
extern QMK_EXPORT const name_t open_brace_k;        // "open_brace" {
extern QMK_EXPORT const name_t close_brace_k;       // "close_brace" }
extern QMK_EXPORT const name_t open_parenthesis_k;  // "open_parenthesis" (
extern QMK_EXPORT const name_t close_parenthesis_k; // "close_parenthesis" )
extern QMK_EXPORT const name_t dot_k;               // "dot" .
extern QMK_EXPORT const name_t open_bracket_k;      // "open_bracket" [
extern QMK_EXPORT const name_t close_bracket_k;     // "close_bracket" ]
extern QMK_EXPORT const name_t at_k;                // ".at" @
extern QMK_EXPORT const name_t is_k;                // ".is" <==
extern QMK_EXPORT const name_t to_k;                // ".to" ->

// Keywords of the layout language (given meaning by its parser and keyword table).
extern QMK_EXPORT const name_t constant_k;  // "constant"
extern QMK_EXPORT const name_t interface_k; // "interface"
extern QMK_EXPORT const name_t layout_k;    // "layout"
extern QMK_EXPORT const name_t logic_k;     // "logic"
extern QMK_EXPORT const name_t relate_k;    // "relate"
extern QMK_EXPORT const name_t unlink_k;    // "unlink"
extern QMK_EXPORT const name_t view_k;      // "view"
extern QMK_EXPORT const name_t when_k;      // "when"

extern QMK_EXPORT const name_t eof_k; // "eof"
} // namespace token_names

/// One token. `value` holds a double for "number", a `name_t` for "identifier" and "keyword", a
/// `string_t` for "string", "lead_comment" and "trail_comment", and `empty_t` otherwise.
struct QMK_EXPORT lex_token_t {
    name_t kind;
    any_regular_t value;
};

/// Predicate that turns further identifiers into keywords (installed by the script parsers).
using keyword_extension_lookup_proc_t = boost::function<bool(name_t)>;

/*
    Reads tokens from a stream it does not own (the stream must outlive the lexer). Construction
    turns off the stream's white-space skipping; reaching the end sets the stream's eof and fail
    bits. Token positions count characters from 1 at construction; each line end (LF, CR LF or a
    lone CR) raises the line number and sets the line start to the position after it. A token's
    recorded position is its first character; its line and line start are those in effect after its
    last character.

    Errors (all `stream_error_t` at the failing token's first character): "Syntax Error",
    "Unexpected EOF in comment.", "Unexpected EOF in string.". What the keyword predicate throws
    passes through. After an error the lexer must not be used again.
*/
class QMK_EXPORT lex_stream_t {
public:
    lex_stream_t(std::istream& in, const line_position_t& start);
    /// Copies everything: pending characters and tokens, positions, the keyword predicate.
    lex_stream_t(const lex_stream_t& other);
    lex_stream_t& operator=(const lex_stream_t& other);
    virtual ~lex_stream_t();

    /// The next token. The reference stays valid until the second following call of get. At the end
    /// of input every call returns ("eof", empty).
    const lex_token_t& get();

    /// Makes the token last returned by get the next one again; at most two in a row (further calls
    /// without a get in between are ignored).
    void putback();

    /// The position of the next token (a get followed by a putback: may lex and throw as get does).
    line_position_t next_position();

    /// Installs the keyword extension predicate; applies to identifiers lexed afterwards.
    void set_keyword_extension_lookup(const keyword_extension_lookup_proc_t& lookup);

    struct QMK_NO_EXPORT implementation_t;

private:
    friend class expression_parser_t; // reads tokens through the implementation's inline paths

    std::unique_ptr<implementation_t> object_m;
};

/// Throws `stream_error_t` with `message` at `position`.
[[noreturn]] QMK_EXPORT void throw_parse_error(const std::string& message, const line_position_t& position);

/// Throws `stream_error_t` with the message `Expected "<expected>", Found "<found>"` at `position`.
[[noreturn]] QMK_EXPORT void throw_parse_error(const std::string& expected, const std::string& found,
                                               const line_position_t& position);

} // namespace tolvu
