#include "factory/creators/ControlCreators.hpp"

#include "adapters/ParameterKeys.hpp"
#include "adapters/standard/UI_KivAngleAltitudePickerAdapter.hpp"
#include "adapters/standard/UI_KivBarAdapters.hpp"
#include "adapters/standard/UI_KivColorRampAdapter.hpp"
#include "adapters/standard/UI_KivListBoxAdapter.hpp"
#include "adapters/standard/UI_KivPopupAdapters.hpp"
#include "adapters/standard/UI_KivSwatchAdapter.hpp"
#include "factory/CreatorProcedure.hpp"
#include "hosting/CellAttachment.hpp"
#include "listview/SequenceListBinding.hpp"
#include "listview/UI_KivSequenceListBoxAdapter.hpp"
#include "property_model/sheet.hpp"

namespace qirmirtkiv {

using namespace procedure;
using tolvu::dictionary_t;
using tolvu::name_t;

WidgetNode CreateListBoxWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                               const FactoryToken& token) {
    return create_leaf<UI_KivListBoxAdapter>(name, parameters, parent, token, standard_binding());
}

WidgetNode CreateProgressBarWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    return create_leaf<UI_KivProgressBarAdapter>(name, parameters, parent, token, view_binding{keys::bind});
}

WidgetNode CreateScrollBarWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                 const FactoryToken& token) {
    return create_leaf<UI_KivScrollBarAdapter>(name, parameters, parent, token, standard_binding());
}

WidgetNode CreateColorRampWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                 const FactoryToken& token) {
    return create_leaf<UI_KivColorRampAdapter>(name, parameters, parent, token, standard_binding());
}

WidgetNode CreateAngleAltitudePickerWidget(name_t name, const dictionary_t& parameters,
                                           const WidgetNode& parent, const FactoryToken& token) {
    return create_leaf<UI_KivAngleAltitudePickerAdapter>(name, parameters, parent, token, standard_binding());
}

namespace {

// The swatch's extra step: enabled while the invariants that concern its cell hold.
struct swatch_binding {
    void operator()(UI_KivSwatchAdapter& adapter, const dictionary_t& parameters,
                    const FactoryToken& token) const {
        if (parameters.count(keys::bind)) {
            name_t cell;
            tolvu::get_value(parameters, keys::bind, cell);
            UI_KivSwatchAdapter* target = &adapter;
            const tolvu::sheet_t::connection_t connection = token.model_sheet->monitor_invariant_state(
                cell, [target](bool holds) { target->enable(holds); });
            assemblage_cleanup_connection(token.holder->GetAssemblage(), connection);
        }
        standard_binding()(adapter, parameters, token);
    }
};

} // namespace

WidgetNode CreatePopupWindowWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                   const FactoryToken& token) {
    return create_leaf<UI_KivPopupWindowAdapter>(name, parameters, parent, token, standard_binding());
}

WidgetNode CreatePicturePopupListboxWidget(name_t name, const dictionary_t& parameters,
                                           const WidgetNode& parent, const FactoryToken& token) {
    return create_leaf<UI_KivPicturePopupListboxAdapter>(name, parameters, parent, token, standard_binding());
}

WidgetNode CreateSwatchWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                              const FactoryToken& token) {
    return create_leaf<UI_KivSwatchAdapter>(name, parameters, parent, token, swatch_binding());
}

namespace {

// The four bindings of a sequence list, in this order, each on the sheet FindSheet gives its cell.
struct sequence_list_binding {
    void operator()(UI_KivSequenceListBoxAdapter& adapter, const dictionary_t& parameters,
                    const FactoryToken& token) const {
        assemblage_t& assemblage = token.holder->GetAssemblage();
        UI_KivSequenceListBoxAdapter* list = &adapter;
        auto cell_of = [&](name_t key) { return get_value_or(parameters, key, name_t()); };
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
            attach_message_line_controller(
                assemblage, *token.FindSheet(cell), cell,
                [list](const UI_KivSequenceListBoxAdapter::command_setter_t& setter) {
                    list->monitor_commands(setter);
                });
    }
};

} // namespace

WidgetNode CreateSequenceListWidget(name_t name, const dictionary_t& parameters, const WidgetNode& parent,
                                    const FactoryToken& token) {
    return create_leaf<UI_KivSequenceListBoxAdapter>(name, parameters, parent, token,
                                                     sequence_list_binding());
}

} // namespace qirmirtkiv
