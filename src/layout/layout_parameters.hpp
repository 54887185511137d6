#pragma once

// The layout keys of a Kiv view's parameters, and the Kiv names of alignments and placements.
//
// Three process-wide tables are built on first use under a call-once flag and only read
// afterwards (safe from any thread): the alignment names (align_left 0, align_right 1, align_top 0,
// align_bottom 1, align_center 2, align_proportional 3, align_fill 4), the placement names
// (place_column 1, place_row 2, place_overlay 3) and the list of all ten. Each is sorted by name
// text and searched by lower bound; a name matches by pointer or by equal text.

#include <cstdint>

#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"

namespace tolvu {

class sheet_t;

/*
    Copies the layout keys present in `parameters` into `attributes`, which the caller has prepared
    with the defaults of its kind; absent keys leave their fields untouched. Keys, in reading order:
      "indent"            number: `indent` (truncated); any other type is ignored
      "horizontal"        alignment name: horizontal `alignment`
      "vertical"          alignment name: vertical `alignment`
      "guide_mask"        array of guide names: clears both `guide_mask` flags, then "guide_label"
                          sets the horizontal and "guide_baseline" the vertical one
      "guide_balance"     array of guide names: clears both `guide_balance` flags (not the masks),
                          then each guide name sets the balance and the mask of its axis
      "placement"         placement name: `placement`; when the key is present, the result is
                          place_row and there is no "guide_mask" key, the vertical mask is cleared
      "child_horizontal"  alignment name: horizontal `child_alignment`
      "child_vertical"    alignment name: vertical `child_alignment`
      "spacing"           number: element 1 (the vector grows to two elements when shorter);
                          array of n numbers: the vector becomes n + 1 long (new elements 0),
                          elements 1..n take the numbers; any other type is ignored
      "margin"            number: all four margins; array: top, left, bottom, right (the vertical
                          first, horizontal first, vertical second, horizontal second margin),
                          further elements ignored
    Numbers are truncated toward zero to 32 bits (outside that range: -2147483648). Alignment and
    placement names the tables lack, and other names inside the guide arrays, are ignored.

    Throws bad_cast for a value of the wrong type under "horizontal", "vertical", "placement",
    "child_horizontal", "child_vertical", "guide_mask", "guide_balance" (and their elements),
    for a non-number element of a "spacing" array, for a "margin" that is neither a number nor an
    array, for a non-number among its first four elements and for a "margin" array of fewer than
    four elements (nothing of the margins is written then). Fields written by earlier keys keep
    their new values.
*/
QMK_EXPORT void read_layout_parameters(layout_attributes_t& attributes, const dictionary_t& parameters);

/*
    The variable lookup of Kiv expressions over the layout sheet: each of the ten alignment and
    placement names evaluates to itself (a name_t value); every other name is
    `layout_sheet.lookup_variable(name)`, whose error a name that is no cell raises.
*/
QMK_EXPORT any_regular_t kiv_variable_lookup(sheet_t& layout_sheet, name_t name);

/// The number of an alignment name: true and `value` set, or false and `value` untouched.
QMK_EXPORT bool find_layout_alignment(name_t name, std::int32_t& value);

/// The number of a placement name: true and `value` set, or false and `value` untouched.
QMK_EXPORT bool find_layout_placement(name_t name, layout_attributes_placement_t::placement_t& value);

/// True for the ten alignment and placement names.
QMK_EXPORT bool is_layout_name(name_t name);

} // namespace tolvu
