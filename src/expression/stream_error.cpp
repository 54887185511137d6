#include "expression/stream_error.hpp"

#include <algorithm>
#include <iomanip>
#include <istream>
#include <ostream>
#include <sstream>
#include <utility>

namespace tolvu {

line_position_t::line_position_t(const char* file_name, std::int32_t line_index)
    : line_position_t(name_t(file_name), line_index) {}

line_position_t::line_position_t(name_t file_name, std::int32_t line_index)
    : line_number(static_cast<std::int32_t>(static_cast<std::uint32_t>(line_index) + 1u)), line_start(0),
      position(-1), stream_name(file_name) {}

line_position_t make_line_position(name_t stream_name, std::shared_ptr<getline_proc_t> getline_proc,
                                   std::int32_t line_number, std::streampos line_start,
                                   std::streampos position) {
    line_position_t result;
    result.line_number = line_number;
    result.line_start = line_start;
    result.position = position;
    result.stream_name = stream_name;
    result.getline_proc = std::move(getline_proc);
    return result;
}

stream_error_t::stream_error_t(const std::string& message, const line_position_t& position)
    : std::logic_error(message), line_position_set_m(1, position) {}

stream_error_t::stream_error_t(const std::exception& error, const line_position_t& position)
    : std::logic_error(error.what()) {
    if (const auto* inner = dynamic_cast<const stream_error_t*>(&error))
        line_position_set_m = inner->line_position_set_m;
    line_position_set_m.push_back(position);
}

stream_error_t::stream_error_t(const std::exception& error, const position_set_t& positions)
    : std::logic_error(error.what()) {
    if (const auto* inner = dynamic_cast<const stream_error_t*>(&error))
        line_position_set_m = inner->line_position_set_m;
    line_position_set_m.insert(line_position_set_m.end(), positions.begin(), positions.end());
}

std::ostream& stream_error_message(std::ostream& out, const line_position_t& position) {
    std::string line;
    if (position.getline_proc) line = (*position.getline_proc)(position.stream_name, position.line_start);

    std::replace(line.begin(), line.end(), '\t', ' ');

    std::string::size_type leading = line.find_first_not_of(' ');
    if (leading == std::string::npos) leading = 0;
    line.erase(0, leading);

    std::string::size_type last = line.find_last_not_of('\0');
    if (last != std::string::npos) line.erase(last + 1);

    // The column counts from the first character shown. A point that is unset, or that lies
    // before the line (a token that began on an earlier line, such as a comment left open at the
    // end of the text), is taken to be the end of the line; a point inside the removed blanks is
    // the first character shown; a point past the end of a fetched line is its end.
    std::uint64_t column = line.size();
    const std::streamoff point = std::streamoff(position.position);
    const std::streamoff offset = point - std::streamoff(position.line_start);
    if (point != -1 && offset >= 0) {
        column = offset > std::streamoff(leading) ? static_cast<std::uint64_t>(offset) - leading : 0;
        if (position.getline_proc) column = std::min<std::uint64_t>(column, line.size());
    }

    if (!position.stream_name.empty()) out << "File: " << position.stream_name.c_str() << '\n';

    out << "Line " << std::setw(5) << std::setfill('0') << position.line_number << ": " << line << "\nchar ";
    out << std::setw(5) << std::setfill('0') << column << ": ";
    if (line.size() > column) line.resize(column);
    out << line << "^^^\n";
    return out;
}

std::string stream_error_report(const stream_error_t& error) {
    std::ostringstream out;
    out << error.what() << '\n';
    for (const line_position_t& position : error.line_position_set()) stream_error_message(out, position);
    return out.str();
}

std::string stream_error_report(std::istream&, const stream_error_t& error) {
    return stream_error_report(error);
}

} // namespace tolvu
