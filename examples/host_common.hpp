#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "expression/stream_error.hpp"
#include "property_model/mirt_parser.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace tolvu {
class sheet_t;
}

namespace example_host {

/*
    What every example host shares: its command line, the texts it reads, the errors it reports and
    the way it prints values. A host describes its command line in a `program_t`, hands its work to
    `run_host` as a function of the parsed `command_line_t`, and throws to report a failure:

        usage_error         wrong arguments: message, usage line, hint           exit 64
        stream_error_t      a located script or input error: the located report  exit 2
        any std::exception  "NAME: " message                                     exit 2

    Reports go to the error stream; results and --help to the output stream.
*/

/// Exit statuses of the example hosts.
enum exit_status_t : int {
    exit_success = 0, ///< the run worked and every invariant holds
    exit_invalid = 1, ///< the run worked and an invariant fails
    exit_error = 2,   ///< a script, input or file error
    exit_usage = 64   ///< wrong arguments
};

/// One option of a command line, such as --inputs FILE.
struct option_t {
    std::string name;     ///< with its dashes: "--inputs"
    std::string argument; ///< the argument's name in the usage ("FILE"); empty for a flag
    std::string help;     ///< one line for --help
};

/// One operand (a positional argument), such as SHEET.mrt.
struct operand_t {
    std::string name; ///< as the usage shows it: "SHEET.mrt"
    bool optional;    ///< optional operands follow the required ones
    std::string help; ///< one line for --help
};

/// A host's command line: what run_host parses and what --help and the usage line show.
/// -h and --help are understood by every host and need no entry.
struct program_t {
    std::string name;                ///< the program's name in messages: "mirt_run"
    std::string summary;             ///< a paragraph for --help, after the usage line
    std::vector<operand_t> operands; ///< required ones first
    std::vector<option_t> options;
    std::string epilogue; ///< a closing paragraph for --help (the exit statuses), may be empty
};

/// Wrong arguments; what() says what is wrong ("unknown option --x").
class usage_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The parsed command line.
struct command_line_t {
    bool help = false;                          ///< -h or --help was given; nothing else is parsed
    std::map<std::string, std::string> options; ///< given options by name; "" for a flag
    std::vector<std::string> operands;          ///< in the order given

    /// The argument of the option, or null when the option was not given.
    const std::string* option(const std::string& name) const;
};

/// Parses argv[1..argc): options and operands in any order; an option's argument follows it or
/// comes after "=" (--inputs=FILE); "--" ends the options; "-" is an operand. Throws usage_error
/// for an unknown option, an option given twice, a missing or unexpected option argument, and a
/// missing or surplus operand. -h or --help anywhere before "--" gives help = true at once.
command_line_t parse_command_line(const program_t& program, int argc, const char* const* argv);

/// "usage: NAME [--option ARG] ... OPERAND [OPTIONAL]" (one line, no line end).
std::string usage_line(const program_t& program);

/// The text of --help: the usage line, the summary, the operands and options with their help
/// lines, the epilogue.
std::string help_text(const program_t& program);

/// Parses the command line and runs `body` with it, reporting as described above. Returns the
/// exit status: 0 after --help, else body's result or the status of the failure.
int run_host(const program_t& program, int argc, const char* const* argv,
             const std::function<int(const command_line_t&)>& body, std::ostream& out, std::ostream& err);

/// A script or input text in memory, with the name error reports give it.
struct source_text_t {
    std::string name; ///< the path as given, or a word such as "inputs"
    std::shared_ptr<const std::string> text;

    /// The start position for a parser over `text`: the procedure that fetches lines for error
    /// reports (a line ends at LF, CR or CR LF, as the lexer counts them), line 1 starting at
    /// stream position 1, the lexer's first position, so that columns on line 1 count as on
    /// every other line.
    tolvu::line_position_t start() const;
};

/// The text of a file. A leading UTF-8 byte-order mark is dropped. Throws std::runtime_error
/// "cannot read PATH: REASON" for a file that does not open or read (REASON is the system's, as
/// "Is a directory" or "Permission denied") and "PATH is empty" for a file without any
/// character but white space.
source_text_t read_text_file(const std::string& path);

/// A text given on the command line, named `name`; a leading byte-order mark is dropped. Throws
/// std::runtime_error "the NAME text is empty" for a text without any character but white space.
source_text_t text_argument(const std::string& name, const std::string& text);

/// A value as tpx_cel text that reads back: strings quoted, names with '@', dictionaries over
/// several lines. Lines after the first start with `indent` and nest in steps of four spaces. The
/// handles of a list model that layout cells hold (its keys and element holders) are written as
/// the elements they name (a key of an element gone as empty), not as their types.
std::string tpx_cel_text(const tolvu::any_regular_t& value, std::string_view indent = {});

/// What a value is, for messages: "a number", "a string", "a name", "a boolean", "an array",
/// "a dictionary", "empty", or "a value of type T".
std::string kind_of(const tolvu::any_regular_t& value);

/// One entry of an input dictionary, with the places it was read at.
struct input_entry_t {
    tolvu::name_t name;
    tolvu::any_regular_t value;
    tolvu::line_position_t name_position;  ///< the entry's name
    tolvu::line_position_t value_position; ///< the first token of its value
};

/// Input values read from a text such as {width: 800, unit: @px}: the entries in text order and
/// the dictionary they make (a later entry wins for a name given twice).
struct input_values_t {
    std::vector<input_entry_t> entries;
    tolvu::dictionary_t values;
};

/// Reads a dictionary literal of values: "{", entries "name: expression" separated by commas,
/// "}", then the end of the text; comments may stand between the entries. Each value is an
/// expression without names of cells (literals, operators, built-in functions). Throws
/// stream_error_t located in the text: the parser's errors, "The inputs must be a dictionary of
/// values, such as {width: 800}.", "Nothing may follow the inputs' closing brace.", "Inputs are values: NAME
/// is not a value (write @NAME for a name, "NAME" for a string).", and errors of evaluating a value.
input_values_t read_input_values(const source_text_t& source);

/// Reads the Mirt script into `sheet` through `suite` (whose adders fill that sheet), then primes
/// the sheet as handle_dialog does: recalculates, checks the inputs (check_input_cells), sets them and
/// recalculates again; without inputs only the first recalculation runs. `recalculate` runs each
/// recalculation. Errors are raised as the parser, the sheet and the check raise them, located in the
/// script's and the inputs' own names.
void prime_sheet(tolvu::sheet_t& sheet, const source_text_t& script,
                 const tolvu::mirt_callback_suite_t& suite, const input_values_t& inputs,
                 const std::function<void()>& recalculate);

/// Checks the inputs against the sheet's settable cells, in text order, throwing stream_error_t
/// at the entry's name: "input cell NAME does not exist." for a name that is no input or
/// interface cell, "The input for NAME is KIND; the cell holds KIND." when the value's type
/// differs from the type of the cell's current value (a cell holding empty takes any value).
/// The sheet should have been recalculated once, so that interface cells hold their values.
void check_input_cells(const input_values_t& inputs, tolvu::sheet_t& sheet);

} // namespace example_host
