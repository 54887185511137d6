#pragma once

#include <cstdint>
#include <exception>
#include <ios>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/function.hpp>

#include "values/export.hpp"
#include "values/name.hpp"

namespace tolvu {

/*
    Places in scripts and the located errors that name them.

    A `line_position_t` names a point of a script: its line, the stream positions of the line's
    start and of the point, the script's name and an optional procedure that fetches the text of a
    line again when an error message is written. `stream_error_t` carries a message and a list of
    such positions, innermost first; every positioned step an error passes through appends its own.
*/

/// Fetches the text of the line that starts at the given stream position of the named script.
using getline_proc_t = boost::function<std::string(name_t, std::streampos)>;

struct QMK_EXPORT line_position_t {
    /// Line 1, line start 0, no point (-1), no name, no procedure.
    line_position_t() : line_number(1), line_start(0), position(-1) {}

    /// A position in the named script (`file_name` is interned; null or "" gives no name) at the
    /// zero-based line `line_index`: the line number is `line_index` + 1, the line start 0 and
    /// the point unset (-1); no procedure.
    explicit line_position_t(const char* file_name, std::int32_t line_index = 0);
    explicit line_position_t(name_t file_name, std::int32_t line_index = 0);

    /// The text of `stream_name`.
    const char* stream_name_text() const { return stream_name.c_str(); }

    std::int32_t line_number;  ///< line of the script, counted from 1
    std::streampos line_start; ///< stream position of the first character of that line
    std::streampos position;   ///< stream position of the point (a token's first character); -1 unset
    name_t stream_name;        ///< script name (file name or a word such as "expression"); may be empty
    std::shared_ptr<getline_proc_t> getline_proc; ///< shared by copies; may be null
};

/// Stores the five fields unchanged (the line number is not adjusted); shares `getline_proc`.
QMK_EXPORT line_position_t make_line_position(name_t stream_name,
                                              std::shared_ptr<getline_proc_t> getline_proc,
                                              std::int32_t line_number, std::streampos line_start,
                                              std::streampos position);

/// A script error with the places it passed, innermost first. `what()` is the message.
class QMK_EXPORT stream_error_t : public std::logic_error {
public:
    using position_set_t = std::vector<line_position_t>;

    /// Message `message` at the one place `position`.
    stream_error_t(const std::string& message, const line_position_t& position);

    /// Wraps `error` with one more place: keeps `error.what()` and, when `error` is a
    /// `stream_error_t`, its positions; `position` is appended last.
    stream_error_t(const std::exception& error, const line_position_t& position);

    /// Wraps `error` with several more places at once, innermost first: the same as wrapping it
    /// with each of them in turn.
    stream_error_t(const std::exception& error, const position_set_t& positions);

    /// The positions, innermost first.
    const position_set_t& line_position_set() const noexcept { return line_position_set_m; }

private:
    position_set_t line_position_set_m;
};

/// Writes the block of one position:
///   ["File: " name "\n"]
///   "Line " 5-digit zero-filled line ": " line text "\nchar " 5-digit column ": " text to the column "^^^\n"
/// The line text comes from the position's procedure (empty without one), tabs made spaces, leading
/// blanks removed (the column shrinks by their count) and trailing NULs dropped. The column never
/// wraps: an unset point, or one before the line's start, is the end of the line; a point inside
/// the removed blanks is column 0; a point past the end of a fetched line is its end (without a
/// procedure the line is unknown and the column stays as counted). The stream's fill character is
/// '0' afterwards. Throws only what the procedure throws. For example, line 12 reading
/// "    a : b + ;" with the point at stream position 9 (the line starting at 0) gives
///   Line 00012: a : b + ;
///   char 00005: a : b^^^
QMK_EXPORT std::ostream& stream_error_message(std::ostream& out, const line_position_t& position);

/// `what()`, a newline, then the block of every position in list order.
QMK_EXPORT std::string stream_error_report(const stream_error_t& error);

/// The same text; the stream is ignored.
QMK_EXPORT std::string stream_error_report(std::istream& in, const stream_error_t& error);

} // namespace tolvu
