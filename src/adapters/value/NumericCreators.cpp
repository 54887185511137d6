/*
 * Creates the numeric views through one shared template and connects each adapter to its cells.
 * The slider and the combo slider use the standard binding as it is, while the edit number first
 * runs BindEditNumberUnits through its own binding functor. Values then flow both ways: a view
 * attachment passes a cell's value to the adapter, and a controller attachment hands the adapter a
 * setter for that cell. The attachments for the unit cell live in the view holder's assemblage.
 */
#include "adapters/value/NumericCreators.hpp"

#include <cstdint>
#include <memory>

#include "adapters/value/NumericViewKeys.hpp"
#include "adapters/value/UI_KivComboSliderAdapter.hpp"
#include "adapters/value/UI_KivSliderAdapter.hpp"
#include "adapters/value/UI_KivTpxStdEditNumberAdapter.hpp"
#include "factory/CreatorProcedure.hpp"
#include "factory/ParameterBinding.hpp"
#include "hosting/CellAttachment.hpp"

namespace qirmirtkiv {

using tolvu::dictionary_t;
using tolvu::name_t;

namespace {

// The numeric views' shared procedure: a plain leaf whose node never reverses.
template <typename Adapter, typename Bind>
WidgetNode CreateNumericLeaf(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                             const FactoryToken& token, Bind bind) {
    // The factory lambda captures the arguments by reference, so it is valid only while this call
    // runs and must not be stored.
    return procedure::create<Adapter>(
        parameters, parent, token, widget_kind_t::plain, false,
        [&] { return std::make_unique<Adapter>(name, parameters, parent, token); }, bind, true,
        procedure::reverse_rule::never);
}

// The edit number's binding: its unit cells, then the standard binding.
struct edit_number_binding {
    void operator()(UI_KivTpxStdEditNumberAdapter& adapter, const dictionary_t& parameters,
                    const FactoryToken& token) const {
        // Units come first, so the companions and the unit cell are already connected when the
        // view's own cell is bound.
        BindEditNumberUnits(adapter, parameters, token);
        procedure::standard_binding()(adapter, parameters, token);
    }
};

} // namespace

void BindEditNumberUnits(UI_KivTpxStdEditNumberAdapter& adapter, const dictionary_t& parameters,
                         const FactoryToken& token) {
    for (const auto& companion : adapter.GetUnitCompanions()) {
        // A companion without a cell is skipped and the loop goes on, so bound and unbound units
        // can be mixed in one view.
        const name_t cell = companion->GetUnit().bind;
        if (!cell.empty())
            bind_cell_view_and_controller(*companion, parameters, token, cell, name_t(), name_t());
    }
    // This return skips only the unit cell; the companions above are bound whether or not the view
    // has one.
    if (!adapter.IsUnitBound()) return;
    assemblage_t& assemblage = token.holder->GetAssemblage();
    // The lambdas below copy this plain pointer, which does not keep the adapter alive, so the
    // adapter must last as long as the attachments can call it.
    UI_KivTpxStdEditNumberAdapter* target = &adapter;
    // The unit cell is looked up in the model sheet alone and must hold a std::int32_t id.
    attach_function_view<std::int32_t>(assemblage, *token.model_sheet, adapter.GetUnitCell(),
                                       [target](const std::int32_t& id) { target->DisplayUnit(id); });
    // The same cell is attached again for the other direction: the adapter receives the setter to
    // write a chosen id, and is told when the unit may be changed.
    attach_function_controller<std::int32_t>(
        assemblage, *token.model_sheet, adapter.GetUnitCell(),
        [target](const tolvu::typed_setter_t<std::int32_t>& setter) { target->MonitorUnit(setter); },
        [target](bool enabled) { target->EnableUnit(enabled); });
}

WidgetNode CreateEditNumberWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                  const FactoryToken& token) {
    return CreateNumericLeaf<UI_KivTpxStdEditNumberAdapter>(name, parameters, parent, token,
                                                            edit_number_binding());
}

WidgetNode CreateSliderWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                              const FactoryToken& token) {
    return CreateNumericLeaf<UI_KivSliderAdapter>(name, parameters, parent, token,
                                                  procedure::standard_binding());
}

WidgetNode CreateComboSliderWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    return CreateNumericLeaf<UI_KivComboSliderAdapter>(name, parameters, parent, token,
                                                       procedure::standard_binding());
}

} // namespace qirmirtkiv
