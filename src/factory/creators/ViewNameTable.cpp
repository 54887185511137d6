// The table of view names: the vocabulary of Kiv layouts, one row per view name, and the library's
// default widget factory that dispatches through it. The rows stand in their documented order; a name
// of no row makes the empty node.
//
// How a new view is added:
// - Its adapter, in the adapter family it belongs to (adapters/standard/, adapters/value/,
//   adapters/graphic/, ...): a UI_KivNodeAdapterBase constructed from (view name, parameters,
//   parent, token) that makes its control and registers it (RegisterControl), reads its parameters
//   through the base's readers and the keys of adapters/ParameterKeys.hpp, measures and places
//   (GetTransformedRect puts the control right of its label), and offers what its binding needs
//   (display, monitor and enable; factory/ParameterBinding.hpp).
// - Its row: `view<Adapter>("name", {...})` with the recipe fields where the view differs from a
//   plain leaf with the standard binding (factory/CreatorProcedure.hpp): its kind (and the kind's
//   defaults in KindDefaults), whether it is a container, a maker for an adapter chosen or
//   constructed otherwise, a defaults hook, its binding, its key handler, whether its node carries
//   its identifier, whether its node takes "reverse".
// - Its binding: the standard one binds "bind", "bind_view" and "bind_controller"; view_binding
//   binds a view alone; a view with another binding (a button's states, a list's roles) names it in
//   the recipe, written as a function in the file of its family here, which shows only that step.
// - A view whose creation has a step the recipe cannot say (a header, callbacks that need the layout
//   position, an adapter type chosen by the parameters) gets a named creator in the file of its
//   family, over procedure::create_with, and `creator("name", &CreateItsWidget)` as its row.

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "adapters/UI_QIRClientWidgetKivAdapter.hpp"
#include "adapters/graphic/UI_ColorSwatchPairAdapter.hpp"
#include "adapters/graphic/UI_KivBrushShapeAdapter.hpp"
#include "adapters/graphic/UI_KivBrushShapePreviewAdapter.hpp"
#include "adapters/graphic/UI_KivCurvePlotAdapter.hpp"
#include "adapters/graphic/UI_KivFilePickerAdapter.hpp"
#include "adapters/graphic/UI_KivFlyoutMenuAdapter.hpp"
#include "adapters/graphic/UI_KivFlyoutSubViewAdapter.hpp"
#include "adapters/graphic/UI_KivHistogramAdapter.hpp"
#include "adapters/graphic/UI_KivModeSwitcherAdapter.hpp"
#include "adapters/graphic/UI_KivMultiColumnTreeAdapter.hpp"
#include "adapters/graphic/UI_KivPreviewAdapter.hpp"
#include "adapters/graphic/UI_KivReferencePointAdapter.hpp"
#include "adapters/graphic/UI_KivToolStackAdapter.hpp"
#include "adapters/standard/UI_KivAngleAltitudePickerAdapter.hpp"
#include "adapters/standard/UI_KivBarAdapters.hpp"
#include "adapters/standard/UI_KivButtonGroupAdapter.hpp"
#include "adapters/standard/UI_KivCheckboxAdapter.hpp"
#include "adapters/standard/UI_KivClickViewAdapter.hpp"
#include "adapters/standard/UI_KivColorRampAdapter.hpp"
#include "adapters/standard/UI_KivControlLinkAdapter.hpp"
#include "adapters/standard/UI_KivDialogAdapter.hpp"
#include "adapters/standard/UI_KivDisplayNumberAdapter.hpp"
#include "adapters/standard/UI_KivDisplayTextAdapter.hpp"
#include "adapters/standard/UI_KivHotTextAdapter.hpp"
#include "adapters/standard/UI_KivHotTextNumberAdapter.hpp"
#include "adapters/standard/UI_KivLayoutContainerAdapters.hpp"
#include "adapters/standard/UI_KivListBoxAdapter.hpp"
#include "adapters/standard/UI_KivPopupAdapters.hpp"
#include "adapters/standard/UI_KivRadioButtonAdapter.hpp"
#include "adapters/standard/UI_KivStateButtonAdapters.hpp"
#include "adapters/standard/UI_KivStaticImageAdapter.hpp"
#include "adapters/standard/UI_KivStaticTextAdapter.hpp"
#include "adapters/standard/UI_KivStructureAdapters.hpp"
#include "adapters/standard/UI_KivSwatchAdapter.hpp"
#include "adapters/standard/UI_KivTabAdapters.hpp"
#include "adapters/standard/UI_KivTextCrawlAdapter.hpp"
#include "adapters/standard/UI_KivTextEditAdapter.hpp"
#include "adapters/standard/UI_KivToggleButtonAdapter.hpp"
#include "adapters/standard/UI_KivUnitNumericEditAdapter.hpp"
#include "adapters/value/UI_KivAnglePickerAdapter.hpp"
#include "adapters/value/UI_KivButtonAdapter.hpp"
#include "adapters/value/UI_KivButtonBarAdapter.hpp"
#include "adapters/value/UI_KivButtonKinds.hpp"
#include "adapters/value/UI_KivComboBoxAdapter.hpp"
#include "adapters/value/UI_KivComboSliderAdapter.hpp"
#include "adapters/value/UI_KivPinSelectorAdapter.hpp"
#include "adapters/value/UI_KivSliderAdapter.hpp"
#include "adapters/value/UI_KivToggleAdapter.hpp"
#include "adapters/value/UI_KivTpxStdEditNumberAdapter.hpp"
#include "factory/CreatorProcedure.hpp"
#include "factory/creators/BrushCreators.hpp"
#include "factory/creators/ButtonCreators.hpp"
#include "factory/creators/ControlCreators.hpp"
#include "factory/creators/EmbeddedLayoutScript.hpp"
#include "factory/creators/GroupCreator.hpp"
#include "factory/creators/NumericCreators.hpp"
#include "factory/creators/PopupCreators.hpp"
#include "factory/creators/PresetCreator.hpp"
#include "factory/creators/StructureCreators.hpp"
#include "factory/creators/ViewNameTable.hpp"
#include "listview/UI_KivSequenceListBoxAdapter.hpp"
#include "presets/UI_KivPresetAdapter.hpp"

namespace qirmirtkiv {

namespace {

using procedure::key_handler_t;
using procedure::no_binding;
using procedure::view_binding;

struct row_t {
    const char* name;
    widget_creator_t creator;
};

/// A view made by the creation procedure with the recipe's steps.
template <typename Adapter> row_t view(const char* name, procedure::recipe_t<Adapter> recipe = {}) {
    return {name, [recipe](tolvu::name_t view_name, const tolvu::dictionary_t& parameters,
                           const WidgetNode& parent, const FactoryToken& token) {
                return procedure::create(recipe, view_name, parameters, parent, token);
            }};
}

/// A view with a creator of its own.
row_t creator(const char* name, const widget_creator_t& creator) {
    return {name, creator};
}

const std::vector<row_t>& view_name_rows() {
    static const std::vector<row_t> rows = {
        view<UI_KivAngleAltitudePickerAdapter>("angle_altitude_picker"),
        view<UI_KivTpxStdEditNumberAdapter>("edit_number", {.bind = &BindEditNumber, .reverse = false}),
        view<UI_KivBrushShapeAdapter>("brush_shape", {.bind = &BindBrushShapeAngle, .reverse = false}),
        view<UI_KivBrushShapePreviewAdapter>("brush_shape_preview", {.bind = view_binding{keys::angle}}),
        view<UI_KivClickViewAdapter>(
            "button_view",
            {.kind = widget_kind_t::button_view, .container = true, .bind = &BindButtonViewAction}),
        view<UI_KivButtonAdapter>(
            "button",
            {.make = &MakeButtonAdapter, .bind = &BindButtonStates, .key_handler = key_handler_t::enclosing}),
        view<UI_KivCheckboxAdapter>("checkbox"),
        view<UI_KivColorRampAdapter>("color_ramp"),
        view<UI_KivColumnAdapter>(
            "column",
            {.kind = widget_kind_t::column, .container = true, .bind = no_binding(), .identifier = false}),
        view<UI_KivComboBoxAdapter>("combobox"),
        view<UI_KivControlLinkAdapter>("controllink", {.bind = procedure::view_or_standard_binding()}),
        view<UI_KivCurvePlotAdapter>("curveplot"),
        view<UI_KivDialogAdapter>("dialog", {.kind = widget_kind_t::dialog,
                                             .container = true,
                                             .bind = no_binding(),
                                             .key_handler = key_handler_t::top_level}),
        view<UI_KivDisclosureTriangleAdapter>("reveal"),
        view<UI_KivDisplayNumberAdapter>("display_number", {.bind = view_binding{keys::bind}}),
        view<UI_KivDisplayTextAdapter>("display_text", {.bind = view_binding{keys::bind}}),
        view<UI_KivDividerAdapter>(
            "separator",
            {.kind = widget_kind_t::separator, .defaults = &SeparatorDefaults, .bind = no_binding()}),
        view<UI_KivFilePickerAdapter>("file_picker"),
        view<UI_KivFlyoutSubViewAdapter>("flyout_subview", {.bind = no_binding()}),
        view<UI_KivFlyoutMenuAdapter>("flyout_menu", {.bind = no_binding()}),
        view<UI_ColorSwatchPairAdapter>("swatch_pair", {.bind = no_binding()}),
        creator("group", &CreateGroupWidget),
        view<UI_KivRadioGroupAdapter>(
            "radiogroup", {.kind = widget_kind_t::radiogroup, .container = true, .bind = no_binding()}),
        view<UI_KivButtonGroupAdapter>(
            "buttongroup", {.kind = widget_kind_t::buttongroup, .container = true, .bind = no_binding()}),
        view<UI_KivGuideConsumerAdapter>("guide_consumer", {.kind = widget_kind_t::guide_consumer,
                                                            .container = true,
                                                            .bind = no_binding(),
                                                            .identifier = false}),
        view<UI_KivHistogramAdapter>("histogram"),
        view<UI_KivHotTextAdapter>("inline_edit_text"),
        view<UI_KivButtonAdapter>("link_button", {.make = &procedure::make_as<UI_KivHotTextButtonAdapter>,
                                                  .bind = &BindButtonStates,
                                                  .key_handler = key_handler_t::enclosing}),
        view<UI_KivHotTextNumberAdapter>("inline_edit_number"),
        creator("qir_layout_script", &CreateEmbeddedLayoutScript),
        view<UI_KivLinkButtonAdapter>("link"),
        view<UI_KivListBoxAdapter>("list"),
        view<UI_KivLockButtonAdapter>("qir_lock_button"),
        view<UI_KivModeSwitcherAdapter>("mode_switcher"),
        view<UI_KivNumericEditAdapter<qirui::ui::UI_NumberEdit>>("qir_edit_number",
                                                                 {.make = &MakeNumberEditWithUnitPopups}),
        creator("optional", &CreateOptionalWidget),
        view<UI_KivOverlayAdapter>(
            "overlay",
            {.kind = widget_kind_t::overlay, .container = true, .bind = no_binding(), .identifier = false}),
        view<UI_KivPlaceHolderAdapter>("placeholder", {.bind = no_binding()}),
        view<UI_KivPopupWindowAdapter>("popup_window"),
        creator("popup", &CreatePopupWidget),
        view<UI_KivPresetAdapter>("preset", {.make = &MakePresetAdapter, .bind = &BindPresetAdapter}),
        view<UI_KivPreviewAdapter>("preview",
                                   {.bind = procedure::view_then_controller_binding(), .reverse = false}),
        view<UI_KivProgressBarAdapter>("progress_bar", {.bind = view_binding{keys::bind}}),
        view<UI_KivRadioButtonAdapter>("radio_button"),
        view<UI_KivReferencePointAdapter>("ref_point"),
        view<UI_KivRowAdapter>(
            "row",
            {.kind = widget_kind_t::row, .container = true, .bind = no_binding(), .identifier = false}),
        view<UI_KivScrollBarAdapter>("qir_scroll_bar"),
        view<UI_KivScrollBarAdapter>("spin_button"),
        view<UI_KivSequenceListBoxAdapter>("sequence_list", {.bind = &BindSequenceList}),
        view<UI_KivSliderAdapter>("slider", {.reverse = false}),
        view<UI_KivComboSliderAdapter>("combo_slider", {.reverse = false}),
        view<UI_KivStaticImageAdapter>("image", {.bind = view_binding{keys::bind_view}}),
        view<UI_KivStaticTextAdapter>("static_text", {.bind = no_binding()}),
        creator("subview", &CreateSubViewWidget),
        creator("subview_root", &CreateSubViewWidget),
        view<UI_KivSwatchAdapter>("swatch", {.bind = &BindSwatch}),
        view<UI_KivTabContainerAdapter>("tab_group", {.kind = widget_kind_t::tab_group, .container = true}),
        creator("panel", &CreatePanelWidget),
        view<UI_KivTextCrawlAdapter>("qir_text_crawl", {.bind = no_binding()}),
        view<UI_KivTextEditAdapter>("edit_text"),
        view<UI_KivToggleButtonAdapter>("toggle_button"),
        view<UI_KivToolStackAdapter>("tool_stack"),
        view<UI_KivUnitNumericEditAdapter>("unit_edit_number"),
        view<UI_KivAnglePickerAdapter>("angle_picker", {.reverse = false}),
        view<UI_KivPinSelectorAdapter>("pin_selector", {.reverse = false}),
        view<UI_KivMultiColumnTreeAdapter>("multicolumn_tree", {.reverse = false}),
        view<UI_KivMultiColumnTreeAdapter>("list_box", {.reverse = false}),
        view<UI_KivMultiColumnTreeAdapter>("list_control", {.reverse = false}),
        view<UI_KivMultiColumnTreeAdapter>("sft_tree", {.reverse = false}),
        view<UI_KivButtonBarAdapter>("button_bar", {.reverse = false}),
        view<UI_KivToggleAdapter>("toggler", {.reverse = false}),
    };
    return rows;
}

using table_t = std::map<std::string_view, widget_creator_t>;

const table_t& widget_creator_table() {
    static const table_t table = [] {
        table_t t;
        for (const row_t& row : view_name_rows())
            if (row.creator) t.emplace(row.name, row.creator);
        return t;
    }();
    return table;
}

// A host's client adapter: its container registered under its identifier (unless one is), its
// element name the view name, its root the view's root when the view has none; then the procedure
// with the client widget's defaults under its element name, its own container flag, no binding and
// a key handler under the enclosing view's.
WidgetNode AdoptClientWidgetAdapter(UI_QIRClientWidgetKivAdapter* adapter, tolvu::name_t name,
                                    const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                                    const FactoryToken& token) {
    std::unique_ptr<UI_QIRClientWidgetKivAdapter> owned(adapter);
    UI_KivViewHolder& holder = *token.holder;
    if (!holder.GetControl(adapter->GetIdentifier()))
        holder.InsertControl(adapter->GetIdentifier(), adapter->GetContainer());
    adapter->SetElementName(name);
    if (!holder.GetQIRKivRoot()) {
        // A client adapter without a root leaves the view rootless (and its layout theme as it is).
        if (UI_QIRKivRoot* root = adapter->GetQIRKivRoot()) holder.SetQIRKivRoot(root);
    }
    const procedure::recipe_t<UI_QIRClientWidgetKivAdapter> recipe{.kind = widget_kind_t::client_widget,
                                                                   .container = adapter->GetIsContainer(),
                                                                   .bind = no_binding(),
                                                                   .key_handler = key_handler_t::enclosing};
    return procedure::adopt(std::move(owned), recipe, name, parameters, parent, token).node;
}

} // namespace

WidgetNode DefaultWidgetFactory(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                const WidgetNode& parent, const FactoryToken& token) {
    if (token.client_adapter_factory) {
        if (UI_QIRClientWidgetKivAdapter* adapter =
                token.client_adapter_factory(name, parameters, parent, token))
            return AdoptClientWidgetAdapter(adapter, name, parameters, parent, token);
    }
    const table_t& table = widget_creator_table();
    auto found = table.find(std::string_view(name.c_str()));
    if (found == table.end()) return WidgetNode();
    return found->second(name, parameters, parent, token);
}

std::size_t ViewNameRowCount() {
    return view_name_rows().size();
}

bool HasViewNameCreator(tolvu::name_t name) {
    return widget_creator_table().count(std::string_view(name.c_str())) != 0;
}

} // namespace qirmirtkiv
