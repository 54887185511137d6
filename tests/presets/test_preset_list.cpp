// The preset popup's list: categories in display order, the entries made of them and where the
// user's own begin, the match of the dialog's values, when deleting is refused, and the numbering
// of the commands.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "preset_test_support.hpp"
#include "presets/PresetList.hpp"

namespace presets_test {
namespace {

using namespace qirmirtkiv;

// The name starts as "?" so that an entry for which get_value writes nothing stands out in a
// failed comparison and is not mistaken for a separator, whose expected name is the empty string.
std::vector<std::string> names_of(const array_t& entries) {
    std::vector<std::string> names;
    for (const any_regular_t& entry : entries) {
        std::string name = "?";
        tolvu::get_value(entry.cast<dictionary_t>(), name_t("name"), name);
        names.push_back(name);
    }
    return names;
}

// Runs the two building steps in the order they depend on: the three lists are first joined into
// ordered categories, then flattened into entries. "Custom" names the entry put at index 0, so
// expected indexes in the tests below count it.
preset_entries_t entries_of(const char* additional, const char* defaults, const char* user) {
    return BuildPresetEntries(OrderPresetCategories(array_of(additional), array_of(defaults), array_of(user)),
                              "Custom");
}

TEST(PresetList, CategoriesComeInDisplayOrderWithSeparators) {
    // Separators are categories themselves, with an empty name and no items, and take up an index.
    // That is why U is found at 4: A 0, separator 1, D 2, separator 3, U 4.
    const preset_categories_t order = OrderPresetCategories(
        array_of("[{name: 'A'}]"), array_of("[{name: 'D'}]"), array_of("[{name: 'U'}]"));
    EXPECT_EQ(text_of(any_regular_t(order.categories)),
              text_of(value_of("[{name: 'A'}, {name: '', items: []}, {name: 'D'}, {name: '', items: []}, "
                               "{name: 'U'}]")));
    EXPECT_EQ(order.first_user_category, 4);

    // Without user categories the first user index is -1, not the size of the list, so callers
    // have to test for it before using it as an index.
    const preset_categories_t no_user =
        OrderPresetCategories(array_of("[]"), array_of("[{name: 'D'}]"), array_of("[]"));
    EXPECT_EQ(no_user.categories.size(), 1u); // no separator before an empty user list
    EXPECT_EQ(no_user.first_user_category, -1);
}

TEST(PresetList, EntriesAndTheUserSection) {
    // Both numbers refer to the flattened list with Custom and the separators counted. For
    // "default and user" that is Custom 0, separator 1, d1 2, separator 3, a 4. The count covers
    // the first user category alone, so "c" of a second one is left out. An empty category in the
    // middle leaves no second separator behind, but an empty user category still leaves one at the
    // end, with -1 and 0 as its section.
    struct Case {
        const char* what;
        const char* additional;
        const char* defaults;
        const char* user;
        std::vector<std::string> names;
        std::int32_t first_user_entry;
        std::int32_t user_entry_count;
    } cases[] = {
        {"no presets at all", "[]", "[]", "[{name: 'User Presets', items: []}]", {"Custom", ""}, -1, 0},
        {"user presets only",
         "[]",
         "[]",
         "[{name: 'User Presets', items: [{name: 'a'}, {name: 'b'}]}]",
         {"Custom", "", "a", "b"},
         2,
         2},
        {"default and user",
         "[]",
         "[{name: 'D', items: [{name: 'd1'}]}]",
         "[{name: 'User Presets', items: [{name: 'a'}]}]",
         {"Custom", "", "d1", "", "a"},
         4,
         1},
        {"all three, the user category empty",
         "[{name: 'A', items: [{name: 'x'}, {name: 'y'}]}]",
         "[{name: 'D', items: [{name: 'd1'}]}]",
         "[{name: 'User Presets', items: []}]",
         {"Custom", "", "x", "y", "", "d1", ""},
         -1,
         0},
        {"an additional category named like the user's",
         "[{name: 'User Presets', items: [{name: 'x'}]}]",
         "[]",
         "[{name: 'User Presets', items: [{name: 'a'}]}]",
         {"Custom", "", "x", "", "a"},
         4,
         1},
        {"an empty default category between others",
         "[]",
         "[{name: 'D1', items: [{name: 'd1'}]}, {name: 'D2', items: []}, {name: 'D3', items: [{name: "
         "'d3'}]}]",
         "[{name: 'User Presets', items: [{name: 'a'}, {name: 'b'}]}]",
         {"Custom", "", "d1", "", "d3", "", "a", "b"},
         6,
         2},
        {"a second user category",
         "[]",
         "[]",
         "[{name: 'User Presets', items: [{name: 'a'}]}, {name: 'More', items: [{name: 'c'}]}]",
         {"Custom", "", "a", "", "c"},
         2,
         1},
        {"items that are no array count as empty",
         "[]",
         "[{name: 'D', items: 5}]",
         "[{name: 'User Presets', items: [{name: 'a'}]}]",
         {"Custom", "", "a"},
         2,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const preset_entries_t entries = entries_of(c.additional, c.defaults, c.user);
        EXPECT_EQ(names_of(entries.entries), c.names);
        EXPECT_EQ(entries.first_user_entry, c.first_user_entry);
        EXPECT_EQ(entries.user_entry_count, c.user_entry_count);
    }
}

TEST(PresetList, TheMatchWithTheMostCellsWinsAndTiesGoToTheLaterEntry) {
    // Each key in a value is one cell. The presets overlap on purpose: a is shared by three of
    // them and b by two, so both the cell count and the position have a say in which one wins.
    const array_t entries = entries_of("[]",
                                       "[{name: 'D', items: ["
                                       "{name: 'one', value: {a: 1}}, "
                                       "{name: 'two', value: {a: 1, b: 2}}, "
                                       "{name: 'other two', value: {a: 1, c: 3}}, "
                                       "{name: 'nothing', value: {}}, "
                                       "{name: 'bool', value: {d: true}}]}]",
                                       "[{name: 'User Presets', items: [{name: 'mine', value: {b: 2}}]}]")
                                .entries;
    // Entries: Custom 0, separator 1, one 2, two 3, other two 4, nothing 5, bool 6, separator 7,
    // mine 8.
    struct Case {
        // The dialog may hold more keys than a preset, but every cell of the preset has to be
        // there with an equal value. With {a: 1, b: 2}, "two" at 3 has two cells and beats "mine"
        // at 8 with one, so position decides between equal counts only. The result is an index
        // into the entries, or -1 for no match.
        const char* current;
        std::int32_t expected;
    } cases[] = {
        {"{a: 1, b: 2, c: 3}", 4}, // two and other two both have two cells: the later one
        {"{a: 1, b: 2}", 3},       // more cells than one and mine
        {"{a: 1}", 2},
        {"{b: 2}", 8},
        {"{a: 2, e: 1}", -1},
        {"{}", -1},     // an empty value never matches, even empty values
        {"{d: 1}", -1}, // a number is no bool
        {"{d: true}", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(MatchPreset(entries, dictionary_of(c.current)), c.expected);
    }
}

TEST(PresetList, DeletingIsRefusedOutsideTheUserSection) {
    const char* user = "[{name: 'User Presets', items: [{name: 'a'}, {name: 'b'}]}]";
    // Entries: Custom 0, separator 1, d1 2, separator 3, a 4, b 5.
    const preset_entries_t entries = entries_of("[]", "[{name: 'D', items: [{name: 'd1'}]}]", user);
    // The user list and the entries are separate arguments. The first two cases pass a list
    // without presets while the entries still show one at index 4, so the refusal there comes from
    // the list. With current_only the selection must also lie in the user section, here 4 to 5;
    // without it the selection is not looked at.
    struct Case {
        const char* what;
        const char* user;
        std::int32_t selected;
        bool current_only;
        bool disabled;
    } cases[] = {
        {"no user list", "[]", 4, true, true},
        {"an empty user category", "[{name: 'User Presets', items: []}]", 4, false, true},
        {"the Custom entry", user, 0, true, true},
        {"a default preset", user, 2, true, true},
        {"the first user preset", user, 4, true, false},
        {"the last user preset", user, 5, true, false},
        {"past the user section", user, 6, true, true},
        {"asking which one, anything selected", user, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsDeleteDisabled(array_of(c.user), entries, c.selected, c.current_only), c.disabled);
    }
}

TEST(PresetList, CommandItemsAreNumberedWithAndWithoutLoadOld) {
    // The index is the position in the menu, the value the command's number. Without the load-old
    // command number 4 is skipped, not reused: position 3 gives 5, and position 4 has nothing left
    // and gives 0.
    const std::int32_t with[] = {1, 2, 3, 4, 5};
    const std::int32_t without[] = {1, 2, 3, 5, 0};
    for (std::int32_t position = 0; position < 5; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(PresetCommandAt(position, true), with[position]);
        EXPECT_EQ(PresetCommandAt(position, false), without[position]);
    }
    // Positions on either side of the menu give 0, which is no command's number.
    EXPECT_EQ(PresetCommandAt(-1, true), 0);
    EXPECT_EQ(PresetCommandAt(5, true), 0);
}

} // namespace
} // namespace presets_test
