#pragma once

// The adapter of the Kiv view "swatch_pair": the toolkit's pair of colour swatches with a swap and a
// defaults button. A colour is any value, which the adapter wraps unchanged in a RegularColor (the
// host's colour management gives it its meaning); the swap and defaults buttons write such values
// back into the two colour cells, and a click on a swatch reports its action.

#include "adapters/graphic/UI_KivGraphicAdapter.hpp"
#include "hosting/FactoryToken.hpp"
#include "layout/kiv.hpp"
#include "qirui/UI_ColorSwatchPair.hpp"
#include "qirui/UI_Messages.hpp"
#include "values/any_regular.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

class UI_ColorSwatchPairAdapter : public UI_KivGraphicAdapter<qirui::ui::UI_ColorSwatchPair> {
public:
    /*
        Cells of the model sheet, each given by name (another value raises bad_cast): "bind_first" and
        "bind_second" (the colours, both ways), "bind_invert_defaults" and "bind_small_mode" (bools,
        shown). "alt_first", "alt_second", "alt_swap" and "alt_defaults" are the parts' tooltips
        (localized), "default_first" and "default_second" the default colours; "action_first" with
        "value_first" and "action_second" with "value_second" are reported to the view's action
        callback when a swatch is clicked. The tooltip from "alt" and hover apply; the control gets
        no identifier, rectangle, focus wish or matrix, and is not registered.
    */
    UI_ColorSwatchPairAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                              const WidgetNode& parent, const FactoryToken& token);
    ~UI_ColorSwatchPairAdapter() override;

    /// A colour cell's value, every time, as the control's colour.
    void DisplayFirst(const tolvu::any_regular_t& value);
    void DisplaySecond(const tolvu::any_regular_t& value);
    void MonitorFirst(const tolvu::cell_setter_t& setter) { first_setter_m = setter; }
    void MonitorSecond(const tolvu::cell_setter_t& setter) { second_setter_m = setter; }
    /// The control is never disabled through its cells.
    void EnableFirst(bool) {}
    void EnableSecond(bool) {}
    /// The small mode; once the view is built, the view is measured and solved again, so the
    /// control's new size takes effect.
    void DisplaySmallMode(bool small);

    /// The swatches report their action and value to the action callback, when there is one.
    void HandleFirstSwatchClick(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    void HandleSecondSwatchClick(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    /// The first cell takes the value of the control's second colour, then the second cell that of
    /// its first colour (two recalculations), each when its setter is there and the colour is a
    /// RegularColor; the cells' displays then show them exchanged.
    void HandleSwapClick(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    /// The cells take the values of the control's default colours, on the same terms.
    void HandleDefaultsClick(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    /// The control's recommended size, truncated.
    void measure(tolvu::extents_t& extents);

private:
    /// Sets the cells of both setters to the values the two colours hold, first cell first.
    void WriteColors(const qirui::ui::UI_ColorSwatchPair::ColorP& first,
                     const qirui::ui::UI_ColorSwatchPair::ColorP& second);

    tolvu::cell_setter_t first_setter_m;
    tolvu::cell_setter_t second_setter_m;
    tolvu::kiv_t* layout_m = nullptr;
    tolvu::name_t first_action_m;
    tolvu::any_regular_t first_value_m;
    tolvu::name_t second_action_m;
    tolvu::any_regular_t second_value_m;
    action_handler_t action_callback_m;
};

} // namespace qirmirtkiv
