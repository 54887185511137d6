/*
 * Connects a preset view to a whole set of model-sheet cells. BindPresetAdapter installs one
 * function that collects the current values and one that writes a preset's values back, attaches
 * the optional cells for further presets and for the shown value, and then has the adapter build
 * its list. Values thus travel from the sheet to the adapter as a dictionary and return to the
 * sheet the same way, through functions that share one raw sheet pointer.
 */
#include "factory/creators/PresetCreator.hpp"

#include <memory>

#include "adapters/ParameterKeys.hpp"
#include "factory/ViewBinding.hpp"
#include "hosting/CellAttachment.hpp"
#include "presets/UI_KivPresetAdapter.hpp"
#include "property_model/sheet.hpp"

namespace qirmirtkiv {

using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

void additional_presets_view_t::display(const tolvu::array_t& presets) {
    adapter->SetAdditionalPresets(presets);
}

// The result wraps the cell values under "value"; ApplyPresetValueDictionary expects the inner
// dictionary, since it takes every key for a cell name.
dictionary_t MakePresetValueDictionary(const tolvu::sheet_t& sheet, const dictionary_t& reference) {
    dictionary_t result;
    result[keys::value] = any_regular_t(sheet.contributing_to_outputs(reference));
    return result;
}

// With {width: 10, old: 3} and a sheet that has the input cell width but not old, width becomes
// 10, old is skipped and one recalculation follows.
void ApplyPresetValueDictionary(tolvu::sheet_t& sheet, const any_regular_t& value) {
    if (!value.holds<dictionary_t>()) return;
    // As set_input_cells sets them, in the dictionary's order, but for the names the sheet lacks.
    for (const auto& [cell, cell_value] : value.cast<dictionary_t>())
        if (sheet.has_input_cell(cell)) sheet.set_input_cell(cell, cell_value);
    // Stays outside the loop, so dependent cells are computed from the complete preset and not
    // from a half-applied one.
    sheet.recalculate();
}

namespace {

// The cell a binding key names; a literal there raises bad_cast.
name_t bound_cell(const dictionary_t& parameters, name_t key) {
    return tolvu::get_value(parameters, key).cast<name_t>();
}

void bind_additional_presets(UI_KivPresetAdapter& adapter, name_t cell, const FactoryToken& token) {
    assemblage_t& assemblage = token.holder->GetAssemblage();
    auto owned = std::make_unique<additional_presets_view_t>(additional_presets_view_t{&adapter});
    additional_presets_view_t* view = owned.get();
    // Registered before the release, so the view has an owner throughout, and before the binding,
    // so it is still freed with the assemblage if binding raises an error.
    assemblage.push_back([view] { delete view; });
    owned.release();
    bind_cell_view(assemblage, cell, *view, binding_sheet(token, cell));
}

void bind_output(UI_KivPresetAdapter& adapter, name_t cell, const FactoryToken& token) {
    assemblage_t& assemblage = token.holder->GetAssemblage();
    // The layout sheet is asked first: a name held by both sheets binds there, and the control's
    // enabled state is then left alone.
    if (SheetHasCell(*token.layout_sheet, cell)) {
        bind_cell_view(assemblage, cell, adapter, *token.layout_sheet);
        return;
    }
    // The callback copies this counted pointer, so the control stays alive as long as the
    // connection holds the callback.
    const boost::intrusive_ptr<qirui::ui::UI_Composite> control = adapter.GetControl();
    assemblage_cleanup_connection(assemblage,
                                  token.model_sheet->monitor_invariant_state(
                                      cell, [control](bool holds) { control->UI_SetEnabled(holds); }));
    bind_cell_view(assemblage, cell, adapter, *token.model_sheet);
}

} // namespace

void BindPresetAdapter(UI_KivPresetAdapter& adapter, const dictionary_t& parameters,
                       const FactoryToken& token) {
    if (parameters.count(keys::bind)) {
        // The values always come from and go to the model sheet, whatever "bind" holds.
        tolvu::sheet_t* sheet = token.model_sheet.get();
        // Both functions capture the plain pointer and do not keep the model sheet alive, so they
        // must not be called after it is gone.
        adapter.SetCurrentValuesFunction(
            [sheet] { return MakePresetValueDictionary(*sheet, dictionary_t()); });
        adapter.SetValueSetter(
            [sheet](const any_regular_t& value) { ApplyPresetValueDictionary(*sheet, value); });
    }
    if (parameters.count(keys::bind_additional))
        bind_additional_presets(adapter, bound_cell(parameters, keys::bind_additional), token);
    if (parameters.count(keys::bind_output))
        bind_output(adapter, bound_cell(parameters, keys::bind_output), token);
    // Follows the steps above, so the value functions and any presets already delivered by the
    // bindings are in place when the list is built.
    adapter.RebuildPresetList();
    adapter.SetActionHandler(token.action_handler);
}

std::unique_ptr<UI_KivPresetAdapter> MakePresetAdapter(name_t, const dictionary_t& parameters,
                                                       const WidgetNode& parent, const FactoryToken& token) {
    return std::make_unique<UI_KivPresetAdapter>(parameters, parent, token);
}

} // namespace qirmirtkiv
