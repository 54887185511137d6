/*
 * Attaches an edit number to its cells in a fixed order: first the unit companions, then the cell
 * of the selected unit, last the number itself. The adapter tells what there is to bind, and the
 * unit callbacks keep its raw pointer, so it must outlive the connections kept in the assemblage.
 */
#include "factory/creators/NumericCreators.hpp"

#include <cstdint>

#include "adapters/value/UI_KivTpxStdEditNumberAdapter.hpp"
#include "factory/CreatorProcedure.hpp"
#include "factory/ParameterBinding.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/UI_KivViewHolder.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

void BindEditNumberUnits(UI_KivTpxStdEditNumberAdapter& adapter, const dictionary_t& parameters,
                         const FactoryToken& token) {
    for (const auto& companion : adapter.GetUnitCompanions()) {
        const name_t cell = companion->GetUnit().bind;
        // A companion without a cell is passed over: with the cells "w" and none, only the first
        // is bound. The two empty names give no separate view or controller cell.
        if (!cell.empty())
            bind_cell_view_and_controller(*companion, parameters, token, cell, name_t(), name_t());
    }
    if (!adapter.IsUnitBound()) return;
    assemblage_t& assemblage = token.holder->GetAssemblage();
    UI_KivTpxStdEditNumberAdapter* target = &adapter;
    attach_function_view<std::int32_t>(assemblage, *token.model_sheet, adapter.GetUnitCell(),
                                       [target](const std::int32_t& id) { target->DisplayUnit(id); });
    // The other direction on the same cell: the view above brings an id in, this setter carries
    // one out.
    attach_function_controller<std::int32_t>(
        assemblage, *token.model_sheet, adapter.GetUnitCell(),
        [target](const tolvu::typed_setter_t<std::int32_t>& setter) { target->MonitorUnit(setter); },
        [target](bool enabled) { target->EnableUnit(enabled); });
}

void BindEditNumber(UI_KivTpxStdEditNumberAdapter& adapter, const dictionary_t& parameters,
                    const FactoryToken& token) {
    BindEditNumberUnits(adapter, parameters, token);
    procedure::standard_binding()(adapter, parameters, token);
}

} // namespace qirmirtkiv
