/*
 * Keeps the layout theme's default margin and spacing tables and hands them out by const
 * reference, together with two resource type strings and one setting key. The name constants feed
 * the table rows, so a theme or container kind is spelled in a single place. Tables are built at
 * namespace scope, while the strings and the key are function-local statics made on the first
 * call.
 */
#include "hosting/HostingConstants.hpp"

#include "hosting/UI_LayoutTheme.hpp"

namespace qirmirtkiv {

namespace {

using tolvu::name_t;
using tolvu::static_name;

// Layout themes and the container kinds of their entries.
constexpr name_t none;
// Serves in both name columns of the theme table: {dialog, dialog, 15, 10, 20, 10, 10, 3} is the
// entry for a "dialog" container inside the "dialog" theme, with 15 above and 20 below.
constexpr name_t dialog{"dialog", static_name};
constexpr name_t dialog_large{"dialog_large", static_name};
constexpr name_t panel{"panel", static_name};
constexpr name_t group{"group", static_name};
constexpr name_t radiogroup{"radiogroup", static_name};
// Appears as a container kind under "dialog_large" alone; the "dialog" theme has no row for it.
constexpr name_t subview{"subview", static_name};
constexpr name_t touch_panel{"touch_panel", static_name};
constexpr name_t touch_tooloptions{"touch_tooloptions", static_name};
constexpr name_t touch_appbar{"touch_appbar", static_name};
// Its row, like that of "toolbar", has a right margin of 3 beside margins of 5, and a spacing of
// 0.
constexpr name_t appbar{"appbar", static_name};
constexpr name_t controlbar{"controlbar", static_name};
constexpr name_t toolbar{"toolbar", static_name};

// The spacing names of the default spacing overrides.
constexpr name_t connected_spacing{"connected_spacing", static_name};
constexpr name_t label_widget_spacing{"label_widget_spacing", static_name};
constexpr name_t button_group_spacing{"button_group_spacing", static_name};
constexpr name_t related_spacing{"related_spacing", static_name};
constexpr name_t inter_group_spacing{"inter_group_spacing", static_name};
constexpr name_t unrelated_spacing{"unrelated_spacing", static_name};
constexpr name_t separated_spacing{"separated_spacing", static_name};

// Margins top, left, bottom, right; spacing; label spacing.
const std::array<ThemeEntry, 16> theme_entries{{
    {dialog, none, 10, 10, 10, 10, 10, 3},
    {dialog, group, 10, 10, 10, 10, 10, 3},
    {dialog, radiogroup, 10, 10, 10, 10, 10, 3},
    {dialog, dialog, 15, 10, 20, 10, 10, 3},
    {panel, none, 5, 5, 5, 5, 5, 3},
    {touch_panel, none, 5, 5, 5, 5, 5, 3},
    {touch_tooloptions, none, 5, 5, 5, 5, 5, 3},
    {touch_appbar, none, 5, 5, 5, 5, 5, 3},
    {appbar, none, 5, 5, 5, 3, 0, 3},
    {controlbar, none, 5, 5, 5, 5, 5, 3},
    {toolbar, none, 5, 5, 5, 3, 0, 3},
    {dialog_large, none, 15, 15, 15, 15, 10, 3},
    {dialog_large, group, 10, 10, 15, 10, 10, 3},
    {dialog_large, radiogroup, 10, 10, 15, 10, 10, 3},
    {dialog_large, dialog, 22, 15, 30, 15, 15, 3},
    {dialog_large, subview, 22, 15, 30, 15, 15, 3},
}};

// Three records per spacing name: every theme, "dialog", "dialog_large".
const std::array<SpacingOverride, 21> spacing_overrides{{
    {connected_spacing, none, 1},
    {connected_spacing, dialog, 2},
    {connected_spacing, dialog_large, 2},
    {label_widget_spacing, none, 3},
    {label_widget_spacing, dialog, 3},
    {label_widget_spacing, dialog_large, 3},
    {button_group_spacing, none, 10},
    {button_group_spacing, dialog, 10},
    {button_group_spacing, dialog_large, 15},
    {related_spacing, none, 3},
    {related_spacing, dialog, 5},
    {related_spacing, dialog_large, 5},
    {inter_group_spacing, none, 10},
    {inter_group_spacing, dialog, 10},
    {inter_group_spacing, dialog_large, 15},
    {unrelated_spacing, none, 10},
    {unrelated_spacing, dialog, 20},
    {unrelated_spacing, dialog_large, 22},
    {separated_spacing, none, 15},
    {separated_spacing, dialog, 15},
    {separated_spacing, dialog_large, 20},
}};

} // namespace

// The row count is part of the return type, so a new row means changing 16 in the table, here and
// in the header. A count larger than the rows given would still compile and leave
// value-initialised entries at the end.
const std::array<ThemeEntry, 16>& DefaultThemeEntries() {
    return theme_entries;
}

// 21 is seven spacing names times three records; an eighth name makes it 24 in the table, here and
// in the header. For "unrelated_spacing" the three records give 10, 20 and 22.
const std::array<SpacingOverride, 21>& DefaultSpacingOverrides() {
    return spacing_overrides;
}

// The string is built once, on the first call, and the reference stays valid until static objects
// are destroyed.
const qircore::UString& LayoutResourceType() {
    static const qircore::UString type(u"kiv");
    return type;
}

const qircore::UString& SheetResourceType() {
    static const qircore::UString type(u"mrt");
    return type;
}

const qircore::ImmutableString& ApplyMarginAndSpacingSetting() {
    static const qircore::ImmutableString key = qircore::ImmutableString::CreateStatic(
        "qirmirtkiv.kiv_interface.ApplyMarginAndSpacingToNonCreatingControls.");
    return key;
}

} // namespace qirmirtkiv
