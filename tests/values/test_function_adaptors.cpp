// Function views and function controllers: the display conversions, the typed setters and what the
// adaptors own.

#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/poly_function_adaptors.hpp"
#include "values/poly_view.hpp"

#include "values/fakes/adapters.hpp"
#include "values/fakes/cell.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>
#include <boost/ref.hpp>
#include <gtest/gtest.h>

namespace {

using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::poly;
using tolvu::string_t;

// The parameter is a double, so an integer argument is stored as a number: make_dictionary("k", 2)
// maps k to 2.0.
dictionary_t make_dictionary(const char* key, double value) {
    dictionary_t d;
    d.insert({name_t(key), any_regular_t(value)});
    return d;
}

// What F received, recorded in its canonical form, plus the exact C++ type it was given.
struct received_t {
    // Starts out empty, so an expected empty value proves nothing by itself; the "any empty" row
    // relies on calls to show that F ran.
    any_regular_t value;
    std::string type;
    int calls = 0;
};

// A function view of T whose function records what it receives.
template <typename T> poly<tolvu::view> recording_view(received_t& r, const char* type) {
    // The lambda keeps r by reference and type as a bare pointer, so the record and the text must
    // outlive the view and its copies. The tag is the caller's text and isn't derived from T; the
    // case table has to pair it with the right instantiation.
    return poly<tolvu::view>(tolvu::make_function_as_view<T>([&r, type](const T& v) {
        // Wrapping the typed argument again brings it back to canonical form, where numbers are
        // doubles: a long 2 is recorded as 2.0.
        r.value = any_regular_t(v);
        r.type = type;
        ++r.calls;
    }));
}

TEST(FunctionAsView, DisplayConvertsTheCellValue) {
    const array_t array{any_regular_t(1), any_regular_t("a")};
    const dictionary_t dictionary = make_dictionary("k", 2);
    struct case_t {
        const char* label;
        // A plain function pointer is enough: the instantiations of recording_view share one
        // signature, so rows with different T fit in one table.
        poly<tolvu::view> (*make)(received_t&, const char*);
        const char* type;
        any_regular_t cell;
        any_regular_t expected; // the value F received, in canonical form
    };
    // A long drops the fraction toward zero, so 2.7 gives 2 and -2.7 gives -2. 3.0e10 doesn't fit
    // a 32-bit long, and the row expects the lowest such value, -2147483648, with no exception.
    // The float row repeats the cast in its expected value because 0.1 narrowed to float and
    // widened again differs from the double 0.1.
    const case_t cases[] = {
        {"any name", &recording_view<any_regular_t>, "any", any_regular_t(name_t("n")),
         any_regular_t(name_t("n"))},
        {"any empty", &recording_view<any_regular_t>, "any", any_regular_t(), any_regular_t()},
        {"double", &recording_view<double>, "double", any_regular_t(2.7), any_regular_t(2.7)},
        {"float", &recording_view<float>, "float", any_regular_t(0.1),
         any_regular_t(static_cast<float>(0.1))},
        {"long 2.7", &recording_view<long>, "long", any_regular_t(2.7), any_regular_t(2)},
        {"long -2.7", &recording_view<long>, "long", any_regular_t(-2.7), any_regular_t(-2)},
        {"long 3e10", &recording_view<long>, "long", any_regular_t(3.0e10), any_regular_t(-2147483648.0)},
        {"bool", &recording_view<bool>, "bool", any_regular_t(true), any_regular_t(true)},
        {"name_t", &recording_view<name_t>, "name_t", any_regular_t(name_t("on")),
         any_regular_t(name_t("on"))},
        {"std::string", &recording_view<std::string>, "std::string", any_regular_t("abc"),
         any_regular_t("abc")},
        {"array_t", &recording_view<array_t>, "array_t", any_regular_t(array), any_regular_t(array)},
        {"dictionary_t", &recording_view<dictionary_t>, "dictionary_t", any_regular_t(dictionary),
         any_regular_t(dictionary)},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh record for each row keeps calls at one and stops a value from an earlier row
        // passing for this one.
        received_t r;
        poly<tolvu::view> view = c.make(r, c.type);
        view.display(c.cell);
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.value, c.expected);
        // The stored type is checked apart from equality, so a matching value held under another
        // type would still be noticed.
        EXPECT_EQ(r.value.type_info(), c.expected.type_info());
    }
}

TEST(FunctionAsView, ValueOfAnotherTypeRaisesBadCastAndFIsNotCalled) {
    struct case_t {
        const char* label;
        poly<tolvu::view> (*make)(received_t&, const char*);
        any_regular_t cell;
        const char* message;
    };
    // The messages name canonical types, not the view's T. A long view is read through double, so
    // a bool cell reports bool -> double, and a std::string view asks for string_t. A name isn't
    // accepted as a string, nor an empty cell as an empty array.
    const case_t cases[] = {
        {"double from string", &recording_view<double>, any_regular_t("2"),
         "bad_cast: string_t:version_1:tolvu -> double"},
        {"long from bool", &recording_view<long>, any_regular_t(true), "bad_cast: bool -> double"},
        {"bool from double", &recording_view<bool>, any_regular_t(1.0), "bad_cast: double -> bool"},
        {"std::string from name", &recording_view<std::string>, any_regular_t(name_t("x")),
         "bad_cast: name_t:version_1:tolvu -> string_t:version_1:tolvu"},
        {"dictionary from double", &recording_view<dictionary_t>, any_regular_t(1.0),
         "bad_cast: double -> "
         "closed_hash_map:version_1:tolvu<name_t:version_1:tolvu,any_regular_t:version_1:tolvu>"},
        {"array from empty", &recording_view<array_t>, any_regular_t(),
         "bad_cast: empty_t:version_1:tolvu -> vector:version_1:tolvu<any_regular_t:version_1:tolvu>"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.label);
        received_t r;
        poly<tolvu::view> view = c.make(r, "");
        try {
            view.display(c.cell);
            // Records the failure without leaving the test, so the call count below and the
            // remaining rows are still checked.
            ADD_FAILURE() << "no bad_cast";
        } catch (const tolvu::bad_cast& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // Zero calls shows that the conversion is finished before F gets control; F never sees a
        // value that failed to convert.
        EXPECT_EQ(r.calls, 0);
    }
}

TEST(FunctionAsView, StringViewGetsATemporaryCopy) {
    const any_regular_t cell("abc");
    std::string seen;
    // F takes its string by value and changes it. Seen becomes "abc!", while the cell must still
    // read "abc" afterwards.
    poly<tolvu::view> view(tolvu::make_function_as_view<std::string>([&seen](std::string s) {
        s += "!";
        seen = s;
    }));
    view.display(cell);
    EXPECT_EQ(seen, "abc!");
    EXPECT_EQ(cell, any_regular_t("abc"));
}

TEST(FunctionAsView, BoundMemberOfAnAdapter) {
    fakes::value_adapter<double> angle;
    // boost::bind copies its arguments. Without boost::ref the view would call display on a copy
    // of the adapter and angle.shown would stay empty. In return, angle has to outlive the view.
    poly<tolvu::view> view(tolvu::make_function_as_view<double>(
        boost::bind(&fakes::value_adapter<double>::display, boost::ref(angle), boost::placeholders::_1)));
    view.display(any_regular_t(45.0));
    EXPECT_EQ(angle.shown, std::vector<double>{45.0});
}

// A function with a bound dictionary, as the item readers of list boxes are.
struct lookup_t {
    // Copied along with the functor, so each copy of the view answers from its own table. The out
    // pointer is copied too but leads to one shared string, which is why the tests read it right
    // after each display.
    dictionary_t table;
    std::string* out;
    void operator()(const name_t& key) const {
        // Stays 0 if the lookup fails, but then "-" is written instead. A found 1.0 is cut to an
        // int first and so prints as "1", not "1.000000".
        double d = 0;
        *out = tolvu::get_value(table, key, d) ? std::to_string(static_cast<int>(d)) : "-";
    }
};
using lookup_view_t = tolvu::function_as_view<name_t, lookup_t>;

TEST(FunctionAsView, CopiesOwnIndependentBoundDictionaries) {
    std::string out;
    // Held through a unique_ptr so that the original can be destroyed while the copy is still in
    // use.
    auto original =
        std::make_unique<poly<tolvu::view>>(lookup_view_t(lookup_t{make_dictionary("a", 1), &out}));
    poly<tolvu::view> copy(*original);
    // The cast reaches the functor inside the copy and replaces its table there. If the two views
    // shared one table, the original would answer "2" in the next check.
    copy.cast<lookup_view_t>().function.table = make_dictionary("a", 2);

    original->display(any_regular_t(name_t("a")));
    EXPECT_EQ(out, "1");
    copy.display(any_regular_t(name_t("a")));
    EXPECT_EQ(out, "2");

    // With the original gone, the copy must still find its entry, so it can't be borrowing
    // anything from the original.
    original.reset();
    copy.display(any_regular_t(name_t("a")));
    EXPECT_EQ(out, "2");
}

// Has no content because just its lifetime is of interest.
struct sheet_fake {};

TEST(FunctionAsView, BoundSharedSheetLivesAsLongAsTheHolder) {
    auto sheet = std::make_shared<sheet_fake>();
    const std::weak_ptr<sheet_fake> watch = sheet;
    int calls = 0;
    // Takes the pointer by value, so a call briefly adds an owner. It adds 1 only for a non-null
    // sheet, which makes calls also prove that the bound pointer arrived intact.
    auto show = [&calls](std::shared_ptr<sheet_fake> s, const array_t&) { calls += s ? 1 : 0; };
    // bind stores its own copy of sheet, boost::function wraps the bound call and the view holds
    // that, so the sheet's lifetime follows the holder's.
    auto holder = std::make_unique<poly<tolvu::view>>(tolvu::make_function_as_view<array_t>(
        boost::function<void(const array_t&)>(boost::bind<void>(show, sheet, boost::placeholders::_1))));
    // Drops the test's own reference; the bound copy is now the sole owner and the weak pointer
    // can observe it.
    sheet.reset();

    EXPECT_FALSE(watch.expired());
    holder->display(any_regular_t(array_t()));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(watch.use_count(), 1); // the copy made for the call was released
    holder.reset();
    EXPECT_TRUE(watch.expired());
}

/**************************************************************************************************/

// A controller over a typed value, as a function controller binds two members of one adapter.
template <typename T> struct controlled_t {
    // Must stay declared before holder, whose functions refer to it: members are built in this
    // order and destroyed in reverse. A copy of the whole struct would have a holder still bound
    // to the source's adapter.
    fakes::value_adapter<T> adapter;
    poly<tolvu::controller> holder;

    // Argument order matters: the first function receives the typed setter, the second the enabled
    // flag.
    controlled_t()
        : holder(tolvu::make_functions_as_controller<T>(
              boost::bind(&fakes::value_adapter<T>::monitor, boost::ref(adapter), boost::placeholders::_1),
              boost::bind(&fakes::value_adapter<T>::enable, boost::ref(adapter), boost::placeholders::_1))) {}
};

// Sends v along the whole path: the holder wraps the cell's setter in a typed one, the adapter
// receives it through monitor, and user_sets calls it with v. The value that lands in the cell is
// returned by copy because cell and controller end with the function.
template <typename T> any_regular_t typed_set(const T& v) {
    controlled_t<T> c;
    fakes::cell_t cell;
    // Has to come before user_sets, since attaching is what gives the adapter a setter that leads
    // to this cell.
    cell.attach_controller(c.holder);
    c.adapter.user_sets(v);
    return cell.value;
}

TEST(FunctionsAsController, TypedSetterBuildsTheCellValue) {
    const dictionary_t dictionary = make_dictionary("k", 3);
    struct case_t {
        const char* label;
        // Hides the row's T behind one type. The dictionary row captures its local by reference,
        // which holds because the loop runs while that local is alive.
        std::function<any_regular_t()> run;
        any_regular_t expected;
    };
    // The numeric rows all end as double. 4294967295 is exact in a double, whereas a detour
    // through a signed 32-bit integer would turn it into -1. 0.5f has an exact binary form, so no
    // rounding enters the comparison.
    const case_t cases[] = {
        {"uint32 7", [] { return typed_set(std::uint32_t(7)); }, any_regular_t(7.0)},
        {"uint32 max", [] { return typed_set(std::uint32_t(4294967295u)); }, any_regular_t(4294967295.0)},
        {"long -3", [] { return typed_set(-3L); }, any_regular_t(-3.0)},
        {"float 0.5", [] { return typed_set(0.5f); }, any_regular_t(0.5)},
        {"double", [] { return typed_set(2.25); }, any_regular_t(2.25)},
        {"bool", [] { return typed_set(true); }, any_regular_t(true)},
        {"name_t", [] { return typed_set(name_t("left")); }, any_regular_t(name_t("left"))},
        {"std::string", [] { return typed_set(std::string("abc")); }, any_regular_t(string_t("abc"))},
        {"dictionary_t", [&] { return typed_set(dictionary); }, any_regular_t(dictionary)},
        {"any_regular_t", [] { return typed_set(any_regular_t(name_t("n"))); }, any_regular_t(name_t("n"))},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.label);
        const any_regular_t result = c.run();
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(result.type_info(), c.expected.type_info());
    }
}

TEST(FunctionsAsController, StringSetterStoresAStringT) {
    const any_regular_t result = typed_set(std::string("abc"));
    EXPECT_EQ(result.cast<string_t>(), string_t("abc"));
    // The same stored string_t can also be read back as std::string.
    EXPECT_EQ(result.cast<std::string>(), "abc");
}

TEST(FunctionsAsController, EmptySetterRaisesBadFunctionCall) {
    controlled_t<double> c;
    // Handing over an empty setter is accepted quietly and stays outside the try block; the error
    // appears when the adapter uses the setter.
    c.holder.monitor(tolvu::cell_setter_t());
    try {
        c.adapter.user_sets(1.0);
        FAIL() << "no bad_function_call";
    } catch (const boost::bad_function_call& e) {
        EXPECT_STREQ(e.what(), "call to empty boost::function");
    }
}

TEST(FunctionsAsController, EmptyTypedSetterFromTheFreeHelperRaisesToo) {
    // Wrapping the empty setter must not throw either; the call does.
    const tolvu::typed_setter_t<long> setter = tolvu::typed_setter<long>(tolvu::cell_setter_t());
    EXPECT_THROW(setter(1), boost::bad_function_call);
}

TEST(FunctionsAsController, EnableCallsG) {
    controlled_t<bool> c;
    fakes::cell_t cell;
    cell.attach_controller(c.holder);
    // One change goes through the cell and the next straight to the holder; both must reach the
    // adapter in that order. Attaching by itself adds no entry to the list.
    cell.set_enabled(false);
    c.holder.enable(true);
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(c.adapter.enabled, (std::vector<bool>{false, true}));
}

TEST(FunctionsAsController, EachMonitorGivesAnIndependentSetter) {
    controlled_t<double> c;
    fakes::cell_t first, second;
    c.holder.monitor(first.setter());
    // Copied before the second monitor call replaces the adapter's setter; afterwards this is the
    // test's one way to reach the first cell.
    const tolvu::typed_setter_t<double> kept = c.adapter.setter;
    c.holder.monitor(second.setter());

    // The adapter keeps only the last setter; the earlier one still sets its own cell.
    c.adapter.user_sets(2.0);
    kept(1.0);
    EXPECT_EQ(first.value, any_regular_t(1.0));
    EXPECT_EQ(second.value, any_regular_t(2.0));
    // One set per cell rules out a setter that writes to both.
    EXPECT_EQ(first.sets, 1);
    EXPECT_EQ(second.sets, 1);
}

TEST(FunctionsAsController, TypedSetterOutlivesTheHolder) {
    fakes::cell_t cell;
    tolvu::typed_setter_t<double> kept;
    {
        controlled_t<double> c;
        c.holder.monitor(cell.setter());
        // Copied out just before the controller is destroyed. The call below works only if the
        // typed setter carries the cell's setter itself and doesn't refer back to the holder or
        // the adapter. The cell is declared outside the block because it must still exist then.
        kept = c.adapter.setter;
    }
    kept(4.0);
    EXPECT_EQ(cell.value, any_regular_t(4.0));
}

TEST(FunctionsAsController, ExceptionsOfTheCellSetterPassThrough) {
    controlled_t<double> c;
    // Stands for a cell that refuses the value. The typed setter must let the exception through
    // with its type and text unchanged, so the adapter's caller sees the original error.
    c.holder.monitor([](const any_regular_t&) { throw std::logic_error("variable x not found."); });
    try {
        c.adapter.user_sets(1.0);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "variable x not found.");
    }
}

} // namespace
