/*
 * Checks the script parser, first by itself and then together with a sheet. The parser turns
 * declarations into calls on a suite of callbacks: a recording suite writes them down as text, and
 * suites made for a sheet or a model build cells and relations from them. The recorded lines are
 * compared with expected transcripts, and broken scripts with expected messages and positions. For
 * the sheet suites the tests recalculate and compare cell values. Calls are made as the text is
 * read, so what came before an error stays in place.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <boost/function/function_base.hpp>

#include "expression/lexer.hpp"
#include "expression/token_text.hpp"
#include "property_model/external_model.hpp"
#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"
#include "property_model/sheet_lent_adders.hpp"

namespace tolvu {
namespace {

using test::position_text;
using test::tokens_text;

// A suite that writes one line per callback.
struct recorder_t {
    std::vector<std::string> log;

    // The callbacks point back to this recorder, so it must stay alive and in place while the
    // suite is in use.
    mirt_callback_suite_t suite() {
        mirt_callback_suite_t s;
        // The type is written as its number: in the transcripts 0 is an input, 1 an output, 2 a
        // constant, 3 logic and 4 an invariant. A line reads like "cell 0 b @1:24 [2] b= d=".
        s.add_cell = [this](mirt_callback_suite_t::cell_type_t type, name_t name,
                            const line_position_t& position, const array_t& expression,
                            const std::string& brief, const std::string& detailed) {
            log.push_back("cell " + std::to_string(type) + " " + name.c_str() + " @" +
                          position_text(position) + " [" + tokens_text(expression) + "] b=" + brief +
                          " d=" + detailed);
        };
        // One call covers a whole relate block: the clauses come as a range from first up to, but
        // not including, last, and each prints its own part in braces.
        s.add_relation = [this](const line_position_t& position, const array_t& conditional,
                                const mirt_callback_suite_t::relation_t* first,
                                const mirt_callback_suite_t::relation_t* last, const std::string& brief,
                                const std::string& detailed) {
            std::string line = "relate @" + position_text(position) + " [" + tokens_text(conditional) + "]";
            for (; first != last; ++first) {
                line += " {";
                // One clause may set several names, as in "a, b <== [1, 2]", which is written
                // "{a,b, @...".
                for (name_t n : first->names) line += std::string(n.c_str()) + ",";
                line += " @" + position_text(first->position) + " [" + tokens_text(first->expression) +
                        "] b=" + first->brief.str() + " d=" + first->detailed.str() + "}";
            }
            log.push_back(line + " b=" + brief + " d=" + detailed);
        };
        // An interface cell has two optional expressions, so the line has two positions and two
        // token lists, first the initializer and then the definition.
        s.add_interface = [this](name_t name, bool linked, const line_position_t& ip, const array_t& init,
                                 const line_position_t& dp, const array_t& define, const std::string& brief,
                                 const std::string& detailed) {
            log.push_back(std::string("interface ") + name.c_str() + (linked ? " linked" : " unlinked") +
                          " @" + position_text(ip) + " [" + tokens_text(init) + "] @" + position_text(dp) +
                          " [" + tokens_text(define) + "] b=" + brief + " d=" + detailed);
        };
        s.add_external = [this](name_t name, const line_position_t& position, const std::string& brief,
                                const std::string& detailed) {
            log.push_back(std::string("external ") + name.c_str() + " @" + position_text(position) +
                          " b=" + brief + " d=" + detailed);
        };
        return s;
    }
};

// An exception from the parser passes through, and the lines recorded up to then are lost with the
// local recorder. A test that needs them after an error keeps a recorder of its own.
std::vector<std::string> transcript(const std::string& script) {
    recorder_t recorder;
    std::istringstream in(script);
    parse_mirt_script(in, line_position_t("test"), recorder.suite());
    return recorder.log;
}

struct transcript_case {
    const char* script;
    std::vector<std::string> log;
};

// Compares whole lines, so a leftover from an earlier declaration shows as well. Here b= holds the
// comment that follows a declaration and d= the one before it.
TEST(MirtParser, ReportsDeclarationsInTextOrder) {
    const transcript_case cases[] = {
        {"", {}},
        {"/* only a comment */", {}},
        {"sheet s { }", {}},
        {"sheet s { input: a; b: 2; }", {"cell 0 a @- [] b= d=", "cell 0 b @1:24 [2] b= d="}},
        {"sheet s { output: x <== a + 1; // sum\n }", {"cell 1 x @1:25 [@a .variable 1 .add] b= sum d="}},
        {"sheet s { constant: c: 3; logic: l <== c; invariant: ok <== c < 4; }",
         {"cell 2 c @1:24 [3] b= d=", "cell 3 l @1:40 [@c .variable] b= d=",
          "cell 4 ok @1:61 [@c .variable 4 .less] b= d="}},
        {"sheet s { input: /* first */ a; /* second */ b; /* dropped */ }",
         {"cell 0 a @- [] b= d= first ", "cell 0 b @- [] b= d= second "}},
        {"sheet s { interface: unlink w: 1 <== w * 2; v; }",
         {"interface w unlinked @1:32 [1] @1:38 [@w .variable 2 .multiply] b= d=",
          "interface v linked @- [] @- [] b= d="}},
        {"sheet s { logic: when (p) relate { a <== b; b <== a; } }",
         {"relate @1:24 [@p .variable] {a, @1:42 [@b .variable] b= d=} {b, @1:51 [@a .variable] b= d=} b= "
          "d="}},
        {"sheet s { logic: relate { /* r */ a, b <== [1, 2]; c <== 3; // t\n /* end */ } // clause\n }",
         {"relate @1:25 [] {a,b, @1:44 [1 2 2 .array] b= d= r } {c, @1:58 [3] b= t d=} b= clause d="}},
        {"sheet s { external: /* e */ e; f; // g\n }",
         {"external e @1:29 b= d= e ", "external f @1:32 b= g d="}},
        {"sheet a { input: x; } sheet b { output: y <== x; }",
         {"cell 0 x @- [] b= d=", "cell 1 y @1:47 [@x .variable] b= d="}},
        {"sheet s { input: view: 1; layout; }", {"cell 0 view @1:24 [1] b= d=", "cell 0 layout @- [] b= d="}},
        // Each declaration is told apart from the one before it: parts it lacks come out empty.
        {"sheet s { input: b: 2; // c\n a; }", {"cell 0 b @1:21 [2] b= c d=", "cell 0 a @- [] b= d="}},
        {"sheet s { interface: w <== 2; v: 1; u; }",
         {"interface w linked @- [] @1:28 [2] b= d=", "interface v linked @1:34 [1] @- [] b= d=",
          "interface u linked @- [] @- [] b= d="}},
        {"sheet s { logic: relate { a, b <== c; c <== a; d <== 1; } relate { a <== b; b <== a; } "
         "relate { a <== 1; b, c, d <== 2; e <== 3; } }",
         {"relate @1:25 [] {a,b, @1:36 [@c .variable] b= d=} {c, @1:45 [@a .variable] b= d=} {d, @1:54 [1] "
          "b= d=} b= d=",
          "relate @1:66 [] {a, @1:74 [@b .variable] b= d=} {b, @1:83 [@a .variable] b= d=} b= d=",
          "relate @1:95 [] {a, @1:103 [1] b= d=} {b,c,d, @1:118 [2] b= d=} {e, @1:127 [3] b= d=} b= d="}},
        {"sheet s { logic: when (p) relate { /* r */ a <== 1; b <== 2; // t\n } // u\n relate { a <== 3; b "
         "<== 4; } }",
         {"relate @1:24 [@p .variable] {a, @1:50 [1] b= d= r } {b, @1:59 [2] b= t d=} b= u d=",
          "relate @3:8 [] {a, @3:16 [3] b= d=} {b, @3:25 [4] b= d=} b= d="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(transcript(c.script), c.log);
    }
}

// Message and place are checked together, so a change in how far the lexer has read when an error
// is raised will fail here even if the wording stays.
struct error_case {
    const char* script;
    const char* message;
    int line;
    // Counted from the start of the line: for "sheet { }" it is 7, where the brace is the seventh
    // character.
    int column;
};

TEST(MirtParser, BrokenScriptsRaiseLocatedErrors) {
    const error_case cases[] = {
        {"// x\nsheet s { }", "Expected \"eof\", Found \"trail_comment\"", 2, 0},
        // One comment goes with the sheet; the second is where the script should have ended.
        {"/* a */\n/* b */\nsheet s { }", "Expected \"eof\", Found \"lead_comment\"", 2, 0},
        {"/* a */ /* b */ sheet s { }", "Expected \"eof\", Found \"lead_comment\"", 1, 9},
        {"sheet s { } t", "Expected \"eof\", Found \"identifier\"", 1, 13},
        {"sheet { }", "sheet name identifier expected", 1, 7},
        {"sheet s input: a; }", "Expected \"open_brace\", Found \"keyword\"", 1, 14},
        {"sheet s { output: x: 1; }", "define_expression required", 1, 20},
        {"sheet s { constant: c; }", "initializer required", 1, 22},
        {"sheet s { logic: relate { a <== 1; } }", "minimum two relate_expression required", 1, 36},
        {"sheet s { logic: when (p) x <== 1; }", "relate required", 1, 27},
        {"sheet s { logic: relate { a, <== 1; b <== 2; } }", "identifier required", 1, 30},
        {"sheet s { input: sheet; }", "Expected \"close_brace\", Found \"keyword\"", 1, 23},
        {"sheet s { input: a }", "Expected \"semicolon\", Found \"close_brace\"", 1, 21},
        {"sheet s { input: a: ; }", "Expression required.", 1, 21},
        {"sheet s { /* c */ input: a; }", "Expected \"close_brace\", Found \"lead_comment\"", 1, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            // The result is dropped, since the call should end in an exception; reaching the next
            // line is the failure.
            transcript(c.script);
            ADD_FAILURE() << "no error";
        } catch (const stream_error_t& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            // An assertion and not an expectation, because front() below needs an element.
            ASSERT_EQ(e.line_position_set().size(), 1u);
            const line_position_t& p = e.line_position_set().front();
            EXPECT_EQ(p.line_number, c.line);
            // Both values are stream positions, so their difference is the column, also on a later
            // line.
            EXPECT_EQ(std::streamoff(p.position - p.line_start), c.column);
        }
    }
}

// The cells a and b are reported before the parser meets x, an output that lacks its definition.
// The log holds two lines, and y is not reached.
TEST(MirtParser, ErrorStopsTheReportAtTheFailingDeclaration) {
    // Kept outside the parsing call, so its log can still be read after the exception.
    recorder_t recorder;
    std::istringstream in("sheet s { input: a; b; output: x: 1; y <== 2; }");
    EXPECT_THROW(parse_mirt_script(in, line_position_t("test"), recorder.suite()), stream_error_t);
    EXPECT_EQ(recorder.log.size(), 2u);
}

// The members of a default suite are empty functions, so the first declaration, a, raises the
// error when the parser reports it.
TEST(MirtParser, EmptyCallbackRaisesTheFunctionError) {
    std::istringstream in("sheet s { input: a; }");
    EXPECT_THROW(parse_mirt_script(in, line_position_t("test"), mirt_callback_suite_t()),
                 boost::bad_function_call);
}

TEST(MirtParser, ParseExpression) {
    // Parsing ends with the first complete expression; the words after it are left alone and raise
    // no error.
    EXPECT_EQ(tokens_text(parse_mirt_expression("a * 2 trailing words")), "@a .variable 2 .multiply");
    try {
        parse_mirt_expression("   ");
        ADD_FAILURE() << "no error";
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "Expression required.");
        EXPECT_STREQ(e.line_position_set().front().stream_name.c_str(), "expression");
        EXPECT_EQ(e.line_position_set().front().line_number, 1);
    }
    // Mirt keywords are not names in an expression.
    EXPECT_THROW(parse_mirt_expression("input + 1"), stream_error_t);
}

// The suite that fills a sheet.
struct sheet_suite : ::testing::Test {
    sheet_t sheet;
    external_model_t model;
    // Installed before a test can parse or recalculate, so expressions that name cells can look
    // them up in this sheet.
    sheet_suite() { install_sheet_lookup(sheet); }
    // Does not catch: errors of the parser and of the callbacks reach the test. The same sheet can
    // take several scripts one after another.
    void parse(const std::string& script, const mirt_callback_suite_t& suite) {
        std::istringstream in(script);
        parse_mirt_script(in, line_position_t("test"), suite);
    }
    // Relies on the monitor being called with the current value while it is being connected. It is
    // disconnected at once, because it writes to a local variable that ends with this function.
    any_regular_t value(const char* cell) {
        any_regular_t result;
        sheet.monitor_cell_value(name_t(cell), [&](const any_regular_t& v) { result = v; }).disconnect();
        return result;
    }
};

// Initially w is 10 and h is 20, which satisfies both clauses of the relation, so area is 10 * 20
// * 2 = 400. After w is set to 30, h follows as 60 and area becomes 3600. That is past the bound
// of the invariant, yet the values are still computed.
TEST_F(sheet_suite, FillsTheSheet) {
    parse("sheet s {\n"
          " input: a: 2; // brief\n"
          " interface: w: 10; h: 20;\n"
          " output: area <== w * h * a;\n"
          " logic: relate { w <== h / 2; h <== w * 2; }\n"
          " invariant: small <== area < 1000;\n"
          "}",
          make_mirt_callback_suite(sheet));
    sheet.recalculate();
    EXPECT_EQ(value("area").cast<double>(), 2.0 * 10 * 20);
    // Setting w makes it the more recent of the two, so the relation is solved for h and not for
    // w.
    sheet.set_input_cell(name_t("w"), any_regular_t(30.0));
    sheet.recalculate();
    EXPECT_EQ(value("h").cast<double>(), 60.0);
    EXPECT_EQ(value("area").cast<double>(), 2.0 * 30 * 60);
    EXPECT_TRUE(sheet.has_input_cell(name_t("a")));
}

// The second a is refused by the sheet, not by the parser, and the sheet's own message arrives
// unchanged. The first a was added before that and stays.
TEST_F(sheet_suite, AdderErrorsPassThroughAndKeepEarlierCells) {
    try {
        parse("sheet s { input: a; a; }", make_mirt_callback_suite(sheet));
        ADD_FAILURE() << "no error";
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "cell named 'a'already exists.");
    }
    EXPECT_TRUE(sheet.has_input_cell(name_t("a")));
}

// A member the caller replaces is called as given, also when it forwards to the one it replaced.
TEST_F(sheet_suite, ReplacedMembersAreCalled) {
    mirt_callback_suite_t suite = make_mirt_callback_suite(sheet);
    std::vector<std::string> seen;
    // The capture copies the old member before the assignment replaces it. Capturing the suite and
    // calling its add_cell from here would make the function call itself without end.
    suite.add_cell = [&, adder = suite.add_cell](mirt_callback_suite_t::cell_type_t type, name_t name,
                                                 const line_position_t& position, const array_t& expression,
                                                 const std::string& brief, const std::string& detailed) {
        seen.push_back(std::string(name.c_str()) + " " + tokens_text(expression));
        adder(type, name, position, expression, brief, detailed);
    };
    // Does not forward, so the sheet gets no relation at all and the test can count on w and a
    // keeping their initial values.
    suite.add_relation =
        [&](const line_position_t&, const array_t&, const mirt_callback_suite_t::relation_t* first,
            const mirt_callback_suite_t::relation_t* last, const std::string&,
            const std::string&) { seen.push_back("relate " + std::to_string(last - first)); };
    // Forwards as the replacement for cells does, so w exists in the sheet when b is calculated.
    suite.add_interface = [&, adder = suite.add_interface](
                              name_t name, bool linked, const line_position_t& initializer_position,
                              const array_t& initializer, const line_position_t& define_position,
                              const array_t& define_expression, const std::string& brief,
                              const std::string& detailed) {
        seen.push_back(std::string(name.c_str()) + " " + tokens_text(initializer));
        adder(name, linked, initializer_position, initializer, define_position, define_expression, brief,
              detailed);
    };
    parse(
        "sheet s { interface: w: 1; input: a: 2; output: b <== a + w; logic: relate { w <== a; a <== w; } }",
        suite);
    // The calls come in text order, also across sections of different kinds. The last entry shows
    // that both clauses arrived in one call.
    const std::vector<std::string> expected = {"w 1", "a 2", "b @a .variable @w .variable .add", "relate 2"};
    EXPECT_EQ(seen, expected);
    sheet.recalculate();
    // With the relation left out, a is 2 and w is 1, so b is 3. With it, one of the two would have
    // been overwritten by the other.
    EXPECT_EQ(value("b").cast<double>(), 3.0);
}

// A suite that fills the sheet through its public adders, with arrays copied in, and a vector
// of relations made afresh for every clause: the parser calls it as it calls any suite.
mirt_callback_suite_t public_suite(sheet_t& sheet) {
    // The callbacks refer to the sheet, which must outlive the suite. The suite itself is returned
    // by value and may be copied.
    mirt_callback_suite_t suite;
    suite.add_cell = [&sheet](mirt_callback_suite_t::cell_type_t type, name_t name,
                              const line_position_t& position, const array_t& expression, const std::string&,
                              const std::string&) {
        // The five cell types each go to an adder of their own. The adders receive the parser's
        // arguments as they are, apart from the comments, which a sheet has no use for here.
        switch (type) {
        case mirt_callback_suite_t::input:
            return sheet.add_input(name, position, expression);
        case mirt_callback_suite_t::output:
            return sheet.add_output(name, position, expression);
        case mirt_callback_suite_t::constant:
            return sheet.add_constant(name, position, expression);
        case mirt_callback_suite_t::logic:
            return sheet.add_logic(name, position, expression);
        case mirt_callback_suite_t::invariant:
            return sheet.add_invariant(name, position, expression);
        }
    };
    suite.add_relation = [&sheet](const line_position_t& position, const array_t& conditional,
                                  const mirt_callback_suite_t::relation_t* first,
                                  const mirt_callback_suite_t::relation_t* last, const std::string&,
                                  const std::string&) {
        // The range belongs to the parser, so its names, positions and expressions are copied into
        // a vector that can be given away.
        std::vector<sheet_t::relation_t> relations;
        for (; first != last; ++first)
            relations.push_back({first->names, first->position, first->expression});
        // The vector is made anew for each call, so moving it out leaves nothing behind for the
        // next relation.
        sheet.add_relation(position, conditional, std::move(relations));
    };
    suite.add_interface = [&sheet](name_t name, bool linked, const line_position_t& initializer_position,
                                   const array_t& initializer, const line_position_t& define_position,
                                   const array_t& define_expression, const std::string&, const std::string&) {
        sheet.add_interface(name, linked, initializer_position, initializer, define_position,
                            define_expression);
    };
    return suite;
}

// The values of the named cells after a recalculation, or its error.
std::string state_after_recalculation(sheet_t& sheet, const std::vector<const char*>& cells) {
    std::string result;
    try {
        sheet.recalculate();
    } catch (const stream_error_t& e) {
        // The handler for located errors stands before the general one, so the text also carries
        // the position. Two sheets then agree only if they fail at the same place.
        return std::string("error ") + e.what() + " @" + position_text(e.line_position_set().front());
    } catch (const std::exception& e) {
        return std::string("error ") + e.what();
    }
    // Reached only when recalculation succeeded, so a result is either an error or a list of
    // values such as "a=1 b=2 ", not a mix.
    for (const char* cell : cells) {
        any_regular_t value;
        // As in the fixture's value(), connecting delivers the current value, and the monitor is
        // gone before the local variable is.
        sheet.monitor_cell_value(name_t(cell), [&](const any_regular_t& v) { value = v; }).disconnect();
        result += std::string(cell) + "=" + test::value_text(value) + " ";
    }
    return result;
}

// The sheet the parser fills itself (reading clause after clause into the same relations and
// lending its arrays) holds what one filled through the public adders holds: the same values and
// errors, round after round. Clauses of three, two and three relations, relations of several
// names, conditions, string constants and comments.
TEST(MirtParserSheet, FilledDirectlyAsThroughThePublicAdders) {
    // The blocks have three, two, three and two clauses in turn. Relations reused from one block
    // to the next would show a leftover third clause here, or names kept from a clause that set
    // two.
    const std::string script =
        "sheet s {\n"
        " interface: a: 1; b: 2; c: 3; d; e: 5; f: 'x'; g; h: 8;\n"
        " input: i: 0; j: 'text';\n"
        " constant: k: 'k' == 'k';\n"
        " output: o <== a + b + c + d + e; p <== f == 'x' ? j : 'other'; q <== [g, h];\n"
        " logic:\n"
        "  /* three */ relate { a, b <== [c * 2, c * 3]; c <== a + b; d <== c - 1; } // t\n"
        "  relate { e <== d + 1; d <== e - 1; }\n"
        "  when (i == 0) relate { f <== j; g, h <== [1, 2]; h, g <== [h, g]; }\n"
        "  relate { g <== h * 2; h <== g / 2; }\n"
        " invariant: ok <== k && o < 1000;\n"
        "}\n";
    // The inputs i and j and the constant k are not listed; they show through f, p and ok, which
    // depend on them.
    const std::vector<const char*> cells = {"a", "b", "c", "d", "e", "f", "g", "h", "o", "p", "q", "ok"};
    sheet_t direct, through;
    install_sheet_lookup(direct);
    install_sheet_lookup(through);
    {
        std::istringstream in(script);
        parse_mirt_script(in, line_position_t("test"), make_mirt_callback_suite(direct));
    }
    {
        std::istringstream in(script);
        parse_mirt_script(in, line_position_t("test"), public_suite(through));
    }
    // The rounds build on one another, since the sheets are not reset. Setting i to 1 switches off
    // the block under "when", and setting it back to 0 switches it on again. In between, c gets a
    // string although the relations do arithmetic with it, so that error texts are compared too if
    // they arise.
    const std::pair<const char*, any_regular_t> rounds[] = {
        {"a", any_regular_t(10.0)},
        {"e", any_regular_t(20.0)},
        {"i", any_regular_t(1.0)},
        {"g", any_regular_t(4.0)},
        {"j", any_regular_t(std::string("t"))},
        {"c", any_regular_t(std::string("s"))},
        {"i", any_regular_t(0.0)},
        {"h", any_regular_t(6.0)},
    };
    const std::string first = state_after_recalculation(direct, cells);
    EXPECT_EQ(first, state_after_recalculation(through, cells));
    // Two sheets that fail in the same way would also be equal. This makes sure that the
    // comparison starts from real values.
    EXPECT_EQ(first.find("error"), std::string::npos) << first;
    for (const auto& [cell, value] : rounds) {
        SCOPED_TRACE(cell);
        // Both sheets get the same change before either is compared, so their histories stay
        // equal.
        direct.set_input_cell(name_t(cell), value);
        through.set_input_cell(name_t(cell), value);
        EXPECT_EQ(state_after_recalculation(direct, cells), state_after_recalculation(through, cells));
    }
}

// An expression that the translation leaves to the interpreter keeps a copy of the lent tokens;
// one it translates keeps nothing of them. Either runs after the lender's array is gone.
TEST(MirtParserSheet, LentArraysMayGoAwayAfterTheAdder) {
    namespace tn = token_names;
    // Wraps a name in an array of one token, the form in which the two branches are handed to
    // ifelse.
    const auto block = [](const char* name) { return any_regular_t(array_t{any_regular_t(name_t(name))}); };
    sheet_t sheet;
    install_sheet_lookup(sheet);
    const line_position_t at("test");
    {
        // Held on the heap so that the test can end its life at a chosen moment. The same array is
        // also overwritten between the adders, so a cell that still referred to it would see the
        // tokens of a later one.
        auto tokens = std::make_unique<array_t>(array_t{any_regular_t(std::string("init"))});
        // The empty position and array at the end say that this interface cell has an initializer
        // but no definition.
        sheet_lent_adders_t::add_interface(sheet, name_t("a"), true, at, *tokens, line_position_t(),
                                           array_t());
        *tokens = array_t{any_regular_t(2.0)};
        sheet_lent_adders_t::add_interface(sheet, name_t("b"), true, at, *tokens, line_position_t(),
                                           array_t());
        // The cell named by a computed name: ("a" if b > 1 else "b") .variable, interpreted.
        *tokens = array_t{any_regular_t(name_t("b")),
                          any_regular_t(tn::variable_k),
                          any_regular_t(1.0),
                          any_regular_t(tn::greater_k),
                          block("a"),
                          block("b"),
                          any_regular_t(tn::ifelse_k),
                          any_regular_t(tn::variable_k)};
        // Which cell this one reads is known only once b has a value, so the name cannot be
        // settled while the cell is being added.
        sheet_lent_adders_t::add_calculated(sheet, sheet_t::output, name_t("picked"), at, *tokens);
        *tokens = array_t{any_regular_t(std::string("s")), any_regular_t(name_t("a")),
                          any_regular_t(tn::variable_k), any_regular_t(tn::equal_k)};
        sheet_lent_adders_t::add_calculated(sheet, sheet_t::output, name_t("same"), at, *tokens);
        // Ends the array before the first recalculation, so the expressions must run on what the
        // sheet kept for itself.
        tokens.reset();
    }
    // b is 2, which is greater than 1, so picked reads a and gets "init". That text differs from
    // "s", so same is false.
    EXPECT_EQ(state_after_recalculation(sheet, {"a", "b", "picked", "same"}),
              "a=\"init\" b=2 picked=\"init\" same=false ");
    // With b at 0 the condition turns false and picked reads b instead, giving 0. With a set to
    // "s" the comparison holds. Both expressions thus run again correctly long after the array is
    // gone.
    sheet.set_input_cell(name_t("b"), any_regular_t(0.0));
    sheet.set_input_cell(name_t("a"), any_regular_t(std::string("s")));
    EXPECT_EQ(state_after_recalculation(sheet, {"a", "b", "picked", "same"}),
              "a=\"s\" b=0 picked=0 same=true ");
}

// A suite made for the sheet alone has nothing to call for an external cell, so the declaration
// raises the error of an empty function. The input a came earlier in the text and stays in the
// sheet.
TEST_F(sheet_suite, ExternalCellsNeedTheModel) {
    EXPECT_THROW(parse("sheet s { input: a; external: e; }", make_mirt_callback_suite(sheet)),
                 boost::bad_function_call);
    EXPECT_TRUE(sheet.has_input_cell(name_t("a")));

    // Given the model as well, the same declaration adds e to it; without that cell, monitor and
    // set below would be refused.
    parse("sheet s { external: e; }", make_mirt_callback_suite(sheet, model));
    any_regular_t seen;
    model.monitor(name_t("e"), [&](const any_regular_t& v) { seen = v; });
    model.set(name_t("e"), any_regular_t(5.0));
    EXPECT_EQ(seen.cast<double>(), 5.0);
    // An empty external section is harmless under either builder.
    parse("sheet t { external: }", make_mirt_callback_suite(sheet));
}

} // namespace
} // namespace tolvu
