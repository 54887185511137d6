/*
 * Writes values to a stream as literals of the expression language, driven by a stack of tagged
 * frames. The begin methods only push frames; the text comes from stack_event, which acts once on
 * the push and once on the pop of a frame and chooses by the tag on top. Atoms that hold an array
 * or a dictionary go back to write_array or write_dictionary, so nested containers stack their
 * frames above the atom. The depth and the frame counts are the shared state that decides tabs,
 * commas and line breaks. write_tpx_cel runs the whole sequence with stream failures turned into
 * exceptions.
 */
#include "values/tpx_cel.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ios>
#include <ostream>
#include <stdexcept>
#include <string_view>

#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/string.hpp"
#include "values/xml_entities.hpp"

namespace tolvu {

namespace {

using namespace tolvu::literals;

constexpr name_t bag_tag = "bag"_name;
constexpr name_t seq_tag = "seq"_name;
constexpr name_t atom_tag = "atom"_name;

name_t tpx_cel_tag() {
    static const name_t tag("tpx_cel");
    return tag;
}

// Unformatted, so the stream's width and fill never reach into the text.
void put(std::ostream& os, std::string_view text) {
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void indent(std::ostream& os, std::uint64_t depth) {
    for (std::uint64_t i = 0; i != depth; ++i) os.put('\t');
}

// A whole number leaves the stream's flags and precision alone; only the fixed branch sets them.
void print_number(std::ostream& os, double d) {
    char buffer[400]; // the longest fixed text of a double (-DBL_MAX) takes 327 characters
    // The bounds guard the cast, which is undefined outside the 64-bit range: -2^63 fits, 2^63
    // does not. NaN and the infinities fail a bound and take the fixed branch. So 3.0 prints as 3
    // and 2.5 as 2.5000000000000000.
    if (d >= -0x1p63 && d < 0x1p63 && d == std::trunc(d)) {
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(d));
        put(os, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
        return;
    }
    // The to_chars call below does not read these settings; they stay in force for later formatted
    // output on the stream.
    os.setf(std::ios_base::dec, std::ios_base::basefield);
    os.setf(std::ios_base::fixed, std::ios_base::floatfield);
    os.precision(16);
    // to_chars is exact and ignores the global and the stream's locale: the classic form.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed, 16);
    if (error != std::errc()) throw std::length_error("tpx_cel: number text too long");
    put(os, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void print_string(std::ostream& os, const string_t& text, bool escape) {
    // A quote inside the text would end the literal early, so with escape on such text takes the
    // xml_unescape form.
    if (escape && needs_entity_escape(text)) {
        const string_t escaped = entity_escape(text);
        put(os, "xml_unescape(\"");
        put(os, std::string_view(escaped.data(), escaped.size()));
        put(os, "\")");
        return;
    }
    os.put('"');
    put(os, std::string_view(text.c_str())); // up to the first NUL
    os.put('"');
}

} // namespace

tpx_cel_format::~tpx_cel_format() = default;

void tpx_cel_format::begin_format(std::ostream& os) {
    push_stack(os, format_element(tpx_cel_tag()));
}

// The text is kept in the frame only; stack_event prints the brace and does not read it.
void tpx_cel_format::begin_bag(std::ostream& os, const std::string& text) {
    push_stack(os, format_element(bag_tag, text));
}

void tpx_cel_format::begin_seq(std::ostream& os) {
    push_stack(os, format_element(seq_tag));
}

// The frame keeps the address of value, so value must stay alive until the frame is popped.
void tpx_cel_format::begin_atom(std::ostream& os, const any_regular_t& value) {
    push_stack(os, format_element(atom_tag, std::string(), &value));
}

std::unique_ptr<format_base> tpx_cel_format::clone() const {
    return std::make_unique<tpx_cel_format>(*this);
}

void tpx_cel_format::stack_event(std::ostream& os, bool is_push) {
    // On a pop the frame is still on the stack, so its tag and final count can be read here.
    const format_element& top = stack_n(0);
    // Gives a default name where the stack is too shallow, so looking below the bottom frame does
    // not throw.
    const auto tag_at = [this](std::size_t n) { return stack_size() > n ? stack_n(n).tag : name_t(); };

    if (top.tag == atom_tag) {
        print_atom(os, is_push);
    } else if (top.tag == bag_tag) {
        if (is_push) {
            os.put('{');
            ++depth_m;
            return;
        }
        // The depth drops before the brace is indented, which puts the brace one tab left of the
        // entries: entries at depth 1 have one tab, their closing brace none. The test keeps the
        // depth from passing below zero.
        if (depth_m > 0) --depth_m;
        if (top.count > 0) {
            os.put('\n');
            indent(os, depth_m);
            os.put('}');
        } else {
            put(os, " }");
        }
    } else if (top.tag == seq_tag) {
        if (tag_at(1) == bag_tag) return; // a dictionary entry has no brackets of its own
        if (is_push) {
            put(os, "[ ");
            return;
        }
        // The opening text already ends in a space, so an empty array closes as "[ ]" while a
        // filled one needs this space: "[ 1, 2 ]".
        if (top.count > 0) os.put(' ');
        os.put(']');
    }
}

void tpx_cel_format::print_atom(std::ostream& os, bool is_push) {
    const any_regular_t* value = stack_n(0).value;
    if (!value) throw std::runtime_error("invalid value");

    const auto tag_at = [this](std::size_t n) { return stack_size() > n ? stack_n(n).tag : name_t(); };
    // The key and the value of an entry are atoms on a seq that lies directly on a bag. An array
    // held as an entry's value lies on an atom instead, so its elements do not match.
    const bool inside_bag = tag_at(1) == seq_tag && tag_at(2) == bag_tag;
    // Entry atoms count in the bag, because each entry has a seq frame of its own whose count
    // would start again at zero.
    std::uint64_t& counter = stack_n(inside_bag ? 2 : 1).count;
    const bool key = inside_bag && counter % 2 == 0;

    // Counting on the pop means that a push sees the number of atoms already finished in its
    // container.
    if (!is_push) {
        ++counter;
        return;
    }

    // For {a: 1, b: 2} the counter reads 0, 1, 2, 3: the key a gets a line break and tabs, 1
    // nothing, the key b a comma, line break and tabs, 2 nothing.
    if (counter > 0 && !inside_bag) {
        put(os, ", ");
    } else if (counter > 0 && key) {
        put(os, ",\n");
        indent(os, depth_m);
    } else if (counter == 0 && inside_bag) {
        os.put('\n');
        indent(os, depth_m);
    }

    const type_info_t type = value->type_info();
    if (type == type_info<string_t>()) {
        print_string(os, value->cast<string_t>(), escape_m);
    } else if (type == type_info<name_t>()) {
        const name_t name = value->cast<name_t>();
        if (key) {
            put(os, name.c_str());
            put(os, ": ");
        } else {
            os.put('@');
            put(os, name.c_str());
        }
    } else if (type == type_info<bool>()) {
        put(os, value->cast<bool>() ? "true" : "false");
    } else if (type == type_info<double>()) {
        print_number(os, value->cast<double>());
    } else if (type == type_info<empty_t>()) {
        put(os, "empty");
    } else if (type == type_info<dictionary_t>()) {
        write_dictionary(os, value->cast<dictionary_t>());
    } else if (type == type_info<array_t>()) {
        write_array(os, value->cast<array_t>());
    } else {
        os.put('\'');
        render_type_name(os, type);
        os.put('\'');
    }
}

std::ostream& begin_tpx_cel_format(std::ostream& os) {
    bool installed = false;
    call_format_manipulator(os, [&installed](std::ostream& s) {
        // Escaping is on here, although the constructor's default is off.
        install_stream_format(s, std::make_unique<tpx_cel_format>(true));
        installed = true;
    });
    // Without the new format, begin_format would reach the one installed before.
    if (installed) os << tolvu::begin_format;
    return os;
}

std::ostream& end_tpx_cel_format(std::ostream& os) {
    return os << tolvu::end_format;
}

std::ostream& render_type_name(std::ostream& os, const type_info_t& type) {
    std::string text;
    type.render(text);
    put(os, text);
    return os;
}

namespace {

// Makes every failure of the stream throw for the guard's lifetime, then restores the mask.
class exception_mask_guard {
public:
    explicit exception_mask_guard(std::ostream& os) : os_m(os), saved_m(os.exceptions()) {
        // A constructor that throws gets no destructor call, so the handler has to put the mask
        // back itself.
        try {
            os.exceptions(std::ios_base::badbit | std::ios_base::failbit);
        } catch (const std::ios_base::failure&) {
            // The stream was failed before anything was written: report it with the caller's mask.
            restore();
            throw;
        }
    }
    ~exception_mask_guard() { restore(); }
    exception_mask_guard(const exception_mask_guard&) = delete;
    exception_mask_guard& operator=(const exception_mask_guard&) = delete;

private:
    void restore() noexcept {
        try {
            // The new mask is stored before the stream state is checked, so it is back in place
            // even when this call throws.
            os_m.exceptions(saved_m);
        } catch (const std::ios_base::failure&) {
            // The stream failed and the caller's mask asks for it: the failure is on its way already.
        }
    }

    std::ostream& os_m;
    std::ios_base::iostate saved_m;
};

} // namespace

void write_tpx_cel(std::ostream& os, const any_regular_t& value) {
    // Checked before the stream is touched: a refused type leaves no text and no change of mask or
    // format.
    if (!implementation::serializer_table_find(value.type_info()))
        throw std::logic_error("Type not serializable.");
    // With the mask set, a manipulator throws on the exception it turned into stream state.
    exception_mask_guard guard(os);
    // If a step throws, the later ones are skipped. Frames left behind do no harm to the next run,
    // which installs a new format first.
    os << begin_tpx_cel_format;
    write_regular(os, value);
    os << end_tpx_cel_format;
}

} // namespace tolvu
