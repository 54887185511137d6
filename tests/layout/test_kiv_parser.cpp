#include "layout/kiv_parser.hpp"

#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <boost/function/function_base.hpp>
#include <gtest/gtest.h>

#include "expression/stream_error.hpp"
#include "expression/token_text.hpp"
#include "layout/kiv_callback_suite.hpp"

namespace tolvu {
namespace {

using test::position_text;
using test::tokens_text;

// A suite that writes one line per callback. Views are numbered from 1 in call order; the
// number is the position handed to nested views, and the top view's parent is 0.
struct recorder_t {
    // Lines stand in call order, so comparing the whole vector also checks that finalize comes
    // after the cells and before the first view.
    std::vector<std::string> log;
    int views = 0;

    // The callbacks hold a pointer to this recorder, so it must stay in place and outlive its
    // suites. Suites made from one recorder share its log and its view count.
    kiv_callback_suite_t suite() {
        kiv_callback_suite_t s;
        // ++views in the log line makes the logged number and the returned one the same, starting
        // at 1. The parent must hold an int, since any_cast throws on another type.
        s.add_view = [this](const boost::any& parent, const line_position_t& position, name_t name,
                            const array_t& parameters, const std::string& brief,
                            const std::string& detailed) -> boost::any {
            log.push_back("view " + std::to_string(++views) + " " + name.c_str() + " in " +
                          std::to_string(boost::any_cast<int>(parent)) + " @" + position_text(position) +
                          " [" + tokens_text(parameters) + "] b=" + brief + " d=" + detailed);
            return views;
        };
        // The type is logged as its number, 0 for a constant and 1 for a logic cell. The position
        // is that of the expression, not of the name: in "constant: input: 1" it is the column of
        // the 1.
        s.add_cell = [this](kiv_callback_suite_t::cell_type_t type, name_t name,
                            const line_position_t& position, const array_t& expression,
                            const std::string& brief, const std::string& detailed) {
            log.push_back("cell " + std::to_string(type) + " " + name.c_str() + " @" +
                          position_text(position) + " [" + tokens_text(expression) + "] b=" + brief +
                          " d=" + detailed);
        };
        s.finalize = [this] { log.push_back("finalize"); };
        // The relations come as a pointer range that excludes last, and one relation can set
        // several names: "a, b <== [1, 2]" is logged as "{a,b," with a single expression. Without
        // a "when" the conditional is empty and shows as "[]".
        s.add_relation = [this](const line_position_t& position, const array_t& conditional,
                                const kiv_callback_suite_t::relation_t* first,
                                const kiv_callback_suite_t::relation_t* last, const std::string& brief,
                                const std::string& detailed) {
            std::string line = "relate @" + position_text(position) + " [" + tokens_text(conditional) + "]";
            for (; first != last; ++first) {
                line += " {";
                for (name_t n : first->names) line += std::string(n.c_str()) + ",";
                line += " @" + position_text(first->position) + " [" + tokens_text(first->expression) +
                        "] b=" + first->brief + " d=" + first->detailed + "}";
            }
            log.push_back(line + " b=" + brief + " d=" + detailed);
        };
        // Either expression may be missing. It then arrives empty, with a position that prints as
        // "-", so a plain "v;" is logged with "@- []" twice.
        s.add_interface = [this](name_t name, bool linked, const line_position_t& ip, const array_t& init,
                                 const line_position_t& dp, const array_t& define, const std::string& brief,
                                 const std::string& detailed) {
            log.push_back(std::string("interface ") + name.c_str() + (linked ? " linked" : " unlinked") +
                          " @" + position_text(ip) + " [" + tokens_text(init) + "] @" + position_text(dp) +
                          " [" + tokens_text(define) + "] b=" + brief + " d=" + detailed);
        };
        return s;
    }
};

// The root parent is the int 0 because recorder_t casts it to int; the expected logs show it as
// "in 0".
line_position_t parse(const std::string& script, const kiv_callback_suite_t& suite) {
    std::istringstream in(script);
    return parse_kiv_script(in, line_position_t("test"), boost::any(0), suite);
}

// An error from the parser takes the log with it, so a test that needs the lines before an error
// keeps its own recorder.
std::vector<std::string> transcript(const std::string& script) {
    recorder_t recorder;
    parse(script, recorder.suite());
    return recorder.log;
}

struct transcript_case {
    const char* script;
    std::vector<std::string> log;
};

// Token lists are in postfix order, with a count before .array and .dictionary. For "w: a * 2, h:
// @align_fill" the parser gives @w, then @a .variable 2 .multiply, then @h @align_fill, and ends
// with 2 .dictionary for the two pairs. A bare @a is a name; .variable after it makes it a lookup.
TEST(KivParser, ReportsDefinitionsInTextOrder) {
    const transcript_case cases[] = {
        // The smallest layout: empty parentheses give one empty dictionary.
        {"layout l { view dialog(); }", {"finalize", "view 1 dialog in 0 @1:17 [{ }] b= d="}},
        {"layout l { view dialog() { } }", {"finalize", "view 1 dialog in 0 @1:17 [{ }] b= d="}},
        {"layout l {\n"
         " constant: a: 1; b: 2;\n"
         " view d(w: a * 2, h: @align_fill);\n"
         "}",
         {"cell 0 a @2:14 [1] b= d=", "cell 0 b @2:20 [2] b= d=", "finalize",
          "view 1 d in 0 @3:6 [@w @a .variable 2 .multiply @h @align_fill 2 .dictionary] b= d="}},
        {"layout l { logic: x <== y + 1; view d(); }",
         {"cell 1 x @1:25 [@y .variable 1 .add] b= d=", "finalize", "view 1 d in 0 @1:37 [{ }] b= d="}},
        {"layout l { logic: when (p) relate { a <== b; b <== a; } view d(); }",
         {"relate @1:25 [@p .variable] {a, @1:43 [@b .variable] b= d=} {b, @1:52 [@a .variable] b= d=} b= d=",
          "finalize", "view 1 d in 0 @1:62 [{ }] b= d="}},
        // Without "when" the clause stands at the token after "relate".
        {"layout l { logic: relate { a, b <== [1, 2]; c <== 3; } view d(); }",
         {"relate @1:26 [] {a,b, @1:37 [1 2 2 .array] b= d=} {c, @1:51 [3] b= d=} b= d=", "finalize",
          "view 1 d in 0 @1:61 [{ }] b= d="}},
        {"layout l { interface: unlink w: 1 <== w * 2; v; view d(); }",
         {"interface w unlinked @1:33 [1] @1:39 [@w .variable 2 .multiply] b= d=",
          "interface v linked @- [] @- [] b= d=", "finalize", "view 1 d in 0 @1:54 [{ }] b= d="}},
        {"layout l { interface: v <== 2; view d(); }",
         {"interface v linked @- [] @1:29 [2] b= d=", "finalize", "view 1 d in 0 @1:37 [{ }] b= d="}},
        // Sections repeat and come in any order.
        {"layout l { logic: x <== 1; constant: c: 2; logic: y <== 3; interface: i; view d(); }",
         {"cell 1 x @1:25 [1] b= d=", "cell 0 c @1:41 [2] b= d=", "cell 1 y @1:57 [3] b= d=",
          "interface i linked @- [] @- [] b= d=", "finalize", "view 1 d in 0 @1:79 [{ }] b= d="}},
        {"layout l { constant: logic: x <== 1; view d(); }",
         {"cell 1 x @1:35 [1] b= d=", "finalize", "view 1 d in 0 @1:43 [{ }] b= d="}},
        // Nested views receive their parent's result.
        {"layout l {\n"
         " view dialog(name: 'x') {\n"
         "  row() { button(); check() { } }\n"
         "  column();\n"
         " }\n"
         "}",
         {"finalize", "view 1 dialog in 0 @2:6 [@name \"x\" 1 .dictionary] b= d=",
          "view 2 row in 1 @3:2 [{ }] b= d=", "view 3 button in 2 @3:10 [{ }] b= d=",
          "view 4 check in 2 @3:20 [{ }] b= d=", "view 5 column in 1 @4:2 [{ }] b= d="}},
        // Words of the property-model language are names here.
        {"layout l { constant: input: 1; sheet: 2; view output(external: 3); }",
         {"cell 0 input @1:29 [1] b= d=", "cell 0 sheet @1:39 [2] b= d=", "finalize",
          "view 1 output in 0 @1:47 [@external 3 1 .dictionary] b= d="}},
    };
    for (const transcript_case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(transcript(c.script), c.log);
    }
}

// A comment before an item becomes its detailed text and one after it the brief text. The blanks
// inside the comment marks are kept, so spaces in the expected strings count. A view with a body
// has its trailing comment before the brace, as "dialog trail" does. A comment with no item after
// it in its section is dropped instead of moving to the next section, and the comments around the
// layout itself reach no callback.
TEST(KivParser, HandsOnComments) {
    const std::string script = "/* layout lead */ layout l {\n"
                               " constant:\n"
                               "  /* c lead */ c: 1; // c trail\n"
                               "  /* dropped at the section's end */\n"
                               " logic:\n"
                               "  /* clause */ relate { /* r1 */ a <== 1; // r1 trail\n"
                               "   b <== 2; /* dropped before the brace */ } // clause trail\n"
                               " interface: /* i */ unlink i; // i trail\n"
                               " view /* top */ dialog() // dialog trail\n"
                               " {\n"
                               "  /* leaf */ leaf(); // leaf trail\n"
                               "  /* dropped before the brace */\n"
                               " }\n"
                               "} // layout trail\n";
    EXPECT_EQ(transcript(script),
              (std::vector<std::string>{"cell 0 c @3:18 [1] b= c trail d= c lead ",
                                        "relate @6:22 [] {a, @6:39 [1] b= r1 trail d= r1 } {b, @7:9 [2] b= "
                                        "d=} b= clause trail d= clause ",
                                        "interface i unlinked @- [] @- [] b= i trail d= i ", "finalize",
                                        "view 1 dialog in 0 @9:16 [{ }] b= dialog trail d= top ",
                                        "view 2 leaf in 1 @11:13 [{ }] b= leaf trail d= leaf "}));
}

TEST(KivParser, ReturnsThePositionAfterTheLayout) {
    recorder_t recorder;
    // The result is the position of the next token, past blanks and comments: here the r of
    // "rest", at 2:2. When the text ends at the brace it is one past the last character, so 22
    // characters give 1:23.
    const line_position_t next = parse("layout l { view d(); } // end\n  rest", recorder.suite());
    EXPECT_EQ(position_text(next), "2:2");
    EXPECT_STREQ(next.stream_name.c_str(), "test");
    EXPECT_EQ(position_text(parse("layout l { view d(); }", recorder.suite())), "1:23");
    // The layout ends at its brace; what follows is the caller's.
    EXPECT_EQ(position_text(parse("layout l { view d(); } }", recorder.suite())), "1:24");
}

// Where the error is placed depends on its message. "Expected ..., Found ..." gives the start of
// the token after the one found, while "... required" gives the token itself. In "layout l { view
// d(1); }" the 1 is in column 19 and the error at 1:20; in "layout l { view }" the brace and the
// error are both at 1:17.
struct error_case {
    const char* script;
    const char* message;
    const char* at;
};

// Takes a range that excludes last and gives each script a fresh recorder, whose log is not
// compared. The set must hold exactly one position, so an error found while reading a nested view
// may not also collect the positions of the views around it.
void expect_errors(const error_case* first, const error_case* last) {
    for (; first != last; ++first) {
        SCOPED_TRACE(first->script);
        recorder_t recorder;
        try {
            parse(first->script, recorder.suite());
            ADD_FAILURE() << "no error";
        } catch (const stream_error_t& e) {
            EXPECT_EQ(std::string(e.what()), first->message);
            ASSERT_EQ(e.line_position_set().size(), 1u);
            EXPECT_EQ(position_text(e.line_position_set().front()), first->at);
        }
    }
}

// When no token follows, the column is one past the last character: the 21 characters of "layout l
// { view d(); " fail at 1:22. The lone $ and the unclosed quote are reported at their own column.
TEST(KivParser, BrokenScriptsRaiseLocatedErrors) {
    const error_case cases[] = {
        {"", "layout specifier required", "1:1"},
        {"view d();", "layout specifier required", "1:1"},
        {"/* c */ sheet s { }", "layout specifier required", "1:9"},
        {"layout { view d(); }", "Expected \"identifier\", Found \"open_brace\"", "1:10"},
        {"layout l view d(); }", "Expected \"open_brace\", Found \"keyword\"", "1:15"},
        {"layout l { }", "Expected \"view\", Found \"close_brace\"", "1:13"},
        {"layout l { constant: a: 1; }", "Expected \"view\", Found \"close_brace\"", "1:29"},
        {"layout l { view }", "view definition required", "1:17"},
        {"layout l { view /* c */ }", "view definition required", "1:25"},
        {"layout l { view d() }", "Expected \"open_brace\", Found \"close_brace\"", "1:22"},
        {"layout l { view d; }", "Expected \"open_parenthesis\", Found \"semicolon\"", "1:20"},
        {"layout l { view d(1); }", "Expected \"close_parenthesis\", Found \"number\"", "1:20"},
        {"layout l { view d(a: 1,); }", "Named argument required.", "1:24"},
        {"layout l { view d(a:); }", "Expression required.", "1:21"},
        {"layout l { view d(); ", "Expected \"close_brace\", Found \"eof\"", "1:22"},
        {"layout l { view d() { e(); }", "Expected \"close_brace\", Found \"eof\"", "1:29"},
        {"layout l { view d() { 5 } }", "Expected \"close_brace\", Found \"number\"", "1:25"},
        {"layout l { constant a: 1; view d(); }", "Expected \"colon\", Found \"identifier\"", "1:22"},
        {"layout l { constant: a 5; view d(); }", "initializer required", "1:24"},
        {"layout l { constant: a: ; view d(); }", "Expression required.", "1:25"},
        {"layout l { constant: a: 1 view d(); }", "Expected \"semicolon\", Found \"keyword\"", "1:32"},
        {"layout l { logic: x: 1; view d(); }", "define_expression required", "1:20"},
        {"layout l { logic: x <== ; view d(); }", "Expression required.", "1:25"},
        {"layout l { logic: when (p) x <== 1; view d(); }", "relate required", "1:28"},
        {"layout l { logic: when p) relate { a <== 1; b <== 2; } view d(); }",
         "Expected \"open_parenthesis\", Found \"identifier\"", "1:25"},
        {"layout l { logic: relate a <== 1; }", "Expected \"open_brace\", Found \"identifier\"", "1:28"},
        {"layout l { logic: relate { a <== 1; } view d(); }", "minimum two relate_expression required",
         "1:37"},
        {"layout l { logic: relate { } view d(); }", "minimum two relate_expression required", "1:28"},
        {"layout l { logic: relate { a, <== 1; b <== 2; } view d(); }", "identifier required", "1:31"},
        {"layout l { logic: relate { a, b 1; c <== 2; } view d(); }", "define_expression required", "1:33"},
        {"layout l { interface: a: 1 }", "Expected \"semicolon\", Found \"close_brace\"", "1:29"},
        // "unlink" begins a declaration, so a name must follow it.
        {"layout l { interface: unlink; view d(); }", "Expected \"identifier\", Found \"semicolon\"", "1:31"},
        {"layout l { view d(a: $); }", "Syntax Error", "1:22"},
        {"layout l { view d(a: 'x); }", "Unexpected EOF in string.", "1:22"},
    };
    expect_errors(std::begin(cases), std::end(cases));
}

// The message depends on what the parser was trying to read. In "constant: when: 1" the section
// ends without a cell, so the view is what is missing. In "logic: constant <== 1" the word opens a
// constant section, which lacks its colon. In a relate block "logic" ends the list after one
// relation, below the minimum of two.
TEST(KivParser, KeywordsAreNeverNames) {
    const error_case cases[] = {
        {"layout view { view d(); }", "Expected \"identifier\", Found \"keyword\"", "1:13"},
        // A keyword ends the section; what follows must then be the view.
        {"layout l { constant: when: 1; view d(); }", "Expected \"view\", Found \"when\"", "1:26"},
        {"layout l { constant: layout: 1; view d(); }", "Expected \"view\", Found \"layout\"", "1:28"},
        {"layout l { interface: relate; view d(); }", "Expected \"view\", Found \"relate\"", "1:29"},
        {"layout l { interface: unlink unlink; view d(); }", "Expected \"identifier\", Found \"keyword\"",
         "1:36"},
        {"layout l { logic: constant <== 1; view d(); }", "Expected \"colon\", Found \".is\"", "1:32"},
        {"layout l { logic: relate { a <== 1; logic <== 2; } view d(); }",
         "minimum two relate_expression required", "1:37"},
        {"layout l { logic: relate { a, view <== 1; b <== 2; } view d(); }", "identifier required", "1:31"},
        {"layout l { view view(); }", "view definition required", "1:17"},
        {"layout l { view d() { interface(); } }", "Expected \"close_brace\", Found \"keyword\"", "1:32"},
        {"layout l { view d(when: 1); }", "Expected \"close_parenthesis\", Found \"keyword\"", "1:23"},
        {"layout l { constant: a: unlink; view d(); }", "Expression required.", "1:25"},
        {"layout l { view d(a: layout + 1); }", "Expression required.", "1:22"},
    };
    expect_errors(std::begin(cases), std::end(cases));
}

// f() has neither semicolon nor body, yet it is in the log: a view is reported once its parameters
// are read, since nested views need its result as their parent. Nothing is undone on an error, so
// a caller must expect cells and views from a script that failed.
TEST(KivParser, CallbacksBeforeAnErrorStayDone) {
    recorder_t recorder;
    EXPECT_THROW(
        parse("layout l { constant: a: 1; logic: b <== a; view d() { e(); f() } }", recorder.suite()),
        stream_error_t);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{
                                "cell 0 a @1:25 [1] b= d=", "cell 1 b @1:41 [@a .variable] b= d=", "finalize",
                                "view 1 d in 0 @1:49 [{ }] b= d=", "view 2 e in 1 @1:55 [{ }] b= d=",
                                "view 3 f in 1 @1:60 [{ }] b= d="}));
}

// A widget creator's error surfaces with the view's position appended.
TEST(KivParser, AddViewErrorsCarryTheViewPosition) {
    recorder_t recorder;
    kiv_callback_suite_t suite = recorder.suite();
    // A copy of the recorder's callback, taken before add_view is replaced; calling suite.add_view
    // from inside the replacement would recurse without end.
    const auto record = suite.add_view;
    suite.add_view = [&](const boost::any& parent, const line_position_t& position, name_t name,
                         const array_t& parameters, const std::string& brief,
                         const std::string& detailed) -> boost::any {
        // Three kinds of failure: a standard exception becomes a stream_error_t with the same
        // text, a stream_error_t keeps its own position and gains the view's, and a thrown int,
        // which has no message to carry over, passes as it is.
        if (name == name_t("bad")) throw std::invalid_argument("bad parameter 'width'");
        if (name == name_t("nested")) throw stream_error_t("inner script error", line_position_t("inner", 6));
        if (name == name_t("foreign")) throw 42;
        return record(parent, position, name, parameters, brief, detailed);
    };
    const std::string head = "layout l {\n view dialog() {\n  row() {\n   ";

    try {
        parse(head + "bad(width: 'x');\n  }\n }\n}", suite);
        ADD_FAILURE() << "no error";
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "bad parameter 'width'");
        // The failing view lies inside row and dialog, but just its own position is added; one
        // from each level would make three.
        ASSERT_EQ(e.line_position_set().size(), 1u);
        EXPECT_EQ(position_text(e.line_position_set().back()), "4:3");
        EXPECT_STREQ(e.line_position_set().back().stream_name.c_str(), "test");
    }

    try {
        parse(head + "nested();\n  }\n }\n}", suite);
        ADD_FAILURE() << "no error";
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "inner script error");
        // The inner script's position stays in front and the view's goes behind it, so back() is
        // the place in the outer script. The line given as 6 reads back as 7.
        ASSERT_EQ(e.line_position_set().size(), 2u);
        EXPECT_STREQ(e.line_position_set().front().stream_name.c_str(), "inner");
        EXPECT_EQ(e.line_position_set().front().line_number, 7);
        EXPECT_EQ(position_text(e.line_position_set().back()), "4:3");
    }

    EXPECT_THROW(parse(head + "foreign();\n  }\n }\n}", suite), int);
}

// The parser ties a callback's error to a view for add_view; errors from add_cell and finalize
// come out with their type, text and positions untouched.
TEST(KivParser, OtherCallbackErrorsPassUnchanged) {
    recorder_t recorder;
    kiv_callback_suite_t suite = recorder.suite();
    suite.add_cell = [](kiv_callback_suite_t::cell_type_t, name_t, const line_position_t&, const array_t&,
                        const std::string&,
                        const std::string&) { throw std::invalid_argument("cell refused"); };
    try {
        parse("layout l { constant: a: 1; view d(); }", suite);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "cell refused");
        // The handler would also catch a class derived from invalid_argument, so the cast makes
        // sure that no stream_error_t has taken the place of the error.
        EXPECT_EQ(dynamic_cast<const stream_error_t*>(&e), nullptr);
    }

    suite = recorder.suite();
    // finalize is called just before the first view, yet the view's position is not added: the set
    // holds the one that the error came with.
    suite.finalize = [] { throw stream_error_t("cycle", line_position_t("sheet", 2)); };
    try {
        parse("layout l { view d(); }", suite);
        ADD_FAILURE() << "no error";
    } catch (const stream_error_t& e) {
        ASSERT_EQ(e.line_position_set().size(), 1u);
        EXPECT_STREQ(e.line_position_set().front().stream_name.c_str(), "sheet");
    }
}

TEST(KivParser, EmptyCallbacks) {
    // finalize is optional.
    recorder_t recorder;
    kiv_callback_suite_t suite = recorder.suite();
    suite.finalize.clear();
    parse("layout l { view d(); }", suite);
    EXPECT_EQ(recorder.log, std::vector<std::string>{"view 1 d in 0 @1:17 [{ }] b= d="});

    // The others raise the function object's error; add-view's arrives wrapped at the view.
    EXPECT_THROW(parse("layout l { constant: a: 1; view d(); }", kiv_callback_suite_t()),
                 boost::bad_function_call);
    // The first callback this script reaches is add_relation, so that is the empty one that
    // raises; the next script does the same for add_interface.
    EXPECT_THROW(parse("layout l { logic: relate { a <== 1; b <== 2; } view d(); }", kiv_callback_suite_t()),
                 boost::bad_function_call);
    EXPECT_THROW(parse("layout l { interface: a; view d(); }", kiv_callback_suite_t()),
                 boost::bad_function_call);
    // bad_function_call is a standard exception, so from add_view it is treated like a creator's
    // error: the text is kept and the position of d, column 17, is added.
    try {
        parse("layout l { view d(); }", kiv_callback_suite_t());
        ADD_FAILURE() << "no error";
    } catch (const stream_error_t& e) {
        EXPECT_STREQ(e.what(), "call to empty boost::function");
        EXPECT_EQ(position_text(e.line_position_set().back()), "1:17");
    }
}

// Nesting is bounded by memory, not by the call stack.
TEST(KivParser, DeeplyNestedViews) {
    const std::size_t depth = 100000;
    std::string script = "layout l { view ";
    for (std::size_t i = 0; i != depth; ++i) script += "v(){";
    // One closing brace for each view and a last one for the layout, some 500000 characters in
    // all.
    script += std::string(depth, '}') + " }";
    std::size_t calls = 0;
    bool chained = true;
    kiv_callback_suite_t suite;
    // With one child per view, a view's parent is the number of calls made so far: the third call
    // must receive 2 and returns 3. After a mismatch chained stays false. The positions are
    // std::size_t here and int in the other tests, as the parser takes either.
    suite.add_view = [&](const boost::any& parent, const line_position_t&, name_t, const array_t&,
                         const std::string&, const std::string&) -> boost::any {
        chained = chained && boost::any_cast<std::size_t>(parent) == calls;
        return ++calls;
    };
    std::istringstream in(script);
    parse_kiv_script(in, line_position_t("deep"), boost::any(std::size_t(0)), suite);
    // The count is needed besides chained, which would stay true if the parser stopped early
    // without an error.
    EXPECT_EQ(calls, depth);
    EXPECT_TRUE(chained);
}

} // namespace
} // namespace tolvu
