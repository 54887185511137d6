#pragma once

// The preset view's maker and binding, the steps its row of the table of view names names. Unlike a
// single-value widget, the preset view reads and writes a whole set of cells: with "bind" it collects the
// model sheet's values that contribute to its outputs and applies a picked preset's values there;
// "bind_output" names the cell whose value it shows (the preset that matches it), "bind_additional" a cell of
// further presets.

#include <memory>

#include "hosting/FactoryToken.hpp"
#include "hosting/WidgetNode.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

namespace tolvu {
class sheet_t;
}

namespace qirmirtkiv {

class UI_KivPresetAdapter;

/// The view of the "bind_additional" cell: its value (an array of categories; another value
/// raises bad_cast) becomes the adapter's additional presets.
struct additional_presets_view_t {
    UI_KivPresetAdapter* adapter;
    void display(const tolvu::array_t& presets);
};

/// {"value": the values of the sheet's cells that contribute to its outputs, without those that
/// `reference` fixes}.
tolvu::dictionary_t MakePresetValueDictionary(const tolvu::sheet_t& sheet,
                                              const tolvu::dictionary_t& reference);

/// Sets the sheet's input cells from a dictionary of cell values, then recalculates it once. The
/// names that are no input cell of the sheet (a preset of an older dialog, an edited file) are
/// passed over; a value of another type than a dictionary changes nothing.
void ApplyPresetValueDictionary(tolvu::sheet_t& sheet, const tolvu::any_regular_t& value);

/// With "bind" (whatever it holds), gives the adapter the collector and the applier of the model
/// sheet's values; binds the additional presets to the "bind_additional" cell and the adapter's
/// display to the "bind_output" cell (each on its binding sheet; a "bind_output" cell of the model
/// sheet also enables the control by its invariant state); then rebuilds the preset list and hands
/// the adapter the token's action callback. A literal under "bind_additional" or "bind_output"
/// raises bad_cast; a name that neither sheet holds, the sheet's monitor error.
void BindPresetAdapter(UI_KivPresetAdapter& adapter, const tolvu::dictionary_t& parameters,
                       const FactoryToken& token);

/// The preset view's adapter, which takes no view name: its row's maker.
std::unique_ptr<UI_KivPresetAdapter> MakePresetAdapter(tolvu::name_t name,
                                                       const tolvu::dictionary_t& parameters,
                                                       const WidgetNode& parent, const FactoryToken& token);

} // namespace qirmirtkiv
