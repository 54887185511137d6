/*
 * Exercises the helpers for example hosts, from splitting a command line and running a host's body
 * to reading source files, printing values and checking inputs against a sheet. Many tests are
 * tables: a loop runs each row under a trace that names it, and small functions turn a result or
 * an exception into one string to compare. The inputs tests follow the order a host needs, since
 * check_input_cells takes what read_input_values returns together with a parsed sheet. Files on
 * disk are used by the text_files fixture alone.
 */
#include "host_common.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"
#include "utility/VirtualMachineUtilities.hpp"
#include "values/dictionary.hpp"

namespace {

namespace fs = std::filesystem;
using example_host::command_line_t;
using example_host::program_t;
using example_host::source_text_t;
using example_host::usage_error;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::stream_error_t;
using tolvu::string_t;

// There is one of each kind: a required operand, an optional one marked by true, an option that
// takes an argument and one whose argument name is empty because it takes none. The usage line and
// help text expected below are built from this description, so a change here changes them too.
const program_t program{"host",
                        "Does things.",
                        {{"FILE", false, "the file"}, {"TEXT", true, "a text"}},
                        {{"--inputs", "FILE", "inputs from FILE"}, {"--quiet", "", "say less"}},
                        "exit status: 0."};

// The parse rendered as "help" or "opt=value ... | operand ...", or the usage error's message.
std::string parsed(std::vector<const char*> args) {
    args.insert(args.begin(), "host");
    try {
        // The array has no null pointer behind its last argument, unlike the argv of main, so
        // parsing has to go by the count.
        const command_line_t c = example_host::parse_command_line(program, int(args.size()), args.data());
        if (c.help) return "help";
        std::string text;
        // Options do not come in command-line order: with --quiet typed before --inputs, --inputs
        // is still printed first. An option without an argument has an empty value and shows as
        // --quiet=.
        for (const auto& [name, value] : c.options) text += name + "=" + value + " ";
        text += "|";
        for (const std::string& operand : c.operands) text += " " + operand;
        return text;
    } catch (const usage_error& e) {
        return std::string("usage error: ") + e.what();
    }
}

TEST(command_line, options_and_operands_in_any_order) {
    struct parse_case {
        std::vector<const char*> args;
        std::string expected;
    };
    // Several rows pin a precedence. --inputs=i=j splits at the first equals sign and keeps i=j.
    // The word after --inputs is its argument even if it looks like an option, so the second
    // --quiet there is no repeat. Help wins over an unknown option, but behind -- the text -h is a
    // plain operand, and so is a lone -.
    const parse_case cases[] = {
        {{"f"}, "| f"},
        {{"f", "t"}, "| f t"},
        {{"--inputs", "i", "f"}, "--inputs=i | f"},
        {{"f", "--inputs", "i", "t"}, "--inputs=i | f t"},
        {{"f", "--inputs=i=j"}, "--inputs=i=j | f"},
        {{"--inputs=", "f"}, "--inputs= | f"},
        {{"--quiet", "f", "--inputs", "--quiet"},
         "--inputs=--quiet --quiet= | f"}, // an argument is taken as is
        {{"--", "--quiet", "-h"}, "| --quiet -h"},
        {{"-", "f"}, "| - f"},
        {{"f", "--help"}, "help"},
        {{"--bogus", "-h"}, "help"},
        {{"-h"}, "help"},
        {{"--", "f"}, "| f"},
        {{}, "usage error: missing FILE"},
        {{"--quiet"}, "usage error: missing FILE"},
        {{"f", "t", "u"}, "usage error: unexpected argument u"},
        {{"--bogus", "f"}, "usage error: unknown option --bogus"},
        {{"-q", "f"}, "usage error: unknown option -q"},
        {{"--bogus=1", "f"}, "usage error: unknown option --bogus"},
        {{"f", "--inputs"}, "usage error: option --inputs needs an argument FILE"},
        {{"f", "--quiet=yes"}, "usage error: option --quiet takes no argument"},
        {{"f", "--quiet", "--quiet"}, "usage error: option --quiet given twice"},
    };
    for (const parse_case& c : cases) {
        std::string trace;
        for (const char* a : c.args) trace += std::string(a) + " ";
        SCOPED_TRACE(trace);
        EXPECT_EQ(parsed(c.args), c.expected);
    }
}

TEST(command_line, usage_and_help_texts) {
    EXPECT_EQ(example_host::usage_line(program), "usage: host [--inputs FILE] [--quiet] FILE [TEXT]");
    // Names are padded to 18 characters after the two-space indent, so --inputs FILE with its 13
    // gets five spaces. The line for -h and --help is added to the program's own options, and the
    // usage line leaves it out.
    EXPECT_EQ(example_host::help_text(program), "usage: host [--inputs FILE] [--quiet] FILE [TEXT]\n"
                                                "\n"
                                                "Does things.\n"
                                                "\n"
                                                "arguments:\n"
                                                "  FILE              the file\n"
                                                "  TEXT              a text\n"
                                                "\n"
                                                "options:\n"
                                                "  --inputs FILE     inputs from FILE\n"
                                                "  --quiet           say less\n"
                                                "  -h, --help        show this help and exit\n"
                                                "\n"
                                                "exit status: 0.\n");
}

TEST(run_host, reports_each_failure_with_its_exit_status) {
    struct run_case {
        const char* what;
        std::vector<const char*> args;
        std::function<int(const command_line_t&)> body;
        int status;
        std::string out, err;
    };
    // Makes a body that returns a fixed status. The help and usage error rows use it to show that
    // the body's status does not count there: returns(5) must still give 0 and returns(0) must
    // still give 64.
    const auto returns = [](int status) { return [status](const command_line_t&) { return status; }; };
    const run_case cases[] = {
        {"the body's status", {"f"}, returns(1), 1, "", ""},
        {"help", {"--help"}, returns(5), 0, example_host::help_text(program), ""},
        {"usage error",
         {"--x"},
         returns(0),
         64,
         "",
         "host: unknown option --x\nusage: host [--inputs FILE] [--quiet] FILE [TEXT]\n"
         "Try 'host --help' for more information.\n"},
        {"usage error of the body",
         {"f"},
         [](const command_line_t&) -> int { throw usage_error("no"); },
         64,
         "",
         "host: no\nusage: host [--inputs FILE] [--quiet] FILE [TEXT]\nTry 'host --help' for more "
         "information.\n"},
        {"located error",
         {"f"},
         [](const command_line_t&) -> int {
             throw stream_error_t("Bad.", tolvu::line_position_t("s.mrt", 2));
         },
         2,
         "",
         "Bad.\nFile: s.mrt\nLine 00003: \nchar 00000: ^^^\n"},
        {"other error",
         {"f"},
         [](const command_line_t&) -> int { throw std::runtime_error("cannot read f: gone"); },
         2,
         "",
         "host: cannot read f: gone\n"},
    };
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const char*> args = c.args;
        args.insert(args.begin(), "host");
        std::ostringstream out, err;
        EXPECT_EQ(example_host::run_host(program, int(args.size()), args.data(), c.body, out, err), c.status);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
}

// Files --------------------------------------------------------------------------------------

class text_files : public ::testing::Test {
protected:
    // The folder is made and removed around each test of this fixture, so tests may reuse file
    // names. The process id keeps apart test runs at the same time.
    void SetUp() override {
        folder = fs::temp_directory_path() / ("host_common_test." + std::to_string(::getpid()));
        fs::create_directories(folder / "dir");
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string file(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text has
        // reached the file before the path is returned. Binary mode keeps line ends as written.
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    }
    // Turns the exception into its message and a successful read into "no error". An exception
    // that is not a runtime_error passes through and fails the test.
    std::string error_of(const std::string& path) {
        try {
            example_host::read_text_file(path);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "no error";
    }
    fs::path folder;
};

TEST_F(text_files, unusable_files_are_errors) {
    const std::string dir = (folder / "dir").string(), missing = (folder / "missing").string();
    EXPECT_EQ(error_of(dir), "cannot read " + dir + ": Is a directory");
    EXPECT_EQ(error_of(missing), "cannot read " + missing + ": No such file or directory");
    // White space alone counts as empty, and so does a byte order mark with nothing but a line
    // feed behind it.
    const std::string empty = file("empty", ""), blank = file("blank", " \r\n\t"),
                      bom = file("bom", "\xEF\xBB\xBF\n");
    EXPECT_EQ(error_of(empty), empty + " is empty");
    EXPECT_EQ(error_of(blank), blank + " is empty");
    EXPECT_EQ(error_of(bom), bom + " is empty");
}

TEST_F(text_files, a_byte_order_mark_is_dropped) {
    // The character after the mark must not be a hexadecimal digit, or it would be read as part of
    // the last escape; the s here and the { further down both end it.
    const source_text_t text = example_host::read_text_file(file("s.mrt", "\xEF\xBB\xBFsheet s {}"));
    EXPECT_EQ(*text.text, "sheet s {}");
    EXPECT_EQ(text.name, folder.string() + "/s.mrt");
    EXPECT_EQ(*example_host::text_argument("inputs", "\xEF\xBB\xBF{a: 1}").text, "{a: 1}");
    EXPECT_THROW(example_host::text_argument("inputs", " "), std::runtime_error);
}

TEST(source_text, lines_end_at_lf_cr_and_cr_lf) {
    // Positions are one more than the index in the text. CR LF is one line end of two characters:
    // two takes 5 to 7 and the pair 8 and 9, so three starts at 10. The lone CR at 15 puts four at
    // 16, and 20 is one past the last character.
    const source_text_t source{"s", std::make_shared<const std::string>("one\ntwo\r\nthree\rfour")};
    const tolvu::line_position_t start = source.start();
    EXPECT_EQ(start.line_number, 1);
    EXPECT_EQ(std::streamoff(start.line_start), 1); // the lexer's first stream position
    const auto line_at = [&](std::streamoff p) {
        return (*start.getline_proc)(name_t("s"), std::streampos(p));
    };
    EXPECT_EQ(line_at(1), "one");
    EXPECT_EQ(line_at(5), "two");
    EXPECT_EQ(line_at(10), "three");
    EXPECT_EQ(line_at(16), "four");
    EXPECT_EQ(line_at(20), ""); // the end of the text
    EXPECT_EQ(line_at(99), "");
}

// Values -------------------------------------------------------------------------------------

dictionary_t dictionary(std::initializer_list<std::pair<const char*, any_regular_t>> entries) {
    dictionary_t result;
    for (const auto& [key, value] : entries) result[name_t(key)] = value;
    return result;
}

TEST(tpx_cel_text, values_read_back_and_nest_in_spaces) {
    struct print_case {
        any_regular_t value;
        std::string indent;
        std::string expected;
    };
    // Strings and names stay apart by their form: the string @x is quoted, the name x is written
    // @x. The indent applies from the second line on: with two spaces, entries stand at 6, nested
    // ones at 10 and the closing brace at 2. Entries come in key order, a before b, although b was
    // given first.
    const print_case cases[] = {
        {any_regular_t(string_t("800")), "", "\"800\""},
        {any_regular_t(800.0), "", "800"},
        {any_regular_t(string_t("@x")), "", "\"@x\""},
        {any_regular_t(name_t("x")), "", "@x"},
        {any_regular_t(string_t("a<b")), "", "xml_unescape(\"a&lt;b\")"},
        {any_regular_t(true), "", "true"},
        {any_regular_t(), "", "empty"},
        {any_regular_t(dictionary_t()), "  ", "{ }"},
        {any_regular_t(array_t{any_regular_t(1.0), any_regular_t(string_t("s"))}), "", "[ 1, \"s\" ]"},
        {any_regular_t(dictionary({{"b", any_regular_t(dictionary({{"c", any_regular_t(2.5)}}))},
                                   {"a", any_regular_t(string_t("x"))}})),
         "  ", "{\n      a: \"x\",\n      b: {\n          c: 2.5000000000000000\n      }\n  }"},
    };
    for (const print_case& c : cases) {
        const std::string text = example_host::tpx_cel_text(c.value, c.indent);
        SCOPED_TRACE(text);
        EXPECT_EQ(text, c.expected);
        // The text must evaluate to an equal value of the same kind, so that the number 800 and
        // the string "800" do not get mixed up.
        EXPECT_EQ(qirmirtkiv::evaluate_serialization(string_t(text.c_str())), c.value);
    }
}

TEST(kind_of, names_the_kinds_of_values) {
    EXPECT_EQ(example_host::kind_of(any_regular_t(1.0)), "a number");
    EXPECT_EQ(example_host::kind_of(any_regular_t(string_t("s"))), "a string");
    EXPECT_EQ(example_host::kind_of(any_regular_t(name_t("n"))), "a name");
    EXPECT_EQ(example_host::kind_of(any_regular_t(false)), "a boolean");
    EXPECT_EQ(example_host::kind_of(any_regular_t(array_t())), "an array");
    EXPECT_EQ(example_host::kind_of(any_regular_t(dictionary_t())), "a dictionary");
    EXPECT_EQ(example_host::kind_of(any_regular_t()), "empty");
}

// Inputs -------------------------------------------------------------------------------------

source_text_t inputs(const std::string& text) {
    return {"inputs", std::make_shared<const std::string>(text)};
}

std::string report_of(const std::function<void()>& run) {
    try {
        run();
    } catch (const stream_error_t& e) {
        // Located errors alone are caught; an exception without a position escapes and fails the
        // test.
        return tolvu::stream_error_report(e);
    }
    return "no error";
}

TEST(read_input_values, entries_in_text_order_with_their_places) {
    const example_host::input_values_t read = example_host::read_input_values(
        inputs("/* sizes */ {\n  w: 2 * 400, // pixels\n  unit: @px,\n  w: round(2.6)\n}\n"));
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_STREQ(read.entries[0].name.c_str(), "w");
    EXPECT_EQ(read.entries[0].value, any_regular_t(800.0));
    EXPECT_EQ(read.entries[0].name_position.line_number, 2);
    EXPECT_EQ(read.entries[1].value, any_regular_t(name_t("px")));
    EXPECT_EQ(read.entries[2].value_position.line_number, 4);
    EXPECT_EQ(read.values, dictionary({{"w", any_regular_t(3.0)}, {"unit", any_regular_t(name_t("px"))}}));
    EXPECT_TRUE(example_host::read_input_values(inputs("{}")).entries.empty());
}

TEST(read_input_values, errors_are_located_in_the_input_text) {
    struct input_case {
        std::string text;
        std::string report;
    };
    // An unknown name is reported at the start of the entry's value and not at the name itself: c
    // inside [1, c] is marked at the bracket, char 3. Text that breaks off after a comma is
    // reported on the empty line where the next name was expected.
    const input_case cases[] = {
        {"{rate: x}", "Inputs are values: x is not a value (write @x for a name, \"x\" for a string).\n"
                      "File: inputs\nLine 00001: {rate: x}\nchar 00007: {rate: ^^^\n"},
        {"{\n  a: 1,\n  b: [1, c]\n}",
         "Inputs are values: c is not a value (write @c for a name, \"c\" for a "
         "string).\nFile: inputs\nLine 00003: b: [1, c]\nchar 00003: b: ^^^\n"},
        {"5", "The inputs must be a dictionary of values, such as {width: 800}.\nFile: inputs\n"
              "Line 00001: 5\nchar 00000: ^^^\n"},
        {"{a: 1} {b: 2}",
         "Nothing may follow the inputs' closing brace.\nFile: inputs\nLine 00001: {a: 1} {b: 2}\n"
         "char 00007: {a: 1} ^^^\n"},
        {"{\"a\": 1}",
         "Name of an input cell required.\nFile: inputs\nLine 00001: {\"a\": 1}\nchar 00001: {^^^\n"},
        {"{a: f(1)}",
         "Function 'f' not defined.\nFile: inputs\nLine 00001: {a: f(1)}\nchar 00004: {a: ^^^\n"},
        {"{a: 1,\n", "Name of an input cell required.\nFile: inputs\nLine 00002: \nchar 00000: ^^^\n"},
    };
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(report_of([&] { example_host::read_input_values(inputs(c.text)); }), c.report);
    }
}

TEST(check_input_cells, names_the_cell_and_its_place) {
    tolvu::sheet_t sheet;
    // The expression n + i refers to cells by name, so the lookup is installed before the sheet is
    // parsed and computed. It holds a reference to the sheet, which must still exist whenever the
    // lookup is called.
    sheet.machine.set_variable_lookup([&sheet](name_t n) { return sheet.lookup_variable(n); });
    std::istringstream script("sheet s {\ninput: n: 1; s: \"x\"; e: empty;\ninterface: i: 2;\n"
                              "output: o <== n + i;\n}\n");
    tolvu::parse_mirt_script(script, tolvu::line_position_t("s"), tolvu::make_mirt_callback_suite(sheet));
    sheet.recalculate();

    struct check_case {
        std::string text;
        std::string report;
    };
    // The check compares kinds, not values. The cell e holds empty and so takes an array, and the
    // interface cell i can be given like an input. An output such as o is reported as no input
    // cell at all.
    const check_case cases[] = {
        {"{n: 2, s: \"y\", e: [1], i: 3}", "no error"},
        {"{n: \"2\"}", "The input for n is a string; the cell holds a number.\nFile: inputs\n"
                       "Line 00001: {n: \"2\"}\nchar 00001: {^^^\n"},
        {"{n: 1, s: @y}", "The input for s is a name; the cell holds a string.\nFile: inputs\n"
                          "Line 00001: {n: 1, s: @y}\nchar 00007: {n: 1, ^^^\n"},
        {"{i: true}", "The input for i is a boolean; the cell holds a number.\nFile: inputs\n"
                      "Line 00001: {i: true}\nchar 00001: {^^^\n"},
        {"{o: 1}", "input cell o does not exist.\nFile: inputs\nLine 00001: {o: 1}\nchar 00001: {^^^\n"},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.text);
        const example_host::input_values_t read = example_host::read_input_values(inputs(c.text));
        EXPECT_EQ(report_of([&] { example_host::check_input_cells(read, sheet); }), c.report);
    }
}

} // namespace
