#pragma once

// The adapter of the Kiv view "brush_shape": the toolkit's brush tip, an ellipse whose angle and
// roundness the user drags. The angle travels both ways through the creator's "bind_angle",
// "bind_view" and "bind_controller", the roundness through "bind_roundness" on the model sheet;
// both are numbers, as the control keeps them.

#include <cstdint>

#include "adapters/graphic/UI_KivGraphicAdapter.hpp"
#include "qirui/UI_BrushShape.hpp"
#include "qirui/UI_Messages.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

class UI_KivBrushShapeAdapter : public UI_KivGraphicAdapter<qirui::ui::UI_BrushShape> {
public:
    /// The largest "diameter", in characters.
    static constexpr std::int32_t kMaximumDiameter = 1000;

    /*
        Square by default: as wide and high as "diameter" (default 11) zeros of the interface font;
        "width" and "height" replace either side. "show_border" (a bool) sets the control's frame.
        "bind_roundness" names the roundness cell of the model sheet, bound both ways whether given
        or not: without it, or naming no cell, the view is not built ("Attempt to monitor
        nonexistent cell: "). A "diameter" below 0 or above kMaximumDiameter raises
        std::length_error. Tooltip, hover, matrix and "set_default_focus" apply; the control is
        registered under the identifier.
    */
    UI_KivBrushShapeAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                            const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivBrushShapeAdapter() override;

    /// The angle's view: a number other than the stored angle is stored and shown.
    void display(double angle);
    void monitor(const tolvu::typed_setter_t<double>& setter) { angle_setter_m = setter; }
    void enable(bool enabled);

    /// The roundness's view and controller.
    void DisplayRoundness(double roundness);
    void MonitorRoundness(const tolvu::typed_setter_t<double>& setter) { roundness_setter_m = setter; }
    void EnableRoundness(bool enabled);

    /// After an interactive change: the angle, then the roundness, each when its setter is there and
    /// the control's differs from the stored one: stored first, then sent.
    void HandleShapeChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    double GetAngle() const noexcept { return angle_m; }
    double GetRoundness() const noexcept { return roundness_m; }

private:
    /// Enabled while either controller is.
    void UpdateEnabled();

    double angle_m = 0.0;
    double roundness_m = 100.0;
    bool angle_enabled_m = false;
    bool roundness_enabled_m = false;
    tolvu::typed_setter_t<double> angle_setter_m;
    tolvu::typed_setter_t<double> roundness_setter_m;
};

} // namespace qirmirtkiv
