#include "expression/parser.hpp"
#include "expression/lexer_impl.hpp"
#include "expression/parser_impl.hpp"
#include "values/scope_exit.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "values/dictionary.hpp"

namespace tolvu {

namespace {

namespace tn = token_names;

// Name equality with the common mismatch decided inline: token kinds are mostly the same constant
// or differ within their first two characters.
inline bool same_name(name_t a, name_t b) {
    const char* x = a.c_str();
    const char* y = b.c_str();
    if (x == y) return true;
    if (x[0] != y[0]) return false;
    if (x[0] == '\0') return true;
    return x[1] == y[1] && a == b;
}

// For each first byte below 128, bit n set when some entry starting with it has n characters.
struct text_shapes_t {
    std::array<std::uint64_t, 128> lengths{};
};

template <std::size_t N> constexpr text_shapes_t text_shapes(const std::array<name_t, N>& table) {
    text_shapes_t shapes;
    for (const name_t& entry : table) {
        const char* text = entry.c_str();
        std::size_t n = 0;
        while (text[n]) ++n;
        shapes.lengths[static_cast<unsigned char>(text[0]) & 127] |= std::uint64_t(1) << n;
    }
    return shapes;
}

// Identifiers are looked up one by one as they are lexed; most differ from every keyword in their
// first byte or their length.
template <std::size_t N>
bool find_sorted_name(const std::array<name_t, N>& table, const text_shapes_t& shapes, name_t name) {
    const char* text = name.c_str();
    const auto first = static_cast<unsigned char>(text[0]);
    if (first >= 128) return false;
    const std::uint64_t lengths = shapes.lengths[first];
    if (!lengths) return false;
    const std::size_t n = std::strlen(text);
    if (n >= 64 || !(lengths >> n & 1)) return false;
    const auto found = std::lower_bound(table.begin(), table.end(), name);
    return found != table.end() && *found == name;
}

// Makes the tokens from `mark` on one deferred operand, an array of their number. The tokens are
// relocated (see in_scratch).
void defer_from(array_t& out, std::size_t mark) {
    array_t operand;
    operand.append_relocated(out, mark);
    out.emplace_back(std::move(operand));
}

} // namespace

inline void expression_parser_t::enter_nesting() {
    if (depth_m >= max_nesting_depth) [[unlikely]]
        throw_exception("expression nested too deeply");
    ++depth_m;
}

expression_parser_t::expression_parser_t(std::istream& in, const line_position_t& start)
    : lexer_m(std::make_unique<lex_stream_t>(in, start)) {
    scratch_m.swap(spare_scratch());
    scratch_m.reserve(64);
}

// Hosts make a parser for each value and cell; the scratch array's room passes from one to the
// next on the thread instead of being allocated and grown again. Only its room is kept: it holds
// no tokens once every rule has returned.
array_t& expression_parser_t::spare_scratch() {
    thread_local array_t spare;
    return spare;
}

expression_parser_t::~expression_parser_t() {
    constexpr std::size_t kept_capacity = 4096; // a larger room goes back to the allocator
    scratch_m.clear();
    if (scratch_m.capacity() <= kept_capacity) {
        array_t& spare = spare_scratch();
        if (spare.capacity() < scratch_m.capacity()) spare.swap(scratch_m);
    }
}

void expression_parser_t::set_keyword_extension_lookup(const keyword_extension_lookup_proc_t& lookup) {
    lexer_m->set_keyword_extension_lookup(lookup);
}

line_position_t expression_parser_t::next_position() {
    return lexer_m->object_m->position_of_next();
}

void expression_parser_t::putback() {
    lexer_m->object_m->putback();
}

// Token tests -------------------------------------------------------------------------------

bool expression_parser_t::is_token(name_t kind) {
    if (same_name(lexer_m->object_m->get().kind, kind)) return true;
    putback();
    return false;
}

bool expression_parser_t::is_token(name_t kind, any_regular_t& value) {
    const lex_token_t& token = lexer_m->object_m->get();
    if (same_name(token.kind, kind)) {
        value = token.value;
        return true;
    }
    putback();
    return false;
}

bool expression_parser_t::is_identifier(name_t& name) {
    return lexer_m->object_m->take_identifier(name);
}

bool expression_parser_t::is_keyword(name_t keyword) {
    return lexer_m->object_m->take_keyword(keyword);
}

bool expression_parser_t::is_lead_comment(string_t& text) {
    const string_t* comment = lexer_m->object_m->take_comment(token_code_t::lead_comment);
    if (comment) text = *comment;
    return comment != nullptr;
}

bool expression_parser_t::is_trail_comment(string_t& text) {
    const string_t* comment = lexer_m->object_m->take_comment(token_code_t::trail_comment);
    if (comment) text = *comment;
    return comment != nullptr;
}

// Requirements ------------------------------------------------------------------------------

void expression_parser_t::require_token(name_t kind) {
    const name_t found = lexer_m->object_m->get().kind;
    if (!same_name(found, kind)) throw_exception(kind, found);
}

void expression_parser_t::require_token(name_t kind, any_regular_t& value) {
    const lex_token_t& token = lexer_m->object_m->get();
    if (!same_name(token.kind, kind)) throw_exception(kind, name_t(token.kind));
    value = token.value;
}

void expression_parser_t::require_keyword(name_t keyword) {
    const auto& slot = lexer_m->object_m->get_slot();
    const lex_token_t& token = slot.token;
    if (slot.code == token_code_t::keyword && token.value.cast<name_t>() == keyword) return;
    name_t found = token.kind;
    token.value.cast(found); // identifiers and keywords name themselves
    throw_exception(keyword, found);
}

void expression_parser_t::require_expression(array_t& out) {
    if (!is_expression(out)) throw_exception("Expression required.");
}

void expression_parser_t::throw_exception(const char* message) {
    throw_parse_error(message, next_position());
}

void expression_parser_t::throw_exception(name_t expected, name_t found) {
    throw_parse_error(expected.c_str(), found.c_str(), next_position());
}

// Expressions -------------------------------------------------------------------------------

bool expression_parser_t::parse_expression(array_t& out) {
    enter_nesting();
    const scope_exit leave([this] { --depth_m; });
    return is_or_expression(out) && finish_expression(out);
}

// The rest of an expression after its operands and their operators: an optional "? then : else".
[[gnu::always_inline]] inline bool expression_parser_t::finish_expression(array_t& out) {
    lex_stream_t::implementation_t& lexer = *lexer_m->object_m;
    if (!lexer.take_if(token_code_t::question)) return true;

    array_t then_branch;
    require_expression(then_branch);
    require_code(*this, lexer, token_code_t::colon);
    array_t else_branch;
    require_expression(else_branch);

    out.emplace_back(std::move(then_branch));
    out.emplace_back(std::move(else_branch));
    out.emplace_back(tn::ifelse_k);
    return true;
}

namespace {

// The two-operand operators by level, loosest first: ||, &&, equality, relational, additive and
// multiplicative. Each level is left-associative; the right operands of || and && are deferred.
// The level of each token code; -1 for the codes of other tokens.
struct binary_levels_t {
    std::array<signed char, static_cast<std::size_t>(token_code_t::count)> of{};
};

constexpr binary_levels_t make_binary_levels() {
    binary_levels_t t;
    for (auto& level : t.of) level = -1;
    const auto set = [&](token_code_t code, int level) {
        t.of[static_cast<std::size_t>(code)] = static_cast<signed char>(level);
    };
    set(token_code_t::or_, 0);
    set(token_code_t::and_, 1);
    set(token_code_t::equal, 2);
    set(token_code_t::not_equal, 2);
    set(token_code_t::less, 3);
    set(token_code_t::greater, 3);
    set(token_code_t::less_equal, 3);
    set(token_code_t::greater_equal, 3);
    set(token_code_t::add, 4);
    set(token_code_t::subtract, 4);
    set(token_code_t::multiply, 5);
    set(token_code_t::divide, 5);
    set(token_code_t::modulus, 5);
    return t;
}

constexpr binary_levels_t binary_levels = make_binary_levels();

// Whether the token is a number, a string, "true", "false", "empty" or an identifier: an operand
// of one token, or a function name.
inline bool is_single_operand(const lex_stream_t::implementation_t::slot_t& slot) {
    switch (slot.code) {
    case token_code_t::number:
    case token_code_t::string:
    case token_code_t::identifier:
        return true;
    case token_code_t::keyword: {
        const name_t keyword = slot.token.value.cast<name_t>();
        return keyword == tn::true_k || keyword == tn::false_k || keyword == tn::empty_k;
    }
    default:
        return false;
    }
}

// Appends the tokens of an operand is_single_operand accepts (the primary rule's for it).
inline void append_operand(const lex_stream_t::implementation_t::slot_t& slot, array_t& out) {
    switch (slot.code) {
    case token_code_t::number:
        out.emplace_back(slot.token.value.cast<double>());
        break;
    case token_code_t::string:
        out.push_back(slot.token.value);
        break;
    case token_code_t::identifier:
        if (out.empty()) out.reserve(2);
        out.emplace_back(slot.token.value.cast<name_t>());
        out.emplace_back(tn::variable_k);
        break;
    default: { // true, false or empty
        const name_t keyword = slot.token.value.cast<name_t>();
        if (keyword == tn::true_k)
            out.emplace_back(true);
        else if (keyword == tn::false_k)
            out.emplace_back(false);
        else
            out.emplace_back();
    }
    }
}

constexpr int unary_level = 6;

// What a missing right operand of a level's operator is reported as.
constexpr const char* missing_operand[] = {"and_expression required", "equality_expression required",
                                           "Primary required.",       "Primary required.",
                                           "Primary required.",       "Primary required."};

} // namespace

// Operands joined by two-operand operators, read by precedence: an operator waits until the
// operator after its right operand binds no tighter, then its tokens follow that operand (after
// making the operand deferred, for || and &&). The same tokens as one rule per level, each
// reading its right operand at the next level, with one look at the token after each operand.
// The operators waiting have levels rising from bottom to top, so at most one of each level waits.
bool expression_parser_t::is_or_expression(array_t& out) {
    if (!is_unary_expression(out)) return false;
    finish_or_expression(out);
    return true;
}

// The operators and operands after the first operand.
[[gnu::always_inline]] inline void expression_parser_t::finish_or_expression(array_t& out) {
    lex_stream_t::implementation_t& lexer = *lexer_m->object_m;
    struct waiting_t {
        token_code_t op;
        int level;
        std::size_t mark; // where its right operand starts in `out`
    };
    waiting_t waiting[unary_level];
    int count = 0;
    for (;;) {
        const auto& slot = lexer.peek_slot();
        const int op_level = binary_levels.of[static_cast<std::size_t>(slot.code)]; // -1: no operator
        for (; count && waiting[count - 1].level >= op_level; --count) {
            const waiting_t& done = waiting[count - 1];
            if (done.level < 2) defer_from(out, done.mark);
            out.emplace_back(kind_of_code[static_cast<std::size_t>(done.op)]);
        }
        if (op_level < 0) return;
        lexer.take_peeked();
        waiting[count++] = {slot.code, op_level, out.size()}; // the slot is reused by the operand
        if (!is_unary_expression(out)) throw_exception(missing_operand[op_level]);
    }
}

// Inlined into is_unary_expression, its one caller, as is_primary_expression into it: an operand
// is one call.
[[gnu::always_inline]] inline bool expression_parser_t::is_postfix_expression(array_t& out) {
    if (!is_primary_expression(out)) return false;
    lex_stream_t::implementation_t& lexer = *lexer_m->object_m;
    for (;;) {
        const token_code_t code = lexer.peek_slot().code;
        if (code != token_code_t::open_bracket && code != token_code_t::dot) return true;
        lexer.take_peeked();
        if (code == token_code_t::open_bracket) {
            require_expression(out);
            require_code(*this, lexer, token_code_t::close_bracket);
        } else {
            const auto& slot = lexer.get_slot();
            if (slot.code != token_code_t::identifier) throw_exception(tn::identifier_k, slot.token.kind);
            out.push_back(slot.token.value);
        }
        out.emplace_back(tn::index_k);
    }
}

[[gnu::always_inline]] inline bool expression_parser_t::is_primary_expression(array_t& out) {
    // One look decides which rule starts here; the rules take distinct first tokens. The token
    // is taken (take_peeked) only by the rule it starts.
    lex_stream_t::implementation_t& lexer = *lexer_m->object_m;
    const auto& slot = lexer.peek_slot();

    switch (slot.code) {
    case token_code_t::at: {
        lexer.take_peeked();
        const auto& literal = lexer.get_slot();
        if (literal.code != token_code_t::keyword && literal.code != token_code_t::identifier) {
            putback();
            throw_exception("identifier or keyword required.");
        }
        out.push_back(literal.token.value);
        return true;
    }
    case token_code_t::number: // the most common operand, appended here as append_operand would
        lexer.take_peeked();
        out.emplace_back(slot.token.value.cast<double>());
        return true;
    case token_code_t::string:
    case token_code_t::keyword:
        if (!is_single_operand(slot)) return false; // a keyword of the installed table is no operand
        lexer.take_peeked();
        append_operand(slot, out);
        return true;
    case token_code_t::open_bracket:
        lexer.take_peeked();
        if (!is_argument_list(out)) out.emplace_back(array_t());
        require_code(*this, lexer, token_code_t::close_bracket);
        return true;
    case token_code_t::open_brace:
        lexer.take_peeked();
        if (!is_named_argument_list(out)) out.emplace_back(dictionary_t());
        require_code(*this, lexer, token_code_t::close_brace);
        return true;
    case token_code_t::identifier: {
        lexer.take_peeked();
        const name_t name = slot.token.value.cast<name_t>();
        if (lexer.take_if(token_code_t::open_parenthesis)) {
            if (!is_argument_expression_list(out)) out.emplace_back(array_t());
            require_code(*this, lexer, token_code_t::close_parenthesis);
            out.emplace_back(name);
            out.emplace_back(tn::function_k);
        } else {
            out.emplace_back(name);
            out.emplace_back(tn::variable_k);
        }
        return true;
    }
    case token_code_t::open_parenthesis:
        lexer.take_peeked();
        require_expression(out);
        require_code(*this, lexer, token_code_t::close_parenthesis);
        return true;
    default:
        return false;
    }
}

bool expression_parser_t::is_unary_expression(array_t& out) {
    if (is_postfix_expression(out)) return true;

    lex_stream_t::implementation_t& lexer = *lexer_m->object_m;
    name_t emitted;
    switch (lexer.peek_slot().code) {
    case token_code_t::subtract:
        emitted = tn::unary_negate_k;
        break;
    case token_code_t::not_:
        emitted = tn::not_k;
        break;
    case token_code_t::add:
        break;
    default:
        return false;
    }
    lexer.take_peeked();
    {
        enter_nesting();
        const scope_exit leave([this] { --depth_m; }); // prefix operators nest without brackets
        if (!is_unary_expression(out)) throw_exception("Unary expression required.");
    }
    if (!emitted.empty()) out.emplace_back(emitted);
    return true;
}

bool expression_parser_t::parse_argument_list(array_t& out) {
    if (!is_expression(out)) return false;
    double count = 1;
    while (lexer_m->object_m->take_if(token_code_t::comma)) {
        require_expression(out);
        ++count;
    }
    out.emplace_back(count);
    out.emplace_back(tn::array_k);
    return true;
}

bool expression_parser_t::parse_named_argument_list(array_t& out) {
    if (!is_named_argument(out)) return false;
    double count = 1;
    while (lexer_m->object_m->take_if(token_code_t::comma)) {
        if (!is_named_argument(out)) throw_exception("Named argument required.");
        ++count;
    }
    out.emplace_back(count);
    out.emplace_back(tn::dictionary_k);
    return true;
}

bool expression_parser_t::is_named_argument(array_t& out) {
    lex_stream_t::implementation_t& lexer = *lexer_m->object_m;
    name_t name;
    if (!lexer.take_identifier(name)) return false;
    if (!lexer.take_if(token_code_t::colon)) {
        putback(); // the identifier too: the caller falls back to an argument list
        return false;
    }
    out.emplace_back(name);
    require_expression(out);
    return true;
}

bool expression_parser_t::parse_argument_expression_list(array_t& out) {
    return is_named_argument_list(out) || is_argument_list(out);
}

// The tokens of a rule gather at the end of the scratch array, whose room outlives the rule, and
// move to their array at once: a deferred operand or a cell's expression gets one block of its size.
template <typename Rule>
[[gnu::always_inline]] inline bool expression_parser_t::in_scratch(array_t& out, Rule rule) {
    if (&out == &scratch_m) return rule(out);
    const std::size_t mark = scratch_m.size();
    const scope_exit drop([this, mark] { scratch_m.resize(mark); });
    if (!rule(scratch_m)) return false;
    // The scratch array holds only what the rules make: empty, bools, numbers, names, strings,
    // arrays and dictionaries, each a scalar or one pointer to a block that does not point back,
    // so their bytes may move to another place as they are.
    out.append_relocated(scratch_m, mark);
    return true;
}

// Most expressions of a script begin with an operand of one token (a number, a string, "true",
// "false", "empty" or a variable), and many are only that. Such an operand is read here, with one
// look at the token after it: when that token continues no expression (";", ",", ")" ...) the
// operand's tokens go to `out` directly; when it is a two-operand operator the rules go on from it
// with the operand read. Otherwise (a call, an index, a member, a conditional) both tokens are put
// back and the rules read them from the lexer's ring again. Either way the tokens, the values
// appended and the errors are those of the rules: both tokens are lexed by every path, and the
// nesting is checked first, as the rules would.
bool expression_parser_t::is_expression(array_t& out) {
    const auto rules = [this](array_t& tokens) { return parse_expression(tokens); };
    if (&out == &scratch_m || depth_m >= max_nesting_depth) return in_scratch(out, rules);
    lex_stream_t::implementation_t& lexer = *lexer_m->object_m;
    const auto& operand = lexer.peek_slot();
    if (!is_single_operand(operand)) return in_scratch(out, rules);
    lexer.take_peeked();
    // The operand's slot stays valid: the token after it is lexed into the ring's other slot.
    const token_code_t after = lexer.peek_slot().code;
    if (binary_levels.of[static_cast<std::size_t>(after)] >= 0) {
        return in_scratch(out, [this, &operand](array_t& tokens) {
            enter_nesting();
            const scope_exit leave([this] { --depth_m; });
            append_operand(operand, tokens);
            finish_or_expression(tokens);
            return finish_expression(tokens);
        });
    }
    if (after == token_code_t::question || after == token_code_t::open_bracket ||
        after == token_code_t::dot ||
        (operand.code == token_code_t::identifier && after == token_code_t::open_parenthesis)) {
        lexer.putback(); // the operand is the next token again
        return in_scratch(out, rules);
    }
    if (operand.code == token_code_t::number) // the most common lone operand, in line
        out.emplace_back(operand.token.value.cast<double>());
    else
        append_operand(operand, out);
    return true;
}

bool expression_parser_t::is_argument_list(array_t& out) {
    return in_scratch(out, [this](array_t& tokens) { return parse_argument_list(tokens); });
}

bool expression_parser_t::is_named_argument_list(array_t& out) {
    return in_scratch(out, [this](array_t& tokens) { return parse_named_argument_list(tokens); });
}

bool expression_parser_t::is_argument_expression_list(array_t& out) {
    return in_scratch(out, [this](array_t& tokens) { return parse_argument_expression_list(tokens); });
}

// Keyword tables ----------------------------------------------------------------------------

// Literal texts, so the tables are complete before any dynamic initializer runs. Lexed
// identifiers are interned names and compare by text either way.
const std::array<name_t, 8> kiv_keyword_table = {
    name_t("constant", static_name), name_t("interface", static_name), name_t("layout", static_name),
    name_t("logic", static_name),    name_t("relate", static_name),    name_t("unlink", static_name),
    name_t("view", static_name),     name_t("when", static_name)};

const std::array<name_t, 11> mirt_keyword_table = {
    name_t("constant", static_name),  name_t("external", static_name),  name_t("input", static_name),
    name_t("interface", static_name), name_t("invariant", static_name), name_t("logic", static_name),
    name_t("output", static_name),    name_t("relate", static_name),    name_t("sheet", static_name),
    name_t("unlink", static_name),    name_t("when", static_name)};

bool is_kiv_keyword(name_t name) {
    static const text_shapes_t shapes = text_shapes(kiv_keyword_table);
    return find_sorted_name(kiv_keyword_table, shapes, name);
}

bool is_mirt_keyword(name_t name) {
    static const text_shapes_t shapes = text_shapes(mirt_keyword_table);
    return find_sorted_name(mirt_keyword_table, shapes, name);
}

} // namespace tolvu
