// Unit descriptions: the record's defaults, the reader of one unit over an inherited one, the list
// of a widget's units with their bind groups, the integer rule of number parameters, and the
// number texts that number edits measure with.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "adapters/UnitDescription.hpp"
#include "values/any_regular.hpp"
#include "values/string.hpp"

namespace {

using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// Builds a dictionary from C string keys, each turned into a name_t. A key given twice keeps its
// last value, since entries are assigned in order.
dictionary_t dict(std::initializer_list<std::pair<const char*, any_regular_t>> entries) {
    dictionary_t d;
    for (const auto& [key, value] : entries) d[name_t(key)] = value;
    return d;
}
any_regular_t num(double d) {
    return any_regular_t(d);
}
any_regular_t str(const char* s) {
    return any_regular_t(tolvu::string_t(s));
}
// Elements may be of different types, which lets a test put text beside a number in one array.
any_regular_t arr(std::initializer_list<any_regular_t> values) {
    array_t a;
    for (const auto& v : values) a.push_back(v);
    return any_regular_t(a);
}

// For a double, numeric_limits::min() is the smallest positive normal value, about 2.2e-308, so
// the default lower bound lies just above zero and is not the most negative double.
TEST(UnitDescription, DefaultsAreTheSmallestNormalAndTheLargestFiniteDouble) {
    const UnitDescription unit;
    EXPECT_EQ(unit.unit_number, 0u);
    EXPECT_EQ(unit.format, "#");
    EXPECT_EQ(unit.decimal_places, 0);
    EXPECT_FALSE(unit.trailing_zeroes);
    EXPECT_EQ(unit.increment, 1.0);
    EXPECT_EQ(unit.scale, 1.0);
    EXPECT_EQ(unit.offset, 0.0);
    EXPECT_EQ(unit.min_value, std::numeric_limits<double>::min());
    EXPECT_EQ(unit.max_value, std::numeric_limits<double>::max());
}

TEST(UnitDescription, EachKeyOfTheRightTypeReplacesItsField) {
    // The base's values differ from the record's defaults (scale 3 against 1, offset 4 against 0,
    // and so on), so a field that was reset instead of inherited shows up as a failure.
    UnitDescription base;
    base.name = "base";
    base.scale = 3;
    base.offset = 4;
    base.decimal_places = 7;
    base.unit_number = 5;
    base.bind_group = 2;
    // Each row gives the parameters and the complete expected outcome. A field the row leaves
    // alone repeats the base's "base", 7, 3 or 4.
    const struct {
        const char* what;
        dictionary_t parameters;
        std::string name;
        std::int32_t decimal_places;
        double scale;
        double offset;
    } cases[] = {
        {"nothing", {}, "base", 7, 3, 4},
        {"a name", dict({{"name", str("$$$/u/mm=mm")}}), "$$$/u/mm=mm", 7, 3, 4},
        {"a name that is no string is ignored", dict({{"name", num(1)}}), "base", 7, 3, 4},
        {"decimal places truncated", dict({{"decimal_places", num(2.9)}}), "base", 2, 3, 4},
        {"negative decimal places truncated toward zero", dict({{"decimal_places", num(-2.9)}}), "base", -2,
         3, 4},
        {"decimal places as text are ignored", dict({{"decimal_places", str("2")}}), "base", 7, 3, 4},
        {"2^32 + 2 decimal places keep the low 32 bits", dict({{"decimal_places", num(4294967298.0)}}),
         "base", 2, 3, 4},
        {"2^31 decimal places wrap", dict({{"decimal_places", num(2147483648.0)}}), "base", INT32_MIN, 3, 4},
        {"beyond 64 bits", dict({{"decimal_places", num(1e30)}}), "base", 0, 3, 4},
        {"scale and offset", dict({{"scale", arr({num(10), num(-1)})}}), "base", 7, 10, -1},
        {"scale alone keeps the offset", dict({{"scale", arr({num(2)})}}), "base", 7, 2, 4},
        {"further elements are ignored", dict({{"scale", arr({num(2), num(1), str("x")})}}), "base", 7, 2, 1},
        {"an empty scale changes nothing", dict({{"scale", arr({})}}), "base", 7, 3, 4},
        {"a scale of 0 is refused", dict({{"scale", arr({num(0), num(1)})}}), "base", 7, 3, 1},
        {"an infinite scale is refused",
         dict({{"scale", arr({num(std::numeric_limits<double>::infinity()), num(1)})}}), "base", 7, 3, 1},
        {"a scale that is no array is ignored", dict({{"scale", num(5)}}), "base", 7, 3, 4},
    };
    // Decimal places are cut toward zero and then to 32 bits: 4294967298 is 2^32 + 2 and leaves 2,
    // 2^31 wraps to INT32_MIN, and 1e30 does not fit 64 bits and gives 0. The two scale elements
    // are taken separately: {0, 1} keeps the inherited scale of 3 because 0 is refused, yet its
    // offset of 1 is still applied.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UnitDescription unit = read_unit_description(c.parameters, base);
        EXPECT_EQ(unit.name, c.name);
        EXPECT_EQ(unit.decimal_places, c.decimal_places);
        EXPECT_EQ(unit.scale, c.scale);
        EXPECT_EQ(unit.offset, c.offset);
        // No row passes a bind, so both the number and the group must come through from the base
        // unchanged.
        EXPECT_EQ(unit.unit_number, 5u) << "never read";
        EXPECT_EQ(unit.bind_group, 2u);
    }
    // Covers the keys the table leaves out, all in one read. The bind and the filter are given as
    // names, whereas the short name and the format are strings.
    const UnitDescription full =
        read_unit_description(dict({{"short_name", str("mm")},
                                    {"bind", any_regular_t(name_t("mm_cell"))},
                                    {"min_max_filter", any_regular_t(name_t("range"))},
                                    {"format", str("#.##")},
                                    {"trailing_zeroes", any_regular_t(true)},
                                    {"increment", num(0.5)},
                                    {"min_value", num(-1)},
                                    {"max_value", num(9)}}),
                              base);
    EXPECT_EQ(full.short_name, "mm");
    EXPECT_EQ(full.bind, name_t("mm_cell"));
    EXPECT_EQ(full.min_max_filter, name_t("range"));
    EXPECT_EQ(full.format, "#.##");
    EXPECT_TRUE(full.trailing_zeroes);
    EXPECT_EQ(full.increment, 0.5);
    EXPECT_EQ(full.min_value, -1);
    EXPECT_EQ(full.max_value, 9);
    // Text as the first or second element raises, although a scale that is no array at all is
    // ignored. A third element is not looked at, which is why the table's "x" in that place does
    // no harm.
    EXPECT_THROW(read_unit_description(dict({{"scale", arr({str("2")})}}), base), tolvu::bad_cast);
    EXPECT_THROW(read_unit_description(dict({{"scale", arr({num(2), str("x")})}}), base), tolvu::bad_cast);
}

TEST(ReadUnits, AWidgetWithoutUnitsHasItsOwn) {
    // Without a "units" key the widget's own dictionary describes the single unit, which gets
    // number 0.
    std::vector<UnitDescription> units;
    ReadUnits(dict({{"name", str("px")}, {"decimal_places", num(2)}, {"format", str("#.00")}}), units);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].name, "px");
    EXPECT_EQ(units[0].decimal_places, 2);
    EXPECT_EQ(units[0].format, "#.00");
    EXPECT_EQ(units[0].unit_number, 0u);
}

TEST(ReadUnits, ListedUnitsInheritTheWidgetsFields) {
    std::vector<UnitDescription> units;
    // Inheritance has two steps here: the widget's parameters supply the 2 decimal places, then
    // each listed dictionary is read over them.
    ReadUnits(dict({{"decimal_places", num(2)},
                    {"units",
                     arr({any_regular_t(dict({{"name", str("cm")}})),
                          any_regular_t(dict({{"name", str("mm")}, {"scale", arr({num(10), num(0)})}}))})}}),
              units);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].name, "cm");
    EXPECT_EQ(units[1].name, "mm");
    EXPECT_EQ(units[0].decimal_places, 2);
    EXPECT_EQ(units[1].decimal_places, 2);
    // The first unit gives no scale and keeps the default of 1, while the 10 belongs to the second
    // unit alone.
    EXPECT_EQ(units[0].scale, 1);
    EXPECT_EQ(units[1].scale, 10);
    EXPECT_EQ(units[1].offset, 0);
    // The unit number is the position in the list, counted from 0.
    EXPECT_EQ(units[1].unit_number, 1u);
}

// A group is named by the index of the first unit with the same bind. For the binds a, b, a, none,
// none that gives 0, 1, 0, 3, 3: the third unit joins the first, and units without a bind count as
// having one in common.
TEST(ReadUnits, UnitsWithOneBindShareTheFirstOnesGroup) {
    std::vector<UnitDescription> units;
    ReadUnits(dict({{"units", arr({any_regular_t(dict({{"bind", any_regular_t(name_t("a"))}})),
                                   any_regular_t(dict({{"bind", any_regular_t(name_t("b"))}})),
                                   any_regular_t(dict({{"bind", any_regular_t(name_t("a"))}})),
                                   any_regular_t(dict({})), any_regular_t(dict({}))})}}),
              units);
    ASSERT_EQ(units.size(), 5u);
    EXPECT_EQ(units[0].bind_group, 0u);
    EXPECT_EQ(units[1].bind_group, 1u);
    EXPECT_EQ(units[2].bind_group, 0u);
    EXPECT_EQ(units[3].bind_group, 3u) << "the first unit without a bind";
    EXPECT_EQ(units[4].bind_group, 3u);
}

TEST(ReadUnits, AnEmptyListIsLikeNoListAndBadListsRaise) {
    std::vector<UnitDescription> units;
    // An empty array falls back to the widget's own fields, so the result is the same as with no
    // "units" key.
    ReadUnits(dict({{"name", str("pt")}, {"units", arr({})}}), units);
    ASSERT_EQ(units.size(), 1u) << "there is always a unit to show";
    EXPECT_EQ(units[0].name, "pt");
    units.clear();
    // A list of the wrong type raises instead of being ignored, unlike a scale of the wrong type
    // in read_unit_description.
    EXPECT_THROW(ReadUnits(dict({{"units", num(1)}}), units), tolvu::bad_cast);
    // The list itself is well formed here, but its element is a number where a dictionary is
    // needed.
    EXPECT_THROW(ReadUnits(dict({{"units", arr({num(1)})}}), units), tolvu::bad_cast);
}

// The last argument is the fallback, returned when the key is missing or its value is no number. A
// number that cannot be represented does not use it: NaN gives 0, and so does -9.99e18, which lies
// below -2^63 (about -9.22e18).
TEST(ReadInteger32, TheLowBitsOfTheTruncation) {
    const dictionary_t p = dict({{"a", num(4294967298.0)},
                                 {"b", num(-1)},
                                 {"c", num(std::nan(""))},
                                 {"d", str("3")},
                                 {"e", num(-9.99e18)}});
    EXPECT_EQ(ReadInteger32(p, name_t("a"), 7), 2);
    EXPECT_EQ(ReadInteger32(p, name_t("b"), 7), -1);
    // The same -1 read as unsigned keeps its 32 bits, all set, which is 2^32 - 1.
    EXPECT_EQ(ReadUnsigned32(p, name_t("b"), 7), 4294967295u);
    EXPECT_EQ(ReadInteger32(p, name_t("c"), 7), 0);
    EXPECT_EQ(ReadInteger32(p, name_t("d"), 7), 7);
    EXPECT_EQ(ReadInteger32(p, name_t("missing"), 7), 7);
    EXPECT_EQ(ReadInteger32(p, name_t("e"), 7), 0) << "beyond the 64-bit range";
}

// The precision counts significant digits, and trailing zeroes are dropped, so 100 stays "100". At
// 17 digits 0.1 shows the double nearest to it. 1234.5678 at 3 digits has a decimal exponent of 3,
// which is not below the precision, so the exponent form is chosen.
TEST(NumberText, TheGFormAtAPrecision) {
    EXPECT_EQ(DoubleToString(100.0, 17), "100");
    EXPECT_EQ(DoubleToString(0.1, 17), "0.10000000000000001");
    EXPECT_EQ(DoubleToString(1234.5678, 3), "1.23e+03");
    // No precision is passed here, and the text still carries 17 significant digits.
    EXPECT_EQ(DoubleToUString(std::numeric_limits<double>::max()), u"1.7976931348623157e+308");
}

} // namespace
