// Dictionaries of names to regular values: exact iteration order, equality, copies, typed reads,
// inclusion, conflicts and merges; arrays as regular values.

#include "values/dictionary.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tolvu::literals;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::string_t;

// "key@bucket:state" for each entry in iteration order.
std::string layout(const dictionary_t& d) {
    // Expectations built on this string pin the table's internal placement as well as its order.
    // The state is 1 for a key in its home bucket and 2 for the second key of a chain: with "a"
    // and "d" both at home 1, "d" is pushed to another bucket and prints as "d@0:2".
    std::ostringstream out;
    for (auto i = d.begin(); i != d.end(); ++i) {
        if (i != d.begin()) out << ' ';
        out << i->first.c_str() << '@' << d.bucket_index(i) << ':' << d.bucket_state(i);
    }
    return out.str();
}

// Prints names without buckets, for checks where iteration order matters and placement does not.
std::string keys(const dictionary_t& d) {
    std::string out;
    for (const auto& e : d) out += std::string(out.empty() ? "" : " ") + e.first.c_str();
    return out;
}

// Converting to double before wrapping means num(1) holds a double, not an int, which is why the
// failed cast in type_identity reports "double".
any_regular_t num(double x) {
    return any_regular_t(x);
}

// One operation and the table expected right after it. The key is null for clear, which takes no
// name, so code that reads a step must test the key before using it as text.
struct step {
    enum { insert, erase, clear } what;
    const char* key;
    std::size_t capacity;
    const char* expected;
};

// Plays the steps on one fresh dictionary and checks capacity and layout after each, so a wrong
// placement is reported at the step that caused it rather than at the end. Inserted values are
// just 1, 2, 3 and are not checked.
void run(const char* title, std::initializer_list<step> steps) {
    SCOPED_TRACE(title);
    dictionary_t d;
    double n = 0;
    for (const step& s : steps) {
        // The label falls back to "clear" because a clear step carries a null key.
        SCOPED_TRACE(::testing::Message() << "after " << (s.key ? s.key : "clear"));
        switch (s.what) {
        case step::insert:
            d.insert({name_t(s.key), num(++n)});
            break;
        case step::erase:
            // Requiring exactly one removed entry means a step list may only erase keys that are
            // present at that point.
            EXPECT_EQ(d.erase(name_t(s.key)), 1u);
            break;
        case step::clear:
            d.clear();
            break;
        }
        EXPECT_EQ(d.capacity(), s.capacity);
        EXPECT_EQ(layout(d), s.expected);
    }
}

// The expected strings follow from two rules. A key that takes its free home bucket goes to the
// front of the iteration order, and growth re-inserts the entries in their current order, which
// reverses keys that don't collide. So "c b a" at capacity 3 becomes "a b c" at capacity 7, and
// "d" then goes in front: "d a b c".
TEST(dictionary, iteration_order) {
    // Homes at capacity 3: a 97 % 3 = 1, b 2, c 0, d 1; at capacity 7: a 6, b 0, c 1, d 2.
    run("a, b, c, then d grows the table", {
                                               {step::insert, "a", 3, "a@1:1"},
                                               {step::insert, "b", 3, "b@2:1 a@1:1"},
                                               {step::insert, "c", 3, "c@0:1 b@2:1 a@1:1"},
                                               {step::insert, "d", 7, "d@2:1 a@6:1 b@0:1 c@1:1"},
                                           });
    // "a" and "d" share home 1, so "d" goes to bucket 0 with state 2 and is listed after its chain
    // head. "c" has home 0 and evicts the guest: "d" moves to bucket 2 but keeps its place behind
    // "a". Erasing "a" pulls "d" back into bucket 1, now as head with state 1.
    run("collision, displacement and erase of a chain head", {
                                                                 {step::insert, "a", 3, "a@1:1"},
                                                                 {step::insert, "d", 3, "a@1:1 d@0:2"},
                                                                 {step::insert, "c", 3, "c@0:1 a@1:1 d@2:2"},
                                                                 {step::erase, "a", 3, "c@0:1 d@1:1"},
                                                             });
    // After clear the three buckets are reused, and the fourth key, not the first, triggers
    // growth. Homes at capacity 3 are x 120 % 3 = 0, y 1 and z 2; at capacity 7 they are w 119 % 7
    // = 0, x 1, y 2 and z 3. Growth turns "z y x" into "x y z" before "w" goes in front.
    run("clear keeps the capacity; no growth until full again",
        {
            {step::insert, "a", 3, "a@1:1"},
            {step::insert, "b", 3, "b@2:1 a@1:1"},
            {step::insert, "c", 3, "c@0:1 b@2:1 a@1:1"},
            {step::clear, nullptr, 3, ""},
            {step::insert, "x", 3, "x@0:1"},
            {step::insert, "y", 3, "y@1:1 x@0:1"},
            {step::insert, "z", 3, "z@2:1 y@1:1 x@0:1"},
            {step::insert, "w", 7, "w@0:1 x@1:1 y@2:1 z@3:1"},
        });
}

// A name built from run-time text must equal one built from a literal with the same characters;
// otherwise the second insert would add a duplicate entry instead of meeting the first.
TEST(dictionary, literal_and_interned_keys_meet) {
    dictionary_t d;
    d.insert({"size"_name, num(1)});
    const std::string text = "size";
    EXPECT_EQ(d.count(name_t(text)), 1u);
    // Unlike std::map::insert, inserting a present key replaces its value. The returned flag is
    // still false, because no entry was added.
    auto r = d.insert({name_t(text), num(2)});
    EXPECT_FALSE(r.second);
    EXPECT_EQ(d.size(), 1u);
    EXPECT_EQ(get_value(d, "size"_name), num(2));
}

TEST(dictionary, insert_existing_key) {
    dictionary_t d{{"a"_name, num(1)}, {"b"_name, num(2)}};
    // The entry is overwritten in place: the returned iterator already shows 10, and "a" keeps its
    // position behind "b".
    auto r = d.insert({"a"_name, num(10)});
    EXPECT_FALSE(r.second);
    EXPECT_EQ(r.first->second, num(10));
    EXPECT_EQ(keys(d), "b a");
    EXPECT_EQ(d.size(), 2u);

    // The third key fills capacity 3, which sets up the next insert.
    d.insert({"c"_name, num(3)});
    ASSERT_EQ(keys(d), "c b a");
    // A full table grows before the key is looked up, so even replacing the value of "c" takes the
    // capacity from 3 to 7 and reverses the order to "a b c". Iterators and orders noted before an
    // insert can't be relied on just because the key already existed.
    r = d.insert({"c"_name, num(30)});
    EXPECT_FALSE(r.second);
    EXPECT_EQ(d.capacity(), 7u);
    EXPECT_EQ(keys(d), "a b c");
    EXPECT_EQ(get_value(d, "c"_name), num(30));
}

// Reading a missing key through operator[] adds it with an empty value, so the size becomes 2
// although "b" was never assigned. Code that must not change the dictionary needs find or
// get_value instead.
TEST(dictionary, subscript_inserts_empty) {
    dictionary_t d;
    d["a"_name] = num(1);
    EXPECT_EQ(d["b"_name], any_regular_t());
    EXPECT_EQ(d.size(), 2u);
    EXPECT_EQ(d["a"_name], num(1));
}

TEST(dictionary, copies) {
    dictionary_t source;
    // The fourth key forces growth, so the source starts with a reordered table at capacity 7 and
    // the copy below has a non-trivial order to work from.
    for (const char* k : {"a", "b", "c", "d"}) source.insert({name_t(k), any_regular_t(k)});
    ASSERT_EQ(keys(source), "d a b c");

    // Copying re-inserts the entries in iteration order, each going to the front, so "d a b c"
    // turns into "c b a d". Capacity and buckets match the source, and equality holds because it
    // ignores order.
    dictionary_t copy(source);
    EXPECT_EQ(copy.capacity(), 7u);
    EXPECT_EQ(layout(copy), "c@1:1 b@0:1 a@6:1 d@2:1");
    EXPECT_EQ(copy, source);

    // Overwriting, erasing and adding in the copy covers the ways shared storage would show; the
    // source must keep its value, size and order through all three.
    copy["a"_name] = num(5);
    copy.erase("b"_name);
    copy.insert({"e"_name, num(6)});
    EXPECT_EQ(get_value(source, "a"_name), any_regular_t("a"));
    EXPECT_EQ(source.size(), 4u);
    EXPECT_EQ(keys(source), "d a b c");

    // Nested dictionaries and arrays are copied with their holder.
    dictionary_t outer{{"inner"_name, any_regular_t(source)}, {"list"_name, any_regular_t(array_t{num(1)})}};
    dictionary_t outer_copy(outer);
    // The cast yields a reference to the held container, so these two calls change the values
    // inside outer_copy directly. If the holders shared their contents, the sizes checked in outer
    // would change too.
    get_value(outer_copy, "inner"_name).cast<dictionary_t>().clear();
    get_value(outer_copy, "list"_name).cast<array_t>().push_back(num(2));
    EXPECT_EQ(get_value(outer, "inner"_name).cast<dictionary_t>().size(), 4u);
    EXPECT_EQ(get_value(outer, "list"_name).cast<array_t>().size(), 1u);

    // A value move leaves an empty dictionary behind.
    any_regular_t held(source);
    // The moved-from holder still has type dictionary_t, which is why the next cast to that type
    // succeeds and finds an empty dictionary rather than raising.
    any_regular_t moved(std::move(held));
    EXPECT_TRUE(held.cast<dictionary_t>().empty());
    EXPECT_EQ(moved.cast<dictionary_t>(), source);
}

TEST(dictionary, equality) {
    const dictionary_t x{{"a"_name, num(1)}, {"b"_name, any_regular_t(true)}, {"c"_name, any_regular_t("s")}};
    // A table asked to hold 100 entries and filled in another order has a different layout from x,
    // yet must compare equal to it.
    dictionary_t roomy(100);
    roomy.insert({"c"_name, any_regular_t("s")});
    roomy.insert({"a"_name, num(1)});
    roomy.insert({"b"_name, any_regular_t(true)});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct {
        const char* title;
        dictionary_t left, right;
        // Values compare by type and content, with numbers as the special case: any_regular_t(1)
        // equals num(1.0), while true and "1" differ from 1. A NaN value makes two otherwise
        // identical dictionaries unequal.
        bool equal;
    } const cases[] = {
        {"other order",
         x,
         {{"c"_name, any_regular_t("s")}, {"b"_name, any_regular_t(true)}, {"a"_name, num(1)}},
         true},
        {"other capacity", x, roomy, true},
        {"number against bool", {{"a"_name, num(1)}}, {{"a"_name, any_regular_t(true)}}, false},
        {"number against text", {{"a"_name, num(1)}}, {{"a"_name, any_regular_t("1")}}, false},
        {"integer against double", {{"a"_name, any_regular_t(1)}}, {{"a"_name, num(1.0)}}, true},
        {"NaN equals nothing", {{"a"_name, num(nan)}}, {{"a"_name, num(nan)}}, false},
        {"missing key", {{"a"_name, num(1)}}, {{"b"_name, num(1)}}, false},
        {"more keys", {{"a"_name, num(1)}}, {{"a"_name, num(1)}, {"b"_name, num(1)}}, false},
        {"empty against empty with a block", dictionary_t(), dictionary_t(5), true},
    };
    // Both directions are compared because a test that just looked up the left keys in the right
    // side would accept "more keys" one way round. The wrapped comparison must agree with the
    // direct one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.left == c.right, c.equal);
        EXPECT_EQ(c.right == c.left, c.equal);
        EXPECT_EQ(any_regular_t(c.left) == any_regular_t(c.right), c.equal);
    }
}

TEST(dictionary, get_value_reference) {
    dictionary_t d{{"width"_name, num(3)}};
    EXPECT_EQ(get_value(d, "width"_name), num(3));
    // On a mutable dictionary get_value returns a reference, so assigning through it changes the
    // stored entry; the const overload then reads back 4.
    get_value(d, "width"_name) = num(4);
    EXPECT_EQ(get_value(std::as_const(d), "width"_name), num(4));

    // A missing key raises out_of_range with the key quoted in the message. The rows include an
    // empty dictionary and an empty name, which yields ''.
    struct {
        const dictionary_t dictionary;
        const char* key;
        const char* message;
    } const missing[] = {
        {d, "size", "dictionary_t: key 'size' not found"},
        {dictionary_t(), "width", "dictionary_t: key 'width' not found"},
        {d, "", "dictionary_t: key '' not found"},
    };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.key);
        try {
            // Returning normally would be a failure, so the next line reports it; without that, a
            // lookup that stopped throwing would pass unnoticed.
            get_value(c.dictionary, name_t(c.key));
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(d.size(), 1u);
}

// One typed read: whether it succeeds and what out holds afterwards (a sentinel when it fails), and
// the same read as a value with the sentinel as its fallback.
template <typename T>
void check_read(const dictionary_t& d, const char* key, bool found, const T& sentinel, const T& expected) {
    // The three-argument get_value reports success and must leave out untouched on failure, which
    // the sentinel makes visible. For a successful read the sentinel has to differ from the
    // expected value, or an unwritten out would look correct. When found is false the expected
    // argument is not used.
    SCOPED_TRACE(::testing::Message() << key << " as " << typeid(T).name());
    T out = sentinel;
    EXPECT_EQ(get_value(d, name_t(key), out), found);
    EXPECT_EQ(out, found ? expected : sentinel);
    EXPECT_EQ(get_value_or(d, name_t(key), sentinel), found ? expected : sentinel);
}

TEST(dictionary, typed_reads) {
    const dictionary_t inner{{"k"_name, num(1)}};
    const array_t list{num(1), any_regular_t("x")};
    // One entry for each kind of value, plus numbers chosen for narrowing: 2.7 has a fraction, -1
    // has a sign, 3.0e10 exceeds 32 bits and 65537 is 65536 + 1. "size" is deliberately absent, so
    // reads of it test a missing key.
    const dictionary_t d{
        {"number"_name, num(2.7)},
        {"negative"_name, num(-1)},
        {"big"_name, num(3.0e10)},
        {"short"_name, num(65537)},
        {"flag"_name, any_regular_t(true)},
        {"text"_name, any_regular_t("3")},
        {"name"_name, any_regular_t("n"_name)},
        {"list"_name, any_regular_t(list)},
        {"dict"_name, any_regular_t(inner)},
        {"nothing"_name, any_regular_t()},
    };

    // Numbers are read from doubles only, with the cast's truncation rules.
    check_read<double>(d, "number", true, -9.0, 2.7);
    check_read<double>(d, "size", false, -9.0, 0.0);
    check_read<double>(d, "text", false, -9.0, 0.0);
    check_read<double>(d, "flag", false, -9.0, 0.0);
    check_read<float>(d, "number", true, -9.0f, 2.7f);
    check_read<int>(d, "number", true, -9, 2);
    check_read<long>(d, "number", true, -9L, 2L);
    // A double beyond the range of int gives the smallest int, not the low 32 bits. It is written
    // as a subtraction because 2147483648 does not fit in an int.
    check_read<int>(d, "big", true, -9, -2147483647 - 1);
    // Negative values wrap, so -1 becomes 2^32 - 1 = 4294967295.
    check_read<unsigned>(d, "negative", true, 9u, 4294967295u);
    // For a 16-bit target the low 16 bits remain: 65537 - 65536 = 1. Callers get no sign that the
    // value was cut, since the read still returns true.
    check_read<std::int16_t>(d, "short", true, std::int16_t(-9), std::int16_t(1));
    check_read<int>(d, "flag", false, -9, 0);

    // A number is never a bool.
    check_read<bool>(d, "flag", true, false, true);
    check_read<bool>(d, "number", false, false, false);

    // Texts.
    check_read<std::string>(d, "text", true, "old", "3");
    check_read<string_t>(d, "text", true, string_t("old"), string_t("3"));
    check_read<std::string>(d, "number", false, "old", "");
    // A name and a text are distinct types even when their characters agree, so neither is read as
    // the other; the last line of this group checks the opposite direction.
    check_read<std::string>(d, "name", false, "old", "");
    check_read<name_t>(d, "name", true, "old"_name, "n"_name);
    check_read<name_t>(d, "text", false, "old"_name, name_t());

    // Containers are copied out.
    check_read<array_t>(d, "list", true, array_t{num(9)}, list);
    check_read<array_t>(d, "dict", false, array_t{num(9)}, array_t());
    check_read<dictionary_t>(d, "dict", true, dictionary_t{{"old"_name, num(9)}}, inner);
    check_read<dictionary_t>(d, "list", false, dictionary_t{{"old"_name, num(9)}}, dictionary_t());

    // any_regular_t takes whatever is there.
    check_read<any_regular_t>(d, "flag", true, num(9), any_regular_t(true));
    // An entry holding an empty value counts as found and overwrites out, whereas the missing key
    // "size" leaves the sentinel. This is how a caller tells "present but empty" from "absent".
    check_read<any_regular_t>(d, "nothing", true, num(9), any_regular_t());
    check_read<any_regular_t>(d, "size", false, num(9), any_regular_t());
}

// Inclusion asks that each entry of b be in a with an equal value; conflict asks for a shared key
// with unequal values. They are not opposites: disjoint keys give false for both, and so does a
// superset on the right.
TEST(dictionary, includes_and_conflicts) {
    const dictionary_t empty;
    const dictionary_t ab{{"a"_name, num(1)}, {"b"_name, num(2)}};
    const dictionary_t a1{{"a"_name, num(1)}};
    const dictionary_t a_true{{"a"_name, any_regular_t(true)}};
    const dictionary_t a2_c3{{"a"_name, num(2)}, {"c"_name, num(3)}};
    const dictionary_t c3{{"c"_name, num(3)}};
    // The rows hold references, so the dictionaries above must be named locals that outlive the
    // table; a temporary bound here would not be copied.
    struct {
        const char* title;
        const dictionary_t &a, &b;
        bool includes, conflicts;
    } const cases[] = {
        {"anything includes the empty dictionary", ab, empty, true, false},
        {"the empty dictionary conflicts with nothing", empty, ab, false, false},
        {"both empty", empty, empty, true, false},
        {"a subset", ab, a1, true, false},
        {"a superset", a1, ab, false, false},
        {"a shared key of another type", a1, a_true, false, true},
        {"a shared key of another value", ab, a2_c3, false, true},
        {"disjoint keys", ab, c3, false, false},
        {"itself", ab, ab, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(dictionary_includes(c.a, c.b), c.includes);
        EXPECT_EQ(dictionary_conflicts(c.a, c.b), c.conflicts);
    }
}

// On a shared key the first argument's value wins: "y" is 2 when xy comes first and 3 when yz
// does.
TEST(dictionary, merge) {
    const dictionary_t xy{{"x"_name, num(1)}, {"y"_name, num(2)}};
    const dictionary_t yz{{"y"_name, num(3)}, {"z"_name, num(4)}};
    const dictionary_t ab{{"a"_name, num(1)}, {"b"_name, num(2)}};
    const dictionary_t cd{{"d"_name, num(4)}, {"c"_name, num(3)}};
    const dictionary_t empty;
    struct {
        const char* title;
        const dictionary_t &a, &b;
        dictionary_t expected;
        const char* order;
        std::size_t capacity;
    } const cases[] = {
        // Inserted x, y, z at capacity 3 (order z y x), then copied: x, y, z.
        {"the first wins", xy, yz, {{"x"_name, num(1)}, {"y"_name, num(2)}, {"z"_name, num(4)}}, "x y z", 3},
        {"the first wins either way",
         yz,
         xy,
         {{"x"_name, num(1)}, {"y"_name, num(3)}, {"z"_name, num(4)}},
         "x y z",
         3},
        // a, b, c, d grow to 7 (order d a b c); the copy re-inserts them: c b a d.
        {"four keys",
         ab,
         cd,
         {{"a"_name, num(1)}, {"b"_name, num(2)}, {"c"_name, num(3)}, {"d"_name, num(4)}},
         "c b a d",
         7},
        {"empty first: a copy of the second", empty, yz, yz, "y z", 3},
        {"empty second: a copy of the first", xy, empty, xy, "x y", 3},
        {"both empty", empty, empty, dictionary_t(), "", 0},
    };
    // Equality ignores order and capacity, so those are checked separately. Even a merge with an
    // empty dictionary reorders, because the result is a copy: xy iterates as "y x" and its copy
    // as "x y".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const dictionary_t merged = merge_dictionaries(c.a, c.b);
        EXPECT_EQ(merged, c.expected);
        EXPECT_EQ(keys(merged), c.order);
        EXPECT_EQ(merged.capacity(), c.capacity);
    }
    // The inputs must come through unchanged, in order as well as in values.
    EXPECT_EQ(keys(xy), "y x");
    EXPECT_EQ(get_value(yz, "y"_name), num(3));
}

TEST(dictionary, erase) {
    dictionary_t d{{"a"_name, num(1)}, {"d"_name, num(4)}, {"c"_name, num(3)}};
    ASSERT_EQ(layout(d), "c@0:1 a@1:1 d@2:2");
    // Erasing the chain head moves "d" from bucket 2 into the freed bucket 1. The returned
    // iterator must follow it there, since "d" is the next entry in order; an iterator still aimed
    // at bucket 2 would point at a free slot.
    auto next = d.erase(d.find("a"_name));
    EXPECT_EQ(next->first, "d"_name);
    EXPECT_EQ(next->second, num(4));
    EXPECT_EQ(d.count("a"_name), 0u);
    EXPECT_EQ(get_value(d, "d"_name), num(4));
    // Erasing by a key that is already gone is no error and returns 0.
    EXPECT_EQ(d.erase("a"_name), 0u);
    EXPECT_EQ(d.erase("c"_name), 1u);
    EXPECT_EQ(keys(d), "d");
    d.clear();
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(d.capacity(), 3u);
}

// The type strings are spelled out in full, so a change to a type's name, its version or its
// parameters shows up here. A wrapped dictionary must report the same identity as the bare type.
TEST(dictionary, type_identity) {
    EXPECT_EQ(tolvu::type_info<dictionary_t>().str(),
              "closed_hash_map:version_1:tolvu<name_t:version_1:tolvu,any_regular_t:version_1:tolvu>");
    EXPECT_EQ(tolvu::type_info<array_t>().str(), "vector:version_1:tolvu<any_regular_t:version_1:tolvu>");
    EXPECT_EQ(any_regular_t(dictionary_t()).type_info(), tolvu::type_info<dictionary_t>());
    try {
        num(1).cast<dictionary_t>();
        FAIL() << "no exception";
    } catch (const tolvu::bad_cast& e) {
        EXPECT_STREQ(e.what(),
                     "bad_cast: double -> "
                     "closed_hash_map:version_1:tolvu<name_t:version_1:tolvu,any_regular_t:version_1:tolvu>");
    }
    // The form of cast that takes an output argument returns false on a type mismatch instead of
    // throwing, and leaves the argument as it was.
    array_t out{num(7)};
    EXPECT_FALSE(any_regular_t(dictionary_t{{"a"_name, num(1)}}).cast(out));
    EXPECT_EQ(out, array_t{num(7)});
}

TEST(array, erase_and_equality) {
    // Erasing the half-open range [1, 3) drops 2 and 3, and the returned iterator stands where the
    // first of them was, now on 4. The storage is kept, so capacity stays the same.
    array_t a{num(1), num(2), num(3), num(4)};
    const std::size_t capacity = a.capacity();
    auto i = a.erase(a.begin() + 1, a.begin() + 3);
    EXPECT_EQ(i, a.begin() + 1);
    EXPECT_EQ(*i, num(4));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(a, (array_t{num(1), num(4)}));
    EXPECT_EQ(a.capacity(), capacity);

    struct {
        const char* title;
        array_t left, right;
        bool equal;
    } const cases[] = {
        {"same elements", {num(1), any_regular_t("a")}, {num(1), any_regular_t("a")}, true},
        {"other order", {num(1), num(2)}, {num(2), num(1)}, false},
        {"other type", {num(1)}, {any_regular_t("1")}, false},
        {"prefix", {num(1)}, {num(1), num(1)}, false},
        {"both empty", {}, {}, true},
    };
    // Unlike dictionaries, arrays compare by position, so the same elements in another order are
    // unequal. Both directions are tried so that a prefix is rejected from either side.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.left == c.right, c.equal);
    }
}

// An allocator record that counts its blocks and can report exhausted memory.
int record_blocks = 0;
// While set, allocation returns null without counting a block, and it stays set until cleared, so
// a test must reset it before later allocations through this record.
bool record_exhausted = false;
// The function is noexcept, so failure has to be reported as null; hence the nothrow form of
// operator new. Turning that null into an exception is left to the caller.
void* counting_allocate(std::size_t n) noexcept {
    if (record_exhausted) return nullptr;
    ++record_blocks;
    return ::operator new(n, std::nothrow);
}
// Each call takes one off the count, even for a null pointer, so blocks must be handed back
// exactly once for the total to return to 0.
void counting_deallocate(void* p) noexcept {
    --record_blocks;
    ::operator delete(p);
}
const tolvu::allocator_record_t counting_record{&counting_allocate, &counting_deallocate};

TEST(dictionary, allocator_record) {
    using allocator_t = dictionary_t::allocator_type;
    {
        // A requested size of 0 still gives capacity 3 here, and with it one block from the
        // record. The enclosing braces make both dictionaries release their blocks before the
        // final count.
        dictionary_t d(0, allocator_t(&counting_record));
        EXPECT_EQ(d.capacity(), 3u);
        EXPECT_EQ(record_blocks, 1);
        for (const char* k : {"a", "b", "c", "d"}) d.insert({name_t(k), num(1)});
        EXPECT_EQ(record_blocks, 1); // the grown block replaced the first
        // The copy takes a block of its own and draws it from the same record as its source.
        dictionary_t copy(d);
        EXPECT_EQ(record_blocks, 2);
        EXPECT_EQ(copy.get_allocator().record(), &counting_record);

        record_exhausted = true;
        // The table holds 4 of 7 entries, so these three fill it without needing memory and
        // succeed although the record is exhausted.
        for (const char* k : {"e", "f", "g"}) d.insert({name_t(k), num(1)});
        try {
            // The eighth key needs a larger block. The null from the record must surface as
            // bad_alloc, and the checks below show that the failed growth left all 7 entries in
            // place and "h" out.
            d.insert({"h"_name, num(1)});
            ADD_FAILURE() << "no exception";
        } catch (const std::bad_alloc& e) {
            EXPECT_STREQ(e.what(), "bad allocation");
        }
        record_exhausted = false;
        EXPECT_EQ(d.size(), 7u);
        EXPECT_EQ(d.count("h"_name), 0u);
        EXPECT_EQ(get_value(d, "g"_name), num(1));
    }
    // A nonzero count here would mean a leaked block or one returned twice.
    EXPECT_EQ(record_blocks, 0);
}

} // namespace

// Small tables are searched by the keys' text pointers before hashing: a key given as another
// copy of the text, and the words left in buckets freed by erase, must still find what the hash
// finds.
TEST(dictionary, keys_found_by_pointer_or_by_text_alike) {
    static const char other_a[] = "a"; // the text of "a"_name at another address
    static const char other_d[] = "d";
    const name_t copy_a(other_a, tolvu::static_name);
    const name_t copy_d(other_d, tolvu::static_name);
    // Compares the pointers, not the characters. If both names shared one address, the lookups
    // with copy_a would no longer exercise the path where pointers differ but texts match.
    ASSERT_NE(copy_a.c_str(), ("a"_name).c_str());

    dictionary_t d{{"a"_name, num(1)}, {"d"_name, num(4)}, {"c"_name, num(3)}};
    ASSERT_EQ(layout(d), "c@0:1 a@1:1 d@2:2");
    struct lookup {
        name_t key;
        std::size_t bucket;
    };
    // Each spelling of a key must lead to the same bucket. Besides the literal and the static
    // copy, "a" is also built from run-time text.
    for (const lookup& l : {lookup{"a"_name, 1}, lookup{copy_a, 1}, lookup{name_t("a"), 1},
                            lookup{"d"_name, 2}, lookup{copy_d, 2}, lookup{"c"_name, 0}}) {
        SCOPED_TRACE(l.key.c_str());
        // Checked first and fatally, because bucket_index below needs an iterator to a real entry.
        ASSERT_NE(d.find(l.key), d.end());
        EXPECT_EQ(d.bucket_index(d.find(l.key)), l.bucket);
    }
    // "b" has home 98 % 3 = 2, a bucket occupied by "d" from the chain of bucket 1. An occupied
    // home must not be mistaken for a match.
    EXPECT_EQ(d.find("b"_name), d.end());

    // Erasing the chain head moves "d" into its bucket; bucket 2 is free but still holds the word.
    d.erase(d.find("a"_name));
    ASSERT_EQ(layout(d), "c@0:1 d@1:1");
    EXPECT_EQ(d.bucket_index(d.find("d"_name)), 1u);
    EXPECT_EQ(get_value(d, copy_d), num(4));
    EXPECT_EQ(d.find("a"_name), d.end());
    EXPECT_EQ(d.find(copy_a), d.end());
    // With "d" gone as well, stale words may remain in freed buckets, so both the literal and the
    // copied name must be rejected by the buckets' state and not accepted on their text.
    d.erase(d.find("d"_name));
    EXPECT_EQ(d.find("d"_name), d.end());
    EXPECT_EQ(d.find(copy_d), d.end());
    EXPECT_THROW(get_value(d, "d"_name), std::out_of_range);

    // A table too large to be searched by pointer finds its keys by hash alone.
    dictionary_t large;
    // Keys "a" to "l" get the values 0 to 11, so "a" reads 0, "d" reads 3 and "z" is absent.
    for (int i = 0; i != 12; ++i) large[name_t(std::string(1, char('a' + i)))] = num(i);
    // Guards the premise: if the scan limit were raised to this capacity or beyond, the lookups
    // below would stop testing the hash path.
    ASSERT_GT(large.capacity(), tolvu::version_1::hash_table_identity_scan);
    EXPECT_EQ(get_value(large, copy_a), num(0));
    EXPECT_EQ(get_value(large, "d"_name), num(3));
    EXPECT_EQ(large.find("z"_name), large.end());
}
