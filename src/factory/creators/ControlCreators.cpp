/*
 * Adds what a swatch, a sequence list and a number edit need beyond the common creation steps. The
 * two binding functions receive a finished adapter and attach it to cells, mostly through
 * callbacks that hold its raw pointer; the connections belong to the view holder's assemblage, so
 * the adapter has to live until they are cleaned up. The third function only makes an adapter and
 * binds nothing.
 */
#include "factory/creators/ControlCreators.hpp"

#include "adapters/ParameterKeys.hpp"
#include "adapters/standard/UI_KivSwatchAdapter.hpp"
#include "adapters/value/UI_KivPopupAdapter.hpp"
#include "factory/CreatorProcedure.hpp"
#include "hosting/CellAttachment.hpp"
#include "listview/SequenceListBinding.hpp"
#include "listview/UI_KivSequenceListBoxAdapter.hpp"
#include "property_model/sheet.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

void BindSwatch(UI_KivSwatchAdapter& adapter, const dictionary_t& parameters, const FactoryToken& token) {
    // The test is for the key, not for a usable name: with bind: 5 the cell is the empty name and
    // the sheet is still asked to monitor it, whereas BindSequenceList skips such a value.
    if (parameters.count(keys::bind)) {
        const name_t cell = get_value_or(parameters, keys::bind, name_t());
        UI_KivSwatchAdapter* target = &adapter;
        const tolvu::sheet_t::connection_t connection =
            token.model_sheet->monitor_invariant_state(cell, [target](bool holds) { target->enable(holds); });
        assemblage_cleanup_connection(token.holder->GetAssemblage(), connection);
    }
    // Comes last, so an error from monitoring the cell leaves before the standard binding has
    // attached anything.
    procedure::standard_binding()(adapter, parameters, token);
}

void BindSequenceList(UI_KivSequenceListBoxAdapter& adapter, const dictionary_t& parameters,
                      const FactoryToken& token) {
    assemblage_t& assemblage = token.holder->GetAssemblage();
    UI_KivSequenceListBoxAdapter* list = &adapter;
    // Captures by reference because it is called only inside this function; the callbacks below
    // are kept by the connections after it returns and therefore copy the pointer `list`.
    auto cell_of = [&](name_t key) { return get_value_or(parameters, key, name_t()); };
    // Each role is tested on its own: with bind_view: @rows and no other binding key, this branch
    // runs and the following three are skipped.
    if (const name_t cell = cell_of(keys::bind_view); !cell.empty())
        attach_sequence_view_demultiplexer(assemblage, *token.FindSheet(cell), cell, adapter);
    if (const name_t cell = cell_of(keys::bind_controller); !cell.empty())
        attach_sequence_model_multiplexer(
            assemblage, *token.FindSheet(cell), cell,
            [list](tolvu::sequence_model_holder_t& m) { list->monitor_rows(m); });
    if (const name_t cell = cell_of(keys::bind_list_controller); !cell.empty())
        attach_function_view<dictionary_t>(assemblage, *token.FindSheet(cell), cell,
                                           [list](const dictionary_t& d) { list->command(d); });
    if (const name_t cell = cell_of(keys::bind_list_view); !cell.empty())
        attach_message_line_controller(assemblage, *token.FindSheet(cell), cell,
                                       [list](const UI_KivSequenceListBoxAdapter::command_setter_t& setter) {
                                           list->monitor_commands(setter);
                                       });
}

std::unique_ptr<UI_KivNumericEditAdapter<qirui::ui::UI_NumberEdit>>
MakeNumberEditWithUnitPopups(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                             const FactoryToken& token) {
    return std::make_unique<UI_KivNumericEditAdapter<qirui::ui::UI_NumberEdit>>(name, parameters, parent,
                                                                                token, &MakePopupForUnits);
}

} // namespace qirmirtkiv
