/*
 * Turns a host's arguments into options and operands, loads script and input texts into memory,
 * evaluates input values, feeds them to a property-model sheet, prints values readably and maps
 * exceptions to exit statuses. Failures travel as exceptions up to run_host, which picks the
 * report and the status by exception type. Texts move as source_text_t, whose start() gives the
 * parser a position that can fetch source lines for located errors. Order matters in prime_sheet:
 * the script is parsed and recalculated before inputs are checked, and they are checked before
 * they are set.
 */
#include "host_common.hpp"

#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "expression/lexer.hpp"
#include "expression/parser.hpp"
#include "expression/virtual_machine.hpp"
#include "property_model/sheet.hpp"
#include "values/copy_on_write.hpp"
#include "values/sequence_model.hpp"
#include "values/tpx_cel.hpp"

namespace example_host {

using tolvu::any_regular_t;
using tolvu::line_position_t;
using tolvu::name_t;
using tolvu::stream_error_t;

// Command line -------------------------------------------------------------------------------

const std::string* command_line_t::option(const std::string& name) const {
    // The returned pointer refers into the map, so it must not outlive this command_line_t. A flag
    // that was given yields a pointer to an empty string, not null.
    const auto found = options.find(name);
    return found == options.end() ? nullptr : &found->second;
}

namespace {

bool is_help(std::string_view arg) {
    return arg == "-h" || arg == "--help";
}

// Names must match exactly, dashes included; abbreviations are not recognised. The result points
// into program.options and is null when nothing matches.
const option_t* find_option(const program_t& program, std::string_view name) {
    for (const option_t& option : program.options)
        if (option.name == name) return &option;
    return nullptr;
}

std::size_t required_operands(const program_t& program) {
    std::size_t count = 0;
    // The negated bool adds 1 for a required operand and 0 for an optional one.
    for (const operand_t& operand : program.operands) count += !operand.optional;
    return count;
}

} // namespace

command_line_t parse_command_line(const program_t& program, int argc, const char* const* argv) {
    command_line_t result;
    // A separate first pass looks for help, so that it wins over errors elsewhere: "--bogus
    // --help" gives the help text, not "unknown option". It stops at "--", after which "--help" is
    // an ordinary operand.
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        if (is_help(argv[i])) {
            result.help = true;
            return result;
        }
    }

    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The empty() test must come before arg[0] is examined. An empty argument and a lone "-"
        // count as operands, as does everything after "--".
        if (options_ended || arg == "-" || arg.empty() || arg[0] != '-') {
            // program.operands sets the upper limit, optional ones included; the lower limit can
            // be checked only after the loop.
            if (result.operands.size() == program.operands.size())
                throw usage_error("unexpected argument " + arg);
            result.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        // Without "=", equals is npos and substr yields the whole argument. For "--inputs=a=b" the
        // first "=" is at index 8, so the name is "--inputs" and the value "a=b".
        const std::string name = arg.substr(0, equals);
        // The size test rejects a bare "--" left over from "--=x", and the second-character test
        // rejects single-dash forms such as "-x"; both end as unknown options.
        const option_t* option = name.size() > 2 && name[1] == '-' ? find_option(program, name) : nullptr;
        if (!option) throw usage_error("unknown option " + name);
        if (result.options.count(name)) throw usage_error("option " + name + " given twice");
        std::string value;
        if (option->argument.empty()) {
            // "--flag=" is refused too: the "=" itself counts, even with nothing after it.
            if (equals != std::string::npos) throw usage_error("option " + name + " takes no argument");
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            // Advancing i consumes the next argument whatever it looks like, so a value may start
            // with a dash and is not parsed again as an option.
            value = argv[++i];
        } else {
            throw usage_error("option " + name + " needs an argument " + option->argument);
        }
        result.options.emplace(name, std::move(value));
    }
    // Operands fill from the front and required ones come first, so the number given is also the
    // index of the first missing one: with two required and one given, operands[1] is named.
    if (result.operands.size() < required_operands(program))
        throw usage_error("missing " + program.operands[result.operands.size()].name);
    return result;
}

// For a program mirt_run with option --inputs FILE and operand SHEET.mrt this gives "usage:
// mirt_run [--inputs FILE] SHEET.mrt". Help is not listed, since it is not an entry in
// program.options.
std::string usage_line(const program_t& program) {
    std::string line = "usage: " + program.name;
    for (const option_t& option : program.options)
        line += " [" + option.name + (option.argument.empty() ? "" : " " + option.argument) + "]";
    for (const operand_t& operand : program.operands)
        line += operand.optional ? " [" + operand.name + "]" : " " + operand.name;
    return line;
}

std::string help_text(const program_t& program) {
    std::ostringstream out;
    out << usage_line(program) << "\n\n" << program.summary << "\n";
    // Pads the left column to 20 characters so the help texts line up. A label of 18 or more
    // characters fills the column once indented, and gets two spaces instead so it does not run
    // into its help.
    const auto row = [&out](std::string left, const std::string& help) {
        left = "  " + left;
        if (left.size() < 20)
            left.resize(20, ' ');
        else
            left += "  ";
        out << left << help << "\n";
    };
    if (!program.operands.empty()) {
        out << "\narguments:\n";
        for (const operand_t& operand : program.operands) row(operand.name, operand.help);
    }
    // Unlike the arguments heading, this one needs no emptiness test: the built-in help row below
    // always follows it.
    out << "\noptions:\n";
    for (const option_t& option : program.options)
        row(option.name + (option.argument.empty() ? "" : " " + option.argument), option.help);
    row("-h, --help", "show this help and exit");
    if (!program.epilogue.empty()) out << "\n" << program.epilogue << "\n";
    return out.str();
}

// The handlers go from specific to general. usage_error is a std::runtime_error, so the
// std::exception handler would swallow it if it came first. The body runs inside the same try, so
// a usage_error it throws also gets the usage line and exit_usage. Exceptions not derived from
// these types pass through to the caller.
int run_host(const program_t& program, int argc, const char* const* argv,
             const std::function<int(const command_line_t&)>& body, std::ostream& out, std::ostream& err) {
    try {
        const command_line_t command_line = parse_command_line(program, argc, argv);
        if (command_line.help) {
            out << help_text(program);
            return exit_success;
        }
        return body(command_line);
    } catch (const usage_error& error) {
        err << program.name << ": " << error.what() << "\n"
            << usage_line(program) << "\n"
            << "Try '" << program.name << " --help' for more information.\n";
        return exit_usage;
    } catch (const stream_error_t& error) {
        err << tolvu::stream_error_report(error);
        return exit_error;
    } catch (const std::exception& error) {
        err << program.name << ": " << error.what() << "\n";
        return exit_error;
    }
}

// Texts --------------------------------------------------------------------------------------

namespace {

bool is_line_end(char c) {
    return c == '\n' || c == '\r';
}

// An empty text is blank as well, because the search finds nothing in it.
bool is_blank_text(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

std::string without_byte_order_mark(std::string text) {
    // compare looks at no more characters than the text has, so a text shorter than three bytes
    // simply differs from the mark.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

} // namespace

line_position_t source_text_t::start() const {
    // The lambda holds its own shared_ptr to the text, so a position, or an error carrying one,
    // can still fetch lines after the source_text_t is gone. The name parameter is ignored because
    // the procedure serves this one text.
    auto lines = std::make_shared<tolvu::getline_proc_t>([text = text](name_t, std::streampos start) {
        // Stream positions count from 1: a line start p names the character at index p - 1.
        const std::streamoff at = std::streamoff(start);
        // In "ab\ncd" the second line starts at position 4, hence index 3, and the scan below
        // stops at 5, giving "cd". Positions of zero or less fall back to the beginning of the
        // text.
        const std::size_t from = at > 0 ? static_cast<std::size_t>(at - 1) : 0;
        // A start beyond the text gives an empty line; without this test, substr would throw for
        // an index past the end.
        if (from >= text->size()) return std::string();
        std::size_t end = from;
        while (end < text->size() && !is_line_end((*text)[end])) ++end;
        return text->substr(from, end - from);
    });
    return tolvu::make_line_position(name_t(name.c_str()), lines, 1, std::streampos(1), std::streampos(-1));
}

source_text_t read_text_file(const std::string& path) {
    // Takes the error number as an argument, so errno is read at the point of failure, before
    // building the message can change it.
    const auto fail = [&path](int error) -> std::runtime_error {
        return std::runtime_error("cannot read " + path + ": " + std::strerror(error));
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw fail(errno);
    // Closes the descriptor on every way out below, including the throws. It is created only after
    // open succeeded, so it never closes -1.
    struct closer_t {
        int fd;
        ~closer_t() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw fail(errno);
    // Opening a directory read-only succeeds, so it is detected here and reported with the reason
    // EISDIR stands for.
    if (S_ISDIR(info.st_mode)) throw fail(EISDIR);

    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal before it delivered data is repeated, not reported as a
        // failure.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) throw fail(errno);
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    // The mark goes before the blank test: its bytes are not white space, so a file holding just
    // the mark would otherwise pass as non-empty.
    text = without_byte_order_mark(std::move(text));
    if (is_blank_text(text)) throw std::runtime_error(path + " is empty");
    return {path, std::make_shared<const std::string>(std::move(text))};
}

source_text_t text_argument(const std::string& name, const std::string& text) {
    std::string content = without_byte_order_mark(text);
    if (is_blank_text(content)) throw std::runtime_error("the " + name + " text is empty");
    return {name, std::make_shared<const std::string>(std::move(content))};
}

// Values -------------------------------------------------------------------------------------

namespace {

// The value with every list-model handle in it replaced by the element it names.
any_regular_t readable(const any_regular_t& value) {
    using holder_t = tolvu::copy_on_write<any_regular_t>;
    using key_t = tolvu::sequence_key<any_regular_t>;
    // Handles are followed recursively, since the element reached may itself be a handle or a
    // container holding more of them.
    if (value.holds<holder_t>()) return readable(*value.cast<holder_t>());
    if (value.holds<key_t>()) {
        const key_t& key = value.cast<key_t>();
        // live() is asked before value() is dereferenced; a key whose element is gone becomes an
        // empty value.
        return key.live() ? readable(*key.value()) : any_regular_t();
    }
    if (value.holds<tolvu::array_t>()) {
        tolvu::array_t elements;
        for (const any_regular_t& element : value.cast<tolvu::array_t>())
            elements.push_back(readable(element));
        return any_regular_t(std::move(elements));
    }
    if (value.holds<tolvu::dictionary_t>()) {
        tolvu::dictionary_t entries;
        for (const auto& [name, entry] : value.cast<tolvu::dictionary_t>()) entries[name] = readable(entry);
        return any_regular_t(std::move(entries));
    }
    return value;
}

} // namespace

// Handles are resolved first, then the written text is re-indented character by character. With an
// indent of two spaces, a line starting with two tabs comes out with 2 + 8 = 10 spaces.
std::string tpx_cel_text(const any_regular_t& value, std::string_view indent) {
    std::ostringstream out;
    tolvu::write_tpx_cel(out, readable(value));
    const std::string text = out.str();
    // The format indents with a tab per open dictionary; strings never hold a raw tab or line
    // end (they are written escaped), so every tab at the start of a line is indentation.
    std::string result;
    result.reserve(text.size());
    // Starts false because the first line gets no indent; the caller has usually placed it after
    // text of its own.
    bool line_start = false;
    for (char c : text) {
        if (line_start && c == '\t') {
            result += "    ";
            continue;
        }
        // The first character other than a tab ends the indentation, so later tabs on that line
        // would be copied unchanged.
        line_start = false;
        result += c;
        if (c == '\n') {
            result += indent;
            line_start = true;
        }
    }
    return result;
}

// The tests ask for the exact held type; whatever matches none of them is described by its
// rendered type name.
std::string kind_of(const any_regular_t& value) {
    if (value.holds<double>()) return "a number";
    if (value.holds<tolvu::string_t>()) return "a string";
    if (value.holds<name_t>()) return "a name";
    if (value.holds<bool>()) return "a boolean";
    if (value.holds<tolvu::array_t>()) return "an array";
    if (value.holds<tolvu::dictionary_t>()) return "a dictionary";
    if (value.holds<tolvu::empty_t>()) return "empty";
    std::ostringstream type;
    tolvu::render_type_name(type, value.type_info());
    return "a value of type " + type.str();
}

// Inputs -------------------------------------------------------------------------------------

namespace {

namespace tn = tolvu::token_names;

// A name met while evaluating an input value: inputs are values, there are no cells to read.
struct name_in_input_t {
    name_t name;
};

void skip_comments(tolvu::expression_parser_t& parser) {
    tolvu::string_t ignored;
    // The loop body is empty because a successful test consumes the comment. It ends when neither
    // kind comes next.
    while (parser.is_lead_comment(ignored) || parser.is_trail_comment(ignored)) {
    }
}

} // namespace

// Works in two passes: the whole text is parsed first, then the entries are evaluated in order. A
// syntax error in the last entry is therefore reported before an evaluation error in the first.
input_values_t read_input_values(const source_text_t& source) {
    std::istringstream in(*source.text);
    tolvu::expression_parser_t parser(in, source.start());
    input_values_t result;

    skip_comments(parser);
    if (!parser.is_token(tn::open_brace_k))
        parser.throw_exception("The inputs must be a dictionary of values, such as {width: 800}.");
    skip_comments(parser);
    // An empty dictionary "{}" skips the loop and yields no entries.
    if (!parser.is_token(tn::close_brace_k)) {
        do {
            skip_comments(parser);
            input_entry_t entry;
            // The position is taken before the token is read, so that errors point at the name
            // itself; value_position below works the same way.
            entry.name_position = parser.next_position();
            // A trailing comma, as in "{width: 800,}", ends here, because a comma must be followed
            // by another entry.
            if (!parser.is_identifier(entry.name)) parser.throw_exception("Name of an input cell required.");
            parser.require_token(tn::colon_k);
            entry.value_position = parser.next_position();
            tolvu::array_t tokens;
            parser.require_expression(tokens);
            // Until the second pass, value holds the expression's tokens, not its result.
            entry.value = any_regular_t(std::move(tokens));
            result.entries.push_back(std::move(entry));
            skip_comments(parser);
        } while (parser.is_token(tn::comma_k));
        parser.require_token(tn::close_brace_k);
    }
    skip_comments(parser);
    if (!parser.is_token(tn::eof_k)) parser.throw_exception("Nothing may follow the inputs' closing brace.");

    tolvu::virtual_machine_t machine;
    // Any variable lookup throws, which stops the evaluation. name_in_input_t does not derive from
    // std::exception, so it needs its own handler below, where the entry's position is known.
    machine.set_variable_lookup([](name_t name) -> any_regular_t { throw name_in_input_t{name}; });
    for (input_entry_t& entry : result.entries) {
        try {
            machine.evaluate(entry.value.cast<tolvu::array_t>());
        } catch (const name_in_input_t& found) {
            const std::string name = found.name.c_str();
            throw stream_error_t("Inputs are values: " + name + " is not a value (write @" + name +
                                     " for a name, \"" + name + "\" for a string).",
                                 entry.value_position);
        } catch (const std::exception& error) {
            throw stream_error_t(error, entry.value_position);
        }
        entry.value = machine.back();
        // One machine serves all entries, so the result is removed from its stack before the next
        // expression runs.
        machine.pop_back();
        // Assignment lets a repeated name overwrite: "{a: 1, a: 2}" leaves two entries but a
        // single value, 2.
        result.values[entry.name] = entry.value;
    }
    return result;
}

void prime_sheet(tolvu::sheet_t& sheet, const source_text_t& script,
                 const tolvu::mirt_callback_suite_t& suite, const input_values_t& inputs,
                 const std::function<void()>& recalculate) {
    std::istringstream in(*script.text);
    tolvu::parse_mirt_script(in, script.start(), suite);
    // Runs before the check because check_input_cells compares input types with the values the
    // cells hold now.
    recalculate();
    if (inputs.entries.empty()) return;
    // Checking everything before setting anything means a rejected input leaves none of the inputs
    // applied.
    check_input_cells(inputs, sheet);
    sheet.set_input_cells(inputs.values);
    recalculate();
}

// Goes through entries rather than the merged dictionary, so a name given twice has both its
// values checked, each error at its own place.
void check_input_cells(const input_values_t& inputs, tolvu::sheet_t& sheet) {
    for (const input_entry_t& entry : inputs.entries) {
        const std::string name = entry.name.c_str();
        // Existence is tested before the lookup, so an unknown name gets this located message.
        if (!sheet.has_input_cell(entry.name))
            throw stream_error_t("input cell " + name + " does not exist.", entry.name_position);
        const any_regular_t current = sheet.lookup_variable(entry.name);
        // Types must be identical; nothing is converted. If width holds 800, the input "800" fails
        // with "The input for width is a string; the cell holds a number."
        if (current.holds<tolvu::empty_t>() || current.type_info() == entry.value.type_info()) continue;
        throw stream_error_t("The input for " + name + " is " + kind_of(entry.value) + "; the cell holds " +
                                 kind_of(current) + ".",
                             entry.name_position);
    }
}

} // namespace example_host
