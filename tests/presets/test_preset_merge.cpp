// Merging another file's presets into the user's: categories by name or by the user category's
// id, items by name, a taken name with other values under the next free numbered name.

#include <gtest/gtest.h>

#include "preset_test_support.hpp"
#include "presets/PresetMerge.hpp"
#include "values/any_regular.hpp"

namespace presets_test {
namespace {

using namespace qirmirtkiv;

TEST(PresetMerge, ItemsByName) {
    // A clash is settled by trying the name, then "a 1", "a 2" and so on, until a name is free or
    // an entry already holds the same value. For {x: 3} against a = {x: 1} and "a 1" = {x: 2},
    // both are taken by other values, so it becomes "a 2". The order of keys inside a value makes
    // no difference.
    struct Case {
        const char* what;
        const char* existing;
        const char* appended;
        const char* merged;
    } cases[] = {
        {"a new name is appended", "[{name: 'a', value: {x: 1}}]", "[{name: 'b', value: {x: 2}}]",
         "[{name: 'a', value: {x: 1}}, {name: 'b', value: {x: 2}}]"},
        {"the same name and value is skipped", "[{name: 'a', value: {x: 1, y: 2}}]",
         "[{name: 'a', value: {y: 2, x: 1}}]", "[{name: 'a', value: {x: 1, y: 2}}]"},
        {"the same name with other values gets the next number", "[{name: 'a', value: {x: 1}}]",
         "[{name: 'a', value: {x: 2}}]", "[{name: 'a', value: {x: 1}}, {name: 'a 1', value: {x: 2}}]"},
        {"then the number after", "[{name: 'a', value: {x: 1}}, {name: 'a 1', value: {x: 2}}]",
         "[{name: 'a', value: {x: 3}}]",
         "[{name: 'a', value: {x: 1}}, {name: 'a 1', value: {x: 2}}, {name: 'a 2', value: {x: 3}}]"},
        {"a numbered copy that holds the value ends the search",
         "[{name: 'a', value: {x: 1}}, {name: 'a 1', value: {x: 2}}]", "[{name: 'a', value: {x: 2}}]",
         "[{name: 'a', value: {x: 1}}, {name: 'a 1', value: {x: 2}}]"},
        {"a value with a key less is another value", "[{name: 'a', value: {x: 1, y: 2}}]",
         "[{name: 'a', value: {x: 1}}]", "[{name: 'a', value: {x: 1, y: 2}}, {name: 'a 1', value: {x: 1}}]"},
        {"items appended earlier count for later ones", "[]",
         "[{name: 'a', value: {x: 1}}, {name: 'a', value: {x: 2}}]",
         "[{name: 'a', value: {x: 1}}, {name: 'a 1', value: {x: 2}}]"},
        {"existing entries that are no dictionary are passed over", "[5, {name: 'a', value: {x: 1}}]",
         "[{name: 'a', value: {x: 1}}]", "[5, {name: 'a', value: {x: 1}}]"},
        {"a renamed copy keeps the item's other keys", "[{name: 'a', value: {x: 1}}]",
         "[{name: 'a', value: {x: 2}, note: 'n'}]",
         "[{name: 'a', value: {x: 1}}, {name: 'a 1', value: {x: 2}, note: 'n'}]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The merge changes its first argument in place, so each case parses a fresh list.
        array_t items = array_of(c.existing);
        MergeAppendedItems(items, array_of(c.appended));
        // The expected list is parsed and written out again, so both sides get the same formatting
        // and only the content is compared.
        EXPECT_EQ(text_of(any_regular_t(items)), text_of(value_of(c.merged)));
    }
    // An appended entry that is no dictionary throws, whereas the same 5 among the existing items
    // is passed over in the table above.
    array_t items;
    EXPECT_THROW(MergeAppendedItems(items, array_of("[5]")), tolvu::bad_cast);
}

TEST(PresetMerge, CategoriesByNameOrByTheUserCategorysId) {
    // The first category carries the user category's id and the second only a name, so both ways
    // of finding a category are covered by one list.
    const char* user =
        "[{name: 'User Presets', category_id: @__user__presets__category__, items: [{name: 'a', "
        "value: {x: 1}}]}, {name: 'Portraits', items: []}]";
    // "Benutzer" is matched by its id, so its items go into "User Presets", whose name stays. Its
    // a = {x: 2} meets a = {x: 1} there and is stored as "a 1".
    struct Case {
        const char* what;
        const char* appended;
        const char* merged;
    } cases[] = {
        {"a category of the same name", "[{name: 'Portraits', items: [{name: 'p', value: {x: 5}}]}]",
         "[{name: 'User Presets', category_id: @__user__presets__category__, items: [{name: 'a', value: {x: "
         "1}}]}, {name: 'Portraits', items: [{name: 'p', value: {x: 5}}]}]"},
        {"the user category under another name keeps its own name",
         "[{name: 'Benutzer', category_id: @__user__presets__category__, items: [{name: 'a', value: {x: "
         "2}}]}]",
         "[{name: 'User Presets', category_id: @__user__presets__category__, items: [{name: 'a', value: {x: "
         "1}}, {name: 'a 1', value: {x: 2}}]}, {name: 'Portraits', items: []}]"},
        {"a new category is appended", "[{name: 'Landscapes', items: [{name: 'l', value: {}}]}]",
         "[{name: 'User Presets', category_id: @__user__presets__category__, items: [{name: 'a', value: {x: "
         "1}}]}, {name: 'Portraits', items: []}, {name: 'Landscapes', items: [{name: 'l', value: {}}]}]"},
        {"appending twice adds nothing the second time", "[]",
         "[{name: 'User Presets', category_id: @__user__presets__category__, items: [{name: 'a', value: {x: "
         "1}}]}, {name: 'Portraits', items: []}]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        array_t list = array_of(user);
        // Every case is merged twice, and the result has to be that of one merge. On the second
        // pass a = {x: 2} differs from a again, but "a 1" now holds that value, so the search ends
        // there and no "a 2" appears.
        MergeAppendedCategories(list, array_of(c.appended));
        MergeAppendedCategories(list, array_of(c.appended));
        EXPECT_EQ(text_of(any_regular_t(list)), text_of(value_of(c.merged)));
    }
}

} // namespace
} // namespace presets_test
