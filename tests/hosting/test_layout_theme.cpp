/*
 * Checks a table of layout themes with two lookups: an entry by theme and container name, and a
 * spacing by its name and theme. Each prefers a record that matches both names, then takes one
 * whose second name is empty, and raises when there is neither. A table built with true starts
 * with the default records and one built with false starts empty, so the tests either read known
 * numbers or add their own. The order of adding matters, because the first exact match wins but
 * the last fallback does.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "hosting/UI_LayoutTheme.hpp"

namespace {

using qirmirtkiv::SpacingOverride;
using qirmirtkiv::ThemeEntry;
using qirmirtkiv::UI_LayoutTheme;
using tolvu::name_t;

// The margins run top, left, bottom, right. Each is compared with the field of its name, so
// swapped sides are noticed in rows such as dialog/dialog with 15, 10, 20, 10.
struct entry_case {
    const char* theme;
    const char* container;
    int top, left, bottom, right, spacing;
};

TEST(LayoutTheme, EntriesOfTheDefaultThemeWithTheirFallbacks) {
    const UI_LayoutTheme theme(true);
    const entry_case cases[] = {
        {"dialog", "group", 10, 10, 10, 10, 10},
        {"dialog", "dialog", 15, 10, 20, 10, 10},
        {"dialog", "subview", 10, 10, 10, 10, 10}, // no entry: the theme's default
        {"dialog_large", "subview", 22, 15, 30, 15, 15},
        {"dialog_large", "group", 10, 10, 15, 10, 10},
        {"panel", "group", 5, 5, 5, 5, 5},
        {"touch_appbar", "", 5, 5, 5, 5, 5}, // the empty container only falls back
        {"appbar", "row", 5, 5, 5, 3, 0},
        {"toolbar", "", 5, 5, 5, 3, 0},
    };
    for (const entry_case& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + "/" + c.container);
        // The lookup gives a reference into the table, which is const here and so cannot change
        // while the reference is used.
        const ThemeEntry& e = theme.GetThemeEntry(name_t(c.theme), name_t(c.container));
        EXPECT_EQ(e.margin_top, c.top);
        EXPECT_EQ(e.margin_left, c.left);
        EXPECT_EQ(e.margin_bottom, c.bottom);
        EXPECT_EQ(e.margin_right, c.right);
        EXPECT_EQ(e.spacing, c.spacing);
        // The label spacing is the same in all the rows, which is why it has no column.
        EXPECT_EQ(e.label_spacing, 3);
    }
}

TEST(LayoutTheme, SpacingOverridesPreferTheExactTheme) {
    const UI_LayoutTheme theme(true);
    // For related_spacing, dialog has a record of its own with 5, while panel has none and gets
    // the fallback of 3.
    const struct {
        const char* name;
        const char* theme;
        int spacing;
    } cases[] = {
        {"related_spacing", "panel", 3},           {"related_spacing", "dialog", 5},
        {"unrelated_spacing", "dialog_large", 22}, {"connected_spacing", "", 1},
        {"separated_spacing", "dialog", 15},       {"button_group_spacing", "toolbar", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.theme);
        EXPECT_EQ(theme.GetSpacingOverride(name_t(c.name), name_t(c.theme)).spacing, c.spacing);
    }
    // The totals catch a default record that is added or lost without a row above noticing.
    EXPECT_EQ(theme.GetThemeEntries().size(), 16u);
    EXPECT_EQ(theme.GetSpacingOverrides().size(), 21u);
}

TEST(LayoutTheme, LookupsWithoutARecordRaise) {
    UI_LayoutTheme theme(true);
    // Turns a lookup into the text of its error. A lookup that does not raise gives "no error", so
    // it fails the comparison with a readable message; errors of other types pass through.
    auto message = [](auto f) {
        try {
            f();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { theme.GetThemeEntry(name_t("unknown"), name_t("group")); }),
              "Undefined Theme Entry");
    EXPECT_EQ(message([&] { theme.GetSpacingOverride(name_t("wide_spacing"), name_t("dialog")); }),
              "Undefined Theme Override");
    // A reset empties the table, default records included, so names that were found before now
    // raise as well.
    theme.ResetTheme();
    EXPECT_EQ(message([&] { theme.GetThemeEntry(name_t("dialog"), name_t("group")); }),
              "Undefined Theme Entry");
    EXPECT_EQ(message([&] { theme.GetSpacingOverride(name_t("related_spacing"), name_t("")); }),
              "Undefined Theme Override");
    EXPECT_EQ(message([] { UI_LayoutTheme(false).GetThemeEntry(name_t("dialog"), name_t()); }),
              "Undefined Theme Entry");
}

TEST(LayoutTheme, AddingReplacesUnlessItKeepsTheExistingEntries) {
    UI_LayoutTheme theme(false);
    // The last argument says whether existing records with the same names are kept: false replaces
    // them, true adds beside them.
    theme.AddThemeEntry({name_t("t"), name_t("group"), 1, 1, 1, 1, 1, 1}, false);
    theme.AddThemeEntry({name_t("t"), name_t("group"), 2, 2, 2, 2, 2, 2}, true);
    // Both kept: the first exact match answers.
    EXPECT_EQ(theme.GetThemeEntry(name_t("t"), name_t("group")).spacing, 1);
    // Replacing removes every record with these names, not just the first: the two from above give
    // way to this single one.
    theme.AddThemeEntry({name_t("t"), name_t("group"), 3, 3, 3, 3, 3, 3}, false);
    ASSERT_EQ(theme.GetThemeEntries().size(), 1u);
    EXPECT_EQ(theme.GetThemeEntry(name_t("t"), name_t("group")).spacing, 3);

    // Two defaults kept: the later is the fallback.
    theme.AddThemeEntry({name_t("t"), name_t(), 4, 4, 4, 4, 4, 4}, true);
    theme.AddThemeEntry({name_t("t"), name_t(), 5, 5, 5, 5, 5, 5}, true);
    EXPECT_EQ(theme.GetThemeEntry(name_t("t"), name_t("row")).spacing, 5);

    // Overrides follow the same rule. The second call replaces 7 with 8, and asking for dialog
    // finds no exact record and falls back to that 8.
    theme.AddSpacingOverride({name_t("s"), name_t(), 7}, false);
    theme.AddSpacingOverride({name_t("s"), name_t(), 8}, false);
    ASSERT_EQ(theme.GetSpacingOverrides().size(), 1u);
    EXPECT_EQ(theme.GetSpacingOverride(name_t("s"), name_t("dialog")).spacing, 8);

    // The copy holds records of its own, so emptying the original leaves its answer at 3.
    UI_LayoutTheme copy(theme);
    theme.ResetTheme();
    EXPECT_EQ(copy.GetThemeEntry(name_t("t"), name_t("group")).spacing, 3);
}

// A record with the empty name is only a fallback: asking for the empty name itself matches no record
// exactly, so the last such record answers, not the first.
TEST(LayoutTheme, TheEmptyNameIsAnsweredByTheLaterFallback) {
    UI_LayoutTheme theme(true);
    theme.AddThemeEntry({name_t("panel"), name_t(), 4, 4, 4, 4, 4, 4}, true);
    theme.AddSpacingOverride({name_t("related_spacing"), name_t(), 7}, true);
    // A default-built name and one built from an empty string have to give the same answers.
    for (const name_t& empty : {name_t(), name_t("")}) {
        EXPECT_EQ(theme.GetThemeEntry(name_t("panel"), empty).spacing, 4);
        EXPECT_EQ(theme.GetThemeEntry(name_t("panel"), name_t("group")).spacing, 4);
        EXPECT_EQ(theme.GetSpacingOverride(name_t("related_spacing"), empty).spacing, 7);
        EXPECT_EQ(theme.GetSpacingOverride(name_t("related_spacing"), name_t("panel")).spacing, 7);
        // Dialog has an exact record, so the fallback added later does not change its 5.
        EXPECT_EQ(theme.GetSpacingOverride(name_t("related_spacing"), name_t("dialog")).spacing, 5);
    }
}

} // namespace
