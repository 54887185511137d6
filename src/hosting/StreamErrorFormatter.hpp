#pragma once

// The position record that the parsers start a script from, with the procedure that fetches a line
// of the script again when an error report shows it.

#include <istream>

#include "expression/stream_error.hpp"
#include "values/export.hpp"
#include "values/string.hpp"

namespace qirmirtkiv {

/*
    The record of line 1 (line start 0, no point) of the script `scriptName` (no name when empty),
    whose procedure returns the line that starts at a stream position p (p counts from 1; 0 reads
    as the first line), without its line feed:
    - buffered: the whole stream is read now (the read position is restored); a start beyond the
      end gives "<<< buffer not big enough >>>";
    - unbuffered: the stream is read again when a report is made, at most 1023 characters of the
      line; the stream must then still be alive and seekable. A start beyond the end gives the
      empty line, and a line longer than that leaves the stream usable for later reports.
*/
QMK_EXPORT tolvu::line_position_t
make_stream_error_formatter(std::istream& in, const tolvu::string_t& scriptName, bool buffered);

} // namespace qirmirtkiv
