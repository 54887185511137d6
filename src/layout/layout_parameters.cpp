/*
 * Turns the named arguments of a view into layout attributes, and resolves the alignment and
 * placement names that scripts use. Names are looked up in three small tables that start out
 * unsorted and are sorted in place once, so each public function that searches them first calls
 * build_layout_name_tables. read_layout_parameters then takes the keys one after another and
 * writes straight into the attributes; an absent key leaves its fields as the caller set them. The
 * order of the guide and placement keys matters, because they write the same mask flags.
 */
#include "layout/layout_parameters.hpp"
#include "layout/layout_names_impl.hpp"

#include <cstddef>
#include <mutex>

#include "expression/static_table.hpp"
#include "expression/virtual_machine.hpp"
#include "property_model/sheet.hpp"
#include "values/type_info.hpp"
#include "values/vector.hpp"

namespace tolvu {

namespace {

using alignment_t = layout_attributes_alignment_t;
using placement_t = layout_attributes_placement_t;

// These names are constexpr so that the constinit tables below can be built from them without any
// code running at load time.
constexpr name_t align_left_k("align_left", static_name);
constexpr name_t align_right_k("align_right", static_name);
constexpr name_t align_top_k("align_top", static_name);
constexpr name_t align_bottom_k("align_bottom", static_name);
constexpr name_t align_center_k("align_center", static_name);
constexpr name_t align_proportional_k("align_proportional", static_name);
constexpr name_t align_fill_k("align_fill", static_name);
constexpr name_t place_row_k("place_row", static_name);
constexpr name_t place_column_k("place_column", static_name);
constexpr name_t place_overlay_k("place_overlay", static_name);

// In none of the tables: read_guide_names compares against these two directly, and is_layout_name
// answers false for them.
constexpr name_t guide_baseline_k("guide_baseline", static_name);
constexpr name_t guide_label_k("guide_label", static_name);

constexpr name_t indent_k("indent", static_name);
constexpr name_t horizontal_k("horizontal", static_name);
constexpr name_t vertical_k("vertical", static_name);
constexpr name_t guide_mask_k("guide_mask", static_name);
constexpr name_t guide_balance_k("guide_balance", static_name);
constexpr name_t placement_k("placement", static_name);
constexpr name_t child_horizontal_k("child_horizontal", static_name);
constexpr name_t child_vertical_k("child_vertical", static_name);
constexpr name_t spacing_k("spacing", static_name);
constexpr name_t margin_k("margin", static_name);

// Filled unsorted at load time (constant initialization), sorted once under the flag.
constinit static_table<name_t, std::int32_t, 7> alignment_table = {{
    {align_left_k, alignment_t::align_left},
    {align_right_k, alignment_t::align_right},
    {align_top_k, alignment_t::align_top},
    {align_bottom_k, alignment_t::align_bottom},
    {align_center_k, alignment_t::align_center},
    {align_proportional_k, alignment_t::align_proportional},
    {align_fill_k, alignment_t::align_fill},
}};

constinit static_table<name_t, placement_t::placement_t, 3> placement_table = {{
    {place_row_k, placement_t::place_row},
    {place_column_k, placement_t::place_column},
    {place_overlay_k, placement_t::place_overlay},
}};

// The list is a table whose values are unused.
constinit static_table<name_t, bool, 10> layout_name_list = {{
    {align_left_k, true},
    {align_right_k, true},
    {align_top_k, true},
    {align_bottom_k, true},
    {align_center_k, true},
    {align_proportional_k, true},
    {align_fill_k, true},
    {place_row_k, true},
    {place_column_k, true},
    {place_overlay_k, true},
}};

// Guards the sorting of all three tables; concurrent callers wait until it is done, so none
// searches a half-sorted table. Like the tables it is constant-initialised, so a lookup made while
// another file's statics are being built finds it ready.
std::once_flag layout_name_tables_flag;

// Null when the key is absent. The pointer leads into the dictionary, so it holds only while that
// entry exists.
const any_regular_t* find_parameter(const dictionary_t& parameters, name_t key) {
    dictionary_t::const_iterator i = parameters.find(key);
    return i == parameters.end() ? nullptr : &i->second;
}

// The alignment keys: a name is required; names the table lacks leave the field alone.
void read_alignment(const dictionary_t& parameters, name_t key, std::int32_t& field) {
    // Searches the table without building it first, so the caller must already have called
    // build_layout_name_tables.
    if (const any_regular_t* value = find_parameter(parameters, key))
        alignment_table(value->cast<name_t>(), field);
}

// Sets the flags of the guide names in the array: "guide_label" is the horizontal axis,
// "guide_baseline" the vertical one.
template <typename Set> void read_guide_names(const any_regular_t& value, Set set) {
    // Names other than these two are passed over, and a repeated name merely sets its flag again.
    for (const any_regular_t& element : value.cast<array_t>()) {
        const name_t guide = element.cast<name_t>();
        if (guide == guide_baseline_k)
            set(true);
        else if (guide == guide_label_k)
            set(false);
    }
}

// An array of n numbers fills slots 1 to n: [4, 8] gives three slots, with 4 in slot 1 and 8 in
// slot 2. A single number sets slot 1 and leaves later slots as they were. Slot 0 is not assigned
// here, and a value of another type changes nothing.
void read_spacing(const any_regular_t& value, vector<std::int32_t>& spacing) {
    if (value.holds<array_t>()) {
        const array_t& numbers = value.cast<array_t>();
        spacing.resize(numbers.size() + 1);
        for (std::size_t i = 0; i != numbers.size(); ++i) spacing[i + 1] = numbers[i].cast<std::int32_t>();
    } else if (value.holds<double>()) {
        if (spacing.size() < 2) spacing.resize(2);
        spacing[1] = value.cast<std::int32_t>();
    }
}

void read_margin(const any_regular_t& value, layout_attributes_t& attributes) {
    if (!value.holds<array_t>()) {
        attributes.set_margin(value.cast<std::int32_t>());
        return;
    }
    const array_t& margins = value.cast<array_t>();
    // A shorter array is not the four numbers the key takes: refused like any other wrong value,
    // never read past its end.
    if (margins.size() < 4) throw bad_cast(type_info<array_t>(), type_info<double>());
    // Vertical and horizontal alternate: [1, 2, 3, 4] gives the vertical margins 1 and 3 and the
    // horizontal ones 2 and 4. Entries past the fourth are not read.
    attributes.vertical.margin.first = margins[0].cast<std::int32_t>();
    attributes.horizontal.margin.first = margins[1].cast<std::int32_t>();
    attributes.vertical.margin.second = margins[2].cast<std::int32_t>();
    attributes.horizontal.margin.second = margins[3].cast<std::int32_t>();
}

} // namespace

namespace implementation {

void build_layout_name_tables() {
    std::call_once(layout_name_tables_flag, [] {
        alignment_table.sort();
        placement_table.sort();
        layout_name_list.sort();
    });
}

} // namespace implementation

bool find_layout_alignment(name_t name, std::int32_t& value) {
    implementation::build_layout_name_tables();
    return alignment_table(name, value);
}

bool find_layout_placement(name_t name, layout_attributes_placement_t::placement_t& value) {
    implementation::build_layout_name_tables();
    return placement_table(name, value);
}

bool is_layout_name(name_t name) {
    implementation::build_layout_name_tables();
    return layout_name_list.find_entry(name) != nullptr;
}

// Nothing is rolled back when a value is refused: a margin array that is too short throws after
// all the other keys have been applied.
void read_layout_parameters(layout_attributes_t& attributes, const dictionary_t& parameters) {
    implementation::build_layout_name_tables();

    if (const any_regular_t* indent = find_parameter(parameters, indent_k))
        indent->cast(attributes.indent); // only a number is taken

    read_alignment(parameters, horizontal_k, attributes.horizontal.alignment);
    read_alignment(parameters, vertical_k, attributes.vertical.alignment);

    const any_regular_t* guide_mask = find_parameter(parameters, guide_mask_k);
    // The key replaces both flags rather than adding to them: [guide_label] masks the horizontal
    // axis and unmasks the vertical one, and an empty array unmasks both. A masked axis takes no
    // part in the guide passes.
    if (guide_mask) {
        attributes.horizontal.guide_mask = false;
        attributes.vertical.guide_mask = false;
        read_guide_names(*guide_mask, [&](bool vertical) {
            (vertical ? attributes.vertical : attributes.horizontal).guide_mask = true;
        });
    }

    // Balancing an axis also masks it. This has to follow the guide_mask key, whose reset would
    // otherwise wipe the masks set here; an axis not named keeps its mask and loses only its
    // balance flag.
    if (const any_regular_t* guide_balance = find_parameter(parameters, guide_balance_k)) {
        attributes.horizontal.guide_balance = false;
        attributes.vertical.guide_balance = false;
        read_guide_names(*guide_balance, [&](bool vertical) {
            layout_attributes_t::axis_t& axis = vertical ? attributes.vertical : attributes.horizontal;
            axis.guide_mask = true;
            axis.guide_balance = true;
        });
    }

    if (const any_regular_t* placement = find_parameter(parameters, placement_k)) {
        // An unknown name keeps the placement already stored, and the row test below reads that
        // stored field, not the name. Since this runs after guide_balance, a row without a
        // guide_mask key ends with its vertical mask clear even if guide_balance has just set it.
        placement_table(placement->cast<name_t>(), attributes.placement);
        // A row lines up its children's baselines unless the script says otherwise.
        if (attributes.placement == placement_t::place_row && !guide_mask)
            attributes.vertical.guide_mask = false;
    }

    read_alignment(parameters, child_horizontal_k, attributes.horizontal.child_alignment);
    read_alignment(parameters, child_vertical_k, attributes.vertical.child_alignment);

    if (const any_regular_t* spacing = find_parameter(parameters, spacing_k))
        read_spacing(*spacing, attributes.spacing);

    if (const any_regular_t* margin = find_parameter(parameters, margin_k)) read_margin(*margin, attributes);
}

// Layout names win over the sheet, so a cell called align_fill cannot be reached through this
// lookup. Such a name evaluates to itself, which is the form read_layout_parameters expects for
// alignments and placements.
any_regular_t kiv_variable_lookup(sheet_t& layout_sheet, name_t name) {
    if (is_layout_name(name)) return any_regular_t(name);
    return layout_sheet.lookup_variable(name);
}

} // namespace tolvu
