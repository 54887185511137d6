/*
 * Checks how a position in a source text becomes the block of lines shown with an error, and how
 * errors that wrap one another collect such positions. The helpers put a text into a shared
 * line-fetching procedure, and make_line_position joins it to a line number, a line start and a
 * point. stream_error_message calls that procedure, trims the line it gets and places the carets,
 * and the tables compare the whole block as text. The stream_error tests then chain exceptions and
 * expect stream_error_report to give the message followed by one block per position, innermost
 * first.
 */
#include "expression/stream_error.hpp"

#include <cstdint>
#include <ios>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

using tolvu::getline_proc_t;
using tolvu::line_position_t;
using tolvu::make_line_position;
using tolvu::name_t;
using tolvu::stream_error_t;

// A procedure that returns one fixed line whatever it is asked for.
std::shared_ptr<getline_proc_t> fixed_line(const std::string& text) {
    // The text is captured by value, so the procedure owns its copy and outlives the argument,
    // which is a temporary in most calls.
    return std::make_shared<getline_proc_t>([text](name_t, std::streampos) { return text; });
}

std::string block_of(const line_position_t& position) {
    // A fresh stream for each block: stream_error_message leaves the fill changed, and no case
    // should see the state left by another.
    std::ostringstream out;
    tolvu::stream_error_message(out, position);
    return out.str();
}

TEST(line_position, constructors_set_line_start_point_and_name) {
    const line_position_t by_default;
    EXPECT_EQ(by_default.line_number, 1);
    EXPECT_EQ(std::streamoff(by_default.line_start), 0);
    // A point of -1 means that none was set; the block then puts the carets at the end of the
    // line.
    EXPECT_EQ(std::streamoff(by_default.position), -1);
    EXPECT_TRUE(by_default.stream_name.empty());
    EXPECT_EQ(by_default.getline_proc, nullptr);

    const line_position_t named("dialog.mirt", 4);
    EXPECT_EQ(named.line_number, 5); // zero-based index in, one-based line out
    EXPECT_EQ(std::streamoff(named.line_start), 0);
    EXPECT_EQ(std::streamoff(named.position), -1);
    EXPECT_STREQ(named.stream_name_text(), "dialog.mirt");

    // A null C string is accepted as a name and gives the same empty name as default construction.
    const line_position_t unnamed(static_cast<const char*>(nullptr), 0);
    EXPECT_TRUE(unnamed.stream_name.empty());
    EXPECT_EQ(unnamed.line_number, 1);
}

TEST(line_position, make_line_position_keeps_fields_and_shares_the_procedure) {
    auto proc = fixed_line("x");
    // Unlike the constructor taking an index, this one stores the line number as given: 7 stays 7,
    // where the constructor would make it 8.
    const line_position_t p =
        make_line_position(name_t("s"), proc, 7, std::streampos(30), std::streampos(33));
    EXPECT_EQ(p.line_number, 7); // not adjusted
    EXPECT_EQ(std::streamoff(p.line_start), 30);
    EXPECT_EQ(std::streamoff(p.position), 33);
    EXPECT_STREQ(p.stream_name_text(), "s");
    EXPECT_EQ(p.getline_proc, proc);
    const line_position_t copy = p;
    EXPECT_EQ(copy.getline_proc, proc);
    // Three owners: proc, p and copy. A position shares the procedure and does not clone it, so
    // copying positions into exceptions leaves one procedure behind them all.
    EXPECT_EQ(proc.use_count(), 3);
}

// One row: the arguments of make_line_position and the whole block they must give.
struct block_case {
    const char* what;
    const char* stream_name;
    std::optional<std::string> line; // no value: no procedure
    std::int32_t line_number;
    std::streamoff line_start;
    // Counted from the start of the stream, as line_start is, so the raw column is the difference
    // of the two.
    std::streamoff position;
    // A std::string and not a C string, because one expected block contains NUL characters.
    std::string expected;
};

// The column is position minus line_start, less the blanks cut from the front. In the first row 9
// - 0 - 4 gives 5, and the five characters "a : b" stand before the carets. Results outside the
// shown line are pulled back into it: 4 - 5 is negative and becomes the end of "abc", column 3,
// while 11 - 10 = 1 lies inside three removed blanks and becomes 0.
TEST(stream_error_message, block_texts) {
    using namespace std::string_literals;
    // The s suffix keeps embedded NULs: "ab\0\0"s has four characters, while a plain literal would
    // end at the first NUL and leave nothing to trim.
    const block_case cases[] = {
        {"leading blanks shift the column", "", "    a : b + ;", 12, 0, 9,
         "Line 00012: a : b + ;\nchar 00005: a : b^^^\n"},
        {"no procedure: empty line, never cut", "", std::nullopt, 3, 10, 14,
         "Line 00003: \nchar 00004: ^^^\n"},
        {"default position", "", std::nullopt, 1, 0, -1, "Line 00001: \nchar 00000: ^^^\n"},
        {"file row", "dialog.mirt", "x + ;", 2, 20, 24,
         "File: dialog.mirt\nLine 00002: x + ;\nchar 00004: x + ^^^\n"},
        {"point unset: column at the end of the trimmed line", "", "   abc", 4, 0, -1,
         "Line 00004: abc\nchar 00003: abc^^^\n"},
        {"tabs and spaces: all leading blanks go", "", "\t \tx = 1;", 5, 100, 107,
         "Line 00005: x = 1;\nchar 00004: x = ^^^\n"},
        {"inner tab becomes a space", "", "a\tb", 1, 0, 2, "Line 00001: a b\nchar 00002: a ^^^\n"},
        {"all-blank line keeps the column", "", "    ", 6, 0, 2, "Line 00006:     \nchar 00002:   ^^^\n"},
        {"empty line: a point past it is its end", "", "", 6, 0, 3, "Line 00006: \nchar 00000: ^^^\n"},
        {"trailing NULs dropped", "", "ab\0\0"s, 1, 0, -1, "Line 00001: ab\nchar 00002: ab^^^\n"},
        {"a line of NULs only stays", "", "\0\0"s, 1, 0, 0, "Line 00001: \0\0\nchar 00000: ^^^\n"s},
        {"line start after the point: the end of the line, never a wrapped column", "", "abc", 1, 5, 4,
         "Line 00001: abc\nchar 00003: abc^^^\n"},
        {"column past the end of a fetched line: its end", "", "ab", 9, 0, 7,
         "Line 00009: ab\nchar 00002: ab^^^\n"},
        {"point inside the removed blanks: the first character shown", "", "   abc", 2, 10, 11,
         "Line 00002: abc\nchar 00000: ^^^\n"},
        {"line numbers wider than the field", "", "z", 123456, 0, 0, "Line 123456: z\nchar 00000: ^^^\n"},
    };
    for (const block_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row without a line passes a null procedure, which differs from a procedure returning
        // an empty line. Without one, 14 - 10 keeps column 4 although no text is shown; with an
        // empty line, 3 is cut to 0.
        const line_position_t p =
            make_line_position(name_t(c.stream_name), c.line ? fixed_line(*c.line) : nullptr, c.line_number,
                               std::streampos(c.line_start), std::streampos(c.position));
        EXPECT_EQ(block_of(p), c.expected);
    }
}

// Lines of a text as a script host fetches them: from the line start (an index into the text)
// up to the next line end; nothing past the end of the text.
std::shared_ptr<getline_proc_t> lines_of(const std::string& text) {
    return std::make_shared<getline_proc_t>([text](name_t, std::streampos start) {
        const auto from = static_cast<std::size_t>(std::streamoff(start));
        // substr throws when the start lies beyond the size, so such starts are answered here. A
        // negative offset turns into a huge unsigned value and ends here too.
        if (from >= text.size()) return std::string();
        // The line end itself is left out: from 6 in "first\n  second\nlast" the next one is at
        // 14, giving the 8 characters "  second". On the last line find returns npos, and the
        // still huge count makes substr take the rest.
        return text.substr(from, text.find('\n', from) - from);
    });
}

TEST(stream_error_message, positions_at_the_ends_of_lines_and_of_the_text) {
    struct end_case {
        const char* what;
        std::string text;
        std::int32_t line_number;
        std::streamoff line_start;
        std::streamoff position;
        std::string expected;
    };
    // "first\n  second\nlast": line 2 starts at 6, line 3 at 15, the text ends at 19.
    const std::string three = "first\n  second\nlast";
    const std::string closed = "first\nlast\n"; // ends with a line end: line 3 is empty, at 11
    // For the indented line, 14 - 6 is 8, less two blanks gives column 6, just after "second". A
    // point at 40 (past the text) and one at 2 (before line start 15) both end at column 4, the
    // end of "last".
    const end_case cases[] = {
        {"last character of a line", three, 1, 0, 4, "Line 00001: first\nchar 00004: firs^^^\n"},
        {"the line end of a line", three, 1, 0, 5, "Line 00001: first\nchar 00005: first^^^\n"},
        {"the line end of an indented line", three, 2, 6, 14, "Line 00002: second\nchar 00006: second^^^\n"},
        {"start of an indented line", three, 2, 6, 6, "Line 00002: second\nchar 00000: ^^^\n"},
        {"the end of the text", three, 3, 15, 19, "Line 00003: last\nchar 00004: last^^^\n"},
        {"past the end of the text", three, 3, 15, 40, "Line 00003: last\nchar 00004: last^^^\n"},
        {"a token begun lines before", three, 3, 15, 2, "Line 00003: last\nchar 00004: last^^^\n"},
        {"end of a text that ends with a line end", closed, 3, 11, 11, "Line 00003: \nchar 00000: ^^^\n"},
        {"comment open since line 1, text ends with a line end", closed, 3, 11, 0,
         "Line 00003: \nchar 00000: ^^^\n"},
        {"a line start past the end of the text", closed, 4, 30, 31, "Line 00004: \nchar 00000: ^^^\n"},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.what);
        // With an empty name the block has no "File:" row.
        EXPECT_EQ(block_of(make_line_position(name_t(), lines_of(c.text), c.line_number,
                                              std::streampos(c.line_start), std::streampos(c.position))),
                  c.expected);
    }
}

TEST(stream_error_message, asks_the_procedure_for_the_name_and_line_start_and_leaves_fill_zero) {
    std::string seen_name;
    // Neither the expected 41 nor the unset value -1, so a procedure that was never called shows
    // up in the comparison.
    std::streamoff seen_start = -2;
    auto proc = std::make_shared<getline_proc_t>([&](name_t name, std::streampos start) {
        seen_name = name.c_str();
        seen_start = start;
        return std::string("line");
    });
    std::ostringstream out;
    tolvu::stream_error_message(out, make_line_position(name_t("s.kiv"), proc, 3, std::streampos(41), -1));
    EXPECT_EQ(seen_name, "s.kiv");
    EXPECT_EQ(seen_start, 41);
    // The zero fill stays on the caller's stream, so padded output written there afterwards gets
    // zeros until the fill is set again.
    EXPECT_EQ(out.fill(), '0');
}

TEST(stream_error_message, procedure_errors_pass_through) {
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void, which does not fit a procedure returning a string.
    auto proc = std::make_shared<getline_proc_t>(
        [](name_t, std::streampos) -> std::string { throw std::runtime_error("gone"); });
    std::ostringstream out;
    try {
        tolvu::stream_error_message(out, make_line_position(name_t(), proc, 1, 0, 0));
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "gone");
    }
}

TEST(stream_error, nested_errors_keep_inner_message_and_positions_innermost_first) {
    // 29 - 20 is 9, less two leading blanks gives column 7, the length of "x <== y".
    const line_position_t inner = make_line_position(name_t("a.mirt"), fixed_line("  x <== y;"), 3, 20, 29);
    const line_position_t middle = make_line_position(name_t("a.mirt"), fixed_line("z <== x;"), 5, 40, 46);
    const line_position_t outer = make_line_position(name_t(), nullptr, 1, 0, -1);

    const stream_error_t first("variable y not found.", inner);
    // Wrapping a stream_error_t keeps its message and its positions and adds the new one at the
    // end, so the order runs from the innermost outwards.
    const stream_error_t second(first, middle);
    const stream_error_t third(second, outer);
    EXPECT_STREQ(third.what(), "variable y not found.");
    ASSERT_EQ(third.line_position_set().size(), 3u);
    EXPECT_EQ(third.line_position_set()[0].line_number, 3);
    EXPECT_EQ(third.line_position_set()[1].line_number, 5);

    EXPECT_EQ(tolvu::stream_error_report(third), "variable y not found.\n"
                                                 "File: a.mirt\n"
                                                 "Line 00003: x <== y;\n"
                                                 "char 00007: x <== y^^^\n"
                                                 "File: a.mirt\n"
                                                 "Line 00005: z <== x;\n"
                                                 "char 00006: z <== ^^^\n"
                                                 "Line 00001: \n"
                                                 "char 00000: ^^^\n");
    // The overload taking a stream gives the same report: the lines come from the procedures in
    // the positions, not from the stream's text.
    std::istringstream ignored("whatever");
    EXPECT_EQ(tolvu::stream_error_report(ignored, third), tolvu::stream_error_report(third));
}

TEST(stream_error, wrapping_another_exception_gives_one_position) {
    const std::runtime_error plain("min: parameter error");
    const stream_error_t wrapped(plain, line_position_t("f", 1));
    EXPECT_STREQ(wrapped.what(), "min: parameter error");
    ASSERT_EQ(wrapped.line_position_set().size(), 1u);
    EXPECT_EQ(wrapped.line_position_set()[0].line_number, 2);

    // Caught through the base, the run-time type still decides.
    const std::exception& as_base = stream_error_t("inner", line_position_t("g", 0));
    // The reference keeps the temporary alive up to here. Its static type is std::exception, yet
    // the position "g" must be carried over, with "h" after it.
    const stream_error_t rewrapped(as_base, line_position_t("h", 0));
    EXPECT_EQ(rewrapped.line_position_set().size(), 2u);
    EXPECT_STREQ(rewrapped.line_position_set()[1].stream_name_text(), "h");
}

TEST(stream_error, report_is_the_message_then_each_block) {
    const stream_error_t e("Primary required.",
                           make_line_position(name_t(), fixed_line("    a : b + ;"), 12, 0, 9));
    EXPECT_EQ(tolvu::stream_error_report(e),
              "Primary required.\nLine 00012: a : b + ;\nchar 00005: a : b^^^\n");
}

} // namespace
