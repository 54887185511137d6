#pragma once

/*
    The graphic adapters: the adapters of the Kiv views that show one graphic control each (the
    library's own controls: histogram, reference point, tool stack, flyout menu, curve plot, mode
    switcher, preview, flyout sub-view; and graphic controls of the toolkit). They are all made in
    one way, which is held once, here for the adapter's side and by the creation procedure
    (factory/CreatorProcedure.hpp) for the creator's:

    - The creator constructs the adapter from (view name, parameters, parent, token), hands it to the
      view holder, hooks it into the layout as a leaf with the plain defaults, binds it as its view
      name's row says (the standard "bind", "bind_view" and "bind_controller", none, or its own), reads
      "reverse" or leaves it false, and returns the node under the adapter's identifier.
    - The adapter derives from UI_KivGraphicAdapter<Control>. The base reads the widget's common
      parameters; the control is the node of the host's client node factory when that is a Control,
      else the adapter's own. The adapter then reads its own parameters, binds its own cells (on the
      model sheet, unless its view says otherwise), applies the helpers its view names (control
      matrix, localized tooltip, hover), joins its parent (and registers the control under its
      identifier where its view says so), installs its change handler and shows the control.
    - Its poly operations are found by name: display (the view), monitor and enable (the controller),
      measure and place (the placeable; the base's are the fixed-size measure and the standard
      place). A change handler reads the control, never the message's node (which it checks with
      CheckedDynamicCast where its view says so); it is made with ChangeHandler, so nothing it
      raises unwinds through the toolkit's notification and it calls nothing once the adapter is
      gone.

    To add a graphic adapter (say of the view "swatch_pair" over the toolkit's UI_ColorSwatchPair):
    1. src/adapters/graphic/UI_ColorSwatchPairAdapter.{hpp,cpp}: a class deriving from
       UI_KivGraphicAdapter<qirui::ui::UI_ColorSwatchPair>, constructed from (view name, parameters,
       parent, token), passing the base a function that makes its own control. Its own parameter keys
       go into adapters/ParameterKeys.hpp (keys, and names for the values it compares with); read
       literals with tolvu::get_value_or or get_value (a value of another type counts as absent) and
       the base's shared readers, and bind cells with BindView / BindViewAndController /
       BindController below.
       Declare display, monitor and enable as its bindings need them, and measure or place only when
       the base's do not fit.
    2. factory/creators/ViewNameTable.cpp: its view name's row, view<the adapter>("name", {...}) with
       the recipe fields where it differs (the standard binding and "reverse" read by default;
       `.bind = no_binding()`, `.bind = procedure::view_then_controller_binding()`, `.reverse =
       false`). A binding of its own is a named function in factory/creators/ that shows only what
       it adds.
    3. CMake: nothing; the component takes every file of this folder.
    4. Tests: tests/adapters/graphic/test_<name>_adapter.cpp for what the adapter adds (the fixture
       of graphic_test_support.hpp), and its row in the pattern's table of
       tests/factory/creators/test_graphic_views.cpp.
*/

#include <cmath>
#include <cstdint>
#include <utility>

#include <boost/intrusive_ptr.hpp>

#include "adapters/AdapterSupport.hpp"
#include "adapters/ParameterKeys.hpp"
#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "controls/ControlSupport.hpp"
#include "hosting/CellAttachment.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/WidgetNode.hpp"
#include "property_model/sheet.hpp"
#include "qircore/Error.hpp"
#include "qircore/UString.hpp"
#include "values/dictionary.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"

namespace qirmirtkiv {

/// `object` (a node, or a message) as a T. Otherwise the core library's error: ThrowError with level
/// 1, `text`, the two numbers, the flag true and no replacement values; it does not return.
template <typename T, typename From>
T* CheckedDynamicCast(From* object, const char* text = controls::kInvalidTypeConversionText,
                      std::int32_t errorGroup = 105, std::int32_t errorCode = 21) {
    if (T* result = dynamic_cast<T*>(object)) return result;
    qircore::ThrowError(1, text, errorGroup, errorCode, true);
}

/// What a graphic adapter measures by: width then height. Zero after the base's constructor; each
/// adapter sets its own default and, where its view says so, reads "width" and "height" into it.
struct graphic_size_t {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

template <typename Control> class UI_KivGraphicAdapter : public UI_KivNodeAdapterBase {
public:
    using control_t = Control;

    UI_KivGraphicAdapter(const UI_KivGraphicAdapter&) = delete;
    UI_KivGraphicAdapter& operator=(const UI_KivGraphicAdapter&) = delete;

    /// The control; never empty.
    const boost::intrusive_ptr<Control>& GetControl() const noexcept { return control_m; }
    const graphic_size_t& GetSize() const noexcept { return size_m; }

    /// The fixed-size measure: the horizontal length is the width, the vertical length the height,
    /// as they stand; nothing else of the extents changes.
    void measure(tolvu::extents_t& extents) {
        extents.horizontal.length = size_m.width;
        extents.vertical.length = size_m.height;
    }
    /// The standard place: the control's rectangle right of the label column, in the parent's
    /// coordinates.
    void place(const tolvu::place_data_t& place) {
        control_m->UI_SetLocalRectF(GetTransformedRect(control_m, place, false));
    }

protected:
    /// The base over (parameters, token) with its flag set; the control is the host's client node for
    /// (name, parameters, parent, token) when it is a Control, else `make()` (a
    /// boost::intrusive_ptr<Control>). Settings given to `make` do not reach a client's control.
    template <typename Make>
    UI_KivGraphicAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                         const FactoryToken& token, Make make)
        : UI_KivNodeAdapterBase(parameters, token, true),
          control_m(ChooseControl<Control>(name, parameters, parent, token, make)) {}
    ~UI_KivGraphicAdapter() override = default;

    // The helpers a view names, each on the control.

    /// The scale matrix, unless it is exactly (0, 0, 1, 1).
    void ApplyControlMatrix() { ApplyScaleMatrix(control_m); }
    /// The localized "alt" text as the tooltip, with `number` (400 unless the view says otherwise);
    /// nothing for an empty "alt".
    void SetLocalizedToolTip(std::int32_t number = 400) { ApplyToolTip(control_m, number); }
    /// The hover handler, unless "value_hover" is empty.
    void HookUpHover() { UI_KivNodeAdapterBase::HookUpHover(control_m); }
    /// The adapter's identifier as the control's node identifier (UTF-8), by which a scripted user
    /// finds it.
    void SetNodeIdentifier() { control_m->UI_SetNodeID(qircore::UTF16to8(identifier_m)); }
    /// Adds the control to the nearest container of the parent chain, then, with `insert`, registers
    /// it under the adapter's identifier (an identifier already there keeps its first node).
    void JoinView(const WidgetNode& parent, const FactoryToken& token, bool insert) {
        AddToParent(parent, control_m, token);
        if (insert) token.holder->InsertControl(identifier_m, control_m);
    }
    /// "width", then "height", into the size pair (numbers truncated toward zero, of any sign).
    void ReadSize(const tolvu::dictionary_t& parameters) {
        tolvu::get_value(parameters, keys::width, size_m.width);
        tolvu::get_value(parameters, keys::height, size_m.height);
    }
    /// The control's current width and height, each rounded up, as the extents' lengths.
    void MeasureControlRect(tolvu::extents_t& extents) const {
        const qirui::ui::RectT<float> r = control_m->UI_GetLocalRectF(false);
        extents.horizontal.length = static_cast<std::int32_t>(std::ceil(r.width));
        extents.vertical.length = static_cast<std::int32_t>(std::ceil(r.height));
    }

    /// A change handler over `f`, called with the toolkit's message: what `f` raises is reported
    /// (ReportHandlerError), never unwound through the notification, and the handler is emptied when
    /// the adapter goes, since the control may outlive it.
    template <typename F> qirui::ui::UI_MessageHandler ChangeHandler(F f) {
        qirui::ui::UI_MessageHandler handler = MakeChangeHandler(std::move(f));
        handlers_m.messages.push_back(handler);
        return handler;
    }

    // Binding the adapter's own keys; each binding ends with the view (the holder's clean-ups).

    /// When the parameter `key` names a cell: `view` (a function of V) shows it, from now on, on
    /// `sheet`. True when bound.
    template <typename V, typename F>
    bool BindView(const tolvu::dictionary_t& parameters, tolvu::name_t key, tolvu::sheet_t& sheet, F view) {
        const tolvu::name_t cell = tolvu::get_value_or(parameters, key, tolvu::name_t());
        if (cell.empty()) return false;
        attach_function_view<V>(view_holder_m->GetAssemblage(), sheet, cell, std::move(view));
        return true;
    }
    /// When the parameter `key` names a cell: `monitor` receives its setter (a typed_setter_t<V>, which
    /// sets the cell and recalculates `sheet`); the cell's enabled state changes nothing.
    template <typename V, typename M>
    bool BindController(const tolvu::dictionary_t& parameters, tolvu::name_t key, tolvu::sheet_t& sheet,
                        M monitor) {
        const tolvu::name_t cell = tolvu::get_value_or(parameters, key, tolvu::name_t());
        if (cell.empty()) return false;
        attach_function_controller<V>(view_holder_m->GetAssemblage(), sheet, cell, std::move(monitor),
                                      [](bool) {});
        return true;
    }
    /// BindView, then BindController, on the same cell.
    template <typename V, typename F, typename M>
    bool BindViewAndController(const tolvu::dictionary_t& parameters, tolvu::name_t key,
                               tolvu::sheet_t& sheet, F view, M monitor) {
        if (!BindView<V>(parameters, key, sheet, std::move(view))) return false;
        BindController<V>(parameters, key, sheet, std::move(monitor));
        return true;
    }

    boost::intrusive_ptr<Control> control_m;
    graphic_size_t size_m;
    installed_handlers_t handlers_m;
};

} // namespace qirmirtkiv
