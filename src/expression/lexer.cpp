#include "expression/lexer.hpp"
#include "expression/lexer_impl.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <locale>
#include <memory>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>

#include "expression/parser.hpp"
#include "values/string.hpp"

namespace tolvu {

namespace token_names {
constexpr name_t add_k{".add", static_name};
constexpr name_t subtract_k{".subtract", static_name};
constexpr name_t multiply_k{".multiply", static_name};
constexpr name_t divide_k{".divide", static_name};
constexpr name_t modulus_k{".modulus", static_name};
constexpr name_t not_k{".not", static_name};
constexpr name_t unary_negate_k{".unary_negate", static_name};
constexpr name_t less_k{".less", static_name};
constexpr name_t greater_k{".greater", static_name};
constexpr name_t and_k{".and", static_name};
constexpr name_t or_k{".or", static_name};
constexpr name_t less_equal_k{".less_equal", static_name};
constexpr name_t greater_equal_k{".greater_equal", static_name};
constexpr name_t not_equal_k{".not_equal", static_name};
constexpr name_t equal_k{".equal", static_name};
constexpr name_t keyword_k{"keyword", static_name};
constexpr name_t empty_k{"empty", static_name};
constexpr name_t true_k{"true", static_name};
constexpr name_t false_k{"false", static_name};
constexpr name_t function_k{".function", static_name};
constexpr name_t variable_k{".variable", static_name};
constexpr name_t index_k{".index", static_name};
constexpr name_t array_k{".array", static_name};
constexpr name_t dictionary_k{".dictionary", static_name};
constexpr name_t ifelse_k{".ifelse", static_name};
constexpr name_t number_k{"number", static_name};
constexpr name_t identifier_k{"identifier", static_name};
constexpr name_t string_k{"string", static_name};
constexpr name_t lead_comment_k{"lead_comment", static_name};
constexpr name_t trail_comment_k{"trail_comment", static_name};
constexpr name_t semicolon_k{"semicolon", static_name};
constexpr name_t comma_k{"comma", static_name};
constexpr name_t assign_k{"assign", static_name};
constexpr name_t question_k{"question", static_name};
constexpr name_t colon_k{"colon", static_name};
constexpr name_t open_brace_k{"open_brace", static_name};
constexpr name_t close_brace_k{"close_brace", static_name};
constexpr name_t open_parenthesis_k{"open_parenthesis", static_name};
constexpr name_t close_parenthesis_k{"close_parenthesis", static_name};
constexpr name_t dot_k{"dot", static_name};
constexpr name_t open_bracket_k{"open_bracket", static_name};
constexpr name_t close_bracket_k{"close_bracket", static_name};
constexpr name_t at_k{".at", static_name};
constexpr name_t is_k{".is", static_name};
constexpr name_t to_k{".to", static_name};
constexpr name_t constant_k{"constant", static_name};
constexpr name_t interface_k{"interface", static_name};
constexpr name_t layout_k{"layout", static_name};
constexpr name_t logic_k{"logic", static_name};
constexpr name_t relate_k{"relate", static_name};
constexpr name_t unlink_k{"unlink", static_name};
constexpr name_t view_k{"view", static_name};
constexpr name_t when_k{"when", static_name};
constexpr name_t eof_k{"eof", static_name};
} // namespace token_names

constexpr name_t kind_of_code[static_cast<std::size_t>(token_code_t::count)] = {
    name_t(),
    token_names::eof_k,
    token_names::number_k,
    token_names::identifier_k,
    token_names::keyword_k,
    token_names::string_k,
    token_names::lead_comment_k,
    token_names::trail_comment_k,
    token_names::add_k,
    token_names::subtract_k,
    token_names::multiply_k,
    token_names::divide_k,
    token_names::modulus_k,
    token_names::not_k,
    token_names::less_k,
    token_names::greater_k,
    token_names::and_k,
    token_names::or_k,
    token_names::less_equal_k,
    token_names::greater_equal_k,
    token_names::not_equal_k,
    token_names::equal_k,
    token_names::semicolon_k,
    token_names::comma_k,
    token_names::assign_k,
    token_names::question_k,
    token_names::colon_k,
    token_names::open_brace_k,
    token_names::close_brace_k,
    token_names::open_parenthesis_k,
    token_names::close_parenthesis_k,
    token_names::dot_k,
    token_names::open_bracket_k,
    token_names::close_bracket_k,
    token_names::at_k,
    token_names::is_k,
    token_names::to_k,
};

namespace {

namespace tn = token_names;

constexpr int end_of_input = -1;

constexpr bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
constexpr bool is_alpha(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool is_identifier_start(int c) {
    return is_alpha(c) || c == '_';
}
constexpr bool is_identifier_char(int c) {
    return is_alpha(c) || is_digit(c) || c == '_';
}
constexpr bool is_line_end(int c) {
    return c == '\n' || c == '\r';
}
constexpr bool is_blank(int c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The classes of the bytes, for the in-place path: one load tells what a byte may be.
enum char_class_bits : std::uint8_t {
    blank_bit = 1,            // is_blank
    identifier_start_bit = 2, // is_identifier_start
    identifier_char_bit = 4,  // is_identifier_char
    digit_bit = 8,            // is_digit
    number_char_bit = 16,     // a digit or a full stop
    line_end_bit = 32,        // is_line_end
    space_bits = blank_bit | line_end_bit
};

struct char_classes_t {
    std::array<std::uint8_t, 256> of{};
};

constexpr char_classes_t make_char_classes() {
    char_classes_t t;
    for (int c = 0; c != 256; ++c) {
        std::uint8_t bits = 0;
        if (is_blank(c)) bits |= blank_bit;
        if (is_identifier_start(c)) bits |= identifier_start_bit;
        if (is_identifier_char(c)) bits |= identifier_char_bit;
        if (is_digit(c)) bits |= digit_bit;
        if (is_digit(c) || c == '.') bits |= number_char_bit;
        if (is_line_end(c)) bits |= line_end_bit;
        t.of[static_cast<std::size_t>(c)] = bits;
    }
    return t;
}

constexpr char_classes_t char_classes = make_char_classes();

// Whether the byte (a char of the text, or a character from 0 to 255) has one of the classes.
inline bool has_class(int c, std::uint8_t bits) {
    return (char_classes.of[static_cast<unsigned char>(c)] & bits) != 0;
}

constexpr int hex_digit_value(int c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The get area of a stream buffer: protected members, named through a derived class.
struct get_area_t : std::streambuf {
    static const char* next(std::streambuf& buffer) { return (buffer.*&get_area_t::gptr)(); }
    static const char* end(std::streambuf& buffer) { return (buffer.*&get_area_t::egptr)(); }
    static void bump(std::streambuf& buffer, int n = 1) { (buffer.*&get_area_t::gbump)(n); }
};

// The lexer's fixed tables; constant-initialized, so every thread sees them complete.
struct lex_tables_t {
    std::array<char, 256> second_char{};           // the character that completes a two-character token
    std::array<token_code_t, 256> two_char_code{}; // code of that pair; none: no pair
    std::array<token_code_t, 256> one_char_code{}; // code of a single character; none: no token
    // The code of a character that is a token whatever follows it (begins no pair, no comment).
    std::array<token_code_t, 256> single_code{};
};

constexpr lex_tables_t make_lex_tables() {
    lex_tables_t t;
    const auto pair = [&](char first, char second, token_code_t code) {
        t.second_char[static_cast<unsigned char>(first)] = second;
        t.two_char_code[static_cast<unsigned char>(first)] = code;
    };
    pair('!', '=', token_code_t::not_equal);
    pair('&', '&', token_code_t::and_);
    pair('-', '>', token_code_t::to);
    pair('<', '=', token_code_t::less_equal);
    pair('=', '=', token_code_t::equal);
    pair('>', '=', token_code_t::greater_equal);
    pair('|', '|', token_code_t::or_);

    const auto one = [&](char c, token_code_t code) {
        t.one_char_code[static_cast<unsigned char>(c)] = code;
    };
    one('+', token_code_t::add);
    one('-', token_code_t::subtract);
    one('*', token_code_t::multiply);
    one('/', token_code_t::divide);
    one('%', token_code_t::modulus);
    one('!', token_code_t::not_);
    one('<', token_code_t::less);
    one('>', token_code_t::greater);
    one('=', token_code_t::assign);
    one('?', token_code_t::question);
    one(':', token_code_t::colon);
    one(';', token_code_t::semicolon);
    one(',', token_code_t::comma);
    one('.', token_code_t::dot);
    one('@', token_code_t::at);
    one('(', token_code_t::open_parenthesis);
    one(')', token_code_t::close_parenthesis);
    one('[', token_code_t::open_bracket);
    one(']', token_code_t::close_bracket);
    one('{', token_code_t::open_brace);
    one('}', token_code_t::close_brace);
    for (int c = 0; c != 256; ++c)
        if (!t.second_char[static_cast<std::size_t>(c)] && c != '/')
            t.single_code[static_cast<std::size_t>(c)] = t.one_char_code[static_cast<std::size_t>(c)];
    return t;
}

constexpr lex_tables_t lex_tables = make_lex_tables();

// Whether the identifier of `size` characters at `text` is one of the built-in keywords "empty",
// "false" and "true": decided by its length and first character, then its bytes.
inline bool is_builtin_keyword(const char* text, std::size_t size) {
    switch (size) {
    case 4:
        return text[0] == 't' && std::memcmp(text, "true", 4) == 0;
    case 5:
        return (text[0] == 'f' && std::memcmp(text, "false", 5) == 0) ||
               (text[0] == 'e' && std::memcmp(text, "empty", 5) == 0);
    default:
        return false;
    }
}

double read_long_decimal(const char* run, std::size_t n);

// The value of a decimal run of digits and full stops: the longest prefix of the form
// digits [ "." digits ], read as the classic locale's stream extraction reads it. When the prefix
// has at most 18 digits making an integer of at most 2^53, at most 22 of them after the full stop,
// that integer and that power of ten are exact doubles, and their quotient is the correctly
// rounded value, the one from_chars gives.
double read_decimal(const char* run, std::size_t size) {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint64_t digits = 0;
    std::size_t count = 0, fraction = 0, n = 0;
    for (bool after_stop = false; n < size; ++n) {
        const char c = run[n];
        if (c == '.') {
            if (after_stop) break;
            after_stop = true;
        } else if (is_digit(c)) {
            if (count < 18) digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++count;
            if (after_stop) ++fraction;
        } else {
            break;
        }
    }
    if (count <= 18 && digits <= (std::uint64_t(1) << 53) && fraction <= 22)
        return static_cast<double>(digits) / powers[fraction];
    return read_long_decimal(run, n);
}

// The value of the decimal prefix of `n` characters at `run` (as read_decimal) when it is too long
// for the exact quotient. Kept out of line, so that the common short numbers take a small function.
[[gnu::noinline]] double read_long_decimal(const char* run, std::size_t n) {
    double value = 0;
    const auto [end, error] = std::from_chars(run, run + n, value, std::chars_format::fixed);
    if (error == std::errc() && end == run + n) return value;
    // Out of range: the stream extraction decides (the largest double on overflow).
    std::istringstream in(std::string(run, n));
    in.imbue(std::locale::classic());
    value = 0;
    in >> value;
    return value;
}

} // namespace

namespace {

// The first characters of an identifier, at most eight, as one number: the first in the lowest
// byte, zeros above the last. Identifier characters are never NUL, so two identifiers of at most
// eight characters are the same when these numbers are.
inline std::uint64_t first_chars(const char* text, std::size_t n) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i != n && i != 8; ++i)
        word |= std::uint64_t(static_cast<unsigned char>(text[i])) << (8 * i);
    return word;
}

// The same when eight characters may be read at `text` (the identifier and what follows it in the
// get area): one load.
inline std::uint64_t first_chars_at(const char* text, std::size_t n) {
    if constexpr (std::endian::native != std::endian::little) {
        return first_chars(text, n);
    } else {
        std::uint64_t word;
        std::memcpy(&word, text, sizeof word);
        return n >= 8 ? word : word & ((std::uint64_t(1) << (8 * n)) - 1);
    }
}

// The first characters of the identifier of `size` characters at `text` in the get area, which
// ends at `end`.
inline std::uint64_t identifier_word(const char* text, std::size_t size, const char* end) {
    return end - text >= 8 ? first_chars_at(text, size) : first_chars(text, size);
}

// The digits from `p` (a digit) on, at most 15 of them, as a whole number below 2^53 (an exact
// double); `q`, which is p + 1, is moved past them.
inline std::uint64_t read_whole(const char* p, const char*& q, const char* end) {
    std::uint64_t whole = static_cast<std::uint64_t>(*p - '0');
    while (q != end && has_class(*q, digit_bit) && q - p < 15)
        whole = whole * 10 + static_cast<std::uint64_t>(*q++ - '0');
    return whole;
}

// The names interned before on this thread, found by their first characters, with their keyword
// bits. Kept from lexer to lexer: interned names stay valid for the whole process. The first
// characters (and, for a longer name, the rest) select a set of four entries, the newest first; a
// name entered in a full set takes the place of its oldest.
struct name_cache_t {
    static constexpr unsigned set_bits = 10; // 4096 names: twice those of a large sheet
    static constexpr std::size_t ways = 4;
    struct entry_t {
        std::uint64_t word;        // first_chars of the name; 0 in an unused entry
        const char* text;          // the interned name
        std::uint8_t length;       // the name's length, or 9 for any longer one
        std::uint8_t keyword_bits; // keyword_bits_t
    };
    std::array<entry_t, ways << set_bits> entries;
};

// The thread's cache, made (all zeros) when the thread first reads a name. Held from a pointer, not
// in the thread's own storage: every thread of a host gets that storage at its start, also the
// many that never read a script.
name_cache_t& thread_name_cache() {
    thread_local std::unique_ptr<name_cache_t> cache;
    if (!cache) [[unlikely]]
        cache = std::make_unique<name_cache_t>();
    return *cache;
}

// Whether the NUL-terminated `known` is the `size` characters at `text`. Compared in line:
// identifiers are short. The loop stops at known's NUL, which no identifier character matches,
// so known[size] is read only within that text.
inline bool same_text(const char* known, const char* text, std::size_t size) {
    std::size_t same = 0;
    while (same != size && known[same] == text[same]) ++same;
    return same == size && known[size] == '\0';
}

// The first entry of the set of the identifier with these first characters.
inline name_cache_t::entry_t* set_of(const char* text, std::size_t size, std::uint64_t word) {
    // Folded, so that every character counts in the low half, then a multiplicative hash whose high
    // bits choose the set: names that differ in one character (c1, c2, ...) land far apart.
    constexpr std::uint64_t multiplier = 0x9e3779b97f4a7c15u;
    std::uint64_t hash = (word ^ (word >> 32)) * multiplier;
    for (std::size_t at = 8; at < size; at += 8) {
        const std::uint64_t more = first_chars(text + at, size - at);
        hash = (hash ^ more ^ (more >> 32)) * multiplier;
    }
    return &thread_name_cache()
                .entries[std::size_t(hash >> (64 - name_cache_t::set_bits)) * name_cache_t::ways];
}

// The entry of the set that holds the identifier, or null.
inline const name_cache_t::entry_t* cached_name(const name_cache_t::entry_t* set, const char* text,
                                                std::size_t size, std::uint64_t word) {
    const auto length = static_cast<std::uint8_t>(std::min<std::size_t>(size, 9));
    for (std::size_t way = 0; way != name_cache_t::ways; ++way) {
        const name_cache_t::entry_t& entry = set[way];
        if (entry.word == word && entry.length == length &&
            (length <= 8 || same_text(entry.text + 8, text + 8, size - 8)))
            return &entry;
    }
    return nullptr;
}

// Interns the identifier and enters it as the newest of its set.
[[gnu::noinline]] const name_cache_t::entry_t& enter_name(std::string& scratch, const char* text,
                                                          std::size_t size, std::uint64_t word,
                                                          name_cache_t::entry_t* set) {
    scratch.assign(text, size);
    const name_t name(scratch.c_str());
    const auto bits = static_cast<std::uint8_t>(
        (is_builtin_keyword(text, size) ? lex_stream_t::implementation_t::builtin_keyword_bit : 0) |
        (is_mirt_keyword(name) ? lex_stream_t::implementation_t::mirt_keyword_bit : 0) |
        (is_kiv_keyword(name) ? lex_stream_t::implementation_t::kiv_keyword_bit : 0));
    std::copy_backward(set, set + name_cache_t::ways - 1, set + name_cache_t::ways);
    set[0] = {word, name.c_str(), static_cast<std::uint8_t>(std::min<std::size_t>(size, 9)), bits};
    return set[0];
}

} // namespace

inline name_t lex_stream_t::implementation_t::intern_identifier(const char* text, std::size_t size,
                                                                std::uint64_t word, bool& keyword) {
    name_cache_t::entry_t* const set = set_of(text, size, word);
    const name_cache_t::entry_t* found = cached_name(set, text, size, word);
    if (!found) found = &enter_name(identifier_m, text, size, word, set);
    keyword = (found->keyword_bits & keyword_mask_m) != 0;
    return name_t(found->text, static_name);
}

lex_stream_t::implementation_t::implementation_t(std::istream& in, const line_position_t& start)
    : in_m(&in), buffer_m(in.rdbuf()), line_number_m(start.line_number),
      line_start_m(std::streamoff(start.line_start)), start_m(start) {
    in.unsetf(std::ios_base::skipws);
    at_end_m = !buffer_m || !in.good();
}

int lex_stream_t::implementation_t::peek_slow() {
    if (pending_count_m) return static_cast<unsigned char>(pending_m[pending_count_m - 1]);
    if (at_end_m) return end_of_input;
    int c;
    try {
        const auto r = buffer_m->sgetc();
        if (std::char_traits<char>::eq_int_type(r, std::char_traits<char>::eof())) {
            mark_end(std::ios_base::eofbit | std::ios_base::failbit);
            return end_of_input;
        }
        c = static_cast<unsigned char>(std::char_traits<char>::to_char_type(r));
    } catch (...) {
        read_failed();
        return end_of_input;
    }
    return c;
}

int lex_stream_t::implementation_t::take_slow() {
    const int c = peek_slow();
    if (c == end_of_input) return c;
    if (pending_count_m) {
        --pending_count_m;
    } else {
        try {
            buffer_m->sbumpc();
        } catch (...) {
            read_failed();
        }
    }
    ++stream_position_m;
    return c;
}

// Characters in the stream buffer's get area are read in place; the buffer is asked through its
// public members (which may refill, fail or throw) only when the area is used up.
inline int lex_stream_t::implementation_t::peek() {
    if (!pending_count_m && !at_end_m) {
        const char* next = get_area_t::next(*buffer_m);
        if (next != get_area_t::end(*buffer_m)) return static_cast<unsigned char>(*next);
    }
    return peek_slow();
}

inline int lex_stream_t::implementation_t::take() {
    if (!pending_count_m && !at_end_m) {
        const char* next = get_area_t::next(*buffer_m);
        if (next != get_area_t::end(*buffer_m)) {
            get_area_t::bump(*buffer_m);
            ++stream_position_m;
            return static_cast<unsigned char>(*next);
        }
    }
    return take_slow();
}

void lex_stream_t::implementation_t::put_back(int c) {
    pending_m[pending_count_m++] = static_cast<char>(c);
    --stream_position_m;
}

void lex_stream_t::implementation_t::mark_end(std::ios_base::iostate state) {
    at_end_m = true;
    try {
        in_m->setstate(state);
    } catch (const std::ios_base::failure&) {
        // The caller asked its stream to throw; for the lexer the input simply ends.
    }
}

void lex_stream_t::implementation_t::count_line_end(int c) {
    if (c == '\r' && peek() == '\n') take();
    if (line_number_m < std::numeric_limits<std::int32_t>::max()) ++line_number_m; // saturates
    line_start_m = stream_position_m;
}

void lex_stream_t::implementation_t::skip_white_space() {
    for (;;) {
        const int c = peek();
        if (is_line_end(c)) {
            take();
            count_line_end(c);
        } else if (is_blank(c)) {
            take();
        } else {
            return;
        }
    }
}

void lex_stream_t::implementation_t::fail(const char* message) const {
    line_position_t at = start_m;
    at.line_number = line_number_m;
    at.line_start = line_start_m;
    at.position = token_position_m;
    throw_parse_error(message, at);
}

// Skips white space from `from` on, counting its line ends into `lines` and `line_start`; stops at
// anything else, or at a CR that ends the area (an LF may follow in the next refill). `begin` is
// the first character of the get area, at stream_position_m.
const char* lex_stream_t::implementation_t::skip_space_in_place(const char* from, const char* begin,
                                                                const char* end, std::int32_t& lines,
                                                                std::streamoff& line_start) const {
    for (; from != end; ++from) {
        const char c = *from;
        if (!has_class(c, space_bits)) break;
        if (!has_class(c, line_end_bit)) continue;
        if (c == '\r') {
            if (from + 1 == end) break;
            if (from[1] == '\n') ++from;
        }
        if (lines < std::numeric_limits<std::int32_t>::max()) ++lines; // saturates
        line_start = stream_position_m + (from + 1 - begin);
    }
    return from;
}

// Skips blanks and LF line ends from `begin`, the first character of the get area, counting the
// line ends; stops at anything else.
[[gnu::always_inline]] inline const char*
lex_stream_t::implementation_t::skip_blanks_in_place(const char* begin, const char* end) {
    const char* p = begin;
    for (;;) {
        while (p != end && has_class(*p, blank_bit)) ++p;
        if (p == end || *p != '\n') return p;
        ++p;
        if (line_number_m < std::numeric_limits<std::int32_t>::max()) ++line_number_m; // saturates
        line_start_m = stream_position_m + (p - begin);
    }
}

// The common tokens (names, decimal numbers, operators and punctuation) read straight from the
// get area, with the white space before them, when the character after the token is there too, so
// that the token is known to end. Anything else (strings, comments, hexadecimal numbers, a token
// at the end of the area, put-back characters) is left to the character by character path, after
// the white space read here is taken. Returns whether the token was read.
[[gnu::always_inline]] inline bool lex_stream_t::implementation_t::lex_in_place(slot_t& slot) {
    if (pending_count_m || at_end_m) return false;
    const char* const begin = get_area_t::next(*buffer_m);
    const std::ptrdiff_t area = get_area_t::end(*buffer_m) - begin;
    const char* const end = begin + std::min<std::ptrdiff_t>(area, std::numeric_limits<int>::max());
    const char* p = skip_blanks_in_place(begin, end);
    // A CR (which an LF may follow) goes to the routine that counts line ends of every kind.
    if (p != end && *p == '\r') p = skip_space_in_place(p, begin, end, line_number_m, line_start_m);
    const auto consume = [&](const char* to) {
        const auto n = static_cast<int>(to - begin);
        get_area_t::bump(*buffer_m, n);
        stream_position_m += n;
    };
    // The first character and the one after it must both be in the area.
    if (end - p < 2) {
        consume(p);
        return false;
    }
    const auto c = static_cast<unsigned char>(*p);
    const char* q = p + 1;
    token_position_m = stream_position_m + (p - begin);
    if (has_class(c, identifier_start_bit)) {
        while (q != end && has_class(*q, identifier_char_bit)) ++q;
        if (q == end) {
            consume(p);
            return false;
        }
        const auto size = static_cast<std::size_t>(q - p);
        const std::uint64_t word = identifier_word(p, size, end);
        bool keyword;
        const name_t name = intern_identifier(p, size, word, keyword);
        consume(q); // taken before the keyword predicate runs, as on the other path
        if (!keyword && keyword_table_m == keyword_table_t::other) keyword = keyword_lookup_m(name);
        set_kind(slot, keyword ? token_code_t::keyword : token_code_t::identifier);
        set_value(slot, name);
        return true;
    }
    const token_code_t code = lex_tables.one_char_code[c];
    if (const token_code_t single = lex_tables.single_code[c]; single != token_code_t::none) {
        set_kind(slot, single);
        clear_value(slot);
    } else if (has_class(c, digit_bit)) {
        if (c == '0' && (*q == 'x' || *q == 'X')) {
            consume(p);
            return false;
        }
        // A run of at most 15 digits and nothing else is a whole number below 2^53: an exact
        // double, the one read_decimal gives too.
        const std::uint64_t whole = read_whole(p, q, end);
        const char* const digits_end = q;
        while (q != end && has_class(*q, number_char_bit)) ++q;
        if (q == end) {
            consume(p);
            return false;
        }
        set_kind(slot, token_code_t::number);
        set_value(slot, q == digits_end ? static_cast<double>(whole)
                                        : read_decimal(p, static_cast<std::size_t>(q - p)));
    } else if (c == '/' && (*q == '/' || *q == '*')) {
        consume(p);
        return false;
    } else if (const char second = lex_tables.second_char[c]; second && *q == second) {
        ++q;
        if (c == '<' && q == end) { // "<=" or "<=="
            consume(p);
            return false;
        }
        if (c == '<' && *q == '=') {
            ++q;
            set_kind(slot, token_code_t::is);
        } else {
            set_kind(slot, lex_tables.two_char_code[c]);
        }
        clear_value(slot);
    } else if (code != token_code_t::none) {
        set_kind(slot, code);
        clear_value(slot);
    } else if (c == '"' || c == '\'') {
        const auto* close = static_cast<const char*>(std::memchr(q, c, static_cast<std::size_t>(end - q)));
        if (!close) {
            consume(p);
            return false;
        }
        // The white space after a string is part of it: another string may continue it.
        std::int32_t lines = line_number_m;
        std::streamoff line_start = line_start_m;
        const char* after = skip_space_in_place(close + 1, begin, end, lines, line_start);
        if (after == end || *after == '"' || *after == '\'' || *after == '\r') {
            consume(p);
            return false;
        }
        const auto* nul = static_cast<const char*>(std::memchr(q, '\0', static_cast<std::size_t>(close - q)));
        set_kind(slot, token_code_t::string);
        slot.token.value.assign(
            string_t(q, static_cast<std::size_t>((nul ? nul : close) - q))); // a NUL ends it
        line_number_m = lines;
        line_start_m = line_start;
        q = after;
    } else {
        consume(p); // characters that are no token
        return false;
    }
    consume(q);
    return true;
}

void lex_stream_t::implementation_t::lex_by_characters(slot_t& slot) {
    skip_white_space();
    token_position_m = stream_position_m;
    const int c = take();
    if (c == end_of_input) {
        set_kind(slot, token_code_t::eof);
        clear_value(slot);
    } else {
        lex_token(c, slot);
    }
}

// Punctuation and operators after blanks, read from the get area into a slot that holds no value
// (the slot a token of no value left): the most common tokens, read by a small function that
// saves no registers. Everything else, and these when a line end comes before them or the slot
// holds a value, goes to get_general, the same steps as here for them. In an expression names and
// numbers alternate with operators, so a name or a number mostly comes into a slot that holds a
// value and goes to get_general at once.
const lex_stream_t::implementation_t::slot_t& lex_stream_t::implementation_t::get_next() {
    slot_t& slot = *ring_m.older;
    if (pending_count_m || at_end_m) return get_any();
    if (!slot.token.value.holds_local<empty_t>()) return get_general();
    const char* const begin = get_area_t::next(*buffer_m);
    const char* const end = get_area_t::end(*buffer_m);
    const char* p = begin;
    while (p != end && has_class(*p, blank_bit)) ++p;
    // The token's character and the one after it (for pairs, the one after those) must be in the
    // area, and the blanks before it few enough to count in an int, as in lex_in_place.
    if (end - p < 3 || p - begin > std::numeric_limits<int>::max() - 3) return get_general();
    const auto c = static_cast<unsigned char>(*p);
    token_code_t code = lex_tables.single_code[c];
    int length = 1;
    if (code == token_code_t::none) {
        const char second = lex_tables.second_char[c];
        if (second && p[1] == second) {
            // "<=" or "<=="
            code = c == '<' && p[2] == '=' ? token_code_t::is : lex_tables.two_char_code[c];
            length = code == token_code_t::is ? 3 : 2;
        } else if (lex_tables.one_char_code[c] != token_code_t::none &&
                   (c != '/' || (p[1] != '/' && p[1] != '*'))) {
            code = lex_tables.one_char_code[c]; // the first of a pair alone, or a "/" that begins no comment
        } else {
            // Names, numbers, strings, comments, line ends, no token: the blanks before them are
            // taken here, as lex_in_place would take them, so that it starts at the token.
            const auto n = static_cast<int>(p - begin);
            get_area_t::bump(*buffer_m, n);
            stream_position_m += n;
            return get_general();
        }
    }
    slot.position = stream_position_m + (p - begin);
    const auto n = static_cast<int>(p - begin) + length;
    get_area_t::bump(*buffer_m, n);
    stream_position_m += n;
    set_kind(slot, code);
    return finish_placed_token(slot);
}

// The tokens most of a script is made of, after blanks and LF line ends, read from the get area
// when the character after the token is there too: names the name cache holds (whose keyword bits
// decide, unless a predicate of its own is installed), whole numbers of at most 15 digits and the
// characters that are a token whatever follows them. Nothing on this path is a call: interning a
// new name, asking a keyword predicate and reading a fraction are left to lex_in_place. Returns
// false for anything else, having taken no more than the white space before the token, which
// lex_in_place then reads; else the slot holds the token and its position. Called with no
// put-back characters and the input not at its end.
[[gnu::always_inline]] inline bool lex_stream_t::implementation_t::lex_common_in_place(slot_t& slot) {
    if (!holds_plain_value(slot)) return false;
    const char* const begin = get_area_t::next(*buffer_m);
    const std::ptrdiff_t area = get_area_t::end(*buffer_m) - begin;
    const char* const end = begin + std::min<std::ptrdiff_t>(area, std::numeric_limits<int>::max());
    const char* const p = skip_blanks_in_place(begin, end);
    const auto consume = [&](const char* to) {
        const auto n = static_cast<int>(to - begin);
        get_area_t::bump(*buffer_m, n);
        stream_position_m += n;
    };
    const auto leave = [&] {
        consume(p);
        return false;
    };
    if (end - p < 2) return leave();
    const auto c = static_cast<unsigned char>(*p);
    const char* q = p + 1;
    if (has_class(c, identifier_start_bit)) {
        while (q != end && has_class(*q, identifier_char_bit)) ++q;
        if (q == end || keyword_table_m == keyword_table_t::other) return leave();
        const auto size = static_cast<std::size_t>(q - p);
        const std::uint64_t word = identifier_word(p, size, end);
        const name_cache_t::entry_t* const entry = cached_name(set_of(p, size, word), p, size, word);
        if (!entry) return leave();
        set_kind(slot,
                 entry->keyword_bits & keyword_mask_m ? token_code_t::keyword : token_code_t::identifier);
        set_value(slot, name_t(entry->text, static_name));
    } else if (has_class(c, digit_bit)) {
        const std::uint64_t whole = read_whole(p, q, end);
        // A full stop, a 16th digit or the x of a hexadecimal number: lex_in_place reads them.
        if (q == end || has_class(*q, number_char_bit) || (c == '0' && (*q == 'x' || *q == 'X')))
            return leave();
        set_kind(slot, token_code_t::number);
        set_value(slot, static_cast<double>(whole));
    } else if (const token_code_t single = lex_tables.single_code[c]; single != token_code_t::none) {
        set_kind(slot, single);
        clear_value(slot);
    } else {
        return leave();
    }
    slot.position = stream_position_m + (p - begin);
    consume(q);
    return true;
}

[[gnu::noinline]] const lex_stream_t::implementation_t::slot_t&
lex_stream_t::implementation_t::get_general() {
    slot_t& slot = *ring_m.older;
    if (lex_common_in_place(slot)) return finish_placed_token(slot);
    return get_any();
}

// The in-place path is part of this function.
[[gnu::noinline]] const lex_stream_t::implementation_t::slot_t& lex_stream_t::implementation_t::get_any() {
    slot_t& slot = *ring_m.older;
    if (!lex_in_place(slot)) lex_by_characters(slot);
    return finish_token(slot);
}

line_position_t lex_stream_t::implementation_t::position_of_next() {
    const slot_t& slot = peek_slot();
    line_position_t result = start_m;
    result.line_number = slot.line_number;
    result.line_start = slot.line_start;
    result.position = slot.position;
    return result;
}

void lex_stream_t::implementation_t::lex_token(int c, slot_t& slot) {
    if (lex_hex_number(c, slot) || lex_number(c, slot) || lex_identifier(c, slot) || lex_comment(c, slot) ||
        lex_string(c, slot) || lex_two_char_token(c, slot) || lex_one_char_token(c, slot))
        return;
    fail("Syntax Error");
}

bool lex_stream_t::implementation_t::lex_hex_number(int c, slot_t& slot) {
    if (c != '0') return false;
    const int x = peek();
    if (x != 'x' && x != 'X') return false;
    take();
    if (hex_digit_value(peek()) < 0) {
        put_back(x);
        return false;
    }
    std::uint64_t value = 0; // more than sixteen digits keep the low 64 bits
    for (int digit; (digit = hex_digit_value(peek())) >= 0; take()) value = value * 16 + digit;
    set_kind(slot, token_code_t::number);
    slot.token.value = any_regular_t(static_cast<double>(value));
    return true;
}

bool lex_stream_t::implementation_t::lex_number(int c, slot_t& slot) {
    if (!is_digit(c)) return false;
    text_m.assign(1, static_cast<char>(c));
    for (int n; (n = peek()), is_digit(n) || n == '.';) text_m.push_back(static_cast<char>(take()));
    set_kind(slot, token_code_t::number);
    slot.token.value.assign(read_decimal(text_m.data(), text_m.size()));
    return true;
}

bool lex_stream_t::implementation_t::lex_identifier(int c, slot_t& slot) {
    if (!is_identifier_start(c)) return false;
    identifier_m.assign(1, static_cast<char>(c));
    for (int n; is_identifier_char(n = peek());) {
        take();
        identifier_m.push_back(static_cast<char>(n));
    }
    bool keyword;
    const name_t name = intern_identifier(identifier_m.data(), identifier_m.size(),
                                          first_chars(identifier_m.data(), identifier_m.size()), keyword);
    if (!keyword && keyword_table_m == keyword_table_t::other) keyword = keyword_lookup_m(name);
    set_kind(slot, keyword ? token_code_t::keyword : token_code_t::identifier);
    slot.token.value.assign(name);
    return true;
}

void lex_stream_t::implementation_t::set_keyword_lookup(const keyword_extension_lookup_proc_t& lookup) {
    keyword_lookup_m = lookup;
    // The built-in tables are pure functions of the name: their answers are taken from the cache.
    using table_proc_t = bool (*)(name_t);
    const table_proc_t* proc = lookup.target<table_proc_t>();
    if (lookup.empty())
        keyword_table_m = keyword_table_t::none;
    else if (proc && *proc == &is_mirt_keyword)
        keyword_table_m = keyword_table_t::mirt;
    else if (proc && *proc == &is_kiv_keyword)
        keyword_table_m = keyword_table_t::kiv;
    else
        keyword_table_m = keyword_table_t::other;
    keyword_mask_m = builtin_keyword_bit | (keyword_table_m == keyword_table_t::mirt ? mirt_keyword_bit : 0) |
                     (keyword_table_m == keyword_table_t::kiv ? kiv_keyword_bit : 0);
}

bool lex_stream_t::implementation_t::lex_comment(int c, slot_t& slot) {
    if (c != '/') return false;
    const int second = peek();
    if (second != '/' && second != '*') return false;
    take();
    text_m.clear();
    if (second == '/') {
        for (int n; (n = peek()) != end_of_input;) {
            take();
            if (is_line_end(n)) {
                count_line_end(n);
                break;
            }
            text_m.push_back(static_cast<char>(n));
        }
        set_kind(slot, token_code_t::trail_comment);
    } else {
        for (;;) {
            const int n = take();
            if (n == end_of_input) fail("Unexpected EOF in comment.");
            if (n == '*' && peek() == '/') {
                take();
                break;
            }
            if (is_line_end(n)) {
                count_line_end(n);
                text_m.push_back('\n');
            } else {
                text_m.push_back(static_cast<char>(n));
            }
        }
        set_kind(slot, token_code_t::lead_comment);
    }
    slot.token.value = any_regular_t(string_t(text_m.c_str()));
    return true;
}

bool lex_stream_t::implementation_t::lex_string(int c, slot_t& slot) {
    if (c != '"' && c != '\'') return false;
    text_m.clear();
    for (int quote = c;;) {
        for (;;) {
            const int n = take();
            if (n == end_of_input) fail("Unexpected EOF in string.");
            if (n == quote) break;
            text_m.push_back(static_cast<char>(n)); // line ends stay and are not counted
        }
        skip_white_space();
        const int next = peek();
        if (next != '"' && next != '\'') break;
        quote = take();
    }
    set_kind(slot, token_code_t::string);
    slot.token.value = any_regular_t(string_t(text_m.c_str())); // a NUL ends the value
    return true;
}

bool lex_stream_t::implementation_t::lex_two_char_token(int c, slot_t& slot) {
    const char second = lex_tables.second_char[static_cast<unsigned char>(c)];
    if (!second || peek() != static_cast<unsigned char>(second)) return false;
    take();
    if (c == '<' && peek() == '=') {
        take();
        set_kind(slot, token_code_t::is);
    } else {
        set_kind(slot, lex_tables.two_char_code[static_cast<unsigned char>(c)]);
    }
    clear_value(slot);
    return true;
}

bool lex_stream_t::implementation_t::lex_one_char_token(int c, slot_t& slot) {
    const token_code_t code = lex_tables.one_char_code[static_cast<unsigned char>(c)];
    if (code == token_code_t::none) return false;
    set_kind(slot, code);
    clear_value(slot);
    return true;
}

lex_stream_t::lex_stream_t(std::istream& in, const line_position_t& start)
    : object_m(std::make_unique<implementation_t>(in, start)) {}

lex_stream_t::lex_stream_t(const lex_stream_t& other)
    : object_m(std::make_unique<implementation_t>(*other.object_m)) {}

lex_stream_t& lex_stream_t::operator=(const lex_stream_t& other) {
    if (this != &other) object_m = std::make_unique<implementation_t>(*other.object_m);
    return *this;
}

lex_stream_t::~lex_stream_t() = default;

const lex_token_t& lex_stream_t::get() {
    return object_m->get();
}

void lex_stream_t::putback() {
    object_m->putback();
}

line_position_t lex_stream_t::next_position() {
    return object_m->position_of_next();
}

void lex_stream_t::set_keyword_extension_lookup(const keyword_extension_lookup_proc_t& lookup) {
    object_m->set_keyword_lookup(lookup);
}

void throw_parse_error(const std::string& message, const line_position_t& position) {
    throw stream_error_t(message, position);
}

void throw_parse_error(const std::string& expected, const std::string& found,
                       const line_position_t& position) {
    throw stream_error_t("Expected \"" + expected + "\", Found \"" + found + "\"", position);
}

} // namespace tolvu
