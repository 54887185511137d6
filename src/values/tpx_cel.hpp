#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "values/any_regular.hpp"
#include "values/export.hpp"
#include "values/serialization.hpp"
#include "values/type_info.hpp"

namespace tolvu {

/*
    The tpx_cel text format: values written as literals of the expression language, so that parsing
    the text and evaluating its tokens rebuilds the value.

      dictionary   {                  entries in ascending key order (name byte order), one per line,
                   <tab>key: value,   indented by one tab per open dictionary
                   <tab>key: value
                   }                  an empty one is "{ }"
      array        [ a, b ]           an empty one is "[ ]"
      name         @name
      string       "text", or xml_unescape("escaped text") when the format escapes and the text
                   holds a character that entity_escape changes (quotes, '&', '<', line ends,
                   bytes outside 0x20-0x7E); without escaping, the characters up to the first NUL
      bool, empty  true, false, empty
      number       a whole number in [-2^63, 2^63) as a 64-bit integer (-0.0 gives 0); any other
                   double in fixed notation with 16 decimals in the classic locale (3.14 gives
                   3.1400000000000001, 1e-20 gives 0.0000000000000000); the stream is left in
                   decimal, fixed notation, precision 16
      other type   'type name' (render_type_name) in single quotes
    Values written one after another outside an array are separated by ", ".

    Text that does not read back: NaN and the infinities ("nan", "inf"), magnitudes that 16 decimals
    cannot hold, names that are not identifiers (as values or keys) and the keys empty, true and
    false.

    A serialization: os << begin_tpx_cel_format, write_regular (or write_array, write_dictionary)
    of one value, os << end_tpx_cel_format. write_tpx_cel does all three and reports every failure.
*/

/// The format object. Depth counts the open bags (the indentation); the count of a frame counts
/// the atoms written into it (a bag counts the keys and values of its entries, two per entry).
class QMK_EXPORT tpx_cel_format : public format_base {
public:
    /// escape selects the xml_unescape form of strings that need it.
    explicit tpx_cel_format(bool escape = false) noexcept : escape_m(escape) {}
    tpx_cel_format(const tpx_cel_format&) = default;
    tpx_cel_format& operator=(const tpx_cel_format&) = default;
    ~tpx_cel_format() override;

    /// Pushes the bottom frame, tag "tpx_cel".
    void begin_format(std::ostream& os) override;
    /// Pushes a frame tagged "bag" holding text; prints "{".
    void begin_bag(std::ostream& os, const std::string& text) override;
    /// Pushes a frame tagged "seq"; prints "[ " unless the sequence is a dictionary entry.
    void begin_seq(std::ostream& os) override;
    /// Pushes a frame tagged "atom" pointing at value; prints the separator and the value.
    void begin_atom(std::ostream& os, const any_regular_t& value) override;
    /// Prints for the top frame by its tag (see above). Throws std::range_error (stack_n) when
    /// the stack is too shallow for the frame, std::runtime_error "invalid value" for an atom
    /// frame without a value; writing errors pass through.
    void stack_event(std::ostream& os, bool is_push) override;
    /// A copy with the same frames, depth and escape flag.
    std::unique_ptr<format_base> clone() const override;

    /// The atom on top: on push its separator and text, on pop the count of its container.
    void print_atom(std::ostream& os, bool is_push);

    bool escape() const noexcept { return escape_m; }

private:
    bool escape_m;
};

/// Manipulator: installs a new tpx_cel_format with the escape flag set in the stream's format slot
/// (deleting the format installed before), then applies begin_format. A failure becomes stream
/// state as with every manipulator.
QMK_EXPORT std::ostream& begin_tpx_cel_format(std::ostream& os);

/// Manipulator: applies end_format. The format stays installed until the stream is destroyed or
/// another format replaces it.
QMK_EXPORT std::ostream& end_tpx_cel_format(std::ostream& os);

/// Writes the type's name: the platform's readable name for a platform-identified type, else its
/// name followed by "<p1,p2>" when it has parameters.
QMK_EXPORT std::ostream& render_type_name(std::ostream& os, const type_info_t& type);

/// Writes value as one tpx_cel serialization (begin_tpx_cel_format, write_regular,
/// end_tpx_cel_format). Throws the first failure instead of leaving a truncated text behind:
/// std::logic_error "Type not serializable." for a value outside the seven types, the error that
/// a manipulator turned into stream state (std::bad_alloc and the like), std::ios_base::failure
/// when the stream was not good to begin with or could not take the text. The stream's exception
/// mask is restored afterwards.
QMK_EXPORT void write_tpx_cel(std::ostream& os, const any_regular_t& value);

} // namespace tolvu
