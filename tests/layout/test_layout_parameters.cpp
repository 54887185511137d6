/*
 * Tests the reader that turns a dictionary of parameters into changes on a layout_attributes_t,
 * the tables that map layout names to numbers, and the variable lookup that tells those names from
 * cells of a sheet. The reader tests are tables: a case prepares a record, the reader applies the
 * parameters to it, and the result must match a copy edited by hand. One table holds input that is
 * accepted or ignored, the other input that throws bad_cast partway and leaves the record half
 * written. Small builders make the typed values, and text renderings of the records make a
 * mismatch readable.
 */
#include "layout/layout_parameters.hpp"

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "property_model/sheet.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/type_info.hpp"

namespace tolvu {
namespace {

// Numbers go in as double, so whole literals such as num(4) and fractions such as num(4.9) reach
// the reader as the same type.
any_regular_t num(double d) {
    return any_regular_t(d);
}
// A name and a string with the same characters are different held types: align_left is accepted
// under "horizontal" as a name and throws bad_cast as a string.
any_regular_t nm(const char* text) {
    return any_regular_t(name_t(text));
}
any_regular_t str(const char* text) {
    return any_regular_t(string_t(text));
}
any_regular_t arr(std::initializer_list<any_regular_t> elements) {
    return any_regular_t(array_t(elements));
}

// Entries are assigned one by one, so a key listed twice would keep its last value.
dictionary_t params(std::initializer_list<std::pair<const char*, any_regular_t>> entries) {
    dictionary_t result;
    for (const auto& entry : entries) result[name_t(entry.first)] = entry.second;
    return result;
}

// For margins, first is top or left and second is bottom or right, depending on the axis.
std::string pair_text(const edge_pair_t& p) {
    return "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
}

// Fields print in the order used by the brace initialisers of the "all keys" case: {2, true,
// false, {8, 8}, 1} gives {align 2 mask 1 balance 0 margin (8,8) child 1}.
std::string axis_text(const layout_attributes_t::axis_t& a) {
    return "{align " + std::to_string(a.alignment) + " mask " + std::to_string(a.guide_mask) + " balance " +
           std::to_string(a.guide_balance) + " margin " + pair_text(a.margin) + " child " +
           std::to_string(a.child_alignment) + "}";
}

// Every field a reader may write, so a mismatch shows which one differs.
std::string attributes_text(const layout_attributes_t& a) {
    // Each element brings its own leading space, so {0, 5} prints as { 0 5 } and an empty vector
    // as { }. The length is therefore visible too, which the cases that grow or shrink the vector
    // rely on.
    std::string spacing;
    for (std::int32_t s : a.spacing) spacing += " " + std::to_string(s);
    // Extents add nothing while they equal a default extents_t. Otherwise only the fact is
    // printed, not the value, so two records with different changed extents give the same text.
    return "indent " + std::to_string(a.indent) + " create " + std::to_string(a.create) + " spacing {" +
           spacing + " } h " + axis_text(a.horizontal) + " v " + axis_text(a.vertical) + " placement " +
           std::to_string(a.placement) + (a.extents == extents_t() ? "" : " extents changed");
}

using edit_t = void (*)(layout_attributes_t&);

// As prepare it keeps the default record; as expect it states that the parameters must change
// nothing.
void leave(layout_attributes_t&) {}

// A creator's typical preparation: both masks and balances set, odd margins and alignments.
void prepared(layout_attributes_t& a) {
    // With masks and balances on, a cleared flag shows up. The alignments 2 and 3 set below differ
    // from the values the alignment cases write to those fields, so a skipped write cannot pass by
    // coincidence.
    a.horizontal.guide_mask = a.vertical.guide_mask = true;
    a.horizontal.guide_balance = a.vertical.guide_balance = true;
    a.set_margin(5);
    a.horizontal.alignment = a.vertical.alignment = 2;
    a.horizontal.child_alignment = a.vertical.child_alignment = 3;
    a.indent = 9;
}

// One row of a reader table. Because expect edits a copy of the prepared record, it lists only the
// differences, and a field it leaves out is thereby required to stay as prepared. Both edits are
// plain function pointers, so the lambdas in the tables must not capture anything.
struct reader_case {
    const char* label;
    dictionary_t parameters;
    edit_t prepare; // the creator's defaults over a default record
    edit_t expect;  // the changes the parameters make to the prepared record
};

TEST(ReadLayoutParameters, WritesThePresentKeys) {
    using alignment = layout_attributes_alignment_t;
    using placement = layout_attributes_placement_t;
    // Numbers lose their fraction toward zero: 4.9 becomes 4 and -3.7 becomes -3, while 1e10 does
    // not fit and is expected as INT32_MIN. Under "indent" and "spacing", text is ignored instead
    // of raising an error, and unknown names under the alignment keys leave the field alone.
    const reader_case cases[] = {
        {"no keys", params({}), prepared, leave},
        {"other keys", params({{"name", str("x")}, {"bind", nm("cell")}}), prepared, leave},

        {"indent truncated", params({{"indent", num(4.9)}}), prepared, [](layout_attributes_t& a) { a.indent = 4; }},
        {"negative indent", params({{"indent", num(-3.7)}}), prepared,
         [](layout_attributes_t& a) { a.indent = -3; }},
        {"indent out of range", params({{"indent", num(1e10)}}), prepared,
         [](layout_attributes_t& a) { a.indent = INT32_MIN; }},
        {"indent as text", params({{"indent", str("4")}}), prepared, leave},
        {"indent as name", params({{"indent", nm("align_left")}}), prepared, leave},

        {"align_top horizontally", params({{"horizontal", nm("align_top")}}), prepared,
         [](layout_attributes_t& a) { a.horizontal.alignment = alignment::align_left; }},
        {"align_bottom vertically", params({{"vertical", nm("align_bottom")}}), prepared,
         [](layout_attributes_t& a) { a.vertical.alignment = 1; }},
        {"every alignment",
         params({{"horizontal", nm("align_fill")},
                 {"vertical", nm("align_proportional")},
                 {"child_horizontal", nm("align_right")},
                 {"child_vertical", nm("align_left")}}),
         prepared,
         [](layout_attributes_t& a) {
             // Both axes share one numbering, with left and top as 0 and right and bottom as 1.
             // That is why align_left is accepted for the vertical child and gives 0.
             a.horizontal.alignment = 4;
             a.vertical.alignment = 3;
             a.horizontal.child_alignment = 1;
             a.vertical.child_alignment = 0;
         }},
        {"child align_center", params({{"child_vertical", nm("align_center")}}), leave,
         [](layout_attributes_t& a) { a.vertical.child_alignment = 2; }},
        {"unknown alignment names", params({{"horizontal", nm("align_middle")}, {"child_vertical", nm("center")}}),
         prepared, leave},
        {"placement name as alignment", params({{"vertical", nm("place_row")}}), prepared, leave},

        {"empty guide_mask clears both", params({{"guide_mask", arr({})}}), prepared,
         [](layout_attributes_t& a) { a.horizontal.guide_mask = a.vertical.guide_mask = false; }},
        {"guide_mask baseline only", params({{"guide_mask", arr({nm("guide_baseline")})}}), prepared,
         [](layout_attributes_t& a) { a.horizontal.guide_mask = false; }},
        {"guide_mask label only, from clear", params({{"guide_mask", arr({nm("guide_label")})}}), leave,
         [](layout_attributes_t& a) { a.horizontal.guide_mask = true; }},
        {"guide_mask both and others", params({{"guide_mask", arr({nm("guide_label"), nm("x"), nm("guide_baseline")})}}),
         leave, [](layout_attributes_t& a) { a.horizontal.guide_mask = a.vertical.guide_mask = true; }},

        {"guide_balance label only", params({{"guide_balance", arr({nm("guide_label")})}}),
         [](layout_attributes_t& a) { a.vertical.guide_mask = a.vertical.guide_balance = true; },
         [](layout_attributes_t& a) {
             // guide_label stands for the horizontal axis and guide_baseline for the vertical one.
             // Naming a guide under guide_balance turns on its mask as well, but leaving one out
             // clears only the balance.
             a.horizontal.guide_balance = a.horizontal.guide_mask = true;
             a.vertical.guide_balance = false; // the vertical mask stays
         }},
        {"empty guide_balance keeps the masks", params({{"guide_balance", arr({})}}), prepared,
         [](layout_attributes_t& a) { a.horizontal.guide_balance = a.vertical.guide_balance = false; }},
        {"guide_balance sets a mask that guide_mask cleared",
         params({{"guide_mask", arr({})}, {"guide_balance", arr({nm("guide_baseline")})}}), prepared,
         [](layout_attributes_t& a) {
             // This fixes the order of the two keys: guide_mask clears both masks first, then
             // guide_balance turns the vertical one back on. Read the other way round, the
             // vertical mask would end up false.
             a.horizontal.guide_mask = a.horizontal.guide_balance = false;
             a.vertical.guide_mask = a.vertical.guide_balance = true;
         }},

        {"place_row clears the vertical mask", params({{"placement", nm("place_row")}}), prepared,
         [](layout_attributes_t& a) {
             // A row drops the vertical mask when the parameters have no guide_mask key; the
             // vertical balance stays on.
             a.placement = placement::place_row;
             a.vertical.guide_mask = false;
         }},
        {"place_row with guide_mask keeps it",
         params({{"placement", nm("place_row")}, {"guide_mask", arr({nm("guide_baseline")})}}), prepared,
         [](layout_attributes_t& a) {
             // Here the guide_mask key is present, so the row leaves the vertical mask that
             // guide_baseline asked for.
             a.placement = placement::place_row;
             a.horizontal.guide_mask = false;
         }},
        {"place_column", params({{"placement", nm("place_column")}}), prepared,
         [](layout_attributes_t& a) { a.placement = placement::place_column; }},
        {"place_overlay", params({{"placement", nm("place_overlay")}}), prepared,
         [](layout_attributes_t& a) { a.placement = placement::place_overlay; }},
        {"unknown placement on a prepared row",
         params({{"placement", nm("place_grid")}}),
         [](layout_attributes_t& a) {
             // The name place_grid is not found, so the placement stays a row, yet the vertical
             // mask is still cleared. What counts is that the placement key is present and the
             // record ends up as a row, not that the name was recognised.
             prepared(a);
             a.placement = placement::place_row;
         },
         [](layout_attributes_t& a) { a.vertical.guide_mask = false; }},
        {"row prepared, no placement key", params({{"indent", num(1)}}),
         [](layout_attributes_t& a) {
             // The counterpart of the case above: without a placement key, a record that is
             // already a row keeps its vertical mask.
             prepared(a);
             a.placement = placement::place_row;
         },
         [](layout_attributes_t& a) { a.indent = 1; }},

        {"spacing number", params({{"spacing", num(5)}}), leave, [](layout_attributes_t& a) { a.spacing = {0, 5}; }},
        {"spacing array", params({{"spacing", arr({num(4), num(6), num(8)})}}), leave,
         [](layout_attributes_t& a) { a.spacing = {0, 4, 6, 8}; }},
        {"spacing empty array", params({{"spacing", arr({})}}), leave, [](layout_attributes_t& a) { a.spacing = {0}; }},
        {"spacing array keeps element 0 and shrinks", params({{"spacing", arr({num(1.9)})}}),
         [](layout_attributes_t& a) { a.spacing = {2, 9, 9, 9}; }, [](layout_attributes_t& a) { a.spacing = {2, 1}; }},
        {"spacing number keeps the rest", params({{"spacing", num(7.5)}}),
         [](layout_attributes_t& a) { a.spacing = {3, 1, 2}; }, [](layout_attributes_t& a) { a.spacing = {3, 7, 2}; }},
        {"spacing number on a shortened vector", params({{"spacing", num(-4)}}),
         [](layout_attributes_t& a) { a.spacing = {3}; }, [](layout_attributes_t& a) { a.spacing = {3, -4}; }},
        {"spacing number on an empty vector", params({{"spacing", num(6)}}),
         [](layout_attributes_t& a) { a.spacing = {}; }, [](layout_attributes_t& a) { a.spacing = {0, 6}; }},
        {"spacing as text", params({{"spacing", str("5")}}), leave, leave},

        {"margin number", params({{"margin", num(7.9)}}), prepared, [](layout_attributes_t& a) { a.set_margin(7); }},
        {"margin top left bottom right", params({{"margin", arr({num(1), num(2), num(3), num(4)})}}), prepared,
         [](layout_attributes_t& a) {
             // The array runs top, left, bottom, right, while the record groups by axis, so
             // elements 0 and 2 go to the vertical pair and 1 and 3 to the horizontal one.
             a.vertical.margin = {1, 3};
             a.horizontal.margin = {2, 4};
         }},
        {"margin extra elements", params({{"margin", arr({num(1), num(2), num(3), num(4), str("x")})}}), leave,
         [](layout_attributes_t& a) {
             // A fifth element is never converted; being text, it would otherwise throw.
             a.vertical.margin = {1, 3};
             a.horizontal.margin = {2, 4};
         }},

        {"all keys",
         params({{"indent", num(2)},
                 {"horizontal", nm("align_center")},
                 {"vertical", nm("align_fill")},
                 {"guide_mask", arr({nm("guide_label")})},
                 {"guide_balance", arr({nm("guide_baseline")})},
                 {"placement", nm("place_row")},
                 {"child_horizontal", nm("align_right")},
                 {"child_vertical", nm("align_bottom")},
                 {"spacing", arr({num(3)})},
                 {"margin", num(8)}}),
         leave,
         [](layout_attributes_t& a) {
             a.indent = 2;
             // The horizontal mask comes from guide_label, and the balance is off because
             // guide_balance names only the baseline. The single margin number 8 goes to all four
             // sides.
             a.horizontal = {2, true, false, {8, 8}, 1};
             a.vertical = {4, true, true, {8, 8}, 1}; // the balance's mask, kept by guide_mask's presence
             a.placement = placement::place_row;
             // Array elements are stored from index 1 and element 0 keeps its prepared value, so
             // an array of one gives a vector of two.
             a.spacing = {0, 3};
         }},
    };
    for (const reader_case& c : cases) {
        SCOPED_TRACE(c.label);
        layout_attributes_t actual;
        c.prepare(actual);
        // The copy has to be taken before the reader runs, so that both records start from the
        // same preparation.
        layout_attributes_t expected = actual;
        c.expect(expected);
        read_layout_parameters(actual, c.parameters);
        // The text comparison shows which field differs; the comparison of whole records after it
        // would only report false.
        EXPECT_EQ(attributes_text(actual), attributes_text(expected));
        EXPECT_TRUE(actual == expected);
    }
}

// An error does not roll anything back, so these cases also pin the reading order: indent,
// horizontal, vertical, placement, spacing, margin. Moving a key in the reader changes what is
// left behind after a throw. The same holds inside a margin array, where the top is already stored
// when the left element fails.
TEST(ReadLayoutParameters, WrongTypesRaiseBadCastAndKeepEarlierKeys) {
    const reader_case cases[] = {
        {"horizontal as text", params({{"indent", num(3)}, {"horizontal", str("align_left")}}), prepared,
         [](layout_attributes_t& a) { a.indent = 3; }},
        {"vertical as number", params({{"horizontal", nm("align_fill")}, {"vertical", num(1)}}), prepared,
         [](layout_attributes_t& a) { a.horizontal.alignment = 4; }},
        {"child_horizontal as array", params({{"child_horizontal", arr({nm("align_left")})}}), prepared,
         leave},
        {"child_vertical as bool", params({{"child_vertical", any_regular_t(true)}}), prepared, leave},
        {"placement as text", params({{"vertical", nm("align_top")}, {"placement", str("place_row")}}),
         prepared, [](layout_attributes_t& a) { a.vertical.alignment = 0; }},
        // The masks are cleared before the value is looked at.
        {"guide_mask as a name", params({{"guide_mask", nm("guide_label")}}), prepared,
         [](layout_attributes_t& a) { a.horizontal.guide_mask = a.vertical.guide_mask = false; }},
        {"guide_mask element as text", params({{"guide_mask", arr({str("guide_label")})}}), prepared,
         [](layout_attributes_t& a) { a.horizontal.guide_mask = a.vertical.guide_mask = false; }},
        {"guide_balance as number", params({{"guide_balance", num(1)}}), prepared,
         [](layout_attributes_t& a) { a.horizontal.guide_balance = a.vertical.guide_balance = false; }},
        {"spacing element as text",
         params({{"placement", nm("place_column")}, {"spacing", arr({num(1), str("2")})}}), leave,
         [](layout_attributes_t& a) {
             // Placement is read before spacing, so it survives the error. The two array elements
             // make the vector three long, 1 lands at index 1, and the text then throws while
             // index 2 still holds 0.
             a.placement = layout_attributes_placement_t::place_column;
             a.spacing = {0, 1, 0}; // grown, filled up to the bad element
         }},
        {"margin as text", params({{"spacing", num(4)}, {"margin", str("7")}}), prepared,
         [](layout_attributes_t& a) {
             // Spacing is complete before margin is looked at, and the rejected margin leaves all
             // four sides at the prepared 5.
             a.spacing = {0, 4};
         }},
        {"margin as name", params({{"margin", nm("align_fill")}}), prepared, leave},
        {"margin element as name", params({{"margin", arr({num(1), nm("x"), num(3), num(4)})}}), prepared,
         [](layout_attributes_t& a) { a.vertical.margin.first = 1; }},
        // Fewer than four margins are refused whole, not read past the array's end.
        {"margin of three", params({{"margin", arr({num(1), num(2), num(3)})}}), prepared, leave},
        {"margin of one", params({{"margin", arr({num(1)})}}), prepared, leave},
        {"margin empty array", params({{"margin", arr({})}}), prepared, leave},
    };
    for (const reader_case& c : cases) {
        SCOPED_TRACE(c.label);
        layout_attributes_t actual;
        c.prepare(actual);
        layout_attributes_t expected = actual;
        c.expect(expected);
        // The exception must be a bad_cast; any other type fails the case. The record outlives the
        // throw, so its partly written state can be compared next.
        EXPECT_THROW(read_layout_parameters(actual, c.parameters), bad_cast);
        EXPECT_EQ(attributes_text(actual), attributes_text(expected));
    }
}

TEST(ReadLayoutParameters, ShortMarginArrayNamesTheTypes) {
    layout_attributes_t attributes;
    try {
        read_layout_parameters(attributes, params({{"margin", arr({num(1), num(2)})}}));
        // Without this, a reader that accepted the short array would let the test pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const bad_cast& e) {
        // Comparing with a bad_cast built from the same two types checks which types are reported
        // without fixing the wording of the message.
        EXPECT_EQ(std::string(e.what()), bad_cast(type_info<array_t>(), type_info<double>()).what());
    }
}

TEST(LayoutNames, TablesMapNamesByText) {
    struct alignment_case {
        const char* name;
        bool found;
        // For names that are not found this is 99, the value the variable starts with.
        std::int32_t value;
    };
    const alignment_case alignments[] = {
        {"align_left", true, 0},   {"align_right", true, 1},    {"align_top", true, 0},
        {"align_bottom", true, 1}, {"align_center", true, 2},   {"align_proportional", true, 3},
        {"align_fill", true, 4},   {"align_centre", false, 99}, {"place_row", false, 99},
        {"", false, 99},           {"Align_left", false, 99},   {"align_", false, 99},
    };
    for (const alignment_case& c : alignments) {
        SCOPED_TRACE(c.name);
        // No alignment is numbered 99, so finding it afterwards proves that a failed lookup leaves
        // the output untouched.
        std::int32_t value = 99;
        // Interned copies find the literal entries.
        EXPECT_EQ(find_layout_alignment(name_t(std::string(c.name)), value), c.found);
        EXPECT_EQ(value, c.value);
    }

    struct placement_case {
        const char* name;
        bool found;
        layout_attributes_placement_t::placement_t value;
    };
    const placement_case placements[] = {
        {"place_column", true, layout_attributes_placement_t::place_column},
        {"place_row", true, layout_attributes_placement_t::place_row},
        {"place_overlay", true, layout_attributes_placement_t::place_overlay},
        {"place_leaf", false, layout_attributes_placement_t::place_leaf},
        {"align_left", false, layout_attributes_placement_t::place_leaf},
    };
    for (const placement_case& c : placements) {
        SCOPED_TRACE(c.name);
        // place_leaf plays the part that 99 plays above. It is an enumerator without a table
        // entry, so looking up its own name must fail as well.
        layout_attributes_placement_t::placement_t value = layout_attributes_placement_t::place_leaf;
        EXPECT_EQ(find_layout_placement(name_t(c.name), value), c.found);
        EXPECT_EQ(value, c.value);
    }
    // The accepted names are those of both tables together, seven alignments and three placements.
    for (const char* text :
         {"align_left", "align_right", "align_top", "align_bottom", "align_center", "align_proportional",
          "align_fill", "place_row", "place_column", "place_overlay"})
        EXPECT_TRUE(is_layout_name(name_t(std::string(text)))) << text;
    // Guide names are refused although the reader knows them, and so is the bare prefix "align":
    // only whole names count.
    for (const char* text : {"guide_label", "guide_baseline", "place_leaf", "align_default", "", "align"})
        EXPECT_FALSE(is_layout_name(name_t(text))) << text;
}

// GoogleTest builds a new fixture for each TEST_F, so every test gets its own sheet with these two
// constants.
struct variable_lookup : ::testing::Test {
    sheet_t sheet;
    variable_lookup() {
        install_sheet_lookup(sheet);
        sheet.add_constant(name_t("width"), any_regular_t(120.0));
        // This cell differs from the layout name place_row by one letter, so a lookup that matched
        // prefixes would return a name instead of 3.
        sheet.add_constant(name_t("place_rows"), any_regular_t(3.0));
    }
};

TEST_F(variable_lookup, LayoutNamesEvaluateToThemselves) {
    for (const char* text :
         {"align_left", "align_right", "align_top", "align_bottom", "align_center", "align_proportional",
          "align_fill", "place_row", "place_column", "place_overlay"}) {
        SCOPED_TRACE(text);
        const any_regular_t value = kiv_variable_lookup(sheet, name_t(text));
        // ASSERT ends the test here on failure, so the cast below runs only on a value that holds
        // a name.
        ASSERT_TRUE(value.holds<name_t>());
        EXPECT_STREQ(value.cast<name_t>().c_str(), text);
    }
}

TEST_F(variable_lookup, OtherNamesAreCellsOfTheSheet) {
    EXPECT_EQ(kiv_variable_lookup(sheet, name_t("width")), any_regular_t(120.0));
    EXPECT_EQ(kiv_variable_lookup(sheet, name_t("place_rows")), any_regular_t(3.0));
    // Guide names are no layout names: written as @guide_label in scripts.
    try {
        // Neither a layout name nor a cell in this sheet, so the lookup ends in a logic_error
        // whose message carries the name.
        kiv_variable_lookup(sheet, name_t("guide_label"));
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "variable guide_label not found.");
    }
}

} // namespace
} // namespace tolvu
