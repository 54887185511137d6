/*
 * Feeds short texts to expression_parser_t and compares what comes out: the postfix token array,
 * written as text by tokens_text, or the message, line and position of the stream_error_t that is
 * thrown. The helper parse() reads one expression per text and drives the tables of accepted and
 * rejected input, the depth limit and the comparison of the two keyword tables. The parser_toolkit
 * fixture instead keeps one parser open over several calls, because its tests depend on which
 * tokens earlier calls have consumed. The keyword tables are also checked directly, for membership
 * and order.
 */
#include "expression/parser.hpp"

#include <algorithm>
#include <cstddef>
#include <ios>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "expression/token_text.hpp"

namespace {

using tolvu::array_t;
using tolvu::expression_parser_t;
using tolvu::line_position_t;
using tolvu::name_t;
using tolvu::stream_error_t;
using tolvu::string_t;
using tolvu::test::tokens_text;
namespace tn = tolvu::token_names;

// Selects the extra keywords of a parse. With none, no lookup is installed and words such as
// "input" or "view" remain plain identifiers.
enum class table { none, mirt, kiv };

// Callers run this right after constructing the parser, before a token is read, so that the whole
// text is judged by one table.
void install(expression_parser_t& parser, table keywords) {
    if (keywords == table::mirt) parser.set_keyword_extension_lookup(&tolvu::is_mirt_keyword);
    if (keywords == table::kiv) parser.set_keyword_extension_lookup(&tolvu::is_kiv_keyword);
}

// The tokens of the one expression that makes up the whole text; "(rest)" marks text left over.
std::string parse(const std::string& text, table keywords = table::none) {
    std::istringstream in(text);
    expression_parser_t parser(in, line_position_t("test", 0));
    install(parser, keywords);
    array_t out;
    // Throws stream_error_t when no expression can be read, so callers of parse() have to be ready
    // to catch it.
    parser.require_expression(out);
    std::string result = tokens_text(out);
    if (!parser.is_token(tn::eof_k)) result += " (rest)";
    return result;
}

struct emission_case {
    std::string text;
    std::string tokens;
};

TEST(expression_parser, expression_to_postfix) {
    // Operands come before their operator: "1 + 2 * 3" becomes 1 2 3 .multiply .add, which works
    // out as 1 + 6, while the parentheses in "(1 + 2) * 3" put .add first and give 9. Operands
    // that may not be needed, such as the right side of && or the branches of a conditional, are
    // nested arrays shown in square brackets. A call pushes its arguments as one array or
    // dictionary, preceded by the element count, then the function's name. Unary plus leaves no
    // token.
    const emission_case cases[] = {
        // Values.
        {"3", "3"},
        {"0x10", "16"},
        {"'a' \"b\"", "\"ab\""},
        {"true", "true"},
        {"false", "false"},
        {"empty", "empty"},
        {"@width", "@width"},
        {"@empty", "@empty"},
        {"@true", "@true"},
        // Precedence and associativity.
        {"1 + 2 * 3", "1 2 3 .multiply .add"},
        {"(1 + 2) * 3", "1 2 .add 3 .multiply"},
        {"7 - 2 - 1", "7 2 .subtract 1 .subtract"},
        {"8 / 4 / 2", "8 4 .divide 2 .divide"},
        {"7 % 3 * 2", "7 3 .modulus 2 .multiply"},
        {"1 + 2 < 3 * 4", "1 2 .add 3 4 .multiply .less"},
        {"a < b == c", "@a .variable @b .variable .less @c .variable .equal"},
        {"a != b >= c", "@a .variable @b .variable @c .variable .greater_equal .not_equal"},
        {"a > b <= c", "@a .variable @b .variable .greater @c .variable .less_equal"},
        // Prefix operators.
        {"- 3", "3 .unary_negate"},
        {"+ 3", "3"},
        {"! a", "@a .variable .not"},
        {"- - 4", "4 .unary_negate .unary_negate"},
        {"!-+x", "@x .variable .unary_negate .not"},
        {"- a[0]", "@a .variable 0 .index .unary_negate"},
        {"-2 * 3", "2 .unary_negate 3 .multiply"},
        // Deferred operands.
        {"a && b || c", "@a .variable [ @b .variable ] .and [ @c .variable ] .or"},
        {"a || b && c", "@a .variable [ @b .variable [ @c .variable ] .and ] .or"},
        {"a && b && c", "@a .variable [ @b .variable ] .and [ @c .variable ] .and"},
        {"a == 1 && !b", "@a .variable 1 .equal [ @b .variable .not ] .and"},
        {"c ? 1 : 2", "@c .variable [ 1 ] [ 2 ] .ifelse"},
        {"a ? b : c ? d : e",
         "@a .variable [ @b .variable ] [ @c .variable [ @d .variable ] [ @e .variable ] .ifelse ] .ifelse"},
        {"a ? b ? 1 : 2 : 3", "@a .variable [ @b .variable [ 1 ] [ 2 ] .ifelse ] [ 3 ] .ifelse"},
        {"a || b ? 1 + 1 : 2", "@a .variable [ @b .variable ] .or [ 1 1 .add ] [ 2 ] .ifelse"},
        // Calls, arrays and dictionaries.
        {"f(a, b)", "@a .variable @b .variable 2 .array @f .function"},
        {"f(x: 1)", "@x 1 1 .dictionary @f .function"},
        {"f(x: 1, y: a)", "@x 1 @y @a .variable 2 .dictionary @f .function"},
        {"f()", "[ ] @f .function"},
        {"f(x)", "@x .variable 1 .array @f .function"},
        {"f(x + 1, 2)", "@x .variable 1 .add 2 2 .array @f .function"},
        {"f(g(1))", "1 1 .array @g .function 1 .array @f .function"},
        {"[1, 2]", "1 2 2 .array"},
        {"[]", "[ ]"},
        {"[[]]", "[ ] 1 .array"},
        {"{}", "{ }"},
        {"{k: 1}", "@k 1 1 .dictionary"},
        {"{a: [1], b: {}}", "@a 1 1 .array @b { } 2 .dictionary"},
        {"{a: x ? 1 : 2}", "@a @x .variable [ 1 ] [ 2 ] .ifelse 1 .dictionary"},
        // Indexing.
        {"p.q[0]", "@p .variable @q .index 0 .index"},
        {"a[1][2]", "@a .variable 1 .index 2 .index"},
        {"a.b.c", "@a .variable @b .index @c .index"},
        {"[1, 2][0]", "1 2 2 .array 0 .index"},
        {"f(1).x", "1 1 .array @f .function @x .index"},
        {"{k: 1}.k", "@k 1 1 .dictionary @k .index"},
        {"(a)[i + 1]", "@a .variable @i .variable 1 .add .index"},
        // One expression is read; what follows is the caller's.
        {"a b", "@a .variable (rest)"},
        {"f (1) (2)", "1 1 .array @f .function (rest)"},
        {"1 ; 2", "1 (rest)"},
        {"x // note", "@x .variable (rest)"},
    };
    for (const emission_case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            EXPECT_EQ(parse(c.text), c.tokens);
        } catch (const stream_error_t& e) {
            // An unexpected error is recorded against its row and the loop goes on, so one failing
            // row does not hide the others.
            ADD_FAILURE() << e.what();
        }
    }
}

struct error_case {
    std::string text;
    std::string message;
    int line_number;
    int position; // 1 for the first character of the text
    // Defaults to no table, so just the rows that depend on extra keywords have to name one.
    table keywords = table::none;
};

TEST(expression_parser, parse_errors_with_messages_and_positions) {
    // The two styles of message point to different places. A "required" error gives the start of
    // the token that stopped the parser: "1 + * 2" reports 5, where the star stands. An "Expected,
    // Found" error comes after the found token was consumed and gives the start of the next one:
    // "a ? 1 ; 2" reports 9, the final 2, although the semicolon is at 7. Positions run through
    // the whole text and do not restart on a new line, so the star in "1 +\n  * 2" is at 7.
    const error_case cases[] = {
        {"", "Expression required.", 1, 1},
        {")", "Expression required.", 1, 1},
        {"1 +", "Primary required.", 1, 4},
        {"1 + * 2", "Primary required.", 1, 5},
        {"1 <", "Primary required.", 1, 4},
        {"1 ==", "Primary required.", 1, 5},
        {"1 * ;", "Primary required.", 1, 5},
        {"-", "Unary expression required.", 1, 2},
        {"! )", "Unary expression required.", 1, 3},
        {"a ||", "and_expression required", 1, 5},
        {"a && ]", "equality_expression required", 1, 6},
        {"a ? : 2", "Expression required.", 1, 5},
        {"a ? 1", "Expected \"colon\", Found \"eof\"", 1, 6},
        {"a ? 1 ; 2", "Expected \"colon\", Found \"semicolon\"", 1, 9},
        {"a ? 1 : ", "Expression required.", 1, 9},
        {"(1", "Expected \"close_parenthesis\", Found \"eof\"", 1, 3},
        {"(1 2)", "Expected \"close_parenthesis\", Found \"number\"", 1, 5},
        {"()", "Expression required.", 1, 2},
        {"a[", "Expression required.", 1, 3},
        {"a[1", "Expected \"close_bracket\", Found \"eof\"", 1, 4},
        {"a.", "Expected \"identifier\", Found \"eof\"", 1, 3},
        {"a.1 x", "Expected \"identifier\", Found \"number\"", 1, 5},
        {"a.true", "Expected \"identifier\", Found \"keyword\"", 1, 7},
        {"@", "identifier or keyword required.", 1, 2},
        {"@ 1", "identifier or keyword required.", 1, 3},
        {"[1,]", "Expression required.", 1, 4},
        {"[1", "Expected \"close_bracket\", Found \"eof\"", 1, 3},
        {"{1}", "Expected \"close_brace\", Found \"number\"", 1, 3},
        {"{a 1}", "Expected \"close_brace\", Found \"identifier\"", 1, 4},
        {"{a: }", "Expression required.", 1, 5},
        {"{a: 1,}", "Named argument required.", 1, 7},
        {"f(1, x: 2)", "Expected \"close_parenthesis\", Found \"colon\"", 1, 9},
        {"f(x: 1, 2)", "Named argument required.", 1, 9},
        {"f(x:)", "Expression required.", 1, 5},
        {"f(", "Expected \"close_parenthesis\", Found \"eof\"", 1, 3},
        {"1 + /* c */ 2", "Primary required.", 1, 5}, // comments end expressions
        {"1 +\n  * 2", "Primary required.", 2, 7},
        {"a\r\n?\r\n:", "Expression required.", 3, 7},
        // The lexer's errors pass through.
        {"a # b", "Syntax Error", 1, 3},
        {"'abc", "Unexpected EOF in string.", 1, 1},
        {"1 + /* ", "Unexpected EOF in comment.", 1, 5},
        // Keywords of the installed table are no operands.
        {"input", "Expression required.", 1, 1, table::mirt},
        {"1 + sheet", "Primary required.", 1, 5, table::mirt},
        {"f(input: 1)", "Expected \"close_parenthesis\", Found \"keyword\"", 1, 8, table::mirt},
        {"a.input", "Expected \"identifier\", Found \"keyword\"", 1, 8, table::mirt},
        {"view", "Expression required.", 1, 1, table::kiv},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const std::string tokens = parse(c.text, c.keywords);
            // Reached only when nothing was thrown; the tokens show what the parser made of the
            // text.
            ADD_FAILURE() << "parsed as " << tokens;
        } catch (const stream_error_t& e) {
            EXPECT_EQ(e.what(), c.message);
            // Guards the index below. Being an ASSERT, it leaves the whole test on failure, not
            // just this row.
            ASSERT_EQ(e.line_position_set().size(), 1u);
            const line_position_t& at = e.line_position_set()[0];
            EXPECT_EQ(at.line_number, c.line_number);
            EXPECT_EQ(std::streamoff(at.position), c.position);
            EXPECT_STREQ(at.stream_name_text(), "test");
        }
    }
}

TEST(expression_parser, located_report_of_a_parse_error) {
    struct report_case {
        std::string script; // "name <== expression"
        std::string report;
    };
    // Stream positions count from 1 while line 1 starts at 0 (the start position's line start), so
    // on the first line the column comes out one higher than on later lines.
    const report_case cases[] = {
        {"sum <== a +\n\t  * b;\n", "Primary required.\nFile: sum.mirt\nLine 00002: * b;\nchar 00000: ^^^\n"},
        {"sum <== a + ;\n",
         "Primary required.\nFile: sum.mirt\nLine 00001: sum <== a + ;\nchar 00013: sum <== a + ;^^^\n"},
        {"sum <== f(1,\n  2, x: 3);", "Expected \"close_parenthesis\", Found \"colon\"\nFile: sum.mirt\nLine "
                                      "00002: 2, x: 3);\nchar 00006: 2, x: ^^^\n"},
    };
    for (const report_case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string script = c.script;
        auto lines = std::make_shared<tolvu::getline_proc_t>([script](name_t, std::streampos start) {
            const std::size_t from = std::streamoff(start) == 0 ? 0 : std::size_t(std::streamoff(start) - 1);
            // On a last line without a newline, find returns npos; the length is then far too
            // large and substr cuts it at the end of the script.
            return script.substr(from, script.find('\n', from) - from);
        });
        std::istringstream in(script);
        expression_parser_t parser(in, tolvu::make_line_position(name_t("sum.mirt"), lines, 1, 0, -1));
        name_t cell;
        // The cell name and the "<==" are read first, so the expression starts in the middle of
        // the line, as it does in a script.
        ASSERT_TRUE(parser.is_identifier(cell));
        parser.require_token(tn::is_k);
        array_t out;
        try {
            parser.require_expression(out);
            ADD_FAILURE() << "parsed";
        } catch (const stream_error_t& e) {
            EXPECT_EQ(tolvu::stream_error_report(e), c.report);
        }
    }
}

TEST(expression_parser, nesting_depth_is_limited) {
    const std::size_t limit = expression_parser_t::max_nesting_depth;
    // The outermost expression takes up one level itself, so one parenthesis fewer than the limit
    // is the deepest nesting that still parses.
    const std::string ok_parens = std::string(limit - 1, '(') + "1" + std::string(limit - 1, ')');
    EXPECT_EQ(parse(ok_parens), "1");
    const std::string ok_minus = std::string(limit - 1, '-') + "1";
    EXPECT_NO_THROW(parse(ok_minus));

    struct deep_case {
        std::string text;
        int position;
    };
    // Each text nests past the limit, and the error has to name the first token that lies too
    // deep. With one character per level that is limit + 1. The repeated texts are never closed,
    // so the depth error must also come before the parser reaches the end of input and complains
    // about that.
    const deep_case cases[] = {
        {std::string(limit, '(') + "1" + std::string(limit, ')'), int(limit) + 1},
        {std::string(limit, '-') + "1", int(limit) + 1},
        {std::string(100000, '['), int(limit) + 1},
        {std::string(100000, '!'), int(limit) + 1},
        {[] {
             std::string s;
             // Two characters per level: the first token after the limit-th "f(" is at 2 * limit +
             // 1.
             for (int i = 0; i < 20000; ++i) s += "f(";
             return s;
         }(),
         2 * int(limit) + 1},
        {[] {
             std::string s;
             // Each repetition nests in the else-branch of the one before. The n-th one starts at
             // 4n - 3 and its "1" stands at 4n - 1, which gives 4 * limit - 1 for the deepest.
             for (int i = 0; i < 20000; ++i) s += "a?1:";
             return s;
         }(),
         4 * int(limit) - 1}, // in the then-branch of the deepest conditional
        {[] {
             std::string s;
             // Three characters per level, so the value after the limit-th "{a:" would start at 3
             // * limit + 1.
             for (int i = 0; i < 20000; ++i) s += "{a:";
             return s;
         }(),
         3 * int(limit) + 1},
    };
    for (const deep_case& c : cases) {
        // The start of the text is enough to tell the cases apart; some are 100000 characters
        // long.
        SCOPED_TRACE(c.text.substr(0, 12));
        try {
            parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const stream_error_t& e) {
            EXPECT_STREQ(e.what(), "expression nested too deeply");
            EXPECT_EQ(std::streamoff(e.line_position_set()[0].position), c.position);
        }
    }

    // Long flat expressions are no nesting.
    std::string sum = "1";
    // Operators of one level and elements of one list return to the same depth before the next is
    // read, so 20000 of them must not count towards the limit.
    for (int i = 0; i < 20000; ++i) sum += " + 1";
    std::string conjunction = "a";
    for (int i = 0; i < 20000; ++i) conjunction += " && a";
    std::string list = "[0";
    for (int i = 0; i < 20000; ++i) list += ", 0";
    list += "]";
    // Pointers keep the long strings from being copied into the initializer list.
    for (const std::string* flat : {&sum, &conjunction, &list}) EXPECT_NO_THROW(parse(*flat));
}

struct keyword_case {
    const char* word;
    bool mirt;
    bool kiv;
};

TEST(keyword_tables, membership) {
    // Beside the real keywords stand near misses: other case, a missing or changed last letter, a
    // longer word, the empty name and a byte outside ASCII. "empty", "true" and "false" are in
    // neither table although the expression grammar gives them a meaning of its own.
    const keyword_case cases[] = {
        {"constant", true, true},  {"external", true, false},  {"input", true, false},
        {"interface", true, true}, {"invariant", true, false}, {"layout", false, true},
        {"logic", true, true},     {"output", true, false},    {"relate", true, true},
        {"sheet", true, false},    {"unlink", true, true},     {"view", false, true},
        {"when", true, true},      {"Input", false, false},    {"WHEN", false, false},
        {"empty", false, false},   {"true", false, false},     {"false", false, false},
        {"", false, false},        {"whenever", false, false}, {"a", false, false},
        {"zzz", false, false},     {"\xe9", false, false},     {"inpu", false, false},
        {"sheat", false, false},   {"logik", false, false},    {"vie", false, false},
    };
    for (const keyword_case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(tolvu::is_mirt_keyword(name_t(c.word)), c.mirt);
        EXPECT_EQ(tolvu::is_kiv_keyword(name_t(c.word)), c.kiv);
    }
}

TEST(keyword_tables, stored_in_byte_order) {
    EXPECT_TRUE(std::is_sorted(tolvu::kiv_keyword_table.begin(), tolvu::kiv_keyword_table.end()));
    EXPECT_TRUE(std::is_sorted(tolvu::mirt_keyword_table.begin(), tolvu::mirt_keyword_table.end()));
    // A sorted table could still lack an entry. Going by the membership cases, six of this table's
    // words sort before "view", so it belongs at index 6.
    EXPECT_EQ(tolvu::kiv_keyword_table[6], tn::view_k);
}

struct language_case {
    std::string text;
    std::string mirt; // tokens, or the error message
    std::string kiv;
};

TEST(keyword_tables, installed_tables_decide_what_is_an_identifier) {
    // A keyword after "@" is still accepted as a name, so "@input" parses under both tables. As an
    // argument name or dictionary key the same word is refused by the table that contains it.
    const language_case cases[] = {
        {"input + 1", "Expression required.", "@input .variable 1 .add"},
        {"output", "Expression required.", "@output .variable"},
        {"sheet", "Expression required.", "@sheet .variable"},
        {"when", "Expression required.", "Expression required."},
        {"view", "@view .variable", "Expression required."},
        {"layout(1)", "1 1 .array @layout .function", "Expression required."},
        {"Input", "@Input .variable", "@Input .variable"},
        {"@input", "@input", "@input"},
        {"@view", "@view", "@view"},
        {"f(input: 1)", "Expected \"close_parenthesis\", Found \"keyword\"",
         "@input 1 1 .dictionary @f .function"},
        {"{view: 1}", "@view 1 1 .dictionary", "Expected \"close_brace\", Found \"keyword\""},
        {"true && empty", "true [ empty ] .and", "true [ empty ] .and"},
    };
    for (const language_case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const auto& [keywords, expected] :
             {std::pair{table::mirt, c.mirt}, std::pair{table::kiv, c.kiv}}) {
            std::string result;
            try {
                result = parse(c.text, keywords);
            } catch (const stream_error_t& e) {
                // The message takes the place of the tokens, so one comparison covers success and
                // failure alike.
                result = e.what();
            }
            EXPECT_EQ(result, expected) << (keywords == table::mirt ? "mirt" : "kiv");
        }
    }
}

// The token-level toolkit that the script grammars use.
class parser_toolkit : public ::testing::Test {
public:
    void open(const std::string& text, table keywords = table::none) {
        in.str(text);
        // Setting new text does not reset the stream state; after an earlier text was read to its
        // end, the parser would otherwise find the stream already at eof.
        in.clear();
        // A new parser starts without any token that the previous one had read ahead.
        parser = std::make_unique<expression_parser_t>(in, line_position_t());
        install(*parser, keywords);
    }
    std::string error_of(void (parser_toolkit::*step)()) {
        try {
            (this->*step)();
        } catch (const stream_error_t& e) {
            // The parentheses build a std::string first; two plain character pointers could not be
            // added.
            return e.what() + (" @" + std::to_string(std::streamoff(e.line_position_set()[0].position)));
        }
        return "no error";
    }

    // These wrappers take no arguments, so a table row can hold the requirement as a member
    // pointer and error_of can call it.
    void require_semicolon() { parser->require_token(tn::semicolon_k); }
    void require_view() { parser->require_keyword(tn::view_k); }

    // Declared before the parser that reads from it, so it is destroyed after it.
    std::istringstream in;
    std::unique_ptr<expression_parser_t> parser;
};

TEST_F(parser_toolkit, tests_leave_the_token_on_a_mismatch) {
    // The calls below form one sequence over this text. A test that answers false must leave its
    // token in place, or the next matching call would fail.
    open("sheet s { /* lead */ // trail\n 'x' }", table::mirt);
    name_t name;
    EXPECT_FALSE(parser->is_identifier(name));
    EXPECT_FALSE(parser->is_keyword(tn::when_k));
    EXPECT_TRUE(parser->is_keyword(name_t("sheet")));
    // The next word is spelled "s", but it is an identifier here, so asking for it as a keyword
    // fails.
    EXPECT_FALSE(parser->is_keyword(name_t("s")));
    ASSERT_TRUE(parser->is_identifier(name));
    EXPECT_STREQ(name.c_str(), "s");
    EXPECT_FALSE(parser->is_token(tn::close_brace_k));
    EXPECT_TRUE(parser->is_token(tn::open_brace_k));
    string_t text;
    // The lead comment comes first, so asking for a trail comment must neither match nor skip it.
    EXPECT_FALSE(parser->is_trail_comment(text));
    ASSERT_TRUE(parser->is_lead_comment(text));
    EXPECT_STREQ(text.c_str(), " lead ");
    ASSERT_TRUE(parser->is_trail_comment(text));
    EXPECT_STREQ(text.c_str(), " trail");
    tolvu::any_regular_t value;
    EXPECT_FALSE(parser->is_token(tn::number_k, value));
    ASSERT_TRUE(parser->is_token(tn::string_k, value));
    EXPECT_STREQ(value.cast<string_t>().c_str(), "x");
    EXPECT_EQ(parser->next_position().line_number, 2);
    parser->require_token(tn::close_brace_k);
    EXPECT_TRUE(parser->is_token(tn::eof_k));
}

TEST_F(parser_toolkit, requirement_errors) {
    struct requirement_case {
        std::string text;
        void (parser_toolkit::*step)();
        std::string error;
    };
    const auto semicolon = &parser_toolkit::require_semicolon;
    const auto view = &parser_toolkit::require_view;
    // As in the parser's own errors, the position is the start of the token after the found one:
    // in ", x" the comma is at 1 and the report says 3. Where a keyword is required, a wrong word
    // is quoted itself, such as "layout" or "abc", while other tokens are named by their kind.
    const requirement_case cases[] = {
        {", x", semicolon, "Expected \"semicolon\", Found \"comma\" @3"},
        {"", semicolon, "Expected \"semicolon\", Found \"eof\" @1"},
        {"layout v", view, "Expected \"view\", Found \"layout\" @8"},
        {"abc", view, "Expected \"view\", Found \"abc\" @4"},
        {"12", view, "Expected \"view\", Found \"number\" @3"},
        {"'v'", view, "Expected \"view\", Found \"string\" @4"},
        {"(", view, "Expected \"view\", Found \"open_parenthesis\" @2"},
        {"", view, "Expected \"view\", Found \"eof\" @1"},
        {"view", view, "no error"},
    };
    for (const requirement_case& c : cases) {
        SCOPED_TRACE(c.text);
        open(c.text, table::kiv);
        EXPECT_EQ(error_of(c.step), c.error);
    }

    open("a b");
    try {
        parser->throw_exception("identifier required");
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "identifier required");
        EXPECT_EQ(std::streamoff(e.line_position_set()[0].position), 1); // at the next token
    }
    try {
        // This overload takes the expected and the found name and builds the message from them.
        parser->throw_exception(tn::semicolon_k, name_t("b"));
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "Expected \"semicolon\", Found \"b\"");
    }
}

TEST_F(parser_toolkit, named_arguments_fall_back_to_argument_lists) {
    open("x + 1");
    array_t out;
    // Whether "x" names an argument is known only from the token behind it. No colon follows, so
    // "x" has to be given back; the call below still reads the whole expression.
    EXPECT_FALSE(parser->is_named_argument_list(out));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(parser->is_argument_expression_list(out));
    EXPECT_EQ(tokens_text(out), "@x .variable 1 .add 1 .array");

    open("a: 1, b: c");
    // Results are appended, so the array is emptied before the next text.
    out = array_t();
    ASSERT_TRUE(parser->is_argument_expression_list(out));
    EXPECT_EQ(tokens_text(out), "@a 1 @b @c .variable 2 .dictionary");

    // A closing parenthesis starts no expression. The optional calls answer false where a require
    // call would throw, and leave the token for the caller.
    open(")");
    out = array_t();
    EXPECT_FALSE(parser->is_argument_expression_list(out));
    EXPECT_FALSE(parser->is_argument_list(out));
    EXPECT_FALSE(parser->is_expression(out));
    EXPECT_TRUE(parser->is_token(tn::close_parenthesis_k));
}

TEST_F(parser_toolkit, expressions_append_to_the_given_array) {
    open("1, 2");
    array_t out;
    out.push_back(tolvu::any_regular_t(name_t("keep")));
    ASSERT_TRUE(parser->is_expression(out));
    // An expression ends before a comma at its own level, so the caller has to consume it before
    // reading the next one.
    parser->require_token(tn::comma_k);
    ASSERT_TRUE(parser->is_expression(out));
    EXPECT_EQ(tokens_text(out), "@keep 1 2");
}

} // namespace
