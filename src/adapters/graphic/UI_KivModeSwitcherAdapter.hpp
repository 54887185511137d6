#pragma once

/*
    The adapter of the Kiv view "mode_switcher": the library's row of mode items, one of them
    selected, with its context menus, its collapsed state and the width the user prefers. The mode
    value travels through the standard "bind", "bind_view" or "bind_controller" cell; the name
    @__ignore_this_value__ there leaves the selection alone.

    Keys that take a literal or a cell: "items", "actions" and "contextual_actions" (arrays; a name
    binds the model sheet's cell, "items" both ways), "use_uppercase" and "collapsed" (bools),
    "user_preferred_width" (a number); a name for the last three binds only a cell that the layout
    sheet holds as an input and monitorable cell (both ways but "use_uppercase"), and so does
    "bind_user_preferred_width_shortage", which receives the width the row lacks. Literals only:
    "user_resize" (true), "alt_resize" and "alt_flyout" (localized tooltips), the
    "contextual_insert_header_name" (not localized), "font_size" and "characters".
*/

#include <cstdint>

#include "adapters/graphic/UI_KivGraphicAdapter.hpp"
#include "controls/UI_ModeSwitcher.hpp"
#include "qirui/UI_Messages.hpp"
#include "values/any_regular.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

class UI_KivModeSwitcherAdapter : public UI_KivGraphicAdapter<controls::UI_ModeSwitcher> {
public:
    /// The height is the control's font height, at least 14; the width its item height, or with
    /// "characters" the width of twice that many zeros in its font when that is wider. The tooltip
    /// (and the two of "alt_resize" and "alt_flyout") are set with 0; registered under the
    /// identifier; no hover, no matrix.
    UI_KivModeSwitcherAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                              const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivModeSwitcherAdapter() override;

    /// Selects a value other than the last one shown or sent; @__ignore_this_value__ changes nothing.
    void display(const tolvu::any_regular_t& value);
    void monitor(const tolvu::cell_setter_t& setter) { value_setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    /// The control's rectangle with its right edge at the width, rounded up; the baselines of the
    /// control's text.
    void measure(tolvu::extents_t& extents);

    // The control's notifications.
    void HandleValueChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    void HandleInteractiveChange(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    void HandleItemsReordered(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    void HandleCollapsedChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    void HandleWidthShortageChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    const tolvu::any_regular_t& GetLastValue() const noexcept { return last_value_m; }

private:
    /// The width of twice `characters` zeros in the control's font, or 0 without a drawing supplier.
    float MeasureCharacters(std::int32_t characters) const;

    tolvu::any_regular_t last_value_m;
    tolvu::cell_setter_t value_setter_m;
    tolvu::typed_setter_t<tolvu::array_t> items_setter_m;
    tolvu::typed_setter_t<float> preferred_width_setter_m;
    tolvu::typed_setter_t<float> width_shortage_setter_m;
    tolvu::typed_setter_t<bool> collapsed_setter_m;
    std::int32_t characters_m = 0;
};

} // namespace qirmirtkiv
