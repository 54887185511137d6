/*
 * Turns values into nested begin and end steps on an output stream. write_regular finds a writer
 * in a table sorted by type; that writer calls write_atom, whose begin_atom step hands the value
 * to the format in the stream's slot or, without one, to write_plain, which calls back into the
 * writers for arrays and dictionaries. Exceptions inside a step become stream state, and the
 * thread-local writer_state carries the first one past the nested writers to the outermost, whose
 * finish() throws it. Formats belong to their stream: a callback deletes them with it and clones
 * them on copyfmt.
 */
#include "values/serialization.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

namespace tolvu {

namespace {

// The writer calls running on this thread, and the first exception a manipulator turned into
// stream state meanwhile; the outermost call throws it. Streams are used by one thread at a time.
struct writer_state_t {
    int depth = 0;
    // Held as an exception_ptr so the caller of the outermost writer gets the original exception
    // type.
    std::exception_ptr pending;
};
thread_local writer_state_t writer_state;

// Brackets one writer call; finish() reports what the outermost call left unreported.
class writer_scope {
public:
    // outermost_m is set before the body increments depth, so only a call that finds depth 0
    // counts as outermost.
    explicit writer_scope(std::ostream& os) : os_m(os), outermost_m(writer_state.depth == 0) {
        ++writer_state.depth;
        if (outermost_m) writer_state.pending = nullptr;
    }
    // Clearing pending here also covers leaving by an exception before finish(), so a stale error
    // cannot outlive the call.
    ~writer_scope() {
        --writer_state.depth;
        if (outermost_m) writer_state.pending = nullptr;
    }
    writer_scope(const writer_scope&) = delete;
    writer_scope& operator=(const writer_scope&) = delete;

    // Must be the writer's last step, after its end manipulators, since those can fail too. A
    // nested call returns silently and leaves the error to the outermost one. The kept exception
    // goes before the good() test because it names the cause, while the stream state only shows
    // that something failed.
    void finish() {
        if (!outermost_m) return;
        if (std::exception_ptr e = std::exchange(writer_state.pending, nullptr)) std::rethrow_exception(e);
        if (!os_m.good()) throw std::ios_base::failure("serialization: the stream is not good");
    }

private:
    std::ostream& os_m;
    bool outermost_m;
};

template <typename F> void apply_format(std::ostream& os, F&& call) {
    call_format_manipulator(os, [&](std::ostream& s) {
        if (format_base* format = get_stream_format(s)) call(*format, s);
    });
}

void format_slot_callback(std::ios_base::event event, std::ios_base& os, int index) {
    try {
        if (event == std::ios_base::erase_event) {
            // copyfmt raises erase_event on the destination before overwriting its slots, so this
            // deletes the destination's previous format as well as the format of a stream being
            // destroyed.
            void*& slot = os.pword(index);
            delete static_cast<format_base*>(std::exchange(slot, nullptr));
        } else if (event == std::ios_base::copyfmt_event) {
            // The slot holds the source's pointer; it must never stay shared.
            void*& slot = os.pword(index);
            // The slot is emptied before clone() runs: if clone() throws, no pointer to the
            // source's format stays behind to be deleted a second time with this stream.
            const auto* source = static_cast<const format_base*>(std::exchange(slot, nullptr));
            if (source) {
                std::unique_ptr<format_base> copy = source->clone();
                os.pword(index) = copy.release();
            }
        }
    } catch (...) {
        // Stream callbacks must not throw; a failed copy leaves the slot empty.
    }
}

// Arrays and dictionaries recurse through write_atom and come back here for each element. The
// seven serializable types are all handled before the last branch, so write_regular is reached
// only with a type its table lacks; it throws, and the enclosing begin_atom step turns that into
// failbit.
void write_plain(std::ostream& os, const any_regular_t& value) {
    const type_info_t type = value.type_info();
    if (type == type_info<double>())
        os << value.cast<double>();
    else if (type == type_info<bool>())
        os << value.cast<bool>();
    else if (type == type_info<empty_t>())
        os << "empty";
    else if (type == type_info<name_t>())
        os << value.cast<name_t>().c_str();
    else if (type == type_info<string_t>())
        os << value.cast<string_t>().c_str(); // up to the first NUL
    else if (type == type_info<array_t>())
        write_array(os, value.cast<array_t>());
    else if (type == type_info<dictionary_t>())
        write_dictionary(os, value.cast<dictionary_t>());
    else
        write_regular(os, value);
}

} // namespace

// format_element and format_base

format_base::~format_base() = default;

void format_base::begin_format(std::ostream& os) {
    push_stack(os, format_element());
}
void format_base::end_format(std::ostream& os) {
    end_frame(os);
}
void format_base::begin_bag(std::ostream& os, const std::string& text) {
    push_stack(os, format_element(name_t(), text));
}
void format_base::end_bag(std::ostream& os) {
    end_frame(os);
}
void format_base::begin_seq(std::ostream& os) {
    push_stack(os, format_element());
}
void format_base::end_seq(std::ostream& os) {
    end_frame(os);
}
void format_base::begin_untagged(std::ostream& os) {
    push_stack(os, format_element());
}
void format_base::end_untagged(std::ostream& os) {
    end_frame(os);
}
void format_base::begin_atom(std::ostream& os, const any_regular_t& value) {
    push_stack(os, format_element(name_t(), std::string(), &value));
}
void format_base::end_atom(std::ostream& os) {
    end_frame(os);
}
std::uint64_t format_base::depth() const {
    return depth_m;
}
std::size_t format_base::stack_size() const {
    return stack_m.size();
}

// The frame is on the stack before stack_event runs, so it stays there if stack_event throws, and
// the matching end step removes it.
void format_base::push_stack(std::ostream& os, format_element frame) {
    stack_m.push_front(std::move(frame));
    stack_event(os, true);
}

// Not virtual: end_bag and its siblings must not run an override of end_format.
void format_base::end_frame(std::ostream& os) {
    stack_event(os, false);
    pop_stack();
}

void format_base::pop_stack() noexcept {
    if (!stack_m.empty()) stack_m.pop_front();
}

// as_const selects the const overload, which would otherwise be this function calling itself.
// Dropping const again is valid because the frame belongs to a non-const object.
format_element& format_base::stack_n(std::size_t n) {
    return const_cast<format_element&>(std::as_const(*this).stack_n(n));
}

// Walks the list from the front, so the cost grows with n. With two frames, n = 1 is the oldest
// one and n = 2 throws.
const format_element& format_base::stack_n(std::size_t n) const {
    if (n >= stack_m.size()) {
        throw std::range_error("stack_n: n(" + std::to_string(n) + ") > size(" +
                               std::to_string(stack_m.size()) + ").");
    }
    return *std::next(stack_m.begin(), static_cast<std::ptrdiff_t>(n));
}

// The format slot

int format_stream_index() {
    // One index serves all streams: its iword holds the registered flag and its pword the format
    // pointer.
    static const int index = std::ios_base::xalloc();
    return index;
}

format_base* get_stream_format(std::ios_base& os) {
    return static_cast<format_base*>(os.pword(format_stream_index()));
}

void install_stream_format(std::ios& os, std::unique_ptr<format_base> format) {
    const int index = format_stream_index();
    // iword and pword report a failed allocation only as badbit.
    const bool was_bad = os.bad();
    long& registered = os.iword(index);
    if (!was_bad && os.bad()) throw bad_allocation_t();
    // A second registration would run the callback twice per copyfmt, and the second run would
    // take the fresh clone for the source's pointer and lose it. copyfmt copies the callbacks
    // together with the iword flag, so the two stay in step in the destination.
    if (!registered) {
        os.register_callback(&format_slot_callback, index);
        registered = 1;
    }
    void*& slot = os.pword(index);
    if (!was_bad && os.bad()) throw bad_allocation_t();
    // The new pointer is stored before the old format is deleted, so the slot never holds a
    // deleted object.
    delete static_cast<format_base*>(std::exchange(slot, format.release()));
}

// Manipulators

namespace implementation {

void manipulator_failed(std::ostream& os) {
    const std::exception_ptr error = std::current_exception();
    std::ios_base::iostate bit = std::ios_base::failbit;
    try {
        // Rethrowing is how the type of the exception is tested; the handlers only choose the bit.
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        bit = std::ios_base::badbit;
    } catch (...) {
    }
    // Later failures are often consequences of the first, so they do not replace it.
    if (writer_state.depth > 0 && !writer_state.pending) writer_state.pending = error;
    // With failbit in the mask, a logic_error leaves as that logic_error, not as the
    // ios_base::failure that setstate throws and the handler below drops.
    const bool rethrow = (os.exceptions() & bit) != 0;
    try {
        os.setstate(bit);
    } catch (const std::ios_base::failure&) {
        // The state is set; the original exception is the one to throw on.
    }
    if (rethrow) std::rethrow_exception(error);
}

} // namespace implementation

std::ostream& begin_format(std::ostream& os) {
    apply_format(os, [](format_base& f, std::ostream& s) { f.begin_format(s); });
    return os;
}
std::ostream& end_format(std::ostream& os) {
    apply_format(os, [](format_base& f, std::ostream& s) { f.end_format(s); });
    return os;
}
std::ostream& begin_seq(std::ostream& os) {
    apply_format(os, [](format_base& f, std::ostream& s) { f.begin_seq(s); });
    return os;
}
std::ostream& end_seq(std::ostream& os) {
    apply_format(os, [](format_base& f, std::ostream& s) { f.end_seq(s); });
    return os;
}
std::ostream& end_bag(std::ostream& os) {
    apply_format(os, [](format_base& f, std::ostream& s) { f.end_bag(s); });
    return os;
}
std::ostream& end_atom(std::ostream& os) {
    apply_format(os, [](format_base& f, std::ostream& s) { f.end_atom(s); });
    return os;
}
std::ostream& begin_untagged(std::ostream& os) {
    apply_format(os, [](format_base& f, std::ostream& s) { f.begin_untagged(s); });
    return os;
}
std::ostream& end_untagged(std::ostream& os) {
    apply_format(os, [](format_base& f, std::ostream& s) { f.end_untagged(s); });
    return os;
}

std::ostream& operator<<(std::ostream& os, const begin_atom& manipulator) {
    if (!os.good()) return os;
    // Not apply_format, because an atom must still produce text when no format is installed.
    call_format_manipulator(os, [&](std::ostream& s) {
        if (format_base* format = get_stream_format(s))
            format->begin_atom(s, manipulator.value());
        else
            write_plain(s, manipulator.value());
    });
    return os;
}

std::ostream& operator<<(std::ostream& os, const begin_bag& manipulator) {
    if (!os.good()) return os;
    apply_format(os, [&](format_base& f, std::ostream& s) { f.begin_bag(s, manipulator.text()); });
    return os;
}

// Writers

void write_atom(std::ostream& os, const any_regular_t& value) {
    writer_scope scope(os);
    if (os.good()) os << begin_atom(value);
    // Runs even after begin_atom failed, since its frame may already be on the format's stack.
    os << end_atom;
    scope.finish();
}

void write_array(std::ostream& os, const array_t& value) {
    writer_scope scope(os);
    os << begin_seq;
    for (const any_regular_t& element : value) {
        // On a failed stream write_atom would skip begin_atom but still run end_atom, removing
        // this sequence's frame instead of its own.
        if (!os.good()) break;
        write_atom(os, element);
    }
    os << end_seq;
    scope.finish();
}

void write_dictionary(std::ostream& os, const dictionary_t& value) {
    writer_scope scope(os);
    // Sorting pointers leaves the entries uncopied and makes the output independent of the
    // dictionary's iteration order.
    std::vector<const dictionary_t::value_type*> entries;
    entries.reserve(value.size());
    for (const dictionary_t::value_type& entry : value) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });

    os << begin_bag("[0]");
    for (const dictionary_t::value_type* entry : entries) {
        // begin_seq and end_seq run for every entry, even on a failed stream, so they stay paired;
        // only the atoms are skipped.
        os << begin_seq;
        if (os.good()) write_atom(os, entry->first);
        if (os.good()) write_atom(os, entry->second);
        os << end_seq;
    }
    os << end_bag;
    scope.finish();
}

void write_regular(std::ostream& os, const any_regular_t& value) {
    // The lookup comes before the scope and before any output, so an unknown type leaves the
    // stream untouched.
    const implementation::serializable_t* writer = implementation::serializer_table_find(value.type_info());
    if (!writer) throw std::logic_error("Type not serializable.");
    writer_scope scope(os);
    writer->write(os, value);
    scope.finish();
}

// The type dispatch

namespace implementation {

serializable_t::~serializable_t() = default;

namespace {

template <typename T> class serializable final : public serializable_t {
public:
    void write(std::ostream& os, const any_regular_t& value) const override {
        static_cast<void>(value.cast<T>()); // bad_cast for another type
        write_atom(os, value);
    }
};

// Constant initialization makes these objects usable even while other static objects are still
// being initialized.
template <typename T> constinit const serializable<T> serializable_instance{};

std::array<serializer_entry_t, 7> make_serializer_table() {
    std::array<serializer_entry_t, 7> table{{
        {type_info<bool>(), &serializable_instance<bool>},
        {type_info<dictionary_t>(), &serializable_instance<dictionary_t>},
        {type_info<double>(), &serializable_instance<double>},
        {type_info<empty_t>(), &serializable_instance<empty_t>},
        {type_info<name_t>(), &serializable_instance<name_t>},
        {type_info<string_t>(), &serializable_instance<string_t>},
        {type_info<array_t>(), &serializable_instance<array_t>},
    }};
    // Already in that order; sorting keeps the search right whatever the records say.
    std::sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.type < b.type; });
    return table;
}

} // namespace

// Built on the first call and kept until the program ends, so the returned span and the writer
// pointers can be held.
std::span<const serializer_entry_t> serializer_table() {
    static const std::array<serializer_entry_t, 7> table = make_serializer_table();
    return table;
}

const serializable_t* serializer_table_find(const type_info_t& type) {
    const std::span<const serializer_entry_t> table = serializer_table();
    auto p = std::lower_bound(table.begin(), table.end(), type,
                              [](const serializer_entry_t& e, const type_info_t& t) { return e.type < t; });
    // lower_bound gives the first entry not less than type. For an absent type that is a
    // neighbouring entry or the end, hence both tests.
    return p != table.end() && p->type == type ? p->writer : nullptr;
}

} // namespace implementation

} // namespace tolvu
