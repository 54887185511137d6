#pragma once

#include <cstddef>
#include <cstdint>
#include <ios>
#include <list>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/name.hpp"
#include "values/type_info.hpp"

namespace tolvu {

/*
    Writing regular values to 8-bit output streams.

    Two layers:
    - a type dispatch: write_regular picks the writer of the value's type among the seven
      serializable ones (bool, dictionary_t, double, empty_t, name_t, string_t, array_t);
    - a stream-format protocol: writers express their output as nested atoms (single values),
      sequences (arrays, dictionary entries) and bags (dictionaries) through the manipulators below.
      A format object installed in the stream's format slot receives each step and decides the
      text. Without a format the steps write nothing and each atom is written plainly: a double or
      bool by the stream's own insertion, "empty", a name's text, a string's characters up to its
      first NUL, arrays and dictionaries as their entries one after another (dictionary keys
      ascending in name byte order), with no separators: {b: 2, a: 1} writes a1b2.

    Errors.
    - Every manipulator is applied through call_format_manipulator: an exception becomes stream
      state (std::bad_alloc sets badbit, anything else failbit) and is thrown on only when the
      stream's exception mask holds that bit. begin_atom and begin_bag do nothing on a stream that
      is not good; the manipulators without an argument still call the format.
    - The writers (write_regular, write_atom, write_array, write_dictionary) never report a failure
      as success: when the outermost writer call ends with the stream not good, it throws the first
      exception raised inside one of its manipulators, or std::ios_base::failure when the stream
      failed on its own (a failed write, or a stream that was not good to begin with). The text
      written so far stays in the stream.
*/

/// One frame of a format's stack.
struct QMK_EXPORT format_element {
    /// The text given to begin_bag; empty for other frames.
    std::string text;
    /// Items written inside the frame; 0 when pushed, the format increments it.
    std::uint64_t count = 0;
    /// The kind of frame; empty in the base class.
    name_t tag;
    /// Atom frames: the value being written, owned by the caller, alive until the matching
    /// end_atom. Null for other frames.
    const any_regular_t* value = nullptr;

    format_element() = default;
    explicit format_element(name_t tag, std::string text = std::string(),
                            const any_regular_t* value = nullptr)
        : text(std::move(text)), tag(tag), value(value) {}
};

/*
    The stream-format interface and its shared state (depth and a stack of frames).

    A format derives from format_base, overrides the slots it needs, and implements stack_event
    (called with is_push = true right after push_stack put a frame on top, and by every end_ slot
    with is_push = false while the frame is still on top) and clone. It is installed with
    install_stream_format, which gives the stream's format slot the ownership.
*/
class QMK_EXPORT format_base {
public:
    virtual ~format_base();

    /// Pushes a frame with an empty tag.
    virtual void begin_format(std::ostream& os);
    /// stack_event(os, false), then removes the top frame.
    virtual void end_format(std::ostream& os);
    /// Pushes a frame with an empty tag holding text.
    virtual void begin_bag(std::ostream& os, const std::string& text);
    /// stack_event(os, false), then removes the top frame.
    virtual void end_bag(std::ostream& os);
    /// Pushes a frame with an empty tag.
    virtual void begin_seq(std::ostream& os);
    /// stack_event(os, false), then removes the top frame.
    virtual void end_seq(std::ostream& os);
    /// Pushes a frame with an empty tag. No writer of the library uses this pair.
    virtual void begin_untagged(std::ostream& os);
    /// stack_event(os, false), then removes the top frame.
    virtual void end_untagged(std::ostream& os);
    /// Pushes a frame with an empty tag pointing at value.
    virtual void begin_atom(std::ostream& os, const any_regular_t& value);
    /// stack_event(os, false), then removes the top frame.
    virtual void end_atom(std::ostream& os);
    /// The depth member.
    virtual std::uint64_t depth() const;
    /// The number of frames.
    virtual std::size_t stack_size() const;
    /// Prints for the top frame; see above.
    virtual void stack_event(std::ostream& os, bool is_push) = 0;
    /// A deep copy of the whole format (its dynamic type, frames, depth and own members). The format
    /// slot installs it in a stream that copies this stream's format state (copyfmt).
    virtual std::unique_ptr<format_base> clone() const = 0;

    /// Puts frame on top, then calls stack_event(os, true).
    void push_stack(std::ostream& os, format_element frame);
    /// Removes the top frame; nothing when the stack is empty.
    void pop_stack() noexcept;
    /// The frame n places below the top (0 is the top). Frames keep their address until popped.
    /// Throws std::range_error "stack_n: n(<n>) > size(<size>)." when n >= stack_size().
    format_element& stack_n(std::size_t n);
    const format_element& stack_n(std::size_t n) const;

protected:
    format_base() = default;
    format_base(const format_base&) = default;
    format_base& operator=(const format_base&) = default;

    /// Indentation a format may use (the count of open bags, say); 0 at construction.
    std::uint64_t depth_m = 0;

private:
    void end_frame(std::ostream& os);

    // Front is the top; a list keeps frames in place while frames above them come and go.
    std::list<format_element> stack_m;
};

/// The index of the format slot among the streams' pointer words (std::ios_base::pword), taken once
/// per process.
QMK_EXPORT int format_stream_index();

/// The format installed in the stream, or null.
QMK_EXPORT format_base* get_stream_format(std::ios_base& os);

/// Gives the stream's format slot the ownership of format (null empties the slot); the format
/// installed before is deleted. On the first install in a stream the slot's callback is
/// registered: it deletes the format when the stream is destroyed and, when the stream's format
/// state is copied (copyfmt), puts a clone into the destination, never the same object (when the
/// clone fails the destination's slot is empty; the callback swallows every exception).
/// Throws std::bad_alloc when the stream cannot store the slot; format is then deleted.
QMK_EXPORT void install_stream_format(std::ios& os, std::unique_ptr<format_base> format);

namespace implementation {
/// Turns the exception being handled into stream state; call only from inside a catch handler.
QMK_EXPORT void manipulator_failed(std::ostream& os);
} // namespace implementation

/// Runs writer(os) as every manipulator is applied: an exception becomes stream state (std::bad_alloc
/// badbit, anything else failbit) and is thrown on only when the stream's exception mask holds that
/// bit. Inside a writer call the first such exception is kept and thrown by the outermost writer.
template <typename F> void call_format_manipulator(std::ostream& os, F&& writer) {
    try {
        std::forward<F>(writer)(os);
    } catch (...) {
        implementation::manipulator_failed(os);
    }
}

// Manipulators without an argument: each calls its slot of the installed format, or does nothing.
QMK_EXPORT std::ostream& begin_format(std::ostream& os);
QMK_EXPORT std::ostream& end_format(std::ostream& os);
QMK_EXPORT std::ostream& begin_seq(std::ostream& os);
QMK_EXPORT std::ostream& end_seq(std::ostream& os);
QMK_EXPORT std::ostream& end_bag(std::ostream& os);
QMK_EXPORT std::ostream& end_atom(std::ostream& os);
QMK_EXPORT std::ostream& begin_untagged(std::ostream& os);
QMK_EXPORT std::ostream& end_untagged(std::ostream& os);

/// Starts an atom: calls format_base::begin_atom of the installed format, or writes the value
/// plainly. Does nothing when the stream is not good. Holds a reference: the value must outlive
/// the matching end_atom.
class QMK_EXPORT begin_atom {
public:
    explicit begin_atom(const any_regular_t& value) noexcept : value_m(value) {}
    explicit begin_atom(any_regular_t&&) = delete;

    const any_regular_t& value() const noexcept { return value_m; }

    friend QMK_EXPORT std::ostream& operator<<(std::ostream& os, const begin_atom& manipulator);

private:
    const any_regular_t& value_m;
};

/// Starts a bag: calls format_base::begin_bag of the installed format with the text, or does
/// nothing. Does nothing when the stream is not good.
class QMK_EXPORT begin_bag {
public:
    explicit begin_bag(std::string text) : text_m(std::move(text)) {}

    const std::string& text() const noexcept { return text_m; }

    friend QMK_EXPORT std::ostream& operator<<(std::ostream& os, const begin_bag& manipulator);

private:
    std::string text_m;
};

/// Writes one value of the seven serializable types. Throws std::logic_error "Type not
/// serializable." for any other type, before anything is written; see above for the other errors.
QMK_EXPORT void write_regular(std::ostream& os, const any_regular_t& value);

/// One atom: begin_atom (only when the stream is good) and end_atom. Unlike write_regular it
/// accepts a value of any type: with a format installed the format decides; plain output of a
/// type outside the seven fails with "Type not serializable.".
QMK_EXPORT void write_atom(std::ostream& os, const any_regular_t& value);
/// One atom of a value of one of the seven types (held as its canonical type).
template <typename T>
requires(!std::is_same_v<std::remove_cvref_t<T>, any_regular_t>) void write_atom(std::ostream& os,
                                                                                 const T& value) {
    const any_regular_t held(value);
    write_atom(os, held);
}

/// begin_seq, each element with write_atom while the stream is good, end_seq.
QMK_EXPORT void write_array(std::ostream& os, const array_t& value);

/// The entries in ascending key order (name byte order): begin_bag "[0]", then per entry begin_seq,
/// the key and the value as atoms (each while the stream is good), end_seq; then end_bag.
QMK_EXPORT void write_dictionary(std::ostream& os, const dictionary_t& value);

namespace implementation {

/// A writer of one serializable type.
class QMK_EXPORT serializable_t {
public:
    virtual ~serializable_t();
    /// Writes value, which must hold the writer's type (bad_cast otherwise).
    virtual void write(std::ostream& os, const any_regular_t& value) const = 0;
};

struct QMK_EXPORT serializer_entry_t {
    type_info_t type;
    const serializable_t* writer;
};

/// The seven writers, ascending by type_info_t order.
QMK_EXPORT std::span<const serializer_entry_t> serializer_table();

/// The writer of type, or null.
QMK_EXPORT const serializable_t* serializer_table_find(const type_info_t& type);

} // namespace implementation

} // namespace tolvu
