/*
 * Checks how regular values are written to a stream, either as plain text or through a format
 * object installed on that stream. The manipulators call the format's slots, the slots push and
 * pop stack frames, and each push or pop reaches stack_event, where a format writes its text and
 * calls the writers again for nested containers. recording_format logs that traffic and can be
 * made to throw, while counting_format tracks how many formats are alive as streams are copied,
 * given new formats and destroyed. The last tests fix how failures surface: manipulators turn them
 * into stream state, and the write functions pass them to the caller as exceptions.
 */
#include "values/serialization.hpp"
#include "values/value_builders.hpp"

#include <ios>
#include <limits>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::string_t;

// A held type outside the seven serializable ones.
struct opaque_t {
    int x = 0;
    friend bool operator==(const opaque_t&, const opaque_t&) = default;
};

any_regular_t nm(const char* s) {
    return any_regular_t(name_t(s));
}
any_regular_t str(const std::string& s) {
    return any_regular_t(string_t(s));
}

array_t array_of(std::initializer_list<any_regular_t> xs) {
    return array_t(xs);
}
dictionary_t dictionary_of(std::initializer_list<std::pair<const char*, any_regular_t>> xs) {
    dictionary_t d;
    // Assigning through operator[] means that a name given twice keeps its last value.
    for (const auto& [k, v] : xs) d[name_t(k)] = v;
    return d;
}

std::string plain(const any_regular_t& value) {
    std::ostringstream os;
    // The stream is new and has no format installed, so the plain writers are used.
    tolvu::write_regular(os, value);
    EXPECT_TRUE(os.good());
    return os.str();
}

// A short description of a value for the logs below.
std::string describe(const any_regular_t& v) {
    // Types are tested one after another, and what is not listed, such as a bool or an empty
    // value, comes out as "?". A fresh stream prints the double, so 2.0 gives "2" whatever flags
    // the target stream has.
    if (v.holds<double>()) {
        std::ostringstream os;
        os << v.cast<double>();
        return os.str();
    }
    if (v.holds<name_t>()) return std::string("@") + v.cast<name_t>().c_str();
    if (v.holds<string_t>()) return "\"" + v.cast<std::string>() + "\"";
    if (v.holds<array_t>()) return "[]";
    if (v.holds<dictionary_t>()) return "{}";
    return "?";
}

// Logs every slot call and stack event; writes containers through the writers as a real format
// does; can be told to throw from a slot.
class recording_format final : public tolvu::format_base {
public:
    std::string log;
    // Throws `error` (0 none, 1 std::runtime_error "boom", 2 std::bad_alloc) when the slot named
    // `fail_slot` runs, or when an atom describing as `fail_atom` is pushed.
    std::string fail_slot;
    // Compared with the output of describe(), so "2" selects the number 2 and "@a" the name a.
    std::string fail_atom;
    int error = 1;

    void begin_format(std::ostream& os) override {
        slot("begin_format", os, [&] { format_base::begin_format(os); });
    }
    void end_format(std::ostream& os) override {
        slot("end_format", os, [&] { format_base::end_format(os); });
    }
    void begin_bag(std::ostream& os, const std::string& text) override {
        slot("begin_bag", os, [&] { format_base::begin_bag(os, text); });
    }
    void end_bag(std::ostream& os) override {
        slot("end_bag", os, [&] { format_base::end_bag(os); });
    }
    void begin_seq(std::ostream& os) override {
        slot("begin_seq", os, [&] { format_base::begin_seq(os); });
    }
    void end_seq(std::ostream& os) override {
        slot("end_seq", os, [&] { format_base::end_seq(os); });
    }
    void begin_untagged(std::ostream& os) override {
        slot("begin_untagged", os, [&] { format_base::begin_untagged(os); });
    }
    void end_untagged(std::ostream& os) override {
        slot("end_untagged", os, [&] { format_base::end_untagged(os); });
    }
    void begin_atom(std::ostream& os, const any_regular_t& value) override {
        slot("begin_atom", os, [&] { format_base::begin_atom(os, value); });
    }
    void end_atom(std::ostream& os) override {
        slot("end_atom", os, [&] { format_base::end_atom(os); });
    }

    void stack_event(std::ostream& os, bool is_push) override {
        // The frame concerned is on top in both cases: a push is reported after the frame is
        // added, a pop before it is removed.
        const tolvu::format_element& top = stack_n(0);
        // An atom is shown by its value, a bag by its text such as "[0]", and a frame with neither
        // as "()".
        const std::string what = top.value ? describe(*top.value) : top.text.empty() ? "()" : top.text;
        add(std::string(is_push ? "+" : "-") + what);
        // Raised before any text is written, so a failing atom is logged but leaves nothing in the
        // stream.
        if (is_push && top.value && what == fail_atom) raise();
        if (is_push && top.value) {
            os << what; // visible text, to see what a failure leaves behind
            // The nested writer uses the same stream and therefore comes back to this format, one
            // level deeper on the stack.
            if (top.value->holds<array_t>()) tolvu::write_array(os, top.value->cast<array_t>());
            if (top.value->holds<dictionary_t>())
                tolvu::write_dictionary(os, top.value->cast<dictionary_t>());
        }
    }

    std::unique_ptr<format_base> clone() const override { return std::make_unique<recording_format>(*this); }

private:
    template <typename F> void slot(const char* name, std::ostream&, F base) {
        // The name is logged before the failure and the base call comes last, so a failing slot
        // appears in the log but pushes no frame.
        add(name);
        if (fail_slot == name) raise();
        base();
    }
    void add(const std::string& s) { log += log.empty() ? s : " " + s; }
    void raise() const {
        if (error == 2) throw std::bad_alloc();
        throw std::runtime_error("boom");
    }
};

recording_format& install_recording(std::ostream& os) {
    auto f = std::make_unique<recording_format>();
    // The reference is taken before ownership moves to the stream. It stays valid until the stream
    // is destroyed or its format is replaced.
    recording_format& r = *f;
    tolvu::install_stream_format(os, std::move(f));
    return r;
}

// Counts live instances, to see that the format slot deletes each format exactly once.
class counting_format final : public tolvu::format_base {
public:
    static inline int live = 0;
    // Counts copies as well as direct constructions, so a test can tell whether a clone was made.
    static inline int constructed = 0;
    static inline bool fail_clone = false;

    int mark;

    explicit counting_format(int m) : mark(m) { ++live, ++constructed; }
    // Written out because a defaulted copy would not count. The base is copied too, which carries
    // over the stack and the depth.
    counting_format(const counting_format& x) : format_base(x), mark(x.mark) { ++live, ++constructed; }
    ~counting_format() override { --live; }

    void stack_event(std::ostream&, bool) override {}
    std::unique_ptr<format_base> clone() const override {
        // Throws before anything is constructed, so a failed clone leaves both counters alone.
        if (fail_clone) throw std::bad_alloc();
        return std::make_unique<counting_format>(*this);
    }
    // Gives the tests write access to the base's depth, so they can tell copied state from fresh
    // state.
    void set_depth(std::uint64_t d) { depth_m = d; }

    static void reset() { live = constructed = 0, fail_clone = false; }
};

using tolvu::test::limited_buffer;

// Plain output

TEST(Serialization, PlainOutputTable) {
    struct case_t {
        const char* label;
        any_regular_t value;
        std::string text;
    };
    // Containers are written without separators or brackets, so [1, "x", n] becomes "1xn".
    // Dictionaries follow key order, not insertion order: "B" (66) comes before "a" (97), and "a"
    // before the longer "ab". The key "\xE9" precedes "a", which matches comparing bytes as signed
    // values, -23 against 97.
    const case_t cases[] = {
        {"double", any_regular_t(0.5), "0.5"},
        {"default precision", any_regular_t(1.0 / 3.0), "0.333333"},
        {"whole double", any_regular_t(5), "5"},
        {"true", any_regular_t(true), "1"},
        {"false", any_regular_t(false), "0"},
        {"empty", any_regular_t(), "empty"},
        {"name", nm("abc"), "abc"},
        {"empty string", str(""), ""},
        {"string up to its first NUL", str(std::string("a\0b", 3)), "a"},
        {"string unchanged", str("<&\"x\">"), "<&\"x\">"},
        {"array", any_regular_t(array_of({any_regular_t(1), str("x"), nm("n")})), "1xn"},
        {"empty array", any_regular_t(array_t()), ""},
        {"dictionary b=2 a=1",
         any_regular_t(dictionary_of({{"b", any_regular_t(2)}, {"a", any_regular_t(1)}})), "a1b2"},
        {"dictionary a=1 b=x", any_regular_t(dictionary_of({{"a", any_regular_t(1)}, {"b", str("x")}})),
         "a1bx"},
        {"key order",
         any_regular_t(
             dictionary_of({{"a", any_regular_t(1)}, {"ab", any_regular_t(3)}, {"B", any_regular_t(2)}})),
         "B2a1ab3"},
        {"high bytes first",
         any_regular_t(dictionary_of({{"a", any_regular_t(1)}, {"\xE9", any_regular_t(2)}})),
         "\xE9"
         "2a1"},
        {"nested",
         any_regular_t(dictionary_of(
             {{"k", any_regular_t(array_of({any_regular_t(dictionary_of({{"z", any_regular_t(true)}}))}))}})),
         "kz1"},
        {"empty dictionary", any_regular_t(dictionary_t()), ""},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(plain(c.value), c.text);
    }
}

TEST(Serialization, PlainOutputKeepsTheStreamFlags) {
    std::ostringstream os;
    // The flags are set on the stream by the caller, and the writers must neither reset them nor
    // use their own.
    os << std::boolalpha << std::fixed;
    os.precision(2);
    tolvu::write_regular(os, any_regular_t(array_of({any_regular_t(true), any_regular_t(0.125)})));
    // 0.125 is exact in binary and lies halfway between 0.12 and 0.13; the tie goes to the even
    // digit.
    EXPECT_EQ(os.str(), "true0.12");
}

TEST(Serialization, WriteAtomOfTypedValues) {
    std::ostringstream os;
    tolvu::write_atom(os, name_t("key"));
    tolvu::write_atom(os, 2.5);
    tolvu::write_atom(os, string_t("s"));
    EXPECT_EQ(os.str(), "key2.5s");
}

TEST(Serialization, TypeOutsideTheTableThrowsBeforeWriting) {
    std::ostringstream os;
    os << "x";
    try {
        // The type is looked up before any output. At the top level this failure leaves the stream
        // good, unlike the nested case further down, which sets a failure bit.
        tolvu::write_regular(os, any_regular_t(opaque_t{3}));
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Type not serializable.");
    }
    EXPECT_EQ(os.str(), "x");
    EXPECT_TRUE(os.good());
}

TEST(Serialization, SerializerTableIsSortedByTypeIdentity) {
    const auto table = tolvu::implementation::serializer_table();
    const tolvu::type_info_t expected[] = {tolvu::type_info<bool>(),   tolvu::type_info<dictionary_t>(),
                                           tolvu::type_info<double>(), tolvu::type_info<tolvu::empty_t>(),
                                           tolvu::type_info<name_t>(), tolvu::type_info<string_t>(),
                                           tolvu::type_info<array_t>()};
    // A wrong size ends the test here, before the loop indexes the table.
    ASSERT_EQ(table.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].type, expected[i]);
        // Every expected type must be found by lookup with the same writer that its table row
        // holds.
        EXPECT_EQ(tolvu::implementation::serializer_table_find(expected[i]), table[i].writer);
    }
    // An unknown type yields a null writer, which callers have to test for. any_regular_t has no
    // row of its own either.
    EXPECT_EQ(tolvu::implementation::serializer_table_find(tolvu::type_info<opaque_t>()), nullptr);
    EXPECT_EQ(tolvu::implementation::serializer_table_find(tolvu::type_info<any_regular_t>()), nullptr);
}

// The format protocol

TEST(Serialization, FormatReceivesTheStepsInOrder) {
    std::ostringstream os;
    recording_format& f = install_recording(os);
    os << tolvu::begin_format;
    tolvu::write_regular(os,
                         any_regular_t(dictionary_of({{"b", any_regular_t(2)}, {"a", any_regular_t(1)}})));
    EXPECT_EQ(f.stack_size(), 1u); // balanced: only the format frame is left
    os << tolvu::end_format;
    EXPECT_EQ(f.stack_size(), 0u);
    // The dictionary is one atom that contains a bag, and each entry is a sequence of two atoms,
    // name and value. "a" comes first although "b" was inserted first.
    EXPECT_EQ(f.log, "begin_format +() "
                     "begin_atom +{} "
                     "begin_bag +[0] "
                     "begin_seq +() begin_atom +@a end_atom -@a begin_atom +1 end_atom -1 end_seq -() "
                     "begin_seq +() begin_atom +@b end_atom -@b begin_atom +2 end_atom -2 end_seq -() "
                     "end_bag -[0] "
                     "end_atom -{} "
                     "end_format -()");
    EXPECT_TRUE(os.good());
}

TEST(Serialization, ArraysAreSequencesOfAtoms) {
    std::ostringstream os;
    recording_format& f = install_recording(os);
    os << tolvu::begin_format;
    tolvu::write_regular(os, any_regular_t(array_of({any_regular_t(1), any_regular_t(array_t())})));
    // An array has no bag around it: its elements are atoms directly inside the sequence. The
    // empty inner array still produces its begin_seq and end_seq.
    EXPECT_EQ(f.log, "begin_format +() begin_atom +[] begin_seq +() "
                     "begin_atom +1 end_atom -1 "
                     "begin_atom +[] begin_seq +() end_seq -() end_atom -[] "
                     "end_seq -() end_atom -[]");
}

TEST(Serialization, UntaggedManipulatorsReachTheFormat) {
    std::ostringstream os;
    recording_format& f = install_recording(os);
    os << tolvu::begin_untagged << tolvu::end_untagged;
    EXPECT_EQ(f.log, "begin_untagged +() end_untagged -()");
}

TEST(Serialization, ManipulatorsWithoutAFormatWriteNothing) {
    std::ostringstream os;
    // With no format there are no slots to call, so even the unmatched end_atom is accepted and
    // leaves the stream good.
    os << tolvu::begin_format << tolvu::begin_bag("t") << tolvu::begin_seq << tolvu::end_seq << tolvu::end_bag
       << tolvu::begin_untagged << tolvu::end_untagged << tolvu::end_atom << tolvu::end_format;
    EXPECT_EQ(os.str(), "");
    EXPECT_TRUE(os.good());
}

TEST(Serialization, StackFramesAndStackN) {
    std::ostringstream os;
    recording_format& f = install_recording(os);
    // The frame stores a pointer to the value and not a copy, so `v` has to outlive its frame; the
    // check on stack_n(0) compares addresses.
    const any_regular_t v(7);
    f.begin_format(os);
    f.begin_bag(os, "[0]");
    f.begin_atom(os, v);
    // stack_n counts from the top: 0 is the atom, 1 the bag and 2 the format frame.
    EXPECT_EQ(f.stack_size(), 3u);
    EXPECT_EQ(f.stack_n(0).value, &v);
    EXPECT_EQ(f.stack_n(1).text, "[0]");
    EXPECT_EQ(f.stack_n(1).value, nullptr);
    EXPECT_EQ(f.stack_n(2).tag, name_t());
    // stack_n returns a reference into the stack, so a format can keep a running count in an
    // enclosing frame.
    f.stack_n(1).count = 4;
    EXPECT_EQ(f.stack_n(1).count, 4u);
    // Three frames are on the stack and the depth is still 0, so pushing does not change the depth
    // by itself.
    EXPECT_EQ(f.depth(), 0u);

    struct case_t {
        std::size_t n;
        const char* message;
    };
    // Valid positions are 0 to size - 1: with three frames, n = 3 already throws.
    for (const case_t& c : {case_t{3, "stack_n: n(3) > size(3)."}, case_t{17, "stack_n: n(17) > size(3)."}}) {
        try {
            f.stack_n(c.n);
            ADD_FAILURE() << c.n;
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    f.pop_stack();
    f.pop_stack();
    f.pop_stack();
    f.pop_stack(); // nothing left: no effect
    EXPECT_EQ(f.stack_size(), 0u);
    try {
        f.stack_n(0);
        ADD_FAILURE();
    } catch (const std::range_error& e) {
        EXPECT_STREQ(e.what(), "stack_n: n(0) > size(0).");
    }
}

// The format slot

class FormatSlot : public ::testing::Test {
protected:
    // The counters are static and outlive each test, so they start from zero here.
    void SetUp() override { counting_format::reset(); }
    // The test body has returned and its streams are destroyed by now, so a format still alive
    // would be a leak, and a negative count would mean a double deletion.
    void TearDown() override { EXPECT_EQ(counting_format::live, 0); }

    static counting_format* format_of(std::ios_base& os) {
        // Gives null for an empty slot and also for a format of another class.
        return dynamic_cast<counting_format*>(tolvu::get_stream_format(os));
    }
};

TEST_F(FormatSlot, InstallReplaceAndStreamDestruction) {
    {
        std::ostringstream os;
        EXPECT_EQ(tolvu::get_stream_format(os), nullptr);
        tolvu::install_stream_format(os, std::make_unique<counting_format>(1));
        ASSERT_NE(format_of(os), nullptr);
        EXPECT_EQ(format_of(os)->mark, 1);
        tolvu::install_stream_format(os, std::make_unique<counting_format>(2)); // deletes the first
        EXPECT_EQ(counting_format::live, 1);
        EXPECT_EQ(format_of(os)->mark, 2);
    }
    // The stream's destructor released the second format; no test code deletes it.
    EXPECT_EQ(counting_format::live, 0);
    // Just the two formats made above were constructed, so installing moves ownership and makes no
    // copy.
    EXPECT_EQ(counting_format::constructed, 2);

    std::ostringstream os;
    tolvu::install_stream_format(os, std::make_unique<counting_format>(3));
    // Installing a null pointer deletes the current format and leaves the slot empty.
    tolvu::install_stream_format(os, nullptr);
    EXPECT_EQ(tolvu::get_stream_format(os), nullptr);
    EXPECT_EQ(counting_format::live, 0);
}

TEST_F(FormatSlot, CopyfmtInstallsAnIndependentDeepCopy) {
    // The streams live on the heap so that the test can destroy the source first and go on using
    // the target.
    auto source = std::make_unique<std::ostringstream>();
    auto target = std::make_unique<std::ostringstream>();
    tolvu::install_stream_format(*source, std::make_unique<counting_format>(5));
    counting_format* original = format_of(*source);
    // Depth 2 and one open bag give the copy some state to carry over; a format built afresh would
    // have neither.
    original->set_depth(2);
    original->begin_bag(*source, "outer");

    target->copyfmt(*source);
    counting_format* copy = format_of(*target);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(format_of(*source), original);
    EXPECT_EQ(counting_format::live, 2);
    EXPECT_EQ(copy->mark, 5);
    EXPECT_EQ(copy->depth(), 2u);
    ASSERT_EQ(copy->stack_size(), 1u);
    EXPECT_EQ(copy->stack_n(0).text, "outer");

    // Independent: changing one leaves the other.
    original->begin_seq(*source);
    copy->set_depth(9);
    EXPECT_EQ(copy->stack_size(), 1u);
    EXPECT_EQ(original->depth(), 2u);

    source.reset(); // deletes the original only
    EXPECT_EQ(counting_format::live, 1);
    EXPECT_EQ(format_of(*target), copy);
    // Reading the frame after the source is gone shows that the copy owns its stack text.
    EXPECT_EQ(copy->stack_n(0).text, "outer");
    target.reset();
    EXPECT_EQ(counting_format::live, 0);
    // The original and one clone: copyfmt copies the format exactly once.
    EXPECT_EQ(counting_format::constructed, 2);
}

TEST_F(FormatSlot, CopyfmtReplacesTheTargetsOwnFormat) {
    std::ostringstream source;
    std::ostringstream target;
    tolvu::install_stream_format(source, std::make_unique<counting_format>(1));
    tolvu::install_stream_format(target, std::make_unique<counting_format>(2));
    target.copyfmt(source);
    EXPECT_EQ(counting_format::live, 2); // the target's own format is gone, a copy took its place
    EXPECT_EQ(format_of(target)->mark, 1);
    EXPECT_NE(format_of(target), format_of(source));

    // A source without a format empties the target's slot.
    std::ostringstream bare;
    // The source's lack of a format is copied like a format would be, so the target's clone is
    // deleted and the source's format is the one left.
    target.copyfmt(bare);
    EXPECT_EQ(tolvu::get_stream_format(target), nullptr);
    EXPECT_EQ(counting_format::live, 1);
}

TEST_F(FormatSlot, FailedCopyLeavesTheTargetEmptyNeverShared) {
    std::ostringstream source;
    std::ostringstream target;
    tolvu::install_stream_format(source, std::make_unique<counting_format>(1));
    counting_format::fail_clone = true;
    target.copyfmt(source); // the callback swallows the failure
    // copyfmt copies a stream's pword pointers before it runs the copyfmt callbacks. If a failed
    // clone left such a pointer in place, both streams would delete the same format.
    EXPECT_EQ(tolvu::get_stream_format(target), nullptr);
    EXPECT_EQ(format_of(source)->mark, 1);
    EXPECT_EQ(counting_format::live, 1);
    counting_format::fail_clone = false;
}

TEST_F(FormatSlot, FormatsAreReleasedOnEveryPath) {
    // Copies of copies, copies back, replacements and destruction in any order.
    {
        std::ostringstream a, b, c;
        tolvu::install_stream_format(a, std::make_unique<counting_format>(1));
        b.copyfmt(a);
        c.copyfmt(b);
        // Replaces a's original with a clone of a clone, which deletes the original; the next line
        // replaces b's clone as well. One format per stream remains, three in all.
        a.copyfmt(c);
        tolvu::install_stream_format(b, std::make_unique<counting_format>(2));
        EXPECT_EQ(counting_format::live, 3);
    }
    EXPECT_EQ(counting_format::live, 0);
}

// Error-state rules

TEST(Serialization, ArgumentManipulatorsSkipAStreamThatIsNotGood) {
    std::ostringstream os;
    recording_format& f = install_recording(os);
    os << tolvu::begin_format;
    os.setstate(std::ios_base::failbit);
    const any_regular_t v(1);
    // begin_atom and begin_bag take an argument and skip the failed stream, so they are missing
    // from the log. The manipulators without an argument still run, which lets open frames be
    // closed after a failure.
    os << tolvu::begin_atom(v) << tolvu::begin_bag("t") << tolvu::begin_seq << tolvu::end_seq
       << tolvu::end_format;
    EXPECT_EQ(f.log, "begin_format +() begin_seq +() end_seq -() end_format -()");

    std::ostringstream bare;
    // eofbit alone is enough: the test is for good(), not for fail().
    bare.setstate(std::ios_base::eofbit);
    bare << tolvu::begin_atom(v);
    bare.clear();
    EXPECT_EQ(bare.str(), "");
}

TEST(Serialization, ExceptionsInManipulatorsBecomeStreamState) {
    struct case_t {
        const char* label;
        int error; // 1 runtime_error, 2 bad_alloc
        std::ios_base::iostate mask;
        std::ios_base::iostate state;
        int thrown; // 0 none, 1 the runtime_error, 2 the bad_alloc
    };
    const auto fail = std::ios_base::failbit;
    const auto bad = std::ios_base::badbit;
    // bad_alloc sets badbit and other exceptions set failbit. The exception is passed on just when
    // that same bit is in the mask, so a bad_alloc with a failbit mask sets badbit and throws
    // nothing.
    const case_t cases[] = {
        {"other, no mask", 1, std::ios_base::goodbit, fail, 0},
        {"bad_alloc, no mask", 2, std::ios_base::goodbit, bad, 0},
        {"other, failbit mask", 1, fail, fail, 1},
        {"bad_alloc, badbit mask", 2, bad, bad, 2},
        {"bad_alloc, failbit mask", 2, fail, bad, 0},
        {"other, badbit mask", 1, bad, fail, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.label);
        std::ostringstream os;
        recording_format& f = install_recording(os);
        f.fail_slot = "begin_seq";
        f.error = c.error;
        os << "kept";
        // The mask is set after the text is written and the format installed, so the manipulator
        // is the one step it can affect.
        os.exceptions(c.mask);
        int thrown = 0;
        try {
            os << tolvu::begin_seq;
        } catch (const std::ios_base::failure&) {
            thrown = -1; // never the stream's own failure
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "boom");
            thrown = 1;
        } catch (const std::bad_alloc&) {
            thrown = 2;
        }
        EXPECT_EQ(thrown, c.thrown);
        EXPECT_EQ(os.rdstate(), c.state);
        os.exceptions(std::ios_base::goodbit);
        EXPECT_EQ(os.str(), "kept");
    }
}

// A failure inside a write reaches the caller as an exception, never as truncated text alone.
TEST(Serialization, WriterFailuresSurfaceAsExceptions) {
    const any_regular_t numbers(array_of({any_regular_t(1), any_regular_t(2), any_regular_t(3)}));

    {
        SCOPED_TRACE("format throws on the second atom");
        std::ostringstream os;
        recording_format& f = install_recording(os);
        f.fail_atom = "2";
        os << tolvu::begin_format;
        // The inner try checks the message and rethrows, so EXPECT_THROW still sees the exception
        // and checks its type.
        EXPECT_THROW(
            try { tolvu::write_regular(os, numbers); } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "boom");
                throw;
            },
            std::runtime_error);
        EXPECT_TRUE(os.fail());
        // "[]" is the outer array's own text and "1" its first element. The format throws before
        // it writes "2", and the writer does not go on to the third element.
        EXPECT_EQ(os.str(), "[]1"); // the text written so far stays
    }
    {
        SCOPED_TRACE("bad_alloc inside a format");
        std::ostringstream os;
        recording_format& f = install_recording(os);
        f.fail_atom = "3";
        f.error = 2;
        // The type survives the passage through the stream: the caller gets the original
        // bad_alloc, and the stream has badbit set.
        EXPECT_THROW(tolvu::write_regular(os, numbers), std::bad_alloc);
        EXPECT_TRUE(os.bad());
    }
    {
        SCOPED_TRACE("exception mask: the original exception passes at once");
        std::ostringstream os;
        recording_format& f = install_recording(os);
        f.fail_atom = "1";
        // With failbit in the mask, the manipulator itself rethrows the format's exception, so it
        // does not have to be kept until the write ends.
        os.exceptions(std::ios_base::failbit);
        EXPECT_THROW(tolvu::write_regular(os, numbers), std::runtime_error);
        EXPECT_TRUE(os.fail());
        os.exceptions(std::ios_base::goodbit);
    }
    {
        SCOPED_TRACE("a nested value that cannot be written, plain");
        std::ostringstream os;
        // The element that cannot be written sits in the middle, to show that output stops there:
        // "1" is kept and the 2 is not written.
        const any_regular_t value(array_of({any_regular_t(1), any_regular_t(opaque_t{}), any_regular_t(2)}));
        try {
            tolvu::write_regular(os, value);
            ADD_FAILURE() << "no exception";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Type not serializable.");
        }
        // By the time the nested type is rejected, output has begun, so the stream is marked as
        // failed in addition to the exception.
        EXPECT_TRUE(os.fail());
        EXPECT_EQ(os.str(), "1");
    }
    {
        SCOPED_TRACE("a stream whose writes fail");
        // The buffer takes four characters: "abc" fits, and the "d" of "def" uses the last place
        // before writing fails.
        limited_buffer buffer(4);
        std::ostream os(&buffer);
        EXPECT_THROW(tolvu::write_regular(os, any_regular_t(array_of({str("abc"), str("def")}))),
                     std::ios_base::failure);
        EXPECT_TRUE(os.bad());
        EXPECT_EQ(buffer.text(), "abcd");
    }
    {
        SCOPED_TRACE("a stream that is not good to begin with");
        std::ostringstream os;
        os.setstate(std::ios_base::failbit);
        EXPECT_THROW(tolvu::write_regular(os, any_regular_t(1)), std::ios_base::failure);
        // An empty array would produce no text, but a stream that is not good is still reported to
        // the caller.
        EXPECT_THROW(tolvu::write_array(os, array_t()), std::ios_base::failure);
        EXPECT_THROW(tolvu::write_atom(os, name_t("x")), std::ios_base::failure);
        // The stream is emptied of error bits, and its text shows that none of the three calls
        // wrote anything.
        os.clear();
        EXPECT_EQ(os.str(), "");
    }
    // Nothing is left over for the next, successful write.
    EXPECT_EQ(plain(any_regular_t(dictionary_of({{"b", any_regular_t(2)}, {"a", any_regular_t(1)}}))),
              "a1b2");
}

TEST(Serialization, ManipulatorAppliedOutsideAWriterOnlySetsState) {
    // A plain atom of an unwritable type applied directly: failbit, no exception.
    std::ostringstream os;
    const any_regular_t v(opaque_t{});
    os << tolvu::begin_atom(v);
    // The manipulator reports through the stream alone, so code that applies it directly has to
    // check the state; the exception comes from the write functions.
    EXPECT_EQ(os.rdstate(), std::ios_base::failbit);
    EXPECT_EQ(os.str(), "");
}

} // namespace
