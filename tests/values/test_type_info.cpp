/*
 * Exercises how types are identified, ordered and printed, and the messages bad_cast builds from
 * them. Hand-built records are compared with the ones type_info<T>() returns, so equality has to
 * come from names and parameters instead of addresses. Parameterised records refer to null-ended
 * arrays of record pointers, and each array is defined after the records it points at. The table
 * tests put the row's label or expected text into the trace, so a failure tells which row broke.
 */
#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "values/any_regular.hpp"
#include "values/type_info.hpp"

namespace test_types {
struct widget {};
struct gadget {};
} // namespace test_types

namespace {

using tolvu::any_regular_t;
using tolvu::named_type_record;
using tolvu::type_info;
using tolvu::type_info_t;
using tolvu::type_record_t;
namespace type_names = tolvu::version_1::type_names;

// Records made apart from the library's own, as another module would make them.
inline constexpr char sequence_key_name[] = "sequence_key:version_0:tolvu";
const type_record_t any_record{nullptr, "any_regular_t:version_1:tolvu",
                               tolvu::version_1::no_type_parameters};
// The null pointer ends the list. No count travels with the array, so a new list here needs the
// same ending.
const type_record_t* const any_parameter[] = {&any_record, nullptr};
// Takes any_regular_t as its parameter, which gives vector_of_keys below two levels of nesting: a
// vector of sequence keys of any.
const type_record_t sequence_key_record{nullptr, sequence_key_name, any_parameter};
const type_record_t* const sequence_key_parameter[] = {&sequence_key_record, nullptr};
// These three records share one name and differ only in their parameters, so a comparison between
// them tests the parameter part alone.
const type_record_t vector_of_any{nullptr, "vector:version_1:tolvu", any_parameter};
const type_record_t vector_of_keys{nullptr, "vector:version_1:tolvu", sequence_key_parameter};
const type_record_t vector_bare{nullptr, "vector:version_1:tolvu", tolvu::version_1::no_type_parameters};

TEST(TypeInfo, EqualityIsByContent) {
    const type_info_t library = type_info<tolvu::array_t>();
    const type_info_t separate(vector_of_any);
    // The two records must be distinct objects; otherwise the equality below could pass by address
    // alone.
    EXPECT_NE(&library.record(), &separate.record());
    EXPECT_TRUE(library == separate);
    // Neither may come before the other, so that the order agrees with equality. An ordered
    // container would otherwise hold the same type twice.
    EXPECT_FALSE(library < separate);
    EXPECT_FALSE(separate < library);
    EXPECT_FALSE(type_info_t(vector_of_any) == type_info_t(vector_of_keys));
    EXPECT_FALSE(type_info_t(vector_of_any) == type_info_t(vector_bare));
}

TEST(TypeInfo, OrderFollowsParametersThenPlatform) {
    struct case_t {
        const char* label;
        type_info_t a;
        type_info_t b;
        bool less;
    };
    // The first three pairs appear in both directions, which catches an order that answers true
    // both ways. Names compare by bytes: 'a' of any_regular_t comes before 's' of sequence_key,
    // and 'b' of bool before 'd' of double.
    const case_t cases[] = {
        {"any before sequence key parameter", type_info_t(vector_of_any), type_info_t(vector_of_keys), true},
        {"sequence key not before any", type_info_t(vector_of_keys), type_info_t(vector_of_any), false},
        {"no parameters before parameters", type_info_t(vector_bare), type_info_t(vector_of_any), true},
        {"parameters not before none", type_info_t(vector_of_any), type_info_t(vector_bare), false},
        {"named before platform", type_info<double>(), type_info<test_types::widget>(), true},
        {"platform never before named", type_info<test_types::widget>(), type_info<double>(), false},
        {"names in byte order", type_info<bool>(), type_info<double>(), true},
        {"equal is not less", type_info<double>(), type_info<double>(), false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.a < c.b, c.less);
    }
    const type_info_t w = type_info<test_types::widget>();
    const type_info_t g = type_info<test_types::gadget>();
    EXPECT_NE(w < g, g < w); // a strict order among platform types
    // The standard leaves the result of before() to the implementation, so the expected value is
    // computed and not written down. The typeids are those of pointers to the types, matching the
    // pointer form in which such types are rendered below.
    EXPECT_EQ(w < g, typeid(test_types::widget*).before(typeid(test_types::gadget*)));
}

TEST(TypeInfo, PlatformRecordsCompareByTypeInfo) {
    EXPECT_TRUE(type_info<test_types::widget>() == type_info<test_types::widget>());
    EXPECT_FALSE(type_info<test_types::widget>() == type_info<test_types::gadget>());
    // A named and a platform type are compared with each on the left in turn, so a check that
    // looks only at the left operand's kind would show up.
    EXPECT_FALSE(type_info<test_types::widget>() == type_info<double>());
    EXPECT_FALSE(type_info<double>() == type_info<test_types::widget>());
}

TEST(TypeInfo, Rendering) {
    struct case_t {
        type_info_t type;
        const char* text;
    };
    // Parameters are joined by a comma without a space, and const wraps the pointee, not the
    // pointer. In the last row void is outside the naming scheme and prints as "void*"; the
    // pointer around it adds "pointer<...>", so "pointer<void*>" stands for a single level of
    // pointer.
    const case_t cases[] = {
        {type_info<double>(), "double"},
        {type_info<bool>(), "bool"},
        {type_info<tolvu::name_t>(), "name_t:version_1:tolvu"},
        {type_info<tolvu::string_t>(), "string_t:version_1:tolvu"},
        {type_info<tolvu::empty_t>(), "empty_t:version_1:tolvu"},
        {type_info<tolvu::array_t>(), "vector:version_1:tolvu<any_regular_t:version_1:tolvu>"},
        {type_info_t(named_type_record<type_names::closed_hash_map, tolvu::name_t, any_regular_t>::value),
         "closed_hash_map:version_1:tolvu<name_t:version_1:tolvu,any_regular_t:version_1:tolvu>"},
        {type_info_t(vector_of_keys),
         "vector:version_1:tolvu<sequence_key:version_0:tolvu<any_regular_t:version_1:tolvu>>"},
        {type_info<const tolvu::name_t*>(), "pointer<const<name_t:version_1:tolvu>>"},
        {type_info<tolvu::name_t*>(), "pointer<name_t:version_1:tolvu>"},
        // Types outside the naming scheme: the readable name of a pointer to the type.
        {type_info<test_types::widget>(), "test_types::widget*"},
        {type_info<void*>(), "pointer<void*>"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.type.str(), c.text);
        std::string appended = "prefix ";
        // render adds to the string it is given, so the text already there must survive; str()
        // gives the same text on its own.
        c.type.render(appended);
        EXPECT_EQ(appended, std::string("prefix ") + c.text);
    }
}

TEST(BadCast, Messages) {
    struct case_t {
        tolvu::bad_cast error;
        const char* text;
    };
    const case_t cases[] = {
        {tolvu::bad_cast(), "bad_cast"},
        {tolvu::bad_cast(type_info<tolvu::empty_t>(), type_info<tolvu::string_t>()),
         "bad_cast: empty_t:version_1:tolvu -> string_t:version_1:tolvu"},
        {tolvu::bad_cast(type_info<double>(), type_info<tolvu::array_t>()),
         "bad_cast: double -> vector:version_1:tolvu<any_regular_t:version_1:tolvu>"},
        // The platform form is readable, not mangled.
        {tolvu::bad_cast(typeid(test_types::widget), typeid(int)), "bad_cast: test_types::widget -> int"},
        {tolvu::bad_cast(typeid(double), typeid(test_types::gadget*)),
         "bad_cast: double -> test_types::gadget*"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(c.error.what(), c.text);
        // Exceptions may be copied when thrown or caught by value, so the message has to survive a
        // copy.
        const tolvu::bad_cast copy(c.error);
        EXPECT_STREQ(copy.what(), c.text);
        // Handlers usually catch the standard base, so what() must reach the detailed text through
        // that reference too.
        const std::bad_cast& as_standard = c.error;
        EXPECT_STREQ(as_standard.what(), c.text);
    }
}

TEST(BadCast, PlatformTextIsBadCast) {
    try {
        throw tolvu::platform_bad_cast_t();
    } catch (const std::bad_cast& e) {
        // The text has a space here, unlike the "bad_cast" of the library's own class above. An
        // exception not derived from std::bad_cast would pass this handler by and fail the test.
        EXPECT_STREQ(e.what(), "bad cast");
    }
}

} // namespace
