#include "expression/parser.hpp"
#include "expression/lexer_impl.hpp"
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

// Takes the next token when it is of `kind` (is_token without the call, for the rules below).
inline bool take_if(lex_stream_t::implementation_t& lexer, name_t kind) {
    if (same_name(lexer.get().kind, kind)) return true;
    lexer.putback();
    return false;
}

// Makes the tokens from `mark` on one deferred operand, an array of their number.
void defer_from(array_t& out, std::size_t mark) {
    array_t operand;
    operand.append(std::make_move_iterator(out.begin() + mark), std::make_move_iterator(out.end()));
    out.resize(mark);
    out.push_back(any_regular_t(std::move(operand)));
}

} // namespace

void expression_parser_t::enter_nesting() {
    if (depth_m >= max_nesting_depth) throw_exception("expression nested too deeply");
    ++depth_m;
}

expression_parser_t::expression_parser_t(std::istream& in, const line_position_t& start)
    : lexer_m(std::make_unique<lex_stream_t>(in, start)) {
    scratch_m.reserve(64);
}

expression_parser_t::~expression_parser_t() = default;

void expression_parser_t::set_keyword_extension_lookup(const keyword_extension_lookup_proc_t& lookup) {
    lexer_m->set_keyword_extension_lookup(lookup);
}

line_position_t expression_parser_t::next_position() {
    return lexer_m->next_position();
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
    const lex_token_t& token = lexer_m->object_m->get();
    if (same_name(token.kind, tn::identifier_k)) {
        name = token.value.cast<name_t>();
        return true;
    }
    putback();
    return false;
}

bool expression_parser_t::is_keyword(name_t keyword) {
    const lex_token_t& token = lexer_m->object_m->get();
    if (same_name(token.kind, tn::keyword_k) && token.value.cast<name_t>() == keyword) return true;
    putback();
    return false;
}

bool expression_parser_t::is_lead_comment(string_t& text) {
    const lex_token_t& token = lexer_m->object_m->get();
    if (same_name(token.kind, tn::lead_comment_k)) {
        text = token.value.cast<string_t>();
        return true;
    }
    putback();
    return false;
}

bool expression_parser_t::is_trail_comment(string_t& text) {
    const lex_token_t& token = lexer_m->object_m->get();
    if (same_name(token.kind, tn::trail_comment_k)) {
        text = token.value.cast<string_t>();
        return true;
    }
    putback();
    return false;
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
    const lex_token_t& token = lexer_m->object_m->get();
    if (same_name(token.kind, tn::keyword_k) && token.value.cast<name_t>() == keyword) return;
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
    if (!is_or_expression(out)) return false;
    if (!take_if(*lexer_m->object_m, tn::question_k)) return true;

    array_t then_branch;
    require_expression(then_branch);
    require_token(tn::colon_k);
    array_t else_branch;
    require_expression(else_branch);

    out.push_back(any_regular_t(std::move(then_branch)));
    out.push_back(any_regular_t(std::move(else_branch)));
    out.push_back(any_regular_t(tn::ifelse_k));
    return true;
}

namespace {

// The two-operand operators by level, loosest first: ||, &&, equality, relational, additive and
// multiplicative. Each level is left-associative; the right operands of || and && are deferred.
struct binary_operator_t {
    const name_t* kind;
    int level;
};

constexpr binary_operator_t binary_operators[] = {
    {&tn::or_k, 0},     {&tn::and_k, 1},      {&tn::equal_k, 2},      {&tn::not_equal_k, 2},
    {&tn::less_k, 3},   {&tn::greater_k, 3},  {&tn::less_equal_k, 3}, {&tn::greater_equal_k, 3},
    {&tn::add_k, 4},    {&tn::subtract_k, 4}, {&tn::multiply_k, 5},   {&tn::divide_k, 5},
    {&tn::modulus_k, 5}};

constexpr int unary_level = 6;

// What a missing right operand of a level's operator is reported as.
constexpr const char* missing_operand[] = {"and_expression required", "equality_expression required",
                                           "Primary required.",       "Primary required.",
                                           "Primary required.",       "Primary required."};

// The operator a token kind stands for, or null.
const binary_operator_t* find_binary_operator(name_t kind) {
    if (kind.c_str()[0] != '.') return nullptr; // operator kinds are the names that start with "."
    for (const binary_operator_t& op : binary_operators)
        if (same_name(kind, *op.kind)) return &op;
    return nullptr;
}

} // namespace

bool expression_parser_t::is_or_expression(array_t& out) {
    return is_binary_expression(out, 0);
}

// An operand followed by operators of `level` or tighter, each with its right operand: the same
// tokens as one rule per level, with one look at the token after each operand.
bool expression_parser_t::is_binary_expression(array_t& out, int level) {
    if (!is_unary_expression(out)) return false;
    lex_stream_t::implementation_t& lexer = *lexer_m->object_m;
    for (;;) {
        const binary_operator_t* op = find_binary_operator(lexer.get().kind);
        if (!op || op->level < level) {
            lexer.putback();
            return true;
        }
        const std::size_t mark = out.size();
        const bool operand = op->level + 1 == unary_level ? is_unary_expression(out)
                                                          : is_binary_expression(out, op->level + 1);
        if (!operand) throw_exception(missing_operand[op->level]);
        if (op->level < 2) defer_from(out, mark);
        out.push_back(any_regular_t(*op->kind));
    }
}

bool expression_parser_t::is_unary_expression(array_t& out) {
    if (is_postfix_expression(out)) return true;

    const name_t kind = lexer_m->object_m->get().kind;
    name_t emitted;
    if (same_name(kind, tn::subtract_k)) {
        emitted = tn::unary_negate_k;
    } else if (same_name(kind, tn::not_k)) {
        emitted = tn::not_k;
    } else if (!same_name(kind, tn::add_k)) {
        putback();
        return false;
    }
    {
        enter_nesting();
        const scope_exit leave([this] { --depth_m; }); // prefix operators nest without brackets
        if (!is_unary_expression(out)) throw_exception("Unary expression required.");
    }
    if (!emitted.empty()) out.push_back(any_regular_t(emitted));
    return true;
}

bool expression_parser_t::is_postfix_expression(array_t& out) {
    if (!is_primary_expression(out)) return false;
    for (;;) {
        if (take_if(*lexer_m->object_m, tn::open_bracket_k)) {
            require_expression(out);
            require_token(tn::close_bracket_k);
        } else if (take_if(*lexer_m->object_m, tn::dot_k)) {
            any_regular_t name;
            require_token(tn::identifier_k, name);
            out.push_back(std::move(name));
        } else {
            return true;
        }
        out.push_back(any_regular_t(tn::index_k));
    }
}

bool expression_parser_t::is_primary_expression(array_t& out) {
    // One read decides which rule starts here; the rules take distinct first tokens.
    const lex_token_t& token = lexer_m->object_m->get();
    const name_t kind = token.kind;

    if (same_name(kind, tn::at_k)) {
        const lex_token_t& literal = lexer_m->object_m->get();
        if (!same_name(literal.kind, tn::keyword_k) && !same_name(literal.kind, tn::identifier_k)) {
            putback();
            throw_exception("identifier or keyword required.");
        }
        out.push_back(literal.value);
        return true;
    }
    if (same_name(kind, tn::number_k) || same_name(kind, tn::string_k)) {
        out.push_back(token.value);
        return true;
    }
    if (same_name(kind, tn::keyword_k)) {
        const name_t keyword = token.value.cast<name_t>();
        if (keyword == tn::true_k) {
            out.push_back(any_regular_t(true));
        } else if (keyword == tn::false_k) {
            out.push_back(any_regular_t(false));
        } else if (keyword == tn::empty_k) {
            out.push_back(any_regular_t());
        } else {
            putback(); // a keyword of the installed table is no operand
            return false;
        }
        return true;
    }
    if (same_name(kind, tn::open_bracket_k)) {
        if (!is_argument_list(out)) out.push_back(any_regular_t(array_t()));
        require_token(tn::close_bracket_k);
        return true;
    }
    if (same_name(kind, tn::open_brace_k)) {
        if (!is_named_argument_list(out)) out.push_back(any_regular_t(dictionary_t()));
        require_token(tn::close_brace_k);
        return true;
    }
    if (same_name(kind, tn::identifier_k)) {
        const name_t name = token.value.cast<name_t>();
        if (take_if(*lexer_m->object_m, tn::open_parenthesis_k)) {
            if (!is_argument_expression_list(out)) out.push_back(any_regular_t(array_t()));
            require_token(tn::close_parenthesis_k);
            out.push_back(any_regular_t(name));
            out.push_back(any_regular_t(tn::function_k));
        } else {
            out.push_back(any_regular_t(name));
            out.push_back(any_regular_t(tn::variable_k));
        }
        return true;
    }
    if (same_name(kind, tn::open_parenthesis_k)) {
        require_expression(out);
        require_token(tn::close_parenthesis_k);
        return true;
    }
    putback();
    return false;
}

bool expression_parser_t::parse_argument_list(array_t& out) {
    if (!is_expression(out)) return false;
    double count = 1;
    while (take_if(*lexer_m->object_m, tn::comma_k)) {
        require_expression(out);
        ++count;
    }
    out.push_back(any_regular_t(count));
    out.push_back(any_regular_t(tn::array_k));
    return true;
}

bool expression_parser_t::parse_named_argument_list(array_t& out) {
    if (!is_named_argument(out)) return false;
    double count = 1;
    while (take_if(*lexer_m->object_m, tn::comma_k)) {
        if (!is_named_argument(out)) throw_exception("Named argument required.");
        ++count;
    }
    out.push_back(any_regular_t(count));
    out.push_back(any_regular_t(tn::dictionary_k));
    return true;
}

bool expression_parser_t::is_named_argument(array_t& out) {
    name_t name;
    if (!is_identifier(name)) return false;
    if (!take_if(*lexer_m->object_m, tn::colon_k)) {
        putback(); // the identifier too: the caller falls back to an argument list
        return false;
    }
    out.push_back(any_regular_t(name));
    require_expression(out);
    return true;
}

bool expression_parser_t::parse_argument_expression_list(array_t& out) {
    return is_named_argument_list(out) || is_argument_list(out);
}

bool expression_parser_t::is_expression(array_t& out) {
    return in_scratch(out, &expression_parser_t::parse_expression);
}

bool expression_parser_t::is_argument_list(array_t& out) {
    return in_scratch(out, &expression_parser_t::parse_argument_list);
}

bool expression_parser_t::is_named_argument_list(array_t& out) {
    return in_scratch(out, &expression_parser_t::parse_named_argument_list);
}

bool expression_parser_t::is_argument_expression_list(array_t& out) {
    return in_scratch(out, &expression_parser_t::parse_argument_expression_list);
}

// The tokens of a rule gather at the end of the scratch array, whose room outlives the rule, and
// move to their array at once: a deferred operand or a cell's expression gets one block of its size.
bool expression_parser_t::in_scratch(array_t& out, bool (expression_parser_t::*rule)(array_t&)) {
    if (&out == &scratch_m) return (this->*rule)(out);
    const std::size_t mark = scratch_m.size();
    const scope_exit drop([this, mark] { scratch_m.resize(mark); });
    if (!(this->*rule)(scratch_m)) return false;
    out.append(std::make_move_iterator(scratch_m.begin() + mark), std::make_move_iterator(scratch_m.end()));
    return true;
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
