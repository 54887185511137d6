/*
 * Makes the position record a parser starts from, with a procedure that turns a stream position
 * into the text of its line. Both forms convert the position to an offset in the same way; the
 * buffered one owns a copy of the text, while the unbuffered one holds a reference to the stream
 * and reads it on demand.
 */
#include "hosting/StreamErrorFormatter.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qirmirtkiv {

namespace {

// Position 5 gives offset 4; positions 1 and 0 give 0, as does the failed position -1.
std::streamoff start_of(std::streampos p) {
    const std::streamoff offset = p;
    return offset > 0 ? offset - 1 : 0;
}

std::string buffered_line(const std::vector<char>& text, std::streampos p) {
    const std::streamoff start = start_of(p);
    // A start equal to the size passes: with 10 characters, position 11 gives offset 10, the end
    // iterator, and so an empty line.
    if (start > static_cast<std::streamoff>(text.size())) return "<<< buffer not big enough >>>";
    auto first = text.begin() + start;
    auto last = first;
    while (last != text.end() && *last != '\n') ++last;
    return std::string(first, last);
}

std::string unbuffered_line(std::istream& in, std::streampos p) {
    // The parser may have left end-of-file or failure set, and a seek on a failed stream does
    // nothing.
    in.clear();
    in.seekg(start_of(p));
    if (!in) {
        in.clear();
        return std::string();
    }
    char line[1024] = {};
    in.getline(line, sizeof line);
    // A line longer than the buffer sets the failed state; clear it so later reports still read.
    in.clear();
    return std::string(line);
}

} // namespace

tolvu::line_position_t make_stream_error_formatter(std::istream& in, const tolvu::string_t& scriptName,
                                                   bool buffered) {
    std::shared_ptr<tolvu::getline_proc_t> proc;
    if (buffered) {
        auto text = std::make_shared<std::vector<char>>();
        const std::streampos here = in.tellg();
        in.seekg(0, std::ios::end);
        const std::streampos end = in.tellg();
        // The whole stream, so that stream positions index the buffer directly.
        in.seekg(0);
        if (here != std::streampos(-1) && end != std::streampos(-1) && end > 0) {
            text->resize(static_cast<std::size_t>(std::streamoff(end)));
            in.read(text->data(), static_cast<std::streamsize>(text->size()));
            // A text-mode stream can deliver fewer characters than its end position suggests, so
            // the buffer shrinks to what was read.
            text->resize(static_cast<std::size_t>(in.gcount()));
        }
        in.clear();
        in.seekg(here);
        proc = std::make_shared<tolvu::getline_proc_t>(
            [text](tolvu::name_t, std::streampos p) { return buffered_line(*text, p); });
    } else {
        proc = std::make_shared<tolvu::getline_proc_t>(
            [&in](tolvu::name_t, std::streampos p) { return unbuffered_line(in, p); });
    }
    const tolvu::name_t name = scriptName.empty() ? tolvu::name_t() : tolvu::name_t(scriptName.c_str());
    return tolvu::make_line_position(name, proc, 1, 0, -1);
}

} // namespace qirmirtkiv
