/*
 * Feeds short texts to the lexer and compares what comes out as plain strings. Most tests go
 * through helpers that read tokens up to "eof" and write each as its kind with its value in
 * parentheses. Others drive a lexer step by step to pin down its state: tokens put back, copies
 * that share one stream, positions, and a keyword predicate changed midway. Two small stream
 * buffers supply input that fails or arrives in pieces.
 */
#include "expression/lexer.hpp"

#include <algorithm>
#include <cstdint>
#include <ios>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "expression/parser.hpp"
#include "expression/token_text.hpp"

namespace {

using namespace std::string_literals;
using tolvu::lex_stream_t;
using tolvu::lex_token_t;
using tolvu::line_position_t;
using tolvu::name_t;
using tolvu::stream_error_t;
namespace tn = tolvu::token_names;

// Gives "kind", or "kind(value)" if the token carries a value. Names are written bare and other
// values through value_text, which puts quotes around strings: identifier(x), but string("x").
std::string token_text(const lex_token_t& token) {
    const std::string kind = token.kind.c_str();
    if (token.value.holds<tolvu::empty_t>()) return kind;
    name_t name;
    if (token.value.cast(name)) return kind + "(" + name.c_str() + ")";
    return kind + "(" + tolvu::test::value_text(token.value) + ")";
}

// Every token up to and including the first "eof", separated by spaces.
std::string lex_all(const std::string& text, tolvu::keyword_extension_lookup_proc_t lookup = {}) {
    std::istringstream in(text);
    lex_stream_t lexer(in, line_position_t());
    // An empty function is not passed on, so the lexer then runs as if no predicate had been set.
    if (lookup) lexer.set_keyword_extension_lookup(lookup);
    std::string result;
    for (;;) {
        // The reference is used up before the next get, because the lexer reuses the storage of
        // its tokens.
        const lex_token_t& token = lexer.get();
        if (!result.empty()) result += ' ';
        result += token_text(token);
        if (token.kind == tn::eof_k) return result;
    }
}

struct token_case {
    std::string text;
    std::string tokens;
};

TEST(lexer, text_to_tokens) {
    // The numbers sit at the limits of a double. 9007199254740993 is 2^53 + 1, halfway between two
    // doubles, and rounds to the even one, 2^53. Sixteen hexadecimal f digits are 2^64 - 1, which
    // rounds up to 2^64. Four hundred nines give the largest finite double instead of infinity,
    // and a 1 after four hundred zeros gives 0. In "1.2.3" the second full stop and what follows
    // it are consumed without giving a token.
    const token_case cases[] = {
        {"", "eof"},
        {" \t\v\f\n\r\n\r ", "eof"},
        // Hexadecimal numbers.
        {"0x1F", "number(31) eof"},
        {"0X1f", "number(31) eof"},
        {"0xG", "number(0) identifier(xG) eof"},
        {"0x", "number(0) identifier(x) eof"},
        {"0x.5", "number(0) identifier(x) dot number(5) eof"},
        {"0xffffffffffffffff", "number(18446744073709551616) eof"},
        {"0x10000000000000001", "number(1) eof"}, // seventeen digits keep the low 64 bits
        {"0x1fz", "number(31) identifier(z) eof"},
        // Decimal numbers: no exponent, sign or leading point.
        {"12abc", "number(12) identifier(abc) eof"},
        {"1.2.3", "number(1.2) eof"},
        {"1.", "number(1) eof"},
        {"1..2", "number(1) eof"},
        {".5", "dot number(5) eof"},
        {"1e5", "number(1) identifier(e5) eof"},
        {"-3", ".subtract number(3) eof"},
        {"007.50", "number(7.5) eof"},
        // Decimals on both sides of the limits of the exact quotient (digits up to 2^53, at most
        // 22 after the full stop): every one is the correctly rounded double.
        {"0.1 2.675 0.30000000000000004 0.3000000000000000166",
         "number(0.1) number(2.675) number(0.30000000000000004) number(0.3) eof"},
        {"9007199254740992 9007199254740993", "number(9007199254740992) number(9007199254740992) eof"},
        {"123456789012345678", "number(123456789012345680) eof"},
        {"0.0000000000000000000001 0.00000000000000000000001", "number(1e-22) number(1e-23) eof"},
        {std::string(400, '9'), "number(1.7976931348623157e+308) eof"},
        {"0." + std::string(400, '0') + "1", "number(0) eof"},
        // Identifiers and built-in keywords.
        {"_a1 B_2", "identifier(_a1) identifier(B_2) eof"},
        {"true false empty", "keyword(true) keyword(false) keyword(empty) eof"},
        {"True emptyx", "identifier(True) identifier(emptyx) eof"},
        {"sheet input view", "identifier(sheet) identifier(input) identifier(view) eof"},
        // Two-character and one-character tokens.
        {"a<==b", "identifier(a) .is identifier(b) eof"},
        {"a<=b", "identifier(a) .less_equal identifier(b) eof"},
        {"->", ".to eof"},
        {"!= && || == >= <=", ".not_equal .and .or .equal .greater_equal .less_equal eof"},
        {"===", ".equal assign eof"},
        {"<<=", ".less .less_equal eof"},
        {"- >", ".subtract .greater eof"},
        {"+-*/%!<> =?:;,.@", ".add .subtract .multiply .divide .modulus .not .less .greater assign question "
                             "colon semicolon comma dot .at eof"},
        {"()[]{}",
         "open_parenthesis close_parenthesis open_bracket close_bracket open_brace close_brace eof"},
        {"@width", ".at identifier(width) eof"},
        {"a/b", "identifier(a) .divide identifier(b) eof"},
        {"/", ".divide eof"},
        // Strings.
        {"'it\"s'", "string(\"it\"s\") eof"},
        {"\"a\" 'b'", "string(\"ab\") eof"},
        {"'a'\n\r\n\t\"b\" 'c'", "string(\"abc\") eof"},
        {"'a' /* c */ 'b'", "string(\"a\") lead_comment(\" c \") string(\"b\") eof"},
        {"'a' , 'b'", "string(\"a\") comma string(\"b\") eof"},
        {"\"a\nb\"", "string(\"a\nb\") eof"},
        {"'a\0b'"s, "string(\"a\") eof"}, // a NUL ends the value
        {"'a\0b' x"s, "string(\"a\") identifier(x) eof"},
        {"''", "string(\"\") eof"},
        {"'//x' '/*'", "string(\"//x/*\") eof"},
        // Comments.
        {"// note\nx", "trail_comment(\" note\") identifier(x) eof"},
        {"//x", "trail_comment(\"x\") eof"},
        {"//a\r\nb", "trail_comment(\"a\") identifier(b) eof"},
        {"/* a */", "lead_comment(\" a \") eof"},
        {"/**/", "lead_comment(\"\") eof"},
        {"/* a **/", "lead_comment(\" a *\") eof"},
        {"/* a\r\nb\rc\n*/", "lead_comment(\" a\nb\nc\n\") eof"},
        {"/* /* */ */", "lead_comment(\" /* \") .multiply .divide eof"},
        {"/*/ x */", "lead_comment(\"/ x \") eof"},
    };
    for (const token_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lex_all(c.text), c.tokens);
    }
}

TEST(lexer, keyword_predicate_extends_the_built_in_keywords) {
    int calls = 0;
    const auto sheet_only = [&](name_t name) {
        ++calls;
        return name == name_t("sheet", tolvu::static_name);
    };
    EXPECT_EQ(lex_all("sheet sheets Sheet true", sheet_only),
              "keyword(sheet) identifier(sheets) identifier(Sheet) keyword(true) eof");
    EXPECT_EQ(calls, 3); // built-in keywords are found first, without asking

    // A predicate can add keywords but not take a built-in one away.
    EXPECT_EQ(lex_all("empty", [](name_t) { return false; }), "keyword(empty) eof");
}

// The lexer remembers the names it met from lexer to lexer on a thread; what makes one a keyword
// is still the predicate of the lexer that reads it.
TEST(lexer, keywords_follow_each_lexers_predicate) {
    // One text for all predicates, chosen so that each of them picks a different set of words. The
    // word true stays a keyword throughout.
    const std::string text = "input layout when sheet view true x";
    struct predicate_case {
        const char* what;
        tolvu::keyword_extension_lookup_proc_t lookup;
        const char* tokens;
    };
    const predicate_case cases[] = {
        {"none",
         {},
         "identifier(input) identifier(layout) identifier(when) identifier(sheet) identifier(view) "
         "keyword(true) identifier(x) eof"},
        {"mirt", &tolvu::is_mirt_keyword,
         "keyword(input) identifier(layout) keyword(when) keyword(sheet) identifier(view) keyword(true) "
         "identifier(x) eof"},
        {"kiv", &tolvu::is_kiv_keyword,
         "identifier(input) keyword(layout) keyword(when) identifier(sheet) keyword(view) keyword(true) "
         "identifier(x) eof"},
        {"mirt through a lambda", [](name_t name) { return tolvu::is_mirt_keyword(name); },
         "keyword(input) identifier(layout) keyword(when) keyword(sheet) identifier(view) keyword(true) "
         "identifier(x) eof"},
        {"x only", [](name_t name) { return name == name_t("x"); },
         "identifier(input) identifier(layout) identifier(when) identifier(sheet) identifier(view) "
         "keyword(true) keyword(x) eof"},
    };
    // The second round starts with the names already remembered. It also runs "none" right after
    // "x only", so x has to turn back from a keyword into an identifier.
    for (int round = 0; round != 2; ++round)
        for (const predicate_case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(lex_all(text, c.lookup), c.tokens);
        }
}

// More names than the lexer remembers, each read twice: every one keeps its own text.
TEST(lexer, many_names_keep_their_texts) {
    std::string text, expected;
    for (int round = 0; round != 2; ++round)
        for (int i = 0; i != 6000; ++i) {
            // The number makes each name unique within a round: name_0, c1, c2, name_3 and so on.
            // The second round repeats all 6000, so by then each one has been followed by
            // thousands of others.
            const std::string name = (i % 3 ? "c" : "name_") + std::to_string(i);
            text += name + " ";
            expected += "identifier(" + name + ") ";
        }
    EXPECT_EQ(lex_all(text), expected + "eof");
}

TEST(lexer, keyword_predicate_applies_to_identifiers_lexed_afterwards) {
    std::istringstream in("x when when");
    lex_stream_t lexer(in, line_position_t());
    EXPECT_EQ(token_text(lexer.get()), "identifier(x)");
    EXPECT_EQ(token_text(lexer.get()), "identifier(when)");
    // The first "when" goes back before the predicate is set. It keeps the kind it was given when
    // it was read, while the second one is classified under the new predicate.
    lexer.putback();
    lexer.set_keyword_extension_lookup([](name_t name) { return name == tn::when_k; });
    EXPECT_EQ(token_text(lexer.get()), "identifier(when)"); // already lexed
    EXPECT_EQ(token_text(lexer.get()), "keyword(when)");
}

TEST(lexer, keyword_predicate_errors_pass_through) {
    std::istringstream in("a");
    lex_stream_t lexer(in, line_position_t());
    // An error thrown by the predicate must reach the caller of get with its own message, not
    // turned into a syntax error.
    lexer.set_keyword_extension_lookup([](name_t) -> bool { throw std::runtime_error("lookup failed"); });
    try {
        lexer.get();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "lookup failed");
    }
}

struct error_case {
    std::string text;
    // Must be exact: a failure during these reads happens outside the try block and would end the
    // test with an unexpected exception.
    int tokens_before; // tokens read successfully before the failing one
    std::string message;
    int line_number;
    int line_start;
    // Counted from 1 at the beginning of the text, not of the line. In "a\n  #" the line start is
    // 3 and the "#" is at 5.
    int position;
};

TEST(lexer, errors_with_their_positions) {
    const error_case cases[] = {
        {"&", 0, "Syntax Error", 1, 0, 1},
        {"|", 0, "Syntax Error", 1, 0, 1},
        {"a & b", 1, "Syntax Error", 1, 0, 3},
        {"a\n  #", 1, "Syntax Error", 2, 3, 5},
        {"$", 0, "Syntax Error", 1, 0, 1},
        {"^", 0, "Syntax Error", 1, 0, 1},
        {"~", 0, "Syntax Error", 1, 0, 1},
        {"`", 0, "Syntax Error", 1, 0, 1},
        {"\\", 0, "Syntax Error", 1, 0, 1},
        {"\x80", 0, "Syntax Error", 1, 0, 1},
        {"\xff", 0, "Syntax Error", 1, 0, 1},
        {"caf\xc3\xa9", 1, "Syntax Error", 1, 0, 4},
        {"\0"s, 0, "Syntax Error", 1, 0, 1},
        {"/* abc\n", 0, "Unexpected EOF in comment.", 2, 8, 1},
        {"x /* *", 1, "Unexpected EOF in comment.", 1, 0, 3},
        {"'abc", 0, "Unexpected EOF in string.", 1, 0, 1},
        {"x \"", 1, "Unexpected EOF in string.", 1, 0, 3},
        {"'a\nb", 0, "Unexpected EOF in string.", 1, 0, 1}, // line ends inside strings are not counted
        {"'a' \n 'b", 0, "Unexpected EOF in string.", 2, 6, 1},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        lex_stream_t lexer(in, line_position_t("s.mirt", 0));
        for (int i = 0; i < c.tokens_before; ++i) lexer.get();
        try {
            lexer.get();
            ADD_FAILURE() << "no error";
        } catch (const stream_error_t& e) {
            EXPECT_EQ(e.what(), c.message);
            // An assertion that ends the test, because the next line takes element 0.
            ASSERT_EQ(e.line_position_set().size(), 1u);
            const line_position_t& at = e.line_position_set()[0];
            EXPECT_EQ(at.line_number, c.line_number);
            EXPECT_EQ(std::streamoff(at.line_start), c.line_start);
            EXPECT_EQ(std::streamoff(at.position), c.position);
            EXPECT_STREQ(at.stream_name_text(), "s.mirt");
        }
    }
}

struct place {
    int line_number;
    int line_start;
    int position;
    // Lets whole vectors of places be compared in a single expectation.
    friend bool operator==(const place&, const place&) = default;
};

// Found by GoogleTest through the argument's namespace, so a mismatch prints the numbers instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const place& p) {
    return out << "(" << p.line_number << ", " << p.line_start << ", " << p.position << ")";
}

struct position_case {
    std::string what;
    std::string text;
    std::vector<place> places; // of every token, eof included
};

TEST(lexer, token_positions_over_line_ends) {
    // Positions count characters from 1; a line's start is the position after its line end.
    const position_case cases[] = {
        {"LF", "a\nb", {{1, 0, 1}, {2, 3, 3}, {2, 3, 4}}},
        {"CR LF counts once", "a\r\nb", {{1, 0, 1}, {2, 4, 4}, {2, 4, 5}}},
        {"lone CR", "a\rb", {{1, 0, 1}, {2, 3, 3}, {2, 3, 4}}},
        {"LF CR is two line ends", "a\n\rb", {{1, 0, 1}, {3, 4, 4}, {3, 4, 5}}},
        {"blank lines before the first token", "\n\n  x", {{3, 3, 5}, {3, 3, 6}}},
        {"mixed line ends", "\r\n\r\n\nx", {{4, 6, 6}, {4, 6, 7}}},
        {"a line comment ends on the next line", "a // c\nb", {{1, 0, 1}, {2, 8, 3}, {2, 8, 8}, {2, 8, 9}}},
        {"block comment over two lines", "/* 1\n2 */ x", {{2, 6, 1}, {2, 6, 11}, {2, 6, 12}}},
        {"joined strings over lines", "'a'\n'b' c", {{2, 5, 1}, {2, 5, 9}, {2, 5, 10}}},
        {"a string holding a line end", "'a\nb' c", {{1, 0, 1}, {1, 0, 7}, {1, 0, 8}}},
        {"trailing white space", "ab  ", {{1, 0, 1}, {1, 0, 5}}},
    };
    for (const position_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        lex_stream_t lexer(in, line_position_t());
        std::vector<place> places;
        for (bool more = true; more;) {
            // Asked before get, so this is the place of the token about to be returned and not of
            // the last one.
            const line_position_t p = lexer.next_position();
            places.push_back(
                {p.line_number, int(std::streamoff(p.line_start)), int(std::streamoff(p.position))});
            // Evaluated after the place has been stored, which is why the end of input has an
            // entry too.
            more = lexer.get().kind != tn::eof_k;
        }
        EXPECT_EQ(places, c.places);
    }
}

TEST(lexer, positions_start_from_the_given_position) {
    auto proc = std::make_shared<tolvu::getline_proc_t>([](name_t, std::streampos) { return std::string(); });
    const line_position_t start = tolvu::make_line_position(name_t("d.kiv"), proc, 10, 0, -1);
    std::istringstream in("x\ny");
    lex_stream_t lexer(in, start);
    lexer.get();
    const line_position_t p = lexer.next_position();
    EXPECT_EQ(p.line_number, 11);
    EXPECT_EQ(std::streamoff(p.line_start), 3);
    EXPECT_EQ(std::streamoff(p.position), 3);
    EXPECT_STREQ(p.stream_name_text(), "d.kiv");
    // The same proc object is carried along in the positions, not a new one.
    EXPECT_EQ(p.getline_proc, proc);
}

TEST(lexer, line_numbers_saturate_instead_of_overflowing) {
    // Adding 1 to this value would overflow a signed integer, which is undefined in C++. The line
    // end in the text must leave the number as it is.
    const std::int32_t last = std::numeric_limits<std::int32_t>::max();
    std::istringstream in("a\nb");
    lex_stream_t lexer(in, tolvu::make_line_position(name_t(), nullptr, last, 0, -1));
    lexer.get();
    EXPECT_EQ(lexer.next_position().line_number, last);
}

TEST(lexer, putback_returns_up_to_two_tokens_in_order) {
    std::istringstream in("a b c");
    lex_stream_t lexer(in, line_position_t());
    const lex_token_t& a = lexer.get();
    EXPECT_EQ(token_text(lexer.get()), "identifier(b)");
    EXPECT_EQ(token_text(a), "identifier(a)"); // valid until the second following get
    lexer.putback();
    lexer.putback();
    lexer.putback(); // outside the contract: ignored
    EXPECT_EQ(token_text(lexer.get()), "identifier(a)");
    EXPECT_EQ(token_text(lexer.get()), "identifier(b)");
    // The place of c, read from the stream only after both put-back tokens have been returned
    // again.
    EXPECT_EQ(std::streamoff(lexer.next_position().position), 5);
    EXPECT_EQ(token_text(lexer.get()), "identifier(c)");
    EXPECT_EQ(token_text(lexer.get()), "eof");
    EXPECT_EQ(token_text(lexer.get()), "eof");
    // The end of input can be put back like other tokens, and it is also returned again however
    // often it is read.
    lexer.putback();
    EXPECT_EQ(token_text(lexer.get()), "eof");
}

TEST(lexer, copies_carry_pending_tokens_and_the_predicate) {
    std::istringstream in("a when");
    lex_stream_t lexer(in, line_position_t());
    lexer.set_keyword_extension_lookup([](name_t name) { return name == tn::when_k; });
    lexer.get();
    lexer.putback();
    // Copied while "a" is pending, so both lexers hold that token. The stream itself is shared:
    // the copy's second get takes "when" from it, and the characters are then gone for the
    // original too.
    lex_stream_t copy(lexer);
    EXPECT_EQ(token_text(copy.get()), "identifier(a)");
    EXPECT_EQ(token_text(copy.get()), "keyword(when)");
    EXPECT_EQ(token_text(lexer.get()), "identifier(a)"); // the original still holds its own
}

TEST(lexer, copies_carry_two_put_back_tokens) {
    std::istringstream in("a b c");
    lex_stream_t lexer(in, line_position_t());
    lexer.get();
    lexer.get();
    lexer.putback();
    lexer.putback();
    lex_stream_t copy(lexer);
    lexer.get(); // the original's reads do not change the copy's tokens
    EXPECT_EQ(token_text(copy.get()), "identifier(a)");
    copy.putback();
    EXPECT_EQ(token_text(copy.get()), "identifier(a)");
    EXPECT_EQ(token_text(copy.get()), "identifier(b)");
    // Nothing has read past b so far, so c is still in the shared stream and goes to the copy, the
    // first to ask for it.
    EXPECT_EQ(token_text(copy.get()), "identifier(c)");
}

TEST(lexer, stream_handling) {
    std::istringstream in("a b");
    // Set explicitly so that the check below shows the lexer's constructor clearing it. With the
    // flag on, formatted reads would drop white space, which the lexer needs for separating tokens
    // and counting positions.
    in.setf(std::ios_base::skipws);
    lex_stream_t lexer(in, line_position_t());
    EXPECT_FALSE(in.flags() & std::ios_base::skipws);
    lexer.get();
    // The "a" ends at the space, so the end of the stream has not been touched yet.
    EXPECT_FALSE(in.eof());
    lexer.get(); // looks past the "b"
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(token_text(lexer.get()), "eof");

    std::istringstream failed("a");
    // A stream that has already failed gives "eof" at once, although its buffer still holds a
    // character.
    failed.setstate(std::ios_base::failbit);
    lex_stream_t at_end(failed, line_position_t());
    EXPECT_EQ(token_text(at_end.get()), "eof");
}

// A stream buffer that gives some characters and then throws.
class throwing_buffer : public std::streambuf {
public:
    explicit throwing_buffer(std::string text) : text_m(std::move(text)) {
        // The read area is the object's own string, so the string has to be in place before this
        // call.
        setg(text_m.data(), text_m.data(), text_m.data() + text_m.size());
    }

protected:
    // Called once the given characters are used up, where an ordinary buffer would report the end.
    int_type underflow() override { throw std::runtime_error("device error"); }

private:
    std::string text_m;
};

TEST(lexer, a_failing_stream_ends_the_input) {
    throwing_buffer buffer("ab");
    std::istream in(&buffer);
    lex_stream_t lexer(in, line_position_t());
    // The error strikes while the lexer looks for a third character of the name. The two already
    // read still form a complete token.
    EXPECT_EQ(token_text(lexer.get()), "identifier(ab)");
    EXPECT_EQ(token_text(lexer.get()), "eof");
    // The failure does not leave the lexer as an exception, but the stream's bad bit lets a caller
    // tell it from a real end of input.
    EXPECT_TRUE(in.bad());
}

// A stream buffer that hands out its text a few characters at a time.
class chunked_buffer : public std::streambuf {
public:
    chunked_buffer(std::string text, std::size_t chunk) : text_m(std::move(text)), chunk_m(chunk) {
        // The read area starts out empty, so even the first character has to come through
        // underflow.
        setg(text_m.data(), text_m.data(), text_m.data());
    }

protected:
    int_type underflow() override {
        char* at = egptr();
        if (at == text_m.data() + text_m.size()) return traits_type::eof();
        const std::size_t left = static_cast<std::size_t>(text_m.data() + text_m.size() - at);
        // Opens the next piece, which starts where the last one ended and is cut short at the end
        // of the text. A text of 7 characters with a chunk of 3 comes in pieces of 3, 3 and 1.
        setg(text_m.data(), at, at + std::min(chunk_m, left));
        // Returns the character without consuming it, as underflow must. The conversion keeps a
        // character with its high bit set from being mistaken for the end-of-file value.
        return traits_type::to_int_type(*at);
    }

private:
    std::string text_m;
    // Has to be at least 1, or underflow would return a character while leaving the read area
    // empty.
    std::size_t chunk_m;
};

// Each token with the position of its first character.
std::string tokens_and_positions(std::istream& in) {
    lex_stream_t lexer(in, line_position_t());
    std::string result;
    for (;;) {
        // Taken before get, since afterwards it would be the position of the following token.
        const std::streamoff at = lexer.next_position().position;
        const lex_token_t& token = lexer.get();
        result += token_text(token) + "@" + std::to_string(at) + " ";
        if (token.kind == tn::eof_k) return result;
    }
}

TEST(lexer, tokens_across_the_ends_of_a_buffer_refill) {
    // Made mostly of tokens that need a look at later characters, such as "0x" without digits,
    // "<==" beside "<=", and joined strings. A CR LF pair is included because it must count as one
    // line end even when the two characters arrive in different pieces.
    const std::string text = "0x1G 0x 12.5.3 abc_9 <== <= -> && || 'a' \"b\"\n// c\r\n/* d\n*/ x";
    std::istringstream whole(text);
    const std::string expected = tokens_and_positions(whole);
    // With a chunk of 1, each character needs its own refill, so every token longer than one
    // character is split. The larger sizes move the splits to other places.
    for (std::size_t chunk : {1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(chunk);
        chunked_buffer buffer(text, chunk);
        std::istream in(&buffer);
        EXPECT_EQ(tokens_and_positions(in), expected);
    }
}

TEST(lexer, a_token_leaves_the_characters_after_it_in_the_stream) {
    std::istringstream in("ab+c rest");
    lex_stream_t lexer(in, line_position_t());
    lexer.get();
    lexer.get();
    // Looks at the next character without taking it. Reading "+" must not swallow the c, so that
    // other code can continue on the same stream.
    EXPECT_EQ(in.rdbuf()->sgetc(), 'c');
}

TEST(lexer, lexers_of_two_threads_name_the_same_identifiers) {
    const auto lex_names = [] {
        std::string result;
        // Only the last round's text is kept. That round has i = 199, and 199 % 7 is 3, hence the
        // beta_3 expected below.
        for (int i = 0; i != 200; ++i) result = lex_all("alpha beta_" + std::to_string(i % 7) + " alpha ");
        return result;
    };
    std::string first, second;
    std::thread a([&] { first = lex_names(); });
    std::thread b([&] { second = lex_names(); });
    // Both threads must have finished before their strings are read; until then, each string
    // belongs to the thread that writes it.
    a.join();
    b.join();
    EXPECT_EQ(first, "identifier(alpha) identifier(beta_3) identifier(alpha) eof");
    EXPECT_EQ(second, first);
}

TEST(lexer, expected_token_message) {
    try {
        tolvu::throw_parse_error("close_brace", "number", line_position_t("f", 2));
        FAIL() << "no error";
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "Expected \"close_brace\", Found \"number\"");
        ASSERT_EQ(e.line_position_set().size(), 1u);
        EXPECT_EQ(e.line_position_set()[0].line_number, 3);
    }
}

} // namespace
