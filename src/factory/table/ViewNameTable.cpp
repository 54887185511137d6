// The table of view names: the vocabulary of Kiv layouts, from view name to creator, and the default
// widget factory that dispatches through it. The rows stand in their documented order; a row whose
// adapter is not part of the library yet has no creator, and its name makes the empty node that any
// unknown name makes.

#include <map>
#include <string_view>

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
#include "adapters/value/ButtonCreators.hpp"
#include "adapters/value/ChoiceCreators.hpp"
#include "adapters/value/ClickViewCreator.hpp"
#include "adapters/value/NumericCreators.hpp"
#include "adapters/value/PopupCreators.hpp"
#include "factory/ControlCreators.hpp"
#include "factory/EditCreators.hpp"
#include "factory/EmbeddedLayoutScript.hpp"
#include "factory/GraphicCreators.hpp"
#include "factory/StandardCreators.hpp"
#include "factory/StructureCreators.hpp"
#include "factory/ToggleCreators.hpp"
#include "factory/WidgetFactory.hpp"
#include "factory/table/GroupCreator.hpp"
#include "factory/table/ViewNameTable.hpp"
#include "hosting/FactoryToken.hpp"
#include "listview/UI_KivSequenceListBoxAdapter.hpp"

namespace qirmirtkiv {

namespace {

// One row as plain data: a literal and a function pointer. Both are constants, so the array is in
// place before any dynamic initialisation runs, and the map can be built from it whenever the
// first lookup comes.
struct row_t {
    // The map keys are views of this text, not copies, so it must be a literal or other storage
    // that lasts as long as the program.
    const char* name;
    // The creator is handed the view name it was found under, so several rows may share one
    // function: qir_scroll_bar and spin_button both lead to CreateScrollBarWidget, which receives
    // the name as its first argument. Null marks a row that has no creator.
    widget_creator_t::result_type (*creator)(tolvu::name_t, const tolvu::dictionary_t&, const WidgetNode&,
                                             const FactoryToken&);
};

// clang-format off
const row_t view_name_rows[] = {
    {"angle_altitude_picker", &CreateAngleAltitudePickerWidget},
    {"edit_number", &CreateEditNumberWidget},
    {"brush_shape", &graphic::creator<UI_KivBrushShapeAdapter, graphic::angle_binding, procedure::reverse_rule::never>},
    {"brush_shape_preview", &graphic::creator<UI_KivBrushShapePreviewAdapter, graphic::angle_view_binding>},
    {"button_view", &CreateButtonViewWidget},
    {"button", &CreateButtonWidget},
    {"checkbox", &CreateCheckboxWidget},
    {"color_ramp", &CreateColorRampWidget},
    {"column", &CreateColumnWidget},
    {"combobox", &CreateComboBoxWidget},
    {"controllink", &CreateControlLinkWidget},
    {"curveplot", &graphic::creator<UI_KivCurvePlotAdapter>},
    {"dialog", &CreateDialogWidget},
    {"reveal", &CreateDisclosureTriangleWidget},
    {"display_number", &CreateDisplayNumberWidget},
    {"display_text", &CreateDisplayTextWidget},
    {"separator", &CreateSeparatorWidget},
    {"file_picker", &graphic::creator<UI_KivFilePickerAdapter>},
    {"flyout_subview", &graphic::creator<UI_KivFlyoutSubViewAdapter, graphic::no_binding>},
    {"flyout_menu", &graphic::creator<UI_KivFlyoutMenuAdapter, graphic::no_binding>},
    {"swatch_pair", &graphic::creator<UI_ColorSwatchPairAdapter, graphic::no_binding>},
    {"group", &CreateGroupWidget},
    {"radiogroup", &CreateRadioGroupWidget},
    {"buttongroup", &CreateButtonGroupWidget},
    {"guide_consumer", &CreateGuideConsumerWidget},
    {"histogram", &graphic::creator<UI_KivHistogramAdapter>},
    {"inline_edit_text", &CreateHotTextWidget},
    {"link_button", &CreateLinkButtonWidget},
    {"inline_edit_number", &CreateHotTextNumberWidget},
    {"qir_layout_script", &CreateEmbeddedLayoutScript},
    {"link", &CreateLinkWidget},
    {"list", &CreateListBoxWidget},
    {"qir_lock_button", &CreateLockButtonWidget},
    {"mode_switcher", &graphic::creator<UI_KivModeSwitcherAdapter>},
    {"qir_edit_number", &CreateNumericEditWidget},
    {"optional", &CreateOptionalWidget},
    {"overlay", &CreateOverlayWidget},
    {"placeholder", &CreatePlaceHolderWidget},
    {"popup_window", &CreatePopupWindowWidget},
    {"popup", &CreatePopupWidget},
    {"preset", nullptr},
    {"preview", &graphic::creator<UI_KivPreviewAdapter, graphic::view_then_controller_binding,
                                               procedure::reverse_rule::never>},
    {"progress_bar", &CreateProgressBarWidget},
    {"radio_button", &CreateRadioButtonWidget},
    {"ref_point", &graphic::creator<UI_KivReferencePointAdapter>},
    {"row", &CreateRowWidget},
    {"qir_scroll_bar", &CreateScrollBarWidget},
    {"spin_button", &CreateScrollBarWidget},
    {"sequence_list", &CreateSequenceListWidget},
    {"slider", &CreateSliderWidget},
    {"combo_slider", &CreateComboSliderWidget},
    {"image", &CreateStaticImageWidget},
    {"static_text", &CreateStaticTextWidget},
    {"subview", &CreateSubViewWidget},
    {"subview_root", &CreateSubViewWidget},
    {"swatch", &CreateSwatchWidget},
    {"tab_group", &CreateTabGroupWidget},
    {"panel", &CreatePanelWidget},
    {"qir_text_crawl", &CreateTextCrawlWidget},
    {"edit_text", &CreateTextEditWidget},
    {"toggle_button", &CreateToggleButtonWidget},
    {"tool_stack", &graphic::creator<UI_KivToolStackAdapter>},
    {"unit_edit_number", &CreateUnitNumericEditWidget},
    {"angle_picker", &CreateAnglePickerWidget},
    {"pin_selector", &CreatePinSelectorWidget},
    {"multicolumn_tree", &graphic::creator<UI_KivMultiColumnTreeAdapter, graphic::standard_binding, procedure::reverse_rule::never>},
    {"list_box", &graphic::creator<UI_KivMultiColumnTreeAdapter, graphic::standard_binding, procedure::reverse_rule::never>},
    {"list_control", &graphic::creator<UI_KivMultiColumnTreeAdapter, graphic::standard_binding, procedure::reverse_rule::never>},
    {"sft_tree", &graphic::creator<UI_KivMultiColumnTreeAdapter, graphic::standard_binding, procedure::reverse_rule::never>},
    {"button_bar", &CreateButtonBarWidget},
    {"toggler", &CreateTogglerWidget},
};
// clang-format on

using table_t = std::map<std::string_view, widget_creator_t>;

// Gives dispatch and HasViewNameCreator the same index over the rows, so a name the query accepts
// is a name the factory finds. The reference stays valid until static objects are destroyed, and
// callers get it const because nothing is added after the build.
const table_t& widget_creator_table() {
    // A local static is built on the first call and once only, even when several threads arrive
    // together. A lookup made while other files are still initialising therefore finds a complete
    // map.
    static const table_t table = [] {
        table_t t;
        // Leaving out null creators lets absence from the map stand for both an unknown name and a
        // row without a creator; a stored null would make the factory call an empty function. Of
        // the 71 rows only preset is skipped, which leaves 70 entries. Since emplace keeps the
        // first of two equal names, a duplicate row added later would be dropped silently.
        for (const row_t& row : view_name_rows)
            if (row.creator) t.emplace(row.name, widget_creator_t(row.creator));
        return t;
    }();
    return table;
}

// The default widget factory is the one the view manager takes when it is made.
const bool installed = [] {
    // Runs as a side effect of initialising the constant, before any code here is called by name,
    // so it happens only in a program that links this object. A view manager made earlier, during
    // the initialisation of another file, may come before the install. The table itself is not
    // built here.
    implementation::InstallDefaultWidgetFactory(&DefaultWidgetFactory);
    return true;
}();

} // namespace

// An empty node is an ordinary result, not an error. The caller cannot tell from it whether the
// name was misspelt, as Button for button, or has a row without a creator, as preset. Exceptions
// from the client factory or a creator pass through unchanged.
WidgetNode DefaultWidgetFactory(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                                const WidgetNode& parent, const FactoryToken& token) {
    // Asking the client first lets it replace a built-in view: if it returns an adapter for
    // button, that adapter is wrapped and CreateButtonWidget never runs. A null adapter declines
    // the name, and the table is tried as if no client factory were set.
    if (token.client_adapter_factory) {
        if (UI_QIRClientWidgetKivAdapter* adapter =
                token.client_adapter_factory(name, parameters, parent, token))
            return WrapClientWidgetAdapter(adapter, name, parameters, parent, token);
    }
    const table_t& table = widget_creator_table();
    // The keys are text rather than name_t, hence the view over the name's characters. It has to
    // last only for this search, because find stores nothing.
    auto found = table.find(std::string_view(name.c_str()));
    if (found == table.end()) return WidgetNode();
    return found->second(name, parameters, parent, token);
}

// Counts the array, not the map, so a row counts before it has a creator. Giving preset a creator
// would raise the map from 70 entries to 71 and leave this result as it is.
std::size_t ViewNameRowCount() {
    return std::size(view_name_rows);
}

// Asks the table alone, with no token at hand. The answer is false for preset although it has a
// row, and also false for a name that only a client adapter factory serves, even though
// DefaultWidgetFactory can make that widget.
bool HasViewNameCreator(tolvu::name_t name) {
    return widget_creator_table().count(std::string_view(name.c_str())) != 0;
}

} // namespace qirmirtkiv
