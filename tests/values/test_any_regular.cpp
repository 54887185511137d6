/*
 * Pins down how any_regular_t stores, compares, converts, moves and swaps values, and how
 * copy_on_write shares them. Most checks of values run through tables whose rows are labelled with
 * SCOPED_TRACE. The checks of cost put a counted_t into a holder and compare its static counters
 * with exact numbers of copies, moves and destructions. Those tests use the Counted fixture, which
 * zeroes the counters first and requires that no instance is left at the end. The last tests
 * follow the owner count of shared nodes, also with several threads copying one holder.
 */
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "values/any_regular.hpp"
#include "values/copy_on_write.hpp"
#include "values/dictionary.hpp"

namespace {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::copy_on_write;
using tolvu::dictionary_t;
using tolvu::empty_t;
using tolvu::name_t;
using tolvu::string_t;
using tolvu::type_info;

// NaN compares unequal even to itself, so tests that expect it use std::isnan or check that
// equality fails.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Counts every special member, to show which operations copy, move and destroy.
struct counted_t {
    // The counters are static, hence shared by all instances, including the ones inside holders
    // that a test cannot reach directly.
    static inline int copies = 0;
    static inline int moves = 0;
    static inline int destroys = 0;
    static inline int swaps = 0;
    static inline int live = 0;
    // Leaves live alone: it must keep balancing constructions against destructions while objects
    // exist, and a reset in mid-test would spoil that.
    static void reset() { copies = moves = destroys = swaps = 0; }

    int value = 0;
    // Building from an int raises live only, so making a fresh value never shows up as a copy or a
    // move.
    explicit counted_t(int v = 0) noexcept : value(v) { ++live; }
    counted_t(const counted_t& x) noexcept : value(x.value) {
        ++copies;
        ++live;
    }
    // The source keeps its value, so a move can be told from a copy by the counters but not by
    // looking at the moved-from object.
    counted_t(counted_t&& x) noexcept : value(x.value) {
        ++moves;
        ++live;
    }
    // Assignments share the counters of the constructors but leave live unchanged, since no
    // instance appears or goes away.
    counted_t& operator=(const counted_t& x) noexcept {
        value = x.value;
        ++copies;
        return *this;
    }
    counted_t& operator=(counted_t&& x) noexcept {
        value = x.value;
        ++moves;
        return *this;
    }
    // Moved-from instances count here too, so a move followed by the end of its source gives one
    // move and one destroy.
    ~counted_t() {
        ++destroys;
        --live;
    }
    // Exchanges the ints directly, so it adds to swaps without adding a copy or a move. A generic
    // std::swap would show three moves and one destroy instead.
    friend void swap(counted_t& x, counted_t& y) noexcept {
        std::swap(x.value, y.value);
        ++swaps;
    }
    friend bool operator==(const counted_t& x, const counted_t& y) noexcept { return x.value == y.value; }
};

// Fixture for tests that count operations on counted_t. It relies on tests in one process running
// one after another, because the counters are shared.
class Counted : public ::testing::Test {
protected:
    // reset() does not touch live, so it is zeroed separately; otherwise a leak in one test would
    // also fail the ones after it.
    void SetUp() override {
        counted_t::reset();
        counted_t::live = 0;
    }
    // Runs after the test body has returned, when its local holders are already destroyed, so a
    // positive count means a leak and a negative one a double destruction.
    void TearDown() override { EXPECT_EQ(counted_t::live, 0) << "every instance is destroyed exactly once"; }
    // Clears the counters after checking, so each call covers just the steps since the previous
    // one. This also clears swaps, which must therefore be checked before calling it.
    static void expect_counts(int copies, int moves, int destroys) {
        EXPECT_EQ(counted_t::copies, copies);
        EXPECT_EQ(counted_t::moves, moves);
        EXPECT_EQ(counted_t::destroys, destroys);
        counted_t::reset();
    }
};

// Each number is wrapped on its own, so {1, 2} becomes an array of two any_regular_t values that
// both hold doubles.
array_t make_array(std::initializer_list<double> values) {
    array_t result;
    for (double d : values) result.push_back(any_regular_t(d));
    return result;
}

TEST(AnyRegular, SixteenBytes) {
    // Checked while compiling: a change of size breaks the build rather than a test run.
    static_assert(sizeof(any_regular_t) == 16);
}

// Numbers of different widths, and char, are all held as double, and the text forms as string_t,
// while bool, names and enumerations keep types of their own.
TEST(AnyRegular, HeldTypesAreCanonical) {
    enum class button_state : std::int32_t { off, on };
    struct case_t {
        any_regular_t value;
        const char* type;
    };
    // A typed variable is needed to get a pointer<int*>; a bare nullptr has its own type,
    // std::nullptr_t.
    int* const no_int = nullptr;
    const case_t cases[] = {
        {any_regular_t(), "empty_t:version_1:tolvu"},
        {any_regular_t(1), "double"},
        {any_regular_t(2u), "double"},
        {any_regular_t(short(3)), "double"},
        {any_regular_t(4L), "double"},
        {any_regular_t(std::uint64_t(5)), "double"},
        {any_regular_t(6.5f), "double"},
        {any_regular_t('a'), "double"},
        {any_regular_t(true), "bool"},
        {any_regular_t(name_t("held")), "name_t:version_1:tolvu"},
        {any_regular_t("text"), "string_t:version_1:tolvu"},
        {any_regular_t(std::string("text")), "string_t:version_1:tolvu"},
        {any_regular_t(std::string_view("text")), "string_t:version_1:tolvu"},
        {any_regular_t(string_t("text")), "string_t:version_1:tolvu"},
        {any_regular_t(array_t()), "vector:version_1:tolvu<any_regular_t:version_1:tolvu>"},
        {any_regular_t(dictionary_t()),
         "closed_hash_map:version_1:tolvu<name_t:version_1:tolvu,any_regular_t:version_1:tolvu>"},
        {any_regular_t(copy_on_write<any_regular_t>()),
         "copy_on_write:version_1:tolvu<any_regular_t:version_1:tolvu>"},
        {any_regular_t(no_int), "pointer<int*>"},
    };
    for (const case_t& c : cases) {
        // Adds the row's type to any failure message in this pass, since the line number alone
        // would not tell the rows apart.
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.value.type_info().str(), c.type);
    }
    // An enumeration is not turned into a double, even though its underlying type is an integer.
    EXPECT_TRUE(any_regular_t(button_state::on).holds<button_state>());
    EXPECT_EQ(any_regular_t('a').cast<double>(), 97.0);
}

TEST(AnyRegular, Equality) {
    struct case_t {
        const char* label;
        any_regular_t a;
        any_regular_t b;
        bool equal;
    };
    const case_t cases[] = {
        {"two empties", any_regular_t(), any_regular_t(), true},
        {"empty and zero", any_regular_t(), any_regular_t(0.0), false},
        {"integer and double", any_regular_t(1), any_regular_t(1.0), true},
        {"text and integer", any_regular_t("1"), any_regular_t(1), false},
        {"text and double", any_regular_t("1"), any_regular_t(1.0), false},
        {"zero and minus zero", any_regular_t(0.0), any_regular_t(-0.0), true},
        {"nan", any_regular_t(nan), any_regular_t(nan), false},
        {"true and 1", any_regular_t(true), any_regular_t(1.0), false},
        {"bools", any_regular_t(false), any_regular_t(false), true},
        {"literal and interned name", any_regular_t(name_t("eq-name", tolvu::static_name)),
         any_regular_t(name_t("eq-name")), true},
        {"name and string", any_regular_t(name_t("x")), any_regular_t("x"), false},
        {"strings", any_regular_t("abc"), any_regular_t(std::string("abc")), true},
        {"arrays", any_regular_t(make_array({1, 2})), any_regular_t(make_array({1, 2})), true},
        {"arrays differ", any_regular_t(make_array({1, 2})), any_regular_t(make_array({1, 3})), false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    // Comparing one object with itself shows that equality has no shortcut for identical
    // addresses, which would wrongly make NaN equal.
    const any_regular_t n(nan);
    EXPECT_FALSE(n == n);
}

TEST(AnyRegular, CastsOfNumbers) {
    struct case_t {
        double held;
        std::int64_t as_int32;
        std::int64_t as_long;
        std::uint64_t as_uint32;
        std::uint64_t as_uint16;
        std::int64_t as_int16;
        std::int64_t as_int64;
    };
    const std::int64_t int_min = std::numeric_limits<std::int32_t>::min();
    const std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();
    // Fractions are cut toward zero. Signed 32-bit targets give int_min when the result does not
    // fit, also for infinities and NaN. Unsigned and 16-bit targets match the low bits of the
    // 64-bit result: 3.0e10 modulo 65536 is 44032, which reads as -21504 in signed 16 bits. Beyond
    // the 64-bit range the result is int64_min, whose low 32 bits are zero, hence the zeros in
    // those rows.
    const case_t cases[] = {
        {3.9, 3, 3, 3, 3, 3, 3},
        {-3.9, -3, -3, 4294967293u, 65533u, -3, -3},
        {3.0e10, int_min, int_min, 30000000000u % 4294967296u, 30000000000u % 65536u, -21504, 30000000000},
        {-3.0e10, int_min, int_min, 4294967296u - 30000000000u % 4294967296u, 65536u - 30000000000u % 65536u,
         21504, -30000000000},
        {-1.0, -1, -1, 4294967295u, 65535u, -1, -1},
        {65537.0, 65537, 65537, 65537u, 1u, 1, 65537},
        {65535.0, 65535, 65535, 65535u, 65535u, -1, 65535},
        {2147483647.9, 2147483647, 2147483647, 2147483647u, 65535u, -1, 2147483647},
        {2147483648.0, int_min, int_min, 2147483648u, 0u, 0, 2147483648},
        {-2147483648.9, int_min, int_min, 2147483648u, 0u, 0, -2147483648},
        {-2147483649.0, int_min, int_min, 2147483647u, 65535u, -1, -2147483649},
        {4294967301.0, int_min, int_min, 5u, 5u, 5, 4294967301},
        {1.0e19, int_min, int_min, 0u, 0u, 0, int64_min},
        {-1.0e19, int_min, int_min, 0u, 0u, 0, int64_min},
        {9223372036854775808.0, int_min, int_min, 0u, 0u, 0, int64_min},
        {-9223372036854775808.0, int_min, int_min, 0u, 0u, 0, int64_min},
        {inf, int_min, int_min, 0u, 0u, 0, int64_min},
        {-inf, int_min, int_min, 0u, 0u, 0, int64_min},
        {nan, int_min, int_min, 0u, 0u, 0, int64_min},
        {-0.0, 0, 0, 0u, 0u, 0, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.held);
        const any_regular_t v(c.held);
        EXPECT_EQ(v.cast<std::int32_t>(), c.as_int32);
        EXPECT_EQ(v.cast<long>(), c.as_long); // long keeps the 32-bit rule on every platform
        EXPECT_EQ(v.cast<std::uint32_t>(), c.as_uint32);
        EXPECT_EQ(v.cast<unsigned long>(), c.as_uint32);
        EXPECT_EQ(v.cast<std::uint16_t>(), c.as_uint16);
        EXPECT_EQ(v.cast<std::int16_t>(), c.as_int16);
        EXPECT_EQ(v.cast<long long>(), c.as_int64);
        // Starts at a value that no row expects, so a cast that reports success without writing is
        // caught.
        std::int32_t out = 12345;
        EXPECT_TRUE(v.cast(out));
        EXPECT_EQ(out, c.as_int32);
    }
}

TEST(AnyRegular, CastsToFloatingTypes) {
    struct case_t {
        double held;
        float as_float;
    };
    // Narrowing rounds to the nearest float. 1.0e-50 is far below the smallest float above zero,
    // about 1.4e-45, so it becomes 0, while values too large become infinity with their sign kept.
    const case_t cases[] = {
        {0.1, 0.1f},
        {-2.5, -2.5f},
        {1.0e-50, 0.0f},
        {static_cast<double>(FLT_MAX), FLT_MAX},
        {0x1.fffffefp127, FLT_MAX}, // above the largest float, nearer to it than to 2^128
        {0x1.ffffffp127, INFINITY}, // halfway: rounds to even, which is the overflow
        {1.0e300, INFINITY},
        {-1.0e300, -INFINITY},
        {inf, INFINITY},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.held);
        EXPECT_EQ(any_regular_t(c.held).cast<float>(), c.as_float);
    }
    EXPECT_TRUE(std::isnan(any_regular_t(nan).cast<float>()));
    EXPECT_TRUE(std::isnan(any_regular_t(nan).cast<double>()));
    EXPECT_EQ(any_regular_t(0.1).cast<double>(), 0.1);
}

// The message names the held type and the type the request maps to, not the one written in the
// call: a cast to int reports double, and one to std::string reports string_t.
TEST(AnyRegular, FailedCastsNameBothTypes) {
    struct case_t {
        const char* label;
        std::function<void()> cast;
        const char* message;
    };
    // The lambdas in the table capture these values by reference, so they must be declared before
    // it and outlive it.
    const any_regular_t flag(true);
    const any_regular_t number(2.0);
    const any_regular_t empty;
    const any_regular_t text("abc");
    const case_t cases[] = {
        {"bool to double", [&] { (void)flag.cast<double>(); }, "bad_cast: bool -> double"},
        {"bool to int names double", [&] { (void)flag.cast<int>(); }, "bad_cast: bool -> double"},
        {"number to bool", [&] { (void)number.cast<bool>(); }, "bad_cast: double -> bool"},
        {"empty to string", [&] { (void)empty.cast<string_t>(); },
         "bad_cast: empty_t:version_1:tolvu -> string_t:version_1:tolvu"},
        {"number to std::string", [&] { (void)number.cast<std::string>(); },
         "bad_cast: double -> string_t:version_1:tolvu"},
        {"text to double", [&] { (void)text.cast<double>(); },
         "bad_cast: string_t:version_1:tolvu -> double"},
        {"number to name", [&] { (void)number.cast<name_t>(); },
         "bad_cast: double -> name_t:version_1:tolvu"},
        {"number to array", [&] { (void)number.cast<array_t>(); },
         "bad_cast: double -> vector:version_1:tolvu<any_regular_t:version_1:tolvu>"},
        {"number to dictionary", [&] { (void)number.cast<dictionary_t>(); },
         "bad_cast: double -> "
         "closed_hash_map:version_1:tolvu<name_t:version_1:tolvu,any_regular_t:version_1:tolvu>"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            c.cast();
            // Records a failure without leaving the loop, so the remaining rows are still checked.
            // An exception of another type is not caught here and ends the test as failed.
            ADD_FAILURE() << "no exception";
        } catch (const tolvu::bad_cast& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The failed casts above must have left the held values as they were.
    EXPECT_EQ(number.cast<double>(), 2.0);
    EXPECT_EQ(text.cast<std::string>(), "abc");
}

TEST(AnyRegular, NonThrowingCastLeavesOutUntouchedOnMismatch) {
    dictionary_t d;
    d.insert({name_t("k"), any_regular_t(1.0)});
    const any_regular_t held_dictionary(d);
    // Filled beforehand so that a failed cast which cleared or replaced its target would be
    // noticed.
    array_t out = make_array({7});
    EXPECT_FALSE(held_dictionary.cast(out));
    EXPECT_EQ(out, make_array({7}));

    dictionary_t copy;
    EXPECT_TRUE(held_dictionary.cast(copy));
    EXPECT_EQ(copy, d);

    std::string text = "unchanged";
    EXPECT_FALSE(any_regular_t(1.0).cast(text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(any_regular_t("new").cast(text));
    EXPECT_EQ(text, "new");

    bool flag = true;
    EXPECT_FALSE(any_regular_t(0.0).cast(flag)); // a number is never a bool
    EXPECT_TRUE(flag);
}

TEST(AnyRegular, CastByReferenceReachesTheHeldValue) {
    any_regular_t v("ab");
    // On a non-const holder, a cast to the held type gives a reference, so the appended character
    // lands in the holder itself and the next cast reads "abc".
    v.cast<string_t>().push_back('c');
    EXPECT_EQ(v.cast<std::string>(), "abc");
    const string_t& held = v.cast<string_t>();
    // Equal addresses prove that neither cast made a copy.
    EXPECT_EQ(&held, &v.cast<string_t>());
}

TEST(AnyRegular, MovedFromValuesStayValid) {
    any_regular_t text("abc");
    const any_regular_t moved_text(std::move(text));
    // The source keeps its type and loses only its contents: it still holds a string_t, now empty.
    // A double has nothing to give away, so the moved-from number further down still reads 2.5.
    EXPECT_TRUE(text.holds<string_t>());
    EXPECT_TRUE(text.cast<string_t>().empty());
    EXPECT_EQ(moved_text.cast<std::string>(), "abc");

    any_regular_t number(2.5);
    const any_regular_t moved_number(std::move(number));
    EXPECT_EQ(number.cast<double>(), 2.5);

    any_regular_t array(make_array({1, 2}));
    any_regular_t target;
    target = std::move(array);
    EXPECT_TRUE(array.cast<array_t>().empty());
    EXPECT_EQ(target.cast<array_t>().size(), 2u);

    text = any_regular_t(3.0); // a moved-from value can be assigned and destroyed normally
    EXPECT_EQ(text.cast<double>(), 3.0);
}

TEST(AnyRegular, AssignReplacesTypeAndValue) {
    any_regular_t v(1.0);
    std::string source = "a string long enough to be on the heap";
    v.assign(std::move(source));
    EXPECT_EQ(v.cast<std::string>(), "a string long enough to be on the heap");
    // An empty source shows that the text was moved into the holder; a copy would have left it in
    // place.
    EXPECT_TRUE(source.empty());

    dictionary_t d;
    d.insert({name_t("x"), any_regular_t(true)});
    v.assign(d);
    EXPECT_EQ(v.cast<dictionary_t>().size(), 1u);
    // Conversion applies to assign as it does to construction: the int 7 replaces the dictionary
    // and is held as a double.
    v.assign(7);
    EXPECT_EQ(v.cast<double>(), 7.0);

    const any_regular_t& same = v;
    v = same; // self-assignment keeps the value
    EXPECT_EQ(v.cast<double>(), 7.0);
}

TEST(AnyRegular, SwapAcrossTypes) {
    dictionary_t d;
    d.insert({name_t("key"), any_regular_t("value")});
    any_regular_t number(2.0);
    any_regular_t dictionary(d);
    number.swap(dictionary);
    EXPECT_EQ(number.cast<dictionary_t>(), d);
    EXPECT_EQ(dictionary.cast<double>(), 2.0);

    // The free function, found through the argument type, undoes the member swap above, so both
    // values are back where they started.
    swap(number, dictionary);
    EXPECT_EQ(number.cast<double>(), 2.0);
    EXPECT_EQ(dictionary.cast<dictionary_t>(), d);

    any_regular_t a("first"), b("second");
    a.swap(b);
    EXPECT_EQ(a.cast<std::string>(), "second");
    EXPECT_EQ(b.cast<std::string>(), "first");
    // Swapping a holder with itself must not lose its value.
    a.swap(a);
    EXPECT_EQ(a.cast<std::string>(), "second");
}

TEST_F(Counted, ConstructionCopyAndMove) {
    {
        const counted_t original(1);
        counted_t::reset();
        any_regular_t v(original);
        expect_counts(1, 0, 0);
        any_regular_t moved_in{counted_t(2)};
        expect_counts(0, 1, 1); // the temporary is moved in, then destroyed
        any_regular_t copy(v);
        expect_counts(1, 0, 0);
        // No destroy is counted here, because v goes on holding a moved-from counted_t until the
        // end of the block.
        any_regular_t moved(std::move(v));
        expect_counts(0, 1, 0);
        EXPECT_EQ(moved.cast<counted_t>().value, 1);
        expect_counts(0, 0, 0); // a cast to the held type is a reference
        counted_t out(0);
        // The one copy counted below is the assignment into out, which already exists.
        EXPECT_TRUE(copy.cast(out));
        EXPECT_EQ(out.value, 1);
        expect_counts(1, 0, 0);
    }
    expect_counts(0, 0, 6); // original, out and the four held values
}

TEST_F(Counted, AssignmentBuildsTheArgumentFirst) {
    any_regular_t target{counted_t(1)};
    const any_regular_t source{counted_t(2)};
    counted_t::reset();
    // Copying straight into the held value would count 1, 0, 0, so the counts below tell the two
    // ways of assigning apart.
    target = source;
    expect_counts(1, 1, 2); // copy into the argument, old value destroyed, argument moved in and destroyed
    EXPECT_EQ(target.cast<counted_t>().value, 2);
}

TEST_F(Counted, SwapOfOneTypeUsesItsExchange) {
    any_regular_t a{counted_t(1)}, b{counted_t(2)};
    counted_t::reset();
    a.swap(b);
    // Must come before expect_counts, which sets swaps back to zero.
    EXPECT_EQ(counted_t::swaps, 1);
    expect_counts(0, 0, 0);
    EXPECT_EQ(a.cast<counted_t>().value, 2);
    EXPECT_EQ(b.cast<counted_t>().value, 1);
}

TEST_F(Counted, SwapAcrossTypesMovesEachValueTwice) {
    // The double in b is invisible to the counters, so the numbers below belong to the counted_t
    // alone.
    any_regular_t a{counted_t(1)}, b(2.0);
    counted_t::reset();
    a.swap(b);
    expect_counts(0, 2, 2); // into the temporary and out of it; the source and the temporary destroyed
    EXPECT_EQ(a.cast<double>(), 2.0);
    EXPECT_EQ(b.cast<counted_t>().value, 1);
}

TEST_F(Counted, FailedCastTouchesNothing) {
    const any_regular_t v{counted_t(1)};
    counted_t::reset();
    // Neither the throwing nor the non-throwing form may copy the held value before finding out
    // that the types differ.
    EXPECT_THROW((void)v.cast<double>(), tolvu::bad_cast);
    double out = 4.0;
    EXPECT_FALSE(v.cast(out));
    EXPECT_EQ(out, 4.0);
    expect_counts(0, 0, 0);
}

TEST_F(Counted, CopyOnWriteSharesUntilWritten) {
    {
        copy_on_write<counted_t> a{counted_t(1)};
        counted_t::reset();
        // Copies the handle, not the value: both now refer to one node with two owners.
        copy_on_write<counted_t> b = a;
        expect_counts(0, 0, 0);
        EXPECT_EQ(a.use_count(), 2u);
        EXPECT_TRUE(a.identity(b));
        EXPECT_TRUE(a == b);

        // The split happens in write() itself, before the 5 is stored, so calling write() on a
        // shared holder costs a copy even if nothing is then changed. Afterwards a still reads 1,
        // and each holder owns a node of its own.
        b.write().value = 5;
        expect_counts(1, 0, 0); // a shared node is copied before writing
        EXPECT_FALSE(a.identity(b));
        EXPECT_EQ(a.read().value, 1);
        EXPECT_EQ(b.read().value, 5);
        EXPECT_EQ(a.use_count(), 1u);
        EXPECT_EQ(b.use_count(), 1u);
        EXPECT_FALSE(a == b);

        b.write().value = 1;
        expect_counts(0, 0, 0); // the only owner writes in place
        EXPECT_TRUE(a == b);    // distinct nodes with equal values
    }
    expect_counts(0, 0, 2); // each node's value destroyed once
}

// A default holder has no owners, yet it can be read and gives the default value. Writing to it
// creates a node with one owner.
TEST(CopyOnWrite, EmptyHoldersAndEquality) {
    const copy_on_write<any_regular_t> none, other_none;
    const copy_on_write<any_regular_t> two(any_regular_t(2.0));
    EXPECT_FALSE(static_cast<bool>(none));
    EXPECT_EQ(none.use_count(), 0u);
    EXPECT_TRUE(none.read() == any_regular_t());
    EXPECT_TRUE(none == other_none);
    EXPECT_FALSE(none == two);
    EXPECT_FALSE(two == none);
    EXPECT_TRUE(two == copy_on_write<any_regular_t>(any_regular_t(2.0)));

    copy_on_write<any_regular_t> written;
    written.write() = any_regular_t("now");
    EXPECT_EQ(written.read().cast<std::string>(), "now");
    EXPECT_EQ(written.use_count(), 1u);
}

TEST(CopyOnWrite, CloningTheHoldingValueSharesTheNode) {
    const copy_on_write<any_regular_t> holder(any_regular_t("shared"));
    // The any_regular_t holds the copy_on_write handle as its value rather than unwrapping it,
    // which makes it the second owner.
    const any_regular_t held(holder);
    EXPECT_EQ(holder.use_count(), 2u);
    {
        const any_regular_t clone(held);
        EXPECT_EQ(holder.use_count(), 3u);
        EXPECT_TRUE(clone == held);
        // Copying the outer value copied just the handle inside it, so it still points to the same
        // node. When the block ends, the count drops from 3 back to 2.
        EXPECT_TRUE(clone.cast<copy_on_write<any_regular_t>>().identity(holder));
    }
    EXPECT_EQ(holder.use_count(), 2u);
}

TEST(CopyOnWrite, CountIsAtomic) {
    const copy_on_write<any_regular_t> holder(any_regular_t(1.0));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each pass adds one owner and removes it again, so four threads make 80000 such pairs
            // on one counter. A lost update would leave the final count off 1 or free the node too
            // early.
            for (int i = 0; i < 20000; ++i) {
                copy_on_write<any_regular_t> copy = holder;
                (void)copy;
            }
        });
    // The count is read only after all threads are joined, when their copies are gone and holder
    // is the single owner left.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(holder.use_count(), 1u);
}

} // namespace
