// The example host as a user meets it: the built mirt_run run from folders of its own, checking
// the exit status and the message it gives.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_process.hpp"

namespace {

namespace fs = std::filesystem;
using namespace host_process;

run_result_t run_host(const fs::path& folder, const std::vector<std::string>& args) {
    return run_program(MIRT_RUN_PATH, folder, args);
}

// A folder of sheets and inputs, with a sub-folder and a directory to name by mistake.
class mirt_run_host : public ::testing::Test {
protected:
    // The files are written once for the whole suite. The tests just read them, so the order in
    // which they run does not matter.
    static void SetUpTestSuite() {
        root = fs::temp_directory_path() / ("mirt_run_test." + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "sub");
        // A directory with the name of a sheet, so that the error has to come from what it is and
        // not from its extension.
        fs::create_directories(root / "folder.mrt");
        // The cells are simple enough to follow by hand: b is twice a, so 2 by default and 10 with
        // a set to 5. The input any holds empty and therefore takes a value of any kind, and all
        // nests a dictionary and an array for the printing test.
        const std::string simple = "sheet simple\n"
                                   "{\n"
                                   "input:\n"
                                   "    a     : 1;\n"
                                   "    label : \"x\";\n"
                                   "    unit  : @px;\n"
                                   "    any   : empty;\n"
                                   "output:\n"
                                   "    b    <== a * 2;\n"
                                   "    text <== label;\n"
                                   "    u    <== unit;\n"
                                   "    all  <== { n: a, s: label, more: { v: [a, unit] } };\n"
                                   "invariant:\n"
                                   "    positive <== a > 0;\n"
                                   "}\n";
        write_file(root / "simple.mrt", simple);
        write_file(root / "bom.mrt", "\xEF\xBB\xBF" + simple);
        write_file(root / "empty.mrt", "");
        write_file(root / "blank.mrt", "  \n\t\n");
        write_file(root / "inputs.txt", "// the inputs\n{a: 5}\n");
        write_file(root / "wrong.txt", "{\n    rate: \"high\"\n}\n");
        write_file(root / "locked.mrt", simple);
        // Without permissions the file cannot be opened, except by root, whom these bits do not
        // stop. The teardown can still delete it, as deleting depends on the permissions of the
        // directory.
        fs::permissions(root / "locked.mrt", fs::perms::none);
        write_file(root / "open.mrt", "sheet s {\noutput: a <== 1;\n}\n/* left open\n");
        // The invariant big evaluates to 1, a number where a boolean is required.
        write_file(root / "inv.mrt",
                   "sheet s {\ninput: a : 1;\noutput: b <== a;\ninvariant:\n    big <== a;\n}\n");
    }
    static void TearDownTestSuite() { fs::remove_all(root); }

    static fs::path root;
};

fs::path mirt_run_host::root;

// The host runs inside the test folder, so EXAMPLE_SHEETS has to be an absolute path.
const std::string sheets = EXAMPLE_SHEETS;

// One run and what it must give. The members with defaults stand last so that a row can stop
// early. A row that sets needs_permissions has to write also and whole as well, if just as empty
// strings, because they come before it.
struct host_case {
    const char* what;
    const char* folder; // relative to the test folder
    std::vector<std::string> args;
    int status;
    bool on_error_stream;           // where the message goes
    std::string first;              // its first line
    std::string also = "";          // a line it holds besides, when not empty
    std::string whole = "";         // the whole message, when not empty
    bool needs_permissions = false; // meaningless when the tests run with every permission
};

// Compares as much as the row asks for: the status and the first line in every case, a further
// line or the full text where given. A wrong status shows both streams, as the cause may be on the
// one the row did not expect.
void check(const host_case& c, const fs::path& root) {
    SCOPED_TRACE(c.what);
    const run_result_t r = run_host(root / c.folder, c.args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    const std::string& message = c.on_error_stream ? r.err : r.out;
    EXPECT_EQ(first_line(message), c.first) << message;
    if (!c.also.empty()) {
        // The line feeds on both sides make this match a whole line, so a row that expects b to be
        // 1 would not pass on a line that says 10. The first line of the message cannot match, as
        // nothing comes before it.
        EXPECT_NE(message.find("\n" + c.also + "\n"), std::string::npos) << message;
    }
    if (!c.whole.empty()) {
        EXPECT_EQ(message, c.whole);
    }
    // A failing invariant also ends with a status other than 0, but its report belongs on standard
    // output, so that row is exempt.
    if (c.on_error_stream && c.status != 0) {
        EXPECT_EQ(r.out, "") << "nothing printed after a failure";
    }
}

// Expected in two places: as the first line of the help on standard output, and as a line after
// the message of a usage error.
const char* const usage = "usage: mirt_run [--inputs FILE] SHEET.mrt [INPUTS]";

TEST_F(mirt_run_host, command_line) {
    // The exit status tells the kinds of trouble apart: 64 for a wrong command line, 2 for a file
    // or an inputs text that cannot be used, and 1 for an invariant that fails, in which case the
    // cells are still printed. Inputs given both as text and as a file are a command-line error,
    // although each way is valid alone.
    const host_case cases[] = {
        {"sheet, then inputs", ".", {"simple.mrt", "{a: 5}"}, 0, false, "cells:", "    b (output): 10"},
        {"--inputs after the sheet",
         ".",
         {"simple.mrt", "--inputs", "inputs.txt"},
         0,
         false,
         "cells:",
         "    b (output): 10"},
        {"--inputs before the sheet",
         ".",
         {"--inputs", "inputs.txt", "simple.mrt"},
         0,
         false,
         "cells:",
         "    b (output): 10"},
        {"--inputs=FILE",
         ".",
         {"--inputs=inputs.txt", "simple.mrt"},
         0,
         false,
         "cells:",
         "    b (output): 10"},
        {"-- ends the options", ".", {"--", "simple.mrt"}, 0, false, "cells:", "    b (output): 2"},
        {"--help", ".", {"--help"}, 0, false, usage},
        {"-h among other arguments", ".", {"simple.mrt", "-h"}, 0, false, usage},
        {"unknown option",
         ".",
         {"--bogus", "simple.mrt"},
         64,
         true,
         "mirt_run: unknown option --bogus",
         usage},
        {"unknown short option", ".", {"simple.mrt", "-x"}, 64, true, "mirt_run: unknown option -x"},
        {"no arguments", ".", {}, 64, true, "mirt_run: missing SHEET.mrt", usage},
        {"an argument too many",
         ".",
         {"simple.mrt", "{a: 1}", "extra"},
         64,
         true,
         "mirt_run: unexpected argument extra"},
        {"--inputs without its file",
         ".",
         {"simple.mrt", "--inputs"},
         64,
         true,
         "mirt_run: option --inputs needs an argument FILE"},
        {"--inputs twice",
         ".",
         {"--inputs", "inputs.txt", "simple.mrt", "--inputs=inputs.txt"},
         64,
         true,
         "mirt_run: option --inputs given twice"},
        {"inputs as text and as a file",
         ".",
         {"simple.mrt", "{a: 1}", "--inputs", "inputs.txt"},
         64,
         true,
         "mirt_run: the inputs are given twice: as INPUTS and with --inputs"},
        {"a directory as the sheet",
         ".",
         {"folder.mrt"},
         2,
         true,
         "mirt_run: cannot read folder.mrt: Is a directory"},
        {"a directory as --inputs",
         ".",
         {"simple.mrt", "--inputs", "sub"},
         2,
         true,
         "mirt_run: cannot read sub: Is a directory"},
        {"a missing sheet",
         ".",
         {"nothing.mrt"},
         2,
         true,
         "mirt_run: cannot read nothing.mrt: No such file or directory"},
        {"an unreadable sheet",
         ".",
         {"locked.mrt"},
         2,
         true,
         "mirt_run: cannot read locked.mrt: Permission denied",
         "",
         "",
         true},
        {"an empty sheet", ".", {"empty.mrt"}, 2, true, "mirt_run: empty.mrt is empty"},
        {"a sheet of white space", ".", {"blank.mrt"}, 2, true, "mirt_run: blank.mrt is empty"},
        {"an empty --inputs file",
         ".",
         {"simple.mrt", "--inputs", "empty.mrt"},
         2,
         true,
         "mirt_run: empty.mrt is empty"},
        {"an empty inputs text", ".", {"simple.mrt", ""}, 2, true, "mirt_run: the inputs text is empty"},
        {"a byte-order mark before the sheet", ".", {"bom.mrt"}, 0, false, "cells:", "    b (output): 2"},
        {"relative paths from another folder",
         "sub",
         {"--inputs", "../inputs.txt", "../simple.mrt"},
         0,
         false,
         "cells:",
         "    b (output): 10"},
        {"the sample sheet",
         ".",
         {sheets + "/image_size.mrt", "{width_pixels: 800}"},
         0,
         false,
         "cells:",
         "    height_pixels (interface): 600"},
        {"a failing invariant",
         ".",
         {sheets + "/loan.mrt", "{rate: 120}"},
         1,
         false,
         "cells:",
         "    rate_in_range: fails"},
    };
    for (const host_case& c : cases) {
        // Root can read locked.mrt in spite of its permissions, so the row could not fail as
        // expected and is passed over.
        if (c.needs_permissions && ::geteuid() == 0) continue;
        check(c, root);
    }
}

TEST_F(mirt_run_host, values_print_as_tpx_cel_text_that_reads_back) {
    // The label is the string "800", which must keep its quotes or it would read back as a number.
    // The input a is not given and stays at 1, which makes b 2.
    const run_result_t r = run_host(root, {"simple.mrt", "{label: \"800\"}"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The output is cut where the invariants begin, so the comparison covers the cells alone.
    // Entries of a dictionary come in key order: more, n, s, and not n, s, more as the sheet has
    // them.
    EXPECT_EQ(r.out.substr(0, r.out.find("invariants:")), "cells:\n"
                                                          "    b (output): 2\n"
                                                          "    text (output): \"800\"\n"
                                                          "    u (output): @px\n"
                                                          "    all (output): {\n"
                                                          "        more: {\n"
                                                          "            v: [ 1, @px ]\n"
                                                          "        },\n"
                                                          "        n: 1,\n"
                                                          "        s: \"800\"\n"
                                                          "    }\n");
}

TEST_F(mirt_run_host, input_errors_point_at_the_input) {
    const std::string loan = sheets + "/loan.mrt";
    // Rows give the first line or the whole message. The File line holds inputs for text from the
    // command line and the path as typed for a file. Char counts from zero in the printed line
    // without its indent: label in {a: 2, label: 800} follows 7 characters, and rate in wrong.txt
    // is at 0 despite its four spaces.
    const host_case cases[] = {
        {"a string for a number",
         ".",
         {loan, "{rate: \"3.5\"}"},
         2,
         true,
         "",
         "",
         "The input for rate is a string; the cell holds a number.\nFile: inputs\n"
         "Line 00001: {rate: \"3.5\"}\nchar 00001: {^^^\n"},
        {"a number for a string, second entry",
         ".",
         {"simple.mrt", "{a: 2, label: 800}"},
         2,
         true,
         "",
         "",
         "The input for label is a number; the cell holds a string.\nFile: inputs\n"
         "Line 00001: {a: 2, label: 800}\nchar 00007: {a: 2, ^^^\n"},
        {"a cell holding empty takes any value", ".", {"simple.mrt", "{any: @w}"}, 0, false, "cells:"},
        {"a wrong type in an inputs file",
         ".",
         {loan, "--inputs", "wrong.txt"},
         2,
         true,
         "",
         "",
         "The input for rate is a string; the cell holds a number.\nFile: wrong.txt\n"
         "Line 00002: rate: \"high\"\nchar 00000: ^^^\n"},
        {"an expression of names",
         ".",
         {loan, "{rate: x}"},
         2,
         true,
         "",
         "",
         "Inputs are values: x is not a value (write @x for a name, \"x\" for a string).\nFile: inputs\n"
         "Line 00001: {rate: x}\nchar 00007: {rate: ^^^\n"},
        {"a name inside a value",
         ".",
         {loan, "{rate: 1 + fee}"},
         2,
         true,
         "Inputs are values: fee is not a value (write @fee for a name, \"fee\" for a string)."},
        {"a cell that is no input",
         ".",
         {loan, "{amount: 1, payment: 2}"},
         2,
         true,
         "",
         "",
         "input cell payment does not exist.\nFile: inputs\nLine 00001: {amount: 1, payment: 2}\n"
         "char 00012: {amount: 1, ^^^\n"},
        {"not a dictionary",
         ".",
         {loan, "[1, 2]"},
         2,
         true,
         "",
         "",
         "The inputs must be a dictionary of values, such as {width: 800}.\nFile: inputs\n"
         "Line 00001: [1, 2]\nchar 00000: ^^^\n"},
        {"a value missing",
         ".",
         {loan, "{rate: }"},
         2,
         true,
         "",
         "",
         "Expression required.\nFile: inputs\nLine 00001: {rate: }\nchar 00007: {rate: ^^^\n"},
        {"an invariant that is not a boolean",
         ".",
         {"inv.mrt"},
         2,
         true,
         "",
         "",
         "Invariant big is a number, not a boolean.\nFile: inv.mrt\nLine 00005: big <== a;\n"
         "char 00008: big <== ^^^\n"},
        {"a comment left open at the end of the sheet",
         ".",
         {"open.mrt"},
         2,
         true,
         "",
         "",
         "Unexpected EOF in comment.\nFile: open.mrt\nLine 00005: \nchar 00000: ^^^\n"},
    };
    // Each row is copied because its first line may be filled in here. check compares the first
    // line in every case, and an empty one would fail for a row that gives just the whole message.
    for (host_case c : cases) {
        if (c.first.empty()) c.first = first_line(c.whole);
        check(c, root);
    }
}

} // namespace
