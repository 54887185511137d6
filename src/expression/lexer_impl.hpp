#pragma once

// The lexer's state, shared by the lexer (lexer.cpp) and the expression parser (parser.cpp). The
// parser tries several rules at each token, each a get and often a putback; the two are inline
// here so that such a try costs a test of the ring, not two calls.

#include <array>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <istream>
#include <new>
#include <streambuf>
#include <string>

#include "expression/lexer.hpp"
#include "expression/stream_error.hpp"
#include "values/any_regular.hpp"
#include "values/name.hpp"

namespace tolvu {

// The kinds of the tokens the lexer makes, as small numbers: the parser dispatches on them with
// one load instead of comparing names. `kind_of_code` gives the token kind (one of the
// `token_names` constants) of each.
enum class token_code_t : std::uint8_t {
    none, // no token (lexer tables only)
    eof,
    number,
    identifier,
    keyword,
    string,
    lead_comment,
    trail_comment,
    add,
    subtract,
    multiply,
    divide,
    modulus,
    not_,
    less,
    greater,
    and_,
    or_,
    less_equal,
    greater_equal,
    not_equal,
    equal,
    semicolon,
    comma,
    assign,
    question,
    colon,
    open_brace,
    close_brace,
    open_parenthesis,
    close_parenthesis,
    dot,
    open_bracket,
    close_bracket,
    at,
    is,
    to,
    count
};

/// The token kind of each code (the empty name for `none`).
extern const name_t kind_of_code[static_cast<std::size_t>(token_code_t::count)];

struct lex_stream_t::implementation_t {
    // A token with the place it was read at.
    struct slot_t {
        lex_token_t token;
        token_code_t code = token_code_t::none; // the code of token.kind
        std::int32_t line_number = 0;
        std::streamoff line_start = 0;
        std::streamoff position = 0;
    };

    // The last two tokens, and which is which.
    struct ring_t {
        slot_t slots[2];
        slot_t* newest = &slots[1];   // the newest token's slot
        slot_t* older = &slots[0];    // the one before it, where the next token is read
        const slot_t* next = nullptr; // what get_slot returns while tokens are put back
        ring_t() = default;
        // A copy's pointers point into its own slots.
        ring_t(const ring_t& other)
            : slots{other.slots[0], other.slots[1]}, newest(slots + (other.newest - other.slots)),
              older(slots + (other.older - other.slots)),
              next(other.next ? slots + (other.next - other.slots) : nullptr) {}
        ring_t& operator=(const ring_t&) = delete;
    };

    implementation_t(std::istream& in, const line_position_t& start);

    // Tokens ---------------------------------------------------------------------------------

    const lex_token_t& get() { return get_slot().token; }

    // The next token with its code and place.
    const slot_t& get_slot() {
        if (back_m) {
            const slot_t& slot = *ring_m.next;
            --back_m;
            ring_m.next = ring_m.newest; // the next one again when one more was put back
            return slot;
        }
        return get_next();
    }

    // A slot holds a token once one was read into it (its code is none until then).
    void putback() {
        if (back_m == 0 && ring_m.newest->code != token_code_t::none) {
            back_m = 1;
            ring_m.next = ring_m.newest;
        } else if (back_m == 1 && ring_m.older->code != token_code_t::none) {
            back_m = 2;
            ring_m.next = ring_m.older;
        }
    }

    // The next token, which stays the next one: the state a get_slot followed by a putback
    // leaves, without their bookkeeping when the token is in the ring already. Rules that only
    // test the next token look at it this way and take it with take_peeked when it is theirs.
    const slot_t& peek_slot() {
        if (!back_m) {
            const slot_t& slot = get_next();
            back_m = 1; // as the putback after it would
            ring_m.next = &slot;
            return slot;
        }
        return *ring_m.next;
    }

    // Takes the token peek_slot returned last (the same as the get_slot it stood for): it is
    // always in the ring, put back.
    void take_peeked() {
        --back_m;
        ring_m.next = ring_m.newest;
    }
    // Takes the next token when it has `code`.
    bool take_if(token_code_t code) {
        if (peek_slot().code != code) return false;
        take_peeked();
        return true;
    }
    // Takes the next token when it is an identifier, storing its name.
    bool take_identifier(name_t& name) {
        const slot_t& slot = peek_slot();
        if (slot.code != token_code_t::identifier) return false;
        take_peeked();
        name = slot.token.value.cast<name_t>();
        return true;
    }
    // Takes the next token when it is the keyword.
    bool take_keyword(name_t keyword) {
        const slot_t& slot = peek_slot();
        if (slot.code != token_code_t::keyword || slot.token.value.cast<name_t>() != keyword) return false;
        take_peeked();
        return true;
    }
    // The text of the next token, taken, when it is a comment of `code`; else null, nothing taken.
    // The text stays until the next token is read.
    const string_t* take_comment(token_code_t code) {
        const slot_t& slot = peek_slot();
        if (slot.code != code) return nullptr;
        take_peeked();
        return &slot.token.value.cast<string_t>();
    }

    // Lexes a new token into the ring.
    const slot_t& get_next();
    // The same for every token (get_next reads the common ones itself): the common ones by
    // lex_common_in_place, the others by get_any. get_general is called only with no put-back
    // characters and the input not at its end (get_next calls get_any otherwise).
    const slot_t& get_general();
    const slot_t& get_any();
    // Stamps the slot just read with its line and position and makes it the last token read.
    [[gnu::always_inline]] const slot_t& finish_token(slot_t& slot) {
        slot.position = token_position_m;
        return finish_placed_token(slot);
    }
    // The same for a slot whose position the path that read it stored (instead of
    // token_position_m, which only the paths that may fail need).
    [[gnu::always_inline]] const slot_t& finish_placed_token(slot_t& slot) {
        slot.line_number = line_number_m;
        slot.line_start = line_start_m;
        ring_m.older = ring_m.newest;
        ring_m.newest = &slot;
        return slot;
    }

    line_position_t position_of_next();
    // Stores the position of the next token in `to`, field by field (the same value as
    // position_of_next gives; `to` is unchanged when lexing throws).
    void position_of_next(line_position_t& to) {
        const slot_t& slot = peek_slot();
        to.line_number = slot.line_number;
        to.line_start = slot.line_start;
        to.position = slot.position;
        to.stream_name = start_m.stream_name;
        // The procedure is the same one for every position of a script: shared once, not again.
        if (to.getline_proc != start_m.getline_proc) to.getline_proc = start_m.getline_proc;
    }

    // Characters -----------------------------------------------------------------------------

    int peek();
    int take();
    int peek_slow();
    int take_slow();
    void put_back(int c);
    void mark_end(std::ios_base::iostate state);
    // A stream buffer that throws ends the input, as a failed extraction would.
    void read_failed() { mark_end(std::ios_base::badbit); }
    // `c` (a CR or LF) was just taken; a CR LF pair is one line end.
    void count_line_end(int c);
    void skip_white_space();
    [[noreturn]] void fail(const char* message) const;

    bool lex_common_in_place(slot_t& token);
    const char* skip_blanks_in_place(const char* begin, const char* end);
    bool lex_in_place(slot_t& token);
    const char* skip_space_in_place(const char* from, const char* begin, const char* end, std::int32_t& lines,
                                    std::streamoff& line_start) const;
    // Lexes the next token a character at a time (what lex_in_place leaves).
    void lex_by_characters(slot_t& token);
    void lex_token(int c, slot_t& token);
    bool lex_hex_number(int c, slot_t& token);
    bool lex_number(int c, slot_t& token);
    bool lex_identifier(int c, slot_t& token);
    // Scripts repeat their names; a cache of the names interned before spares the pool's lock.
    // Returns the name and whether it is a keyword (the keyword lookup set by set_keyword_lookup).
    // `word` holds the first characters of the identifier (see first_chars in lexer.cpp).
    name_t intern_identifier(const char* text, std::size_t size, std::uint64_t word, bool& keyword);
    bool lex_comment(int c, slot_t& token);
    bool lex_string(int c, slot_t& token);
    bool lex_two_char_token(int c, slot_t& token);
    bool lex_one_char_token(int c, slot_t& token);
    // A slot holds only values the lexer made: empty, a name, a number, or a string (the one held
    // type with a destructor that does anything). A value of the other three is replaced by building
    // the new one in its place, with no call through its model to destroy it.
    static bool holds_plain_value(const slot_t& token) { return !token.token.value.holds_local<string_t>(); }
    // Gives the token the value x (empty, a name or a number).
    template <typename T> static void set_value(slot_t& token, T x) {
        any_regular_t& value = token.token.value;
        if (holds_plain_value(token))
            ::new (static_cast<void*>(&value)) any_regular_t(x);
        else
            value.assign(x);
    }
    // Gives the token the empty value.
    static void clear_value(slot_t& token) {
        any_regular_t& value = token.token.value;
        if (holds_plain_value(token))
            ::new (static_cast<void*>(&value)) any_regular_t();
        else
            value.assign(empty_t());
    }
    // Sets the token's code and kind.
    static void set_kind(slot_t& token, token_code_t code) {
        token.code = code;
        token.token.kind = kind_of_code[static_cast<std::size_t>(code)];
    }

    // State ----------------------------------------------------------------------------------

    std::istream* in_m;       // not owned
    std::streambuf* buffer_m; // the stream's buffer, read directly
    bool at_end_m = false;    // a read failed or the stream ended; no further reads
    char pending_m[4] = {};   // put-back characters, top last
    int pending_count_m = 0;
    std::streamoff stream_position_m = 1; // position of the next character
    // Not beside the line start: the token's position is stored just before the two are copied
    // into its slot, and a copy of both by one wide load would wait for that store.
    std::streamoff token_position_m = 1; // first character of the token being lexed (see finish_token)
    std::int32_t line_number_m;
    std::streamoff line_start_m;
    line_position_t start_m;  // name, procedure and starting line
    std::string identifier_m; // identifiers are gathered here
    std::string text_m;       // numbers, strings and comments are gathered here
    ring_t ring_m;
    int back_m = 0; // tokens put back and not yet returned again (ring_m.next is the first)
    keyword_extension_lookup_proc_t keyword_lookup_m;
    // Which keywords the predicate adds: those of one of the built-in tables (whose answers the
    // name cache keeps with each name), or any (the predicate is asked), or none.
    enum class keyword_table_t : std::uint8_t { none, mirt, kiv, other };
    keyword_table_t keyword_table_m = keyword_table_t::none;
    // What the name cache knows of each name: whether it is a built-in keyword ("empty", "false",
    // "true") and whether the keyword tables hold it.
    enum keyword_bits_t : std::uint8_t { builtin_keyword_bit = 1, mirt_keyword_bit = 2, kiv_keyword_bit = 4 };
    std::uint8_t keyword_mask_m = builtin_keyword_bit; // the bits that make a name a keyword
    void set_keyword_lookup(const keyword_extension_lookup_proc_t& lookup);
};

} // namespace tolvu
